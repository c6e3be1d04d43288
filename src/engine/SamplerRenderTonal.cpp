// The tonal kinds, sustained and muted notes: sine partials and a band-limited wavetable layer
// whose upper harmonics go through the tone model's peak bank and decay shelves, then the
// brightness filters and the body resonances. A sample is rendered in three steps (the sources,
// the filters of the upper harmonics, the output), which renderTonalRun takes over a run of
// samples at a time so that the long filter chain runs over a block. The sources stand in
// SamplerRenderTonalSources.cpp.

#include "processor/BiquadRun.h"
#include "engine/Sampler.h"
#include "engine/ShapingPowers.h"
#include "tone/FretCurves.h"
#include "tone/RenderFilterTiming.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace
{
// Level of the tonal sound by guitar type (rows 1 to 5) and string (columns 1 to 7).
constexpr float stringGains[5][7]
{
    { 1.0f,  0.65f, 0.55f, 0.6f,  1.0f,  1.1f,  1.0f  },
    { 0.6f,  0.55f, 0.5f,  0.4f,  0.5f,  0.5f,  0.55f },
    { 0.36f, 0.6f,  0.58f, 0.5f,  0.43f, 0.44f, 0.47f },
    { 0.5f,  0.5f,  0.5f,  0.5f,  0.5f,  0.5f,  0.5f  },
    { 0.5f,  0.5f,  0.45f, 0.22f, 0.41f, 0.5f,  0.5f  },
};

float stringGainFor (int guitarType, int string) noexcept
{
    if (guitarType < 1 || guitarType > 5 || ! taliq::tone::isValidString (string))
        return 1.0f;

    return stringGains[guitarType - 1][string - 1];
}

// Frequencies of the type-1 string peak at fret 0 and fret 24, by string.
constexpr float stringPeakFrequencies[7][2]
{
    { 5100.0f, 7300.0f }, { 5000.0f, 7200.0f }, { 3080.0f, 6200.0f }, { 3000.0f, 6000.0f },
    { 2500.0f, 4800.0f }, { 1800.0f, 3450.0f }, { 1380.0f, 2000.0f },
};

// Depth of the pick-brightness shelf at note 47 and note 100, by guitar type.
struct ShelfDepth { float low, high; };

ShelfDepth pickBrightnessDepthFor (int guitarType) noexcept
{
    switch (guitarType)
    {
        case 1:
        case 2:  return { 10.0f, 5.0f };
        case 3:  return { 23.0f, 23.0f };
        case 4:  return { 14.0f, 14.0f };
        case 5:  return { 18.0f, 18.0f };
        default: return { 0.0f, 0.0f };
    }
}
} // namespace

//==============================================================================
bool SamplerVoice::renderTonalSample (double bend, double vibrato, double unisonBend, double unisonWheel, double unisonVibrato)
{
    float upper = 0.0f;

    if (! renderTonalSources (bend, vibrato, unisonBend, unisonWheel, unisonVibrato, upper))
    {
        endVoice();
        return false;
    }

    const int type = audioP->guitarType;

    if (type >= 1 && type <= 5)
        upper = filterUpperHarmonics (upper);

    return renderTonalOutput (upper);
}

//==============================================================================
// The tone model shapes the upper harmonics only; the partial sum bypasses it. A single sample
// goes through the same run as a block does.
float SamplerVoice::filterUpperHarmonics (float w)
{
    filterUpperHarmonicsRun (&w, 1);
    return w;
}

//==============================================================================
bool SamplerVoice::renderTonalOutput (float w)
{
    float partialSum = tone;
    const float mainLevel = componentEnvLevel[3];
    float result = 0.0f;

    if (renderTonalOutputRun (&partialSum, &w, &mainLevel, &result, 1) < 1)
    {
        endVoice();
        return false;
    }

    tone = partialSum;
    out = result;
    return true;
}

