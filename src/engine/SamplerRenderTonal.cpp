// The tonal kinds, sustained and muted notes: sine partials and a band-limited wavetable layer
// whose upper harmonics go through the tone model's peak bank and decay shelves, then the
// brightness filters and the body resonances. A sample is rendered in three steps (the sources,
// the filters of the upper harmonics, the output), which renderTonalRun takes over a run of
// samples at a time so that the long filter chain runs over a block. The sources stand in
// SamplerRenderTonalSources.cpp.

#include "engine/Sampler.h"
#include "engine/ShapingPowers.h"
#include "tone/FretCurves.h"
#include "tone/RenderFilterTiming.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

using taliq::shaping::integerPower;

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
float SamplerVoice::filterUpperHarmonics (float w)
{
    const int type = audioP->guitarType;

    // The tone model shapes the upper harmonics only; the partial sum bypasses it. Type 1 is
    // played as type 2: the processor turns it into 2 before any note starts.
    switch (type)
    {
        case 1:
        case 2:
            w = applyHarmonicPeaksType2 (w, stringNumber, playedNote);
            w = applyDecayShelfType2 (w, stringNumber, playedNote);
            break;
        case 3:
            w = applyHarmonicPeaksType3 (w, stringNumber, playedNote);
            w = applyDecayShelfType3 (w, stringNumber, playedNote);
            break;
        case 4:
            w = applyHarmonicPeaksType4 (w, stringNumber, playedNote);
            w = applyDecayShelfType4 (w, stringNumber, playedNote);
            break;
        default:
            w = applyHarmonicPeaksType5 (w, stringNumber, playedNote);
            w = applyDecayShelfType5 (w, stringNumber, playedNote);
            break;
    }

    return w;
}

//==============================================================================
bool SamplerVoice::renderTonalOutput (float w)
{
    SamplerVoice& settings = *audioP;
    const double rate = getSampleRate();
    const int type = settings.guitarType;

    if (type >= 1 && type <= 5)
    {
        tone += type == 5 ? 0.2f * w : w;

        if (articulation == 2)
        {
            const float muteBoost = (type >= 3 && ! releasedAsMute) ? 2.0f : 1.0f;
            tone = applyArticulation2And4Eq (tone, stringNumber, playedNote) * muteBoost;
        }

        // Soft notes lose their top end; from velocity 0.78 up the shelf is flat.
        if (type >= 2)
        {
            const float v = juce::jmin (velocityGain, 0.78f);
            const float base = (type == 2 || type == 4) ? -20.0f : (type == 3 ? -8.0f : -5.0f);
            brightnessFilters[3].setHighShelf (static_cast<float> (settings.downTuningRatio * 1000.0), 0.7f,
                                               base - v / 0.78f * base, static_cast<float> (rate));
            tone = brightnessFilters[3].processSample (tone);
        }

        // The low strings of the classical guitar buzz on hard open notes.
        if (type == 5 && articulation == 1 && stringNumber >= 5 && fret == 0
            && elapsedSamples >= 0.16 * rate && velocityGain > 0.76f)
        {
            const float r = (velocityGain - 0.76f) / (1.0f - 0.76f);
            const float b = stringNumber == 6 ? 0.16f : 0.08f;
            const float q = stringNumber == 5 ? 0.7f : 0.8f;
            const auto fs = static_cast<float> (rate);

            lowStringEnvLevel = lowStringEnvelope.getNextSample();
            auto n = static_cast<float> (getNextNoiseSample()) * r * lowStringEnvLevel * 0.01f * 0.25f * b;

            noiseFilters[0].setHighPass (4000.0f, 0.7f, fs);
            n = noiseFilters[0].processSample (n);
            noiseFilters[5].setLowPass (10000.0f, 0.7f, fs);
            n = noiseFilters[5].processSample (n);

            noiseFilters[3].setHighShelf (5000.0f, 0.7f, r * q * 55.0f * lowStringEnvLevel, fs);
            tone = noiseFilters[3].processSample (tone);
            noiseFilters[2].setPeak (4200.0f, 0.1f, r * q * 15.0f * lowStringEnvLevel, fs);
            tone = noiseFilters[2].processSample (tone);
            noiseFilters[1].setPeak (2500.0f, 1.0f, r * q * 5.0f * lowStringEnvLevel, fs);
            tone = noiseFilters[1].processSample (tone);
            tone += n;
        }

        // The string enters behind the pick attack of the note's attack voice.
        if (elapsedSamples >= attackWindow (0.05))
        {
            componentEnvLevel[6] = componentEnvelopes[6].getNextSample();
            componentEnvLevel[5] = componentEnvelopes[5].getNextSample();
            out += velocityGain * tone * componentEnvLevel[3] * componentEnvLevel[6] * componentEnvLevel[5]
                 * stringGainFor (type, stringNumber) * componentEnvLevel[23] * humanizeTiming;
        }
    }

    sampleCounter += 1.0f;

    if (elapsedSamples > (articulation == 1 ? 60.0 : 3.0) * rate)
    {
        endVoice();
        return false;
    }

    // Two fixed body resonances of the acoustic and classical guitars.
    if (type >= 3 && type <= 5 && elapsedSamples >= attackWindow (0.05))
    {
        const float* sine = settings.wavetables->sine();

        for (int b = 0; b < 2; ++b)
        {
            auto& phase = b == 0 ? sourcePhaseA : sourcePhaseB;
            const double ratio = b == 0 ? sourceRatioA : sourceRatioB;
            float s = readTable (sine, phase, settings.downTuningRatio * ratio * settings.fineTuningRatio);

            const float e = sourceEnvelopes[b].getNextSample();
            const int entry = 12 + b;
            const auto shaped = static_cast<float> (static_cast<double> (e / partialDivisor[entry])
                                                    + integerPower (static_cast<double> (e), partialPower[entry]));
            sourceEnvLevel[b] = shaped;
            sourceGain[b] = shaped;

            s = shaped * partialLevel[entry] * 0.7f * s;
            sourceSample[b] = s;
            out += s * velocityGain * componentEnvLevel[3] * componentEnvLevel[6] * componentEnvLevel[5]
                 * humanizeTiming * settings.resonanceVol;
        }
    }

    const auto fs = static_cast<float> (rate);

    // Pick brightness: hard notes open up for a moment.
    brightnessEnvLevel[0] = brightnessEnvelopes[0].getNextSample();
    {
        const float threshold = (type == 1 || type == 2) ? 0.7f : 0.79f;

        if (velocityGain > threshold)
        {
            const float r = (velocityGain - threshold) / (1.0f - threshold);

            if (articulation == 1 || releasedAsMute)
            {
                const auto depth = pickBrightnessDepthFor (type);
                const float x = static_cast<float> (playedNote - 47) / 53.0f;
                brightnessFilters[0].setHighShelf (2538.0f, 0.7f, (depth.low - (depth.low - depth.high) * x) * r * brightnessEnvLevel[0], fs);
            }
            else
            {
                brightnessFilters[0].setPeak (8520.0f, 0.77f, r * 21.6f * brightnessEnvLevel[0], fs);
            }

            out = brightnessFilters[0].processSample (out);
        }
    }

    // The electric string's own resonance peak, guitar type 1 only.
    brightnessEnvLevel[1] = brightnessEnvelopes[1].getNextSample();

    if (type == 1)
    {
        float frequency = 1.0f;

        if (taliq::tone::isValidString (stringNumber))
        {
            const auto* f = stringPeakFrequencies[stringNumber - 1];
            frequency = f[0] + (f[1] - f[0]) * static_cast<float> (fret) / 24.0f;
        }

        brightnessFilters[1].setPeak (frequency, 0.5f, brightnessEnvLevel[1] * 8.0f, fs);
        out = brightnessFilters[1].processSample (out);
    }

    brightnessFilters[2].setHighShelf (5000.0f, 0.7f, settings.brightness * 15.0f * velocityGain, fs);
    out = brightnessFilters[2].processSample (out);

    return true;
}

