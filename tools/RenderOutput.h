#pragma once

// Where taliq-render writes its audio: a 24-bit stereo WAV file, written so that a failure is
// always reported and never costs the user a file.
//
// A WAV file's header, which holds its length, is written last, so the output must be one the tool
// can go back in: a file, or a device that seeks (/dev/null). A pipe, a socket or a terminal is
// refused before anything plays, and so is the file the tool prints its report into.
//
// A file is written beside the file the name leads to (through any symbolic links, which stay as
// they are), under a hidden name of its own, and takes that file's name only once every byte of
// it is on the disk: a render that fails (the disk full, a size limit, the tool stopped) leaves a
// file that was there as it was and no cut-off file under the name. A replaced file keeps its
// permissions, and its owner where the tool may set it. A device is written to directly. Every
// write is checked, the header's and the last buffered bytes' too.
//
// The tool writes only where the user may, by the rules the system writes by: a file whose mode
// does not let the user write it is refused, and in a shared folder (sticky and writable by every
// user, as /tmp is) so are another user's file and another user's link, root's run too, unless the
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
    // The output opened for a stereo WAV at this rate: the file beside the one the name `target`
    // leads to made, or the device opened; none, with why and the exit code in `failure`, when the
    // tool cannot or will not write there. The name is read as the system reads it (RenderNames);
    // `input` is the MIDI file the render plays, which it never writes over.
    static std::unique_ptr<RenderedWav> open (const std::string& target, double sampleRate,
                                              const std::optional<std::pair<dev_t, ino_t>>& input, Failure& failure);

    // Removes the file written beside the target if it never took the target's name.
    ~RenderedWav();

    // Appends the first `numSamples` frames of a two-channel buffer; false, with the reason in
    // `error`, when they could not be written.
    bool write (const juce::AudioBuffer<float>& stereo, int numSamples, juce::String& error);

    // Completes the header, puts every byte on the disk and gives the file the target's name;
    // false, with the reason in `error`, when any of it failed (the target is then untouched).
    bool finish (juce::String& error);

    // The file the audio went to when the target is a symbolic link; empty when it is the target.
    juce::String linkedFile() const;

    struct Descriptor;

private:
    RenderedWav() = default;

    // The descriptor opened on a device that can seek; why not, when it cannot be.
    std::optional<Failure> openDevice (const std::string& path);

    // The descriptor opened on a hidden file beside the one the name leads to, taking the place of
    // `existing` when there is one; why not, when it cannot be or the system would not let the
    // user write there.
    std::optional<Failure> openBeside (const NameLeadsTo& leads, const struct stat* existing);

    // "writing TARGET failed: REASON", for a write that failed with this errno.
    juce::String writeFailure (int error) const;

    std::unique_ptr<Descriptor> descriptor;
    std::unique_ptr<juce::AudioFormatWriter> writer;
    juce::String target;     // the name as given, made absolute, as messages show it
    std::string destination; // the file the target leads to through its links, which takes the audio
    std::string linkedTo;    // the same where the target is a symbolic link; empty where it is not
    std::string beside;      // the file written beside the destination while it has not taken its name
    int besideArmed = -1;    // its removal should a signal stop the tool

    JUCE_DECLARE_NON_COPYABLE (RenderedWav)
};
} // namespace taliq::render
