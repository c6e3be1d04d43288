#include "processor/BiquadFilter.h"

#include <algorithm>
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

#if defined (__SSE2__)
namespace
{
// Lane k of the registers is filter k of the series. At step t lane k works on sample t - k:
// it takes the output lane k - 1 gave at the step before (that lane's last output, y1), and
// lane 0 takes sample t. Each lane does the scalar step's products and sums in the same order.
template <int lanes>
struct SeriesLanes
{
    static constexpr int registers = (lanes + 3) / 4;
    static constexpr int lastLane = (lanes - 1) % 4;
    static constexpr std::size_t size = (std::size_t) registers;

    __m128 nb0[size], nb1[size], nb2[size], na1[size], na2[size];
    __m128 x1[size], x2[size], y1[size], y2[size];
    __m128i laneIndex[size];

    explicit SeriesLanes (BiquadFilter* const* f) noexcept
    {
        // Lanes past the last filter stay at zero: they compute nothing that is ever used.
        alignas (16) float values[9][size * 4] {};

        for (int k = 0; k < lanes; ++k)
        {
            values[0][k] = f[k]->nb0;
            values[1][k] = f[k]->nb1;
            values[2][k] = f[k]->nb2;
            values[3][k] = f[k]->na1;
            values[4][k] = f[k]->na2;
            values[5][k] = f[k]->x1;
            values[6][k] = f[k]->x2;
            values[7][k] = f[k]->y1;
            values[8][k] = f[k]->y2;
        }

        for (int r = 0; r < registers; ++r)
        {
            nb0[r] = _mm_load_ps (values[0] + 4 * r);
            nb1[r] = _mm_load_ps (values[1] + 4 * r);
            nb2[r] = _mm_load_ps (values[2] + 4 * r);
            na1[r] = _mm_load_ps (values[3] + 4 * r);
            na2[r] = _mm_load_ps (values[4] + 4 * r);
            x1[r] = _mm_load_ps (values[5] + 4 * r);
            x2[r] = _mm_load_ps (values[6] + 4 * r);
            y1[r] = _mm_load_ps (values[7] + 4 * r);
            y2[r] = _mm_load_ps (values[8] + 4 * r);
            laneIndex[r] = _mm_setr_epi32 (4 * r, 4 * r + 1, 4 * r + 2, 4 * r + 3);
        }
    }

    void storeHistory (BiquadFilter* const* f) const noexcept
    {
        alignas (16) float values[4][size * 4];

        for (int r = 0; r < registers; ++r)
        {
            _mm_store_ps (values[0] + 4 * r, x1[r]);
            _mm_store_ps (values[1] + 4 * r, x2[r]);
            _mm_store_ps (values[2] + 4 * r, y1[r]);
            _mm_store_ps (values[3] + 4 * r, y2[r]);
        }

        for (int k = 0; k < lanes; ++k)
        {
            f[k]->x1 = values[0][k];
            f[k]->x2 = values[1][k];
            f[k]->y1 = values[2][k];
            f[k]->y2 = values[3][k];
        }
    }

    // One step with `in` entering lane 0; returns the last lane's output. A masked step only
    // moves the lanes whose sample lies inside the block (t - k from 0 to n - 1).
    template <bool masked>
    float step (float in, int t, int n) noexcept
    {
        __m128 x[size];
        x[0] = _mm_move_ss (_mm_castsi128_ps (_mm_slli_si128 (_mm_castps_si128 (y1[0]), 4)), _mm_set_ss (in));

        for (int r = 1; r < registers; ++r)
        {
            // (lane 3 of the register before, lanes 0 to 2 of this one)
            const __m128 ends = _mm_shuffle_ps (y1[r - 1], y1[r], _MM_SHUFFLE (0, 0, 3, 3));
            x[r] = _mm_shuffle_ps (ends, y1[r], _MM_SHUFFLE (2, 1, 2, 0));
        }

        __m128 out {};

        for (int r = 0; r < registers; ++r)
        {
            __m128 y = _mm_add_ps (_mm_mul_ps (nb1[r], x1[r]), _mm_mul_ps (nb0[r], x[r]));
            y = _mm_add_ps (y, _mm_mul_ps (nb2[r], x2[r]));
            y = _mm_sub_ps (y, _mm_mul_ps (na1[r], y1[r]));
            y = _mm_sub_ps (y, _mm_mul_ps (na2[r], y2[r]));

            if constexpr (masked)
            {
                const __m128 on = _mm_castsi128_ps (_mm_and_si128 (_mm_cmplt_epi32 (laneIndex[r], _mm_set1_epi32 (t + 1)),
                                                                   _mm_cmpgt_epi32 (laneIndex[r], _mm_set1_epi32 (t - n))));
                auto pick = [on] (__m128 a, __m128 b) { return _mm_or_ps (_mm_and_ps (on, a), _mm_andnot_ps (on, b)); };
                x2[r] = pick (x1[r], x2[r]);
                x1[r] = pick (x[r], x1[r]);
                y2[r] = pick (y1[r], y2[r]);
                y1[r] = pick (y, y1[r]);
            }
            else
            {
                x2[r] = x1[r];
                x1[r] = x[r];
                y2[r] = y1[r];
                y1[r] = y;
            }

            out = y;
        }

        return _mm_cvtss_f32 (_mm_shuffle_ps (out, out, _MM_SHUFFLE (lastLane, lastLane, lastLane, lastLane)));
    }

    // Steps 0 to lanes - 2 fill the series and the last lanes - 1 steps empty it; between them
    // every lane is busy and the last lane finishes sample t - (lanes - 1).
    static void run (BiquadFilter* const* f, float* s, int n) noexcept
    {
        SeriesLanes g (f);
        const int steps = n + lanes - 1;

        auto edge = [&g, s, n] (int t)
        {
            const float out = g.template step<true> (t < n ? s[t] : 0.0f, t, n);

            if (t >= lanes - 1)
                s[t - (lanes - 1)] = out;
        };

        int t = 0;

        for (; t < std::min (lanes - 1, steps); ++t)
            edge (t);

        for (; t < n; ++t)
            s[t - (lanes - 1)] = g.template step<false> (s[t], t, n);

        for (; t < steps; ++t)
            edge (t);

        g.storeHistory (f);
    }
};
} // namespace
#endif

void BiquadFilter::processSeries (BiquadFilter* const* filters, int count, float* s, int n) noexcept
{
    if (n <= 0)
        return;

#if defined (__SSE2__)
    while (count > 0)
    {
        const int lanes = std::min (count, maxSeriesLanes);

        switch (lanes)
        {
            case 1:  SeriesLanes<1>::run (filters, s, n); break;
            case 2:  SeriesLanes<2>::run (filters, s, n); break;
            case 3:  SeriesLanes<3>::run (filters, s, n); break;
            case 4:  SeriesLanes<4>::run (filters, s, n); break;
            case 5:  SeriesLanes<5>::run (filters, s, n); break;
            case 6:  SeriesLanes<6>::run (filters, s, n); break;
            case 7:  SeriesLanes<7>::run (filters, s, n); break;
            case 8:  SeriesLanes<8>::run (filters, s, n); break;
            case 9:  SeriesLanes<9>::run (filters, s, n); break;
            case 10: SeriesLanes<10>::run (filters, s, n); break;
            case 11: SeriesLanes<11>::run (filters, s, n); break;
            default: SeriesLanes<12>::run (filters, s, n); break;
        }

        filters += lanes;
        count -= lanes;
    }
#else
    for (int k = 0; k < count; ++k)
        for (int i = 0; i < n; ++i)
            s[i] = filters[k]->processSample (s[i]);
#endif
}
