#include "processor/PluginProcessor.h"
#include "performance/PassKeys.h"

#include <cmath>
#include <utility>

bool TaliqAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto& out = layouts.getMainOutputChannelSet();
    return out == juce::AudioChannelSet::mono() || out == juce::AudioChannelSet::stereo();
}

void TaliqAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages)
{
    const int numSamples = buffer.getNumSamples();
    advanceAudioClock (numSamples);
    isBypassing = false;

    applyEditorRequests();
    applyGuitarTypeRules();
    applySoloLockRule();
    announceStartupValues();
    copySettingsToVoice();
    readHostTempo();
    settingsVoice.bpm = bpm;

    juce::ScopedNoDenormals noDenormals;
    buffer.clear();
    applyPendingEffectResets();

    // A change of MIDI channel comes between blocks: the keys it lets go are let go before the
    // timed engines step, as note-offs delivered just before this block would have been.
    followMidiChannel();

    // A block that cannot sound still takes its events and steps what is under way, unheard.
    if (voicesRebuilding || wavetablesMissing)
    {
        takeBlockEvents (midiMessages, numSamples, false);
        return;
    }

    takeBlockEvents (midiMessages, numSamples, true);

    if (numSamples <= 0)
    {
        // The synthesisers take their controllers and pedals without rendering.
        for (int slot = 1; slot < numStringSlots; ++slot)
            for (int layer = 0; layer < numLayers; ++layer)
                stringSynths[layer][slot].renderNextBlock (buffer, midiMessages, 0, 0);

        return;
    }

    updatePitchFactors (numSamples);

    for (int slot = 1; slot < numStringSlots; ++slot)
        for (int layer = 0; layer < numLayers; ++layer)
            stringSynths[layer][slot].renderNextBlock (buffer, midiMessages, 0, numSamples);

    applyBendAndExpressionGains (buffer);
    countSilentSamples (buffer);
    runOutputChain (buffer);
    silenceAndResetIfNotFinite (buffer);
}

void TaliqAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages)
{
    // The host's bypass sounds nothing, but the instrument still hears what the host sends: the
    // keys and the pedal let go meanwhile are let go, so that nothing they held rings on or comes
    // back as a pull-off once the bypass ends, and a key still down then counts as held. The
    // block-start bookkeeping runs as in any block, so no request or start-up telling waits on it.
    advanceAudioClock (buffer.getNumSamples());
    applyEditorRequests();
    applyGuitarTypeRules();
    applySoloLockRule();
    announceStartupValues();
    buffer.clear();

    if (! isBypassing)
    {
        isBypassing = true;
        silenceForBypass();
    }

    followMidiChannel();
    takeBlockEvents (midiMessages, buffer.getNumSamples(), false);
}

void TaliqAudioProcessor::takeBlockEvents (juce::MidiBuffer& midi, int numSamples, bool plays)
{
    // A host sends a block of no samples to deliver events while no audio is due. Its MIDI is
    // taken as if it came at the start of the next block: both passes and all their counts run,
    // but nothing that steps or divides by the block's length.
    const bool emptyBlock = numSamples <= 0;

    if (! emptyBlock)
        stepTimedEngines (numSamples);

    // Only an empty block needs to know which engines its own events start.
    const auto waitingBeforeMidi = emptyBlock ? timedEnginesWaitingToStart() : 0u;

    if (plays)
        runMidiMainPass (midi);
    else
        runMidiPrePass (midi);

    // An engine these events started takes its first step with the next block's start, as it
    // would for the same events at that block's first sample.
    if (emptyBlock)
        timedEnginesHeldBack |= timedEnginesWaitingToStart() & ~waitingBeforeMidi;
}

void TaliqAudioProcessor::silenceForBypass()
{
    // The slide, the bend and the strum under way are left to step on, unheard: the notes after
    // the bypass then follow them as the same events would without it. Ended here, a slide left
    // the hand and its steps' envelope offsets where the bypass found them, and the next slide
    // sounded as much as 9 dB louder than it does with no bypass.

    // A rebuild on the message thread holds the synthesisers' locks in turn; the voices it
    // rebuilds start silent anyway.
    if (! voicesRebuilding)
        for (auto& layer : stringSynths)
            for (auto& synth : layer)
                synth.stopEveryVoiceAtOnce();

    clearStringNoteTable();
    clearSoundingIndicators();
    resetOutputChain();
}

