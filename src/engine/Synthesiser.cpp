/*
 * A lock-guarded synthesiser that owns sounds and voices, renders audio blocks split at MIDI event
 * positions, and keeps per-channel pitch wheel and sustain pedal state. Notes start and stop only
 * through explicit noteOn and noteOff calls. noteOn first tells every voice to stop quickly, then
 * starts one voice through startVoice, which fills in the voice's note, channel, order count and
 * sound before calling its startNote. MIDI messages in the render stream reach handleMidiEvent,
 * which routes them to the pedal, controller, wheel and pressure handlers. When no free voice is
 * left, findVoiceToSteal chooses one by a fixed order of rules that protects the lowest and
 * highest held notes.
 */
#include "engine/Synthesiser.h"

#include "engine/Sampler.h"

//==============================================================================
bool SynthesiserVoice::isVoiceActive() const
{
    // A voice is active while it holds a note number of zero or more; clearCurrentNote sets -1 to
    // free it, and noteOn never starts note 0.
    return currentlyPlayingNote >= 0;
}

// Aftertouch and channel pressure do nothing unless a voice overrides them.
void SynthesiserVoice::aftertouchChanged (int) {}
void SynthesiserVoice::channelPressureChanged (int) {}

void SynthesiserVoice::setCurrentPlaybackSampleRate (double newRate)
{
    // addVoice and Synthesiser::setCurrentPlaybackSampleRate push the synthesiser's rate here.
    currentSampleRate = newRate;
}

bool SynthesiserVoice::isPlayingChannel (int midiChannel) const
{
    // A cleared voice reports channel 0, so it matches no channel from 1 to 16.
    return currentPlayingMidiChannel == midiChannel;
}

void SynthesiserVoice::clearCurrentNote()
{
    currentlyPlayingNote = -1;
    // With the sound cleared, a later startVoice skips its hard stop for this voice.
    currentlyPlayingSound = nullptr;
    currentPlayingMidiChannel = 0;
}

bool SynthesiserVoice::wasStartedBefore (const SynthesiserVoice& other) const noexcept
{
    // noteOnTime comes from a counter raised on each start, so the smaller count is the older
    // voice; equal counts give false both ways.
    return noteOnTime < other.noteOnTime;
}

void SynthesiserVoice::renderNextBlock (juce::AudioBuffer<double>& outputBuffer, int startSample, int numSamples)
{
    // A view of the range, converted to float and back; the scratch buffer keeps its storage
    // when it is already large enough.
    juce::AudioBuffer<double> subBuffer (outputBuffer.getArrayOfWritePointers(),
                                         outputBuffer.getNumChannels(),
                                         startSample, numSamples);

    // Copying the range in first hands the voice what is already there; the copy back then
    // replaces the whole range with tempBuffer's contents.
    tempBuffer.makeCopyOf (subBuffer, true);
    // The copy starts at the range's first sample, so rendering starts at 0 here.
    renderNextBlock (tempBuffer, 0, numSamples);
    subBuffer.makeCopyOf (tempBuffer, true);
}

//==============================================================================
Synthesiser::Synthesiser()
{
    // Each channel's wheel starts at the centre of the 14-bit range until a pitch wheel message
    // arrives.
    for (auto& value : lastPitchWheelValues)
        value = 0x2000;
}

Synthesiser::~Synthesiser() = default;

//==============================================================================
SynthesiserSound* Synthesiser::addSound (SynthesiserSound* newSound)
{
    const juce::ScopedLock sl (lock);
    return sounds.add (newSound);
}

SynthesiserVoice* Synthesiser::addVoice (SynthesiserVoice* newVoice)
{
    const juce::ScopedLock sl (lock);
    // A new voice gets the current rate before it can be rendered.
    newVoice->setCurrentPlaybackSampleRate (sampleRate);
    return voices.add (newVoice);
}

void Synthesiser::clearVoices()
{
    const juce::ScopedLock sl (lock);
    voices.clear();
}

void Synthesiser::setMinimumRenderingSubdivisionSize (int numSamples, bool shouldBeStrict) noexcept
{
    jassert (numSamples > 0);
    // Used by renderNextBlock as the shortest run it will split off before an event; when strict,
    // even the first event of a block obeys it.
    minimumSubBlockSize = numSamples;
    subBlockSubdivisionIsStrict = shouldBeStrict;
}

