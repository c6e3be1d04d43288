#include "processor/RoomReverbLines.h"

#include <algorithm>

#if defined (__SSE2__)
 #include <emmintrin.h>
#endif

#include "processor/WideLanes.h"

namespace
{
// Adding and taking away a tenth flushes a value too small for a float's full precision to zero,
// so that a dying tail never runs on denormals; it is part of the arithmetic, kept as it is.
using roomlines::flushOffset;

// The samples of the run from `start` on that a line can take before it wraps.
template <typename LineType>
int stretchOf (const LineType& line, int start, int length) noexcept
{
    return std::min (length - start, line.size() - line.index);
}

template <typename LineType>
void advance (LineType& line, int count) noexcept
{
    line.index += count;

    if (line.index >= line.size())
        line.index = 0;
}

#if defined (__SSE2__)
// One comb step for four combs, one per lane, at one sample: the damping memory takes the line's
// output, then the line takes the input plus the fed-back memory.
struct CombLanes
{
    __m128 last, damp, oneMinusDamp, roomFeedback;
    const __m128 offset = _mm_set1_ps (flushOffset);

    __m128 step (__m128 o, const float* input) noexcept
    {
        last = _mm_add_ps (_mm_mul_ps (o, oneMinusDamp), _mm_mul_ps (last, damp));
        last = _mm_sub_ps (_mm_add_ps (last, offset), offset);
        const __m128 written = _mm_add_ps (_mm_load_ps (input), _mm_mul_ps (last, roomFeedback));
        return _mm_sub_ps (_mm_add_ps (written, offset), offset);
    }

