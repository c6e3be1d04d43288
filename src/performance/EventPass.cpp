#include "processor/PluginProcessor.h"
#include "performance/PassKeys.h"
#include "tone/FretCurves.h"

#include <algorithm>
#include <utility>

namespace
{
using taliq::performance::allNotesOffChannel;
using taliq::performance::forEachInPlayingOrder;
using taliq::performance::isCountedWhereTaken;
using taliq::performance::isKeyPlayedInMode;
using taliq::performance::isSustainPedalMessage;
using taliq::performance::stopsEverything;

bool isStampedLater (uint32_t stamp, uint32_t than)
{
    return static_cast<int32_t> (stamp - than) > 0;
}
} // namespace

//==============================================================================
void TaliqAudioProcessor::preparePerformance (int samplesPerBlock)
{
    // Room for a dense block: up to two short events per sample, at least 2048 events. An
    // event takes its time stamp, its size and its bytes.
    const int events = juce::jmax (2048, 2 * samplesPerBlock);
    performanceMidi.ensureSize ((size_t) events * (sizeof (int32_t) + sizeof (uint16_t) + 4));
    performanceMidi.clear();
}

bool TaliqAudioProcessor::isSilenced() const
{
    return voicesRebuilding || wavetablesMissing || currentSampleRate <= 0.0 || isBypassing || isSoundHeldBack;
}

int TaliqAudioProcessor::openNoteOfString (int string)
{
    const int open = taliq::tone::openNoteOfString (string);
    return open > 0 ? open : -1;
}

int TaliqAudioProcessor::fretOnString (int string, int note)
{
    const int open = openNoteOfString (string);
    return open < 0 ? -1 : note - open;
}

void TaliqAudioProcessor::setSynthesiserPedals (int channel, bool isDown)
{
    // A rebuild on the message thread holds the synthesisers' locks in turn; its new voices
    // start with their pedals up.
    if (voicesRebuilding)
        return;

    for (auto& layer : stringSynths)
        for (auto& synth : layer)
            synth.handleSustainPedal (channel, isDown);
}

void TaliqAudioProcessor::liftSustainPedal (int firstSlot, int firstLayer, int secondLayer)
{
    // Normal mode's playing carried on in chord mode leaves the pedal holding chord mode's strings.
    if (voicesRebuilding || isSoundHeldBack)
        return;

    for (int slot = firstSlot; slot < numStringSlots; ++slot)
    {
        stringSynths[firstLayer][slot].handleSustainPedal (midiChannel, false);
        stringSynths[secondLayer][slot].handleSustainPedal (midiChannel, false);
    }
}

void TaliqAudioProcessor::runMidiMainPass (juce::MidiBuffer& midi)
{
    performanceMidi.clear();

    // Every event acts, in its order, on the state the block's earlier events left: one the host
    // sent and the pass dropped left a note ringing past its note-off, or lost a note, a pedal or
    // a chord's other keys, and one that read the held keys as of the block's end played the same
    // events differently wherever a block boundary fell between them.
    forEachInPlayingOrder (
        midi, passChannel, [this] { return (bool) isChordMode; },
        [this] (const juce::MidiMessageMetadata& event) { runMainPassEvent (event); });

    // The handled events are never more than the host gave, so its buffer has room for them.
    midi.clear();
    midi.addEvents (performanceMidi, 0, -1, 0);
    performanceMidi.clear();
}

void TaliqAudioProcessor::runMainPassEvent (const juce::MidiMessageMetadata& event)
{
    // Longer messages (system exclusive) are no notes: they go on to the synthesisers as they came.
    if (event.numBytes > 3)
    {
        performanceMidi.addEvent (event.data, event.numBytes, event.samplePosition);
        return;
    }

    juce::MidiMessage message;

    if (takePassEvent (event, message) == PassStep::forward)
        performanceMidi.addEvent (message, event.samplePosition);
}