void Synthesiser::setCurrentPlaybackSampleRate (double newRate)
{
    // An unchanged rate returns before taking the lock, so no notes are stopped; the test is exact
    // equality.
    if (sampleRate == newRate)
        return;

    const juce::ScopedLock sl (lock);
    // Channel 0 means every channel: all voices stop without a tail and all pedal bits clear
    // before the rate changes.
    allNotesOff (0, false);
    sampleRate = newRate;

    for (auto* voice : voices)
        voice->setCurrentPlaybackSampleRate (newRate);
}

//==============================================================================
void Synthesiser::renderNextBlock (juce::AudioBuffer<float>& outputAudio, const juce::MidiBuffer& inputMidi,
                                   int startSample, int numSamples)
{
    // The whole block renders under the lock, so noteOn and noteOff from other threads wait for it
    // to finish.
    const juce::ScopedLock sl (lock);

    // With no output channels, events are still handled but nothing is rendered.
    const bool hasChannels = outputAudio.getNumChannels() > 0;
    auto render = [&] (int start, int count)
    {
        if (hasChannels)
            renderVoices (outputAudio, start, count);
    };

    // Only channel messages and one-byte system messages can mean anything to handleMidiEvent;
    // longer ones (system exclusive, meta events) are ignored there and are skipped here, so
    // that no message ever needs heap storage on the audio thread.
    auto handle = [this] (const juce::MidiMessageMetadata& event)
    {
        if (event.numBytes <= 3)
            handleMidiEvent (event.getMessage());
    };

    // The first event at or after startSample; earlier ones in the buffer are never handled.
    auto event = inputMidi.findNextSamplePosition (startSample);
    const auto end = inputMidi.cend();
    bool firstEvent = true;

    while (numSamples > 0)
    {
        if (event == end)
        {
            render (startSample, numSamples);
            return;
        }

        const auto metadata = *event;
        // For example, with a block from 0 of 512 samples, a minimum of 32 and events at 10, 20
        // and 600: the first event splits at 10, the one at 20 is 10 samples on and is handled at
        // once without a split, and the one at 600 is handled after the last 502 samples render.
        const int samplesToEvent = metadata.samplePosition - startSample;

        if (samplesToEvent >= numSamples)
        {
            render (startSample, numSamples);
            handle (metadata);
            ++event;
            break;
        }

        // The first event may split off as little as one sample unless the subdivision is strict;
        // an event at distance 0 is always handled before any rendering.
        const int shortestSplit = (firstEvent && ! subBlockSubdivisionIsStrict) ? 1 : minimumSubBlockSize;

        if (samplesToEvent < shortestSplit)
        {
            handle (metadata);
            ++event;
            continue;
        }

        firstEvent = false;
        // The run up to the event renders with the old state; the event then applies from its own
        // position.
        render (startSample, samplesToEvent);
        handle (metadata);
        ++event;
        startSample += samplesToEvent;
        numSamples -= samplesToEvent;
    }

    // Events left after the break, or all of them when numSamples started at zero or less, are
    // still handled so that none are dropped.
    for (; event != end; ++event)
        handle (*event);
}

void Synthesiser::renderVoices (juce::AudioBuffer<double>& outputAudio, int startSample, int numSamples)
{
    // Every voice renders into the same buffer range, in list order.
    for (auto* voice : voices)
        voice->renderNextBlock (outputAudio, startSample, numSamples);
}

void Synthesiser::renderVoices (juce::AudioBuffer<float>& outputAudio, int startSample, int numSamples)
{
    for (auto* voice : voices)
        voice->renderNextBlock (outputAudio, startSample, numSamples);
}

//==============================================================================
void Synthesiser::handleMidiEvent (const juce::MidiMessage& m)
{
    // Channel messages give 1 to 16 here, which the pitch wheel store below relies on.
    const int channel = m.getChannel();

    if (m.isNoteOn() || m.isNoteOff())
    {
        // Notes arrive as direct noteOn and noteOff calls, never through the MIDI stream.
    }
    else if (m.isAllNotesOff() || m.isAllSoundOff())
    {
        allNotesOff (channel, true);
    }
    else if (m.isPitchWheel())
    {
        const int wheelPos = m.getPitchWheelValue();
        // Kept so that voices started later on this channel begin at the current wheel position.
        lastPitchWheelValues[channel - 1] = wheelPos;
        handlePitchWheel (channel, wheelPos);
    }
    else if (m.isAftertouch())
    {
        handleAftertouch (channel, m.getNoteNumber(), m.getAfterTouchValue());
    }
    else if (m.isChannelPressure())
    {
        handleChannelPressure (channel, m.getChannelPressureValue());
    }
    else if (m.isController())
    {
        handleController (channel, m.getControllerNumber(), m.getControllerValue());
    }
    else if (m.isProgramChange())
    {
        handleProgramChange (channel, m.getProgramChangeNumber());
    }
}

