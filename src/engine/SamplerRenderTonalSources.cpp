// The sources of the tonal kinds: the pitch of each sample with its glides, the sine partials
// and the band-limited wavetable layer with its fifth and detuned copies, rendered over a run of
// samples at a time.

#include "engine/Sampler.h"
#include "engine/PartialLaneSums.h"
#include "engine/ShapingPowers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#if defined (__SSE2__)
 #include <emmintrin.h>
#endif

using taliq::shaping::shapeRun;
using taliq::lanes::addFourLanes;
using taliq::lanes::addLanesRun;
using taliq::lanes::LaneScales;
using taliq::lanes::FifthAndUpperMix;

#if defined (__SSE2__)
using taliq::lanes::loadLanes;
#endif

namespace
{
// The two glides of a tonal note from sharp down to its pitch: a short one from the pick and a
// longer one from the string settling. They depend only on the note.
struct GlideDepths
{
    double shortTime = 0.3, longTime = 0.0;
    float shortCents = 0.0f, longCents = 0.0f;
};

bool allTrue (const bool* flags, int count) noexcept
{
    // A false bool is a zero byte.
    return std::memchr (flags, 0, static_cast<size_t> (count)) == nullptr;
}

// A sustaining or idle envelope gives one level for the whole run: its first alone is stepped.
bool isSteady (const MultiStageEnvelope& envelope) noexcept
{
    return envelope.state == MultiStageEnvelope::sustainState || envelope.state == MultiStageEnvelope::idle;
}
} // namespace

//==============================================================================
bool SamplerVoice::renderTonalSources (double bend, double vibrato, double unisonBend, double unisonWheel,
                                       double unisonVibrato, float& upper)
{
    upper = 0.0f;
    bool mainEnvelopeEnded = false;

    if (stepTonalPitchRun ({ bend, vibrato, unisonBend, unisonWheel, unisonVibrato }, 1,
                           std::numeric_limits<double>::infinity(), mainEnvelopeEnded) == 0)
        return false;

    const int type = audioP->guitarType;

    if (type >= 1 && type <= 5)
    {
        float sum = tone;
        addPartialsRun (runPitch, runShapingRefresh, &sum, 1);
        addFifthAndUpperRun (runPitch, runShapingRefresh, &sum, &upper, 1);
        tone = sum;
    }

    return true;
}