//==============================================================================
bool SamplerVoice::renderTonalRun (float* left, float* right, int numSamples, float gain, const PitchFactors& pitch)
{
    const int type = audioP->guitarType;
    const double timeLimit = (articulation == 1 ? 60.0 : 3.0) * getSampleRate();

    for (int from = 0; from < numSamples;)
    {
        const int length = juce::jmin (tonalRunLength, numSamples - from);
        const float counterAtStart = sampleCounter;
        int count = 0;
        bool mainEnvelopeEnded = false;

        // The sources of every sample of the run; the output step counts the samples, so the
        // counter is stepped here for the glides and the shaping and set back afterwards. The run
        // stops at the sample on which the output step will end the voice by its time limit.
        while (count < length)
        {
            if (! stepTonalPitch (pitch, runPitch[count]))
            {
                mainEnvelopeEnded = true;
                break;
            }

            runShapingRefresh[count] = shapingRefreshNow();
            runMainLevel[count] = componentEnvLevel[3];
            sampleCounter += 1.0f;

            if (elapsedSamples + static_cast<double> (count++) > timeLimit)
                break;
        }

        const float mainLevelAtEnd = componentEnvLevel[3];
        sampleCounter = counterAtStart;

        std::fill (runTone, runTone + count, 0.0f);
        std::fill (runUpper, runUpper + count, 0.0f);

        if (type >= 1 && type <= 5)
        {
            addPartialsRun (runPitch, runShapingRefresh, runTone, count);
            addFifthAndUpperRun (runPitch, runShapingRefresh, runTone, runUpper, count);
        }

        if (type >= 1 && type <= 5)
            filterUpperHarmonicsRun (runUpper, count);

        for (int k = 0; k < count; ++k)
        {
            out = 0.0f;
            tone = runTone[k];
            componentEnvLevel[3] = runMainLevel[k];

            if (! renderTonalOutput (runUpper[k]))
                return false;

            addToOutput (left, right, from + k, gain);
            elapsedSamples += 1.0;
            ++autoStopCounter;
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
