#include "processor/PluginProcessor.h"
#include "performance/PassKeys.h"

#include <algorithm>

// The held-key bookkeeping of the instrument's channel: each event's count, taken as the pass
// comes to it, and the keys let go at a change of channel or an all-notes-off; and the pass for a
// block that plays nothing.

namespace
{
using taliq::performance::isCountedWhereTaken;
using taliq::performance::isLegatoModeKey;
using taliq::performance::isSustainPedalMessage;
using taliq::performance::panicKey;

bool isStrumKey (int key)
{
    return (key >= 65 && key <= 70) || (key >= 72 && key <= 75) || (key >= 77 && key <= 82);
}

// Note stamps are 32-bit millisecond counts that wrap, as the differences taken from them do.
uint32_t noteStampMs (double audioTimeMs)
{
    return (uint32_t) (uint64_t) audioTimeMs;
}

void decrementToZero (int32_t& count)
{
    count = juce::jmax (0, count - 1);
}
} // namespace

//==============================================================================
void TaliqAudioProcessor::forgetHeldKeys()
{
    heldNoteCount = 0;
    heldChordKeyCount = 0;
    heldStrumKeyCount = 0;
    std::fill (std::begin (isNoteHeld), std::end (isNoteHeld), false);
    std::fill (std::begin (isChordKeyHeld), std::end (isChordKeyHeld), false);
    std::fill (std::begin (isPassChannelKeyHeld), std::end (isPassChannelKeyHeld), false);
    std::fill (std::begin (isKeyTaken), std::end (isKeyTaken), false);
    std::fill (std::begin (isPlayedKeyDown), std::end (isPlayedKeyDown), false);

    for (auto& held : isModeKeyHeld)
        held = false;
}

void TaliqAudioProcessor::letGoOfEveryKey (int samplePosition)
{
    // A key let go on a keyboard sends velocity 64 where it senses no release speed.
    constexpr juce::uint8 releaseVelocityOfKey = 64;

    bool counted[128], taken[128];
    std::copy (std::begin (isPassChannelKeyHeld), std::end (isPassChannelKeyHeld), std::begin (counted));
    std::copy (std::begin (isKeyTaken), std::end (isKeyTaken), std::begin (taken));

    // PANIC's release counts from any channel; its light stays on while its key is held.
    counted[panicKey] = false;
    taken[panicKey] = false;

    // As in a run of these note-offs at this moment, the lowest first, so that the switch keys'
    // latches are gone before the played notes are let go: each key is counted off, then released
    // as the passes release a key they took. Each release reads the keys still held as of its own
    // place in the run (a slide let go ends on its target while the target is still down). Where
    // the instrument is silenced the releases change its state alike and sound nothing.
    eventTimeMs = audioTimeMs (samplePosition);

    for (int key = 0; key < 128; ++key)
    {
        if (counted[key])
            countPassChannelKey (key, false, eventTimeMs);

        if (taken[key])
        {
            auto noteOff = juce::MidiMessage::noteOff (passChannel, key, releaseVelocityOfKey);
            handleNoteEvent (noteOff, false);
        }
    }

    forgetHeldKeys();
}

void TaliqAudioProcessor::followMidiChannel()
{
    // The keys held on the channel the instrument listened to before are let go there, where
    // their note-offs no longer count.
    if (const int channel = myChannelNum.get(); channel != passChannel)
    {
        letGoOfEveryKey (0);
        passChannel = channel;
    }
}

void TaliqAudioProcessor::runMidiPrePass (const juce::MidiBuffer& midi)
{
    // A silenced block (voices rebuilding, no wavetables, the host's bypass) plays nothing, yet
    // every event in it is taken as a played block takes it: keys are held and let go, played
    // keys become the notes the next ones follow (a slide, a hammer-on, the hand position), a
    // chord held in chord mode is recognised, switch keys switch, the pedal and the controllers
    // move and stops end what is under way. Only the sounding is left out, so once the instrument
    // plays again the notes after it play as the same events would have played them.
    taliq::performance::forEachInPlayingOrder (
        midi, passChannel, [this] { return (bool) isChordMode; },
        [this] (const juce::MidiMessageMetadata& event) { runPrePassEvent (event); });
}

