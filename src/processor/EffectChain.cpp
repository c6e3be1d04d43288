// The effect chain, modelled on a guitar rig: insert (pre-EQ and distortion), amplifier (three
// drive voicings, clean mix, post-EQ, amp reverb, volume), cabinet, effects, master volume. Its
// order and switches, its preparation and the resets of its state live here.

#include "processor/BiquadRun.h"
#include "processor/FilterRun.h"
#include "processor/OutputPath.h"
#include "processor/PluginProcessor.h"

#include <algorithm>

using taliq::output::applyFollowingGain;
using taliq::output::FilterSeries;
using taliq::output::processInPlace;
using taliq::output::processMonoRuns;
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

    // Designs the filters from the settings, taken once per block, and lists them in the order
    // they run. A band at exactly 0 dB is bypassed, not run flat: the signal passes bit for bit
    // and the band keeps its history for when it comes back.
    FilterSeries<5> design (float rate)
    {
        FilterSeries<5> series;
        lowCut.setHighPass (lowCutFreq.get(), lowCutQ.get(), rate);
        series.add (lowCut);

        for (auto& band : bands)
        {
            const float gain = band.gain.get();

            if (gain != 0.0f)
            {
                band.filter.setPeak (band.freq.get(), band.octaves.get(), gain, rate);
                series.add (band.filter);
            }
        }

        highCut.setLowPass (highCutFreq.get(), highCutQ.get(), rate);
        series.add (highCut);
        return series;
    }
};

// Stages that need the dry signal beside the processed one work through a scratch run of this
// many samples at a time.
constexpr int scratchLength = 256;

// Amp voicings. Each shapes the signal before and after a soft clipper driven by the drive gain.
// 1: a bright crunch; 2: a mid-pushed lead with more top; 3: a dark fuzz.
struct AmpVoicing
{
    FilterSeries<2> beforeClipper;
    float clipperGain = 0.0f;
    FilterSeries<5> afterClipper;

    void run (float* x, int numSamples) const noexcept
    {
        beforeClipper.run (x, numSamples);

        for (int n = 0; n < numSamples; ++n)
            x[n] = saturate (x[n] * clipperGain);

        afterClipper.run (x, numSamples);
    }
};

AmpVoicing designAmpVoicing (BiquadFilter (&filters)[14], int type, float drive, float rate)
{
    AmpVoicing voicing;
    const float driveGain = (40.0f * drive) * (drive / 100.0f);
    const float fuzzGain = (2.0f * drive) * (drive / 100.0f);

    auto peakAfter = [&] (int index, float freq, float octaves, float gainDb)
    {
        filters[index].setPeak (freq, octaves, gainDb, rate);
        voicing.afterClipper.add (filters[index]);
    };

    switch (type)
    {
        case 1:
            filters[0].setHighPass (185.0f, 1.0f, rate);
            voicing.beforeClipper.add (filters[0]);
            voicing.clipperGain = driveGain;
            peakAfter (7, 300.0f, 2.5f, 4.0f);
            peakAfter (4, 3820.0f, 1.0f, -3.7f);
            peakAfter (5, 9853.0f, 1.9f, 7.5f);
            break;

        case 2:
            filters[0].setHighPass (185.0f, 1.0f, rate);
            voicing.beforeClipper.add (filters[0]);
            filters[2].setPeak (900.0f, 0.7f, 10.0f, rate);
            voicing.beforeClipper.add (filters[2]);
            voicing.clipperGain = driveGain;
            peakAfter (7, 300.0f, 2.5f, 4.0f);
            peakAfter (4, 3820.0f, 1.0f, -3.7f);
            peakAfter (10, 6230.0f, 0.7f, 1.4f);
            peakAfter (5, 9853.0f, 1.9f, 7.5f);
            filters[11].setHighShelf (1000.0f, 1.0f, 3.0f, rate);
            voicing.afterClipper.add (filters[11]);
            break;

        case 3:
            voicing.clipperGain = fuzzGain;
            filters[11].setHighShelf (4400.0f, 1.0f, -30.0f, rate);
            voicing.afterClipper.add (filters[11]);
            break;

        default:
            break;
    }

    return voicing;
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
    const auto series = equaliser.design ((float) currentSampleRate);

    processMonoRuns (buffer, isInLongSilence(), [&] (float* x, int numSamples) { series.run (x, numSamples); });
}

