// Where taliq-render writes its audio: a WAV file written beside the file its name leads to and
// moved into place when whole, or a device that seeks written to directly; every write checked.

#include "RenderOutput.h"
#include "RenderNames.h"
#include "RenderOutputPaths.h"
#include "RenderStops.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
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

std::unique_ptr<RenderedWav> RenderedWav::open (const std::string& name, double sampleRate,
                                               const std::optional<std::pair<dev_t, ino_t>>& input, Failure& failure)
{
    const auto absolute = absoluteName (name);
    const auto shown = shownAbsoluteName (name);
    const auto refuse = [&] (const Failure& why)
    {
        failure = { why.exitCode, "cannot write " + shown + ": " + why.message };
        return nullptr;
    };

    // A limit on the size of a file fails the write that passes it, which is reported, instead of
    // ending the tool without a word.
    ::signal (SIGXFSZ, SIG_IGN);

    if (! absolute.has_value())
        return refuse ({ exitWriteFailed, workingFolderGone });

    // An empty name names no file, as the system answers it: read as text, it was the working folder.
    if (name.empty())
        return refuse ({ exitWriteFailed, std::strerror (ENOENT) });

    // "take.wav/" names a folder, which the system makes no file for: it refuses the name, where a
    // reading of it as text would drop the slash and write take.wav.
    if (namesAFolder (name))
    {
        struct stat named {};

        if (::stat (name.c_str(), &named) == 0 && S_ISDIR (named.st_mode))
            return refuse ({ exitWriteFailed, "it is a folder" });

        const auto why = errno == ENOENT && name.back() == '/' ? EISDIR : errno;
        return refuse ({ exitWriteFailed, std::strerror (why) });
    }

    const auto& path = *absolute;
    const auto leads = followName (path);

    if (! leads.refusedLink.empty())
        return refuse ({ exitWriteFailed, "it leads through " + shownName (leads.refusedLink) + ", another user's link, in a shared folder ("
                                              + shownName (leads.refusedLinkFolder)
                                              + " is sticky and every user may write in it, as /tmp is); the system follows such a "
                                                "link only for its owner or the folder's" });

    struct stat named {};
    const bool exists = ::stat (path.c_str(), &named) == 0;
    const auto statFailure = errno;

    if (! exists && statFailure != ENOENT)
    {
        const juce::String reason (std::strerror (statFailure));
        return refuse ({ exitWriteFailed, statFailure == ELOOP    ? juce::String (linkLoop)
                                          : statFailure == EACCES ? "a folder on its way cannot be searched (" + reason + ")"
                                                                  : reason });
    }

    if (exists && S_ISDIR (named.st_mode))
        return refuse ({ exitWriteFailed, "it is a folder" });

    // Refused from its type, before it is opened: opening a pipe waits for a reader.
    if (exists && (S_ISFIFO (named.st_mode) || S_ISSOCK (named.st_mode)))
        return refuse ({ exitUsage, cannotGoBack (named) });

    if (exists && S_ISREG (named.st_mode) && isReportFile (named))
        return refuse ({ exitUsage, "the tool prints its report into that file (its standard output or error), which the audio "
                                    "would take the place of; name a file of its own for the audio" });

    // One slip of tab completion would put the render in place of the song it plays.
    if (exists && input.has_value() && named.st_dev == input->first && named.st_ino == input->second)
        return refuse ({ exitUsage, "it is the MIDI file the render plays (--midi), which the audio would take the place of; name "
                                    "a file of its own for the audio" });

    std::unique_ptr<RenderedWav> output (new RenderedWav());
    output->target = shown;
    output->descriptor = std::make_unique<Descriptor>();

    const auto device = exists && ! S_ISREG (named.st_mode);

    if (const auto why = device ? output->openDevice (path) : output->openBeside (leads, exists ? &named : nullptr))
        return refuse (*why);

    auto stream = std::make_unique<DescriptorStream> (*output->descriptor);
    juce::WavAudioFormat wav;
    output->writer.reset (wav.createWriterFor (stream.get(), sampleRate, 2, 24, {}, 0));

    if (output->writer == nullptr)
        return refuse ({ exitWriteFailed, "no WAV writer for " + numberShown (sampleRate) + " Hz" });

    stream.release(); // the writer owns it now
    return output;
}

std::optional<Failure> RenderedWav::openDevice (const std::string& path)
{
    // There is no file to keep, and nothing can be moved onto a device. It must be able to go back
    // to the header: /dev/null can, a terminal cannot. Opened without waiting, in case a pipe has
    // taken the name since it was looked at.
    auto& fd = descriptor->fd;
    fd = ::open (path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);

    if (fd < 0)
        return Failure { exitWriteFailed, std::strerror (errno) };

    struct stat opened {};

    if (::fstat (fd, &opened) != 0)
        return Failure { exitWriteFailed, std::strerror (errno) };

    if (S_ISFIFO (opened.st_mode) || S_ISSOCK (opened.st_mode) || ::lseek (fd, 0, SEEK_CUR) < 0)
        return Failure { exitUsage, cannotGoBack (opened) };

    (void) ::fcntl (fd, F_SETFL, ::fcntl (fd, F_GETFL) & ~O_NONBLOCK);
    return std::nullopt;
}