void TaliqAudioProcessor::runPrePassEvent (const juce::MidiMessageMetadata& event)
{
    // Longer messages (system exclusive) are no notes.
    if (event.numBytes > 3)
        return;

    juce::MidiMessage message;

    // The synthesisers' own pedals follow, as a played block passes the pedal on to them.
    if (takePassEvent (event, message) == PassStep::forward && isSustainPedalMessage (message))
        setSynthesiserPedals (message.getChannel(), message.isSustainPedalOn());
}

void TaliqAudioProcessor::countHeldKeys (const juce::MidiMessage& message, int samplePosition)
{
    const int key = message.getNoteNumber();
    const bool isNoteOn = message.isNoteOn (false);
    const bool isNoteOff = ! isNoteOn && message.isNoteOff (true);

    // PANIC silences every voice, whatever channel it came on and the voices play; its release
    // puts its light out from any channel too.
    if (isNoteOn && key == panicKey)
    {
        heldNoteCount = 0;
        std::fill (std::begin (isNoteHeld), std::end (isNoteHeld), false);
        std::fill (std::begin (noteString), std::end (noteString), 7);
        isPanicHeld = true;
    }

    if (isNoteOff && key == panicKey)
        isPanicHeld = false;

    // Only the instrument's own keys are held keys. Another channel's, merged into the same input
    // by a second track or controller, would otherwise turn the instrument's releases into
    // pull-offs onto keys it never plays, or keep a legato hold on.
    if (message.getChannel() != passChannel)
        return;

    if (isNoteOn || isNoteOff)
        countPassChannelKey (key, isNoteOn, audioTimeMs (samplePosition));
}

void TaliqAudioProcessor::countPassChannelKey (int key, bool isNoteOn, double atMs)
{
    // Each count moves with its key's flag, so that it counts the keys held: a note-on of a key
    // already held (a second track doubling a part, a keyboard's double trigger) adds nothing, and
    // a note-off of a key not held (its note-on sent before playback started, or lost) takes
    // nothing away. Counted down by a stray off, a key still held counted as none: the pedal then
    // stopped it and the hand-off noise played, and a triad struck in chord mode read as no chord.
    const bool wasHeld = isPassChannelKeyHeld[key];
    isPassChannelKeyHeld[key] = isNoteOn;

    if (isNoteOn)
    {
        if (key >= 36 && key <= 62 && ! isChordKeyHeld[key])
        {
            ++heldChordKeyCount;
            isChordKeyHeld[key] = true;
        }

        if (isStrumKey (key) && ! wasHeld)
            ++heldStrumKeyCount;

        if (isLegatoModeKey (key))
            isModeKeyHeld[key] = true;

        if (key >= lowestPlayedKey && ! isCountedWhereTaken (key))
            holdPlayedKey (key, atMs);
    }
    else
    {
        if (key >= 36 && key <= 62 && isChordKeyHeld[key])
        {
            decrementToZero (heldChordKeyCount);
            isChordKeyHeld[key] = false;
        }

        if (isStrumKey (key) && wasHeld)
            decrementToZero (heldStrumKeyCount);

        if (isLegatoModeKey (key))
            isModeKeyHeld[key] = false;

        if (key >= lowestPlayedKey && ! isCountedWhereTaken (key))
            letGoPlayedKey (key, atMs);
    }
}

void TaliqAudioProcessor::holdPlayedKey (int key, double atMs)
{
    if (! isNoteHeld[key])
        ++heldNoteCount;

    // Struck again, the key is the newest, and its hold counts from here.
    isNoteHeld[key] = true;
    noteOnOrderMs[key] = noteStampMs (atMs);
    noteOnTimeMs[key] = noteOnOrderMs[key];
}

void TaliqAudioProcessor::letGoPlayedKey (int key, double atMs)
{
    if (isNoteHeld[key])
        decrementToZero (heldNoteCount);

    isNoteHeld[key] = false;
    noteOffTimeMs[key] = noteStampMs (atMs);
}
