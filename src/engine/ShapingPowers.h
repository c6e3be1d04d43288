#pragma once

#include <array>
#include <utility>

#if defined (__SSE2__)
 #include <emmintrin.h>
#endif

#include "processor/WideLanes.h"

// The shaping of the tone tables' envelope levels, e / divisor + e^n, with e^n in double precision
// for the small integer exponents the tables use, by repeated squaring.
namespace taliq::shaping
{
// e^n in double precision for the integer exponents of the tone tables, by repeated squaring:
// the shaping runs for every partial on every sample at the higher qualities.
constexpr double squaringPower (double e, int n) noexcept
{
    double result = 1.0;

    while (n > 0)
    {
        if ((n & 1) != 0)
            result *= e;

        e *= e;
        n >>= 1;
    }

    return result;
}

// The same for one exponent known to the compiler, which unrolls it into the same products.
template <int n>
double squaringPowerOf (double e) noexcept
{
    return squaringPower (e, n);
}

template <int... n>
constexpr auto squaringPowersOf (std::integer_sequence<int, n...>)
{
    return std::array<double (*) (double) noexcept, sizeof... (n)> { &squaringPowerOf<n>... };
}

// The exponents of the tone tables are small: those below 64 go through their unrolled forms.
inline constexpr auto unrolledPowers = squaringPowersOf (std::make_integer_sequence<int, 64> {});

inline double integerPower (double e, int n) noexcept
{
    if (n >= 0 && n < (int) unrolledPowers.size())
        return unrolledPowers[(size_t) n] (e);

    if (n < 0)
        return 1.0 / integerPower (e, -n);

    return squaringPower (e, n);
}

#if defined (__SSE2__)
// e^n in both lanes by the products of squaringPower, in the same order: the running product
// takes e^(2^j) for each set bit j from the lowest up (its first factor stands for 1 x e^(2^j),
// which is the same number).
template <int bits, bool started = false>
inline __m128d squaringPowerLanes (__m128d square, __m128d result) noexcept
{
    if constexpr (bits == 0)
    {
        return result;
    }
    else
    {
        if constexpr ((bits & 1) != 0)
        {
            if constexpr (started)
                result = _mm_mul_pd (result, square);
            else
                result = square;
        }

        if constexpr (bits > 1)
            return squaringPowerLanes<(bits >> 1), started || (bits & 1) != 0> (_mm_mul_pd (square, square), result);
        else
            return result;
    }
}
#endif

// An envelope's levels through a tone table entry's shape, e / divisor + e^n, over a run: the
// loop for each small exponent has its powers unrolled and, where SSE2 is there, runs four
// samples at a time with the same operations on each.
template <int n>
void shapeRunOf (const float* e, float divisor, float* shaped, int count) noexcept
{
    int i = 0;

#if defined (__SSE2__)
    const __m128 divisors = _mm_set1_ps (divisor);
    const __m128d ones = _mm_set1_pd (1.0);

    for (; i + 4 <= count; i += 4)
    {
        const __m128 levels = _mm_loadu_ps (e + i);
        const __m128 quotients = _mm_div_ps (levels, divisors);
        const __m128 upperLevels = _mm_movehl_ps (levels, levels);
        const __m128 upperQuotients = _mm_movehl_ps (quotients, quotients);
        const __m128d low = _mm_add_pd (_mm_cvtps_pd (quotients), squaringPowerLanes<n> (_mm_cvtps_pd (levels), ones));
        const __m128d high = _mm_add_pd (_mm_cvtps_pd (upperQuotients),
                                         squaringPowerLanes<n> (_mm_cvtps_pd (upperLevels), ones));
        _mm_storeu_ps (shaped + i, _mm_movelh_ps (_mm_cvtpd_ps (low), _mm_cvtpd_ps (high)));
    }
#endif

    for (; i < count; ++i)
        shaped[i] = static_cast<float> (static_cast<double> (e[i] / divisor) + squaringPower (static_cast<double> (e[i]), n));
}

#if defined (TALIQ_WIDE_LANES)
// The same products four lanes to a register, where the processor has AVX: the conversions,
// products and sums are the same IEEE operations (no fused multiply-adds), so each lane gives
// what the two-lane form gives.
template <int bits, bool started = false>
TALIQ_WIDE_TARGET inline __m256d squaringPowerWide (__m256d square, __m256d result) noexcept
{
    if constexpr (bits == 0)
    {
        return result;
    }
    else
    {
        if constexpr ((bits & 1) != 0)
        {
            if constexpr (started)
                result = _mm256_mul_pd (result, square);
            else
                result = square;
        }

        if constexpr (bits > 1)
            return squaringPowerWide<(bits >> 1), started || (bits & 1) != 0> (_mm256_mul_pd (square, square), result);
        else
            return result;
    }
}

template <int n>
TALIQ_WIDE_TARGET void shapeRunOfWide (const float* e, float divisor, float* shaped, int count) noexcept
{
    int i = 0;
    const __m128 divisors = _mm_set1_ps (divisor);
    const __m256d ones = _mm256_set1_pd (1.0);

    for (; i + 4 <= count; i += 4)
    {
        const __m128 levels = _mm_loadu_ps (e + i);
        const __m256d sums = _mm256_add_pd (_mm256_cvtps_pd (_mm_div_ps (levels, divisors)),
                                            squaringPowerWide<n> (_mm256_cvtps_pd (levels), ones));
        _mm_storeu_ps (shaped + i, _mm256_cvtpd_ps (sums));
    }

    for (; i < count; ++i)
        shaped[i] = static_cast<float> (static_cast<double> (e[i] / divisor) + squaringPower (static_cast<double> (e[i]), n));
}

template <int... n>
constexpr auto wideShapeRunsOf (std::integer_sequence<int, n...>)
{
    return std::array<void (*) (const float*, float, float*, int) noexcept, sizeof... (n)> { &shapeRunOfWide<n>... };
}

inline constexpr auto wideShapeRuns = wideShapeRunsOf (std::make_integer_sequence<int, 64> {});

#endif

template <int... n>
constexpr auto shapeRunsOf (std::integer_sequence<int, n...>)
{
    return std::array<void (*) (const float*, float, float*, int) noexcept, sizeof... (n)> { &shapeRunOf<n>... };
}

inline constexpr auto unrolledShapeRuns = shapeRunsOf (std::make_integer_sequence<int, 64> {});

// With `wide`, runs of four or more go through the AVX form where the processor has it (the
// same numbers; tests ask for both forms).
inline void shapeRun (const float* e, float divisor, int power, float* shaped, int count,
                      [[maybe_unused]] bool wide = true) noexcept
{
    if (power >= 0 && power < (int) unrolledShapeRuns.size())
    {
#if defined (TALIQ_WIDE_LANES)
        if (wide && taliq::processorHasAvx && count >= 4)
        {
            wideShapeRuns[(size_t) power] (e, divisor, shaped, count);
            return;
        }
#endif

        unrolledShapeRuns[(size_t) power] (e, divisor, shaped, count);
        return;
    }

    for (int i = 0; i < count; ++i)
        shaped[i] = static_cast<float> (static_cast<double> (e[i] / divisor) + integerPower (static_cast<double> (e[i]), power));
}
} // namespace taliq::shaping