std::optional<Failure> RenderedWav::openBeside (const NameLeadsTo& leads, const struct stat* existing)
{
    // The file the name leads to through its links takes the audio; the links stay as they are.
    const auto folder = folderOf (leads.linked);
    const auto isLink = leads.isLink;
    const auto itsFolder = (isLink ? "it is a link to " + shownName (leads.linked) + ", whose folder " : juce::String ("its folder "))
                           + shownName (folder);

    if (leads.failure == ELOOP)
        return Failure { exitWriteFailed, linkLoop };

    if (leads.failure != 0)
        return Failure { exitWriteFailed, itsFolder + (leads.failure == ENOENT    ? juce::String (" does not exist")
                                                       : leads.failure == ENOTDIR ? juce::String (" is not a folder")
                                                                                  : ": " + juce::String (std::strerror (leads.failure))) };

    struct stat folderStatus {};

    if (::stat (folderOf (leads.canonical).c_str(), &folderStatus) != 0)
        return Failure { exitWriteFailed, itsFolder + ": " + juce::String (std::strerror (errno)) };

    if (existing != nullptr)
    {
        // An existing file is replaced only where the links lead to that very file: a link of the
        // system's own (/proc/self/fd/N of a removed file) names none that can be.
        struct stat leadsTo {};

        if (::stat (leads.canonical.c_str(), &leadsTo) != 0 || leadsTo.st_dev != existing->st_dev
            || leadsTo.st_ino != existing->st_ino)
            return Failure { exitWriteFailed, "the file it leads to has no name of its own to be written beside" };

        const auto theFile = isLink ? "it is a link to " + shownName (leads.canonical) + ", " : juce::String ("it is ");

        // A sticky folder lets only a file's owner (or the folder's) replace it, and refuses the
        // rename at the end: refused now, not after the whole render. In a shared one the system
        // lets no one, root too, open another user's file there to write unless the folder's owner
        // owns it (fs.protected_regular), whatever this machine's setting.
        const auto user = ::geteuid();
        const auto sticky = (folderStatus.st_mode & S_ISVTX) != 0;
        const auto others = existing->st_uid != user;

        if ((sticky && user != 0 && others && folderStatus.st_uid != user)
            || (isSharedFolder (folderStatus) && others && existing->st_uid != folderStatus.st_uid))
            return Failure { exitWriteFailed, theFile + "another user's file, in a folder that lets only a file's owner replace it ("
                                                  + shownName (folderOf (leads.canonical)) + " is sticky, as /tmp is)" };

        // A file the user may not write (its mode, for the user's effective ids) stays theirs not
        // to write, as a shell redirect leaves it, though its folder would let it be replaced.
        if (::faccessat (AT_FDCWD, leads.canonical.c_str(), W_OK, AT_EACCESS) != 0 && (errno == EACCES || errno == EPERM))
            return Failure { exitWriteFailed, theFile + "a file this user may not write (" + juce::String (std::strerror (errno)) + ")" };
    }

    if (isLink)
        linkedTo = leads.canonical;

    destination = leads.canonical;

    // A hidden name of its own in the same folder, so that the move into place is a rename; O_EXCL
    // never opens a file, or follows a link, that is already there. The signals that remove it are
    // held back until it is armed for them, so that none can come between and leave it behind.
    auto& fd = descriptor->fd;
    int openFailure = 0;
    {
        const StopsHeldBack held;

        for (int attempt = 0; fd < 0 && attempt < 16; ++attempt)
        {
            beside = besideName (destination);
            fd = ::open (beside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            openFailure = errno;

            if (fd < 0 && openFailure != EEXIST)
                break;
        }

        if (fd >= 0)
            besideArmed = removeOnStop (beside, false);
        else
            beside.clear();
    }

    if (fd < 0)
    {
        if (openFailure == EACCES || openFailure == EPERM || openFailure == EROFS)
            return Failure { exitWriteFailed, itsFolder + " cannot be written (" + juce::String (std::strerror (openFailure)) + ")" };

        return Failure { exitWriteFailed, reasonFor (openFailure) };
    }

    // The new file takes the old one's place with its owner where the tool may set it (as root),
    // and its permissions, as an editor's save does; a file system that keeps neither (vfat) is no
    // reason to fail the render. The owner goes first: a change of owner clears the set-user and
    // set-group bits.
    if (existing != nullptr)
    {
        if (::fchown (fd, existing->st_uid, existing->st_gid) != 0)
            (void) ::fchown (fd, (uid_t) -1, existing->st_gid);

        (void) ::fchmod (fd, existing->st_mode & 07777);
    }

    return std::nullopt;
}

juce::String RenderedWav::linkedFile() const
{
    return shownName (linkedTo);
}

RenderedWav::~RenderedWav()
{
    writer.reset();
    descriptor.reset();

    if (! beside.empty())
    {
        ::unlink (beside.c_str());
        keepOnStop (besideArmed);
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
    return "writing " + target + " failed: " + reasonFor (error);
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

        if (! beside.empty() || (syncFailure != EINVAL && syncFailure != EROFS))
            return failed (syncFailure);
    }

    const auto fd = std::exchange (descriptor->fd, -1);

    if (::close (fd) != 0)
        return failed (errno);

    if (! beside.empty())
    {
        if (std::rename (beside.c_str(), destination.c_str()) != 0)
            return failed (errno);

        beside.clear();
        keepOnStop (besideArmed);
    }

    return true;
}
} // namespace taliq::render
