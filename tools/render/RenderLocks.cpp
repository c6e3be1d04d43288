// Which locks on a file taliq-render waits for before it writes its audio into that file itself.

#include "RenderLocks.h"
#include "RenderOutputPaths.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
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

// The two kinds of lock the tool takes. A flock meets only flocks; a write lock of the open file (an
// OFD lock) meets POSIX locks and the OFD locks of other descriptions, shared or exclusive, and no
// flock.
enum class Kind
{
    flock,
    openFile
};

constexpr Kind bothKinds[] { Kind::flock, Kind::openFile };

bool meets (Kind kind, const std::string& lock)
{
    const auto held = wordOf (lock, 0);
    return kind == Kind::flock ? held == "FLOCK" : held == "POSIX" || held == "OFDLCK";
}

// Whether a lock of this kind leaves room for no other of its kind: an exclusive one over the whole
// file ("WRITE" from 0 to "EOF"; a flock always covers it all).
bool keepsOutEveryOther (Kind kind, const std::string& lock)
{
    return meets (kind, lock) && wordOf (lock, 2) == "WRITE" && wordOf (lock, 5) == "0" && wordOf (lock, 6) == "EOF";
}

enum class Got
{
    lock,
    busy, // another lock keeps it out
    none  // the file system takes no lock of this kind, or the wait failed
};

// Takes the file's lock of this kind, exclusive over the whole file; waits for it, or only tries.
// Taking a lock this descriptor holds already succeeds.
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

