#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// The keys and messages both passes over a block's MIDI know: the held-key bookkeeping before the
// block plays, and the main pass (with its key switches) that plays it.
namespace taliq::performance
{
constexpr int panicKey = 21;

// Whether 45 or 46 is played depends on the mode at its note-on, which a key switch earlier in
// the same block can change, so the main pass counts their holds where it takes them. Passed
// over, they hold nothing: the notes around them play as they would without them.
constexpr bool isCountedWhereTaken (int key)
{
    return key == 45 || key == 46;
}

// The mode keys that hold legato while they are held: "PC", "PC 5", "PC 4" and "Solo".
constexpr bool isLegatoModeKey (int key)
{
    return key == 36 || key == 38 || key == 41 || key == 43;
}

// MIDI Stop, and PANIC's note-on on any channel.
inline bool stopsEverything (const juce::MidiMessageMetadata& event)
{
    if (event.numBytes >= 1 && event.data[0] == 0xfc)
        return true;

    return event.numBytes == 3 && (event.data[0] & 0xf0) == 0x90 && event.data[1] == panicKey
        && event.data[2] > 0;
}

// A keyboard's or host's all-notes-off (CC 123) or all-sound-off (CC 120) on the instrument's
// channel. The synthesisers release that channel's voices themselves; the keys count as let go.
inline bool isAllNotesOffOnChannel (const juce::MidiMessageMetadata& event, int channel)
{
    return event.numBytes == 3 && event.data[0] == 0xb0 + ((channel - 1) & 0x0f)
        && (event.data[1] == 123 || event.data[1] == 120);
}
} // namespace taliq::performance
