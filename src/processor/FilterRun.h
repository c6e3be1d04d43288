#pragma once

#include "processor/BiquadFilter.h"

#include <cstddef>

#if defined (__SSE2__)
 #include <emmintrin.h>
#endif

// Runs the chain's filters over a block instead of one sample at a time. Each filter does the
// same arithmetic in the same order as BiquadFilter::processSample, so a filter run over the block
// gives the same samples, bit for bit, as the sample loop, and so does a series of filters run
// one after the other (each keeps its own history).
namespace taliq::output
{
// One filter over a block in place, with its coefficients and history in locals.
inline void runFilter (BiquadFilter& f, float* samples, int numSamples) noexcept
{
    const float nb0 = f.nb0, nb1 = f.nb1, nb2 = f.nb2, na1 = f.na1, na2 = f.na2;
    float x1 = f.x1, x2 = f.x2, y1 = f.y1, y2 = f.y2;

    for (int n = 0; n < numSamples; ++n)
    {
        const float x = samples[n];
        const float y = (nb1 * x1 + nb0 * x) + nb2 * x2 - na1 * y1 - na2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        samples[n] = y;
    }

    f.x1 = x1;
    f.x2 = x2;
    f.y1 = y1;
    f.y2 = y2;
}

// Two or three filters in series over a block in place, side by side as
// BiquadFilter::processSeriesOfFour runs four: lane k runs filter k on the sample lane k - 1
// finished at the step before, each lane with the scalar step's products and sums in the same
// order. The lanes past the last filter run on zero coefficients and their results are dropped.
template <int count>
void runSeriesInLanes (BiquadFilter* const* f, float* s, int numSamples) noexcept
{
    static_assert (count == 2 || count == 3);

#if defined (__SSE2__)
    if (numSamples < count)
#endif
    {
        for (int k = 0; k < count; ++k)
            runFilter (*f[k], s, numSamples);

        return;
    }

#if defined (__SSE2__)
    // First the steps where the later filters have nothing yet: filter k starts at step k.
    for (int t = 0; t < count - 1; ++t)
        for (int k = 0; k <= t; ++k)
            s[t - k] = f[k]->processSample (s[t - k]);

    alignas (16) float coefficients[5][4] = {};
    alignas (16) float history[4][4] = {};

    for (int k = 0; k < count; ++k)
    {
        coefficients[0][k] = f[k]->nb0;
        coefficients[1][k] = f[k]->nb1;
        coefficients[2][k] = f[k]->nb2;
        coefficients[3][k] = f[k]->na1;
        coefficients[4][k] = f[k]->na2;
        history[0][k] = f[k]->x1;
        history[1][k] = f[k]->x2;
        history[2][k] = f[k]->y1;
        history[3][k] = f[k]->y2;
    }

    const __m128 nb0 = _mm_load_ps (coefficients[0]);
    const __m128 nb1 = _mm_load_ps (coefficients[1]);
    const __m128 nb2 = _mm_load_ps (coefficients[2]);
    const __m128 na1 = _mm_load_ps (coefficients[3]);
    const __m128 na2 = _mm_load_ps (coefficients[4]);
    __m128 x1 = _mm_load_ps (history[0]);
    __m128 x2 = _mm_load_ps (history[1]);
    __m128 y1 = _mm_load_ps (history[2]);
    __m128 y2 = _mm_load_ps (history[3]);

    // Then the steps where all of them work: the last filter finishes sample t - (count - 1).
    for (int t = count - 1; t < numSamples; ++t)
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

        alignas (16) float out[4];
        _mm_store_ps (out, y);
        s[t - (count - 1)] = out[count - 1];
    }

    _mm_store_ps (history[0], x1);
    _mm_store_ps (history[1], x2);
    _mm_store_ps (history[2], y1);
    _mm_store_ps (history[3], y2);

    for (int k = 0; k < count; ++k)
    {
        f[k]->x1 = history[0][k];
        f[k]->x2 = history[1][k];
        f[k]->y1 = history[2][k];
        f[k]->y2 = history[3][k];
    }

    // The samples the earlier filters have finished and the later ones still take, then the
    // steps where the earlier filters have finished.
    for (int k = 0; k < count - 1; ++k)
        s[numSamples - 1 - k] = history[2][k];

    for (int k = 1; k < count; ++k)
        for (int m = numSamples - k; m < numSamples; ++m)
            s[m] = f[k]->processSample (s[m]);
#endif
}

// Filters in series over a block in place: groups of four side by side, then two or three side
// by side, a last single one on its own.
inline void runSeries (BiquadFilter* const* filters, int count, float* samples, int numSamples) noexcept
{
    int i = 0;

    for (; i + 4 <= count; i += 4)
        BiquadFilter::processSeriesOfFour (*filters[i], *filters[i + 1], *filters[i + 2], *filters[i + 3], samples,
                                           numSamples);

    switch (count - i)
    {
        case 3: runSeriesInLanes<3> (filters + i, samples, numSamples); break;
        case 2: runSeriesInLanes<2> (filters + i, samples, numSamples); break;
        case 1: runFilter (*filters[i], samples, numSamples); break;
        default: break;
    }
}

// A list of filters in the order they run, at most Capacity of them.
template <std::size_t Capacity>
struct FilterSeries
{
    BiquadFilter* filters[Capacity];
    int count = 0;

    void add (BiquadFilter& f) noexcept { filters[(std::size_t) count++] = &f; }

    void run (float* samples, int numSamples) const noexcept { runSeries (filters, count, samples, numSamples); }

    // One sample through every filter, for the sample loop of a long silence.
    float processSample (float x) const noexcept
    {
        for (int i = 0; i < count; ++i)
            x = filters[i]->processSample (x);

        return x;
    }
};
} // namespace taliq::output