    void takeGains (const float* d, const float* omd, const float* fb) noexcept
    {
        damp = _mm_load_ps (d);
        oneMinusDamp = _mm_load_ps (omd);
        roomFeedback = _mm_load_ps (fb);
    }
};
#endif

// Four combs over a run, one per lane, each output added to `out` in the combs' order. With
// `glides` the damping and room size change from sample to sample, else every sample takes row 0.
template <bool glides>
void runFourCombs (RoomReverb::Comb* comb, const float (*input)[4], const float (*damp)[4],
                   const float (*oneMinusDamp)[4], const float (*roomFeedback)[4], float* out, int length) noexcept
{
#if defined (__SSE2__)
    CombLanes lanes;
    lanes.last = _mm_setr_ps (comb[0].last, comb[1].last, comb[2].last, comb[3].last);
    lanes.takeGains (damp[0], oneMinusDamp[0], roomFeedback[0]);
#endif

    for (int start = 0; start < length;)
    {
        int stretch = length - start;

        for (int k = 0; k < 4; ++k)
            stretch = std::min (stretch, stretchOf (comb[k], start, length));

        float* const p0 = comb[0].buffer.data() + comb[0].index;
        float* const p1 = comb[1].buffer.data() + comb[1].index;
        float* const p2 = comb[2].buffer.data() + comb[2].index;
        float* const p3 = comb[3].buffer.data() + comb[3].index;
        int n = 0;

#if defined (__SSE2__)
        // Four samples at a time: each line's four outputs are one load, added to `out` as they
        // stand (the combs' order holds per sample), then turned so that each register holds one
        // sample of the four combs for the steps, and turned back to be written.
        for (; n + 4 <= stretch; n += 4)
        {
            const int t = start + n;
            __m128 r0 = _mm_loadu_ps (p0 + n), r1 = _mm_loadu_ps (p1 + n);
            __m128 r2 = _mm_loadu_ps (p2 + n), r3 = _mm_loadu_ps (p3 + n);
            _mm_storeu_ps (out + t, _mm_add_ps (_mm_add_ps (_mm_add_ps (_mm_add_ps (_mm_loadu_ps (out + t), r0), r1), r2), r3));

            _MM_TRANSPOSE4_PS (r0, r1, r2, r3);

            if constexpr (glides)
                lanes.takeGains (damp[t], oneMinusDamp[t], roomFeedback[t]);
            r0 = lanes.step (r0, input[t]);

            if constexpr (glides)
                lanes.takeGains (damp[t + 1], oneMinusDamp[t + 1], roomFeedback[t + 1]);
            r1 = lanes.step (r1, input[t + 1]);

            if constexpr (glides)
                lanes.takeGains (damp[t + 2], oneMinusDamp[t + 2], roomFeedback[t + 2]);
            r2 = lanes.step (r2, input[t + 2]);

            if constexpr (glides)
                lanes.takeGains (damp[t + 3], oneMinusDamp[t + 3], roomFeedback[t + 3]);
            r3 = lanes.step (r3, input[t + 3]);

            _MM_TRANSPOSE4_PS (r0, r1, r2, r3);
            _mm_storeu_ps (p0 + n, r0);
            _mm_storeu_ps (p1 + n, r1);
            _mm_storeu_ps (p2 + n, r2);
            _mm_storeu_ps (p3 + n, r3);
        }
#endif

        for (; n < stretch; ++n)
        {
            const int t = start + n;
            const int g = glides ? t : 0;
            const float o0 = p0[n], o1 = p1[n], o2 = p2[n], o3 = p3[n];
            out[t] = (((out[t] + o0) + o1) + o2) + o3;

#if defined (__SSE2__)
            if constexpr (glides)
                lanes.takeGains (damp[g], oneMinusDamp[g], roomFeedback[g]);

            const __m128 written = lanes.step (_mm_setr_ps (o0, o1, o2, o3), input[t]);
            _mm_store_ss (p0 + n, written);
            _mm_store_ss (p1 + n, _mm_shuffle_ps (written, written, _MM_SHUFFLE (1, 1, 1, 1)));
            _mm_store_ss (p2 + n, _mm_shuffle_ps (written, written, _MM_SHUFFLE (2, 2, 2, 2)));
            _mm_store_ss (p3 + n, _mm_shuffle_ps (written, written, _MM_SHUFFLE (3, 3, 3, 3)));
#else
            float* const lines[4] = { p0, p1, p2, p3 };
            const float outputs[4] = { o0, o1, o2, o3 };

            for (int k = 0; k < 4; ++k)
            {
                float l = (outputs[k] * oneMinusDamp[g][k]) + (comb[k].last * damp[g][k]);
                l += flushOffset;
                l -= flushOffset;
                comb[k].last = l;

                float written = input[t][k] + (l * roomFeedback[g][k]);
                written += flushOffset;
                written -= flushOffset;
                lines[k][n] = written;
            }
#endif
        }

        for (int k = 0; k < 4; ++k)
            advance (comb[k], stretch);

        start += stretch;
    }

#if defined (__SSE2__)
    alignas (16) float l[4];
    _mm_store_ps (l, lanes.last);

    for (int k = 0; k < 4; ++k)
        comb[k].last = l[k];
#endif
}

#if defined (TALIQ_WIDE_LANES)
// The comb step of runFourCombs for all eight combs of a channel, one per lane.
TALIQ_WIDE_TARGET inline __m256 wideCombStep (__m256 o, __m256& last, __m256 damp, __m256 oneMinusDamp,
                                              __m256 roomFeedback, __m256 offset, const float* input) noexcept
{
    last = _mm256_add_ps (_mm256_mul_ps (o, oneMinusDamp), _mm256_mul_ps (last, damp));
    last = _mm256_sub_ps (_mm256_add_ps (last, offset), offset);
    const __m256 written = _mm256_add_ps (_mm256_broadcast_ss (input), _mm256_mul_ps (last, roomFeedback));
    return _mm256_sub_ps (_mm256_add_ps (written, offset), offset);
}

// Turns four rows of four in each 128-bit half at once.
TALIQ_WIDE_TARGET inline void transposeHalves (__m256& r0, __m256& r1, __m256& r2, __m256& r3) noexcept
{
    const __m256 t0 = _mm256_unpacklo_ps (r0, r1), t1 = _mm256_unpackhi_ps (r0, r1);
    const __m256 t2 = _mm256_unpacklo_ps (r2, r3), t3 = _mm256_unpackhi_ps (r2, r3);
    r0 = _mm256_shuffle_ps (t0, t2, _MM_SHUFFLE (1, 0, 1, 0));
    r1 = _mm256_shuffle_ps (t0, t2, _MM_SHUFFLE (3, 2, 3, 2));
    r2 = _mm256_shuffle_ps (t1, t3, _MM_SHUFFLE (1, 0, 1, 0));
    r3 = _mm256_shuffle_ps (t1, t3, _MM_SHUFFLE (3, 2, 3, 2));
}

// runFourCombs over the eight combs of a channel at once: comb k in lane k, so that each step
// does the work of two. The outputs are added to `out` in the combs' order as before.
template <bool glides>
TALIQ_WIDE_TARGET void runEightCombsWide (RoomReverb::Comb* comb, const float (*input)[4], const float (*damp)[4],
                                          const float (*oneMinusDamp)[4], const float (*roomFeedback)[4], float* out,
                                          int length) noexcept
{
    constexpr int count = RoomReverb::numCombs;
    static_assert (count == 8);

    alignas (32) float lanes[count];

    for (int k = 0; k < count; ++k)
        lanes[k] = comb[k].last;

    __m256 last = _mm256_load_ps (lanes);
    const __m256 offset = _mm256_set1_ps (flushOffset);
    __m256 d = _mm256_broadcast_ss (damp[0]);
    __m256 omd = _mm256_broadcast_ss (oneMinusDamp[0]);
    __m256 fb = _mm256_broadcast_ss (roomFeedback[0]);

    for (int start = 0; start < length;)
    {
        int stretch = length - start;
        float* p[count];

        for (int k = 0; k < count; ++k)
        {
            stretch = std::min (stretch, stretchOf (comb[k], start, length));
            p[k] = comb[k].buffer.data() + comb[k].index;
        }

        int n = 0;

        for (; n + 4 <= stretch; n += 4)
        {
            const int t = start + n;
            __m128 a[count];
            __m128 sum = _mm_loadu_ps (out + t);

            for (int k = 0; k < count; ++k)
            {
                a[k] = _mm_loadu_ps (p[k] + n);
                sum = _mm_add_ps (sum, a[k]);
            }

            _mm_storeu_ps (out + t, sum);

            // Row j holds comb j's four samples in its low half and comb j + 4's in its high
            // half; turned, row j holds sample j of all eight.
            __m256 r[4];

            for (int j = 0; j < 4; ++j)
                r[j] = _mm256_insertf128_ps (_mm256_castps128_ps256 (a[j]), a[j + 4], 1);

            transposeHalves (r[0], r[1], r[2], r[3]);

            for (int j = 0; j < 4; ++j)
            {
                if constexpr (glides)
                {
                    d = _mm256_broadcast_ss (damp[t + j]);
                    omd = _mm256_broadcast_ss (oneMinusDamp[t + j]);
                    fb = _mm256_broadcast_ss (roomFeedback[t + j]);
                }

                r[j] = wideCombStep (r[j], last, d, omd, fb, offset, input[t + j]);
            }

            transposeHalves (r[0], r[1], r[2], r[3]);

            for (int j = 0; j < 4; ++j)
            {
                _mm_storeu_ps (p[j] + n, _mm256_castps256_ps128 (r[j]));
                _mm_storeu_ps (p[j + 4] + n, _mm256_extractf128_ps (r[j], 1));
            }
        }

        for (; n < stretch; ++n)
        {
            const int t = start + n;
            float sum = out[t];

            for (int k = 0; k < count; ++k)
            {
                lanes[k] = p[k][n];
                sum += lanes[k];
            }

            out[t] = sum;

            if constexpr (glides)
            {
                d = _mm256_broadcast_ss (damp[t]);
                omd = _mm256_broadcast_ss (oneMinusDamp[t]);
                fb = _mm256_broadcast_ss (roomFeedback[t]);
            }

            _mm256_store_ps (lanes, wideCombStep (_mm256_load_ps (lanes), last, d, omd, fb, offset, input[t]));

            for (int k = 0; k < count; ++k)
                p[k][n] = lanes[k];
        }

        for (int k = 0; k < count; ++k)
            advance (comb[k], stretch);

        start += stretch;
    }

    _mm256_store_ps (lanes, last);

    for (int k = 0; k < count; ++k)
        comb[k].last = lanes[k];
}

#endif

// The all-passes of a channel in series over a run, in place. Within a stretch no sample reads
// what the stretch writes, so the samples are independent of each other: each goes through all
// four all-passes before the next, and the stretches run a register of samples at a time.
template <int count>
struct AllPassSeries
{
    float* p[(size_t) count];

