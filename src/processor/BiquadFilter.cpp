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
    const float A = amplitudeFor (newGainDb);
    const float beta = (std::sqrt (A) / atLeast (newQ, minQ)) * sinW;

    a0 = (A + 1.0f) - (A - 1.0f) * cosW + beta;
    a1 = 2.0f * ((A - 1.0f) - (A + 1.0f) * cosW);
    a2 = (A + 1.0f) - (A - 1.0f) * cosW - beta;
    b0 = A * ((A + 1.0f) + (A - 1.0f) * cosW + beta);
    b1 = -2.0f * A * ((A - 1.0f) + (A + 1.0f) * cosW);
    b2 = A * ((A + 1.0f) + (A - 1.0f) * cosW - beta);

    freq = newFreq;
    q = newQ;
    gainDb = newGainDb;
    sampleRate = newSampleRate;
    normalise();
}

void BiquadFilter::designPeak (float newFreq, float newBandwidth, float newGainDb, float newSampleRate)
{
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

    freq = newFreq;
    bandwidth = newBandwidth;
    gainDb = newGainDb;
    sampleRate = newSampleRate;
    normalise();
}

#if ! defined (__SSE2__)
namespace
{
// A filter's normalised coefficients and history, held in locals for the length of a block.
struct SeriesStage
{
    float nb0, nb1, nb2, na1, na2;
    float x1, x2, y1, y2;
};
} // namespace
#endif

void BiquadFilter::processSeriesOfFour (BiquadFilter& f0, BiquadFilter& f1, BiquadFilter& f2, BiquadFilter& f3,
                                        float* s, int n) noexcept
{
    if (n < 4)
    {
        for (auto* f : { &f0, &f1, &f2, &f3 })
            for (int i = 0; i < n; ++i)
                s[i] = f->processSample (s[i]);

        return;
    }

    // Filter k works on sample t - k at step t: first the steps where the later filters have
    // nothing yet, ...
    s[0] = f0.processSample (s[0]);
    s[1] = f0.processSample (s[1]);
    s[0] = f1.processSample (s[0]);
    s[2] = f0.processSample (s[2]);
    s[1] = f1.processSample (s[1]);
    s[0] = f2.processSample (s[0]);

    // ... then the steps where all four work, ...
#if defined (__SSE2__)
    // The four filters side by side, one per lane: lane k takes the output lane k - 1 gave at the
    // step before (its last output, y1), and lane 0 takes the next sample. Each lane does the
    // scalar step's products and sums in the same order.
    auto lanes = [] (float a, float b, float c, float d) { return _mm_setr_ps (a, b, c, d); };
    const __m128 nb0 = lanes (f0.nb0, f1.nb0, f2.nb0, f3.nb0);
    const __m128 nb1 = lanes (f0.nb1, f1.nb1, f2.nb1, f3.nb1);
    const __m128 nb2 = lanes (f0.nb2, f1.nb2, f2.nb2, f3.nb2);
    const __m128 na1 = lanes (f0.na1, f1.na1, f2.na1, f3.na1);
    const __m128 na2 = lanes (f0.na2, f1.na2, f2.na2, f3.na2);
    __m128 x1 = lanes (f0.x1, f1.x1, f2.x1, f3.x1);
    __m128 x2 = lanes (f0.x2, f1.x2, f2.x2, f3.x2);
    __m128 y1 = lanes (f0.y1, f1.y1, f2.y1, f3.y1);
    __m128 y2 = lanes (f0.y2, f1.y2, f2.y2, f3.y2);

    for (int t = 3; t < n; ++t)
    {
        const __m128 passedOn = _mm_castsi128_ps (_mm_slli_si128 (_mm_castps_si128 (y1), 4));
        const __m128 x = _mm_move_ss (passedOn, _mm_set_ss (s[t]));
        __m128 y = _mm_add_ps (_mm_mul_ps (nb1, x1), _mm_mul_ps (nb0, x));
        y = _mm_add_ps (y, _mm_mul_ps (nb2, x2));
        y = _mm_sub_ps (y, _mm_mul_ps (na1, y1));
        y = _mm_sub_ps (y, _mm_mul_ps (na2, y2));
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        s[t - 3] = _mm_cvtss_f32 (_mm_shuffle_ps (y, y, _MM_SHUFFLE (3, 3, 3, 3)));
    }

    alignas (16) float history[4][4];
    _mm_store_ps (history[0], x1);
    _mm_store_ps (history[1], x2);
    _mm_store_ps (history[2], y1);
    _mm_store_ps (history[3], y2);

    BiquadFilter* const filters[4] { &f0, &f1, &f2, &f3 };

    for (int k = 0; k < 4; ++k)
    {
        filters[k]->x1 = history[0][k];
        filters[k]->x2 = history[1][k];
        filters[k]->y1 = history[2][k];
        filters[k]->y2 = history[3][k];
    }

    // The samples the first three filters have finished and the later ones still take.
    s[n - 1] = history[2][0];
    s[n - 2] = history[2][1];
    s[n - 3] = history[2][2];
#else
    auto load = [] (const BiquadFilter& f) { return SeriesStage { f.nb0, f.nb1, f.nb2, f.na1, f.na2, f.x1, f.x2, f.y1, f.y2 }; };
    auto store = [] (const SeriesStage& g, BiquadFilter& f)
    {
        f.x1 = g.x1;
        f.x2 = g.x2;
        f.y1 = g.y1;
        f.y2 = g.y2;
    };
    auto run = [] (SeriesStage& g, float x) { return step (x, g.nb0, g.nb1, g.nb2, g.na1, g.na2, g.x1, g.x2, g.y1, g.y2); };

    SeriesStage g0 = load (f0), g1 = load (f1), g2 = load (f2), g3 = load (f3);

    for (int t = 3; t < n; ++t)
    {
        s[t] = run (g0, s[t]);
        s[t - 1] = run (g1, s[t - 1]);
        s[t - 2] = run (g2, s[t - 2]);
        s[t - 3] = run (g3, s[t - 3]);
    }

    store (g0, f0);
    store (g1, f1);
    store (g2, f2);
    store (g3, f3);
#endif

    // ... and the steps where the earlier filters have finished.
    s[n - 1] = f1.processSample (s[n - 1]);
    s[n - 2] = f2.processSample (s[n - 2]);
    s[n - 3] = f3.processSample (s[n - 3]);
    s[n - 1] = f2.processSample (s[n - 1]);
    s[n - 2] = f3.processSample (s[n - 2]);
    s[n - 1] = f3.processSample (s[n - 1]);
}
