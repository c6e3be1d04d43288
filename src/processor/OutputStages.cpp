// The guitar output stages: the raw string signal is shaped by guitar type (magnetic pickup for
// the electric guitar, body for the classical) and given a short string-resonance reverb.

#include "processor/FilterRun.h"
#include "processor/OutputPath.h"
#include "processor/PluginProcessor.h"

#include <algorithm>
#include <iterator>

using taliq::output::FilterSeries;
using taliq::output::processInPlace;
using taliq::output::processMonoRuns;

namespace
{
// One peak of the pickup curve. Its gain is baseGain - pickupSlope * pickup, so the low and middle
// bands flatten as the pickup control goes from the neck sound (0) to the bridge sound (1).
struct PickupBand
{
    float centre;
    float octaves;
    float baseGain;
    float pickupSlope;
};

constexpr PickupBand pickupBands[] = {
    { 200.0f, 0.7f, 16.0f, 16.0f },
    { 400.0f, 0.7f, 14.0f, 14.0f },
    { 1500.0f, 0.7f, 6.0f, 6.0f },
    { 2100.0f, 0.27f, 6.0f, 0.0f },
    { 2500.0f, 0.1f, 0.0f, 0.0f },
    { 6000.0f, 0.1f, 6.0f, 0.0f },
};

// The pickup bands use pickupFilters[2] onwards.
constexpr int firstPickupFilter = 2;

// Wet share of the resonance reverb for the acoustic and classical guitars; the electric guitar
// gets none.
constexpr float acousticResonanceWet = 0.175f;

// Longer than the reverb's gain glide (10 ms), so that a wet level of 0 has been reached.
constexpr double resonanceGlideSeconds = 0.02;
} // namespace

void TaliqAudioProcessor::applyPickupStage (juce::AudioBuffer<float>& buffer)
{
    const auto rate = (float) currentSampleRate;

    // The pickup control is taken once per block and the bands are designed before its first sample.
    const float p = pickup->get();
    FilterSeries<std::size (pickupBands)> bands;
    int index = firstPickupFilter;

    for (const auto& band : pickupBands)
    {
        auto& filter = pickupFilters[index++];
        filter.setPeak (band.centre, band.octaves, band.baseGain - band.pickupSlope * p, rate);
        bands.add (filter);
    }

    // A neck pickup is quieter than a bridge pickup: 0.28 at 0, 0.7 at 1.
    const auto level = (float) (0.7 * (0.4 + 0.6 * (double) p));

    processMonoRuns (buffer, isInLongSilence(), [&] (float* x, int numSamples)
    {
        bands.run (x, numSamples);

        for (int n = 0; n < numSamples; ++n)
            x[n] *= level;
    });
}

void TaliqAudioProcessor::applyBodyStage (juce::AudioBuffer<float>& buffer)
{
    const auto rate = (float) currentSampleRate;

    // Less boom, more air: the nylon-string body.
    bodyFilters[0].setLowShelf (200.0f, 0.7f, -5.5f, rate);
    bodyFilters[1].setPeak (8900.0f, 1.0f, 4.0f, rate);
    bodyFilters[2].setHighShelf (5000.0f, 0.7f, 6.5f, rate);

    FilterSeries<3> body;

    for (int i = 0; i < 3; ++i)
        body.add (bodyFilters[i]);

    processMonoRuns (buffer, isInLongSilence(), [&] (float* x, int numSamples) { body.run (x, numSamples); });
}

void TaliqAudioProcessor::applyResonanceStage (juce::AudioBuffer<float>& buffer)
{
    const float volume = resonanceVol->get();
    const bool isAcoustic = guitarType >= 3 && guitarType <= 5;

    // A room of size 0, fully damped: only the early ringing of the strings and the body. A dry
    // level of 0.5 is unity in the JUCE reverb.
    resonanceReverbParams.roomSize = 0.0f;
    resonanceReverbParams.damping = 1.0f;
    resonanceReverbParams.wetLevel = std::min (1.0f, volume) * (isAcoustic ? acousticResonanceWet : 0.0f);
    resonanceReverbParams.dryLevel = 0.5f;
    resonanceReverbParams.width = 0.0f;
    resonanceReverbParams.freezeMode = 0.0f;
    resonanceReverb.setParameters (resonanceReverbParams);

    // At volume 0 the reverb stands still and keeps its tail for later.
    if (volume <= 0.0f)
        return;

    // At wet 0 (the electric guitar) the reverb passes its input unchanged once its gains have
    // glided there (10 ms), so it stands still and costs nothing. Its wet level only comes back
    // with a change to the acoustic guitars, which starts the resonance afresh anyway.
    if (resonanceReverbParams.wetLevel == 0.0f)
    {
        if (resonanceDrySamples >= (int) (currentSampleRate * resonanceGlideSeconds))
        {
            resonanceReverbIdle = true;
            return;
        }

        resonanceDrySamples += buffer.getNumSamples();
    }
    else
    {
        if (resonanceReverbIdle)
            resonanceReverb.reset();

        resonanceReverbIdle = false;
        resonanceDrySamples = 0;
    }

    processInPlace (resonanceReverb, buffer);
}
