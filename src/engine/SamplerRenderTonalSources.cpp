// The sources of the tonal kinds: the pitch of each sample with its glides, the sine partials
// and the band-limited wavetable layer with its fifth and detuned copies, rendered over a run of
// samples at a time.

#include "engine/Sampler.h"
#include "engine/ShapingPowers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#if defined (__SSE2__)
 #include <emmintrin.h>
#endif

using taliq::shaping::shapeRun;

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

// Lane r's values of a run read by a pair of table readers (interleaved, values[2 n + r]),
// shaped, scaled by a level and a gain and added into the sums, sample n of lane 0 before that of
// lane 1: sums[n] += shaped[r][n] x values[2 n + r] x level[r] x gain[r].
struct LaneScales
{
    const float* shaped;
    float level, gain;
};

void addPairRun (float* sums, const float* values, const LaneScales* lanes, int numLanes, int count) noexcept
{
    int n = 0;

#if defined (__SSE2__)
    const __m128 level0 = _mm_set1_ps (lanes[0].level), gain0 = _mm_set1_ps (lanes[0].gain);
    const __m128 level1 = _mm_set1_ps (numLanes > 1 ? lanes[1].level : 0.0f);
    const __m128 gain1 = _mm_set1_ps (numLanes > 1 ? lanes[1].gain : 0.0f);

    for (; n + 4 <= count; n += 4)
    {
        const __m128 first = _mm_loadu_ps (values + 2 * n);
        const __m128 second = _mm_loadu_ps (values + 2 * n + 4);
        __m128 sum = _mm_loadu_ps (sums + n);
        const __m128 v0 = _mm_shuffle_ps (first, second, _MM_SHUFFLE (2, 0, 2, 0));
        sum = _mm_add_ps (sum, _mm_mul_ps (_mm_mul_ps (_mm_mul_ps (_mm_loadu_ps (lanes[0].shaped + n), v0), level0), gain0));

        if (numLanes > 1)
        {
            const __m128 v1 = _mm_shuffle_ps (first, second, _MM_SHUFFLE (3, 1, 3, 1));
            sum = _mm_add_ps (sum, _mm_mul_ps (_mm_mul_ps (_mm_mul_ps (_mm_loadu_ps (lanes[1].shaped + n), v1), level1), gain1));
        }

        _mm_storeu_ps (sums + n, sum);
    }
#endif

    for (; n < count; ++n)
        for (int r = 0; r < numLanes; ++r)
            sums[n] += lanes[r].shaped[n] * values[2 * n + r] * lanes[r].level * lanes[r].gain;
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

    // The main envelope first: it decides how many samples the run has.
    int count = 0;

    while (count < length)
    {
        const float level = mainEnvelope.getNextSample();
        componentEnvLevel[3] = level;

        if (level == 0.0f && mainEnvelopeHasDecayedToZero())
        {
            mainEnvelopeEnded = true;
            break;
        }

        runMainLevel[count] = level;

        if (elapsedSamples + static_cast<double> (count++) > timeLimit)
            break;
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
    stringGlide.factorsFrom (sampleCounter, rate, glide.longTime, glide.longCents, longFactors, count);
    pickGlide.factorsFrom (sampleCounter, rate, glide.shortTime, glide.shortCents, shortFactors, count);

    // The pitch changes only with the glides within a run.
    double ratio = 0.0;

    for (int n = 0; n < count; ++n)
    {
        const double glideNow = longFactors[n] * shortFactors[n];

        if (n == 0 || glideNow != glideRatio)
        {
            glideRatio = glideNow;
            ratio = humanizePitchRatio * glideRatio * settings.downTuningRatio * settings.fineTuningRatio
                  * factors.bend * factors.vibrato * factors.unisonBend * factors.unisonWheel * factors.unisonVibrato
                  * settings.slideRatio * settings.driftRatio;
        }

        runPitch[n] = ratio;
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
void SamplerVoice::shapedLevelsRun (MultiStageEnvelope& envelope, int entry, float& cache, const bool* refresh,
                                    bool allRefresh, float* shaped, int count) noexcept
{
    // A sustaining or idle envelope gives one level for the whole run.
    const bool steady = envelope.state == MultiStageEnvelope::sustainState || envelope.state == MultiStageEnvelope::idle;
    float levels[tonalRunLength];
    envelope.getNextSamples (levels, steady ? 1 : count);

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

    const double pitchBound = taliq::Wavetables::pitchBoundOf (pitch, count);
    float shaped[2][tonalRunLength];
    float values[2 * tonalRunLength];

    for (int i = 0; i < numSounding; i += 2)
    {
        const int numLanes = std::min (2, numSounding - i);
        double sparePhase = 0.0;
        taliq::Wavetables::ReaderPair readers { { sine, sine }, { &sparePhase, &sparePhase }, { 0.0, 0.0 } };
        LaneScales lanes[2];

        for (int r = 0; r < numLanes; ++r)
        {
            const int k = sounding[i + r];
            shapedLevelsRun (partialEnvelopes[k], k, partialShapedLevel[k], refresh, allRefresh, shaped[r], count);
            readers.phases[r] = &partialPhase[k];
            readers.ratios[r] = static_cast<double> (k) * noteRatio;
            lanes[r] = { shaped[r], partialLevel[k], settings.partialGains[k] };
        }

        taliq::Wavetables::readPairRun (readers, pitch, pitchBound, rate, values, count);
        addPairRun (sums, values, lanes, numLanes, count);

        for (int r = 0; r < numLanes; ++r)
        {
            const int k = sounding[i + r];
            const int last = count - 1;
            partialEnvLevel[k] = shaped[r][last];
            partialSample[k] = shaped[r][last] * values[2 * last + r] * lanes[r].level * lanes[r].gain;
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

    // Read in pairs: the upper harmonics with the first copy, the second copy with the fifth.
    float upperAndCopy[2 * tonalRunLength], copyAndFifth[2 * tonalRunLength];
    double sparePhase = 0.0;
    {
        const double pitchBound = taliq::Wavetables::pitchBoundOf (pitch, count);
        const taliq::Wavetables::ReaderPair first { { row, row },
                                                    { &upperTablePhase[j], &upperTableCopyPhase[j][0] },
                                                    { wavetableRatio, static_cast<double> (copyRatios[0]) * wavetableRatio } };
        const taliq::Wavetables::ReaderPair second { { row, sine },
                                                     { &upperTableCopyPhase[j][1], withFifth ? &fifthPhase : &sparePhase },
                                                     { static_cast<double> (copyRatios[1]) * wavetableRatio,
                                                       noteRatio * 5.0 * static_cast<double> (1.0011560f) } };
        taliq::Wavetables::readPairRun (first, pitch, pitchBound, rate, upperAndCopy, count);
        taliq::Wavetables::readPairRun (second, pitch, pitchBound, rate, copyAndFifth, count);
    }

    if (withFifth)
    {
        float fade[tonalRunLength];
        componentEnvelopes[4].getNextSamples (fade, count);
        const float gain = settings.partialGains[5];

        for (int n = 0; n < count; ++n)
        {
            const float m = fade[n] * amount * 0.5f;
            const float t = (1.0f - m) * sums[n];
            const float s = m * partialLevel[5] * 5.0f * copyAndFifth[2 * n + 1];
            sums[n] = t + s * gain;
        }
    }
    else
    {
        // Without the fifth its phase still wraps, and stays.
        fifthPhase = taliq::Wavetables::wrappedPhase (fifthPhase, rate);
    }

    const float level = partialLevel[11];
    float shaped[tonalRunLength];
    shapedLevelsRun (upperTableEnvelope, 11, wavetableShapedLevel, refresh, allTrue (refresh, count), shaped, count);

    for (int n = 0; n < count; ++n)
    {
        float w = shaped[n] * upperAndCopy[2 * n] * level;
        w += shaped[n] * level * copyGains[0] * upperAndCopy[2 * n + 1];
        w += shaped[n] * level * copyGains[1] * copyAndFifth[2 * n];
        upper[n] = w;
    }

    const int last = count - 1;
    upperTableSample[j] = upperAndCopy[2 * last];
    upperTableCopySample[j][0] = upperAndCopy[2 * last + 1];
    upperTableCopySample[j][1] = copyAndFifth[2 * last];
    wavetableEnvLevel = shaped[count - 1];
}