    float stepAll (int n, float x) noexcept
    {
        for (int k = 0; k < count; ++k)
        {
            const float buffered = p[k][n];
            float written = x + (buffered * 0.5f);
            written += flushOffset;
            written -= flushOffset;
            p[k][n] = written;
            x = buffered - x;
        }

        return x;
    }

#if defined (__SSE2__)
    __m128 stepAll (int n, __m128 x) noexcept
    {
        const __m128 half = _mm_set1_ps (0.5f);
        const __m128 offset = _mm_set1_ps (flushOffset);

        for (int k = 0; k < count; ++k)
        {
            const __m128 buffered = _mm_loadu_ps (p[k] + n);
            __m128 written = _mm_add_ps (x, _mm_mul_ps (buffered, half));
            written = _mm_sub_ps (_mm_add_ps (written, offset), offset);
            _mm_storeu_ps (p[k] + n, written);
            x = _mm_sub_ps (buffered, x);
        }

        return x;
    }
#endif

#if defined (TALIQ_WIDE_LANES)
    TALIQ_WIDE_TARGET __m256 stepAllWide (int n, __m256 x) noexcept
    {
        const __m256 half = _mm256_set1_ps (0.5f);
        const __m256 offset = _mm256_set1_ps (flushOffset);

        for (int k = 0; k < count; ++k)
        {
            const __m256 buffered = _mm256_loadu_ps (p[k] + n);
            __m256 written = _mm256_add_ps (x, _mm256_mul_ps (buffered, half));
            written = _mm256_sub_ps (_mm256_add_ps (written, offset), offset);
            _mm256_storeu_ps (p[k] + n, written);
            x = _mm256_sub_ps (buffered, x);
        }

        return x;
    }
#endif

