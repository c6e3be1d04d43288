// What a file taliq-render replaces keeps.

#include "RenderFileKeeping.h"
#include "RenderNames.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace taliq::render
{
namespace
{
// A file's capabilities are not carried onto new audio: a write into the file itself would clear
// them too, as the system clears them on every write.
constexpr const char* notCarried = "security.capability";

// The names in a list of extended attributes as listxattr gives it, each ended by a zero byte.
std::vector<std::string> attributeNames (const std::vector<char>& list)
{
    std::vector<std::string> names;

    for (size_t at = 0; at < list.size();)
    {
        const std::string name (list.data() + at);
        at += name.size() + 1;

        if (! name.empty())
            names.push_back (name);
    }

    return names;
}

// Reads a list or a value the system gives in two calls (its size, then itself), as long as it
// keeps growing in between; the errno when it cannot, ENOTSUP and ENODATA counted as empty.
template <typename Read>
int readGrowing (std::vector<char>& into, Read read)
{
    for (;;)
    {
        const auto size = read (nullptr, 0);

        if (size < 0)
        {
            into.clear();
            return errno == ENOTSUP || errno == ENODATA ? 0 : errno;
        }

        into.resize ((size_t) size);
        const auto got = size == 0 ? 0 : read (into.data(), into.size());

        if (got >= 0)
        {
            into.resize ((size_t) got);
            return 0;
        }

        if (errno != ERANGE)
            return errno;
    }
}
} // namespace

bool giveItAllItHad (int file, int old, const struct stat& oldStatus)
{
    struct stat now {};

    if (::fstat (file, &now) != 0)
        return false;

    // The owner first: a change of owner clears the set-user and set-group bits, which the mode
    // then gives back.
    if ((now.st_uid != oldStatus.st_uid || now.st_gid != oldStatus.st_gid) && ::fchown (file, oldStatus.st_uid, oldStatus.st_gid) != 0)
        return false;

    if (::fchmod (file, oldStatus.st_mode & 07777) != 0)
        return false;

    // The old file's attributes through its descriptor's link; the access list among them
    // (system.posix_acl_access), which also sets the group bits of the mode from its mask.
    const auto oldFile = linkOf (old);
    std::vector<char> list;

    if (readGrowing (list, [&] (char* into, size_t size) { return ::listxattr (oldFile.c_str(), into, size); }) != 0)
        return false;

    const auto oldNames = attributeNames (list);

    for (const auto& name : oldNames)
    {
        if (name == notCarried)
            continue;

        std::vector<char> value;

        if (readGrowing (value, [&] (char* into, size_t size) { return ::getxattr (oldFile.c_str(), name.c_str(), into, size); }) != 0
            || ::fsetxattr (file, name.c_str(), value.data(), value.size(), 0) != 0)
            return false;
    }

    // What the new file has that the old one had not goes: an access list the folder's default
    // list gave it, say.
    if (readGrowing (list, [&] (char* into, size_t size) { return ::flistxattr (file, into, size); }) != 0)
        return false;

    for (const auto& name : attributeNames (list))
        if (std::find (oldNames.begin(), oldNames.end(), name) == oldNames.end() && ::fremovexattr (file, name.c_str()) != 0
            && errno != ENODATA)
            return false;

    return ::fstat (file, &now) == 0 && now.st_uid == oldStatus.st_uid && now.st_gid == oldStatus.st_gid
           && (now.st_mode & 07777) == (oldStatus.st_mode & 07777);
}

std::optional<int> flagsOf (int file)
{
    const int readable = ::open (linkOf (file).c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);

    if (readable < 0)
        return std::nullopt;

    int flags = 0;
    const auto known = ::ioctl (readable, FS_IOC_GETFLAGS, &flags) == 0;
    ::close (readable);
    return known ? std::optional<int> (flags) : std::nullopt;
}

bool letsNoNameGo (int folder)
{
    const auto flags = flagsOf (folder);
    return flags.has_value() && (*flags & (FS_APPEND_FL | FS_IMMUTABLE_FL)) != 0;
}

int copyOver (int from, int into, off_t length)
{
    std::vector<char> buffer (1 << 20);

    for (off_t at = 0; at < length;)
    {
        const auto got = ::pread (from, buffer.data(), (size_t) std::min<off_t> ((off_t) buffer.size(), length - at), at);

        if (got < 0 && errno == EINTR)
            continue;

        if (got <= 0)
            return got < 0 ? errno : EIO;

        for (ssize_t done = 0; done < got;)
        {
            const auto put = ::pwrite (into, buffer.data() + done, (size_t) (got - done), at + done);

            if (put < 0 && errno == EINTR)
                continue;

            if (put <= 0)
                return put < 0 ? errno : ENOSPC;

            done += put;
        }

        at += got;
    }

    if (::ftruncate (into, length) != 0 || ::fsync (into) != 0)
        return errno;

    return 0;
}
} // namespace taliq::render
