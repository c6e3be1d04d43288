// Where taliq-render writes its audio: a WAV file written beside its name and moved into place
// when whole, or a device written to directly; every write checked.

#include "RenderOutput.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace taliq::render
{
// The open output and the first failure met on it. It outlives the WAV writer's stream, so a
// failure in the writer's last words (its header, the stream's last bytes) is still seen.
struct RenderedWav::Descriptor
{
    int fd = -1;
    int failure = 0; // the errno of the first call that failed; 0 while none has

    ~Descriptor()
    {
        if (fd >= 0)
            ::close (fd);
    }

    void fail (int error)
    {
        if (failure == 0)
            failure = error != 0 ? error : EIO;
    }
};

namespace
{
juce::String reasonFor (int error)
{
    // A WAV file's header, which holds its length, is written last.
    if (error == ESPIPE)
        return "the header of a WAV file is written last, and this output cannot go back to it";

    return std::strerror (error);
}

// The WAV writer's stream onto the descriptor: buffered, and it stops at the first failure. The
// writer owns it and deletes it; its last bytes go out then.
class DescriptorStream final : public juce::OutputStream
{
public:
    explicit DescriptorStream (RenderedWav::Descriptor& d) : descriptor (d) { buffer.reserve (capacity); }

    ~DescriptorStream() override { flush(); }

    void flush() override
    {
        const char* data = buffer.data();
        size_t left = buffer.size();

        while (left > 0 && descriptor.failure == 0)
        {
            const auto written = ::write (descriptor.fd, data, left);

            if (written < 0 && errno == EINTR)
                continue;

            if (written <= 0)
            {
                descriptor.fail (written < 0 ? errno : ENOSPC);
                break;
            }

            data += written;
            left -= (size_t) written;
        }

        buffer.clear();
    }

    bool setPosition (juce::int64 newPosition) override
    {
        flush();

        if (descriptor.failure != 0)
            return false;

        if (::lseek (descriptor.fd, (off_t) newPosition, SEEK_SET) < 0)
        {
            descriptor.fail (errno);
            return false;
        }

        position = newPosition;
        return true;
    }

    juce::int64 getPosition() override { return position; }

    bool write (const void* data, size_t numBytes) override
    {
        if (descriptor.failure != 0)
            return false;

        const auto* bytes = static_cast<const char*> (data);
        buffer.insert (buffer.end(), bytes, bytes + numBytes);
        position += (juce::int64) numBytes;

        if (buffer.size() >= capacity)
            flush();

        return descriptor.failure == 0;
    }

private:
    static constexpr size_t capacity = 1 << 16;

    RenderedWav::Descriptor& descriptor;
    std::vector<char> buffer;
    juce::int64 position = 0;
};
} // namespace

std::unique_ptr<RenderedWav> RenderedWav::open (const juce::File& target, double sampleRate, juce::String& error)
{
    const auto path = target.getFullPathName();
    const auto cannotWrite = [&] (const juce::String& reason)
    {
        error = "cannot write " + path + ": " + reason;
        return nullptr;
    };

    std::unique_ptr<RenderedWav> output (new RenderedWav());
    output->target = target;
    output->descriptor = std::make_unique<Descriptor>();
    auto& fd = output->descriptor->fd;

    struct stat existing {};
    const bool exists = ::stat (path.toRawUTF8(), &existing) == 0;

    if (! exists && errno != ENOENT)
        return cannotWrite (reasonFor (errno));

    if (exists && S_ISDIR (existing.st_mode))
        return cannotWrite ("it is a folder");

    if (exists && ! S_ISREG (existing.st_mode))
    {
        // A device or a pipe: there is no file to keep, and nothing can be moved onto it.
        fd = ::open (path.toRawUTF8(), O_WRONLY | O_CLOEXEC);

        if (fd < 0)
            return cannotWrite (reasonFor (errno));
    }
    else
    {
        // A hidden name of its own in the same folder, so that the move into place is a rename;
        // O_EXCL never opens a file, or follows a link, that is already there.
        for (int attempt = 0; fd < 0 && attempt < 16; ++attempt)
        {
            output->beside = target.getSiblingFile ("." + target.getFileName() + ".taliq-render-"
                                                    + juce::String::toHexString (juce::Random::getSystemRandom().nextInt()));
            fd = ::open (output->beside.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);

            if (fd < 0 && errno != EEXIST)
                break;
        }

        if (fd < 0)
        {
            output->beside = juce::File();
            return cannotWrite (reasonFor (errno));
        }

        // The new file takes the old one's place with its permissions, as an editor's save does.
        if (exists)
            ::fchmod (fd, existing.st_mode & 07777);
    }

    auto stream = std::make_unique<DescriptorStream> (*output->descriptor);
    juce::WavAudioFormat wav;
    output->writer.reset (wav.createWriterFor (stream.get(), sampleRate, 2, 24, {}, 0));

    if (output->writer == nullptr)
        return cannotWrite ("no WAV writer for " + juce::String (sampleRate) + " Hz");

    stream.release(); // the writer owns it now
    return output;
}

RenderedWav::~RenderedWav()
{
    writer.reset();
    descriptor.reset();

    if (! finished && beside != juce::File())
        ::unlink (beside.getFullPathName().toRawUTF8());
}

bool RenderedWav::write (const juce::AudioBuffer<float>& stereo, int numSamples, juce::String& error)
{
    if (writer->writeFromAudioSampleBuffer (stereo, 0, numSamples))
        return true;

    descriptor->fail (EIO);
    error = "writing " + target.getFullPathName() + " failed: " + reasonFor (descriptor->failure);
    return false;
}

bool RenderedWav::finish (juce::String& error)
{
    const auto failed = [&] (int failure)
    {
        error = "writing " + target.getFullPathName() + " failed: " + reasonFor (failure);
        return false;
    };

    writer.reset(); // writes the header and the stream's last bytes

    if (descriptor->failure != 0)
        return failed (descriptor->failure);

    // On the disk before it takes the name, so that the name never holds less than the whole file.
    // A device that keeps nothing has nothing to sync.
    if (::fsync (descriptor->fd) != 0 && (beside != juce::File() || (errno != EINVAL && errno != EROFS)))
        return failed (errno);

    const auto fd = std::exchange (descriptor->fd, -1);

    if (::close (fd) != 0)
        return failed (errno);

    if (beside != juce::File() && std::rename (beside.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
        return failed (errno);

    finished = true;
    return true;
}
} // namespace taliq::render
