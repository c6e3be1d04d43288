// What taliq-render removes when a signal stops it.

#include "RenderStops.h"

#include <csignal>
#include <cstring>

#include <pthread.h>
#include <unistd.h>

namespace taliq::render
{
namespace
{
constexpr int stoppingSignals[] = { SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGVTALRM, SIGPROF };

// A handler may call only what is safe in one: the paths wait in fixed buffers, each with a mark
// the handler reads at once.
struct Pending
{
    char path[4096];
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
        (void) (pending[next].isFolder ? ::rmdir (pending[next].path) : ::unlink (pending[next].path));
    }

    ::signal (signal, SIG_DFL);
    ::raise (signal);
}

sigset_t stoppingSet()
{
    sigset_t stops {};
    sigemptyset (&stops);

    for (const int signal : stoppingSignals)
        sigaddset (&stops, signal);

    return stops;
}
} // namespace

StopsHeldBack::StopsHeldBack()
{
    const auto stops = stoppingSet();
    pthread_sigmask (SIG_BLOCK, &stops, &before);
}

StopsHeldBack::~StopsHeldBack()
{
    pthread_sigmask (SIG_SETMASK, &before, nullptr);
}

int removeOnStop (const std::string& path, bool isFolder)
{
    if (path.size() >= sizeof (Pending::path))
        return -1;

    for (int i = 0; i < mostPending; ++i)
    {
        auto& slot = pending[i];

        if (slot.armed != 0)
            continue;

        std::memcpy (slot.path, path.c_str(), path.size() + 1);
        slot.isFolder = isFolder;
        slot.order = ++lastOrder;
        slot.armed = 1;

        for (const int signal : stoppingSignals)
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
