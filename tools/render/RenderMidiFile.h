#pragma once

// How taliq-render reads a standard MIDI file: as the standard stores it, checked before JUCE's
// reader sees it, and put in time order in time that grows in proportion to its events.

#include "RenderPerformances.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstddef>
#include <optional>

namespace taliq::render
{
// As much of a file as JUCE's reader takes; a longer one is not read as a MIDI file.
inline constexpr size_t mostMidiFileBytes = 200 * 1024 * 1024;

// Reads a standard MIDI file's header chunk as the standard does, in the file's bytes before JUCE's
// reader sees them: why the file is not a standard MIDI file (a header shorter than its six bytes or
// running past the file's end, a division that gives its ticks no timing), else "" with any bytes a
// longer header adds removed.
juce::String readHeaderAsTheStandardDoes (juce::MemoryBlock& bytes);

// The events of every track of a standard MIDI file's bytes, timed in seconds and in time order (at
// one time, in the file's order of tracks and each track's own order, but that at one tick of a track
// a note-off comes before a note-on, unless it ends a zero-length note), and its first tempo, with a
// warning for any tempo event that holds no tempo, which is skipped; its system-exclusive events are
// read by their lengths and left out, as the instrument reads none. None, with the reason in `error`
// ("not a standard MIDI file: " and `shown`, the name messages give the file), when the bytes cannot
// be read as one: more than mostMidiFileBytes, a header or track the standard does not allow, an
// event cut off by its track's end, a track that cannot be read on before its end event, or a channel
// event whose data byte lies outside 0 to 127.
std::optional<Performance> readStandardMidiFile (juce::MemoryBlock bytes, const juce::String& shown, juce::String& error);
} // namespace taliq::render