void TaliqAudioProcessor::stepTimedEngines (int numSamples)
{
    const auto heldBack = std::exchange (timedEnginesHeldBack, 0u);
    const auto runs = [heldBack] (uint32_t engine) { return (heldBack & engine) == 0; };

    // The timed engines step before the block's MIDI.
    if (runs (unisonBendEngine) && isAutoUnisonBend->get() && isUnisonBendActive)
        stepUnisonBend (numSamples);

    if (runs (slideEngine) && isSlideActive)
        stepSlide (numSamples);

    if (runs (strumEngine) && strumStep != 0)
        runChordStrum (numSamples);
}

uint32_t TaliqAudioProcessor::timedEnginesWaitingToStart() const
{
    uint32_t waiting = 0;

    if (isUnisonBendActive && unisonBendSampleCount == 0)
        waiting |= unisonBendEngine;

    if (isSlideActive && slideSampleCount == 0)
        waiting |= slideEngine;

    if (strumStep != 0 && chordVoicing.strumSampleCount == 0)
        waiting |= strumEngine;

    return waiting;
}

void TaliqAudioProcessor::applyGuitarTypeRules()
{
    if (const auto played = guitarTypeAsPlayed (guitarType); played != guitarType)
        guitarType = played;

    if (isAcousticOrClassical (guitarType))
    {
        // Told as an edit, as the window's changes are, so that a host that is told on its own
        // thread records it; any other host takes it with the block's output changes.
        if (isAutoChop->get())
            tellHostAsEdit (*isAutoChop, 0.0f);

        // The acoustic and classical guitars play solo lines only.
        playMode = taliq::performance::soloModeOnAcoustic (playMode);
    }
}

void TaliqAudioProcessor::applySoloLockRule()
{
    // SoLock keeps the solo modes: whenever it is on (the window, the host's automation, a
    // restored project, a preset or a render's options turned it on), a power-chord mode still in
    // force from before gives way to "Solo", so the instrument plays the same part whether or not
    // a window is open.
    if (isSoLock->get())
        playMode = playModeUnderSoloLock (playMode);
}

void TaliqAudioProcessor::applyAutoChopRuleToLoad()
{
    if (! isAcousticOrClassical (guitarType) || ! isAutoChop->get())
        return;

    assignAsLoad (*isAutoChop, false);
    isAutoChopPrev = false;
}

void TaliqAudioProcessor::copySettingsToVoice()
{
    settingsVoice.guitarType = guitarType;
    settingsVoice.isChordMode = isChordMode;

    for (int n = 1; n <= 8; ++n)
        settingsVoice.partialGains[n] = harmonicsVol[n]->get();
}

