// Preloaded into the render tool, it stands in for one of the C library's calls and ends the tool
// inside it, as a fault of the tool's own would: TALIQ_FAIL_IN names the call (pwrite, fallocate,
// renameat), TALIQ_FAIL_HOW how it ends ("abort", or "fault": a write through a null pointer). Every
// other call goes on to the C library.

#include <cstdlib>
#include <cstring>

#include <dlfcn.h>
#include <sys/types.h>

namespace
{
int* volatile nowhere = nullptr;

// Ends the tool here where `call` is the one named, else finds the C library's own.
void* failOrFind (const char* call)
{
    if (const char* named = std::getenv ("TALIQ_FAIL_IN"); named != nullptr && std::strcmp (named, call) == 0)
    {
        if (const char* how = std::getenv ("TALIQ_FAIL_HOW"); how != nullptr && std::strcmp (how, "fault") == 0)
            *nowhere = 1;

        std::abort();
    }

    return ::dlsym (RTLD_NEXT, call);
}
} // namespace

extern "C" ssize_t pwrite (int file, const void* bytes, size_t size, off_t at)
{
    return reinterpret_cast<ssize_t (*) (int, const void*, size_t, off_t)> (failOrFind ("pwrite")) (file, bytes, size, at);
}

extern "C" ssize_t pwrite64 (int file, const void* bytes, size_t size, off_t at)
{
    (void) failOrFind ("pwrite");
    return reinterpret_cast<ssize_t (*) (int, const void*, size_t, off_t)> (::dlsym (RTLD_NEXT, "pwrite64")) (file, bytes, size, at);
}

extern "C" int fallocate (int file, int mode, off_t at, off_t length)
{
    return reinterpret_cast<int (*) (int, int, off_t, off_t)> (failOrFind ("fallocate")) (file, mode, at, length);
}

extern "C" int fallocate64 (int file, int mode, off_t at, off_t length)
{
    (void) failOrFind ("fallocate");
    return reinterpret_cast<int (*) (int, int, off_t, off_t)> (::dlsym (RTLD_NEXT, "fallocate64")) (file, mode, at, length);
}

extern "C" int renameat (int fromFolder, const char* from, int toFolder, const char* to)
{
    return reinterpret_cast<int (*) (int, const char*, int, const char*)> (failOrFind ("renameat")) (fromFolder, from, toFolder, to);
}
