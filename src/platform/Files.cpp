#include "platform/Files.h"

#include "platform/Platform.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace taliq::platform
{
namespace
{
    std::mutex seamMutex;
    std::function<void (const juce::File&)> beforeReplaceHook;
    std::function<bool (const juce::File&, const juce::File&)> sameFileCheck;

    const char* pathOf (const juce::File& file)
    {
        return file.getFullPathName().toRawUTF8();
    }

    // Closes the descriptor when it goes out of scope.
    struct Descriptor
    {
        int fd = -1;
        ~Descriptor() { if (fd >= 0) ::close (fd); }
    };

    bool sameInode (const struct stat& a, const struct stat& b) noexcept
    {
        return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
    }

    // Whether the path still names the file open at fd: a clean-up may have removed it between
    // its creation and the lock.
    bool pathNamesDescriptor (const juce::File& file, int fd)
    {
        struct stat byPath, byDescriptor;
        return ::lstat (pathOf (file), &byPath) == 0 && ::fstat (fd, &byDescriptor) == 0
            && sameInode (byPath, byDescriptor);
    }

    bool writeAll (int fd, const void* data, size_t size)
    {
        auto* bytes = static_cast<const char*> (data);

        while (size > 0)
        {
            const auto written = ::write (fd, bytes, size);

            if (written < 0)
            {
                if (errno == EINTR)
                    continue;

                return false;
            }

            bytes += written;
            size -= (size_t) written;
        }

        return true;
    }

    bool flushDescriptor (int fd)
    {
        while (::fsync (fd) != 0)
            if (errno != EINTR)
                return false;

        return true;
    }

    // A rename is on the disk only once the folder that holds the names is. Some file systems
    // cannot flush a folder; the rename still stands there, so that is no failure.
    void flushFolder (const juce::File& folder)
    {
        Descriptor dir { ::open (pathOf (folder), O_RDONLY | O_DIRECTORY | O_CLOEXEC) };

        if (dir.fd >= 0)
            flushDescriptor (dir.fd);
    }

    void runBeforeReplaceHook (const juce::File& temporary)
    {
        std::function<void (const juce::File&)> hook;

        {
            const std::lock_guard<std::mutex> lock (seamMutex);
            hook = beforeReplaceHook;
        }

        if (hook != nullptr)
            hook (temporary);
    }

    // Reads the descriptor to its end, or until more than `maxBytes` bytes arrived, which refuses
    // it whole; `expected` sizes the first buffer.
    std::optional<juce::MemoryBlock> readUpTo (int fd, int64_t expected, int64_t maxBytes)
    {
        const auto ceiling = (size_t) maxBytes + 1;
        juce::MemoryBlock bytes (juce::jlimit<size_t> (1, ceiling, (size_t) expected + 1));
        size_t filled = 0;

        for (;;)
        {
            if (filled == bytes.getSize())
            {
                if (filled >= ceiling)
                    return std::nullopt;

                bytes.setSize (std::min (ceiling, 2 * filled));
            }

            const auto count = ::read (fd, static_cast<char*> (bytes.getData()) + filled, bytes.getSize() - filled);

            if (count < 0 && errno == EINTR)
                continue;

            if (count < 0)
                return std::nullopt;

            if (count == 0)
                break;

            filled += (size_t) count;
        }

        bytes.setSize (filled);
        return bytes;
    }

    // Whether the file's folder holds an entry spelled exactly as the file's name, byte for byte.
    bool isListedAsSpelled (const juce::File& file)
    {
        struct Closer
        {
            void operator() (DIR* d) const { ::closedir (d); }
        };

        const std::unique_ptr<DIR, Closer> folder (::opendir (pathOf (file.getParentDirectory())));

        if (folder == nullptr)
            return false;

        const auto name = file.getFileName();

        while (const auto* entry = ::readdir (folder.get()))
            if (std::strcmp (entry->d_name, name.toRawUTF8()) == 0)
                return true;

        return false;
    }

    bool isRegularWithin (const struct stat& status, int64_t maxBytes)
    {
        return S_ISREG (status.st_mode) && (int64_t) status.st_size <= maxBytes;
    }

    // Where the home's owner is to have what is written: gives the temporary, open at fd, the
    // owner of the file it replaces (a file that was there keeps its owner) or else the home's. Only
    // a temporary that lies in the folder reached from the home without a link is given away: a
    // link planted in the path could otherwise lead the write, and the file given, anywhere.
    void giveTemporaryItsOwner (const juce::File& target, const juce::File& temporary, int fd)
    {
        const auto owner = homeOwnerToGive();

        if (! owner.has_value() || temporary.getParentDirectory() != target.getParentDirectory())
            return;

        const Descriptor folder { openFolderBelowHome (userHome(), target.getParentDirectory()) };
        struct stat written, listed, replaced;

        if (folder.fd < 0 || ::fstat (fd, &written) != 0
            || ::fstatat (folder.fd, temporary.getFileName().toRawUTF8(), &listed, AT_SYMLINK_NOFOLLOW) != 0
            || ! sameInode (written, listed))
            return;

        auto given = *owner;

        if (::fstatat (folder.fd, target.getFileName().toRawUTF8(), &replaced, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG (replaced.st_mode))
            given = { replaced.st_uid, replaced.st_gid };

        giveOwner (fd, given.uid, given.gid);
    }
} // namespace

ReplaceResult replaceFileThroughTemporary (const juce::File& target, const juce::File& temporary,
                                           const void* data, size_t size)
{
    Descriptor out { ::open (pathOf (temporary), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644) };

    if (out.fd < 0)
        return errno == EEXIST ? ReplaceResult::temporaryTaken : ReplaceResult::failed;

    // Held until the descriptor closes, after the rename. A file system without locks still
    // gets its write; a clean-up there leaves every temporary alone, as it cannot lock one.
    while (::flock (out.fd, LOCK_EX) != 0 && errno == EINTR) {}

    if (! pathNamesDescriptor (temporary, out.fd))
        return ReplaceResult::temporaryTaken;

    const auto dropTemporary = [&]
    {
        ::unlink (pathOf (temporary));
        return ReplaceResult::failed;
    };

    // Before the data, so that the flush puts the owner on the disk with it.
    giveTemporaryItsOwner (target, temporary, out.fd);

    if (! writeAll (out.fd, data, size) || ! flushDescriptor (out.fd))
        return dropTemporary();

    runBeforeReplaceHook (temporary);

    if (::rename (pathOf (temporary), pathOf (target)) != 0)
        return dropTemporary();

    flushFolder (target.getParentDirectory());
    return ReplaceResult::replaced;
}

void setBeforeReplaceHookForTesting (std::function<void (const juce::File&)> hook)
{
    const std::lock_guard<std::mutex> lock (seamMutex);
    beforeReplaceHook = std::move (hook);
}

bool removeUnlessInUse (const juce::File& file)
{
    Descriptor in { ::open (pathOf (file), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC) };

    if (in.fd < 0)
        return false;

    // A writer holds its temporary locked from creation to rename; a killed one holds nothing.
    if (::flock (in.fd, LOCK_EX | LOCK_NB) != 0)
        return false;

    struct stat info;

    if (::fstat (in.fd, &info) != 0 || ! S_ISREG (info.st_mode) || ! pathNamesDescriptor (file, in.fd))
        return false;

    return ::unlink (pathOf (file)) == 0;
}

bool isSameFile (const juce::File& a, const juce::File& b)
{
    {
        const std::lock_guard<std::mutex> lock (seamMutex);

        if (sameFileCheck != nullptr)
            return sameFileCheck (a, b);
    }

    struct stat infoA, infoB;

    if (::stat (pathOf (a), &infoA) != 0 || ::stat (pathOf (b), &infoB) != 0)
        return false;

    if (sameInode (infoA, infoB))
        return true;

    // Some folders that ignore case give each spelling of a name its own inode (exFAT through
    // FUSE, some network shares). Two spellings that differ only in case and are both found name
    // one file unless the folders list both: a folder that tells case apart lists every name it
    // finds, one that ignores case holds only one of them.
    return a.getFullPathName().equalsIgnoreCase (b.getFullPathName()) && ! (isListedAsSpelled (a) && isListedAsSpelled (b));
}

void setSameFileCheckForTesting (std::function<bool (const juce::File&, const juce::File&)> check)
{
    const std::lock_guard<std::mutex> lock (seamMutex);
    sameFileCheck = std::move (check);
}

bool renameWithoutReplacing (const juce::File& from, const juce::File& to)
{
   #if defined (__linux__)
    bool renamed = ::renameat2 (AT_FDCWD, pathOf (from), AT_FDCWD, pathOf (to), RENAME_NOREPLACE) == 0;
   #else
    bool renamed = false;
    errno = ENOSYS;
   #endif

    // A file system that cannot refuse the replacement itself: look first.
    if (! renamed && (errno == EINVAL || errno == ENOSYS))
    {
        struct stat info;
        renamed = ::lstat (pathOf (to), &info) != 0 && errno == ENOENT
               && ::rename (pathOf (from), pathOf (to)) == 0;
    }

    if (renamed)
        flushFolder (to.getParentDirectory());

    return renamed;
}

std::optional<juce::MemoryBlock> readRegularFile (const juce::File& file, int64_t maxBytes)
{
    if (maxBytes < 0 || file.getFullPathName().isEmpty())
        return std::nullopt;

    // The checks and the open take the same resolved path, so a link cannot lead the open
    // elsewhere than what was checked.
    const std::unique_ptr<char, decltype (&std::free)> resolved (::realpath (file.getFullPathName().toRawUTF8(), nullptr),
                                                                  &std::free);
    struct stat status {};

    // Checked before opening: opening some devices already acts on them.
    if (resolved == nullptr || ::stat (resolved.get(), &status) != 0 || ! isRegularWithin (status, maxBytes))
        return std::nullopt;

    // Without waiting, in case a pipe took the file's place since the check; what was opened is
    // then checked again.
    const Descriptor opened { ::open (resolved.get(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC) };

    if (opened.fd < 0 || ::fstat (opened.fd, &status) != 0 || ! isRegularWithin (status, maxBytes))
        return std::nullopt;

    return readUpTo (opened.fd, (int64_t) status.st_size, maxBytes);
}

std::optional<Owner> homeOwnerToGive()
{
    if (::geteuid() != 0)
        return std::nullopt;

    const auto home = userHome();
    struct stat status;

    if (home == juce::File() || ::stat (pathOf (home), &status) != 0 || ! S_ISDIR (status.st_mode) || status.st_uid == 0)
        return std::nullopt;

    return Owner { status.st_uid, status.st_gid };
}

bool giveOwner (int fd, uid_t uid, gid_t gid)
{
    struct stat now;

    if (::fstat (fd, &now) != 0)
        return false;

    return (now.st_uid == uid && now.st_gid == gid) || ::fchown (fd, uid, gid) == 0;
}

int openFolderBelowHome (const juce::File& home, const juce::File& folder, const Owner* makeFor)
{
    if (home == juce::File() || (folder != home && ! folder.isAChildOf (home)))
    {
        errno = ENOENT;
        return -1;
    }

    Descriptor level { ::open (pathOf (home), O_RDONLY | O_DIRECTORY | O_CLOEXEC) };
    constexpr int belowFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

    for (const auto& name : juce::StringArray::fromTokens (folder.getRelativePathFrom (home), "/", ""))
    {
        if (level.fd < 0)
            return -1;

        if (name.isEmpty() || name == ".")
            continue;

        Descriptor next { ::openat (level.fd, name.toRawUTF8(), belowFlags) };

        if (next.fd < 0 && errno == ENOENT && makeFor != nullptr)
        {
            // As JUCE makes a folder: every right the umask leaves. One that another process makes
            // at the same moment is theirs, and is only opened.
            const bool made = ::mkdirat (level.fd, name.toRawUTF8(), 0777) == 0;

            if (! made && errno != EEXIST)
                return -1;

            next.fd = ::openat (level.fd, name.toRawUTF8(), belowFlags);

            if (made && next.fd >= 0)
                giveOwner (next.fd, makeFor->uid, makeFor->gid);
        }

        std::swap (level.fd, next.fd);
    }

    return std::exchange (level.fd, -1);
}
} // namespace taliq::platform