namespace
{
// The first of `count` consecutive samples, counted from `elapsed`, at which `reached` holds, or
// count when none does. The tests passed here hold from some sample on and stay true.
template <typename Test>
int firstSampleWhere (double elapsed, int count, Test&& reached)
{
    if (count <= 0 || ! reached (elapsed + static_cast<double> (count - 1)))
        return count;

    int k = 0;

    while (! reached (elapsed + static_cast<double> (k)))
        ++k;

    return k;
}

// Steps a float sample counter by one n times. A whole count that stays within 2^24 takes every
// step exactly, so the sum is the same in one addition.
void countSamples (float& counter, int n) noexcept
{
    const float sum = counter + static_cast<float> (n);

    if (counter >= 0.0f && sum <= 16777216.0f && counter == std::floor (counter))
    {
        counter = sum;
        return;
    }

    for (int k = 0; k < n; ++k)
        counter += 1.0f;
}

// True when an envelope gives the same level on every sample of the run.
bool holdsStill (const float* levels, int count) noexcept
{
    return std::all_of (levels + 1, levels + count, [first = levels[0]] (float level) { return level == first; });
}

// A filter whose design follows an envelope, over a run. The design cache makes an unchanged
// design free, so when the envelope holds still for the whole run the filter is designed once
// and run in one go; otherwise it is designed and run sample by sample.
template <typename Design>
void followEnvelopeRun (BiquadFilter& filter, const float* levels, float* samples, int count, Design&& design)
{
    design (levels[0]);

    if (holdsStill (levels, count))
    {
        processBiquadRun (filter, samples, count);
        return;
    }

    samples[0] = filter.processSample (samples[0]);

    for (int k = 1; k < count; ++k)
    {
        design (levels[k]);
        samples[k] = filter.processSample (samples[k]);
    }
}
} // namespace

