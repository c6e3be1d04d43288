// The tonal kinds, sustained and muted notes: sine partials and a band-limited wavetable layer
// whose upper harmonics go through the tone model's peak bank and decay shelves, then the
// brightness filters and the body resonances. A sample is rendered in three steps (the sources,
// the filters of the upper harmonics, the output), which renderTonalRun takes over a run of
// samples at a time so that the long filter chain runs over a block.

#include "engine/Sampler.h"
#include "tone/FretCurves.h"
#include "tone/RenderFilterTiming.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace
{
// e^n in double precision for the integer exponents of the tone tables, by repeated squaring:
// the shaping runs for every partial on every sample at the higher qualities.
constexpr double squaringPower (double e, int n) noexcept
{
    double result = 1.0;

    while (n > 0)
    {
        if ((n & 1) != 0)
            result *= e;

        e *= e;
        n >>= 1;
    }

    return result;
}

// The same for one exponent known to the compiler, which unrolls it into the same products.
template <int n>
double squaringPowerOf (double e) noexcept
{
    return squaringPower (e, n);
}

template <int... n>
constexpr auto squaringPowersOf (std::integer_sequence<int, n...>)
{
    return std::array<double (*) (double) noexcept, sizeof... (n)> { &squaringPowerOf<n>... };
}

// The exponents of the tone tables are small: those below 64 go through their unrolled forms.
constexpr auto unrolledPowers = squaringPowersOf (std::make_integer_sequence<int, 64> {});

double integerPower (double e, int n) noexcept
{
    if (n >= 0 && n < (int) unrolledPowers.size())
        return unrolledPowers[(size_t) n] (e);

    if (n < 0)
        return 1.0 / integerPower (e, -n);

    return squaringPower (e, n);
}

// An envelope's levels through a tone table entry's shape, e / divisor + e^n, over a run: the
// loop for each small exponent has its powers unrolled and runs two samples at a time.
template <int n>
void shapeRunOf (const float* e, float divisor, float* shaped, int count) noexcept
{
    for (int i = 0; i < count; ++i)
        shaped[i] = static_cast<float> (static_cast<double> (e[i] / divisor) + squaringPower (static_cast<double> (e[i]), n));
}

template <int... n>
constexpr auto shapeRunsOf (std::integer_sequence<int, n...>)
{
    return std::array<void (*) (const float*, float, float*, int) noexcept, sizeof... (n)> { &shapeRunOf<n>... };
}

constexpr auto unrolledShapeRuns = shapeRunsOf (std::make_integer_sequence<int, 64> {});

void shapeRun (const float* e, float divisor, int power, float* shaped, int count) noexcept
{
    if (power >= 0 && power < (int) unrolledShapeRuns.size())
    {
        unrolledShapeRuns[(size_t) power] (e, divisor, shaped, count);
        return;
    }

    for (int i = 0; i < count; ++i)
        shaped[i] = static_cast<float> (static_cast<double> (e[i] / divisor) + integerPower (static_cast<double> (e[i]), power));
}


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
bool SamplerVoice::renderTonalSources (double bend, double vibrato, double unisonBend, double unisonWheel,
                                       double unisonVibrato, float& upper)
{
    upper = 0.0f;
    double pitch = 1.0;

    if (! stepTonalPitch ({ bend, vibrato, unisonBend, unisonWheel, unisonVibrato }, pitch))
        return false;

    const int type = audioP->guitarType;

    if (type >= 1 && type <= 5)
    {
        const bool refresh = shapingRefreshNow();
        float sum = tone;
        addPartialsRun (&pitch, &refresh, &sum, 1);
        addFifthAndUpperRun (&pitch, &refresh, &sum, &upper, 1);
        tone = sum;
    }

    return true;
}

bool SamplerVoice::shapingRefreshNow() const noexcept
{
    const int quality = juce::jlimit (25, 50, static_cast<int> (audioP->soundQuality));
    const int shapingPeriod = 501 - 10 * quality;
    return static_cast<int> (sampleCounter) % shapingPeriod == 0;
}

bool SamplerVoice::stepTonalPitch (const PitchFactors& factors, double& pitchOut)
{
    SamplerVoice& settings = *audioP;
    const double rate = getSampleRate();
    componentEnvLevel[3] = componentEnvelopes[2].getNextSample();

    if (mainEnvelopeHasDecayedToZero())
        return false;

    settings.lastPitchRatio = humanizePitchRatio;

    // Two glides from sharp down to the pitch: a short one from the pick and a longer one from
    // the string settling; lower frets and harder notes start further off.
    {
        const float g = 1.0f - static_cast<float> (fret) / 24.0f;
        const float c0 = humanizeStep + 5.0f;
        double shortTime = 0.3, longTime = 0.0;
        float shortCents = 0.0f, longCents = 0.0f;

        if (articulation == 1)
        {
            shortCents = velocity * 5.0f * g + c0;

            if (noteShape == 1)
            {
                if (stringNumber >= 4 && stringNumber <= 7)
                {
                    longTime = 2.0;
                    longCents = velocity * 20.0f * g + c0;
                }
            }
            else if (noteOffset == 0)  { longTime = 3.0; longCents = velocity * 10.0f * g + c0; }
            else if (noteOffset == 7)  { longTime = 2.5; longCents = velocity * 7.0f * g + c0; }
            else if (noteOffset == 12) { longTime = 2.0; longCents = velocity * 4.0f * g + c0; }
        }
        else
        {
            shortTime = 0.2;
            shortCents = velocity * 25.0f * g + c0;

            if (noteShape == 1 || noteOffset == 0) { longTime = 1.0;   longCents = shortCents; }
            else if (noteOffset == 7)              { longTime = 0.875; longCents = velocity * 17.0f * g + c0; }
            else if (noteOffset == 12)             { longTime = 0.75;  longCents = velocity * 9.0f * g + c0; }
        }

        glideRatio = stringGlide.factorAt (sampleCounter, rate, longTime, longCents)
                   * pickGlide.factorAt (sampleCounter, rate, shortTime, shortCents);
        settings.lastGlideRatio = glideRatio;
    }

    pitchOut = humanizePitchRatio * glideRatio * settings.downTuningRatio * settings.fineTuningRatio
             * factors.bend * factors.vibrato * factors.unisonBend * factors.unisonWheel * factors.unisonVibrato
             * settings.slideRatio * settings.driftRatio;
    return true;
}

// The sine partials, exact harmonics of the string's fundamental, added into the sums of a run of
// samples partial by partial: each partial's phase, envelope and shaping carry
// through the run in locals, and each sample's sum takes the partials in the same order as
// sample by sample.
void SamplerVoice::shapedLevelsRun (MultiStageEnvelope& envelope, int entry, float& cache, const bool* refresh,
                                    float* shaped, int count) noexcept
{
    float levels[tonalRunLength];
    envelope.getNextSamples (levels, count);

    if (std::all_of (refresh, refresh + count, [] (bool r) { return r; }))
    {
        shapeRun (levels, partialDivisor[entry], partialPower[entry], shaped, count);
    }
    else
    {
        // Held between the refreshes.
        for (int n = 0; n < count; ++n)
        {
            if (refresh[n])
                shapeRun (levels + n, partialDivisor[entry], partialPower[entry], &cache, 1);

            shaped[n] = cache;
        }
    }

    cache = shaped[count - 1];
}

void SamplerVoice::addPartialsRun (const double* pitch, const bool* refresh, float* sums, int count)
{
    if (count <= 0)
        return;

    const SamplerVoice& settings = *audioP;
    const float* sine = settings.wavetables->sine();
    float shaped[tonalRunLength];

    for (int k = 1; k <= partialCount; ++k)
    {
        shapedLevelsRun (partialEnvelopes[k], k, partialShapedLevel[k], refresh, shaped, count);

        const double ratio = static_cast<double> (k) * noteRatio;
        const float level = partialLevel[k];
        const float gain = settings.partialGains[k];
        double phase = partialPhase[k];
        float value = 0.0f;

        for (int n = 0; n < count; ++n)
        {
            const float s = readTable (sine, phase, ratio * pitch[n]);
            value = shaped[n] * s * level * gain;
            sums[n] += value;
        }

        partialPhase[k] = phase;
        partialEnvLevel[k] = shaped[count - 1];
        partialSample[k] = value;
    }
}

void SamplerVoice::addFifthAndUpperRun (const double* pitch, const bool* refresh, float* sums, float* upper, int count)
{
    if (count <= 0)
        return;

    SamplerVoice& settings = *audioP;
    const double rate = getSampleRate();
    const int type = settings.guitarType;
    const auto& tables = *settings.wavetables;
    const float* sine = tables.sine();

    // A fifth partial two cents sharp fades in over the partial sum and beats against it.
    {
        const float amount = type <= 2 ? partialLevel[5] * 0.7f
                                       : (0.3f - static_cast<float> (playedNote - 47) / 53.0f * 0.299f) * partialLevel[5];
        const double ratio = noteRatio * 5.0 * static_cast<double> (1.0011560f);
        float fade[tonalRunLength];

        if (amount > 0.0f)
            componentEnvelopes[4].getNextSamples (fade, count);

        for (int n = 0; n < count; ++n)
        {
            if (fifthPhase >= rate)
                fifthPhase = static_cast<double> (std::fmod (static_cast<float> (fifthPhase), static_cast<float> (rate)));

            if (amount > 0.0f)
            {
                float s = readTable (sine, fifthPhase, ratio * pitch[n]);
                const float m = fade[n] * amount * 0.5f;
                const float t = (1.0f - m) * sums[n];
                s = m * partialLevel[5] * 5.0f * s;
                sums[n] = t + s * settings.partialGains[5];
            }
        }
    }

    // Band-limited upper harmonics with two detuned copies: four cents up and a fifth up.
    {
        const int j = wavetableIndex;
        const float* row = tables.upper (j);
        constexpr float copyRatios[2] { 1.0023131f, 1.4983071f };
        constexpr float copyGains[2] { 0.7f, 0.1f };
        const double copyStepRatios[2] { static_cast<double> (copyRatios[0]) * wavetableRatio,
                                         static_cast<double> (copyRatios[1]) * wavetableRatio };
        const float level = partialLevel[11];
        float shaped[tonalRunLength];

        shapedLevelsRun (upperTableEnvelope, 11, wavetableShapedLevel, refresh, shaped, count);

        for (int n = 0; n < count; ++n)
        {
            const float raw = readTable (row, upperTablePhase[j], wavetableRatio * pitch[n]);
            upperTableSample[j] = raw;
            float w = shaped[n] * raw * level;

            for (int c = 0; c < 2; ++c)
            {
                const float v = readTable (row, upperTableCopyPhase[j][c], copyStepRatios[c] * pitch[n]);
                upperTableCopySample[j][c] = v;
                w += shaped[n] * level * copyGains[c] * v;
            }

            upper[n] = w;
        }

        wavetableEnvLevel = shaped[count - 1];
    }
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
