// Preloaded into the render tool, it holds the tool at load until the test lets it go on: where
// TALIQ_HOLD_AT_LOAD names a folder, its constructor makes "held" there and waits until "go" is
// there too. The loader runs it after the tool's own first entry (its .preinit_array) and before
// the tool's static objects and main, so a stop sent meanwhile meets the tool where nothing of its
// own but that entry has run. It calls the C library alone, as nothing else is ready for it.

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

namespace
{
__attribute__ ((constructor)) void holdAtLoad()
{
    const char* folder = std::getenv ("TALIQ_HOLD_AT_LOAD");
    char held[PATH_MAX];
    char go[PATH_MAX];

    if (folder == nullptr || std::snprintf (held, sizeof (held), "%s/held", folder) >= (int) sizeof (held)
        || std::snprintf (go, sizeof (go), "%s/go", folder) >= (int) sizeof (go))
        return;

    if (const auto made = ::open (held, O_WRONLY | O_CREAT | O_CLOEXEC, 0600); made >= 0)
        ::close (made);

    while (::access (go, F_OK) != 0)
    {
        const timespec aMoment { 0, 1'000'000 };
        ::nanosleep (&aMoment, nullptr);
    }
}
} // namespace
