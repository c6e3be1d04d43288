#include "processor/BiquadFilter.h"

#include <cmath>

#if defined (__SSE2__)
 #include <emmintrin.h>
#endif

namespace
{
constexpr double twoPi = 6.283185307179586;

// Half the natural log of 2 to seven digits: the octave-width term of the peaking design.
constexpr double halfLn2 = 0.3465735;

/** Holds x at lo or above; NaN passes through so that it still shows in the output. */
float atLeast (float x, float lo)
{
    return x < lo ? lo : x;
}
} // namespace

void BiquadFilter::reset()
{
    a0 = 1.0f;
    a1 = 0.0f;
    a2 = 0.0f;
    b0 = 1.0f;
    b1 = 0.0f;
    b2 = 0.0f;

    freq = 440.0f;
    bandwidth = 0.7f;
    q = 1.0f;
    gainDb = 0.0f;
    sampleRate = 44100.0f;

    y1 = 0.0f;
    y2 = 0.0f;
    x1 = 0.0f;
    x2 = 0.0f;

    normalise();
}

bool BiquadFilter::resetIfNotFinite() noexcept
{
    if (std::isfinite (x1) && std::isfinite (x2) && std::isfinite (y1) && std::isfinite (y2))
        return false;

    reset();
    return true;
}

float BiquadFilter::amplitudeFor (float gainDb)
{
    // NaN passes through, as in angleFor's hold, so that it still shows in the output.
    gainDb = gainDb > maxGainDb ? maxGainDb : gainDb;
    gainDb = gainDb < -maxGainDb ? -maxGainDb : gainDb;
    return std::pow (10.0f, gainDb / 40.0f);
}

float BiquadFilter::angleFor (float f, float rate)
{
    // The cookbook designs fall apart at and above half the rate (a 20 kHz corner at 32 kHz),
    // and at or below 0 Hz; keep the design frequency inside (0, rate / 2).
    const float upper = rate * maxFrequencyRatio;
    f = f > upper ? upper : f;
    f = atLeast (f, minFrequency);
    return (float) (twoPi * (double) f / (double) rate);
}

const BiquadFilter::Angle& BiquadFilter::angleOf (float f, float rate)
{
    if (! (angleKnown && f == angle.freq && rate == angle.rate))
    {
        angle.w = angleFor (f, rate);
        angle.cosW = std::cos (angle.w);
        angle.sinW = std::sin (angle.w);
        angle.freq = f;
        angle.rate = rate;
        angleKnown = true;
    }

    return angle;
}

void BiquadFilter::designLowPass (float newFreq, float newQ, float newSampleRate)
{
    const auto& a = angleOf (newFreq, newSampleRate);
    const float cosW = a.cosW;
    const float sinW = a.sinW;
    const float qd = atLeast (newQ, minQ);
    const float alpha = sinW / (qd + qd);

    a0 = 1.0f + alpha;
    a1 = -2.0f * cosW;
    a2 = 1.0f - alpha;
    b1 = 1.0f - cosW;
    b0 = (1.0f - cosW) * 0.5f;
    b2 = b0;

    freq = newFreq;
    q = newQ;
    sampleRate = newSampleRate;
    normalise();
}

void BiquadFilter::designHighPass (float newFreq, float newQ, float newSampleRate)
{
    const auto& a = angleOf (newFreq, newSampleRate);
    const float cosW = a.cosW;
    const float sinW = a.sinW;
    const float qd = atLeast (newQ, minQ);
    const float alpha = sinW / (qd + qd);

    a0 = 1.0f + alpha;
    a1 = -2.0f * cosW;
    a2 = 1.0f - alpha;
    b0 = (1.0f + cosW) * 0.5f;
    b2 = b0;
    b1 = -(1.0f + cosW);

    freq = newFreq;
    q = newQ;
    sampleRate = newSampleRate;
    normalise();
}

void BiquadFilter::designLowShelf (float newFreq, float newQ, float newGainDb, float newSampleRate)
{
    const auto& a = angleOf (newFreq, newSampleRate);
    const float cosW = a.cosW;
    const float sinW = a.sinW;
    const float A = amplitudeFor (newGainDb);
    const float beta = (std::sqrt (A) / atLeast (newQ, minQ)) * sinW;

    a0 = (A + 1.0f) + (A - 1.0f) * cosW + beta;
    a1 = -2.0f * ((A - 1.0f) + (A + 1.0f) * cosW);
    a2 = (A + 1.0f) + (A - 1.0f) * cosW - beta;
    b0 = A * ((A + 1.0f) - (A - 1.0f) * cosW + beta);
    b1 = 2.0f * A * ((A - 1.0f) - (A + 1.0f) * cosW);
    b2 = A * ((A + 1.0f) - (A - 1.0f) * cosW - beta);

    freq = newFreq;
    q = newQ;
    gainDb = newGainDb;
    sampleRate = newSampleRate;
    normalise();
}

void BiquadFilter::designHighShelf (float newFreq, float newQ, float newGainDb, float newSampleRate)
{
    const auto& a = angleOf (newFreq, newSampleRate);
    const float cosW = a.cosW;
    const float sinW = a.sinW;
    highShelfTerms (amplitudeFor (newGainDb), cosW, sinW, atLeast (newQ, minQ));

    freq = newFreq;
    q = newQ;
    gainDb = newGainDb;
    sampleRate = newSampleRate;
    normalise();
}

