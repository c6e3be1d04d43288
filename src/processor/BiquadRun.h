#pragma once

#include "processor/BiquadFilter.h"

#if defined (__SSE2__)
 #include <emmintrin.h>
#endif

// One filter over a run of consecutive samples, in place, as processSample on each in turn would.
// The step is (b1 x1 + b0 x) + b2 x2 - a1 y1 - a2 y2, evaluated left to right, so its first part,
// (b1 x1 + b0 x) + b2 x2, depends on the inputs alone: it is formed for a stretch of samples at a
// time in a loop the compiler vectorises, and only the two feedback terms run sample by sample.
// The sums and products are the same as processSample's, in the same order.
inline void processBiquadRun (BiquadFilter& f, float* samples, int numSamples) noexcept
{
    const float nb0 = f.nb0, nb1 = f.nb1, nb2 = f.nb2, na1 = f.na1, na2 = f.na2;
    float x1 = f.x1, x2 = f.x2, y1 = f.y1, y2 = f.y2;

    constexpr int stretch = 64;
    float feedForward[stretch];

    for (int from = 0; from < numSamples; from += stretch)
    {
        float* const s = samples + from;
        const int n = numSamples - from < stretch ? numSamples - from : stretch;

        feedForward[0] = (nb1 * x1 + nb0 * s[0]) + nb2 * x2;

        if (n > 1)
            feedForward[1] = (nb1 * s[0] + nb0 * s[1]) + nb2 * x1;

        for (int i = 2; i < n; ++i)
            feedForward[i] = (nb1 * s[i - 1] + nb0 * s[i]) + nb2 * s[i - 2];

        x2 = n > 1 ? s[n - 2] : x1;
        x1 = s[n - 1];

        // Two samples a step, so that the history moves by renaming rather than copying.
        int i = 0;

        for (; i + 1 < n; i += 2)
        {
            const float ya = feedForward[i] - na1 * y1 - na2 * y2;
            const float yb = feedForward[i + 1] - na1 * ya - na2 * y1;
            s[i] = ya;
            s[i + 1] = yb;
            y2 = ya;
            y1 = yb;
        }

        if (i < n)
        {
            const float y = feedForward[i] - na1 * y1 - na2 * y2;
            y2 = y1;
            y1 = y;
            s[i] = y;
        }
    }

    f.x1 = x1;
    f.x2 = x2;
    f.y1 = y1;
    f.y2 = y2;
}

// One filter over a run with its coefficients changing from sample to sample (sample k takes
// index k of `run`), in place, with processSample's arithmetic. As in processBiquadRun the
// feed-forward part is formed ahead, and only the feedback runs sample by sample.
inline void processBiquadRun (BiquadFilter& f, const BiquadFilter::CoefficientRun& run, float* s, int n) noexcept
{
    jassert (n <= BiquadFilter::CoefficientRun::capacity);

    if (n <= 0)
        return;

    float x1 = f.x1, x2 = f.x2, y1 = f.y1, y2 = f.y2;
    float feedForward[BiquadFilter::CoefficientRun::capacity];

    feedForward[0] = (run.nb1[0] * x1 + run.nb0[0] * s[0]) + run.nb2[0] * x2;

    if (n > 1)
        feedForward[1] = (run.nb1[1] * s[0] + run.nb0[1] * s[1]) + run.nb2[1] * x1;

    for (int i = 2; i < n; ++i)
        feedForward[i] = (run.nb1[i] * s[i - 1] + run.nb0[i] * s[i]) + run.nb2[i] * s[i - 2];

    f.x2 = n > 1 ? s[n - 2] : x1;
    f.x1 = s[n - 1];

    for (int i = 0; i < n; ++i)
    {
        const float y = feedForward[i] - run.na1[i] * y1 - run.na2[i] * y2;
        y2 = y1;
        y1 = y;
        s[i] = y;
    }

    f.y1 = y1;
    f.y2 = y2;
}