TaliqAudioProcessor::PassStep TaliqAudioProcessor::takePassEvent (const juce::MidiMessageMetadata& event, juce::MidiMessage& message)
{
    // MIDI Stop, PANIC and an all-notes-off act at their place among the block's events: they stop
    // what the events before them started, in this block too, and leave the notes after them
    // alone. The block's notes start as the pass meets them, ahead of the rendering, so a stop
    // left to the synthesisers at its sample would silence the notes struck after it, and one
    // taken before the pass would spare those struck before it. What the engines have under way
    // would start strings in later blocks, after the stop: it ends here too.
    if (stopsEverything (event))
        stopEverything();

    // An all-notes-off on the instrument's channel lets go of every key held there, as their
    // note-offs would (a host that stops with it sends no note-offs), then stops the voices of
    // that channel. The synthesisers do not see it: they would act on it at its sample, after the
    // whole block's notes had started.
    if (const int channel = allNotesOffChannel (event); channel > 0)
    {
        if (channel == passChannel)
        {
            endWhatIsUnderWay();
            letGoOfEveryKey (event.samplePosition);
        }

        stopChannelVoices (channel);
        return PassStep::skip;
    }

    message = event.getMessage();
    countHeldKeys (message, event.samplePosition);
    eventTimeMs = audioTimeMs (event.samplePosition);
    return handleMainPassEvent (message);
}

void TaliqAudioProcessor::stopChannelVoices (int channel)
{
    if (isSilenced())
        return;

    for (int slot = 0; slot < numStringSlots; ++slot)
        for (int layer = 0; layer < numLayers; ++layer)
            stringSynths[layer][slot].allNotesOff (channel, true);
}

TaliqAudioProcessor::PassStep TaliqAudioProcessor::handleMainPassEvent (juce::MidiMessage& message)
{
    const bool isNoteOn = message.isNoteOn (false);

    if (isNoteOn || message.isNoteOff (true))
    {
        // Only the instrument's channel plays. A note on another channel is neither played nor
        // forwarded and leaves the pass as it was: the block's later events still count, and the
        // next note-offs and pedals address the instrument's own voices. A second track or an MPE
        // controller merged into the same input must not change the instrument's own playing.
        if (message.getChannel() != passChannel)
            return PassStep::skip;

        const int key = message.getNoteNumber();

        if (isNoteOn)
        {
            const auto step = handleNoteEvent (message, true);

            if (step == PassStep::forward)
                isKeyTaken[key] = true;

            return step;
        }

        // A note-off of a key not held (playback started between a note's on and its off, a
        // second track's off of the same key, a part whose on was lost) ends nothing and plays
        // nothing. The key's count has already let it go as the pass came to this event, so the
        // main pass keeps its own account of the keys it took and played.
        if (! isKeyTaken[key])
            return PassStep::skip;

        isKeyTaken[key] = false;
        return handleNoteEvent (message, false);
    }

    return handleControllerEvent (message);
}

TaliqAudioProcessor::PassStep TaliqAudioProcessor::handleNoteEvent (juce::MidiMessage& message, bool isNoteOn)
{
    midiChannel = message.getChannel();
    midiNote = message.getNoteNumber();
    midiVelocity = (float) message.getVelocity();

    if (isNoteOn)
    {
        if (! handleNoteOnEvent (message))
            return PassStep::skip;
    }
    else
    {
        handleNoteOffEvent (message);
    }

    return PassStep::forward;
}

//==============================================================================
bool TaliqAudioProcessor::handleNoteOnEvent (juce::MidiMessage& message)
{
    // Neither played nor forwarded, as a note on another channel is; the block's later events act.
    if (! isChordMode && midiNote >= lowestPlayedKey && ! isKeyPlayedInMode (midiNote, playMode))
        return false;

    if (isCountedWhereTaken (midiNote))
        holdPlayedKey (midiNote, eventTimeMs);

    liftSustainPedal (1, 2, 1);

    if (isSwitchKeyNow (midiNote))
        handleSwitchKeyOn (midiNote, midiVelocity);
    else if (isChordMode)
        handleChordKeyOn (midiNote, midiVelocity);   // chord-mode keys keep their own note numbers
    else
        handlePlayedNoteOn (message);

    return true;
}

