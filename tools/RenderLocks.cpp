// Which locks on a file taliq-render waits for before it writes its audio into that file itself.

#include "RenderLocks.h"
#include "RenderOutputPaths.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <set>
#include <sstream>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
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

// A granted flock as the kernel lists it, "FLOCK ADVISORY WRITE PID MAJ:MIN:INODE 0 EOF", with the
// number the list gives it and the runs of spaces dropped, so that a line of /proc/locks and one of
// a descriptor's fdinfo read the same; empty for any other line (a POSIX or OFD lock, a lease, a
// lock waited for: "-> FLOCK ..."). The same lock carries the same pid in both: the process that
// took it, even after it has ended.
std::string grantedFlock (const std::string& line)
{
    std::istringstream words (line);
    std::string word;
    std::string lock;
    words >> word; // the lock's number, "1:"

    while (words >> word)
        lock += (lock.empty() ? "" : " ") + word;

    return lock.rfind ("FLOCK ", 0) == 0 ? lock : std::string();
}

// The file a lock is on, as the kernel writes it ("fe:00:10953300"). On btrfs it is not stat's
// st_dev, so it is taken from the lines themselves.
std::string fileOf (const std::string& lock)
{
    std::istringstream words (lock);
    std::string word;

    for (int field = 0; field < 5 && words >> word; ++field)
        continue;

    return word;
}

// Adds the locks held on the open file descriptions of process `process` ("self", or a pid) whose
// descriptors lead to `file`, from their fdinfo's "lock:" lines. A descriptor the process has shut
// or that cannot be looked into is passed over.
void addLocksOf (const std::string& process, const struct stat& file, std::set<std::string>& locks)
{
    const auto descriptors = "/proc/" + process + "/fd";
    DIR* listing = ::opendir (descriptors.c_str());

    if (listing == nullptr)
        return;

    while (const auto* entry = ::readdir (listing))
    {
        struct stat leadsTo {};

        if (entry->d_name[0] == '.' || ::stat ((descriptors + "/" + entry->d_name).c_str(), &leadsTo) != 0
            || leadsTo.st_dev != file.st_dev || leadsTo.st_ino != file.st_ino)
            continue;

        std::istringstream lines (readProc ("/proc/" + process + "/fdinfo/" + entry->d_name));

        for (std::string line; std::getline (lines, line);)
            if (line.rfind ("lock:", 0) == 0)
                if (const auto lock = grantedFlock (line.substr (5)); ! lock.empty())
                    locks.insert (lock);
    }

    ::closedir (listing);
}

// The process that started `pid`; 0 where it cannot be read.
pid_t parentOf (pid_t pid)
{
    std::istringstream lines (readProc ("/proc/" + std::to_string (pid) + "/status"));

    for (std::string line; std::getline (lines, line);)
        if (line.rfind ("PPid:", 0) == 0)
            return (pid_t) std::atol (line.c_str() + 5);

    return 0;
}

// The locks on the file held for the tool: on an open file description one of its own descriptors
// holds (handed to it, as fd 3 in `flock 3; taliq-render --out /dev/fd/3`, where the flock that
// took it has ended), or one of its callers' (the program that started it, that program's, and so
// on up to, not including, the system's first process, pid 1, which starts everything), as a script
// that runs `flock take.wav taliq-render ...` holds. Whoever started the tool on a file already
// locked for it meant it to write under that lock.
std::set<std::string> locksHeldForTheTool (int file)
{
    std::set<std::string> locks;
    struct stat status {};

    if (::fstat (file, &status) != 0)
        return locks;

    addLocksOf ("self", status, locks);

    // A loop of parents cannot be, but a bound costs nothing.
    for (pid_t caller = ::getppid(), steps = 0; caller > 1 && steps < 4096; caller = parentOf (caller), ++steps)
        addLocksOf (std::to_string (caller), status, locks);

    return locks;
}

// Whether any process but the tool and its callers holds a lock on the file ours are on.
bool othersHold (const std::set<std::string>& ours)
{
    const auto onFile = fileOf (*ours.begin());
    std::istringstream lines (readProc ("/proc/locks"));

    for (std::string line; std::getline (lines, line);)
        if (const auto lock = grantedFlock (line); ! lock.empty() && fileOf (lock) == onFile && ours.count (lock) == 0)
            return true;

    return false;
}
} // namespace

void waitForOtherWriters (int file, const juce::String& shownTarget)
{
    bool saidSo = false;
    const auto sayItWaits = [&]
    {
        if (! saidSo)
            std::cerr << "taliq-render: " << shownTarget << " is locked by another program; waiting for it to finish\n";

        saidSo = true;
    };

    // Asked again on every turn: a lock held for the tool may be let go meanwhile, and the file's
    // lock is then the tool's to take.
    for (;;)
    {
        if (::flock (file, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK)
            return;

        const auto ours = locksHeldForTheTool (file);

        // Only another program's: the kernel hands the lock over when it is let go, and a waiter
        // shows in /proc/locks ("->"). A signal ends the wait and the tool.
        if (ours.empty())
        {
            sayItWaits();

            while (::flock (file, LOCK_EX) != 0 && errno == EINTR)
                continue;

            return;
        }

        // Beside a lock held for the tool the tool's own descriptor can never be given the lock,
        // so it looks again every few tens of milliseconds until no other program holds one.
        if (! othersHold (ours))
            return;

        sayItWaits();
        const timespec aWhile { 0, 30'000'000 };
        ::nanosleep (&aWhile, nullptr);
    }
}
} // namespace taliq::render