// Three filters in series with a step of the caller's between the first and the second, over a
// run of n samples: out[k] = third (second (mix (first (in[k]), k))), each filter's arithmetic as
// processSample's. With SSE2 the three run side by side, one per lane, `lag` samples apart: lane 0
// takes the next input, lane 1 the mix of what lane 0 gave `lag` steps before, lane 2 what lane 1
// gave `lag` steps before. Lanes a sample apart would put the mix (a chain of products) and the
// whole filter step of the next lane between one step and the next; `lag` steps apart, each step
// waits only on the filters' own feedback.
template <typename Mix>
void processBiquadTrioRun (BiquadFilter& first, BiquadFilter& second, BiquadFilter& third,
                           const float* in, float* out, int n, Mix&& mix) noexcept
{
#if defined (__SSE2__)
    constexpr int lag = 4;
    constexpr int ringSize = 8; // holds the last 2 lag samples a lane gave
    static_assert (ringSize >= 2 * lag && (ringSize & (ringSize - 1)) == 0);
    constexpr int wrap = ringSize - 1;

    if (n >= 2 * lag)
    {
        // What the first and the second filter gave, by sample index modulo the ring's size.
        float firstOut[ringSize], secondOut[ringSize];

        // The steps before all three have an input, ...
        for (int k = 0; k < 2 * lag; ++k)
            firstOut[k & wrap] = first.processSample (in[k]);

        for (int k = 0; k < lag; ++k)
            secondOut[k & wrap] = second.processSample (mix (firstOut[k & wrap], k));

        // ... the steps where all three work, ...
        auto lanes = [] (float a, float b, float c) { return _mm_setr_ps (a, b, c, 0.0f); };
        const __m128 nb0 = lanes (first.nb0, second.nb0, third.nb0);
        const __m128 nb1 = lanes (first.nb1, second.nb1, third.nb1);
        const __m128 nb2 = lanes (first.nb2, second.nb2, third.nb2);
        const __m128 na1 = lanes (first.na1, second.na1, third.na1);
        const __m128 na2 = lanes (first.na2, second.na2, third.na2);
        __m128 x1 = lanes (first.x1, second.x1, third.x1);
        __m128 x2 = lanes (first.x2, second.x2, third.x2);
        __m128 y1 = lanes (first.y1, second.y1, third.y1);
        __m128 y2 = lanes (first.y2, second.y2, third.y2);

        for (int t = 2 * lag; t < n; ++t)
        {
            const int s1 = t - lag, s2 = t - 2 * lag; // the samples lanes 1 and 2 take
            const __m128 x = lanes (in[t], mix (firstOut[s1 & wrap], s1), secondOut[s2 & wrap]);
            __m128 y = _mm_add_ps (_mm_mul_ps (nb1, x1), _mm_mul_ps (nb0, x));
            y = _mm_add_ps (y, _mm_mul_ps (nb2, x2));
            y = _mm_sub_ps (y, _mm_mul_ps (na1, y1));
            y = _mm_sub_ps (y, _mm_mul_ps (na2, y2));
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;
            firstOut[t & wrap] = _mm_cvtss_f32 (y);
            secondOut[s1 & wrap] = _mm_cvtss_f32 (_mm_shuffle_ps (y, y, _MM_SHUFFLE (1, 1, 1, 1)));
            out[s2] = _mm_cvtss_f32 (_mm_movehl_ps (y, y));
        }

        alignas (16) float history[4][4];
        _mm_store_ps (history[0], x1);
        _mm_store_ps (history[1], x2);
        _mm_store_ps (history[2], y1);
        _mm_store_ps (history[3], y2);

        BiquadFilter* const filters[3] { &first, &second, &third };

        for (int k = 0; k < 3; ++k)
        {
            filters[k]->x1 = history[0][k];
            filters[k]->x2 = history[1][k];
            filters[k]->y1 = history[2][k];
            filters[k]->y2 = history[3][k];
        }

        // ... and the steps after the first two have finished.
        for (int k = n - lag; k < n; ++k)
            secondOut[k & wrap] = second.processSample (mix (firstOut[k & wrap], k));

        for (int k = n - 2 * lag; k < n; ++k)
            out[k] = third.processSample (secondOut[k & wrap]);

        return;
    }
#endif

    for (int k = 0; k < n; ++k)
        out[k] = third.processSample (second.processSample (mix (first.processSample (in[k]), k)));
}
