#pragma once

// The performances taliq-render plays: its three built-in phrases, and standard MIDI files.

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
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

// What decides, as the instrument starts to play, which of its keys sound: the guitar type (1 to 5),
// SoLock, chord mode and Auto Release Plus (which plays a soft note of a ringing power-chord mode as
// a single note), read from the instrument once the start-up preset and the options are set.
struct StartOfPlay
{
    int guitarType = 2;
    bool soloLock = false;
    bool chordMode = false;
    bool autoRelease = true;
    bool autoReleasePlus = true;
    int autoReleasePlusVelocity = 63;
};

// The notes one channel strikes, as the instrument would play them if it listened to that channel.
struct ChannelNotes
{
    int struck = 0;   // note-ons of any key, the switch keys among them
    int sounding = 0; // notes that sound
    // The notes that sound nothing: outside chord mode the keys from 45 up that the play mode in
    // force (36 to 44, counted at [mode - 36]) does not sound; in chord mode the right hand's keys
    // (63 up) that are no strum, string or stop key. The keys below them switch, or hold a chord.
    std::array<int, 9> silentInMode {};
    int silentInChordMode = 0;

    int silent() const;
};

struct Options;

// The notes of each channel (1 to 16) of the performance, each channel read as if the instrument
// listened to it: its keys as the render hands them on (RenderHandOn) and in the order the
// instrument takes each sample's keys (performance/PassKeys.h: key 19 first, in chord mode the left
// hand before the right, a stop splitting them), each in the play mode and chord mode that the
// keys before it on that channel leave, from the start-up play mode ("PC", "Solo" for an acoustic or
// classical guitar; with SoLock on, "Solo" too), by the instrument's own rules
// (performance/SoundingKeys.h). Outside chord mode the keys below 45 switch and sound nothing;
// "Solo" and "Solo M" sound 47 to 100, "Noise" 47 to 63, the power-chord modes 47 to 69 (45 to 69 in
// the "PC 4" modes, and to 88 where Auto Release Plus plays a soft note alone); the keys above 100
// sound only where "PC M" strums or "Solo" picks three strings on them. In chord mode only the right
// hand's strum, single-string and stop keys sound; the left hand's keys hold a chord. A channel of
// switch keys alone, or of keys its modes never sound, renders silence.
std::array<ChannelNotes, 17> notesAsPlayed (const Performance& performance, const StartOfPlay& start, const Options& options);

// The performance a standard MIDI file holds, read as RenderMidiFile reads one. None, with the
// reason in `error`, when the file cannot be opened or read as one. The name is read as the system
// reads it (RenderNames).
std::optional<Performance> readMidiFile (const std::string& name, juce::String& error);
} // namespace taliq::render