int SamplerVoice::stepTonalPitchRun (const PitchFactors& factors, int length, double timeLimit, bool& mainEnvelopeEnded)
{
    SamplerVoice& settings = *audioP;
    MultiStageEnvelope& mainEnvelope = componentEnvelopes[2];
    mainEnvelopeEnded = false;

    // The run stops after the sample on which the output step will end the note by its time
    // limit, if that falls inside it.
    int runEnd = length;

    if (elapsedSamples + static_cast<double> (length - 1) > timeLimit)
    {
        for (int c = 0; c < length; ++c)
        {
            if (elapsedSamples + static_cast<double> (c) > timeLimit)
            {
                runEnd = c + 1;
                break;
            }
        }
    }

    // The main envelope first: it decides how many samples the run has. A hold or a sustain at
    // a level other than 0 cannot end the note.
    int count = 0;

    while (count < runEnd)
    {
        if (const int held = mainEnvelope.getNextHeldSamples (runMainLevel + count, runEnd - count); held > 0)
        {
            count += held;
            componentEnvLevel[3] = runMainLevel[count - 1];
            continue;
        }

        const float level = mainEnvelope.getNextSample();
        componentEnvLevel[3] = level;

        if (level == 0.0f && mainEnvelopeHasDecayedToZero())
        {
            mainEnvelopeEnded = true;
            break;
        }

        runMainLevel[count++] = level;
    }

    if (count == 0)
        return 0;

    settings.lastPitchRatio = humanizePitchRatio;

    // Lower frets and harder notes start further off.
    GlideDepths glide;
    {
        const float g = 1.0f - static_cast<float> (fret) / 24.0f;
        const float c0 = humanizeStep + 5.0f;

        if (articulation == 1)
        {
            glide.shortCents = velocity * 5.0f * g + c0;

            if (noteShape == 1)
            {
                if (stringNumber >= 4 && stringNumber <= 7)
                {
                    glide.longTime = 2.0;
                    glide.longCents = velocity * 20.0f * g + c0;
                }
            }
            else if (noteOffset == 0)  { glide.longTime = 3.0; glide.longCents = velocity * 10.0f * g + c0; }
            else if (noteOffset == 7)  { glide.longTime = 2.5; glide.longCents = velocity * 7.0f * g + c0; }
            else if (noteOffset == 12) { glide.longTime = 2.0; glide.longCents = velocity * 4.0f * g + c0; }
        }
        else
        {
            glide.shortTime = 0.2;
            glide.shortCents = velocity * 25.0f * g + c0;

            if (noteShape == 1 || noteOffset == 0) { glide.longTime = 1.0;   glide.longCents = glide.shortCents; }
            else if (noteOffset == 7)              { glide.longTime = 0.875; glide.longCents = velocity * 17.0f * g + c0; }
            else if (noteOffset == 12)             { glide.longTime = 0.75;  glide.longCents = velocity * 9.0f * g + c0; }
        }
    }

    const double rate = getSampleRate();
    double longFactors[tonalRunLength], shortFactors[tonalRunLength];
    const int gliding = std::max (stringGlide.factorsFrom (sampleCounter, rate, glide.longTime, glide.longCents, longFactors, count),
                                  pickGlide.factorsFrom (sampleCounter, rate, glide.shortTime, glide.shortCents, shortFactors, count));

    // The pitch changes only with the glides within a run.
    auto pitchWith = [&] (double glideNow)
    {
        return humanizePitchRatio * glideNow * settings.downTuningRatio * settings.fineTuningRatio
             * factors.bend * factors.vibrato * factors.unisonBend * factors.unisonWheel * factors.unisonVibrato
             * settings.slideRatio * settings.driftRatio;
    };

    double ratio = 0.0;

    for (int n = 0; n < gliding; ++n)
    {
        const double glideNow = longFactors[n] * shortFactors[n];

        if (n == 0 || glideNow != glideRatio)
        {
            glideRatio = glideNow;
            ratio = pitchWith (glideRatio);
        }

        runPitch[n] = ratio;
    }

    if (gliding < count)
    {
        glideRatio = longFactors[count - 1] * shortFactors[count - 1];
        std::fill (runPitch + gliding, runPitch + count, pitchWith (glideRatio));
    }

    settings.lastGlideRatio = glideRatio;

    // The shaping of the partials is refreshed once every period, counted in samples of the note.
    const int quality = juce::jlimit (25, 50, static_cast<int> (settings.soundQuality));
    const int shapingPeriod = 501 - 10 * quality;

    if (shapingPeriod == 1)
    {
        std::fill (runShapingRefresh, runShapingRefresh + count, true);
    }
    else
    {
        float counter = sampleCounter;

        for (int n = 0; n < count; ++n)
        {
            runShapingRefresh[n] = static_cast<int> (counter) % shapingPeriod == 0;
            counter += 1.0f;
        }
    }

    return count;
}

//==============================================================================
// The sine partials, exact harmonics of the string's fundamental, added into the sums of a run of
// samples two partials at a time: each partial's phase, envelope and shaping carry through the
// run, and each sample's sum takes the partials in the same order as sample by sample.
void SamplerVoice::shapedLevelsRun (const float* levels, bool steady, int entry, float& cache, const bool* refresh,
                                    bool allRefresh, float* shaped, int count) noexcept
{
    if (allRefresh)
    {
        shapeRun (levels, partialDivisor[entry], partialPower[entry], shaped, steady ? 1 : count);

        if (steady)
            std::fill (shaped + 1, shaped + count, shaped[0]);
    }
    else
    {
        // Held between the refreshes.
        for (int n = 0; n < count; ++n)
        {
            if (refresh[n])
                shapeRun (levels + (steady ? 0 : n), partialDivisor[entry], partialPower[entry], &cache, 1);

            shaped[n] = cache;
        }
    }

    cache = shaped[count - 1];
}

bool SamplerVoice::partialIsSilentForGood (int k) const noexcept
{
    const auto& envelope = partialEnvelopes[k];
    const bool atRestAtZero = envelope.state == MultiStageEnvelope::idle
                           || (envelope.state == MultiStageEnvelope::sustainState && envelope.parameters.sustain == 0.0f);

    if (! atRestAtZero || partialShapedLevel[k] != 0.0f)
        return false;

    // The shape of level 0 (NaN for a divisor of 0, 1 for a power of 0).
    float shapedZero = 1.0f;
    const float zero = 0.0f;
    shapeRun (&zero, partialDivisor[k], partialPower[k], &shapedZero, 1);

    // 0 times a finite table value, level and gain is 0 (of either sign, which leaves a sum as it is).
    return shapedZero == 0.0f && std::isfinite (partialLevel[k]) && std::isfinite (audioP->partialGains[k]);
}