void TaliqAudioProcessor::handlePlayedNoteOn (juce::MidiMessage& message)
{
    isPlayedKeyDown[midiNote] = true;

    if (! isSlideActive)
        previousNote = lastNote;

    lastNote = midiNote;
    previousVelocity = lastVelocity;
    lastVelocity = midiVelocity;
    message.setNoteNumber (0);

    if (heldNoteCount == 1)
        vibratoPhase = vibratoStartPhase;

    decideStrokeDirection();

    // The block renders: the two bend notes start sounding at once instead of after a silent
    // block.
    if (tryStartUnisonBend())
        return;

    if (playMode != 40 && ! isSlideActive && ! isUnisonBendActive)
        choosePlayedNoteString (true);

    liftSustainPedal (0, 2, 3);

    // The slide engine plays the steps from the next block's start; where nothing plays, it
    // steps all the same, unheard.
    if (tryStartSlide())
        return;

    decideLegatoOnNoteOn();

    const bool stopsOthers = isSustainPedalDown || (playMode >= 36 && playMode <= 39) || playMode == 41 || playMode == 42;

    if (stopsOthers)
    {
        stopOtherNotes (-1.0f);
        clearTableExceptCurrentNote();

        if (lastNote == previousNote)
        {
            stopCurrentNoteAllLayers();
            clearCurrentNoteFromTable();
        }
    }

    playGuitarNote (lastNote, lastVelocity, false);
}

//==============================================================================
void TaliqAudioProcessor::handleNoteOffEvent (juce::MidiMessage& message)
{
    if (isCountedWhereTaken (midiNote))
        letGoPlayedKey (midiNote, eventTimeMs);

    const bool wasPlayedKey = std::exchange (isPlayedKeyDown[midiNote], false);

    // A key struck as a played note is let go as one, in whichever mode: what it started (a
    // unison bend, a legato, the note the next one follows) ends with it as in normal mode. In
    // chord mode that goes on unheard, leaving the chord alone; taken as a chord key's release,
    // a bend let go there stayed in force, and every note after it went to the bent string.
    if (isSwitchKeyNow (midiNote))
        handleSwitchKeyOff (midiNote);
    else if (! isChordMode)
        handlePlayedNoteOff (message);
    else if (wasPlayedKey)
        playUnheard ([this, &message] { handlePlayedNoteOff (message); });
    else
        handleChordKeyOff (midiNote);
}

void TaliqAudioProcessor::handlePlayedNoteOff (juce::MidiMessage& message)
{
    releasedNote = midiNote;
    releaseVelocity = midiVelocity;
    message.setNoteNumber (0);

    if (heldNoteCount >= 1 && ! isSlideKeyHeld)
    {
        // The newest held key; on equal stamps the lower key wins. The stamps are compared by
        // their difference, which stays right when the millisecond count wraps between them.
        int latest = -1;

        for (int key = 0; key < 128; ++key)
            if (isNoteHeld[key] && (latest < 0 || isStampedLater (noteOnOrderMs[key], noteOnOrderMs[latest])))
                latest = key;

        if (latest >= 0 && latest != lastNote)
        {
            isLatestNoteUnchanged = false;
            previousNote = lastNote;
            lastNote = latest;

            if (playMode != 40 && ! isUnisonBendActive)
                choosePlayedNoteString (false);

            applyLegatoRules();
        }
        else
        {
            isLatestNoteUnchanged = true;
        }
    }
    else
    {
        legatoDirection = 0;
    }

    liftSustainPedal (0, 2, 3);

    // The slide's target let go: the slide ends here, not at its next step, which a change of
    // block size can put off for ever, and the note it sounds is released.
    if (isSlideActive && releasedNote == lastNote)
        endSlideWithItsNote();

    if (isSlideKeyHeld)
    {
        // The slide goes on between the keys still held; nothing else of the release runs.
        if (heldNoteCount >= 1)
        {
            stopNoteAllLayers (releasedNote, -1.0f);
            clearNoteFromTable (releasedNote);
            return;
        }

        if (! isSlideActive)
        {
            stopOtherNotes (-1.0f);
            clearTableExceptCurrentNote();
        }
    }

    if (isUnisonBendActive)
        letDownUnisonBend();

    if (stopReleasedNoteUnlessHeld() && ! isNoiseOffHeld && heldNoteCount == 0)
        playReleaseNoise();

    // Releasing the top note of a legato hold sounds the held note below as a pull-off.
    if (isLegatoHold && heldNoteCount >= 1)
    {
        vibratoPhase = vibratoStartPhase;
        stopNoteAllLayers (releasedNote, -1.0f);
        clearNoteFromTable (releasedNote);

        // The held key is replayed by the rules of its note-on, which plays no 45 or 46 outside
        // the modes that use them.
        if (! isLatestNoteUnchanged && isKeyPlayedInMode (lastNote, playMode))
            playGuitarNote (lastNote, lastVelocity, false);
    }
}

