// The effect chain, modelled on a guitar rig: insert (pre-EQ and distortion), amplifier (three
// drive voicings, clean mix, post-EQ, amp reverb, volume), cabinet, effects, master volume. Its
// order and switches, its preparation and the resets of its state live here.

#include "processor/OutputPath.h"
#include "processor/PluginProcessor.h"

using taliq::output::applyFollowingGain;
using taliq::output::processInPlace;
using taliq::output::processMonoSamples;
using taliq::output::saturate;

namespace
{
// One peak band of an equaliser with the parameters it follows.
struct EqualiserBand
{
    BiquadFilter& filter;
    const juce::AudioParameterFloat& freq;
    const juce::AudioParameterFloat& octaves;
    const juce::AudioParameterFloat& gain;
};

// The pre- and post-equaliser: low cut, three peaks, high cut.
struct Equaliser
{
    BiquadFilter& lowCut;
    const juce::AudioParameterFloat& lowCutFreq;
    const juce::AudioParameterFloat& lowCutQ;
    EqualiserBand bands[3];
    BiquadFilter& highCut;
    const juce::AudioParameterFloat& highCutFreq;
    const juce::AudioParameterFloat& highCutQ;

    float process (float x, float rate)
    {
        lowCut.setHighPass (lowCutFreq.get(), lowCutQ.get(), rate);
        x = lowCut.processSample (x);

        // A band at exactly 0 dB is bypassed, not run flat: the signal passes bit for bit and the
        // band keeps its history for when it comes back.
        for (auto& band : bands)
        {
            const float gain = band.gain.get();

            if (gain != 0.0f)
            {
                band.filter.setPeak (band.freq.get(), band.octaves.get(), gain, rate);
                x = band.filter.processSample (x);
            }
        }

        highCut.setLowPass (highCutFreq.get(), highCutQ.get(), rate);
        return highCut.processSample (x);
    }
};

float peak (BiquadFilter& filter, float x, float freq, float octaves, float gainDb, float rate)
{
    filter.setPeak (freq, octaves, gainDb, rate);
    return filter.processSample (x);
}

// Amp voicings. Each shapes the signal before and after a soft clipper driven by the drive gain.
// 1: a bright crunch; 2: a mid-pushed lead with more top; 3: a dark fuzz.
float voiceAmp (BiquadFilter (&filters)[14], int type, float x, float drive, float rate)
{
    const float driveGain = (40.0f * drive) * (drive / 100.0f);
    const float fuzzGain = (2.0f * drive) * (drive / 100.0f);

    switch (type)
    {
        case 1:
            filters[0].setHighPass (185.0f, 1.0f, rate);
            x = saturate (filters[0].processSample (x) * driveGain);
            x = peak (filters[7], x, 300.0f, 2.5f, 4.0f, rate);
            x = peak (filters[4], x, 3820.0f, 1.0f, -3.7f, rate);
            return peak (filters[5], x, 9853.0f, 1.9f, 7.5f, rate);

        case 2:
            filters[0].setHighPass (185.0f, 1.0f, rate);
            x = filters[0].processSample (x);
            x = saturate (peak (filters[2], x, 900.0f, 0.7f, 10.0f, rate) * driveGain);
            x = peak (filters[7], x, 300.0f, 2.5f, 4.0f, rate);
            x = peak (filters[4], x, 3820.0f, 1.0f, -3.7f, rate);
            x = peak (filters[10], x, 6230.0f, 0.7f, 1.4f, rate);
            x = peak (filters[5], x, 9853.0f, 1.9f, 7.5f, rate);
            filters[11].setHighShelf (1000.0f, 1.0f, 3.0f, rate);
            return filters[11].processSample (x);

        case 3:
            x = saturate (x * fuzzGain);
            filters[11].setHighShelf (4400.0f, 1.0f, -30.0f, rate);
            return filters[11].processSample (x);

        default:
            return x;
    }
}
} // namespace

//==============================================================================
void TaliqAudioProcessor::prepareEffects (double sampleRate, int maximumBlockSize)
{
    const juce::dsp::ProcessSpec setup { sampleRate, (juce::uint32) juce::jmax (1, maximumBlockSize), 2 };

    stereoDelay.prepare (setup);
    delay.prepare (setup);
    reverb.prepare (setup);
    ampReverb.prepare (setup);
    resonanceReverb.prepare (setup);

    masterVolApplied = masterVol->get();
    ampVolApplied = ampVol->get();
}

void TaliqAudioProcessor::applyPendingEffectResets()
{
    if (resonanceReverbResetPending.exchange (false))
        resonanceReverb.reset();

    if (effectFilterResetPending.exchange (false))
    {
        resetEffectFilters();
        settingsVoice.resetFilters();
    }
}

void TaliqAudioProcessor::changeGuitarType (int newType)
{
    raiseEditorRequests (allNotesOffRequest);
    resonanceReverbResetPending = true;
    effectFilterResetPending = true;
    guitarType = newType;
}

void TaliqAudioProcessor::resetEffectFilters()
{
    for (auto& filter : pickupFilters)
        filter.reset();

    for (auto* filter : { &filterHP1, &filterEQ1, &filterEQ2, &filterEQ3, &filterLP1, &distortionFilter })
        filter->reset();

    for (auto& filter : ampFilters)
        filter.reset();

    for (auto* filter : { &filterHP2, &filterEQ4, &filterEQ5, &filterEQ6, &filterLP2, &cabinetHP })
        filter->reset();

    for (auto& band : cabinetBands)
        band.filter.reset();
}

