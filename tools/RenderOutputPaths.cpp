// Where taliq-render's --out leads, read as the system reads a path.

#include "RenderOutputPaths.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

namespace taliq::render
{
juce::String fromPath (const std::string& path) { return juce::String::fromUTF8 (path.c_str(), (int) path.size()); }

std::string besideName (const std::string& path)
{
    constexpr size_t longestEntry = 255;
    const auto slash = path.find_last_of ('/');
    const auto random = juce::String::toHexString (juce::Random::getSystemRandom().nextInt()).paddedLeft ('0', 8);
    const auto suffix = ".taliq-render-" + random.toStdString();
    std::string named (1, '.');
    named.append (path, slash + 1).append (suffix);
    return path.substr (0, slash + 1) + (named.size() <= longestEntry ? named : suffix);
}

std::string folderOf (const std::string& path)
{
    const auto slash = path.find_last_of ('/');
    return slash == 0 ? std::string ("/") : path.substr (0, slash);
}

std::optional<std::string> followLinks (std::string path, int& failure)
{
    // As many as the system follows before it calls a path a loop.
    constexpr int mostLinks = 40;

    for (int link = 0; link <= mostLinks; ++link)
    {
        struct stat entry {};
        const bool present = ::lstat (path.c_str(), &entry) == 0;

        if (! present && errno != ENOENT)
        {
            failure = errno;
            return std::nullopt;
        }

        if (! present || ! S_ISLNK (entry.st_mode))
        {
            const auto folder = folderOf (path);
            const auto name = path.substr (path.find_last_of ('/') + 1);
            char canonical[PATH_MAX] {};

            if (::realpath (folder.c_str(), canonical) == nullptr)
                return path; // the caller names what is wrong with the folder

            return std::string (canonical) + (std::strcmp (canonical, "/") == 0 ? "" : "/") + name;
        }

        char text[PATH_MAX] {};
        const auto length = ::readlink (path.c_str(), text, sizeof (text));

        if (length < 0 || (size_t) length >= sizeof (text))
        {
            failure = length < 0 ? errno : ENAMETOOLONG;
            return std::nullopt;
        }

        // A relative link is read from the folder it is in, as the system reads it: "../" there is
        // the parent of the folder the path reaches, which links before it may have moved.
        const std::string to (text, (size_t) length);
        path = ! to.empty() && to.front() == '/' ? to : folderOf (path) + "/" + to;
    }

    failure = ELOOP;
    return std::nullopt;
}

bool isReportFile (const struct stat& file)
{
    for (const int report : { STDOUT_FILENO, STDERR_FILENO })
    {
        struct stat printed {};

        if (::fstat (report, &printed) == 0 && S_ISREG (printed.st_mode) && printed.st_dev == file.st_dev
            && printed.st_ino == file.st_ino)
            return true;
    }

    return false;
}

juce::String cannotGoBack (const struct stat& output)
{
    const juce::String cannotSeek ("it cannot go back to what is written to it (" + juce::String (std::strerror (ESPIPE)) + ")");
    const juce::String kind = S_ISFIFO (output.st_mode) ? "it is a pipe" : S_ISSOCK (output.st_mode) ? "it is a socket" : cannotSeek;
    return kind + ", and a WAV file's header, which holds its length, is written last; name a file instead";
}

} // namespace taliq::render
