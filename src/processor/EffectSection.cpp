// The end of the effect chain: the cabinet equaliser, the effect section (stereo widener, Delay,
// Reverb) and the master volume.

#include "processor/FilterRun.h"
#include "processor/OutputPath.h"
#include "processor/PluginProcessor.h"

using taliq::output::applyFollowingGain;
using taliq::output::FilterSeries;
using taliq::output::processInPlace;
using taliq::output::processMonoRuns;

namespace
{
// Band indices of cabinetBands.
constexpr int lowShelfBand = 0;
constexpr int firstPeakBand = 1;
constexpr int lastPeakBand = 10;
constexpr int highShelfBand = 11;
constexpr int highCutBand = 12;

// The widener's left copy is pulled back a little against the later right copy.
constexpr double widenerLeftLevel = 0.9;

void setBand (CabinetBand& band, float f, float qOrOct, float gain)
{
    band.f = f;
    band.qOrOct = qOrOct;
    band.gain = gain;
}
} // namespace

//==============================================================================
void TaliqAudioProcessor::applyCabinet (juce::AudioBuffer<float>& buffer)
{
    const auto rate = (float) currentSampleRate;

    // The cabinet values are plain fields the editor and the preset readers write; they are taken
    // once per block, and the designs follow them before the first sample.
    cabinetHP_f = myHP_f;
    cabinetHP_q = myHP_q;
    setBand (cabinetBands[0], myLS_f, myLS_q, myLS_g);
    setBand (cabinetBands[1], myEQ01_f, myEQ01_o, myEQ01_g);
    setBand (cabinetBands[2], myEQ02_f, myEQ02_o, myEQ02_g);
    setBand (cabinetBands[3], myEQ03_f, myEQ03_o, myEQ03_g);
    setBand (cabinetBands[4], myEQ04_f, myEQ04_o, myEQ04_g);
    setBand (cabinetBands[5], myEQ05_f, myEQ05_o, myEQ05_g);
    setBand (cabinetBands[6], myEQ06_f, myEQ06_o, myEQ06_g);
    setBand (cabinetBands[7], myEQ07_f, myEQ07_o, myEQ07_g);
    setBand (cabinetBands[8], myEQ08_f, myEQ08_o, myEQ08_g);
    setBand (cabinetBands[9], myEQ09_f, myEQ09_o, myEQ09_g);
    setBand (cabinetBands[10], myEQ10_f, myEQ10_o, myEQ10_g);
    setBand (cabinetBands[11], myHS_f, myHS_q, myHS_g);
    cabinetBands[12].f = myLP_f;
    cabinetBands[12].qOrOct = myLP_q;

    // The filters in the order they run. Bands at exactly 0 dB are bypassed and keep their history.
    FilterSeries<14> chain;

    cabinetHP.setHighPass (cabinetHP_f, cabinetHP_q, rate);
    chain.add (cabinetHP);

    if (auto& band = cabinetBands[lowShelfBand]; band.gain != 0.0f)
    {
        band.filter.setLowShelf (band.f, band.qOrOct, band.gain, rate);
        chain.add (band.filter);
    }

    for (int i = firstPeakBand; i <= lastPeakBand; ++i)
    {
        if (auto& band = cabinetBands[i]; band.gain != 0.0f)
        {
            band.filter.setPeak (band.f, band.qOrOct, band.gain, rate);
            chain.add (band.filter);
        }
    }

    if (auto& band = cabinetBands[highShelfBand]; band.gain != 0.0f)
    {
        band.filter.setHighShelf (band.f, band.qOrOct, band.gain, rate);
        chain.add (band.filter);
    }

    auto& highCut = cabinetBands[highCutBand];
    highCut.filter.setLowPass (highCut.f, highCut.qOrOct, rate);
    chain.add (highCut.filter);

    processMonoRuns (buffer, isInLongSilence(), [&] (float* x, int numSamples) { chain.run (x, numSamples); });
}

//==============================================================================
void TaliqAudioProcessor::applyStereoWidener (juce::AudioBuffer<float>& buffer)
{
    // Two short saturated copies, 1 ms left and 30 ms right, and no dry signal.
    processInPlace (stereoDelay, buffer);

    if (buffer.getNumChannels() < 1)
        return;

    auto* left = buffer.getWritePointer (0);

    for (int n = 0; n < buffer.getNumSamples(); ++n)
        left[n] = (float) ((double) left[n] * widenerLeftLevel);
}

void TaliqAudioProcessor::applyDelayEffect (juce::AudioBuffer<float>& buffer)
{
    if (is_delay->get())
    {
        processInPlace (delay, buffer);
        delayLineCleared = false;
        return;
    }

    // Switched off: the echoes are dropped, so that switching on again starts from an empty line.
    // Nothing writes the line while it is off, so emptying it once is enough.
    if (! delayLineCleared)
    {
        delay.reset();
        delayLineCleared = true;
    }
}

void TaliqAudioProcessor::applyReverbEffect (juce::AudioBuffer<float>& buffer)
{
    if (is_reverb->get())
    {
        reverbParams.roomSize = reverbS->get();
        reverbParams.damping = reverbD->get();
        reverbParams.wetLevel = reverbWet->get();
        reverbParams.dryLevel = 0.5f;
        reverbParams.width = reverbW->get();
        reverbParams.freezeMode = 0.0f;
        reverb.setParameters (reverbParams);

        processInPlace (reverb, buffer);
        reverbCleared = false;
        return;
    }

    // As the Delay: the tail is dropped once when the Reverb goes off.
    if (! reverbCleared)
    {
        reverb.reset();
        reverbCleared = true;
    }
}

//==============================================================================
void TaliqAudioProcessor::applyMasterVolume (juce::AudioBuffer<float>& buffer)
{
    applyFollowingGain (buffer, masterVol->get(), masterVolApplied);
}