//==============================================================================
SynthesiserVoice* Synthesiser::noteOn (int midiChannel, int midiNoteNumber, float velocity,
                                       float attackTime, float decayTime, float decayLevel,
                                       float releaseTime, float startDelay, float spareTime,
                                       float autoStopTime, float fadeTime, float startOffset,
                                       SamplerVoice* audioP, bool isUnisonPartner, int stringNumber,
                                       int articulation, int noteOffset, int noteShape)
{
    // Note number 0 is rejected only after the lock is taken.
    const juce::ScopedLock sl (lock);

    // Note 0 marks an event that the processor has already handled itself.
    if (midiNoteNumber == 0)
        return nullptr;

    // Only the first sound that applies to both note and channel is used.
    for (auto* sound : sounds)
    {
        if (! (sound->appliesToNote (midiNoteNumber) && sound->appliesToChannel (midiChannel)))
            continue;

        // One note at a time: whatever sounds here fades out quickly under the new note.
        for (auto* voice : voices)
            voice->stopNote (1.0f, true, 0.01f);

        // Voices told to stop just above may still be active while they fade, so when none is free
        // the choice falls to stealing if shouldStealNotes allows it.
        auto* voice = findFreeVoice (sound, midiChannel, midiNoteNumber, shouldStealNotes);

        if (voice == nullptr)
            return nullptr;

        startVoice (voice, sound, midiChannel, midiNoteNumber, velocity, attackTime, decayTime,
                    decayLevel, releaseTime, startDelay, spareTime, autoStopTime, fadeTime,
                    startOffset, audioP, isUnisonPartner, stringNumber, articulation, noteOffset,
                    noteShape);
        // nullptr from noteOn means note 0, no matching sound, or no voice found.
        return voice;
    }

    return nullptr;
}

void Synthesiser::startVoice (SynthesiserVoice* voice, SynthesiserSound* sound, int midiChannel,
                              int midiNoteNumber, float velocity, float attackTime, float decayTime,
                              float decayLevel, float releaseTime, float startDelay, float spareTime,
                              float autoStopTime, float fadeTime, float startOffset, SamplerVoice* audioP,
                              bool isUnisonPartner, int stringNumber, int articulation, int noteOffset,
                              int noteShape)
{
    // Nothing starts without both a voice and a sound.
    if (voice == nullptr || sound == nullptr)
        return;

    // A stolen voice is cut without a tail before it restarts.
    if (voice->currentlyPlayingSound != nullptr)
        voice->stopNote (0.0f, false, -1.0f);

    // These fields are set before startNote so the voice sees its own note, channel and sound
    // while starting.
    voice->currentlyPlayingNote = midiNoteNumber;
    voice->currentPlayingMidiChannel = midiChannel;
    // Pre-increment, so the first note gets count 1; findVoiceToSteal ranks voices by these
    // counts.
    voice->noteOnTime = ++lastNoteOnCounter;
    voice->currentlyPlayingSound = sound;
    voice->setKeyDown (true);
    voice->setSostenutoPedalDown (false);
    // A note started while this channel's pedal bit is set is sustained from the start.
    voice->setSustainPedalDown (sustainPedalsDown[midiChannel]);
    voice->noteOnMillis = (juce::uint64) juce::Time::getMillisecondCounterHiRes();

    // The wheel position is kept per channel 1 to 16; any other channel reads the centre.
    const int wheelPosition = juce::isPositiveAndBelow (midiChannel - 1, 16)
                                  ? lastPitchWheelValues[midiChannel - 1]
                                  : 0x2000;

    // The voice is passed to its own startNote alongside the sound and the wheel position.
    voice->startNote (midiNoteNumber, velocity, sound, voice, wheelPosition, attackTime, decayTime,
                      decayLevel, releaseTime, startDelay, spareTime, autoStopTime, fadeTime,
                      startOffset, audioP, isUnisonPartner, stringNumber, articulation, noteOffset,
                      noteShape);
}

void Synthesiser::stopVoice (SynthesiserVoice* voice, float velocity, bool allowTailOff, float releaseTime)
{
    jassert (voice != nullptr);
    voice->stopNote (velocity, allowTailOff, releaseTime);
}

