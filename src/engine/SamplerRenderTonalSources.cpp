// The sources of the tonal kinds: the pitch of each sample with its glides, the sine partials
// and the band-limited wavetable layer with its fifth and detuned copies, rendered over a run of
// samples at a time.

#include "engine/Sampler.h"
#include "engine/ShapingPowers.h"

#include <algorithm>
#include <cmath>

using taliq::shaping::shapeRun;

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