int SamplerVoice::renderTonalOutputRun (float* tones, const float* upper, const float* mainLevels, float* outs, int count)
{
    jassert (count > 0 && count <= tonalRunLength);

    SamplerVoice& settings = *audioP;
    const double rate = getSampleRate();
    const auto fs = static_cast<float> (rate);
    const int type = settings.guitarType;
    const bool toneModel = type >= 1 && type <= 5;

    // A note past its time limit ends on that sample: the string's filters and envelopes still
    // step on it, the body and brightness stages and the output do not.
    const double timeLimit = (articulation == 1 ? 60.0 : 3.0) * rate;
    const int rendered = firstSampleWhere (elapsedSamples, count, [timeLimit] (double e) { return e > timeLimit; });
    const int stepped = rendered < count ? rendered + 1 : count;

    // The string enters behind the pick attack of the note's attack voice.
    const double stringWindow = attackWindow (0.05);
    const int stringFrom = firstSampleWhere (elapsedSamples, stepped, [stringWindow] (double e) { return e >= stringWindow; });

    // The low strings of the classical guitar buzz on hard open notes.
    const double buzzStart = 0.16 * rate;
    const int buzzFrom = (type == 5 && articulation == 1 && stringNumber >= 5 && fret == 0 && velocityGain > 0.76f)
                       ? firstSampleWhere (elapsedSamples, stepped, [buzzStart] (double e) { return e >= buzzStart; })
                       : stepped;

    // The envelopes of the run, each stepped on the samples its stage renders.
    float level5[tonalRunLength], level6[tonalRunLength];

    if (toneModel && stringFrom < stepped)
    {
        componentEnvelopes[6].getNextSamples (level6 + stringFrom, stepped - stringFrom);
        componentEnvelopes[5].getNextSamples (level5 + stringFrom, stepped - stringFrom);
        componentEnvLevel[6] = level6[stepped - 1];
        componentEnvLevel[5] = level5[stepped - 1];
    }

    if (toneModel)
    {
        if (type == 5)
            for (int k = 0; k < stepped; ++k)
                tones[k] += 0.2f * upper[k];
        else
            for (int k = 0; k < stepped; ++k)
                tones[k] += upper[k];

        if (articulation == 2)
        {
            // The shelves redesign on the refresh samples, which the counter tells.
            const float counterAtStart = sampleCounter;
            const float muteBoost = (type >= 3 && ! releasedAsMute) ? 2.0f : 1.0f;

            for (int k = 0; k < stepped; ++k)
            {
                tones[k] = applyArticulation2And4Eq (tones[k], stringNumber, playedNote) * muteBoost;
                sampleCounter += 1.0f;
            }

            sampleCounter = counterAtStart;
        }

        // Soft notes lose their top end; from velocity 0.78 up the shelf is flat.
        if (type >= 2)
        {
            const float v = juce::jmin (velocityGain, 0.78f);
            const float base = (type == 2 || type == 4) ? -20.0f : (type == 3 ? -8.0f : -5.0f);
            brightnessFilters[3].setHighShelf (static_cast<float> (settings.downTuningRatio * 1000.0), 0.7f,
                                               base - v / 0.78f * base, fs);
        }
    }

    countSamples (sampleCounter, stepped);

    // Two fixed body resonances of the acoustic and classical guitars, as terms of each sample.
    const bool withBody = type >= 3 && type <= 5 && stringFrom < rendered;
    float body[2][tonalRunLength];

    if (withBody)
    {
        const float* sine = settings.wavetables->sine();
        const int length = rendered - stringFrom;
        const float gain = velocityGain, timing = humanizeTiming, volume = settings.resonanceVol;

        for (int b = 0; b < 2; ++b)
        {
            auto& phase = b == 0 ? sourcePhaseA : sourcePhaseB;
            const double step = settings.downTuningRatio * (b == 0 ? sourceRatioA : sourceRatioB) * settings.fineTuningRatio;
            const int entry = 12 + b;
            const float level = partialLevel[entry];

            float shaped[tonalRunLength];
            sourceEnvelopes[b].getNextSamples (shaped, length);
            taliq::shaping::shapeRun (shaped, partialDivisor[entry], partialPower[entry], shaped, length);

            float s = 0.0f;

            for (int i = 0, k = stringFrom; i < length; ++i, ++k)
            {
                s = shaped[i] * level * 0.7f * readTable (sine, phase, step);
                body[b][k] = s * gain * mainLevels[k] * level6[k] * level5[k] * timing * volume;
            }

            sourceEnvLevel[b] = shaped[length - 1];
            sourceGain[b] = shaped[length - 1];
            sourceSample[b] = s;
        }
    }

    // The string's part of a sample's output, from its tone after the brightness shelf, and the
    // body resonances added to it.
    const float gain = velocityGain, stringGain = stringGainFor (type, stringNumber);
    const float accent = componentEnvLevel[23], timing = humanizeTiming;

    auto stringSample = [&] (float t, int k)
    {
        float o = 0.0f + gain * t * mainLevels[k] * level6[k] * level5[k] * stringGain * accent * timing;

        if (withBody)
        {
            o += body[0][k];
            o += body[1][k];
        }

        return o;
    };

    // Pick brightness (hard notes open up for a moment) and the electric string's own resonance
    // peak (type 1), each following its envelope.
    float pickLevels[tonalRunLength], peakLevels[tonalRunLength];

    if (rendered > 0)
    {
        brightnessEnvelopes[0].getNextSamples (pickLevels, rendered);
        brightnessEnvLevel[0] = pickLevels[rendered - 1];
        brightnessEnvelopes[1].getNextSamples (peakLevels, rendered);
        brightnessEnvLevel[1] = peakLevels[rendered - 1];
    }

    const float threshold = (type == 1 || type == 2) ? 0.7f : 0.79f;
    const bool pickBrightness = velocityGain > threshold;
    const float r = (velocityGain - threshold) / (1.0f - threshold);
    const bool pickShelf = articulation == 1 || releasedAsMute;
    const auto depth = pickBrightnessDepthFor (type);
    const float x = static_cast<float> (playedNote - 47) / 53.0f;
    const float pickScale = pickShelf ? (depth.low - (depth.low - depth.high) * x) * r : r * 21.6f;

    auto designPick = [this, pickShelf, pickScale, fs] (float level)
    {
        if (pickShelf)
            brightnessFilters[0].setHighShelf (2538.0f, 0.7f, pickScale * level, fs);
        else
            brightnessFilters[0].setPeak (8520.0f, 0.77f, pickScale * level, fs);
    };

    // The usual run of a sounding note: the brightness shelf, the string's part, the pick
    // brightness at a level that holds for the run and the brightness setting's shelf, side by side.
    if (type >= 2 && type <= 5 && buzzFrom == stepped && stringFrom == 0 && rendered == stepped && rendered >= 2
        && pickBrightness && holdsStill (pickLevels, rendered))
    {
        designPick (pickLevels[0]);
        brightnessFilters[2].setHighShelf (5000.0f, 0.7f, settings.brightness * 15.0f * velocityGain, fs);
        processBiquadTrioRun (brightnessFilters[3], brightnessFilters[0], brightnessFilters[2], tones, outs, rendered,
                              stringSample);
        return rendered;
    }

    if (type >= 2 && type <= 5)
        processBiquadRun (brightnessFilters[3], tones, stepped);

    if (buzzFrom < stepped)
    {
        const float hardness = (velocityGain - 0.76f) / (1.0f - 0.76f);
        const float b = stringNumber == 6 ? 0.16f : 0.08f;
        const float q = stringNumber == 5 ? 0.7f : 0.8f;

        for (int k = buzzFrom; k < stepped; ++k)
        {
            lowStringEnvLevel = lowStringEnvelope.getNextSample();
            auto n = static_cast<float> (getNextNoiseSample()) * hardness * lowStringEnvLevel * 0.01f * 0.25f * b;

            noiseFilters[0].setHighPass (4000.0f, 0.7f, fs);
            n = noiseFilters[0].processSample (n);
            noiseFilters[5].setLowPass (10000.0f, 0.7f, fs);
            n = noiseFilters[5].processSample (n);

            float t = tones[k];
            noiseFilters[3].setHighShelf (5000.0f, 0.7f, hardness * q * 55.0f * lowStringEnvLevel, fs);
            t = noiseFilters[3].processSample (t);
            noiseFilters[2].setPeak (4200.0f, 0.1f, hardness * q * 15.0f * lowStringEnvLevel, fs);
            t = noiseFilters[2].processSample (t);
            noiseFilters[1].setPeak (2500.0f, 1.0f, hardness * q * 5.0f * lowStringEnvLevel, fs);
            t = noiseFilters[1].processSample (t);
            tones[k] = t + n;
        }
    }

    if (rendered == 0)
        return 0;

    std::fill (outs, outs + stringFrom, 0.0f);

    if (toneModel)
        for (int k = stringFrom; k < rendered; ++k)
            outs[k] = stringSample (tones[k], k);
    else
        std::fill (outs + stringFrom, outs + rendered, 0.0f);

    if (pickBrightness)
    {
        auto& filter = brightnessFilters[0];

        // While the level falls the shelf takes a new gain on every sample: the corner's part
        // of the design is worked out once for the run.
        if (pickShelf && ! holdsStill (pickLevels, rendered))
        {
            float gains[tonalRunLength];

            for (int k = 0; k < rendered; ++k)
                gains[k] = pickScale * pickLevels[k];

            static_assert (BiquadFilter::CoefficientRun::capacity >= tonalRunLength);
            BiquadFilter::CoefficientRun coefficients;
            filter.setHighShelfRun (2538.0f, 0.7f, gains, fs, coefficients, rendered);
            processBiquadRun (filter, coefficients, outs, rendered);
        }
        else
        {
            followEnvelopeRun (filter, pickLevels, outs, rendered, designPick);
        }
    }

    if (type == 1)
    {
        float frequency = 1.0f;

        if (taliq::tone::isValidString (stringNumber))
        {
            const auto* f = stringPeakFrequencies[stringNumber - 1];
            frequency = f[0] + (f[1] - f[0]) * static_cast<float> (fret) / 24.0f;
        }

        auto& filter = brightnessFilters[1];
        followEnvelopeRun (filter, peakLevels, outs, rendered,
                           [&] (float level) { filter.setPeak (frequency, 0.5f, level * 8.0f, fs); });
    }

    brightnessFilters[2].setHighShelf (5000.0f, 0.7f, settings.brightness * 15.0f * velocityGain, fs);
    processBiquadRun (brightnessFilters[2], outs, rendered);

    return rendered;
}

