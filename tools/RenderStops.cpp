// What taliq-render removes when a signal stops it.

#include "RenderStops.h"

#include <csignal>
#include <cstring>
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
    int folder;
    bool isFolder;
    long order;                        // when it was armed, to remove the last armed first
    volatile std::sig_atomic_t armed;
};

constexpr int mostPending = 8;
Pending pending[mostPending] {};
long lastOrder = 0;

extern "C" void removePendingAndEnd (int signal)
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
        (void) ::unlinkat (pending[next].folder, pending[next].name, pending[next].isFolder ? AT_REMOVEDIR : 0);
    }

    // Ended by the same signal, as if nothing had caught it: it is held back while this handler
    // runs, and comes as soon as it returns (a fault comes again from the same instruction).
    ::signal (signal, SIG_DFL);
    ::raise (signal);
}
} // namespace

SignalsHeldBack::SignalsHeldBack()
{
    sigset_t every {};
    sigfillset (&every);
    pthread_sigmask (SIG_BLOCK, &every, &before);
}

SignalsHeldBack::~SignalsHeldBack()
{
    pthread_sigmask (SIG_SETMASK, &before, nullptr);
}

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
        slot.folder = folder;
        slot.isFolder = isFolder;
        slot.order = ++lastOrder;
        slot.armed = 1;

        for (const int signal : stoppingSignals())
        {
            struct sigaction now {};

            if (::sigaction (signal, nullptr, &now) == 0 && now.sa_handler == SIG_DFL)
            {
                struct sigaction removing {};
                removing.sa_handler = removePendingAndEnd;
                sigemptyset (&removing.sa_mask);
                ::sigaction (signal, &removing, nullptr);
            }
        }

        return i;
    }

    return -1;
}

void keepOnStop (int armed)
{
    if (armed >= 0 && armed < mostPending)
        pending[armed].armed = 0;
}
} // namespace taliq::render