void TaliqAudioProcessor::resetOutputChain()
{
    resetEffectFilters();

    for (auto& filter : bodyFilters)
        filter.reset();

    stereoDelay.reset();
    delay.reset();
    reverb.reset();
    ampReverb.reset();
    resonanceReverb.reset();
}

void TaliqAudioProcessor::silenceAndResetIfNotFinite (juce::AudioBuffer<float>& buffer)
{
    if (taliq::output::isFinite (buffer))
        return;

    buffer.clear();
    resetOutputChain();
}

//==============================================================================
void TaliqAudioProcessor::runOutputChain (juce::AudioBuffer<float>& buffer)
{
    const int type = guitarType;

    if (type == 1 || type == 2)
        applyPickupStage (buffer);

    if (type == 5)
        applyBodyStage (buffer);

    applyResonanceStage (buffer);

    if (! is_ampAllBypass->get())
    {
        if (! is_insert_b->get())
        {
            if (is_preEQ->get())
                applyPreEqualiser (buffer);

            if (isDistortion->get())
                applyDistortion (buffer);
        }

        if (! is_amp_b->get())
        {
            applyAmpDrive (buffer);

            if (is_postEQ->get())
                applyPostEqualiser (buffer);

            applyAmpReverb (buffer);
            applyAmpVolume (buffer);
        }

        if (! is_cabinet_b->get())
            applyCabinet (buffer);

        if (! is_effect_b->get())
        {
            if (is_stereo->get())
                applyStereoWidener (buffer);

            applyDelayEffect (buffer);
            applyReverbEffect (buffer);
        }
    }

    applyMasterVolume (buffer);
}

//==============================================================================
void TaliqAudioProcessor::applyPreEqualiser (juce::AudioBuffer<float>& buffer)
{
    Equaliser equaliser { filterHP1, *filterHP1_freq, *filterHP1_q,
                          { { filterEQ1, *filterEQ1_freq, *filterEQ1_oct, *filterEQ1_gain },
                            { filterEQ2, *filterEQ2_freq, *filterEQ2_oct, *filterEQ2_gain },
                            { filterEQ3, *filterEQ3_freq, *filterEQ3_oct, *filterEQ3_gain } },
                          filterLP1, *filterLP1_freq, *filterLP1_q };
    const auto rate = (float) currentSampleRate;

    processMonoSamples (buffer, isInLongSilence(), [&] (float x) { return equaliser.process (x, rate); });
}

void TaliqAudioProcessor::applyDistortion (juce::AudioBuffer<float>& buffer)
{
    const auto rate = (float) currentSampleRate;

    processMonoSamples (buffer, isInLongSilence(), [&] (float x)
    {
        const float amount = distortionVal->get();
        const float mix = amount / 100.0f;
        float wet = 0.0f;

        if (amount != 0.0f)
        {
            // The corner rises with the amount, so heavier settings lose more of the low end.
            distortionFilter.setHighPass (185.0f + 0.7f * amount, 1.0f, rate);
            wet = saturate (distortionFilter.processSample (x) * (amount / 1000.0f) * (8.0f * amount));
        }

        return mix * wet * (float) (1.5 - (double) mix) + (1.0f - mix) * x;
    });
}

//==============================================================================
void TaliqAudioProcessor::applyAmpDrive (juce::AudioBuffer<float>& buffer)
{
    const auto rate = (float) currentSampleRate;

    processMonoSamples (buffer, isInLongSilence(), [&] (float x)
    {
        const float drive = driveVal->get();
        const float driveShare = drive / 100.0f;
        const float cleanShare = cleanVal->get() / 100.0f;
        const int type = ampType->get();
        float wet = x;

        if (drive != 0.0f && type >= 1 && type <= 3)
            wet = (float) ((double) voiceAmp (ampFilters, type, x, drive, rate) * 0.7);

        // The clean share is mixed in on its own, whatever the drive.
        return driveShare * wet * (float) (1.5 - (double) driveShare) + cleanShare * x;
    });
}

void TaliqAudioProcessor::applyPostEqualiser (juce::AudioBuffer<float>& buffer)
{
    Equaliser equaliser { filterHP2, *filterHP2_freq, *filterHP2_q,
                          { { filterEQ4, *filterEQ4_freq, *filterEQ4_oct, *filterEQ4_gain },
                            { filterEQ5, *filterEQ5_freq, *filterEQ5_oct, *filterEQ5_gain },
                            { filterEQ6, *filterEQ6_freq, *filterEQ6_oct, *filterEQ6_gain } },
                          filterLP2, *filterLP2_freq, *filterLP2_q };
    const auto rate = (float) currentSampleRate;

    processMonoSamples (buffer, isInLongSilence(), [&] (float x) { return equaliser.process (x, rate); });
}

void TaliqAudioProcessor::applyAmpReverb (juce::AudioBuffer<float>& buffer)
{
    // No switch of its own: at wet 0 only the dry path (unity at a dry level of 0.5) is heard.
    ampReverbParams.roomSize = ampReverbS->get();
    ampReverbParams.damping = ampReverbD->get();
    ampReverbParams.wetLevel = ampReverbWet->get();
    ampReverbParams.dryLevel = 0.5f;
    ampReverbParams.width = 0.0f;
    ampReverbParams.freezeMode = 0.0f;
    ampReverb.setParameters (ampReverbParams);

    processInPlace (ampReverb, buffer);
}

void TaliqAudioProcessor::applyAmpVolume (juce::AudioBuffer<float>& buffer)
{
    applyFollowingGain (buffer, ampVol->get(), ampVolApplied);
}
