#include "processor/Wavetables.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <mutex>

#if defined (__SSE2__)
 #include <emmintrin.h>
#endif

#include "processor/WideLanes.h"

namespace taliq
{
// The lowest harmonics of each row are played as separate sine partials, so the rows start above
// them; the top is 16 kHz, and the harmonic loop stops below 200.
const std::array<Wavetables::UpperRow, Wavetables::numUpperRows> Wavetables::upperRows { {
    { 33, 11, 199 },
    { 45, 11, 145 },
    { 57, 9, 72 },
    { 69, 9, 36 },
    { 81, 9, 18 },
} };

Wavetables::Wavetables (double rate)
    : sampleRate (rate), sineTable ((size_t) tableSize, 0.0f)
{
    const int n = std::min ((int) std::floor (rate), tableSize);
    constexpr double twoPi = 6.283185307179586476925286766559;

    // One second of a 55 Hz sine. The phase is a running sum of the steps, reduced in single
    // precision once it has passed a full cycle.
    double phase = 0.0;
    const double step = 55.0 / rate * twoPi;

    for (int i = 0; i < n; ++i)
    {
        if (phase > twoPi)
            phase = (double) std::fmod ((float) phase, (float) twoPi);

        sineTable[(size_t) i] = std::sin ((float) phase);
        phase += step;
    }

    for (int j = 0; j < numUpperRows; ++j)
    {
        auto& row = upperHarmonicTables[(size_t) j];
        row.assign ((size_t) tableSize, 0.0f);
        const double octave = std::pow (2.0, j);

        for (int k = upperRows[(size_t) j].firstHarmonic; k <= upperRows[(size_t) j].lastHarmonic; ++k)
        {
            const float gain = 1.0f / (float) k;
            const double advance = k * octave;
            double p = 0.0;

            for (int l = 0; l < n; ++l)
            {
                if (p >= rate)
                    p = (double) std::fmod ((float) p, (float) rate);

                row[(size_t) l] += read (sineTable.data(), p) * gain;
                p += advance;
            }
        }
    }
}

namespace
{
#if defined (__SSE2__)
// Entries i and i + 1 of a table in one load, as the low half of a register.
inline __m128 entryPair (const float* table, unsigned int i) noexcept
{
    return _mm_loadl_pi (_mm_setzero_ps(), reinterpret_cast<const __m64*> (table + i));
}

// The four tables of a run, held in locals: the stores of the values could otherwise alias the
// readers' pointers, which would then be loaded again on every sample.
struct FourTables
{
    const float* t0;
    const float* t1;
    const float* t2;
    const float* t3;
};

// Linear interpolation of four readers at once: (1 - f) x entry i + f x entry i + 1, reader r in
// lane r.
inline __m128 interpolateFour (FourTables tables, const unsigned int* i, __m128 f) noexcept
{
    const __m128 entries01 = _mm_unpacklo_ps (entryPair (tables.t0, i[0]), entryPair (tables.t1, i[1]));
    const __m128 entries23 = _mm_unpacklo_ps (entryPair (tables.t2, i[2]), entryPair (tables.t3, i[3]));
    const __m128 a = _mm_movelh_ps (entries01, entries23);
    const __m128 b = _mm_movehl_ps (entries23, entries01);
    return _mm_add_ps (_mm_mul_ps (_mm_sub_ps (_mm_set1_ps (1.0f), f), a), _mm_mul_ps (f, b));
}
#endif

#if defined (TALIQ_WIDE_LANES)
// interpolateFour's numbers in fewer steps: each reader's entry pair and its weights (1 - f, f)
// side by side, then the two products of each reader summed across (a sum of two is the same
// number in either order).
TALIQ_WIDE_TARGET inline __m128 interpolateFourWide (FourTables tables, const unsigned int* i, __m128 f) noexcept
{
    const __m128 entries01 = _mm_loadh_pi (entryPair (tables.t0, i[0]), reinterpret_cast<const __m64*> (tables.t1 + i[1]));
    const __m128 entries23 = _mm_loadh_pi (entryPair (tables.t2, i[2]), reinterpret_cast<const __m64*> (tables.t3 + i[3]));
    const __m128 complement = _mm_sub_ps (_mm_set1_ps (1.0f), f);
    return _mm_hadd_ps (_mm_mul_ps (_mm_unpacklo_ps (complement, f), entries01),
                        _mm_mul_ps (_mm_unpackhi_ps (complement, f), entries23));
}


// Four readers with their phases in one register where the processor has AVX: the same
// conversions, differences, products and sums as the two-register form, lane for lane (no fused
// multiply-adds), so the values and phases are the same. The rate must be at most the last index.
TALIQ_WIDE_TARGET void readFourWide (const Wavetables::Readers<4>& readers, const double* pitch, double pitchBound,
                                           double rate, float* values, int count) noexcept
{
    const FourTables tables { readers.tables[0], readers.tables[1], readers.tables[2], readers.tables[3] };
    const __m256d rates = _mm256_set1_pd (rate);
    __m256d phase = _mm256_setr_pd (*readers.phases[0], *readers.phases[1], *readers.phases[2], *readers.phases[3]);
    const __m256d ratios = _mm256_loadu_pd (readers.ratios);
    const __m256d largestSteps = _mm256_add_pd (_mm256_mul_pd (ratios, _mm256_set1_pd (pitchBound * (1.0 + 1.0e-12))),
                                                _mm256_set1_pd (rate * 1.0e-12));

    for (int n = 0; n < count;)
    {
        alignas (32) double at[4];

        if (_mm256_movemask_pd (_mm256_cmp_pd (phase, rates, _CMP_GE_OS)) != 0)
        {
            _mm256_store_pd (at, phase);
            phase = _mm256_setr_pd (Wavetables::wrappedPhase (at[0], rate), Wavetables::wrappedPhase (at[1], rate),
                                    Wavetables::wrappedPhase (at[2], rate), Wavetables::wrappedPhase (at[3], rate));
        }

        _mm256_store_pd (at, _mm256_div_pd (_mm256_sub_pd (rates, phase), largestSteps));
        const double clear = std::min ({ std::numeric_limits<double>::infinity(), at[0], at[1], at[2], at[3] });
        const int end = clear >= 1.0 ? n + (int) std::min (clear, (double) (count - n)) : n + 1;

        // Two samples to a pass through the loop: its own steps are a fair part of a sample's.
       #pragma GCC unroll 2
        for (; n < end; ++n)
        {
            const __m128i i = _mm256_cvttpd_epi32 (phase);
            const __m128 f = _mm256_cvtpd_ps (_mm256_sub_pd (phase, _mm256_cvtepi32_pd (i)));
            const unsigned int index[4] { (unsigned int) _mm_cvtsi128_si32 (i), (unsigned int) _mm_extract_epi32 (i, 1),
                                          (unsigned int) _mm_extract_epi32 (i, 2), (unsigned int) _mm_extract_epi32 (i, 3) };
            _mm_storeu_ps (values + 4 * n, interpolateFourWide (tables, index, f));
            phase = _mm256_add_pd (phase, _mm256_mul_pd (ratios, _mm256_broadcast_sd (pitch + n)));
        }
    }

    alignas (32) double at[4];
    _mm256_store_pd (at, phase);

    for (int r = 0; r < 4; ++r)
        *readers.phases[r] = at[r];
}
#endif

template <int lanes>
void readLanesRun (const Wavetables::Readers<lanes>& readers, const double* pitch, double pitchBound, double rate,
                   float* values, int count, [[maybe_unused]] bool wide) noexcept
{
    static_assert (lanes == 2 || lanes == 4);

#if defined (TALIQ_WIDE_LANES)
    if constexpr (lanes == 4)
    {
        if (wide && taliq::processorHasAvx && rate <= (double) (Wavetables::tableSize - 1))
        {
            readFourWide (readers, pitch, pitchBound, rate, values, count);
            return;
        }
    }
#endif

#if defined (__SSE2__)
    // The phases two to a register. A phase below the rate reads entry i + 1 inside the table as
    // long as the rate is at most the last index, which every rate that has tables but the very
    // top ones meets; those take the plain path.
    if (rate <= (double) (Wavetables::tableSize - 1))
    {
        constexpr size_t pairs = lanes / 2;
        const __m128d rates = _mm_set1_pd (rate);
        const __m128 ones = _mm_set1_ps (1.0f);
        __m128d phase[pairs], ratios[pairs], largestSteps[pairs];

        for (size_t p = 0; p < pairs; ++p)
        {
            phase[p] = _mm_setr_pd (*readers.phases[2 * p], *readers.phases[2 * p + 1]);
            ratios[p] = _mm_setr_pd (readers.ratios[2 * p], readers.ratios[2 * p + 1]);

            // The most a phase can grow by in one sample, its rounding included, with room to spare.
            largestSteps[p] = _mm_add_pd (_mm_mul_pd (ratios[p], _mm_set1_pd (pitchBound * (1.0 + 1.0e-12))),
                                          _mm_set1_pd (rate * 1.0e-12));
        }

        const FourTables tables { readers.tables[0], readers.tables[1], readers.tables[lanes - 2], readers.tables[lanes - 1] };
        const float* const t0 = tables.t0;
        const float* const t1 = tables.t1;

        for (int n = 0; n < count;)
        {
            double clear = std::numeric_limits<double>::infinity();

            for (size_t p = 0; p < pairs; ++p)
            {
                alignas (16) double at[2];

                if (_mm_movemask_pd (_mm_cmpge_pd (phase[p], rates)) != 0)
                {
                    _mm_store_pd (at, phase[p]);
                    phase[p] = _mm_setr_pd (Wavetables::wrappedPhase (at[0], rate), Wavetables::wrappedPhase (at[1], rate));
                }

                _mm_store_pd (at, _mm_div_pd (_mm_sub_pd (rates, phase[p]), largestSteps[p]));
                clear = std::min ({ clear, at[0], at[1] });
            }

            // Every phase is below the rate now and stays below it for at least `clear` samples,
            // which therefore need no test for the wrap (a phase that is not a number leaves one
            // sample at a time, as before).
            const int end = clear >= 1.0 ? n + (int) std::min (clear, (double) (count - n)) : n + 1;

            // Two samples to a pass, as in the wide form.
           #pragma GCC unroll 2
            for (; n < end; ++n)
            {
                const __m128d step = _mm_set1_pd (pitch[n]);

                if constexpr (lanes == 2)
                {
                    const __m128i i = _mm_cvttpd_epi32 (phase[0]);
                    const __m128 f = _mm_cvtpd_ps (_mm_sub_pd (phase[0], _mm_cvtepi32_pd (i)));
                    const auto i0 = (unsigned int) _mm_cvtsi128_si32 (i);
                    const auto i1 = (unsigned int) _mm_cvtsi128_si32 (_mm_shuffle_epi32 (i, 1));

                    // (1 - f) and f against the entries, then the two products of each reader summed.
                    const __m128 entries = _mm_unpacklo_ps (entryPair (t0, i0), entryPair (t1, i1));
                    const __m128 products = _mm_mul_ps (_mm_movelh_ps (_mm_sub_ps (ones, f), f), entries);
                    const __m128 v = _mm_add_ps (products, _mm_movehl_ps (products, products));
                    _mm_storel_pi (reinterpret_cast<__m64*> (values + 2 * n), v);
                    phase[0] = _mm_add_pd (phase[0], _mm_mul_pd (ratios[0], step));
                }
                else
                {
                    const __m128i i01 = _mm_cvttpd_epi32 (phase[0]);
                    const __m128i i23 = _mm_cvttpd_epi32 (phase[1]);
                    const __m128 f = _mm_movelh_ps (_mm_cvtpd_ps (_mm_sub_pd (phase[0], _mm_cvtepi32_pd (i01))),
                                                    _mm_cvtpd_ps (_mm_sub_pd (phase[1], _mm_cvtepi32_pd (i23))));
                    alignas (16) unsigned int i[4];
                    _mm_store_si128 (reinterpret_cast<__m128i*> (i), _mm_unpacklo_epi64 (i01, i23));
                    _mm_storeu_ps (values + 4 * n, interpolateFour (tables, i, f));
                    phase[0] = _mm_add_pd (phase[0], _mm_mul_pd (ratios[0], step));
                    phase[1] = _mm_add_pd (phase[1], _mm_mul_pd (ratios[1], step));
                }
            }
        }

        for (size_t p = 0; p < pairs; ++p)
        {
            _mm_storel_pd (readers.phases[2 * p], phase[p]);
            _mm_storeh_pd (readers.phases[2 * p + 1], phase[p]);
        }

        return;
    }
#else
    (void) pitchBound;
#endif

    for (int r = 0; r < lanes; ++r)
    {
        double phase = *readers.phases[r];

        for (int n = 0; n < count; ++n)
            values[lanes * n + r] = Wavetables::readAndAdvance (readers.tables[r], phase, readers.ratios[r] * pitch[n], rate);

        *readers.phases[r] = phase;
    }
}
} // namespace

double Wavetables::pitchBoundOf (const double* pitch, int count) noexcept
{
    int n = 0;
    double bound = 0.0;

#if defined (__SSE2__)
    // The larger of each lane and the pitch, the bound kept where the pitch is not a number.
    __m128d bounds[2] { _mm_setzero_pd(), _mm_setzero_pd() };

    for (; n + 4 <= count; n += 4)
    {
        bounds[0] = _mm_max_pd (_mm_loadu_pd (pitch + n), bounds[0]);
        bounds[1] = _mm_max_pd (_mm_loadu_pd (pitch + n + 2), bounds[1]);
    }

    alignas (16) double lanes[2];
    _mm_store_pd (lanes, _mm_max_pd (bounds[0], bounds[1]));
    bound = std::max (lanes[0], lanes[1]);
#endif

    for (; n < count; ++n)
        bound = pitch[n] > bound ? pitch[n] : bound;

    return bound;
}

void Wavetables::readRun (const Readers<2>& readers, const double* pitch, double pitchBound, double rate, float* values,
                          int count) noexcept
{
    readLanesRun (readers, pitch, pitchBound, rate, values, count, false);
}

void Wavetables::readRun (const Readers<4>& readers, const double* pitch, double pitchBound, double rate, float* values,
                          int count, bool wide) noexcept
{
    readLanesRun (readers, pitch, pitchBound, rate, values, count, wide);
}

std::shared_ptr<const Wavetables> Wavetables::forSampleRate (double rate)
{
    if (! (rate > 0.0) || rate >= (double) tableSize)
        return nullptr;

    static std::mutex cacheMutex;
    static std::map<double, std::weak_ptr<const Wavetables>> cache;

    const std::lock_guard<std::mutex> lock (cacheMutex);

    if (auto existing = cache[rate].lock())
        return existing;

    auto built = std::make_shared<const Wavetables> (rate);
    cache[rate] = built;
    return built;
}
} // namespace taliq
