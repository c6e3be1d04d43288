// Where taliq-render's --out leads, read as the system reads a path.

#include "RenderOutputPaths.h"
#include "RenderNames.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <deque>
#include <vector>

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace taliq::render
{
std::string besideName (const std::string& entry)
{
    constexpr size_t longestEntry = 255;
    const auto random = juce::String::toHexString (juce::Random::getSystemRandom().nextInt()).paddedLeft ('0', 8);
    const auto suffix = ".taliq-render-" + random.toStdString();
    const auto named = "." + entry + suffix;
    return named.size() <= longestEntry ? named : suffix;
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

bool isSharedForFiles (const struct stat& folder)
{
    return (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & (S_IWOTH | S_IWGRP)) != 0;
}

OpenDescriptor& OpenDescriptor::operator= (OpenDescriptor&& other) noexcept
{
    if (this != &other)
    {
        close();
        descriptor = std::exchange (other.descriptor, -1);
    }

    return *this;
}

OpenDescriptor::~OpenDescriptor()
{
    close();
}

int OpenDescriptor::close()
{
    if (descriptor < 0)
        return 0;

    return ::close (std::exchange (descriptor, -1)) == 0 ? 0 : errno;
}

std::string pathOf (int descriptor)
{
    const auto link = linkOf (descriptor);
    std::vector<char> text (PATH_MAX);

    for (;;)
    {
        const auto length = ::readlink (link.c_str(), text.data(), text.size());

        if (length < 0)
            return {};

        if ((size_t) length < text.size())
            return std::string (text.data(), (size_t) length);

        text.resize (text.size() * 2);
    }
}

std::string NameLeadsTo::entryPath() const
{
    if (systemsOwn.isOpen())
        return pathOf (systemsOwn.get());

    const auto at = pathOf (folder.get());
    return (at == "/" ? std::string() : at) + "/" + entry;
}

namespace
{
// As many links as the system follows on one name before it calls the name a loop.
constexpr int mostLinks = 40;

OpenDescriptor openRoot()
{
    return OpenDescriptor (::open ("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
}

// Whether an open folder is in /proc, whose links are the system's own: /proc/self/cwd or
// /proc/self/fd/N reads as a path's text ("/x/gone (deleted)") but leads to the folder or file
// itself, as only the system can follow it.
bool isInProc (int folder)
{
    struct statfs system {};
    return ::fstatfs (folder, &system) == 0 && system.f_type == PROC_SUPER_MAGIC;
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

// The text of an open link; none, with the errno in `failure`, when it cannot be read.
std::optional<std::string> linkText (int link, int& failure)
{
    char text[PATH_MAX] {};
    const auto length = ::readlinkat (link, "", text, sizeof (text));

    if (length <= 0 || (size_t) length >= sizeof (text))
    {
        failure = length < 0 ? errno : length == 0 ? ENOENT : ENAMETOOLONG;
        return std::nullopt;
    }

    return std::string (text, (size_t) length);
}

// Whether the system follows this link in this open folder, by fs.protected_symlinks' rule; where it
// does not, the link and its folder are noted in `leads`.
bool mayFollow (int folder, const std::string& link, const struct stat& linkStatus, NameLeadsTo& leads)
{
    struct stat folderStatus {};

    if (::fstat (folder, &folderStatus) != 0 || ! isSharedFolder (folderStatus) || linkStatus.st_uid == ::geteuid()
        || linkStatus.st_uid == folderStatus.st_uid)
        return true;

    leads.refusedLinkFolder = pathOf (folder);
    leads.refusedLink = (leads.refusedLinkFolder == "/" ? std::string() : leads.refusedLinkFolder) + "/" + link;
    return false;
}

// The entry `part` of an open folder, opened as it is (a link not followed), with its status; not
// open, with the errno in `failure`, when there is none.
OpenDescriptor entryOf (int folder, const std::string& part, struct stat& status, int& failure)
{
    OpenDescriptor entry (::openat (folder, part.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));

    if (! entry.isOpen() || ::fstat (entry.get(), &status) != 0)
    {
        failure = errno;
        return {};
    }

    return entry;
}

// Walks the folders `parts` name from the open folder `at`, part by part as the system walks them: a
// link is read from the folder it is in, and ".." is the parent of the folder reached so far, which
// a link before it may have moved. False when the walk stops; why is noted in `leads`.
bool walkFolders (OpenDescriptor& at, std::deque<std::string> parts, int& linksLeft, NameLeadsTo& leads)
{
    while (! parts.empty())
    {
        const auto part = parts.front();
        parts.pop_front();

        if (part == ".")
            continue;

        if (part == "..")
        {
            OpenDescriptor up (::openat (at.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));

            if (! up.isOpen())
            {
                leads.failure = errno;
                return false;
            }

            at = std::move (up);
            continue;
        }

        struct stat status {};
        auto entry = entryOf (at.get(), part, status, leads.failure);

        if (! entry.isOpen())
            return false;

        if (S_ISLNK (status.st_mode))
        {
            if (--linksLeft < 0)
            {
                leads.failure = ELOOP;
                return false;
            }

            if (isInProc (at.get()))
            {
                OpenDescriptor opened (::openat (at.get(), part.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));

                if (! opened.isOpen())
                {
                    leads.failure = errno;
                    return false;
                }

                at = std::move (opened);
                continue;
            }

            if (! mayFollow (at.get(), part, status, leads))
                return false;

            const auto to = linkText (entry.get(), leads.failure);

            if (! to.has_value())
                return false;

            const auto more = partsOf (*to);
            parts.insert (parts.begin(), more.begin(), more.end());

            if (to->front() == '/')
                at = openRoot();

            continue;
        }

        if (! S_ISDIR (status.st_mode))
        {
            leads.failure = ENOTDIR;
            return false;
        }

        at = std::move (entry);
    }

    return true;
}
} // namespace

namespace
{
NameLeadsTo followNameThrough (const std::string& name, int linksLeft)
{
    NameLeadsTo leads;
    leads.linked = absoluteName (name).value_or (name);
    OpenDescriptor at (::open (! name.empty() && name.front() == '/' ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    auto text = name; // the name, then the text of each link it leads through

    if (! at.isOpen())
    {
        leads.failure = errno;
        return leads;
    }

    for (;;)
    {
        const auto slash = text.find_last_of ('/');
        const auto last = slash == std::string::npos ? text : text.substr (slash + 1);

        if (last.empty() || last == "." || last == "..")
        {
            leads.namesAFolder = true;
            return leads;
        }

        if (! walkFolders (at, partsOf (slash == std::string::npos ? std::string() : text.substr (0, slash)), linksLeft, leads))
            return leads;

        struct stat status {};
        int missing = 0;
        const auto entry = entryOf (at.get(), last, status, missing);
        const auto landed = [&]
        {
            leads.folder = std::move (at);
            leads.entry = last;
            return std::move (leads);
        };

        // Not there yet (the render makes it), or no link: it is where the name leads.
        if (! entry.isOpen() && missing != ENOENT)
        {
            leads.failure = missing;
            return leads;
        }

        if (! entry.isOpen() || ! S_ISLNK (status.st_mode))
            return landed();

        if (--linksLeft < 0)
        {
            leads.failure = ELOOP;
            return leads;
        }

        if (isInProc (at.get()))
        {
            leads.isLink = true;
            leads.systemsOwn = OpenDescriptor (::openat (at.get(), last.c_str(), O_PATH | O_CLOEXEC));

            if (! leads.systemsOwn.isOpen())
                leads.failure = errno;

            return landed();
        }

        if (! mayFollow (at.get(), last, status, leads))
            return leads;

        const auto to = linkText (entry.get(), leads.failure);

        if (! to.has_value())
            return leads;

        // A relative link is read from the folder it is in, as the system reads it: "../" there is
        // the parent of the folder the path reaches, which links before it may have moved.
        leads.isLink = true;
        leads.linked = to->front() == '/' ? *to : folderOf (leads.linked) + "/" + *to;

        if (to->front() == '/')
            at = openRoot();

        text = *to;
    }
}
} // namespace

NameLeadsTo followName (const std::string& name)
{
    auto leads = followNameThrough (name, mostLinks);

    // More links than the system follows are not always a loop: a loop is what still has links
    // to follow far past that.
    constexpr int farPast = 10'000;

    if (leads.failure == ELOOP && followNameThrough (name, farPast).failure != ELOOP)
        leads.tooManyLinks = true;

    return leads;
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
