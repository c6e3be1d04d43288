// What a file taliq-render replaces keeps.

#include "RenderFileKeeping.h"
#include "RenderNames.h"
#include "RenderOutputPaths.h"

#include "platform/Files.h"

#include <algorithm>
#include <limits>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <linux/fiemap.h>
#include <linux/fs.h>
#include <linux/magic.h>
#include <linux/quota.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/vfs.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace taliq::render
{
namespace
{
// A file's capabilities are not carried onto new audio: a write into the file itself would clear
// them too, as the system clears them on every write.
constexpr const char* notCarried = "security.capability";

// The inode flags that are a file's own settings, which its owner may give it: secure deletion,
// undeletable, compression, synchronous, no dump, no access times, data journalling, no tail
// merging, no copy-on-write, no compression, direct access.
constexpr int settings = FS_SECRM_FL | FS_UNRM_FL | FS_COMPR_FL | FS_SYNC_FL | FS_NODUMP_FL | FS_NOATIME_FL | FS_JOURNAL_DATA_FL
                         | FS_NOTAIL_FL | FS_NOCOW_FL | FS_NOCOMP_FL | FS_DAX_FL;

// Whether an ioctl's errno says the file system keeps no such thing.
bool keepsNone (int error)
{
    return error == ENOTTY || error == ENOTSUP || error == ENOSYS || error == EINVAL;
}

// The inode flags of a file open to read or write; none where its file system keeps no flags;
// nothing when they cannot be read.
std::optional<int> flagsOfOpen (int file)
{
    int flags = 0;

    if (::ioctl (file, FS_IOC_GETFLAGS, &flags) == 0)
        return flags;

    return keepsNone (errno) ? std::optional<int> (0) : std::nullopt;
}

// The project id of a file open to read or write (as lsattr -p shows it, which project quotas count
// the file in); 0 where its file system keeps none; nothing when it cannot be read.
std::optional<unsigned int> projectOfOpen (int file)
{
    struct fsxattr attributes {};

    if (::ioctl (file, FS_IOC_FSGETXATTR, &attributes) == 0)
        return attributes.fsx_projid;

    return keepsNone (errno) ? std::optional<unsigned int> (0) : std::nullopt;
}

// Gives the open file `file` this project id, keeping the rest of what FS_IOC_FSSETXATTR sets as the
// file has it; true when it then has it. Only a change is asked for: btrfs refuses the call itself.
// Not every user may change it: a process in a user namespace of its own may not.
bool giveProject (int file, unsigned int project)
{
    struct fsxattr attributes {};

    if (::ioctl (file, FS_IOC_FSGETXATTR, &attributes) == 0 && attributes.fsx_projid != project)
    {
        attributes.fsx_projid = project;
        (void) ::ioctl (file, FS_IOC_FSSETXATTR, &attributes);
    }

    const auto after = projectOfOpen (file);
    return after.has_value() && *after == project;
}

// The file held by any descriptor (O_PATH will do) opened to read through its link, which the
// system follows to the file itself, without waiting on another program's lease.
OpenDescriptor readableThroughLink (int file)
{
    return OpenDescriptor (::open (linkOf (file).c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
}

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
    // The owner first: a change of owner clears the set-user and set-group bits, which the mode
    // then gives back.
    if (! taliq::platform::giveOwner (file, oldStatus.st_uid, oldStatus.st_gid))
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

    struct stat now {};
    return giveItsSettings (file, old) && ::fstat (file, &now) == 0 && now.st_uid == oldStatus.st_uid
           && now.st_gid == oldStatus.st_gid && (now.st_mode & 07777) == (oldStatus.st_mode & 07777);
}

bool giveItsSettings (int file, int old)
{
    // The flags and the project id are read from the old file opened to read through its
    // descriptor's link; only from a file, for which an open does nothing else.
    struct stat oldStatus {};

    if (::fstat (old, &oldStatus) != 0 || ! S_ISREG (oldStatus.st_mode))
        return false;

    const auto readable = readableThroughLink (old);
    const auto wanted = readable.isOpen() ? flagsOfOpen (readable.get()) : std::nullopt;
    const auto wantedProject = readable.isOpen() ? projectOfOpen (readable.get()) : std::nullopt;
    const auto now = flagsOfOpen (file);

    if (! wanted.has_value() || ! wantedProject.has_value() || ! now.has_value())
        return false;

    // A file system may pass over a setting it cannot give without a word (no copy-on-write on a
    // file that has data): what counts is what the file has afterwards.
    if ((*now & settings) != (*wanted & settings))
    {
        int given = (*now & ~settings) | (*wanted & settings);
        (void) ::ioctl (file, FS_IOC_SETFLAGS, &given);
    }

    // The project id is given whatever became of the flags, so that it is there from the first byte.
    const auto projectGiven = giveProject (file, *wantedProject);
    const auto after = flagsOfOpen (file);
    return after.has_value() && (*after & settings) == (*wanted & settings) && projectGiven;
}

std::optional<int> flagsOf (int file)
{
    const auto readable = readableThroughLink (file);
    return readable.isOpen() ? flagsOfOpen (readable.get()) : std::nullopt;
}

bool letsNoNameGo (int folder)
{
    const auto flags = flagsOf (folder);
    return flags.has_value() && (*flags & (FS_APPEND_FL | FS_IMMUTABLE_FL)) != 0;
}

namespace
{
// Whether a copy of `length` bytes over the start of the open file `file`, of `size` bytes, on the
// disk `disk`, writes some of them into new blocks rather than the file's own: btrfs copies every
// block it overwrites unless the file is set not to; a block the file shares with another file (a
// reflinked copy, a snapshot) or holds compressed is copied on any file system that has such blocks.
// Read from the file's map of its blocks, in steps of a fixed size; a file system with no map
// (tmpfs, FUSE) has none of them.
bool overwriteTakesNewBlocks (int file, const struct statfs& disk, off_t size, off_t length)
{
    const auto overwritten = std::min (size, length);

    if (overwritten <= 0)
        return false;

    if (disk.f_type == BTRFS_SUPER_MAGIC)
        if (const auto flags = flagsOfOpen (file); ! flags.has_value() || (*flags & FS_NOCOW_FL) == 0)
            return true;

    constexpr unsigned int extentsAStep = 32;
    union
    {
        struct fiemap map;
        char bytes[sizeof (struct fiemap) + extentsAStep * sizeof (struct fiemap_extent)];
    } space;

    for (off_t at = 0; at < overwritten;)
    {
        std::memset (&space, 0, sizeof (space));
        auto& map = space.map;
        map.fm_start = (__u64) at;
        map.fm_length = (__u64) (overwritten - at);
        map.fm_extent_count = extentsAStep;

        if (::ioctl (file, FS_IOC_FIEMAP, &map) != 0 || map.fm_mapped_extents == 0)
            return false;

        const auto next = at;

        for (unsigned int i = 0; i < map.fm_mapped_extents; ++i)
        {
            const auto& extent = map.fm_extents[i];

            if ((extent.fe_flags & (FIEMAP_EXTENT_SHARED | FIEMAP_EXTENT_ENCODED)) != 0)
                return true;

            if ((extent.fe_flags & FIEMAP_EXTENT_LAST) != 0)
                return false;

            at = std::max (at, (off_t) (extent.fe_logical + extent.fe_length));
        }

        if (at <= next)
            return false;
    }

    return false;
}

// The bytes the quotas that count the open file `file`, whose status is `status`, leave it: its
// owner's, its group's and its project's, each where the file system keeps one with a hard limit and
// lets this user read it (a user their own and their groups', root any); none where none can be
// read. btrfs keeps no such quotas: its quota groups only root may read, and this does not.
std::optional<off_t> quotaLeftFor (int file, const struct stat& status)
{
    const auto project = projectOfOpen (file);
    const std::pair<int, unsigned int> quotas[] { { USRQUOTA, status.st_uid }, { GRPQUOTA, status.st_gid }, { PRJQUOTA, project.value_or (0) } };
    std::optional<off_t> least;

    for (const auto& [type, id] : quotas)
    {
        struct if_dqblk quota {};

        if ((type == PRJQUOTA && ! project.has_value()) || ::syscall (SYS_quotactl_fd, file, QCMD (Q_GETQUOTA, type), id, &quota) != 0
            || (quota.dqb_valid & QIF_BLIMITS) == 0 || quota.dqb_bhardlimit == 0)
            continue;

        const auto limit = (off_t) quota.dqb_bhardlimit * QIF_DQBLKSIZE;
        const auto left = std::max<off_t> (limit - (off_t) quota.dqb_curspace, 0);
        least = std::min (left, least.value_or (left));
    }

    return least;
}

// The room a copy on such a disk takes beyond its own blocks: the records of the new blocks (their
// place, their checksums) and the file system's rounding of what it hands out. btrfs keeps its
// records apart from the data, so this is kept generous: 1 MiB, and 1/32 of the copy beyond that.
off_t recordsMarginFor (off_t length)
{
    return (1 << 20) + length / 32;
}
} // namespace

int syncWhereRoomIsCounted (int into, off_t length)
{
    struct stat status {};
    struct statfs disk {};

    if (::fstat (into, &status) != 0 || ::fstatfs (into, &disk) != 0
        || ! overwriteTakesNewBlocks (into, disk, status.st_size, length))
        return 0;

    return ::syncfs (into) == 0 ? 0 : errno;
}

int roomFor (int into, const struct stat& before, off_t length)
{
    struct statfs disk {};
    const bool diskKnown = ::fstatfs (into, &disk) == 0;
    const auto block = std::max<off_t> ((off_t) (disk.f_frsize > 0 ? disk.f_frsize : disk.f_bsize), 1);
    const auto blocksFor = [block] (off_t bytes) { return (bytes + block - 1) / block; };

    // Root's reach into a file system's reserve depends on the file system (ext4 may keep it for
    // another user, a server squashes root), so only the room any user may take is counted on.
    const auto freeRoomHolds = [&] (off_t blocks) { return ! diskKnown || blocks <= 0 || (fsblkcnt_t) blocks <= disk.f_bavail; };

    // The blocks the reservation below would pass over as the file's own are not the copy's: it
    // needs the whole of its length free (the disk synced first, by syncWhereRoomIsCounted), and
    // within the quotas that count the file, which the reservation would not meet either.
    if (diskKnown && overwriteTakesNewBlocks (into, disk, before.st_size, length))
    {
        const auto needed = blocksFor (length) + blocksFor (recordsMarginFor (length));

        if (! freeRoomHolds (needed))
            return ENOSPC;

        if (const auto left = quotaLeftFor (into, before); left.has_value() && *left < needed * block)
            return EDQUOT;
    }

    if (::fallocate (into, FALLOC_FL_KEEP_SIZE, 0, length) == 0)
        return 0;

    const auto failure = errno;

    // Where the file system cannot reserve room, it is counted: the blocks the new length takes
    // beyond those the file holds now.
    if (failure == EOPNOTSUPP || failure == ENOSYS)
    {
        const auto held = std::min (blocksFor (before.st_size), (off_t) before.st_blocks * 512 / block);
        return freeRoomHolds (blocksFor (length) - held) ? 0 : ENOSPC;
    }

    // Some file systems (ext4) keep what a reservation took past the file's end before it failed.
    struct stat after {};

    if (::fstat (into, &after) == 0 && after.st_blocks > before.st_blocks)
        giveBackRoom (into, &before);

    return failure;
}

namespace
{
// The size of the blocks a file system shares between files and gives back by holes.
off_t blockOf (const struct statfs& disk)
{
    return (off_t) (disk.f_bsize > 0 ? disk.f_bsize : 4096);
}

bool isOneThatShares (const struct statfs& disk)
{
    return disk.f_type == BTRFS_SUPER_MAGIC || disk.f_type == XFS_SUPER_MAGIC;
}
} // namespace

bool mayShareBlocks (int file)
{
    struct statfs disk {};
    return ::fstatfs (file, &disk) == 0 && isOneThatShares (disk);
}

void giveBackRoom (int file, const struct stat* untouched)
{
    // A truncate to the file's own length gives it back: ext4 punches no hole past a file's end. But
    // a truncate that ends inside a block writes the rest of that block, which unshares it where the
    // file shares its blocks with another (a reflinked copy): there, a hole is punched from the end of
    // the last block instead. Both, and the reservation, mark the file changed, which an untouched
    // file is not.
    struct stat status {};
    struct statfs disk {};

    if (::fstat (file, &status) != 0)
        return;

    const auto sharesBlocks = ::fstatfs (file, &disk) == 0 && isOneThatShares (disk);
    const auto block = blockOf (disk);
    const auto lastBlockEnd = (status.st_size + block - 1) / block * block;
    const auto punched = sharesBlocks && lastBlockEnd != status.st_size
                         && ::fallocate (file, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, lastBlockEnd,
                                         std::numeric_limits<off_t>::max() - lastBlockEnd)
                                == 0;

    if ((! punched && ::ftruncate (file, status.st_size) != 0) || untouched == nullptr)
        return;

    const timespec times[2] { untouched->st_atim, untouched->st_mtim };
    (void) ::futimens (file, times);
}

namespace
{
// Copies the bytes of `from` from `start` up to `end` to the same place in `into`, through
// `buffer`; 0, or the errno of the first read or write that failed.
int copyRange (int from, int into, off_t start, off_t end, std::vector<char>& buffer)
{
    for (off_t at = start; at < end;)
    {
        const auto got = ::pread (from, buffer.data(), (size_t) std::min<off_t> ((off_t) buffer.size(), end - at), at);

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

    return 0;
}

// Shares the blocks of `from` from `start`, `length` bytes (0: to its end), at the same place in `into`.
int cloneRange (int from, int into, off_t start, off_t length)
{
    struct file_clone_range range {};
    range.src_fd = from;
    range.src_offset = (__u64) start;
    range.src_length = (__u64) length;
    range.dest_offset = (__u64) start;
    return ::ioctl (into, FICLONERANGE, &range) == 0 ? 0 : errno;
}

// Whether a clone's errno says the file system refused it before it shared a block, as the kernel
// documents for FICLONERANGE: another disk, a file system or a file that shares none, a range or a
// block size it does not share by, a file it may not change (immutable, a swap file). Any other
// failure (no room, a quota, an I/O error) can come after part of the range was shared already:
// XFS and btrfs share a range extent by extent, and keep what they shared when one fails.
bool refusedOutright (int error)
{
    return error == EXDEV || error == EOPNOTSUPP || error == ENOTTY || error == ENOSYS || error == EINVAL || error == EBADF
           || error == EISDIR || error == EPERM || error == ETXTBSY;
}

// Cuts `into` to `length` and puts it on the disk; 0, or the errno.
int cutAndSync (int into, off_t length)
{
    return ::ftruncate (into, length) == 0 && ::fsync (into) == 0 ? 0 : errno;
}
} // namespace

int cloneOver (int from, int into, off_t length, off_t oldLength, std::vector<char>& buffer, bool& touched)
{
    touched = false;
    struct statfs disk {};

    if (::fstatfs (into, &disk) != 0)
        return errno;

    // Blocks are shared whole: the audio's full blocks first, in one call the file system refuses
    // outright (no shared blocks, another disk, a block size it does not share by), makes, or cuts
    // short with part of the file new.
    const auto block = blockOf (disk);
    const auto fullBlocks = length / block * block;

    if (fullBlocks == 0)
        return EINVAL;

    if (const auto failure = cloneRange (from, into, 0, fullBlocks); failure != 0)
    {
        touched = ! refusedOutright (failure);
        return failure;
    }

    touched = true;

    // The last, partial block is shared only as the end of both files: what the old file holds past
    // the audio's end goes first, and where the block is still refused it is written.
    if (length > fullBlocks)
    {
        if (oldLength > length && ::ftruncate (into, length) != 0)
            return errno;

        if (cloneRange (from, into, fullBlocks, 0) != 0)
            if (const auto failure = copyRange (from, into, fullBlocks, length, buffer); failure != 0)
                return failure;
    }

    return cutAndSync (into, length);
}

int copyOver (int from, int into, off_t length, std::vector<char>& buffer)
{
    if (const auto failure = copyRange (from, into, 0, length, buffer); failure != 0)
        return failure;

    return cutAndSync (into, length);
}
} // namespace taliq::render
