// Where taliq-render writes its audio: a WAV file made in the folder its name leads to and put in
// place when whole, or a device that seeks written to directly; every write checked.

#include "RenderOutput.h"
#include "RenderFileKeeping.h"
#include "RenderLocks.h"
#include "RenderNames.h"
#include "RenderOutputPaths.h"
#include "RenderStops.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <linux/fs.h>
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
// The copy into a file that takes the audio itself goes through a buffer of this size.
constexpr size_t copyBufferBytes = 1 << 20;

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

// Why the existing file `file` is never the audio's, whatever name reaches it: the tool's report goes
// into it, or it is `song`, the MIDI file the render plays. What it says follows "it is ".
std::optional<juce::String> whyNeverTheOutput (const struct stat& file, const std::optional<std::pair<dev_t, ino_t>>& song)
{
    if (S_ISREG (file.st_mode) && isReportFile (file))
        return juce::String ("the file the tool prints its report into (its standard output or error), which the audio would take the "
                             "place of; name a file of its own for the audio");

    // One slip of tab completion would put the render in place of the song it plays.
    if (song.has_value() && file.st_dev == song->first && file.st_ino == song->second)
        return juce::String ("the MIDI file the render plays (--midi), which the audio would take the place of; name a file of its own "
                             "for the audio");

    return std::nullopt;
}
} // namespace

