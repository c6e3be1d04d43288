#pragma once

// The performances taliq-render plays: its three built-in phrases, and standard MIDI files.

#include <juce_audio_basics/juce_audio_basics.h>

#include <bitset>
#include <optional>
#include <string>
#include <utility>

#include <sys/types.h>

namespace taliq::render
{
// What the tool plays: note events with times in seconds, and the tempo the host reports.
struct Performance
{
    juce::MidiMessageSequence events;
    double bpm = 120.0;
    // The MIDI file it was read from, as the disk knows it (device and inode), which the render
    // must never write over; none for a built-in phrase.
    std::optional<std::pair<dev_t, ino_t>> sourceFile;
    // What the tool warns of in the MIDI file it read, a line each, after "warning: ".
    juce::StringArray warnings;
};

// The built-in phrases play on MIDI channel 1; playOnChannel moves one to the instrument's channel.

// A few single notes, then a held power chord, all on MIDI channel 1 within the played range.
Performance makeDemoPerformance();

// Chord mode: key 19 switches it on; the left hand holds each chord on the chord keys (36 to 62)
// and the right hand strums it with the all-strings keys, 72 down and 73 up. The modulation wheel
// spreads each strum over about 40 ms. A stop key damps the last chord.
Performance makeChordDemoPerformance();

// Key 43 switches to "Solo"; then the seven open strings from the lowest up, 10 ms apart,
// each held for 10 s.
Performance makeSoloStrumPerformance();

// Moves every channel event of the performance to this channel (1 to 16).
void playOnChannel (Performance& performance, int channel);

// The instrument's lowest played key: the keys below it switch how notes play (or, in chord mode,
// hold a chord) and sound nothing themselves, so a channel with none from here up renders silence.
constexpr int lowestPlayedKey = 45;

// The channels (1 to 16) on which the performance starts a note of this key or above.
std::bitset<17> channelsWithNotes (const Performance& performance, int lowestKey = 0);

// The performance a standard MIDI file holds, read as RenderMidiFile reads one. None, with the
// reason in `error`, when the file cannot be opened or read as one. The name is read as the system
// reads it (RenderNames).
std::optional<Performance> readMidiFile (const std::string& name, juce::String& error);
} // namespace taliq::render
