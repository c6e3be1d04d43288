// Preloaded into the render tool, it stands in for the C library's positioned write and aborts the
// tool at its first call: the tool's own abort at the start of its copy into a file.

#include <cstdlib>
#include <sys/types.h>

extern "C" ssize_t pwrite (int, const void*, size_t, off_t)
{
    std::abort();
}

extern "C" ssize_t pwrite64 (int, const void*, size_t, off_t)
{
    std::abort();
}
