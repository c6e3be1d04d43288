// Where taliq-render writes its audio: a WAV file written beside its name and moved into place
// when whole, or a device written to directly; every write checked.

#include "RenderOutput.h"

#include <cerrno>
#include <csignal>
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
// A signal that ends the tool (Ctrl-C, a kill, the terminal closing) while a file is written
// beside its target removes that file before the tool ends, so a stopped render leaves nothing
// behind either. A handler may call only what is safe in one: the path waits in a fixed buffer.
char pendingFile[4096] {};
volatile std::sig_atomic_t pendingFileArmed = 0;

extern "C" void removePendingFileAndEnd (int signal)
{
    if (pendingFileArmed != 0)
        ::unlink (pendingFile);

    ::signal (signal, SIG_DFL);
    ::raise (signal);
}

void armPendingFile (const juce::File& file)
{
    const auto path = file.getFullPathName().toStdString();

    if (path.size() >= sizeof (pendingFile))
        return;

    pendingFileArmed = 0;
    std::memcpy (pendingFile, path.c_str(), path.size() + 1);
    pendingFileArmed = 1;

    // A signal the tool was started to ignore (SIGHUP under nohup) stays ignored.
    for (const int signal : { SIGINT, SIGTERM, SIGHUP })
    {
        struct sigaction now {};

        if (::sigaction (signal, nullptr, &now) == 0 && now.sa_handler == SIG_DFL)
        {
            struct sigaction removing {};
            removing.sa_handler = removePendingFileAndEnd;
            sigemptyset (&removing.sa_mask);
            ::sigaction (signal, &removing, nullptr);
        }
    }
}

void disarmPendingFile() { pendingFileArmed = 0; }

// The hidden name beside the target: the target's own name where it fits in a folder entry.
juce::File besideName (const juce::File& target)
{
    constexpr size_t longestEntry = 255;
    const auto suffix = ".taliq-render-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt()).paddedLeft ('0', 8);
    const auto named = "." + target.getFileName() + suffix;
    return target.getSiblingFile (named.getNumBytesAsUTF8() <= longestEntry ? named : suffix);
}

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

    // A limit on the size of a file fails the write that passes it, which is reported, instead of
    // ending the tool without a word.
    ::signal (SIGXFSZ, SIG_IGN);

    std::unique_ptr<RenderedWav> output (new RenderedWav());
    output->target = target;
    output->descriptor = std::make_unique<Descriptor>();
    auto& fd = output->descriptor->fd;

    struct stat existing {};
    const bool exists = ::stat (path.toRawUTF8(), &existing) == 0;
    const auto statFailure = errno;

    if (! exists && statFailure != ENOENT)
        return cannotWrite (reasonFor (statFailure));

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
        int openFailure = 0;

        for (int attempt = 0; fd < 0 && attempt < 16; ++attempt)
        {
            output->beside = besideName (target);
            fd = ::open (output->beside.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            openFailure = errno;

            if (fd < 0 && openFailure != EEXIST)
                break;
        }

        if (fd < 0)
        {
            output->beside = juce::File();
            return cannotWrite (reasonFor (openFailure));
        }

        armPendingFile (output->beside);

        // The new file takes the old one's place with its permissions, as an editor's save does; a
        // file system that keeps none (vfat) is no reason to fail the render.
        if (exists)
            (void) ::fchmod (fd, existing.st_mode & 07777);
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

    if (beside != juce::File())
    {
        ::unlink (beside.getFullPathName().toRawUTF8());
        disarmPendingFile();
    }
}

bool RenderedWav::write (const juce::AudioBuffer<float>& stereo, int numSamples, juce::String& error)
{
    if (writer->writeFromAudioSampleBuffer (stereo, 0, numSamples))
        return true;

    descriptor->fail (EIO);
    error = writeFailure (descriptor->failure);
    return false;
}

juce::String RenderedWav::writeFailure (int error) const
{
    return "writing " + target.getFullPathName() + " failed: " + reasonFor (error);
}

bool RenderedWav::finish (juce::String& error)
{
    const auto failed = [&] (int failure)
    {
        error = writeFailure (failure);
        return false;
    };

    writer.reset(); // writes the header and the stream's last bytes

    if (descriptor->failure != 0)
        return failed (descriptor->failure);

    // On the disk before it takes the name, so that the name never holds less than the whole file.
    // A device that keeps nothing has nothing to sync.
    if (::fsync (descriptor->fd) != 0)
    {
        const auto syncFailure = errno;

        if (beside != juce::File() || (syncFailure != EINVAL && syncFailure != EROFS))
            return failed (syncFailure);
    }

    const auto fd = std::exchange (descriptor->fd, -1);

    if (::close (fd) != 0)
        return failed (errno);

    if (beside != juce::File())
    {
        if (std::rename (beside.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
            return failed (errno);

        beside = juce::File();
        disarmPendingFile();
    }

    return true;
}
} // namespace taliq::render