void Synthesiser::noteOff (int midiChannel, int midiNoteNumber, float velocity, bool allowTailOff,
                           float releaseTime)
{
    const juce::ScopedLock sl (lock);

    // A channel below 1 releases the note on every channel.
    const bool everyChannel = midiChannel < 1;

    for (auto* voice : voices)
    {
        if (voice->getCurrentlyPlayingNote() != midiNoteNumber
             || ! (everyChannel || voice->isPlayingChannel (midiChannel)))
            continue;

        if (const auto sound = voice->getCurrentlyPlayingSound())
        {
            // When every channel is meant, the sound is checked against the voice's own channel.
            const int channel = everyChannel ? voice->currentPlayingMidiChannel : midiChannel;

            if (sound->appliesToNote (midiNoteNumber) && sound->appliesToChannel (channel))
            {
                // The key is up either way; a voice held by either pedal keeps sounding until that
                // pedal's release stops it.
                voice->setKeyDown (false);

                if (! (voice->isSustainPedalDown() || voice->isSostenutoPedalDown()))
                    stopVoice (voice, velocity, allowTailOff, releaseTime);
            }
        }
    }
}

void Synthesiser::allNotesOff (int midiChannel, bool allowTailOff)
{
    const juce::ScopedLock sl (lock);

    for (auto* voice : voices)
        if (midiChannel <= 0 || voice->isPlayingChannel (midiChannel))
            voice->stopNote (1.0f, allowTailOff, -1.0f);

    // Every channel's pedal bit clears, even when only one channel's notes were stopped.
    sustainPedalsDown.clear();
}

void Synthesiser::stopEveryVoiceAtOnce()
{
    const juce::ScopedLock sl (lock);

    // Only active voices are cut, at once and without a tail.
    for (auto* voice : voices)
        if (voice->isVoiceActive())
            voice->stopNote (0.0f, false, -1.0f);
}

//==============================================================================
void Synthesiser::handlePitchWheel (int midiChannel, int wheelValue)
{
    const juce::ScopedLock sl (lock);

    for (auto* voice : voices)
        if (midiChannel <= 0 || voice->isPlayingChannel (midiChannel))
            voice->pitchWheelMoved (wheelValue);
}

void Synthesiser::handleController (int midiChannel, int controllerNumber, int controllerValue)
{
    // Sustain, sostenuto and soft pedal controllers count as down from 64; every controller,
    // pedals included, is still passed to the voices below.
    switch (controllerNumber)
    {
        case 0x40: handleSustainPedal (midiChannel, controllerValue >= 64); break;
        case 0x42: handleSostenutoPedal (midiChannel, controllerValue >= 64); break;
        case 0x43: handleSoftPedal (midiChannel, controllerValue >= 64); break;
        default: break;
    }

    const juce::ScopedLock sl (lock);

    for (auto* voice : voices)
        if (midiChannel <= 0 || voice->isPlayingChannel (midiChannel))
            voice->controllerMoved (controllerNumber, controllerValue);
}

void Synthesiser::handleAftertouch (int midiChannel, int midiNoteNumber, int aftertouchValue)
{
    const juce::ScopedLock sl (lock);

    for (auto* voice : voices)
        if (voice->getCurrentlyPlayingNote() == midiNoteNumber
             && (midiChannel <= 0 || voice->isPlayingChannel (midiChannel)))
            voice->aftertouchChanged (aftertouchValue);
}

void Synthesiser::handleChannelPressure (int midiChannel, int channelPressureValue)
{
    const juce::ScopedLock sl (lock);

    for (auto* voice : voices)
        if (midiChannel <= 0 || voice->isPlayingChannel (midiChannel))
            voice->channelPressureChanged (channelPressureValue);
}

void Synthesiser::handleSustainPedal (int midiChannel, bool isDown)
{
    const juce::ScopedLock sl (lock);

    if (isDown)
    {
        // startVoice reads this bit so that notes begun under the pedal are held too.
        sustainPedalsDown.setBit (midiChannel);

        // Only voices whose key is still down are held; released ones have already been stopped.
        for (auto* voice : voices)
            if (voice->isPlayingChannel (midiChannel) && voice->isKeyDown())
                voice->setSustainPedalDown (true);
    }
    else
    {
        // The instrument plays one channel at a time and keeps one pedal whatever channel it
        // comes on: a voice held on another channel is left from before a change of channel,
        // and the pedal's release lets it go with the rest.
        for (auto* voice : voices)
        {
            if (voice->isSustainPedalDown() || voice->isPlayingChannel (midiChannel))
            {
                voice->setSustainPedalDown (false);

                // A voice leaves only when neither its key nor the sostenuto pedal holds it, and
                // it fades with its tail.
                if (! (voice->isKeyDown() || voice->isSostenutoPedalDown()))
                    stopVoice (voice, 1.0f, true, -1.0f);
            }
        }

        // Every channel's bit clears, matching the one-pedal rule above.
        sustainPedalsDown.clear();
    }
}

