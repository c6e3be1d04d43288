#pragma once

// Where taliq-render writes its audio: a 24-bit stereo WAV file, written so that a failure is
// always reported and never costs the user a file.
//
// A WAV file's header, which holds its length, is written last, so the output must be one the tool
// can go back in: a file, or a device that seeks (/dev/null). A pipe, a socket or a terminal is
// refused before anything plays, and so is the file the tool prints its report into.
//
// The folder the name leads to (through any symbolic links, which stay as they are) is held open
// from the start, and the file is made there, wherever the folder is moved meanwhile, as a shell
// redirect's would be. The audio goes into a file with no name, which no stop can leave behind, and
// it takes the name only once every byte of it is on the disk: a render that fails (the disk full,
// a size limit, the tool stopped) leaves a file that was there as it was. A replaced file keeps all
// it had (RenderFileKeeping). A device is written to directly. Every write is checked, the header's
// and the last buffered bytes' too.
//
// The tool writes only where the user may, by the rules the system writes by: a file whose mode
// does not let the user write it is refused, and in a shared folder (sticky and writable by others,
// as /tmp is) so are another user's file and another user's link, root's run too, unless the
// folder's owner owns them. The MIDI file the render plays is never the output.

#include "RenderOptions.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <sys/types.h>

struct stat;

namespace taliq::render
{
struct NameLeadsTo;

class RenderedWav
{
public:
    // The output opened for a stereo WAV at this rate: a file in the folder the name `target` leads
    // to made, or the device opened; none, with why and the exit code in `failure`, when the tool
    // cannot or will not write there. The name is read as the system reads it (RenderNames); `input`
    // is the MIDI file the render plays, which it never writes over.
    static std::unique_ptr<RenderedWav> open (const std::string& target, double sampleRate,
                                              const std::optional<std::pair<dev_t, ino_t>>& input, Failure& failure);

    // Removes the file it made, where that has a name and never took the target's.
    ~RenderedWav();

    // Appends the first `numSamples` frames of a two-channel buffer; false, with the reason in
    // `error`, when they could not be written.
    bool write (const juce::AudioBuffer<float>& stereo, int numSamples, juce::String& error);

    // Completes the header, puts every byte on the disk and gives the file the target's name, or
    // writes it into the file there; why not and the exit code, when any of it failed or what took
    // the name meanwhile is refused (the target is then untouched, but where a copy into it failed
    // part way).
    std::optional<Failure> finish();

    // Where the audio went, as the report names it: the target, with the file it leads to when it
    // is a symbolic link, or where the target's folder was moved to during the render.
    juce::String writtenTo() const;

    // What the report warns of once the audio is in place: a hidden file its folder would not let go.
    const juce::StringArray& warningsAfter() const noexcept { return warnings; }

    struct Descriptor;

private:
    RenderedWav() = default;

    // The descriptor opened on a device that can seek; why not, when it cannot be.
    std::optional<Failure> openDevice();

    // A file with no name (or, where the file system has none, a hidden one) made in the folder the
    // name leads to, to take the place of `existing` when there is one; why not, when it cannot be
    // or the system would not let the user write there.
    std::optional<Failure> openInFolder (const struct stat* existing);

    // Why the tool will not write over the existing file `file` (O_PATH; -1 where it could not be
    // held) whose status is `status`, at the name it leads to, by the rules the system writes by;
    // none where it may. What it says follows "it is ".
    std::optional<juce::String> whyNotWriteOver (int file, const struct stat& status) const;

    // Gives the finished file the target's name, or writes it into the file there; false, with the
    // reason in `error` and the exit code in `exitCode` where it is not a failure to write.
    bool place (juce::String& error, ExitCode& exitCode);

    // Gives the nameless file this name in the folder; 0, or the errno.
    int nameUnnamed (const std::string& name);

    // The finished file takes the target's name by a rename, from a hidden name it is first given
    // where it has none; 0, or the errno (no hidden name is then left).
    int replace();

    // Writes the finished audio into the existing file that `old` opens (O_PATH), which keeps its
    // inode; or finds, after waiting for another program's lock on it, that the name no longer
    // leads to it, and writes nothing.
    enum class Written
    {
        yes,
        no,
        nameChanged
    };

    Written writeInto (int old, juce::String& error);

    // Gives the audio a hidden name of its own beside the target by `make`, the call that makes a
    // name (0, or the errno), trying another name while one is taken, armed for removal on a stop
    // from before the call; 0, or the errno (no hidden name is then left). Inside a held step.
    template <typename Make>
    int makeHiddenName (Make make);

    // Removes the hidden name the audio was given, where it has one; a warning where it cannot.
    void removeHiddenName();

    // "writing TARGET failed: REASON", for a write that failed with this errno, or for this reason.
    juce::String writeFailure (int error) const;
    juce::String writeFailure (const juce::String& reason) const;

    std::unique_ptr<Descriptor> descriptor;
    std::unique_ptr<juce::AudioFormatWriter> writer;
    std::unique_ptr<NameLeadsTo> leads; // the folder held open, and the entry the audio goes to there
    juce::String target;                // the name as given, made absolute, as messages show it
    std::string folderWhenOpened;       // the held folder's path at the start
    std::optional<std::pair<dev_t, ino_t>> foundAtStart; // the file at the name at the start; none for a new name
    std::optional<std::pair<dev_t, ino_t>> song;         // the MIDI file the render plays, never written
    bool isDevice = false;
    bool unnamed = false;               // the audio's file has no name yet
    std::string hidden;                 // its hidden name where the file system has no nameless files
    int hiddenArmed = -1;               // the hidden file's removal should a signal stop the tool
    juce::StringArray warnings;

    JUCE_DECLARE_NON_COPYABLE (RenderedWav)
};
} // namespace taliq::render
