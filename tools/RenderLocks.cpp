// Which locks on a file taliq-render waits for before it writes its audio into that file itself.

#include "RenderLocks.h"
#include "RenderOutputPaths.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace taliq::render
{
namespace
{
// What a file of /proc holds; empty where it cannot be read (the process has ended, or belongs to
// a user this one may not look into).
std::string readProc (const std::string& path)
{
    const OpenDescriptor file (::open (path.c_str(), O_RDONLY | O_CLOEXEC));
    std::string text;
    char chunk[4096];

    while (file.isOpen())
    {
        const auto got = ::read (file.get(), chunk, sizeof (chunk));

        if (got < 0 && errno == EINTR)
            continue;

        if (got <= 0)
            break;

        text.append (chunk, (size_t) got);
    }

    return text;
}

// The first word after a line's name in a file of /proc ("PPid:", "mnt_id:"); empty where no line
// has that name.
std::string fieldOf (const std::string& text, const std::string& name)
{
    std::istringstream lines (text);

    for (std::string line; std::getline (lines, line);)
    {
        if (line.rfind (name, 0) == 0)
        {
            std::istringstream value (line.substr (name.size()));
            std::string word;
            value >> word;
            return word;
        }
    }

    return {};
}

// A granted lock as the kernel lists it, "FLOCK ADVISORY WRITE PID MAJ:MIN:INODE 0 EOF", with the
// number the list gives it and the runs of spaces dropped, so that a line of /proc/locks and one of
// a descriptor's fdinfo read the same: a flock, a POSIX lock (fcntl's, lockf's) or an open file
// description's (OFDLCK). Empty for any other line (a lease, a lock waited for: "-> FLOCK ...").
// A flock carries the pid of the process that took it, even after it has ended; a POSIX lock, that
// of the process that holds it; an OFD lock, -1. The pid is as the PID namespace of /proc numbers
// it: a lock of a process outside it is left out of /proc/locks, and shows 0 in fdinfo.
std::string grantedLock (const std::string& line)
{
    std::istringstream words (line);
    std::string word;
    std::string lock;
    words >> word; // the lock's number, "1:"

    while (words >> word)
        lock += (lock.empty() ? "" : " ") + word;

    for (const auto* kind : { "FLOCK ", "POSIX ", "OFDLCK " })
        if (lock.rfind (kind, 0) == 0)
            return lock;

    return {};
}

// Word `index` of a lock: 0 is its kind, 3 its holder's pid, 4 the file it is on.
std::string wordOf (const std::string& lock, int index)
{
    std::istringstream words (lock);
    std::string word;

    for (int field = 0; field <= index && words >> word; ++field)
        continue;

    return word;
}

// The two kinds of lock the tool takes, always in this order, so that no two renders can each hold
// one and wait for the other. A flock meets only flocks; a write lock of the open file (an OFD lock)
// meets POSIX locks and the OFD locks of other descriptions, shared or exclusive, and no flock.
enum class Kind
{
    flock,
    openFile
};

bool meets (Kind kind, const std::string& lock)
{
    const auto held = wordOf (lock, 0);
    return kind == Kind::flock ? held == "FLOCK" : held == "POSIX" || held == "OFDLCK";
}

enum class Got
{
    lock,
    busy, // another lock keeps it out
    none  // the file system takes no lock of this kind, or the wait failed
};

// Takes the file's lock of this kind, exclusive over the whole file; waits for it, or only tries.
Got take (int file, Kind kind, bool wait)
{
    int result = 0;

    do
    {
        if (kind == Kind::flock)
        {
            result = ::flock (file, LOCK_EX | (wait ? 0 : LOCK_NB));
        }
        else
        {
            struct flock whole {};
            whole.l_type = F_WRLCK;
            whole.l_whence = SEEK_SET;
            result = ::fcntl (file, wait ? F_OFD_SETLKW : F_OFD_SETLK, &whole);
        }
    } while (result != 0 && errno == EINTR);

    if (result == 0)
        return Got::lock;

    return ! wait && (errno == EWOULDBLOCK || errno == EAGAIN || errno == EACCES) ? Got::busy : Got::none;
}

// The file an open descriptor leads to as lock lines name it ("fe:00:10953300"): the device of its
// file system's own record (the superblock), which on btrfs is not stat's st_dev, and the inode as
// the kernel numbers it (fdinfo's "ino:", which an overlay need not give stat). The device is read
// from the line of the descriptor's mount in mountinfo, which takes no lock; st_dev stands in for
// a descriptor of a mount this one does not list (another mount namespace's).
std::string lockIdOf (int file)
{
    struct stat status {};

    if (::fstat (file, &status) != 0)
        return {};

    const auto info = readProc ("/proc/self/fdinfo/" + std::to_string (file));
    const auto mount = fieldOf (info, "mnt_id:");
    auto inode = fieldOf (info, "ino:");
    auto major = ::major (status.st_dev);
    auto minor = ::minor (status.st_dev);

    if (inode.empty())
        inode = std::to_string (status.st_ino);

    // "46 27 0:40 / /mnt rw,relatime - btrfs /dev/loop0 rw": the mount's id, its parent's, and the
    // device, in decimal.
    std::istringstream mounts (readProc ("/proc/self/mountinfo"));

    for (std::string line; ! mount.empty() && std::getline (mounts, line);)
    {
        std::istringstream words (line);
        std::string id, parent, device;

        if (words >> id >> parent >> device && id == mount)
        {
            std::sscanf (device.c_str(), "%u:%u", &major, &minor);
            break;
        }
    }

    char id[32];
    std::snprintf (id, sizeof (id), "%02x:%02x:", major, minor);
    return id + inode;
}

// The tool and its callers, as /proc numbers them: the tool, the program that started it, that
// program's, and so on up to, not including, the system's first process, pid 1, which starts
// everything. Each process's parent is in its status, which any user may read.
std::vector<std::string> toolAndCallers()
{
    const auto status = readProc ("/proc/self/status");
    std::vector<std::string> processes;

    if (const auto self = fieldOf (status, "Pid:"); ! self.empty())
        processes.push_back (self);

    // A loop of parents cannot be, but a bound costs nothing.
    for (auto caller = fieldOf (status, "PPid:"); ! processes.empty() && std::atol (caller.c_str()) > 1 && processes.size() < 4096;
         caller = fieldOf (readProc ("/proc/" + caller + "/status"), "PPid:"))
        processes.push_back (caller);

    return processes;
}

// Counts the locks held on the open file descriptions that process `process` has on `file`, from
// the "lock:" lines of its descriptors' fdinfo: a description's flocks and OFD locks, and the
// process's POSIX locks taken through it. Descriptors of one process that show the same locks are
// taken for one description (one dup'd from the other), and a description open in several
// processes (inherited) counts once, as the most that any one of them shows. Whether the process's
// descriptors could not be looked into (another user's); one that has ended is passed over.
bool countLocksOf (const std::string& process, const struct stat& file, std::map<std::string, int>& counts)
{
    const auto descriptors = "/proc/" + process + "/fd";
    DIR* listing = ::opendir (descriptors.c_str());

    if (listing == nullptr)
        return errno == EACCES;

    std::set<std::string> descriptions;
    std::map<std::string, int> here;

    while (const auto* entry = ::readdir (listing))
    {
        struct stat leadsTo {};

        if (entry->d_name[0] == '.' || ::stat ((descriptors + "/" + entry->d_name).c_str(), &leadsTo) != 0
            || leadsTo.st_dev != file.st_dev || leadsTo.st_ino != file.st_ino)
            continue;

        std::istringstream lines (readProc ("/proc/" + process + "/fdinfo/" + entry->d_name));
        std::vector<std::string> locks;

        for (std::string line; std::getline (lines, line);)
            if (line.rfind ("lock:", 0) == 0)
                if (auto lock = grantedLock (line.substr (5)); ! lock.empty())
                    locks.push_back (std::move (lock));

        std::sort (locks.begin(), locks.end());
        std::string shown;

        for (const auto& lock : locks)
            shown += lock + "\n";

        if (! locks.empty() && descriptions.insert (shown).second)
            for (const auto& lock : locks)
                ++here[lock];
    }

    ::closedir (listing);

    for (const auto& [lock, count] : here)
        counts[lock] = std::max (counts[lock], count);

    return false;
}

// The locks on a file, as held for the tool or by other programs.
struct LocksOnTheFile
{
    // Held for the tool: by the tool itself or a caller (the holder /proc/locks names), or on an
    // open file description one of them has (handed to the tool, as fd 3 in `flock 3; taliq-render
    // --out /dev/fd/3`, where the flock that took it has ended; or a caller's, whichever process took
    // it). Whoever started the tool on a file already locked for it meant it to write under that lock.
    std::vector<std::string> heldForTheTool;
    // Every other lock on the file that /proc/locks shows, one entry a line: two lines alike can be
    // two locks (OFD locks all carry the pid -1), and only as many as are held for the tool are
    // taken out.
    std::vector<std::string> othersHold;
    // A caller's descriptors could not be looked into (another user's, as sudo's): a flock or an
    // OFD lock that the tool cannot tell from another program's may be held for it.
    bool callersUnread = false;
};

LocksOnTheFile locksOn (int file, const std::string& fileId)
{
    LocksOnTheFile locks;
    struct stat status {};

    if (::fstat (file, &status) != 0)
        return locks;

    const auto toolAndItsCallers = toolAndCallers();
    std::map<std::string, int> onDescriptions;

    for (size_t i = 0; i < toolAndItsCallers.size(); ++i)
        if (countLocksOf (toolAndItsCallers[i], status, onDescriptions) && i > 0)
            locks.callersUnread = true;

    for (const auto& held : onDescriptions)
        locks.heldForTheTool.push_back (held.first);

    std::istringstream lines (readProc ("/proc/locks"));

    for (std::string text; std::getline (lines, text);)
    {
        const auto lock = grantedLock (text);

        if (lock.empty() || wordOf (lock, 4) != fileId)
            continue;

        if (std::find (toolAndItsCallers.begin(), toolAndItsCallers.end(), wordOf (lock, 3)) != toolAndItsCallers.end())
            locks.heldForTheTool.push_back (lock);
        else if (auto held = onDescriptions.find (lock); held != onDescriptions.end() && held->second > 0)
            --held->second;
        else
            locks.othersHold.push_back (lock);
    }

    return locks;
}

// Whether /proc shows every process's locks: it is the system's first PID namespace's, whose number
// the kernel fixes. One of a namespace of its own (unshare -p --mount-proc, a container) leaves out
// the processes outside it and their locks. The namespace of /proc is that of its first process,
// pid 1, where the tool may look into that; else the tool's own, which is the system's first only
// where /proc can be no other.
bool seesEveryProcess()
{
    constexpr ino_t systemsFirst = 0xEFFFFFFCu;
    struct stat space {};

    if (::stat ("/proc/1/ns/pid", &space) == 0)
        return space.st_ino == systemsFirst;

    return ::stat ("/proc/self/ns/pid", &space) != 0 || space.st_ino == systemsFirst;
}

// What the tool says as it waits, each thing once.
class Saying
{
public:
    void say (const std::string& text)
    {
        if (said.insert (text).second)
            std::cerr << "taliq-render: " << text << "\n";
    }

private:
    std::set<std::string> said;
};

// What the tool says of the locks of this kind that keep it waiting.
std::string whyItWaits (const LocksOnTheFile& locks, Kind kind, const std::string& target)
{
    const auto ofKind = [kind] (const std::string& lock) { return meets (kind, lock); };
    const auto posix = [kind] (const std::string& lock) { return meets (kind, lock) && wordOf (lock, 0) == "POSIX"; };

    if (std::none_of (locks.othersHold.begin(), locks.othersHold.end(), ofKind))
        return target + " is locked by a program the tool cannot see (outside its PID namespace, or on another machine); waiting for it "
                        "to finish";

    // A POSIX lock's holder is named, and is none of the callers.
    if (locks.callersUnread && std::none_of (locks.othersHold.begin(), locks.othersHold.end(), posix))
        return target + " is locked by another program, or by one of the tool's callers whose open files it may not look into (another "
                        "user's); waiting for it to finish";

    return target + " is locked by another program; waiting for it to finish";
}

// Takes the file's lock of this kind, after waiting for another program's; goes on without it
// where a lock held for the tool keeps it out, once no other program's is left beside that one.
bool takeInTurn (int file, Kind kind, const std::string& fileId, const std::string& target, Saying& saying)
{
    const auto ofKind = [kind] (const std::string& lock) { return meets (kind, lock); };
    bool lookedAgain = false;

    // Asked again on every turn: a lock held for the tool may be let go meanwhile, and the file's
    // lock is then the tool's to take.
    for (;;)
    {
        if (take (file, kind, false) != Got::busy)
            return false;

        const auto locks = locksOn (file, fileId);
        const auto othersHold = std::any_of (locks.othersHold.begin(), locks.othersHold.end(), ofKind);

        // Only other programs': the kernel hands the lock over when they let go, and a waiter shows
        // in /proc/locks ("->"). A signal ends the wait and the tool. Where no holder shows, it may
        // have let go just now: the tool tries once more before it says it waits for one unseen.
        if (std::none_of (locks.heldForTheTool.begin(), locks.heldForTheTool.end(), ofKind))
        {
            if (! othersHold && ! std::exchange (lookedAgain, true))
                continue;

            saying.say (whyItWaits (locks, kind, target));
            take (file, kind, true);
            return true;
        }

        // Beside a lock held for the tool the tool's own descriptor can never be given the lock, so
        // it looks again every few tens of milliseconds until no other program holds one. Where
        // the tool cannot see every program, those it cannot see are not waited for, and it says so.
        if (! othersHold)
        {
            if (! seesEveryProcess())
                saying.say ("warning: " + target + " is written beside a lock held for the tool; programs outside its PID namespace "
                            "cannot be seen from it, and their locks on the file are not waited for");

            return lookedAgain;
        }

        saying.say (whyItWaits (locks, kind, target));
        lookedAgain = true;
        const timespec aWhile { 0, 30'000'000 };
        ::nanosleep (&aWhile, nullptr);
    }
}
} // namespace

Turn waitForOtherWriters (int file, const juce::String& shownTarget)
{
    const auto fileId = lockIdOf (file);
    const auto target = shownTarget.toStdString();
    Saying saying;
    Turn turn;

    for (const auto kind : { Kind::flock, Kind::openFile })
        turn.waited = takeInTurn (file, kind, fileId, target, saying) || turn.waited;

    return turn;
}
} // namespace taliq::render