void Synthesiser::handleSostenutoPedal (int midiChannel, bool isDown)
{
    const juce::ScopedLock sl (lock);

    for (auto* voice : voices)
    {
        if (! voice->isPlayingChannel (midiChannel))
            continue;

        // Pressing marks every voice on the channel; releasing stops each marked voice there with
        // its tail.
        if (isDown)
            voice->setSostenutoPedalDown (true);
        else if (voice->isSostenutoPedalDown())
            stopVoice (voice, 1.0f, true, -1.0f);
    }
}

void Synthesiser::handleSoftPedal (int midiChannel, bool)
{
    // The soft pedal changes nothing here.
    juce::ignoreUnused (midiChannel);
}

void Synthesiser::handleProgramChange (int midiChannel, int programNumber)
{
    juce::ignoreUnused (midiChannel, programNumber);
}

//==============================================================================
SynthesiserVoice* Synthesiser::findFreeVoice (SynthesiserSound* soundToPlay, int midiChannel,
                                              int midiNoteNumber, bool stealIfNoneAvailable) const
{
    const juce::ScopedLock sl (lock);

    // The first inactive voice in list order that can play the sound wins.
    for (auto* voice : voices)
        if (! voice->isVoiceActive() && voice->canPlaySound (soundToPlay))
            return voice;

    if (stealIfNoneAvailable)
        return findVoiceToSteal (soundToPlay, midiChannel, midiNoteNumber);

    return nullptr;
}

SynthesiserVoice* Synthesiser::findVoiceToSteal (SynthesiserSound* soundToPlay, int,
                                                 int midiNoteNumber) const
{
    // The lowest and the highest held note are protected: a guitar line loses its bass or its
    // top voice last.
    SynthesiserVoice* low = nullptr;
    SynthesiserVoice* top = nullptr;

    // This runs only when no free voice can play the sound, so every candidate here is active.
    for (auto* voice : voices)
    {
        if (! voice->canPlaySound (soundToPlay))
            continue;

        if (! voice->isPlayingButReleased())
        {
            const int note = voice->getCurrentlyPlayingNote();

            if (low == nullptr || note < low->getCurrentlyPlayingNote())
                low = voice;

            if (top == nullptr || note > top->getCurrentlyPlayingNote())
                top = voice;
        }
    }

    // A single held voice is both lowest and highest; keeping it only as low protects it once and
    // lets the final fallback return it.
    if (top == low)
        top = nullptr;

    // Each rule picks the oldest voice that meets it; among voices started at the same count
    // the first in the list wins. No list is built, so stealing never allocates.
    auto oldestWhere = [&] (auto&& rule) -> SynthesiserVoice*
    {
        SynthesiserVoice* oldest = nullptr;

        for (auto* voice : voices)
            if (voice->canPlaySound (soundToPlay) && rule (voice)
                 && (oldest == nullptr || voice->wasStartedBefore (*oldest)))
                oldest = voice;

        return oldest;
    };

    auto isProtected = [&] (const SynthesiserVoice* voice) { return voice == low || voice == top; };

    // A voice already on the same note is retaken first, even a protected one.
    if (auto* v = oldestWhere ([&] (const SynthesiserVoice* voice) { return voice->getCurrentlyPlayingNote() == midiNoteNumber; }))
        return v;

    if (auto* v = oldestWhere ([&] (const SynthesiserVoice* voice) { return ! isProtected (voice) && voice->isPlayingButReleased(); }))
        return v;

    if (auto* v = oldestWhere ([&] (const SynthesiserVoice* voice) { return ! isProtected (voice) && ! voice->isKeyDown(); }))
        return v;

    // For example, with held notes 40, 47 and 55 and none released or key-up, 40 and 55 are
    // protected and the oldest voice on 47 is taken.
    if (auto* v = oldestWhere ([&] (const SynthesiserVoice* voice) { return ! isProtected (voice); }))
        return v;

    // Only protected voices are left: the top note goes before the bass, and nullptr comes back
    // when no voice can play the sound.
    return top != nullptr ? top : low;
}
