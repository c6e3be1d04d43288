// Preloaded into the render tool, it stands in for one of the C library's calls and ends the tool
// inside it, as a fault of the tool's own would: TALIQ_FAIL_IN names the call (pwrite, fallocate,
// renameat, linkat, openat, syncfs), TALIQ_FAIL_HOW how it ends ("abort", or "fault": a write through
// a null pointer; or, for syncfs only, "EIO": the call fails with that error, as a disk's would). pwrite, fallocate and renameat end it before the call is made; linkat, and openat where
// it makes a file of a new name (O_CREAT with O_EXCL), end it just after the call has made its name,
// in the instant before the call returns. "ioctl" with "half" stands in for a clone (FICLONERANGE)
// cut short: it shares the first half of the range, then fails for want of room, as XFS and btrfs
// do when they run out part way. Every other call goes on to the C library.

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include <dlfcn.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/types.h>

namespace
{
int* volatile nowhere = nullptr;

bool isNamed (const char* call)
{
    const char* named = std::getenv ("TALIQ_FAIL_IN");
    return named != nullptr && std::strcmp (named, call) == 0;
}

[[noreturn]] void fail()
{
    if (const char* how = std::getenv ("TALIQ_FAIL_HOW"); how != nullptr && std::strcmp (how, "fault") == 0)
        *nowhere = 1;

    std::abort();
}

// Ends the tool here where `call` is the one named, else finds the C library's own.
void* failOrFind (const char* call)
{
    if (isNamed (call))
        fail();

    return ::dlsym (RTLD_NEXT, call);
}

// The mode an open that may make a file is given, after its flags.
mode_t modeOf (int flags, va_list more)
{
    return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE ? (mode_t) va_arg (more, int) : 0;
}

// The C library's open `call`, and the tool ended once it has made a file of a new name where it is
// the call named.
int openThenFail (const char* call, int folder, const char* name, int flags, mode_t mode)
{
    const auto result = reinterpret_cast<int (*) (int, const char*, int, mode_t)> (::dlsym (RTLD_NEXT, call)) (folder, name, flags, mode);

    if ((flags & (O_CREAT | O_EXCL)) == (O_CREAT | O_EXCL) && result >= 0 && isNamed (call))
        fail();

    return result;
}
} // namespace

extern "C" int linkat (int fromFolder, const char* from, int toFolder, const char* to, int flags)
{
    const auto result = reinterpret_cast<int (*) (int, const char*, int, const char*, int)> (::dlsym (RTLD_NEXT, "linkat")) (
        fromFolder, from, toFolder, to, flags);

    if (result == 0 && isNamed ("linkat"))
        fail();

    return result;
}

extern "C" int openat (int folder, const char* name, int flags, ...)
{
    va_list more;
    va_start (more, flags);
    const auto mode = modeOf (flags, more);
    va_end (more);
    return openThenFail ("openat", folder, name, flags, mode);
}

// The same call by its other name, which the C library's own openat answers to as well.
extern "C" int openat64 (int folder, const char* name, int flags, ...) __attribute__ ((alias ("openat")));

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

extern "C" int syncfs (int file)
{
    if (const char* how = std::getenv ("TALIQ_FAIL_HOW"); isNamed ("syncfs") && how != nullptr && std::strcmp (how, "EIO") == 0)
    {
        errno = EIO;
        return -1;
    }

    return reinterpret_cast<int (*) (int)> (failOrFind ("syncfs")) (file);
}

// Declared by hand: the C library's own declaration (sys/ioctl.h) says it throws nothing, which a C++
// definition would have to repeat in its own words.
extern "C" int ioctl (int file, unsigned long request, ...)
{
    va_list more;
    va_start (more, request);
    auto* argument = va_arg (more, void*);
    va_end (more);
    const auto call = reinterpret_cast<int (*) (int, unsigned long, void*)> (::dlsym (RTLD_NEXT, "ioctl"));

    if (request != FICLONERANGE || ! isNamed ("ioctl"))
        return call (file, request, argument);

    if (const char* how = std::getenv ("TALIQ_FAIL_HOW"); how == nullptr || std::strcmp (how, "half") != 0)
        fail();

    // In whole steps of 64 KiB, which every file system that shares blocks shares by.
    auto half = *static_cast<struct file_clone_range*> (argument);
    half.src_length = half.src_length / 2 / 65536 * 65536;

    if (half.src_length > 0 && call (file, request, &half) != 0)
        return -1;

    errno = ENOSPC;
    return -1;
}