// Lets go of whatever locks of both kinds the tool's own descriptor holds: a render never waits for
// a lock of one kind while it holds one of the other, so that no two writers can each hold one and
// wait for the other (a caller's lockf lock keeps one render out of the OFD lock while the render
// it starts waits for the first one's flock).
void letGo (int file)
{
    ::flock (file, LOCK_UN);
    struct flock whole {};
    whole.l_type = F_UNLCK;
    whole.l_whence = SEEK_SET;
    ::fcntl (file, F_OFD_SETLK, &whole);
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
// program's, and so on up to and including the first process of its PID namespace, whose parent is
// 0 (the system's first process, or a container's, which may be the caller that holds the lock:
// `unshare -pf --mount-proc flock -o take.wav taliq-render ...`). Each process's parent is in its
// status, which any user may read unless /proc hides other users' processes (hidepid).
struct Callers
{
    std::vector<std::string> processes;
    // Every status was read up to the namespace's first process; else a caller further up is not
    // known, and a live process that holds a lock may be one.
    bool complete = false;
};

Callers toolAndCallers()
{
    Callers callers;

    // A loop of parents cannot be, but a bound costs nothing.
    for (auto status = readProc ("/proc/self/status"); callers.processes.size() < 4096;)
    {
        const auto process = fieldOf (status, "Pid:");
        const auto parent = fieldOf (status, "PPid:");

        if (process.empty() || parent.empty())
            break;

        callers.processes.push_back (process);

        if (parent == "0")
        {
            callers.complete = true;
            break;
        }

        status = readProc ("/proc/" + parent + "/status");
    }

    return callers;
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
    // Every caller is known: a live holder that is none of them is another program.
    bool everyCallerKnown = false;
    // And every caller's descriptors were looked into (none is another user's, as sudo's is): a
    // lock that names no live holder is then on another program's open file.
    bool everyDescriptionRead = false;
    // /proc shows every process's locks (the tool is not in a PID namespace of its own): a lock that
    // names no live holder is then not one of a caller it cannot see, and no lock can be hidden.
    bool everyProcessSeen = false;
};

LocksOnTheFile locksOn (int file, const std::string& fileId)
{
    LocksOnTheFile locks;
    struct stat status {};

    if (::fstat (file, &status) != 0)
        return locks;

    const auto callers = toolAndCallers();
    const auto& toolAndItsCallers = callers.processes;
    std::map<std::string, int> onDescriptions;
    bool callersUnread = false;

    // The system's own first process (init, where /proc is the system's first PID namespace's) is a
    // caller of every program, and only root may look into it; it starts no render under a lock of
    // its own, so that it is closed to a user leaves no lock in doubt. A container's first process
    // is another matter: it may be the caller that holds the lock.
    locks.everyProcessSeen = seesEveryProcess();
    const auto systemsInit = [&locks] (const std::string& process) { return locks.everyProcessSeen && process == "1"; };

    for (size_t i = 0; i < toolAndItsCallers.size(); ++i)
        if (countLocksOf (toolAndItsCallers[i], status, onDescriptions) && i > 0 && ! systemsInit (toolAndItsCallers[i]))
            callersUnread = true;

    locks.everyCallerKnown = callers.complete;
    locks.everyDescriptionRead = callers.complete && ! callersUnread;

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

// Who keeps the tool out of a lock of one kind: another program for sure (it waits for it as long
// as it takes), only locks held for the tool (it goes on beside them), or a lock it cannot tell from
// one held for it, for `why`.
struct Holder
{
    enum
    {
        anotherProgram,
        theToolsOwn,
        cannotTell
    } who;
    std::string why;
};

Holder holderOf (const LocksOnTheFile& locks, Kind kind)
{
    const std::string unseen ("its holder is outside the tool's PID namespace or on another machine, where it cannot see it");
    std::string why;
    bool anotherProgram = false;

    for (const auto& lock : locks.othersHold)
    {
        if (! meets (kind, lock))
            continue;

        // A POSIX lock names the process that holds it; a flock, the one that took it, which may have
        // ended since and left it on a description another process has; an OFD lock, no one (-1).
        // kill (pid, 0) tells a live process from an ended one even where /proc hides it. In a PID
        // namespace of its own, a lock with no live holder inside it may be on an open file of a
        // caller outside it.
        const auto pid = std::atoi (wordOf (lock, 3).c_str());
        const auto live = pid > 0 && (::kill (pid, 0) == 0 || errno != ESRCH);

        if (live ? locks.everyCallerKnown : locks.everyDescriptionRead && locks.everyProcessSeen)
            anotherProgram = true;
        else if (why.empty())
        {
            if (live)
                why = "its holder may be a caller that /proc hides from it, another user's";
            else if (! locks.everyDescriptionRead)
                why = "the lock names no live holder, and a caller's open files, another user's, may not be looked into";
            else
                why = unseen;
        }
    }

    // One lock it cannot tell makes the kind one it cannot tell, beside another program's too:
    // waiting for the kind would wait for that lock as well, which a caller never lets go.
    if (! why.empty())
        return { Holder::cannotTell, why };

    if (anotherProgram)
        return { Holder::anotherProgram, {} };

    const auto ofKind = [kind] (const std::string& lock) { return meets (kind, lock); };

    if (std::any_of (locks.heldForTheTool.begin(), locks.heldForTheTool.end(), ofKind))
        return { Holder::theToolsOwn, {} };

    // No holder shows: it let go just now (the next look takes the lock), or the tool cannot see it.
    return { Holder::cannotTell, unseen };
}

// How long the tool waits for a lock it cannot tell from one held for it. A lock held for it is
// never let go while it waits (its caller waits for it), so a bounded wait turns what would be a
// wait for ever into a refusal that says what to do; another program's lock is most likely let go
// within it, as a render's or an editor's save is.
constexpr auto cannotTellWait = std::chrono::seconds (10);
} // namespace

Turn waitForOtherWriters (int file, const juce::String& shownTarget)
{
    const auto fileId = lockIdOf (file);
    const auto target = shownTarget.toStdString();
    const auto cannotTellSeconds = std::to_string (cannotTellWait.count());
    Saying saying;
    Turn turn;
    std::optional<std::chrono::steady_clock::time_point> cannotTellSince;
    // For each kind, how many looks in a row have found it held by a lock the tool cannot tell, and
    // why the last one could not tell it.
    std::array<int, std::size (bothKinds)> looksInDoubt {};
    std::array<std::string, std::size (bothKinds)> whyInDoubt;

    // Both kinds are tried without waiting, again on every turn: a lock held for the tool may be let
    // go meanwhile, and the file's lock is then the tool's to take.
    for (;;)
    {
        std::vector<Kind> busy;

        for (const auto kind : bothKinds)
            if (take (file, kind, false) == Got::busy)
                busy.push_back (kind);

        if (busy.empty())
            return turn;

        const auto locks = locksOn (file, fileId);
        std::optional<Kind> anotherPrograms;
        std::string cannotTellWhy;
        const auto lookedBefore = looksInDoubt;
        looksInDoubt = {};

        for (const auto kind : busy)
        {
            auto holder = holderOf (locks, kind);
            const auto k = (size_t) kind;

            // In a PID namespace of its own a lock the tool cannot see may be held beside those it
            // sees. Once two looks in a row have found the kind held by one it cannot tell (one look
            // alone may fall between another program letting go and taking the lock again), that
            // lock is taken to be held still for as long as the kind is busy, whoever else it sees
            // holding it: a backup that takes a shared lock now and then beside a caller's, outside,
            // does not start the count again. Only a lock seen to leave room for no other rules it
            // out.
            const auto leavesNoRoom = [kind] (const std::string& lock) { return keepsOutEveryOther (kind, lock); };

            if (holder.who == Holder::anotherProgram && ! locks.everyProcessSeen && lookedBefore[k] >= 2
                && std::none_of (locks.othersHold.begin(), locks.othersHold.end(), leavesNoRoom))
                holder = { Holder::cannotTell, whyInDoubt[k] };

            if (holder.who == Holder::anotherProgram && ! anotherPrograms)
                anotherPrograms = kind;
            else if (holder.who == Holder::cannotTell)
            {
                looksInDoubt[k] = lookedBefore[k] + 1;
                whyInDoubt[k] = holder.why;

                if (cannotTellWhy.empty())
                    cannotTellWhy = holder.why;
            }
        }

        // Beside locks held for the tool its own descriptor can never be given the lock, so it goes
        // on without it. Where the tool cannot see every program, those it cannot see are not waited
        // for, and it says so.
        if (! anotherPrograms && cannotTellWhy.empty())
        {
            if (! seesEveryProcess())
                saying.say ("warning: " + target + " is written beside a lock held for the tool; programs outside its PID namespace "
                            "cannot be seen from it, and their locks on the file are not waited for");

            return turn;
        }

        letGo (file);
        turn.waited = true;

        if (anotherPrograms)
            saying.say (target + " is locked by another program; waiting for it to finish");

        if (cannotTellWhy.empty())
        {
            // Another program's lock alone is waited for as long as it takes. In the lock itself: the
            // kernel hands it over the moment it comes free, and a signal ends the wait and the tool.
            // By looking again every few tens of ms beside a lock held for the tool, which it could
            // never be given, and in a PID namespace of its own, where a lock it cannot see may be
            // held beside the one it sees, by a caller outside: once that one is let go, the next
            // look finds a lock it cannot tell.
            cannotTellSince.reset();
            const auto ofKind = [kind = *anotherPrograms] (const std::string& lock) { return meets (kind, lock); };

            if (locks.everyProcessSeen && std::none_of (locks.heldForTheTool.begin(), locks.heldForTheTool.end(), ofKind)
                && take (file, *anotherPrograms, true) == Got::lock)
                continue;
        }
        else
        {
            // Counted from the first look that finds a lock it cannot tell, for as long as each look
            // finds one, another program's lock beside it or not, so that a program that locks the
            // file now and then cannot keep the count from running out.
            const auto now = std::chrono::steady_clock::now();

            // Said from the second look on: a lock let go just between the two looks at it shows no
            // holder, and is taken on the next.
            if (! cannotTellSince)
                cannotTellSince = now;
            else
                saying.say (target + " is locked by a program the tool cannot tell from one of its own callers (" + cannotTellWhy
                            + "); waiting for it to finish, for up to " + cannotTellSeconds + " s");

            if (now - *cannotTellSince >= cannotTellWait)
            {
                turn.givenUp = "it is still locked after " + cannotTellSeconds + " s by a program the tool cannot tell from one of its "
                               "own callers (" + cannotTellWhy + "); the file is as it was: render to another name, or hand the tool the "
                               "file on a descriptor its caller locked (--out /dev/fd/N)";
                return turn;
            }
        }

        // Signals are not held meanwhile: a Ctrl-C ends the sleep and the tool.
        const timespec aWhile { 0, 30'000'000 };
        ::nanosleep (&aWhile, nullptr);
    }
}
} // namespace taliq::render
