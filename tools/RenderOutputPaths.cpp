// Where taliq-render's --out leads, read as the system reads a path.

#include "RenderOutputPaths.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <deque>

#include <unistd.h>

namespace taliq::render
{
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

bool isSharedFolder (const struct stat& folder)
{
    return (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
}

namespace
{
// As many links as the system follows on one name before it calls the name a loop.
constexpr int mostLinks = 40;

std::string joined (const std::string& folder, const std::string& name)
{
    return (folder == "/" ? std::string() : folder) + "/" + name;
}

// The parts of a path between its slashes, empty ones left out.
std::deque<std::string> partsOf (const std::string& path)
{
    std::deque<std::string> parts;

    for (size_t start = 0; start <= path.size();)
    {
        const auto slash = std::min (path.find ('/', start), path.size());

        if (slash > start)
            parts.emplace_back (path, start, slash - start);

        start = slash + 1;
    }

    return parts;
}

// The text of a link; none, with the errno in `failure`, when it cannot be read.
std::optional<std::string> linkText (const std::string& link, int& failure)
{
    char text[PATH_MAX] {};
    const auto length = ::readlink (link.c_str(), text, sizeof (text));

    if (length <= 0 || (size_t) length >= sizeof (text))
    {
        failure = length < 0 ? errno : length == 0 ? ENOENT : ENAMETOOLONG;
        return std::nullopt;
    }

    return std::string (text, (size_t) length);
}

// Whether the system follows this link in this folder, by fs.protected_symlinks' rule; where it does
// not, the link and its folder are noted in `leads`.
bool mayFollow (const std::string& folder, const std::string& link, const struct stat& linkStatus, NameLeadsTo& leads)
{
    struct stat folderStatus {};

    if (::stat (folder.c_str(), &folderStatus) != 0 || ! isSharedFolder (folderStatus) || linkStatus.st_uid == ::geteuid()
        || linkStatus.st_uid == folderStatus.st_uid)
        return true;

    leads.refusedLink = link;
    leads.refusedLinkFolder = folder;
    return false;
}

// The canonical folder an absolute path to a folder leads to, part by part as the system walks it:
// a link is read from the folder it is in, and ".." is the parent of the folder reached so far, which
// a link before it may have moved. None when the walk stops; why is noted in `leads`.
std::optional<std::string> canonicalFolder (const std::string& folder, int& linksLeft, NameLeadsTo& leads)
{
    auto parts = partsOf (folder);
    std::string reached ("/");

    while (! parts.empty())
    {
        const auto part = parts.front();
        parts.pop_front();

        if (part == ".")
            continue;

        if (part == "..")
        {
            reached = folderOf (reached);
            continue;
        }

        const auto next = joined (reached, part);
        struct stat entry {};

        if (::lstat (next.c_str(), &entry) != 0)
        {
            leads.failure = errno;
            return std::nullopt;
        }

        if (S_ISLNK (entry.st_mode))
        {
            if (--linksLeft < 0)
            {
                leads.failure = ELOOP;
                return std::nullopt;
            }

            if (! mayFollow (reached, next, entry, leads))
                return std::nullopt;

            const auto to = linkText (next, leads.failure);

            if (! to.has_value())
                return std::nullopt;

            const auto more = partsOf (*to);
            parts.insert (parts.begin(), more.begin(), more.end());

            if (to->front() == '/')
                reached.assign (1, '/');

            continue;
        }

        if (! S_ISDIR (entry.st_mode))
        {
            leads.failure = ENOTDIR;
            return std::nullopt;
        }

        reached = next;
    }

    return reached;
}
} // namespace

NameLeadsTo followName (const std::string& absolute)
{
    NameLeadsTo leads;
    leads.linked = absolute;
    int linksLeft = mostLinks;

    for (;;)
    {
        const auto folder = canonicalFolder (folderOf (leads.linked), linksLeft, leads);

        if (! folder.has_value())
            return leads;

        leads.canonical = joined (*folder, leads.linked.substr (leads.linked.find_last_of ('/') + 1));
        struct stat entry {};

        // Not there yet (the render makes it), or no link: it is where the name leads.
        if (::lstat (leads.canonical.c_str(), &entry) != 0 || ! S_ISLNK (entry.st_mode))
            return leads;

        if (--linksLeft < 0)
        {
            leads.failure = ELOOP;
            return leads;
        }

        if (! mayFollow (*folder, leads.canonical, entry, leads))
            return leads;

        const auto to = linkText (leads.canonical, leads.failure);

        if (! to.has_value())
            return leads;

        // A relative link is read from the folder it is in, as the system reads it: "../" there is
        // the parent of the folder the path reaches, which links before it may have moved.
        leads.isLink = true;
        leads.linked = to->front() == '/' ? *to : folderOf (leads.linked) + "/" + *to;
    }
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