void TaliqAudioProcessor::updatePitchFactors (int numSamples)
{
    constexpr double twoPi = juce::MathConstants<double>::twoPi;
    const auto rate = currentSampleRate;

    downTuningRatio = std::pow (2.0, (double) downTuning->get() / 12.0);
    fineTuningRatio = std::pow (2.0, ((double) fineTuning->get() / 100.0) / 12.0);
    settingsVoice.downTuningRatio = downTuningRatio;
    settingsVoice.fineTuningRatio = fineTuningRatio;
    settingsVoice.humanizerSound = humanizerSound->get() * 3.0f;
    settingsVoice.pickNoiseVolume = pickNoiseVolume->get();
    settingsVoice.pickingStrength = pickingStrength->get();
    settingsVoice.soundQuality = soundQuality->get();
    settingsVoice.stringNoiseVol = stringNoiseVol->get();
    settingsVoice.strummingNoiseVol = strummingNoiseVol->get();
    settingsVoice.resonanceVol = resonanceVol->get();
    settingsVoice.brightness = brightness->get();
    settingsVoice.modWheelVibrato = modWheelVibrato;

    // Pitch wheel: up and down divide by 8191 and 8192, as the wheel's two halves are unequal.
    const double v = pitchWheelValue;

    if (! isUnisonBendActive)
    {
        if (v >= 0)
        {
            settingsVoice.pitchBendRatio = std::pow (2.0, (v / 8191.0) * pbUp->get() / 12.0);
        }
        else
        {
            const double w = slideOrArming->get() == 1 ? v : (double) pitchWheelStepped;
            settingsVoice.pitchBendRatio = std::pow (2.0, (w / 8192.0) * pbDn->get() / 12.0);
        }
    }
    else if (v == 0)
    {
        settingsVoice.unisonWheelRatio = 1.0;
    }
    else if (unisonBendInterval == 1 || unisonBendInterval == 3)
    {
        settingsVoice.unisonWheelRatio = v > 0 ? std::pow (2.0, (2.0 * v / 8191.0) / 12.0) * std::pow (2.0, -1.0 / 6.0)
                                               : std::pow (2.0, (2.0 * v / 8192.0) / 12.0);
    }
    else if (unisonBendInterval == 4)
    {
        settingsVoice.unisonWheelRatio = v > 0 ? std::pow (2.0, (v / 8191.0) / 12.0) * std::pow (2.0, -1.0 / 12.0)
                                               : std::pow (2.0, (v / 8192.0) / 12.0);
    }

    // Vibrato: cycles per four beats by note length.
    static constexpr float rateFactors[] = { 2.0f, 3.0f, 3.66f, 4.0f, 5.33f, 6.0f, 8.0f, 11.66f, 12.0f, 16.0f, 24.0f, 32.0f };
    const int noteValue = vibNoteVal->get();

    if (noteValue >= 1 && noteValue <= 12)
        vibratoRateFactor = rateFactors[noteValue - 1];

    const float depthRange = vibVal->get();

    // The LFOs step per sample, but the voices only read the ratio of the block's last sample,
    // so the phase runs through the block and the ratio is worked out once from where it ended.
    vibratoFrequency = (double) (bpm / 60.0f * (0.25f * vibratoRateFactor));
    vibratoPhaseIncrement = twoPi * vibratoFrequency / rate;
    vibratoDepth = juce::jmax (modWheelVibrato, channelPressureValue);
    double lastVibratoPhase = vibratoPhase;

    for (int i = 0; i < numSamples; ++i)
    {
        if (! isUnisonBendActive)
        {
            if (vibratoDepth == 0)
                vibratoPhase = vibratoStartPhase;

            if (vibratoPhase > twoPi)
                vibratoPhase = (double) std::fmod ((float) vibratoPhase, (float) twoPi);
        }
        else
        {
            if (vibratoDepth == 0)
                vibratoPhase = (double) std::fmod ((float) 90.0, (float) twoPi);
            else if (vibratoPhase > twoPi)
                vibratoPhase = (double) std::fmod ((float) vibratoPhase, (float) twoPi);
        }

        lastVibratoPhase = vibratoPhase;
        vibratoPhase += vibratoPhaseIncrement;
    }

    if (! isUnisonBendActive)
    {
        // Only raises the pitch, by up to vibVal semitones at full depth.
        settingsVoice.vibratoRatio = std::pow (2.0, depthRange * (vibratoDepth * ((std::sin (lastVibratoPhase) + 1.0) * 0.5) / 127.0) / 12.0);
    }
    else
    {
        // Only lowers the pitch, by up to a semitone, so the bent note stays in unison.
        settingsVoice.unisonVibratoRatio = std::pow (2.0, ((std::sin (lastVibratoPhase) - 1.0) * 0.5) * vibratoDepth / 127.0 / 12.0);
    }

    // A slow drift of a few cents that never resets.
    driftPhaseIncrement = twoPi * 0.5 / rate;
    double lastDriftPhase = driftPhase;

    for (int i = 0; i < numSamples; ++i)
    {
        if (driftPhase > twoPi)
            driftPhase = (double) std::fmod ((float) driftPhase, (float) twoPi);

        lastDriftPhase = driftPhase;
        driftPhase += driftPhaseIncrement;
    }

    settingsVoice.driftRatio = std::pow (2.0, (double) ((float) std::sin (lastDriftPhase) * 0.005f) / 12.0);
}

void TaliqAudioProcessor::applyBendAndExpressionGains (juce::AudioBuffer<float>& buffer)
{
    const int n = buffer.getNumSamples();

    if (slideOrArming->get() == 0)
    {
        if (bendGainTarget != bendGainApplied)
        {
            buffer.applyGainRamp (0, n, bendGainApplied, bendGainTarget);
            bendGainApplied = bendGainTarget;
        }
        else
        {
            buffer.applyGain (bendGainTarget);
        }
    }

    const float expressionTarget = (float) expressionValue / 127.0f;

    if (expressionTarget != expressionGainApplied)
        buffer.applyGainRamp (0, n, expressionGainApplied, expressionTarget);
    else
        buffer.applyGain (expressionTarget);

    expressionGainApplied = expressionTarget;
}

void TaliqAudioProcessor::countSilentSamples (const juce::AudioBuffer<float>& buffer)
{
    const auto* left = buffer.getReadPointer (0);
    const auto* right = buffer.getNumChannels() > 1 ? buffer.getReadPointer (1) : left;

    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        if (left[i] == 0.0f && right[i] == 0.0f)
            silentSampleCount = silentSampleCount < std::numeric_limits<int32_t>::max() ? silentSampleCount + 1 : silentSampleCount;
        else
            silentSampleCount = 0;
    }
}
