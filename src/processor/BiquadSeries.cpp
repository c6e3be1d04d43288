#include "processor/BiquadFilter.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#if defined (__SSE2__)
 #include <emmintrin.h>
#endif

#if defined (__GNUC__) || defined (__clang__)
 #define TALIQ_SERIES_INLINE inline __attribute__ ((always_inline))
#else
 #define TALIQ_SERIES_INLINE inline
#endif

#include "processor/WideLanes.h"

// A series of biquads runs side by side: lane k of the vector registers is filter k of the series.
// At step t lane k works on sample t - 2k: it takes the output lane k - 1 gave two steps before
// (that lane's output before last, y2), and lane 0 takes sample t. Lanes two samples apart rather
// than one keep the whole filter step of the lane before off the chain from one step to the next:
// each step then waits only on the filters' own feedback. Each lane does the scalar step's
// products and sums in the same order, so every filter gives what its processSample would, bit
// for bit. The first 2 (lanes - 1) steps fill the series and the last 2 (lanes - 1) empty it; a
// lane outside its part of the block keeps its history, and while the series fills or empties
// the outputs of the last two steps are kept apart from the histories for the lanes after to
// take. Four lanes to a register with SSE2 (the x86-64 baseline), eight with AVX where the
// processor has it (no fused multiply-adds, which would round differently).

namespace
{
// The walk through a block's designs for a series whose last lanes are redesigned within it:
// lane base + k takes design j's coefficients k at step designs[j].from + 2 (base + k), when it
// starts on that design's first sample. The designs whose lanes are changing at a step form the
// window [first, next); outside every window the lanes' coefficients stay as they are. Both
// register widths walk with it; only their steps differ.
struct DesignWalk
{
    const BiquadFilter::SeriesDesign* designs;
    int numDesigns;
    int base;     // the first redesigned lane
    int changing; // the steps over which a design's lanes take it

    int first = 0, next = 0;

    DesignWalk (const BiquadFilter::SeriesDesign* d, int count, int firstLane, int redesigned) noexcept
        : designs (d), numDesigns (count), base (firstLane), changing (2 * (redesigned - 1) + 1)
    {
    }

    // The step on which design j reaches the first redesigned lane.
    int startOf (int j) const noexcept { return designs[j].from + 2 * base; }

    // The lanes of the designs whose lanes are changing at step t take them: take (k, design)
    // for redesigned lane k.
    template <typename Take>
    void at (int t, Take&& take) noexcept
    {
        while (next < numDesigns && startOf (next) <= t)
            ++next;

        while (first < next && startOf (first) + changing <= t)
            ++first;

        for (int j = first; j < next; ++j)
            if (const int offset = t - startOf (j); offset % 2 == 0)
                take (offset / 2, designs[j]);
    }

    bool quiet() const noexcept { return first == next; }

    // While quiet: the step before which the next design starts, at most n.
    int quietUntil (int n) const noexcept
    {
        return next < numDesigns && startOf (next) < n ? startOf (next) : n;
    }

    // While quiet, at the step the next design starts: that design, taken out of the walk, when
    // its lanes all change before the block ends and the design after it starts (the caller then
    // runs the `changing` steps, lane k taking it at offset 2k); null otherwise.
    const BiquadFilter::SeriesDesign* aloneFrom (int t, int n) noexcept
    {
        if (! (t + changing <= n && (next + 1 == numDesigns || startOf (next + 1) >= t + changing)))
            return nullptr;

        first = ++next;
        return &designs[next - 1];
    }
};

#if defined (__SSE2__)
// The filters' coefficients and histories in rows of `stride` lanes, filter k in lane k:
// nb0, nb1, nb2, na1, na2, x1, x2, y1, y2. Lanes past the last filter stay at zero: they
// compute nothing that is ever used.
void gatherLanes (BiquadFilter* const* f, int lanes, float* rows, int stride) noexcept
{
    for (int k = 0; k < lanes; ++k)
    {
        const float values[9] { f[k]->nb0, f[k]->nb1, f[k]->nb2, f[k]->na1, f[k]->na2,
                                f[k]->x1, f[k]->x2, f[k]->y1, f[k]->y2 };

        for (int row = 0; row < 9; ++row)
            rows[row * stride + k] = values[row];
    }
}

// The histories back from rows x1, x2, y1, y2 of `stride` lanes.
void scatterHistories (BiquadFilter* const* f, int lanes, const float* rows, int stride) noexcept
{
    for (int k = 0; k < lanes; ++k)
    {
        f[k]->x1 = rows[k];
        f[k]->x2 = rows[stride + k];
        f[k]->y1 = rows[2 * stride + k];
        f[k]->y2 = rows[3 * stride + k];
    }
}

template <int lanes>
struct SeriesLanes
{
    static constexpr int lastStart = 2 * (lanes - 1); // the step on which the last lane starts
    static constexpr int registers = (lanes + 3) / 4;
    static constexpr int lastLane = (lanes - 1) % 4;
    static constexpr std::size_t size = (std::size_t) registers;

