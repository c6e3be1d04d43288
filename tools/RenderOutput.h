#pragma once

// Where taliq-render writes its audio: a 24-bit stereo WAV file, written so that a failure is
// always reported and never costs the user a file.
//
// A file is written beside the name asked for, under a hidden name of its own, and takes that name
// only once every byte of it is on the disk: a render that fails (the disk full, a size limit, the
// tool stopped) leaves a file that was there as it was and no cut-off file under the name. A
// device or a pipe is written to directly. Every write is checked, the header's and the last
// buffered bytes' too.

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace taliq::render
{
class RenderedWav
{
public:
    // The output opened for a stereo WAV at this rate: the file beside `target` made, or the
    // device opened; none, with the reason in `error`, when that cannot be done.
    static std::unique_ptr<RenderedWav> open (const juce::File& target, double sampleRate, juce::String& error);

    // Removes the file written beside the target if it never took the target's name.
    ~RenderedWav();

    // Appends the first `numSamples` frames of a two-channel buffer; false, with the reason in
    // `error`, when they could not be written.
    bool write (const juce::AudioBuffer<float>& stereo, int numSamples, juce::String& error);

    // Completes the header, puts every byte on the disk and gives the file the target's name;
    // false, with the reason in `error`, when any of it failed (the target is then untouched).
    bool finish (juce::String& error);

    struct Descriptor;

private:
    RenderedWav() = default;

    // "writing TARGET failed: REASON", for a write that failed with this errno.
    juce::String writeFailure (int error) const;

    std::unique_ptr<Descriptor> descriptor;
    std::unique_ptr<juce::AudioFormatWriter> writer;
    juce::File target;
    juce::File beside; // the file written beside the target while it has not taken the target's name

    JUCE_DECLARE_NON_COPYABLE (RenderedWav)
};
} // namespace taliq::render