void TaliqAudioProcessor::applyDistortion (juce::AudioBuffer<float>& buffer)
{
    // The amount is taken once per block.
    const float amount = distortionVal->get();
    const float mix = amount / 100.0f;
    const auto wetShare = (float) (1.5 - (double) mix);
    const float dryShare = 1.0f - mix;
    const float preGain = amount / 1000.0f;
    const float clipperGain = 8.0f * amount;

    // The corner rises with the amount, so heavier settings lose more of the low end.
    if (amount != 0.0f)
        distortionFilter.setHighPass (185.0f + 0.7f * amount, 1.0f, (float) currentSampleRate);

    processMonoRuns (buffer, isInLongSilence(), [&] (float* x, int numSamples)
    {
        float wet[scratchLength];

        for (int start = 0; start < numSamples; start += scratchLength)
        {
            const int length = std::min (scratchLength, numSamples - start);
            float* dry = x + start;

            if (amount != 0.0f)
            {
                std::copy (dry, dry + length, wet);
                processBiquadRun (distortionFilter, wet, length);

                for (int n = 0; n < length; ++n)
                    wet[n] = saturate (wet[n] * preGain * clipperGain);
            }
            else
            {
                std::fill (wet, wet + length, 0.0f);
            }

            for (int n = 0; n < length; ++n)
                dry[n] = mix * wet[n] * wetShare + dryShare * dry[n];
        }
    });
}

//==============================================================================
void TaliqAudioProcessor::applyAmpDrive (juce::AudioBuffer<float>& buffer)
{
    // The settings are taken once per block and the voicing's filters designed before its first
    // sample.
    const float drive = driveVal->get();
    const float driveShare = drive / 100.0f;
    const auto driveMix = (float) (1.5 - (double) driveShare);
    const float cleanShare = cleanVal->get() / 100.0f;
    const int type = ampType->get();
    const bool voiced = drive != 0.0f && type >= 1 && type <= 3;
    const auto voicing = voiced ? designAmpVoicing (ampFilters, type, drive, (float) currentSampleRate) : AmpVoicing {};

    processMonoRuns (buffer, isInLongSilence(), [&] (float* x, int numSamples)
    {
        float wet[scratchLength];

        for (int start = 0; start < numSamples; start += scratchLength)
        {
            const int length = std::min (scratchLength, numSamples - start);
            float* dry = x + start;
            std::copy (dry, dry + length, wet);

            if (voiced)
            {
                voicing.run (wet, length);

                for (int n = 0; n < length; ++n)
                    wet[n] = (float) ((double) wet[n] * 0.7);
            }

            // The clean share is mixed in on its own, whatever the drive.
            for (int n = 0; n < length; ++n)
                dry[n] = driveShare * wet[n] * driveMix + cleanShare * dry[n];
        }
    });
}

void TaliqAudioProcessor::applyPostEqualiser (juce::AudioBuffer<float>& buffer)
{
    Equaliser equaliser { filterHP2, *filterHP2_freq, *filterHP2_q,
                          { { filterEQ4, *filterEQ4_freq, *filterEQ4_oct, *filterEQ4_gain },
                            { filterEQ5, *filterEQ5_freq, *filterEQ5_oct, *filterEQ5_gain },
                            { filterEQ6, *filterEQ6_freq, *filterEQ6_oct, *filterEQ6_gain } },
                          filterLP2, *filterLP2_freq, *filterLP2_q };
    const auto series = equaliser.design ((float) currentSampleRate);

    processMonoRuns (buffer, isInLongSilence(), [&] (float* x, int numSamples) { series.run (x, numSamples); });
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
