#pragma once

#include "engine/ShapingPowers.h"

#if defined (__SSE2__)
 #include <emmintrin.h>
#endif

// The sums of the tonal sources' table readers, run by run: the values the readers give side by
// side (interleaved, one sample's lanes together) scaled and added lane by lane, four samples at
// a time with SSE2 and eight with AVX where the processor has it, with the same products and sums
// on every sample in either form.
namespace taliq::lanes
{
// Lane r's values of a run read by table readers side by side (interleaved,
// values[lanes x n + r]), shaped, scaled by a level and a gain and added into the sums, on each
// sample lane by lane from lane 0: sums[n] += shaped[r][n] x values[lanes x n + r] x level[r]
// x gain[r] for the first numLanes lanes.
struct LaneScales
{
    const float* shaped;
    float level, gain;
};

#if defined (__SSE2__)
// Four samples of each lane of an interleaved run, one register per lane.
template <int lanes>
inline void loadLanes (const float* values, __m128* v) noexcept
{
    if constexpr (lanes == 2)
    {
        const __m128 first = _mm_loadu_ps (values);
        const __m128 second = _mm_loadu_ps (values + 4);
        v[0] = _mm_shuffle_ps (first, second, _MM_SHUFFLE (2, 0, 2, 0));
        v[1] = _mm_shuffle_ps (first, second, _MM_SHUFFLE (3, 1, 3, 1));
    }
    else
    {
        for (int r = 0; r < 4; ++r)
            v[r] = _mm_loadu_ps (values + 4 * r);

        _MM_TRANSPOSE4_PS (v[0], v[1], v[2], v[3]);
    }
}
#endif

template <int lanes>
inline void addLanesRun (float* sums, const float* values, const LaneScales* scales, int numLanes, int count, int n = 0) noexcept
{

#if defined (__SSE2__)
    __m128 levels[static_cast<size_t> (lanes)], gains[static_cast<size_t> (lanes)];

    for (int r = 0; r < numLanes; ++r)
    {
        levels[r] = _mm_set1_ps (scales[r].level);
        gains[r] = _mm_set1_ps (scales[r].gain);
    }

    for (; n + 4 <= count; n += 4)
    {
        __m128 v[static_cast<size_t> (lanes)];
        loadLanes<lanes> (values + lanes * n, v);
        __m128 sum = _mm_loadu_ps (sums + n);

        for (int r = 0; r < numLanes; ++r)
            sum = _mm_add_ps (sum, _mm_mul_ps (_mm_mul_ps (_mm_mul_ps (_mm_loadu_ps (scales[r].shaped + n), v[r]), levels[r]),
                                               gains[r]));

        _mm_storeu_ps (sums + n, sum);
    }
#endif

    for (; n < count; ++n)
        for (int r = 0; r < numLanes; ++r)
            sums[n] += scales[r].shaped[n] * values[lanes * n + r] * scales[r].level * scales[r].gain;
}
#if defined (TALIQ_WIDE_LANES)
// Eight samples of each of four interleaved lanes, one register per lane: samples n to n + 3 in
// the low halves, n + 4 to n + 7 in the high ones, each half turned from sample rows into lane rows.
TALIQ_WIDE_TARGET inline void loadFourLanesWide (const float* values, __m256* lane) noexcept
{
    __m256 rows[4];

    for (int k = 0; k < 4; ++k)
        rows[k] = _mm256_insertf128_ps (_mm256_castps128_ps256 (_mm_loadu_ps (values + 4 * k)), _mm_loadu_ps (values + 16 + 4 * k), 1);

    const __m256 low01 = _mm256_unpacklo_ps (rows[0], rows[1]), low23 = _mm256_unpacklo_ps (rows[2], rows[3]);
    const __m256 high01 = _mm256_unpackhi_ps (rows[0], rows[1]), high23 = _mm256_unpackhi_ps (rows[2], rows[3]);
    lane[0] = _mm256_shuffle_ps (low01, low23, _MM_SHUFFLE (1, 0, 1, 0));
    lane[1] = _mm256_shuffle_ps (low01, low23, _MM_SHUFFLE (3, 2, 3, 2));
    lane[2] = _mm256_shuffle_ps (high01, high23, _MM_SHUFFLE (1, 0, 1, 0));
    lane[3] = _mm256_shuffle_ps (high01, high23, _MM_SHUFFLE (3, 2, 3, 2));
}

// Four lanes' sums eight samples at a time where the processor has AVX: each sample takes the
// same products and sums, lane by lane, as the four-sample form.
TALIQ_WIDE_TARGET inline void addFourLanesWide (float* sums, const float* values, const LaneScales* scales, int numLanes,
                                                 int count) noexcept
{
    int n = 0;
    __m256 levels[4], gains[4];

    for (int r = 0; r < numLanes; ++r)
    {
        levels[r] = _mm256_set1_ps (scales[r].level);
        gains[r] = _mm256_set1_ps (scales[r].gain);
    }

    for (; n + 8 <= count; n += 8)
    {
        __m256 lane[4];
        loadFourLanesWide (values + 4 * n, lane);
        __m256 sum = _mm256_loadu_ps (sums + n);

        for (int r = 0; r < numLanes; ++r)
            sum = _mm256_add_ps (sum, _mm256_mul_ps (_mm256_mul_ps (_mm256_mul_ps (_mm256_loadu_ps (scales[r].shaped + n), lane[r]),
                                                                    levels[r]),
                                                     gains[r]));

        _mm256_storeu_ps (sums + n, sum);
    }

    addLanesRun<4> (sums, values, scales, numLanes, count, n);
}
#endif

// The fifth's fade over the partial sums and the upper harmonics with their copies, from the
// four readers' values (the upper harmonics, the two copies, the fifth).
struct FifthAndUpperMix
{
    const float* read;
    const float* fade;
    const float* shaped;
    float amount, fifthLevel, fifthGain, level, copyGain0, copyGain1;
    bool withFifth;
};

#if defined (TALIQ_WIDE_LANES)
// Eight samples at a time where the processor has AVX, with the four-sample form's products and
// sums on each; returns how many samples it took (a multiple of 8).
TALIQ_WIDE_TARGET inline int mixFifthAndUpperWide (const FifthAndUpperMix& mix, float* sums, float* upper, int count) noexcept
{
    const __m256 amounts = _mm256_set1_ps (mix.amount), halves = _mm256_set1_ps (0.5f), ones = _mm256_set1_ps (1.0f);
    const __m256 fifthLevels = _mm256_set1_ps (mix.fifthLevel), fives = _mm256_set1_ps (5.0f);
    const __m256 fifthGains = _mm256_set1_ps (mix.fifthGain), levels = _mm256_set1_ps (mix.level);
    const __m256 copyGain0 = _mm256_set1_ps (mix.copyGain0), copyGain1 = _mm256_set1_ps (mix.copyGain1);
    int n = 0;

    for (; n + 8 <= count; n += 8)
    {
        __m256 v[4];
        loadFourLanesWide (mix.read + 4 * n, v);

        if (mix.withFifth)
        {
            const __m256 m = _mm256_mul_ps (_mm256_mul_ps (_mm256_loadu_ps (mix.fade + n), amounts), halves);
            const __m256 t = _mm256_mul_ps (_mm256_sub_ps (ones, m), _mm256_loadu_ps (sums + n));
            const __m256 f = _mm256_mul_ps (_mm256_mul_ps (_mm256_mul_ps (m, fifthLevels), fives), v[3]);
            _mm256_storeu_ps (sums + n, _mm256_add_ps (t, _mm256_mul_ps (f, fifthGains)));
        }

        const __m256 e = _mm256_loadu_ps (mix.shaped + n);
        const __m256 el = _mm256_mul_ps (e, levels);
        __m256 w = _mm256_mul_ps (_mm256_mul_ps (e, v[0]), levels);
        w = _mm256_add_ps (w, _mm256_mul_ps (_mm256_mul_ps (el, copyGain0), v[1]));
        w = _mm256_add_ps (w, _mm256_mul_ps (_mm256_mul_ps (el, copyGain1), v[2]));
        _mm256_storeu_ps (upper + n, w);
    }

    return n;
}
#endif

inline void addFourLanes (float* sums, const float* values, const LaneScales* scales, int numLanes, int count) noexcept
{
#if defined (TALIQ_WIDE_LANES)
    if (taliq::processorHasAvx)
    {
        addFourLanesWide (sums, values, scales, numLanes, count);
        return;
    }
#endif

    addLanesRun<4> (sums, values, scales, numLanes, count);
}
} // namespace taliq::lanes
