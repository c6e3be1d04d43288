#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// The keys and messages both passes over a block's MIDI know, and the order in which they take its
// events: the main pass, with its key switches, that plays a block, and the pass for a block that
// plays nothing (the host's bypass, a voice rebuild), which keeps the held keys and the switches.
namespace taliq::performance
{
constexpr int panicKey = 21;

// Key 19 switches chord mode on (struck softly) or off: at one sample it acts before the keys it
// decides the playing of.
constexpr int chordModeKey = 19;

// Whether 45 or 46 is played depends on the mode at its note-on, which a key switch earlier in
// the same block can change, so the main pass counts their holds where it takes them. Passed
// over, they hold nothing: the notes around them play as they would without them.
constexpr bool isCountedWhereTaken (int key)
{
    return key == 45 || key == 46;
}

// Keys 45 and 46 are played only in play modes 41 and 42; in any other mode they play nothing.
constexpr bool isKeyPlayedInMode (int key, int mode)
{
    return (key != 45 && key != 46) || mode == 41 || mode == 42;
}

// With SoLock on, only "Noise", "Solo" and "Solo M" are chosen by their keys.
constexpr bool isModeKeyTakenUnderSoLock (int key)
{
    return key == 40 || key == 43 || key == 44;
}

// The acoustic and classical guitars have no power-chord sounds: on them a power-chord mode, or
// "Noise", plays as "Solo" or, where it mutes, as "Solo M".
constexpr int soloModeOnAcoustic (int mode)
{
    switch (mode)
    {
        case 36: case 38: case 40: case 41: return 43;
        case 37: case 39: case 42:          return 44;
        default:                            return mode;
    }
}

// Chord mode's position request of keys 24 to 28 (hand positions 0, 2, 5, 8, 11 plus 10) and
// 29, 31, 33, 35 (voicing types 0 to 3); -1 for other keys.
constexpr int chordPositionRequestOfKey (int key)
{
    switch (key)
    {
        case 24: return 10;
        case 25: return 12;
        case 26: return 15;
        case 27: return 18;
        case 28: return 21;
        case 29: return 0;
        case 31: return 1;
        case 33: return 2;
        case 35: return 3;
        default: return -1;
    }
}

// The mode keys that hold legato while they are held: "PC", "PC 5", "PC 4" and "Solo".
constexpr bool isLegatoModeKey (int key)
{
    return key == 36 || key == 38 || key == 41 || key == 43;
}

// The sustain pedal, controller 64, down from 64 up.
inline bool isSustainPedalMessage (const juce::MidiMessage& message)
{
    return message.isController() && message.getControllerNumber() == 64;
}

// MIDI Stop, and PANIC's note-on on any channel.
inline bool stopsEverything (const juce::MidiMessageMetadata& event)
{
    if (event.numBytes >= 1 && event.data[0] == 0xfc)
        return true;

    return event.numBytes == 3 && (event.data[0] & 0xf0) == 0x90 && event.data[1] == panicKey
        && event.data[2] > 0;
}

// The channel (1 to 16) of a keyboard's or host's all-notes-off (CC 123) or all-sound-off (CC 120);
// 0 for any other event.
inline int allNotesOffChannel (const juce::MidiMessageMetadata& event)
{
    const bool allOff = event.numBytes == 3 && (event.data[0] & 0xf0) == 0xb0 && (event.data[1] == 123 || event.data[1] == 120);
    return allOff ? (event.data[0] & 0x0f) + 1 : 0;
}

// A stop among a block's events: PANIC, MIDI Stop, or an all-notes-off or all-sound-off on the
// instrument's channel. It ends everything the events before it started, those at its own sample
// among them, and nothing written after it.
inline bool isStopOf (const juce::MidiMessageMetadata& event, int channel)
{
    return stopsEverything (event) || allNotesOffChannel (event) == channel;
}

// A note-on or note-off on this channel (1 to 16).
inline bool isNoteEventOf (const juce::MidiMessageMetadata& event, int channel)
{
    return event.numBytes == 3 && ((event.data[0] & 0xf0) == 0x90 || (event.data[0] & 0xf0) == 0x80)
        && (event.data[0] & 0x0f) + 1 == channel;
}

// A note-on or note-off of key 19 on the instrument's channel.
inline bool isChordModeKeyEvent (const juce::MidiMessageMetadata& event, int channel)
{
    return isNoteEventOf (event, channel) && event.data[1] == chordModeKey;
}

// The lowest key of chord mode's right hand: the stop keys (64, 76), the strums, the single
// strings. The left hand's chord, position and shape keys lie below it.
constexpr int lowestRightHandKey = 63;

// A note-on or note-off of chord mode's right hand on the instrument's channel.
inline bool isChordModeRightHandKey (const juce::MidiMessageMetadata& event, int channel)
{
    return isNoteEventOf (event, channel) && event.data[1] >= lowestRightHandKey;
}

// Calls `act` for each of a block's events in the order they play, which both passes follow, so a
// block that plays nothing leaves the instrument as the same events would in a played one.
//
// The events of one sample are taken in runs between its stops: a stop ends what was written
// before it, at its own sample too, and nothing written after it. At one sample a file or a host
// may write the keys in any order; within a run they act in the order a player means them. Key 19
// acts first, as it decides how the others play: chord mode switched on at the tick of a triad
// and its strum strums that triad, and switched off at the tick of key 72 plays 72 as a note.
// Then, in chord mode (`isChordMode` is asked once key 19 has acted), the left hand's keys act
// before the right hand's: a chord and its strum written at one tick strum that chord.
template <typename IsChordMode, typename Act>
void forEachInPlayingOrder (const juce::MidiBuffer& midi, int channel, IsChordMode&& isChordMode, Act&& act)
{
    const auto actOnRun = [&] (juce::MidiBufferIterator from, juce::MidiBufferIterator to)
    {
        for (auto it = from; it != to; ++it)
            if (isChordModeKeyEvent (*it, channel))
                act (*it);

        const bool rightHandWaits = isChordMode();

        for (auto it = from; it != to; ++it)
            if (! isChordModeKeyEvent (*it, channel) && ! (rightHandWaits && isChordModeRightHandKey (*it, channel)))
                act (*it);

        if (rightHandWaits)
            for (auto it = from; it != to; ++it)
                if (isChordModeRightHandKey (*it, channel))
                    act (*it);
    };

    const auto end = midi.cend();

    for (auto first = midi.cbegin(); first != end;)
    {
        const int position = (*first).samplePosition;
        auto runStart = first;
        auto last = first;

        for (; last != end && (*last).samplePosition == position; ++last)
        {
            if (isStopOf (*last, channel))
            {
                actOnRun (runStart, last);
                act (*last);
                runStart = last;
                ++runStart;
            }
        }

        actOnRun (runStart, last);
        first = last;
    }
}

} // namespace taliq::performance
