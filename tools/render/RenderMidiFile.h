#pragma once

// How taliq-render reads a standard MIDI file: as the standard stores it, checked as it is read, and
// put in time order in time that grows in proportion to its events.

#include "RenderMidiChunks.h"
#include "RenderPerformances.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <optional>

namespace taliq::render
{
// The events of every track of a standard MIDI file's bytes, timed in seconds and in one time line,
// as the same events in one track would play (by tick, at one tick in the file's order of tracks and
// each track's own order, but that of a key's note events there, the first note-off of each track
// that holds the key comes first, in the order of the tracks, and ends that track's own note), and
// its first tempo, with warnings for what the file holds that is passed over (RenderMidiChunks) and
// for any tempo event that holds no tempo, which is skipped; its system-exclusive events are read
// by their lengths and left out, as the instrument reads none.
// None, with the reason in `error` ("not a standard MIDI file: " and `shown`, the name messages give
// the file, then why in brackets), when the bytes cannot be read as one: more than mostMidiFileBytes,
// a header the standard does not allow, tracks missing or cut off, an event cut off by its track's
// end, a track that cannot be read on before its end event, a channel event whose data byte lies
// outside 0 to 127, or a tempo of 0 microseconds a quarter note where the ticks are quarter notes'.
std::optional<Performance> readStandardMidiFile (const juce::MemoryBlock& bytes, const juce::String& shown, juce::String& error);
} // namespace taliq::render