void BiquadFilter::setHighShelfRun (float newFreq, float newQ, const float* newGainsDb, float newSampleRate,
                                    CoefficientRun& run, int n)
{
    jassert (n <= CoefficientRun::capacity);

    if (n <= 0)
        return;

    auto keep = [this, &run] (int k)
    {
        run.nb0[k] = nb0;
        run.nb1[k] = nb1;
        run.nb2[k] = nb2;
        run.na1[k] = na1;
        run.na2[k] = na2;
    };

    // After the first call the cache holds this corner, Q and rate, so a later call redesigns
    // exactly when its gain differs from the one before (or is NaN).
    setHighShelf (newFreq, newQ, newGainsDb[0], newSampleRate);
    keep (0);

    const auto& a = angleOf (newFreq, newSampleRate);
    const float cosW = a.cosW, sinW = a.sinW;
    const float qd = atLeast (newQ, minQ);

    int k = 1;

    while (k < n && newGainsDb[k] == gainDb)
        keep (k++);

    if (k == n)
        return;

    // From the first change on, every sample is a shelf designed at its own gain, the same
    // arithmetic on each: the amplitudes one by one, the rest four samples at a time.
    float amplitudes[CoefficientRun::capacity];

    for (int i = k; i < n; ++i)
        amplitudes[i] = amplitudeFor (newGainsDb[i]);

#if defined (__SSE2__)
    const __m128 cosW4 = _mm_set1_ps (cosW), sinW4 = _mm_set1_ps (sinW), qd4 = _mm_set1_ps (qd);
    const __m128 one = _mm_set1_ps (1.0f), two = _mm_set1_ps (2.0f), minusTwo = _mm_set1_ps (-2.0f);

    for (; k + 4 <= n; k += 4)
    {
        const __m128 A = _mm_loadu_ps (amplitudes + k);
        const __m128 beta = _mm_mul_ps (_mm_div_ps (_mm_sqrt_ps (A), qd4), sinW4);
        const __m128 up = _mm_add_ps (A, one), down = _mm_sub_ps (A, one);
        const __m128 lowSide = _mm_sub_ps (up, _mm_mul_ps (down, cosW4));
        const __m128 highSide = _mm_add_ps (up, _mm_mul_ps (down, cosW4));

        const __m128 c0 = _mm_add_ps (lowSide, beta);
        const __m128 c1 = _mm_mul_ps (two, _mm_sub_ps (down, _mm_mul_ps (up, cosW4)));
        const __m128 c2 = _mm_sub_ps (lowSide, beta);
        const __m128 d0 = _mm_mul_ps (A, _mm_add_ps (highSide, beta));
        const __m128 d1 = _mm_mul_ps (_mm_mul_ps (minusTwo, A), _mm_add_ps (down, _mm_mul_ps (up, cosW4)));
        const __m128 d2 = _mm_mul_ps (A, _mm_sub_ps (highSide, beta));

        _mm_storeu_ps (run.nb0 + k, _mm_div_ps (d0, c0));
        _mm_storeu_ps (run.nb1 + k, _mm_div_ps (d1, c0));
        _mm_storeu_ps (run.nb2 + k, _mm_div_ps (d2, c0));
        _mm_storeu_ps (run.na1 + k, _mm_div_ps (c1, c0));
        _mm_storeu_ps (run.na2 + k, _mm_div_ps (c2, c0));
    }
#endif

    for (; k < n; ++k)
    {
        highShelfTerms (amplitudes[k], cosW, sinW, qd);
        normalise();
        keep (k);
    }

    // The filter ends designed for the last gain.
    highShelfTerms (amplitudes[n - 1], cosW, sinW, qd);
    gainDb = newGainsDb[n - 1];
    normalise();
}

void BiquadFilter::designPeak (float newFreq, float newBandwidth, float newGainDb, float newSampleRate)
{
    freq = newFreq;
    bandwidth = newBandwidth;
    gainDb = newGainDb;
    sampleRate = newSampleRate;

    // A peak above what the rate carries boosts or cuts nothing the rate can hold. Held at the
    // top of the band instead, every such peak of a bank would land on the same frequency and
    // their gains would add up there (a dozen harmonic peaks at 8 kHz, a few hundred dB).
    if (newFreq > newSampleRate * maxFrequencyRatio)
    {
        a0 = b0 = 1.0f;
        a1 = a2 = b1 = b2 = 0.0f;
        normalise();
        return;
    }

    const auto& a = angleOf (newFreq, newSampleRate);
    const float w = a.w;
    const float cosW = a.cosW;
    const float s = a.sinW;
    const double bw = (double) atLeast (newBandwidth, minBandwidth);

    // Wide bands near half the rate drive sinh past the float range; beyond this bound the
    // band is flat at A^2 anyway.
    float alpha = (float) ((double) s * std::sinh (halfLn2 * bw * (double) w / (double) s));
    alpha = alpha > maxPeakAlpha ? maxPeakAlpha : alpha;

    const float A = amplitudeFor (newGainDb);

    a0 = 1.0f + alpha / A;
    a2 = 1.0f - alpha / A;
    a1 = -2.0f * cosW;
    b1 = a1;
    b0 = 1.0f + alpha * A;
    b2 = 1.0f - alpha * A;
    normalise();
}
