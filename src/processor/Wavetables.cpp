#include "processor/Wavetables.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

#if defined (__SSE2__)
 #include <emmintrin.h>
#endif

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

void Wavetables::readPairRun (const ReaderPair& readers, const double* pitch, double pitchBound, double rate,
                              float* values, int count) noexcept
{
#if defined (__SSE2__)
    // Both phases in the lanes of one register. A phase below the rate reads entry i + 1 inside
    // the table as long as the rate is at most the last index, which every rate that has tables
    // but the very top ones meets; those take the plain path.
    if (rate <= (double) (tableSize - 1))
    {
        const float* const t0 = readers.tables[0];
        const float* const t1 = readers.tables[1];
        const __m128d rates = _mm_set1_pd (rate);
        const __m128d ratios = _mm_setr_pd (readers.ratios[0], readers.ratios[1]);
        const __m128 ones = _mm_set1_ps (1.0f);
        __m128d phase = _mm_setr_pd (*readers.phases[0], *readers.phases[1]);

        // The most a phase can grow by in one sample, its rounding included, with room to spare.
        const __m128d largestSteps = _mm_add_pd (_mm_mul_pd (ratios, _mm_set1_pd (pitchBound * (1.0 + 1.0e-12))),
                                                 _mm_set1_pd (rate * 1.0e-12));

        for (int n = 0; n < count;)
        {
            if (_mm_movemask_pd (_mm_cmpge_pd (phase, rates)) != 0)
            {
                alignas (16) double p[2];
                _mm_store_pd (p, phase);
                phase = _mm_setr_pd (wrappedPhase (p[0], rate), wrappedPhase (p[1], rate));
            }

            // Both phases are below the rate now and stay below it for at least `clear` samples,
            // which therefore need no test for the wrap (a phase that is not a number leaves one
            // sample at a time, as before).
            alignas (16) double room[2];
            _mm_store_pd (room, _mm_div_pd (_mm_sub_pd (rates, phase), largestSteps));
            const double clear = std::min (room[0], room[1]);
            const int end = clear >= 1.0 ? n + (int) std::min (clear, (double) (count - n)) : n + 1;

            for (; n < end; ++n)
            {
                const __m128i i = _mm_cvttpd_epi32 (phase);
                const __m128 f = _mm_cvtpd_ps (_mm_sub_pd (phase, _mm_cvtepi32_pd (i)));
                const auto i0 = (unsigned int) _mm_cvtsi128_si32 (i);
                const auto i1 = (unsigned int) _mm_cvtsi128_si32 (_mm_shuffle_epi32 (i, 1));
                const __m128 a = _mm_unpacklo_ps (_mm_load_ss (t0 + i0), _mm_load_ss (t1 + i1));
                const __m128 b = _mm_unpacklo_ps (_mm_load_ss (t0 + i0 + 1), _mm_load_ss (t1 + i1 + 1));
                const __m128 v = _mm_add_ps (_mm_mul_ps (_mm_sub_ps (ones, f), a), _mm_mul_ps (f, b));
                _mm_storel_pi (reinterpret_cast<__m64*> (values + 2 * n), v);
                phase = _mm_add_pd (phase, _mm_mul_pd (ratios, _mm_set1_pd (pitch[n])));
            }
        }

        _mm_storel_pd (readers.phases[0], phase);
        _mm_storeh_pd (readers.phases[1], phase);
        return;
    }
#else
    (void) pitchBound;
#endif

    for (int r = 0; r < 2; ++r)
    {
        double phase = *readers.phases[r];

        for (int n = 0; n < count; ++n)
            values[2 * n + r] = readAndAdvance (readers.tables[r], phase, readers.ratios[r] * pitch[n], rate);

        *readers.phases[r] = phase;
    }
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
