// What taliq-render removes when a signal stops it.

#include "RenderStops.h"
#include "RenderFileKeeping.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace taliq::render
{
namespace
{
// Every signal whose default is to end the tool, as signal(7) lists them, but SIGKILL (it cannot
// be caught) and SIGPIPE (see the header). SIGXFSZ is among them: the tool ignores it, so that a
// limit on a file's size fails the write that passes it, and a signal ignored is left ignored.
std::vector<int> stoppingSignals()
{
    std::vector<int> signals { SIGHUP,  SIGINT,  SIGQUIT, SIGILL,    SIGTRAP, SIGABRT, SIGBUS, SIGFPE,
                               SIGUSR1, SIGSEGV, SIGUSR2, SIGALRM,   SIGTERM, SIGSTKFLT, SIGXCPU, SIGXFSZ,
                               SIGVTALRM, SIGPROF, SIGIO, SIGPWR, SIGSYS };

    for (int realTime = SIGRTMIN; realTime <= SIGRTMAX; ++realTime)
        signals.push_back (realTime);

    return signals;
}

// A handler may call only what is safe in one: the names wait in fixed buffers, each with a mark
// the handler reads at once.
struct Pending
{
    char name[4096];
    int folder;                        // or, for room to give back, the file
    bool isFolder;
    bool isRoom;                       // a reservation in the open file `folder`, not an entry
    bool untouched;                    // with the file's times before it in `before`
    struct stat before;
    long order;                        // when it was armed, to remove the last armed first
    volatile std::sig_atomic_t armed;
};

constexpr int mostPending = 8;
Pending pending[mostPending] {};
long lastOrder = 0;

// The steps held now, on every thread, and a stop that came meanwhile: the count in the low bits,
// the stop's number above them. `ending` once a stop is ending the tool: no step begins after it.
using HeldState = unsigned int;
constexpr HeldState countBits = 0xffff;
constexpr int stopShift = 16;
constexpr HeldState ending = ~HeldState {};
std::atomic<HeldState> held { 0 };
static_assert (std::atomic<HeldState>::is_always_lock_free, "the handlers read it");

// The steps this thread holds: a stop that cannot be put off, raised on the thread that holds a
// step, would wait for itself. A plain number with no constructor, which a handler may read.
thread_local int heldHere = 0;

// The faults a thread's own instruction raises. They are never held back on a thread that holds a
// step: the system would not hold them (it ends the tool at once, handler or not), and held or not
// they cannot wait for the step, as the instruction that raised them comes again.
constexpr int faults[] { SIGILL, SIGTRAP, SIGBUS, SIGFPE, SIGSEGV, SIGSYS };

// Waits until the process ends: another thread is ending it by a stop.
[[noreturn]] void waitForTheEnd()
{
    for (;;)
    {
        const timespec aWhile { 0, 10'000'000 };
        ::nanosleep (&aWhile, nullptr);
    }
}

// Removes what is armed and ends the tool by `signal`, as if nothing had caught it.
void removePendingAndEnd (int signal)
{
    bool removed[mostPending] {};

    for (int round = 0; round < mostPending; ++round)
    {
        int next = -1;

        for (int i = 0; i < mostPending; ++i)
            if (pending[i].armed != 0 && ! removed[i] && (next < 0 || pending[i].order > pending[next].order))
                next = i;

        if (next < 0)
            break;

        removed[next] = true;
        const auto& entry = pending[next];

        if (entry.isRoom)
            giveBackRoom (entry.folder, entry.untouched ? &entry.before : nullptr);
        else
            (void) ::unlinkat (entry.folder, entry.name, entry.isFolder ? AT_REMOVEDIR : 0);
    }

    // In a handler the signal is held back while it runs and comes as soon as it returns (a fault
    // comes again from the same instruction); after a held step it comes at once.
    ::signal (signal, SIG_DFL);
    sigset_t only {};
    sigemptyset (&only);
    sigaddset (&only, signal);
    ::raise (signal);
    pthread_sigmask (SIG_UNBLOCK, &only, nullptr);

    // Still here: the system dropped it, as it drops every signal whose action is the default when
    // sent to the first process of a PID namespace (a container's, started without an init). The
    // tool ends as a shell reports a stop by that signal.
    ::_exit (128 + signal);
}

// Whether a stop can wait for the held steps in a return from its handler: a fault the processor
// raised would come again from the same instruction at once, and an abort of the tool's own is
// raised again by abort() itself, so those wait in the handler instead.
bool canBePutOff (int signal, const siginfo_t* info)
{
    const auto fault = signal == SIGILL || signal == SIGBUS || signal == SIGFPE || signal == SIGSEGV || signal == SIGTRAP
                       || signal == SIGSYS;

    if (fault && info != nullptr && info->si_code > 0)
        return false;

    return ! (info != nullptr && info->si_code == SI_TKILL && info->si_pid == ::getpid());
}

// Any thread may be handed a stop. Outside held steps it ends the tool at once; while a step is
// held on any thread, the step's end does, and the stop is noted for it (or waited out here).
extern "C" void onStop (int signal, siginfo_t* info, void*)
{
    const auto savedErrno = errno;

    for (;;)
    {
        auto state = held.load();

        if (state == ending)
            waitForTheEnd();

        if ((state & countBits) == 0)
        {
            if (held.compare_exchange_weak (state, ending))
            {
                removePendingAndEnd (signal);
                errno = savedErrno;
                return;
            }

            continue;
        }

        if (! canBePutOff (signal, info))
        {
            // Raised by the step itself (a fault in it, an abort of its own): the step will never
            // end, so the tool ends now, with what is armed removed and room given back.
            if (heldHere > 0)
            {
                if (held.compare_exchange_weak (state, ending))
                {
                    removePendingAndEnd (signal);
                    errno = savedErrno;
                    return;
                }

                continue;
            }

            const timespec aMoment { 0, 1'000'000 };
            ::nanosleep (&aMoment, nullptr);
            continue;
        }

        // The first stop to come is the one the tool ends by.
        if ((state >> stopShift) != 0 || held.compare_exchange_weak (state, state | ((HeldState) signal << stopShift)))
        {
            errno = savedErrno;
            return;
        }
    }
}

// Every stop whose default is to end the tool is caught, once; a stop the tool was started to
// ignore stays ignored.
void catchStops()
{
    static std::once_flag caught;

    std::call_once (caught, []
    {
        for (const int signal : stoppingSignals())
        {
            struct sigaction now {};

            if (::sigaction (signal, nullptr, &now) == 0 && (now.sa_flags & SA_SIGINFO) == 0 && now.sa_handler == SIG_DFL)
            {
                struct sigaction catching {};
                catching.sa_sigaction = onStop;
                catching.sa_flags = SA_SIGINFO | SA_RESTART;
                sigemptyset (&catching.sa_mask);
                ::sigaction (signal, &catching, nullptr);
            }
        }
    });
}
} // namespace

void catchStopsFromTheStart()
{
    if (::getpid() == 1)
        catchStops();
}

SignalsHeldBack::SignalsHeldBack()
{
    catchStops();

    sigset_t every {};
    sigfillset (&every);

    for (const int fault : faults)
        sigdelset (&every, fault);

    pthread_sigmask (SIG_BLOCK, &every, &before);

    for (;;)
    {
        auto state = held.load();

        if (state == ending)
            waitForTheEnd();

        if (held.compare_exchange_weak (state, state + 1))
            break;
    }

    ++heldHere;
}

SignalsHeldBack::~SignalsHeldBack()
{
    --heldHere;

    for (;;)
    {
        auto state = held.load();
        const auto count = (state & countBits) - 1;
        const auto stop = (int) (state >> stopShift);

        if (count == 0 && stop != 0)
        {
            if (held.compare_exchange_weak (state, ending))
            {
                removePendingAndEnd (stop);
                waitForTheEnd();
            }

            continue;
        }

        if (held.compare_exchange_weak (state, (state & ~countBits) | count))
            break;
    }

    pthread_sigmask (SIG_SETMASK, &before, nullptr);
}

namespace
{
int arm (Pending& slot, int folderOrFile, bool isFolder, bool isRoom)
{
    slot.folder = folderOrFile;
    slot.isFolder = isFolder;
    slot.isRoom = isRoom;
    slot.order = ++lastOrder;
    slot.armed = 1;
    catchStops();
    return (int) (&slot - pending);
}
} // namespace

int removeOnStop (int folder, const std::string& name, bool isFolder)
{
    if (name.size() >= sizeof (Pending::name))
        return -1;

    for (int i = 0; i < mostPending; ++i)
    {
        auto& slot = pending[i];

        if (slot.armed != 0)
            continue;

        std::memcpy (slot.name, name.c_str(), name.size() + 1);
        return arm (slot, folder, isFolder, false);
    }

    return -1;
}

int giveBackRoomOnStop (int file, const struct stat* untouched)
{
    for (auto& slot : pending)
        if (slot.armed == 0)
        {
            slot.name[0] = 0;
            slot.untouched = untouched != nullptr;

            if (untouched != nullptr)
                slot.before = *untouched;

            return arm (slot, file, false, true);
        }

    return -1;
}

bool aStopIsWaiting()
{
    const auto state = held.load();
    return state == ending || (state >> stopShift) != 0;
}

void keepOnStop (int armed)
{
    if (armed >= 0 && armed < mostPending)
        pending[armed].armed = 0;
}
} // namespace taliq::render
