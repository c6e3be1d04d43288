#pragma once

// How taliq-render finds the pieces of a standard MIDI file: its header chunk, its track chunks
// (each read to its end event and checked as the standard stores it) and what it passes over.

#include <juce_core/juce_core.h>

#include <cstddef>
#include <vector>

namespace taliq::render
{
// The most of a file the tool reads as a MIDI file; a longer one is refused.
inline constexpr size_t mostMidiFileBytes = 200 * 1024 * 1024;

// A standard MIDI file's pieces, as the tool plays them.
struct MidiChunks
{
    // The header's division, as a signed 16-bit number: ticks a quarter note, or (negative) SMPTE
    // frames a second in the top byte and ticks a frame in the low one.
    int timeFormat = 0;

    // Each track chunk's events up to and including its end event (the whole chunk where it has
    // none), each system-exclusive event written as an empty sequencer-specific meta event, so
    // that JUCE's MidiMessage reads the events one after another as the file stores them.
    std::vector<std::vector<juce::uint8>> tracks;

    // What the tool warns of, a line each, the file named by the name messages give it.
    juce::StringArray warnings;
};

// "1 byte", "2 bytes".
juce::String countOfBytes (juce::int64 count);

// Reads the chunks of a standard MIDI file, bare or in an RMID file's RIFF wrapper (the body of its
// "data" chunk, wherever that stands among the form's chunks). Why the bytes are
// not a standard MIDI file, worded to follow "not a standard MIDI file: NAME (", else "" with `chunks`
// filled. `shown` is the name warnings give the file.
juce::String readMidiChunks (const juce::MemoryBlock& bytes, const juce::String& shown, MidiChunks& chunks);
} // namespace taliq::render