//==============================================================================
bool SamplerVoice::renderTonalRun (float* left, float* right, int numSamples, float gain, const PitchFactors& pitch)
{
    const int type = audioP->guitarType;
    const double timeLimit = (articulation == 1 ? 60.0 : 3.0) * getSampleRate();

    for (int from = 0; from < numSamples;)
    {
        const int length = juce::jmin (tonalRunLength, numSamples - from);
        bool mainEnvelopeEnded = false;

        // The sources of every sample of the run (the output step counts the samples). The run
        // stops at the sample on which the output step will end the voice by its time limit.
        const int count = stepTonalPitchRun (pitch, length, timeLimit, mainEnvelopeEnded);
        const float mainLevelAtEnd = componentEnvLevel[3];

        std::fill (runTone, runTone + count, 0.0f);
        std::fill (runUpper, runUpper + count, 0.0f);

        if (type >= 1 && type <= 5)
        {
            addPartialsRun (runPitch, runShapingRefresh, runTone, count);
            addFifthAndUpperRun (runPitch, runShapingRefresh, runTone, runUpper, count);
        }

        if (type >= 1 && type <= 5)
            filterUpperHarmonicsRun (runUpper, count);

        if (count > 0)
        {
            float outs[tonalRunLength];
            const int rendered = renderTonalOutputRun (runTone, runUpper, runMainLevel, outs, count);
            addRunToOutput (left, right, from, outs, rendered, gain);
            elapsedSamples += static_cast<double> (rendered);
            autoStopCounter += rendered;

            // The main level of the last sample the output step took.
            componentEnvLevel[3] = runMainLevel[juce::jmin (rendered, count - 1)];

            if (rendered < count)
            {
                endVoice();
                return false;
            }
        }

        // A main envelope at rest ends the note only now, after the samples before it.
        if (mainEnvelopeEnded)
        {
            componentEnvLevel[3] = mainLevelAtEnd;
            endVoice();
            return false;
        }

        from += count;
    }

    return true;
}
