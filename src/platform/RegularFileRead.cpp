#include "platform/RegularFileRead.h"

#if JUCE_WINDOWS
 #include <memory>
#else
 #include <cerrno>
 #include <cstdlib>
 #include <fcntl.h>
 #include <memory>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

namespace taliq::platform
{
namespace
{
    // Reads from `read` (a function filling a buffer, returning the count, 0 at the end, or -1
    // on an error) until the end or until more than `maxBytes` bytes arrived; `expected` sizes
    // the first buffer.
    template <typename Read>
    std::optional<juce::MemoryBlock> readUpTo (Read&& read, int64_t expected, int64_t maxBytes)
    {
        const auto ceiling = (size_t) maxBytes + 1;
        juce::MemoryBlock bytes (juce::jlimit<size_t> (1, ceiling, (size_t) expected + 1));
        size_t filled = 0;

        for (;;)
        {
            if (filled == bytes.getSize())
            {
                if (filled >= ceiling)
                    return std::nullopt; // larger than allowed: refused whole

                bytes.setSize (std::min (ceiling, 2 * filled));
            }

            const auto count = read (static_cast<char*> (bytes.getData()) + filled, bytes.getSize() - filled);

            if (count < 0)
                return std::nullopt;

            if (count == 0)
                break;

            filled += (size_t) count;
        }

        bytes.setSize (filled);
        return bytes;
    }

#if ! JUCE_WINDOWS
    bool isRegularWithin (const struct stat& status, int64_t maxBytes)
    {
        return S_ISREG (status.st_mode) && (int64_t) status.st_size <= maxBytes;
    }

    struct Descriptor
    {
        int fd;
        ~Descriptor() { if (fd >= 0) ::close (fd); }
    };
#endif
} // namespace

std::optional<juce::MemoryBlock> readRegularFile (const juce::File& file, int64_t maxBytes)
{
    if (maxBytes < 0 || file.getFullPathName().isEmpty())
        return std::nullopt;

#if JUCE_WINDOWS
    if (! file.existsAsFile() || file.getSize() > maxBytes)
        return std::nullopt;

    juce::FileInputStream in (file);

    if (! in.openedOk())
        return std::nullopt;

    return readUpTo ([&] (char* into, size_t count) { return (int64_t) in.read (into, (int) count); },
                     file.getSize(), maxBytes);
#else
    // The checks and the open take the same resolved path, so a link cannot lead the open
    // elsewhere than what was checked.
    const std::unique_ptr<char, decltype (&std::free)> resolved (::realpath (file.getFullPathName().toRawUTF8(), nullptr),
                                                                  &std::free);
    struct stat status {};

    // Checked before opening: opening some devices already acts on them.
    if (resolved == nullptr || ::stat (resolved.get(), &status) != 0 || ! isRegularWithin (status, maxBytes))
        return std::nullopt;

    // Without waiting, in case a pipe took the file's place since the check; what was opened is
    // then checked again.
    const Descriptor opened { ::open (resolved.get(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC) };

    if (opened.fd < 0 || ::fstat (opened.fd, &status) != 0 || ! isRegularWithin (status, maxBytes))
        return std::nullopt;

    return readUpTo ([&] (char* into, size_t count) -> int64_t
    {
        for (;;)
        {
            const auto n = ::read (opened.fd, into, count);

            if (n >= 0 || errno != EINTR)
                return (int64_t) n;
        }
    }, (int64_t) status.st_size, maxBytes);
#endif
}
} // namespace taliq::platform