bool TaliqAudioProcessor::stopReleasedNoteUnlessHeld()
{
    // The pedal holds a released note, and a slide plays on through its steps.
    if (isSustainPedalDown || isSlideActive)
        return false;

    stopNoteAllLayers (releasedNote, autoReleaseValue());
    clearNoteFromTable (releasedNote);
    return true;
}

//==============================================================================
TaliqAudioProcessor::PassStep TaliqAudioProcessor::handleControllerEvent (const juce::MidiMessage& message)
{
    if (message.isController())
    {
        const int value = message.getControllerValue();

        switch (message.getControllerNumber())
        {
            case 1:
                modWheelValue = value;
                modWheelVibrato = isChordMode ? 0 : value;
                break;

            case 11:
                expressionValue = value;
                break;

            default:
                break;
        }
    }

    if (message.isChannelPressure())
        channelPressureValue = message.getChannelPressureValue();

    if (message.isPitchWheel())
        readPitchWheel (message.getPitchWheelValue());

    // A pedal message that changes nothing is not passed on either: the synthesisers would split
    // their rendering at it for nothing.
    if (isSustainPedalMessage (message))
        return followSustainPedal (message.isSustainPedalOn()) ? PassStep::forward : PassStep::skip;

    return PassStep::forward;
}

bool TaliqAudioProcessor::followSustainPedal (bool isDown)
{
    // The pedal acts when it changes. A lane that repeats its value (drawn in a host, or sent by a
    // keyboard all the while the pedal is down) must neither cut the ring the pedal holds nor play
    // the release noise at every message.
    if (isDown == isSustainPedalDown)
        return false;

    isSustainPedalDown = isDown;

    if (isDown)
        isLegatoHold = true;
    else
        endLegatoHoldUnlessHeld();

    if (! isChordMode)
    {
        stopOtherNotes (-1.0f);
        clearTableExceptCurrentNote();

        if (! isDown && ! isNoiseOffHeld)
            playReleaseNoise();
    }

    return true;
}

void TaliqAudioProcessor::readPitchWheel (int wheelValue)
{
    pitchWheelValue = wheelValue - 8192;

    if (wheelValue == 8192)
        pitchWheelStepped = 0;

    if (pitchWheelValue >= 0)
    {
        bendGainTarget = 1.0f;
        return;
    }

    const int semitones = pbDn->get();

    if (semitones == 0)
    {
        pitchWheelStepped = 0;
        return;
    }

    // Snaps a downward bend to the whole semitones already passed; the level drops with it.
    const int step = -8192 / semitones;

    for (int k = 0; k <= semitones; ++k)
    {
        if (pitchWheelValue <= k * step)
        {
            pitchWheelStepped = k * step;
            bendGainTarget = 1.0f - (float) k * bendGainDepth / (float) semitones;
        }
    }
}