void SamplerVoice::addPartialsRun (const double* pitch, const bool* refresh, float* sums, int count)
{
    if (count <= 0)
        return;

    const SamplerVoice& settings = *audioP;
    const float* sine = settings.wavetables->sine();
    const double rate = getSampleRate();
    const bool allRefresh = allTrue (refresh, count);

    // A partial that has died away for good is left out, its phase with it: it is never heard
    // again in this note, and the next note starts every phase afresh. Its envelope stays at
    // rest as stepping it would leave it.
    int sounding[50];
    int numSounding = 0;

    for (int k = 1; k <= partialCount; ++k)
    {
        if (partialIsSilentForGood (k))
        {
            auto& envelope = partialEnvelopes[k];

            if (envelope.state == MultiStageEnvelope::sustainState)
                envelope.envelopeVal = envelope.parameters.sustain;

            partialEnvLevel[k] = 0.0f;
            partialSample[k] = 0.0f;
        }
        else
        {
            sounding[numSounding++] = k;
        }
    }

    // The envelopes of up to twelve partials at a time step together, ahead of their groups:
    // their decays' chains of steps then overlap.
    constexpr int batch = 12;
    float levels[batch][tonalRunLength];
    bool steady[batch];

    auto stepEnvelopes = [&] (int first)
    {
        const int numEnvelopes = std::min (batch, numSounding - first);
        MultiStageEnvelope* moving[batch];
        float* movingLevels[batch];
        int numMoving = 0;

        for (int b = 0; b < numEnvelopes; ++b)
        {
            auto& envelope = partialEnvelopes[sounding[first + b]];
            steady[b] = isSteady (envelope);

            if (steady[b])
            {
                envelope.getNextSamples (levels[b], 1);
            }
            else
            {
                moving[numMoving] = &envelope;
                movingLevels[numMoving++] = levels[b];
            }
        }

        MultiStageEnvelope::getNextSamplesTogether (moving, movingLevels, numMoving, count);
    };

    // Four partials side by side while three or more are left, then two. A group never straddles
    // two batches of envelopes: every group but the last starts four partials after the one before.
    static_assert (batch % 4 == 0);
    const double pitchBound = taliq::Wavetables::pitchBoundOf (pitch, count);
    float shaped[4][tonalRunLength];
    float values[4 * tonalRunLength];

    auto addGroup = [&] (auto& readers, int first, int numLanes)
    {
        constexpr int lanes = static_cast<int> (sizeof (readers.tables) / sizeof (readers.tables[0]));
        double sparePhases[static_cast<size_t> (lanes)] {};
        LaneScales scales[static_cast<size_t> (lanes)];

        if (first % batch == 0)
            stepEnvelopes (first);

        for (int r = 0; r < lanes; ++r)
        {
            const bool used = r < numLanes;
            const int k = used ? sounding[first + r] : 0;

            if (used)
            {
                const int b = (first + r) % batch;
                shapedLevelsRun (levels[b], steady[b], k, partialShapedLevel[k], refresh, allRefresh, shaped[r], count);
            }

            readers.tables[r] = sine;
            readers.phases[r] = used ? &partialPhase[k] : &sparePhases[r];
            readers.ratios[r] = used ? static_cast<double> (k) * noteRatio : 0.0;
            scales[r] = { shaped[r], used ? partialLevel[k] : 0.0f, used ? settings.partialGains[k] : 0.0f };
        }

        taliq::Wavetables::readRun (readers, pitch, pitchBound, rate, values, count);
        if constexpr (lanes == 4)
            addFourLanes (sums, values, scales, numLanes, count);
        else
            addLanesRun<lanes> (sums, values, scales, numLanes, count);

        const int last = count - 1;

        for (int r = 0; r < numLanes; ++r)
        {
            const int k = sounding[first + r];
            partialEnvLevel[k] = shaped[r][last];
            partialSample[k] = shaped[r][last] * values[lanes * last + r] * scales[r].level * scales[r].gain;
        }
    };

    for (int i = 0; i < numSounding;)
    {
        const int left = numSounding - i;

        if (left >= 3)
        {
            taliq::Wavetables::Readers<4> readers {};
            addGroup (readers, i, std::min (4, left));
            i += 4;
        }
        else
        {
            taliq::Wavetables::Readers<2> readers {};
            addGroup (readers, i, left);
            i += 2;
        }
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
    const int j = wavetableIndex;
    const float* row = tables.upper (j);

    // A fifth partial two cents sharp fades in over the partial sum and beats against it; the
    // band-limited upper harmonics come with two detuned copies, four cents up and a fifth up.
    // The four phases are read two by two.
    const float amount = type <= 2 ? partialLevel[5] * 0.7f
                                   : (0.3f - static_cast<float> (playedNote - 47) / 53.0f * 0.299f) * partialLevel[5];
    const bool withFifth = amount > 0.0f;
    constexpr float copyRatios[2] { 1.0023131f, 1.4983071f };
    constexpr float copyGains[2] { 0.7f, 0.1f };

    // The four read side by side: the upper harmonics, the two copies, the fifth.
    float read[4 * tonalRunLength];
    double sparePhase = 0.0;
    {
        const taliq::Wavetables::Readers<4> readers {
            { row, row, row, sine },
            { &upperTablePhase[j], &upperTableCopyPhase[j][0], &upperTableCopyPhase[j][1], withFifth ? &fifthPhase : &sparePhase },
            { wavetableRatio, static_cast<double> (copyRatios[0]) * wavetableRatio, static_cast<double> (copyRatios[1]) * wavetableRatio,
              noteRatio * 5.0 * static_cast<double> (1.0011560f) }
        };
        taliq::Wavetables::readRun (readers, pitch, taliq::Wavetables::pitchBoundOf (pitch, count), rate, read, count);
    }

    float fade[tonalRunLength];
    float shaped[tonalRunLength];
    const float level = partialLevel[11];
    const float fifthLevel = partialLevel[5];
    const float fifthGain = settings.partialGains[5];

    if (withFifth)
        componentEnvelopes[4].getNextSamples (fade, count);
    else
        fifthPhase = taliq::Wavetables::wrappedPhase (fifthPhase, rate);  // without the fifth its phase still wraps, and stays

    {
        const bool steady = isSteady (upperTableEnvelope);
        float levels[tonalRunLength];
        upperTableEnvelope.getNextSamples (levels, steady ? 1 : count);
        shapedLevelsRun (levels, steady, 11, wavetableShapedLevel, refresh, allTrue (refresh, count), shaped, count);
    }

    int n = 0;

#if defined (TALIQ_WIDE_LANES)
    if (taliq::processorHasAvx)
        n = taliq::lanes::mixFifthAndUpperWide ({ read, fade, shaped, amount, fifthLevel, fifthGain, level, copyGains[0], copyGains[1], withFifth },
                                  sums, upper, count);
#endif

#if defined (__SSE2__)
    {
        const __m128 amounts = _mm_set1_ps (amount), halves = _mm_set1_ps (0.5f), ones = _mm_set1_ps (1.0f);
        const __m128 fifthLevels = _mm_set1_ps (fifthLevel), fives = _mm_set1_ps (5.0f), fifthGains = _mm_set1_ps (fifthGain);
        const __m128 levels = _mm_set1_ps (level);
        const __m128 copyGain0 = _mm_set1_ps (copyGains[0]), copyGain1 = _mm_set1_ps (copyGains[1]);

        for (; n + 4 <= count; n += 4)
        {
            __m128 v[4];
            loadLanes<4> (read + 4 * n, v);

            if (withFifth)
            {
                const __m128 m = _mm_mul_ps (_mm_mul_ps (_mm_loadu_ps (fade + n), amounts), halves);
                const __m128 t = _mm_mul_ps (_mm_sub_ps (ones, m), _mm_loadu_ps (sums + n));
                const __m128 f = _mm_mul_ps (_mm_mul_ps (_mm_mul_ps (m, fifthLevels), fives), v[3]);
                _mm_storeu_ps (sums + n, _mm_add_ps (t, _mm_mul_ps (f, fifthGains)));
            }

            const __m128 e = _mm_loadu_ps (shaped + n);
            const __m128 el = _mm_mul_ps (e, levels);
            __m128 w = _mm_mul_ps (_mm_mul_ps (e, v[0]), levels);
            w = _mm_add_ps (w, _mm_mul_ps (_mm_mul_ps (el, copyGain0), v[1]));
            w = _mm_add_ps (w, _mm_mul_ps (_mm_mul_ps (el, copyGain1), v[2]));
            _mm_storeu_ps (upper + n, w);
        }
    }
#endif

    for (; n < count; ++n)
    {
        const float* v = read + 4 * n;

        if (withFifth)
        {
            const float m = fade[n] * amount * 0.5f;
            const float t = (1.0f - m) * sums[n];
            const float f = m * fifthLevel * 5.0f * v[3];
            sums[n] = t + f * fifthGain;
        }

        float w = shaped[n] * v[0] * level;
        w += shaped[n] * level * copyGains[0] * v[1];
        w += shaped[n] * level * copyGains[1] * v[2];
        upper[n] = w;
    }

    const float* lastRead = read + 4 * (count - 1);
    upperTableSample[j] = lastRead[0];
    upperTableCopySample[j][0] = lastRead[1];
    upperTableCopySample[j][1] = lastRead[2];
    wavetableEnvLevel = shaped[count - 1];
}