    // Points at the lines' current samples and returns how many of the run from `start` on they
    // all take before one wraps.
    int begin (RoomReverb::Line* lines, int start, int length) noexcept
    {
        int stretch = length - start;

        for (int k = 0; k < count; ++k)
        {
            stretch = std::min (stretch, stretchOf (lines[k], start, length));
            p[k] = lines[k].buffer.data() + lines[k].index;
        }

        return stretch;
    }
};

template <int count>
void runAllPassesNarrow (RoomReverb::Line* lines, float* io, int length) noexcept
{
    AllPassSeries<count> series;

    for (int start = 0; start < length;)
    {
        const int stretch = series.begin (lines, start, length);
        float* const x = io + start;
        int n = 0;

#if defined (__SSE2__)
        for (; n + 4 <= stretch; n += 4)
            _mm_storeu_ps (x + n, series.stepAll (n, _mm_loadu_ps (x + n)));
#endif

        for (; n < stretch; ++n)
            x[n] = series.stepAll (n, x[n]);

        for (int k = 0; k < count; ++k)
            advance (lines[k], stretch);

        start += stretch;
    }
}

#if defined (TALIQ_WIDE_LANES)
template <int count>
TALIQ_WIDE_TARGET void runAllPassesWide (RoomReverb::Line* lines, float* io, int length) noexcept
{
    AllPassSeries<count> series;

    for (int start = 0; start < length;)
    {
        const int stretch = series.begin (lines, start, length);
        float* const x = io + start;
        int n = 0;

        for (; n + 8 <= stretch; n += 8)
            _mm256_storeu_ps (x + n, series.stepAllWide (n, _mm256_loadu_ps (x + n)));

        for (; n + 4 <= stretch; n += 4)
            _mm_storeu_ps (x + n, series.stepAll (n, _mm_loadu_ps (x + n)));

        for (; n < stretch; ++n)
            x[n] = series.stepAll (n, x[n]);

        for (int k = 0; k < count; ++k)
            advance (lines[k], stretch);

        start += stretch;
    }
}
#endif
} // namespace

namespace roomlines
{
void runCombs (RoomReverb::Comb* combs, const CombRows& rows, float* out, int length, bool wide) noexcept
{
#if defined (TALIQ_WIDE_LANES)
    if (wide && taliq::processorHasAvx)
    {
        if (rows.glides)
            runEightCombsWide<true> (combs, rows.input, rows.damp, rows.oneMinusDamp, rows.roomFeedback, out, length);
        else
            runEightCombsWide<false> (combs, rows.input, rows.damp, rows.oneMinusDamp, rows.roomFeedback, out, length);

        return;
    }
#endif
    juce::ignoreUnused (wide);

    for (int group = 0; group < RoomReverb::numCombs; group += 4)
    {
        if (rows.glides)
            runFourCombs<true> (combs + group, rows.input, rows.damp, rows.oneMinusDamp, rows.roomFeedback, out, length);
        else
            runFourCombs<false> (combs + group, rows.input, rows.damp, rows.oneMinusDamp, rows.roomFeedback, out, length);
    }
}

void runAllPasses (RoomReverb::Line* lines, float* io, int length, bool wide) noexcept
{
#if defined (TALIQ_WIDE_LANES)
    if (wide && taliq::processorHasAvx)
    {
        runAllPassesWide<RoomReverb::numAllPasses> (lines, io, length);
        return;
    }
#endif
    juce::ignoreUnused (wide);

    runAllPassesNarrow<RoomReverb::numAllPasses> (lines, io, length);
}
} // namespace roomlines