    __m128 nb0[size], nb1[size], nb2[size], na1[size], na2[size];
    __m128 x1[size], x2[size], y1[size], y2[size];
    __m128 passed1[size] {}, passed2[size] {}; // every lane's output of the last two steps
    __m128i laneStart[size];                    // the step on which each lane takes its first sample

    explicit SeriesLanes (BiquadFilter* const* f) noexcept
    {
        alignas (16) float values[9][size * 4] {};
        gatherLanes (f, lanes, values[0], (int) size * 4);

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
            laneStart[r] = _mm_setr_epi32 (8 * r, 8 * r + 2, 8 * r + 4, 8 * r + 6);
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

        scatterHistories (f, lanes, values[0], (int) size * 4);
    }

    // While every lane works, the outputs of the last two steps are the histories.
    void keepPassedOn() noexcept
    {
        for (int r = 0; r < registers; ++r)
        {
            passed1[r] = y1[r];
            passed2[r] = y2[r];
        }
    }

    // One step with `in` entering lane 0; returns the last lane's output. A masked step only
    // moves the lanes whose sample lies inside the block (t - 2k from 0 to n - 1).
    template <bool masked>
    TALIQ_SERIES_INLINE float step (float in, int t, int n) noexcept
    {
        const __m128* const from = masked ? passed2 : y2;
        __m128 x[size];
        x[0] = _mm_move_ss (_mm_castsi128_ps (_mm_slli_si128 (_mm_castps_si128 (from[0]), 4)), _mm_set_ss (in));

        for (int r = 1; r < registers; ++r)
        {
            // (lane 3 of the register before, lanes 0 to 2 of this one)
            const __m128 ends = _mm_shuffle_ps (from[r - 1], from[r], _MM_SHUFFLE (0, 0, 3, 3));
            x[r] = _mm_shuffle_ps (ends, from[r], _MM_SHUFFLE (2, 1, 2, 0));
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
                passed2[r] = passed1[r];
                passed1[r] = y;
                const __m128 on = _mm_castsi128_ps (_mm_and_si128 (_mm_cmplt_epi32 (laneStart[r], _mm_set1_epi32 (t + 1)),
                                                                   _mm_cmpgt_epi32 (laneStart[r], _mm_set1_epi32 (t - n))));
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

    static void run (BiquadFilter* const* f, float* s, int n) noexcept
    {
        SeriesLanes g (f);
        int t = 0;

        for (; t < lastStart; ++t)
            g.template step<true> (t < n ? s[t] : 0.0f, t, n);

        for (; t < n; ++t)
            s[t - lastStart] = g.template step<false> (s[t], t, n);

        if (n > lastStart)
            g.keepPassedOn();

        for (; t < n + lastStart; ++t)
            s[t - lastStart] = g.template step<true> (0.0f, t, n);

        g.storeHistory (f);
    }
};

// processSeriesRedesigned in one register, every lane redesigned (see DesignWalk).
template <int lanes>
void runRedesigned (BiquadFilter* const* f, float* s, int n, const BiquadFilter::SeriesDesign* designs, int numDesigns) noexcept
{
    alignas (16) static constexpr std::uint32_t laneMasks[4][4] { { ~0u, 0, 0, 0 }, { 0, ~0u, 0, 0 },
                                                                 { 0, 0, ~0u, 0 }, { 0, 0, 0, ~0u } };
    using Lanes = SeriesLanes<lanes>;
    constexpr int lastStart = Lanes::lastStart;
    Lanes g (f);
    DesignWalk walk (designs, numDesigns, 0, lanes);

    auto take = [&g] (int k, const BiquadFilter::SeriesDesign& d)
    {
        const __m128 lane = _mm_load_ps (reinterpret_cast<const float*> (laneMasks[k]));

        auto one = [lane] (__m128& c, const float* values)
        {
            c = _mm_or_ps (_mm_and_ps (lane, _mm_loadu_ps (values)), _mm_andnot_ps (lane, c));
        };

        one (g.nb0[0], d.nb0);
        one (g.nb1[0], d.nb1);
        one (g.nb2[0], d.nb2);
        one (g.na1[0], d.na1);
        one (g.na2[0], d.na2);
    };

    int t = 0;

    for (; t < lastStart; ++t)
    {
        walk.at (t, take);
        g.template step<true> (t < n ? s[t] : 0.0f, t, n);
    }

    while (t < n)
    {
        if (walk.quiet())
        {
            for (const int until = walk.quietUntil (n); t < until; ++t)
                s[t - lastStart] = g.template step<false> (s[t], t, n);

            if (t == n)
                break;

            if (const auto* d = walk.aloneFrom (t, n))
            {
                for (int offset = 0; offset < walk.changing; ++offset, ++t)
                {
                    if (offset % 2 == 0)
                        take (offset / 2, *d);

                    s[t - lastStart] = g.template step<false> (s[t], t, n);
                }

                continue;
            }
        }

        walk.at (t, take);
        s[t - lastStart] = g.template step<false> (s[t], t, n);
        ++t;
    }

    if (n > lastStart)
        g.keepPassedOn();

    for (; t < n + lastStart; ++t)
    {
        walk.at (t, take);
        s[t - lastStart] = g.template step<true> (0.0f, t, n);
    }

    g.storeHistory (f);
}
#endif

#if defined (TALIQ_WIDE_LANES)
template <int lanes>
struct WideSeriesLanes
{
    static constexpr int lastStart = 2 * (lanes - 1); // the step on which the last lane starts
    static constexpr int registers = (lanes + 7) / 8;
    static constexpr int lastLane = (lanes - 1) % 8;
    static constexpr std::size_t size = (std::size_t) registers;

    __m256 nb0[size], nb1[size], nb2[size], na1[size], na2[size];
    __m256 x1[size], x2[size], y1[size], y2[size];
    __m256 passed1[size], passed2[size]; // every lane's output of the last two steps
    __m256 laneStart[size];              // the step on which each lane takes its first sample

    TALIQ_WIDE_TARGET explicit WideSeriesLanes (BiquadFilter* const* f) noexcept
    {
        alignas (32) float values[10][size * 8] {};
        gatherLanes (f, lanes, values[0], (int) size * 8);

        for (int k = 0; k < registers * 8; ++k)
            values[9][k] = (float) (2 * k);

        for (int r = 0; r < registers; ++r)
        {
            nb0[r] = _mm256_load_ps (values[0] + 8 * r);
            nb1[r] = _mm256_load_ps (values[1] + 8 * r);
            nb2[r] = _mm256_load_ps (values[2] + 8 * r);
            na1[r] = _mm256_load_ps (values[3] + 8 * r);
            na2[r] = _mm256_load_ps (values[4] + 8 * r);
            x1[r] = _mm256_load_ps (values[5] + 8 * r);
            x2[r] = _mm256_load_ps (values[6] + 8 * r);
            y1[r] = _mm256_load_ps (values[7] + 8 * r);
            y2[r] = _mm256_load_ps (values[8] + 8 * r);
            laneStart[r] = _mm256_load_ps (values[9] + 8 * r);
            passed1[r] = passed2[r] = _mm256_setzero_ps();
        }
    }

    TALIQ_WIDE_TARGET void keepPassedOn() noexcept
    {
        for (int r = 0; r < registers; ++r)
        {
            passed1[r] = y1[r];
            passed2[r] = y2[r];
        }
    }

    TALIQ_WIDE_TARGET void storeHistory (BiquadFilter* const* f) const noexcept
    {
        alignas (32) float values[4][size * 8];

        for (int r = 0; r < registers; ++r)
        {
            _mm256_store_ps (values[0] + 8 * r, x1[r]);
            _mm256_store_ps (values[1] + 8 * r, x2[r]);
            _mm256_store_ps (values[2] + 8 * r, y1[r]);
            _mm256_store_ps (values[3] + 8 * r, y2[r]);
        }

        scatterHistories (f, lanes, values[0], (int) size * 8);
    }

    // One step with `in` entering lane 0; returns the last lane's output. A masked step only
    // moves the lanes whose sample lies inside the block (t - 2k from 0 to n - 1).
    template <bool masked>
    TALIQ_WIDE_TARGET TALIQ_SERIES_INLINE float step (float in, int t, int n) noexcept
    {
        const __m256* const from = masked ? passed2 : y2;
        __m256 x[size];

        for (int r = 0; r < registers; ++r)
        {
            // (lane 7 of the register before, lanes 0 to 6 of this one); lane 7 of the
            // broadcast input stands before the first register.
            const __m256 before = r == 0 ? _mm256_set1_ps (in) : from[r - 1];
            const __m256 halves = _mm256_permute2f128_ps (before, from[r], 0x21);
            const __m256 ends = _mm256_shuffle_ps (halves, from[r], _MM_SHUFFLE (0, 0, 3, 3));
            x[r] = _mm256_shuffle_ps (ends, from[r], _MM_SHUFFLE (2, 1, 2, 0));
        }

        __m256 out = y1[0];

        for (int r = 0; r < registers; ++r)
        {
            // While the series fills and empties, a register none of whose lanes has a sample
            // of the block stays as it is (what it gave a step before still moves on for the
            // next register to take), and one whose lanes all have one needs no mask.
            bool every = ! masked;

            if constexpr (masked)
            {
                if (16 * r > t || 16 * r + 14 <= t - n)
                {
                    passed2[r] = passed1[r];
                    continue;
                }

                every = 16 * r + 14 <= t && 16 * r > t - n;
            }

            __m256 y = _mm256_add_ps (_mm256_mul_ps (nb1[r], x1[r]), _mm256_mul_ps (nb0[r], x[r]));
            y = _mm256_add_ps (y, _mm256_mul_ps (nb2[r], x2[r]));
            y = _mm256_sub_ps (y, _mm256_mul_ps (na1[r], y1[r]));
            y = _mm256_sub_ps (y, _mm256_mul_ps (na2[r], y2[r]));

            if constexpr (masked)
            {
                passed2[r] = passed1[r];
                passed1[r] = y;
            }

            if (! every)
            {
                const __m256 on = _mm256_and_ps (_mm256_cmp_ps (laneStart[r], _mm256_set1_ps ((float) t), _CMP_LE_OQ),
                                                 _mm256_cmp_ps (laneStart[r], _mm256_set1_ps ((float) (t - n)), _CMP_GT_OQ));
                // Bitwise selects: the compiler turns a blend into lane-by-lane branches.
                x2[r] = _mm256_or_ps (_mm256_and_ps (on, x1[r]), _mm256_andnot_ps (on, x2[r]));
                x1[r] = _mm256_or_ps (_mm256_and_ps (on, x[r]), _mm256_andnot_ps (on, x1[r]));
                y2[r] = _mm256_or_ps (_mm256_and_ps (on, y1[r]), _mm256_andnot_ps (on, y2[r]));
                y1[r] = _mm256_or_ps (_mm256_and_ps (on, y), _mm256_andnot_ps (on, y1[r]));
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

        const __m128 half = lastLane < 4 ? _mm256_castps256_ps128 (out) : _mm256_extractf128_ps (out, 1);
        constexpr int lane = lastLane % 4;
        return _mm_cvtss_f32 (_mm_shuffle_ps (half, half, _MM_SHUFFLE (lane, lane, lane, lane)));
    }

    // The narrow form's run, again: the steps only inline into a function built for AVX.
    TALIQ_WIDE_TARGET static void run (BiquadFilter* const* f, float* s, int n) noexcept
    {
        WideSeriesLanes g (f);
        int t = 0;

        for (; t < lastStart; ++t)
            g.template step<true> (t < n ? s[t] : 0.0f, t, n);

        for (; t < n; ++t)
            s[t - lastStart] = g.template step<false> (s[t], t, n);

        if (n > lastStart)
            g.keepPassedOn();

        for (; t < n + lastStart; ++t)
            s[t - lastStart] = g.template step<true> (0.0f, t, n);

        g.storeHistory (f);
    }

    // Lane `lane` takes coefficients k of a design.
    TALIQ_WIDE_TARGET void takeDesign (int lane, const BiquadFilter::SeriesDesign& d, int k) noexcept
    {
        alignas (32) static constexpr std::uint32_t laneMasks[8][8] {
            { ~0u, 0, 0, 0, 0, 0, 0, 0 }, { 0, ~0u, 0, 0, 0, 0, 0, 0 }, { 0, 0, ~0u, 0, 0, 0, 0, 0 },
            { 0, 0, 0, ~0u, 0, 0, 0, 0 }, { 0, 0, 0, 0, ~0u, 0, 0, 0 }, { 0, 0, 0, 0, 0, ~0u, 0, 0 },
            { 0, 0, 0, 0, 0, 0, ~0u, 0 }, { 0, 0, 0, 0, 0, 0, 0, ~0u }
        };

        const int r = lane / 8;
        const __m256 mask = _mm256_load_ps (reinterpret_cast<const float*> (laneMasks[lane % 8]));
        __m256* const rows[5] { &nb0[r], &nb1[r], &nb2[r], &na1[r], &na2[r] };
        const float values[5] { d.nb0[k], d.nb1[k], d.nb2[k], d.na1[k], d.na2[k] };

        for (int c = 0; c < 5; ++c)
            *rows[c] = _mm256_or_ps (_mm256_and_ps (mask, _mm256_set1_ps (values[c])), _mm256_andnot_ps (mask, *rows[c]));
    }

    // run, with the last `redesigned` lanes taking designs (see DesignWalk). The steps are
    // runRedesigned's again, as run is the narrow form's: they only inline into a function built
    // for AVX.
    TALIQ_WIDE_TARGET static void runRedesignedTail (BiquadFilter* const* f, float* s, int n, int redesigned,
                                                     const BiquadFilter::SeriesDesign* designs, int numDesigns) noexcept
    {
        WideSeriesLanes g (f);
        DesignWalk walk (designs, numDesigns, lanes - redesigned, redesigned);
        auto take = [&g, &walk] (int k, const BiquadFilter::SeriesDesign& d) { g.takeDesign (walk.base + k, d, k); };
        int t = 0;

        for (; t < lastStart; ++t)
        {
            walk.at (t, take);
            g.template step<true> (t < n ? s[t] : 0.0f, t, n);
        }

        while (t < n)
        {
            if (walk.quiet())
            {
                for (const int until = walk.quietUntil (n); t < until; ++t)
                    s[t - lastStart] = g.template step<false> (s[t], t, n);

                if (t == n)
                    break;

                if (const auto* d = walk.aloneFrom (t, n))
                {
                    for (int offset = 0; offset < walk.changing; ++offset, ++t)
                    {
                        if (offset % 2 == 0)
                            take (offset / 2, *d);

                        s[t - lastStart] = g.template step<false> (s[t], t, n);
                    }

                    continue;
                }
            }

            walk.at (t, take);
            s[t - lastStart] = g.template step<false> (s[t], t, n);
            ++t;
        }

        if (n > lastStart)
            g.keepPassedOn();

        for (; t < n + lastStart; ++t)
        {
            walk.at (t, take);
            s[t - lastStart] = g.template step<true> (0.0f, t, n);
        }

        g.storeHistory (f);
    }
};

#endif

using SeriesRun = void (*) (BiquadFilter* const*, float*, int);

template <template <int> class Lanes, int... counts>
constexpr std::array<SeriesRun, sizeof... (counts)> seriesRuns (std::integer_sequence<int, counts...>)
{
    return { &Lanes<counts + 1>::run... };
}

// The longest series one pass takes, by register width.
constexpr int narrowLanes = 12;
constexpr int wideLanes = 24;

#if defined (TALIQ_WIDE_LANES)
using RedesignedTailRun = void (*) (BiquadFilter* const*, float*, int, int, const BiquadFilter::SeriesDesign*, int);

template <int... counts>
constexpr std::array<RedesignedTailRun, sizeof... (counts)> redesignedTailRuns (std::integer_sequence<int, counts...>)
{
    return { &WideSeriesLanes<counts + 1>::runRedesignedTail... };
}
#endif
} // namespace

void BiquadFilter::processSeries (BiquadFilter* const* filters, int count, float* s, int n, [[maybe_unused]] bool wide) noexcept
{
    if (n <= 0 || count <= 0)
        return;

#if defined (__SSE2__)
    auto inPasses = [&] (const auto& runs)
    {
        const int most = (int) runs.size();
        const int passes = (count + most - 1) / most;

        // Passes of about equal length.
        for (int pass = 0; pass < passes; ++pass)
        {
            const int lanes = (count + passes - 1 - pass) / (passes - pass);
            runs[(std::size_t) (lanes - 1)] (filters, s, n);
            filters += lanes;
            count -= lanes;
        }
    };

 #if defined (TALIQ_WIDE_LANES)
    // A series that fits one narrow register gains nothing from the wide ones.
    if (wide && taliq::processorHasAvx && count > 4)
    {
        static constexpr auto runs = seriesRuns<WideSeriesLanes> (std::make_integer_sequence<int, wideLanes>());
        inPasses (runs);
        return;
    }
 #endif

    static constexpr auto runs = seriesRuns<SeriesLanes> (std::make_integer_sequence<int, narrowLanes>());
    inPasses (runs);
#else
    for (int k = 0; k < count; ++k)
        for (int i = 0; i < n; ++i)
            s[i] = filters[k]->processSample (s[i]);
#endif
}

void BiquadFilter::processSeriesThenRedesigned (BiquadFilter* const* filters, int count, BiquadFilter* const* redesigned,
                                                int redesignedCount, float* s, int n, const SeriesDesign* designs,
                                                int numDesigns, [[maybe_unused]] bool wide) noexcept
{
    count = count > 0 ? count : 0;
    redesignedCount = redesignedCount < 4 ? redesignedCount : 4;

#if defined (TALIQ_WIDE_LANES)
    if (wide && taliq::processorHasAvx && n > 0 && numDesigns > 0 && redesignedCount > 0
        && count + redesignedCount <= wideLanes)
    {
        BiquadFilter* all[wideLanes];
        std::copy (filters, filters + count, all);
        std::copy (redesigned, redesigned + redesignedCount, all + count);

        static constexpr auto runs = redesignedTailRuns (std::make_integer_sequence<int, wideLanes>());
        runs[(std::size_t) (count + redesignedCount - 1)] (all, s, n, redesignedCount, designs, numDesigns);
        return;
    }
#endif

    processSeries (filters, count, s, n, wide);
    processSeriesRedesigned (redesigned, redesignedCount, s, n, designs, numDesigns);
}

void BiquadFilter::SeriesDesign::take (int k, const BiquadFilter& filter) noexcept
{
    nb0[k] = filter.nb0;
    nb1[k] = filter.nb1;
    nb2[k] = filter.nb2;
    na1[k] = filter.na1;
    na2[k] = filter.na2;
}

void BiquadFilter::processSeriesRedesigned (BiquadFilter* const* filters, int count, float* s, int n,
                                            const SeriesDesign* designs, int numDesigns) noexcept
{
    if (n <= 0 || count <= 0 || numDesigns <= 0)
        return;

    count = count < 4 ? count : 4;

#if defined (__SSE2__)
    using Run = void (*) (BiquadFilter* const*, float*, int, const SeriesDesign*, int);
    static constexpr Run runs[4] { &runRedesigned<1>, &runRedesigned<2>, &runRedesigned<3>, &runRedesigned<4> };
    runs[count - 1] (filters, s, n, designs, numDesigns);
#else
    // Filter by filter, each design over its stretch of samples.
    for (int k = 0; k < count; ++k)
    {
        auto& f = *filters[k];

        for (int j = 0; j < numDesigns; ++j)
        {
            const auto& d = designs[j];
            const int to = j + 1 < numDesigns ? designs[j + 1].from : n;

            for (int i = d.from; i < to && i < n; ++i)
                s[i] = step (s[i], d.nb0[k], d.nb1[k], d.nb2[k], d.na1[k], d.na2[k], f.x1, f.x2, f.y1, f.y2);
        }
    }
#endif
}