std::unique_ptr<RenderedWav> RenderedWav::open (const std::string& name, double sampleRate,
                                               const std::optional<std::pair<dev_t, ino_t>>& input, Failure& failure)
{
    const auto shown = shownAbsoluteName (name);
    const auto refuse = [&] (const Failure& why)
    {
        failure = { why.exitCode, "cannot write " + shown + ": " + why.message };
        return nullptr;
    };

    // A limit on the size of a file fails the write that passes it, which is reported, instead of
    // ending the tool without a word.
    ::signal (SIGXFSZ, SIG_IGN);

    // An empty name names no file, as the system answers it: read as text, it was the working folder.
    if (name.empty())
        return refuse ({ exitWriteFailed, std::strerror (ENOENT) });

    if (isNamedFromARemovedFolder (name))
        return refuse ({ exitWriteFailed, workingFolderGone });

    auto leads = std::make_unique<NameLeadsTo> (followName (name));

    // "take.wav/" names a folder, which the system makes no file for: it refuses the name, where a
    // reading of it as text would drop the slash and write take.wav. So does a link to "take.wav/".
    if (namesAFolder (name) || leads->namesAFolder)
    {
        struct stat named {};

        if (::stat (name.c_str(), &named) == 0 && S_ISDIR (named.st_mode))
            return refuse ({ exitWriteFailed, "it is a folder" });

        const auto why = errno == ENOENT ? EISDIR : errno;
        return refuse ({ exitWriteFailed, std::strerror (why) });
    }

    if (! leads->refusedLink.empty())
        return refuse ({ exitWriteFailed, "it leads through " + shownName (leads->refusedLink) + ", another user's link, in a shared folder ("
                                              + shownName (leads->refusedLinkFolder)
                                              + " is sticky and every user may write in it, as /tmp is); the system follows such a "
                                                "link only for its owner or the folder's" });

    if (leads->failure != 0)
    {
        const auto folder = folderOf (leads->linked);
        const auto itsFolder = (leads->isLink ? "it is a link to " + shownName (leads->linked) + ", whose folder " : juce::String ("its folder "))
                               + shownName (folder);
        const juce::String reason (std::strerror (leads->failure));

        return refuse ({ exitWriteFailed, leads->failure == ELOOP     ? juce::String (leads->tooManyLinks ? tooManyLinks : linkLoop)
                                          : leads->failure == EACCES  ? "a folder on its way cannot be searched (" + reason + ")"
                                          : leads->failure == ENOENT  ? itsFolder + " does not exist"
                                          : leads->failure == ENOTDIR ? itsFolder + " is not a folder"
                                                                      : reason });
    }

    struct stat named {};
    const bool exists = leads->systemsOwn.isOpen() ? ::fstat (leads->systemsOwn.get(), &named) == 0
                                                   : ::fstatat (leads->folder.get(), leads->entry.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0;

    if (exists && S_ISDIR (named.st_mode))
        return refuse ({ exitWriteFailed, "it is a folder" });

    // Refused from its type, before it is opened: opening a pipe waits for a reader.
    if (exists && (S_ISFIFO (named.st_mode) || S_ISSOCK (named.st_mode)))
        return refuse ({ exitUsage, cannotGoBack (named) });

    if (const auto why = exists ? whyNeverTheOutput (named, input) : std::nullopt)
        return refuse ({ exitUsage, "it is " + *why });

    std::unique_ptr<RenderedWav> output (new RenderedWav());
    output->target = shown;
    output->descriptor = std::make_unique<Descriptor>();
    output->leads = std::move (leads);
    output->isDevice = exists && ! S_ISREG (named.st_mode);
    output->song = input;

    if (const auto why = output->isDevice ? output->openDevice() : output->openInFolder (exists ? &named : nullptr))
        return refuse (*why);

    auto stream = std::make_unique<DescriptorStream> (*output->descriptor);
    juce::WavAudioFormat wav;
    output->writer.reset (wav.createWriterFor (stream.get(), sampleRate, 2, 24, {}, 0));

    if (output->writer == nullptr)
        return refuse ({ exitWriteFailed, "no WAV writer for " + numberShown (sampleRate) + " Hz" });

    stream.release(); // the writer owns it now
    return output;
}

namespace
{
// The file or device an entry of an open folder names, or that a held descriptor (O_PATH) holds,
// opened to write, with these flags added; links at the name are not followed (the name was
// followed already). -1, with errno, when it cannot be.
int openToWrite (const NameLeadsTo& leads, int flags)
{
    if (leads.systemsOwn.isOpen())
        return ::open (linkOf (leads.systemsOwn.get()).c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | flags);

    return ::openat (leads.folder.get(), leads.entry.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | flags);
}

// A nameless file to read and write in the folder at `path`, where the folder is on the disk `disk`
// (st_dev); -1 where it is not, or takes no such file. The path is only where to look: the folder
// it opens is what is checked, and the file made there is never given a name.
int namelessOnDisk (const std::string& path, dev_t disk)
{
    const OpenDescriptor folder (path.empty() || path[0] != '/' ? -1 : ::open (path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    struct stat status {};

    if (! folder.isOpen() || ::fstat (folder.get(), &status) != 0 || status.st_dev != disk)
        return -1;

    return ::openat (folder.get(), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
}
} // namespace

template <typename Make>
int RenderedWav::makeHiddenName (Make make)
{
    // Armed before the call that makes it and disarmed if that fails, never after it: a crash in
    // the instant between the call's return and the arming would leave a whole hidden copy of the
    // audio. Inside a held step only a crash of the tool's own can come between, and a name taken
    // already (EEXIST) is disarmed at once.
    int failure = EEXIST;

    for (int attempt = 0; failure == EEXIST && attempt < 16; ++attempt)
    {
        hidden = besideName (leads->entry);
        hiddenArmed = removeOnStop (leads->folder.get(), hidden, false);
        failure = make (hidden);

        if (failure != 0)
        {
            keepOnStop (hiddenArmed);
            hiddenArmed = -1;
        }
    }

    if (failure != 0)
        hidden.clear();

    return failure;
}

std::optional<Failure> RenderedWav::openDevice()
{
    // There is no file to keep, and nothing can be moved onto a device. It must be able to go back
    // to the header: /dev/null can, a terminal cannot. Opened without waiting, in case a pipe has
    // taken the name since it was looked at.
    auto& fd = descriptor->fd;
    fd = openToWrite (*leads, O_NONBLOCK);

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

std::optional<juce::String> RenderedWav::whyNotWriteOver (int file, const struct stat& status) const
{
    const auto user = ::geteuid();
    const auto others = status.st_uid != user;
    struct stat folderStatus {};

    // A sticky folder lets only a file's owner (or the folder's) replace it. In a shared one (its
    // group or every user may write in it) the system lets no one, root too, open another user's
    // file there to write unless the folder's owner owns it (fs.protected_regular = 2), whatever
    // this machine's setting.
    if (! leads->systemsOwn.isOpen() && ::fstat (leads->folder.get(), &folderStatus) == 0)
    {
        const auto sticky = (folderStatus.st_mode & S_ISVTX) != 0;

        if ((sticky && user != 0 && others && folderStatus.st_uid != user)
            || (isSharedForFiles (folderStatus) && others && status.st_uid != folderStatus.st_uid))
            return "another user's file, in a folder that lets only a file's owner replace it (" + shownName (pathOf (leads->folder.get()))
                   + " is sticky, as /tmp is)";
    }

    // A file the user may not write (its mode, its access list, for the user's effective ids)
    // stays theirs not to write, as a shell redirect leaves it, though its folder would let it be
    // replaced.
    if (file >= 0 && ::faccessat (AT_FDCWD, linkOf (file).c_str(), W_OK, AT_EACCESS) != 0
        && (errno == EACCES || errno == EPERM || errno == EROFS))
        return "a file this user may not write (" + juce::String (std::strerror (errno)) + ")";

    // Nor may a file the system lets only be added to: a redirect's open of it to write over it
    // fails, and the render would fail only once it is whole.
    if (const auto flags = file >= 0 ? flagsOf (file) : std::nullopt; flags.has_value() && (*flags & FS_APPEND_FL) != 0)
        return "a file the system lets only be added to (append-only), which the audio would write over ("
               + juce::String (std::strerror (EPERM)) + ")";

    return std::nullopt;
}

std::optional<Failure> RenderedWav::openInFolder (const struct stat* existing)
{
    const auto& folder = leads->folder;
    const auto itsFolder = (leads->isLink ? "it is a link to " + shownName (leads->linked) + ", whose folder " : juce::String ("its folder "))
                           + shownName (folderOf (leads->linked));

    if (existing != nullptr)
    {
        const auto theFile = leads->isLink ? "it is a link to " + shownName (leads->entryPath()) + ", " : juce::String ("it is ");
        const OpenDescriptor opened (leads->systemsOwn.isOpen() ? -1
                                                                : ::openat (folder.get(), leads->entry.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        const auto file = leads->systemsOwn.isOpen() ? leads->systemsOwn.get() : opened.get();

        if (const auto why = whyNotWriteOver (file, *existing))
            return Failure { exitWriteFailed, theFile + *why };

        foundAtStart = std::pair { existing->st_dev, existing->st_ino };
    }

    folderWhenOpened = pathOf (folder.get());

    auto& fd = descriptor->fd;

    // A file reached through a link of the system's own has no folder the tool can name a file in:
    // the audio waits in a nameless file and goes into the file at the end, as a shell redirect's
    // would. On a disk that shares blocks it waits on the file's own disk, so that the file can take
    // its blocks (a clone), which counts no room or quota of its own: in the user's TMPDIR where that
    // is on the file's disk, else in the folder the file's path names now, where the user may write.
    // Elsewhere, and where neither can take it, it waits in TMPDIR (else /tmp).
    if (leads->systemsOwn.isOpen())
    {
        const auto* temporary = std::getenv ("TMPDIR");
        const std::string waitIn (temporary != nullptr && temporary[0] == '/' ? temporary : "/tmp");

        if (existing != nullptr && mayShareBlocks (leads->systemsOwn.get()))
            for (const auto& near : { waitIn, folderOf (pathOf (leads->systemsOwn.get())) })
                if (fd < 0)
                    fd = namelessOnDisk (near, existing->st_dev);

        if (fd < 0)
            fd = ::open (waitIn.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);

        unnamed = fd >= 0;

        if (fd < 0)
            return Failure { exitWriteFailed, "it is written into at the end, and " + shownName (waitIn)
                                                  + " takes no file for the audio until then (" + juce::String (std::strerror (errno)) + ")" };

        return std::nullopt;
    }

    // A folder removed takes no file: the system says so for a redirect into it too.
    struct stat folderStatus {};

    if (::fstat (folder.get(), &folderStatus) == 0 && folderStatus.st_nlink == 0)
        return Failure { exitWriteFailed, std::strerror (ENOENT) };

    // A file with no name, in the folder itself: nothing to leave behind, whatever stops the tool.
    // Opened to read too, as the audio is copied from it where the old file must take it itself.
    fd = ::openat (folder.get(), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    auto openFailure = errno;
    unnamed = fd >= 0;

    // Where the file system has none, a hidden name of its own in the same folder, so that the move
    // into place is a rename; O_EXCL never opens a file, or follows a link, that is already there.
    // The signals that remove it are held back until it is armed for them, so that none can come
    // between and leave it behind.
    if (fd < 0 && (openFailure == EOPNOTSUPP || openFailure == EISDIR))
    {
        const SignalsHeldBack held;
        openFailure = makeHiddenName ([&] (const std::string& name)
        {
            fd = ::openat (folder.get(), name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            return fd >= 0 ? 0 : errno;
        });
    }

    if (fd < 0)
    {
        if (openFailure == EACCES || openFailure == EPERM || openFailure == EROFS)
            return Failure { exitWriteFailed, itsFolder + " cannot be written (" + juce::String (std::strerror (openFailure)) + ")" };

        return Failure { exitWriteFailed, reasonFor (openFailure) };
    }

    // The old file's settings from the first byte: some take only on an empty file.
    if (existing != nullptr)
        if (const OpenDescriptor old (::openat (folder.get(), leads->entry.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC)); old.isOpen())
            (void) giveItsSettings (fd, old.get());

    return std::nullopt;
}

juce::String RenderedWav::writtenTo() const
{
    const auto folderNow = leads != nullptr && ! isDevice && ! leads->systemsOwn.isOpen() ? pathOf (leads->folder.get()) : folderWhenOpened;

    if (folderNow != folderWhenOpened)
        return shownName (leads->entryPath()) + ", where its folder was moved during the render (it was " + target + ")";

    return target + (leads != nullptr && leads->isLink && ! isDevice ? ", the link to " + shownName (leads->entryPath()) : juce::String());
}

RenderedWav::~RenderedWav()
{
    writer.reset();
    descriptor.reset();

    removeHiddenName();
}

void RenderedWav::removeHiddenName()
{
    if (hidden.empty())
        return;

    if (::unlinkat (leads->folder.get(), hidden.c_str(), 0) != 0 && errno != ENOENT)
    {
        const juce::String why (std::strerror (errno));
        warnings.add (shownName (pathOf (leads->folder.get()) + "/" + hidden) + ", a hidden copy of the audio, stays beside " + target
                      + ": it could not be removed (" + why + ")");
    }

    keepOnStop (hiddenArmed);
    hiddenArmed = -1;
    hidden.clear();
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
    return writeFailure (reasonFor (error));
}

juce::String RenderedWav::writeFailure (const juce::String& reason) const
{
    return "writing " + target + " failed: " + reason;
}

std::optional<Failure> RenderedWav::finish()
{
    writer.reset(); // writes the header and the stream's last bytes

    if (descriptor->failure != 0)
        return Failure { exitWriteFailed, writeFailure (descriptor->failure) };

    // On the disk before it takes the name, so that the name never holds less than the whole file.
    // A device that keeps nothing has nothing to sync.
    if (::fsync (descriptor->fd) != 0 && (! isDevice || (errno != EINVAL && errno != EROFS)))
        return Failure { exitWriteFailed, writeFailure (errno) };

    if (isDevice)
    {
        const auto fd = std::exchange (descriptor->fd, -1);

        if (::close (fd) != 0)
            return Failure { exitWriteFailed, writeFailure (errno) };

        return std::nullopt;
    }

    juce::String error;
    auto exitCode = exitWriteFailed;

    if (place (error, exitCode))
        return std::nullopt;

    return Failure { exitCode, error };
}

int RenderedWav::nameUnnamed (const std::string& name)
{
    // Through the descriptor's link, which any user may link from; without /proc, by the
    // descriptor itself, which takes a privilege.
    const auto link = linkOf (descriptor->fd);

    if (::linkat (AT_FDCWD, link.c_str(), leads->folder.get(), name.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return 0;

    const auto failure = errno;

    if (failure != ENOENT || ::access ("/proc/self/fd", F_OK) == 0)
        return failure;

    return ::linkat (descriptor->fd, "", leads->folder.get(), name.c_str(), AT_EMPTY_PATH) == 0 ? 0 : errno;
}

int RenderedWav::replace()
{
    // A hidden name, then the target's by a rename: no signal comes between the two, so no stop but
    // SIGKILL (or a power cut) in that instant can leave the hidden name behind. The hidden name is
    // armed all the same: a crash in the step cannot wait for it, and removes what is armed.
    const SignalsHeldBack held;
    const auto folder = leads->folder.get();

    if (unnamed)
        if (const auto failure = makeHiddenName ([this] (const std::string& name) { return nameUnnamed (name); }); failure != 0)
            return failure;

    if (::renameat (folder, hidden.c_str(), folder, leads->entry.c_str()) != 0)
    {
        const auto failure = errno;

        // Where the folder lets no name go, the hidden name stays, and the report says so.
        if (unnamed)
            removeHiddenName();

        return failure;
    }

    hidden.clear();
    keepOnStop (hiddenArmed);
    hiddenArmed = -1;
    return 0;
}

bool RenderedWav::place (juce::String& error, ExitCode& exitCode)
{
    const auto failed = [&] (const juce::String& why)
    {
        error = writeFailure (why);
        return false;
    };
    const auto folder = leads->folder.get();

    if (leads->systemsOwn.isOpen())
        return writeInto (leads->systemsOwn.get(), error) == Written::yes;

    // A folder removed during the render takes no name: the audio would be lost with it.
    struct stat folderStatus {};

    if (::fstat (folder, &folderStatus) == 0 && folderStatus.st_nlink == 0)
        return failed ("its folder " + shownName (folderWhenOpened) + " was removed during the render");

    for (int attempt = 0; attempt < 4; ++attempt)
    {
        struct stat oldStatus {};
        int missing = 0;
        OpenDescriptor old (::openat (folder, leads->entry.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));

        if (! old.isOpen() || ::fstat (old.get(), &oldStatus) != 0)
            missing = errno;

        if (missing != 0 && missing != ENOENT)
            return failed (reasonFor (missing));

        // A new name: the file is given it in one step, which replaces nothing. Something made
        // under the name meanwhile is met as the file it replaces.
        if (missing == ENOENT)
        {
            const auto failure = unnamed ? nameUnnamed (leads->entry) : replace();

            if (failure == EEXIST && unnamed)
                continue;

            return failure == 0 || failed (reasonFor (failure));
        }

        // The song the render plays, or the file its report goes into, linked there meanwhile is
        // refused as at the start, which follows a symbolic link to the file it reaches: by a hard
        // link or a symbolic one, it is the same file.
        struct stat reached = oldStatus;

        if (S_ISLNK (oldStatus.st_mode) && ::fstatat (folder, leads->entry.c_str(), &reached, 0) != 0)
            reached = oldStatus;

        if (const auto why = S_ISREG (reached.st_mode) ? whyNeverTheOutput (reached, song) : std::nullopt)
        {
            exitCode = exitUsage;
            return failed ("what took its name during the render is " + *why + "; it is as it was");
        }

        // Whatever else took the name during the render is not a file of the user's to write over.
        if (! S_ISREG (oldStatus.st_mode))
            return failed ("something other than a file took its name during the render");

        // A file made or swapped in under the name during the render is held to the rules the start
        // applied: another user's in a shared folder gets nothing of the render, nor is given it.
        const auto foundThen = foundAtStart.has_value() && foundAtStart->first == oldStatus.st_dev && foundAtStart->second == oldStatus.st_ino;

        if (! foundThen)
        {
            if (const auto why = whyNotWriteOver (old.get(), oldStatus))
                return failed ("what took its name during the render is " + *why);

            // A file with other names takes the audio into itself, so the name's maker chooses the
            // file written: in a folder other users may write in (sticky or not, or another user's
            // own) that may be another user, with a link to any file of the user's they can reach
            // (root's, where the system lets anyone link any file). It may as well be a program of the
            // user's own, which the tool cannot tell: the message says what to do then.
            const auto othersFolder = folderStatus.st_uid != ::geteuid();

            if (oldStatus.st_nlink > 1 && ((folderStatus.st_mode & (S_IWGRP | S_IWOTH)) != 0 || othersFolder))
                return failed ("what took its name during the render is a file with " + juce::String ((juce::int64) oldStatus.st_nlink)
                               + " names (hard links), which another user may have linked there (" + shownName (pathOf (folder))
                               + ((folderStatus.st_mode & S_ISVTX) != 0   ? " is sticky, as /tmp is)"
                                  : (folderStatus.st_mode & S_IWOTH) != 0 ? " lets every user write in it)"
                                  : (folderStatus.st_mode & S_IWGRP) != 0 ? " lets its group write in it)"
                                                                          : " is another user's folder)")
                               + ", or a program of yours, to take the audio into itself; it is as it was: render again, render to "
                                 "another name, or remove its other names");
        }

        // It takes the old file's place where it can be made the same in all it has, else the old
        // file takes the audio itself.
        if (oldStatus.st_nlink == 1 && ! letsNoNameGo (folder) && giveItAllItHad (descriptor->fd, old.get(), oldStatus))
        {
            const auto failure = replace();

            if (failure == 0)
                return true;

            // Renaming over a mount point is refused, and so is a rename in a folder made
            // append-only or immutable meanwhile: the file itself takes the audio, as the start
            // would have let it. A sticky folder's refusal comes from another user's file swapped
            // in since it was judged: it is judged again.
            const auto stillThere = [&]
            {
                struct stat now {};
                return ::fstatat (folder, leads->entry.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_dev == oldStatus.st_dev
                       && now.st_ino == oldStatus.st_ino;
            };

            if ((failure == EPERM || failure == EACCES) && ! stillThere())
                continue;

            if (failure != EBUSY && failure != EXDEV && ! (failure == EPERM && letsNoNameGo (folder)))
                return failed (reasonFor (failure));
        }

        const auto written = writeInto (old.get(), error);

        // Another program held the file, and what holds the name now is judged again.
        if (written == Written::nameChanged)
            continue;

        removeHiddenName();
        return written == Written::yes;
    }

    return failed (reasonFor (EEXIST));
}

RenderedWav::Written RenderedWav::writeInto (int old, juce::String& error)
{
    struct stat audio {};
    struct stat before {};
    OpenDescriptor into (::open (linkOf (old).c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));

    if (! into.isOpen() || ::fstat (descriptor->fd, &audio) != 0)
    {
        error = writeFailure (errno);
        return Written::no;
    }

    // One writer at a time: another render into the same file (through a second name, say) waits
    // for this one to end, so that the file ends as one of them whole; a lock held for this render
    // (by its callers, or on a descriptor it was handed) lets it go on. Waited for before the
    // signals are held, so that a Ctrl-C meanwhile still ends the tool. A file system without locks
    // is written as it always was.
    const auto turn = waitForOtherWriters (into.get(), target);

    if (turn.givenUp.isNotEmpty())
    {
        error = writeFailure (turn.givenUp);
        return Written::no;
    }

    // The program waited for may have saved the file by a rename, or removed it: the name is judged
    // again, as one taken during the render, so that what it names is what takes the audio.
    if (turn.waited && ! leads->systemsOwn.isOpen())
    {
        struct stat held {};
        struct stat named {};

        if (::fstat (into.get(), &held) != 0 || ::fstatat (leads->folder.get(), leads->entry.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0
            || named.st_dev != held.st_dev || named.st_ino != held.st_ino)
            return Written::nameChanged;
    }

    // The copy's buffer (the clone's too, for a last block it cannot share) before anything of the
    // file is touched: a failure to get it fails the render with the file as it was, where inside the
    // held step it would end the tool.
    std::vector<char> buffer;

    try
    {
        buffer.resize (copyBufferBytes);
    }
    catch (const std::bad_alloc&)
    {
        error = writeFailure (ENOMEM) + " (for the copy into the file itself; the file is as it was)";
        return Written::no;
    }

    // Where the file system shares blocks between files, the file takes the finished audio's own
    // blocks, which need no room of their own. A held step: a stop in it would leave the file half
    // new. A refusal leaves the file as it was, and the audio is copied into it instead.
    bool touched = false;
    int cloned = 0;
    {
        const SignalsHeldBack held;
        cloned = ::fstat (into.get(), &before) != 0 ? errno
                                                    : cloneOver (descriptor->fd, into.get(), audio.st_size, before.st_size, buffer, touched);

        if (cloned == 0)
            cloned = into.close();
    }

    if (cloned == 0)
        return Written::yes;

    if (touched)
    {
        error = writeFailure (cloned) + " (it was being written into the file itself, which may now be cut)";
        return Written::no;
    }

    // A disk whose room is counted is synced first, outside the held step: a sync waits for every
    // other program's writes to reach the disk, which a stop should not have to wait for.
    if (const auto synced = syncWhereRoomIsCounted (into.get(), audio.st_size); synced != 0)
    {
        error = writeFailure (synced) + " (syncing its disk, to count the room the file itself would need; the file is as it was)";
        return Written::no;
    }

    // Room for the whole of it first: no old byte is overwritten unless every new one has its place.
    // Held from the reservation to the last byte: a stop in between would leave the file half new,
    // or holding room past its end. A stop that comes during the reservation ends the tool before
    // the first old byte is overwritten, with the room given back.
    int room = 0;
    int failure = 0;
    {
        const SignalsHeldBack held;

        if (::fstat (into.get(), &before) != 0)
        {
            room = errno;
        }
        else
        {
            auto armed = giveBackRoomOnStop (into.get(), &before);
            room = roomFor (into.get(), before, audio.st_size);

            if (room == 0 && aStopIsWaiting())
            {
                giveBackRoom (into.get(), &before);
            }
            else if (room == 0)
            {
                // From the first byte on, the file is no longer as it was: its times are not given back.
                keepOnStop (armed);
                armed = giveBackRoomOnStop (into.get(), nullptr);
                failure = copyOver (descriptor->fd, into.get(), audio.st_size, buffer);

                if (failure != 0)
                    giveBackRoom (into.get());
            }

            keepOnStop (armed);

            if (room == 0 && failure == 0)
                failure = into.close();
        }
    }

    if (room != 0)
    {
        error = writeFailure (room) + " (it is written into the file itself, which has no room for it; the file is as it was)";
        return Written::no;
    }

    if (failure != 0)
    {
        error = writeFailure (failure) + " (it was being written into the file itself, which may now be cut)";
        return Written::no;
    }

    return Written::yes;
}
} // namespace taliq::render
