#pragma once

#include <array>
#include <utility>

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

// An envelope's levels through a tone table entry's shape, e / divisor + e^n, over a run: the
// loop for each small exponent has its powers unrolled and runs two samples at a time.
template <int n>
void shapeRunOf (const float* e, float divisor, float* shaped, int count) noexcept
{
    for (int i = 0; i < count; ++i)
        shaped[i] = static_cast<float> (static_cast<double> (e[i] / divisor) + squaringPower (static_cast<double> (e[i]), n));
}

template <int... n>
constexpr auto shapeRunsOf (std::integer_sequence<int, n...>)
{
    return std::array<void (*) (const float*, float, float*, int) noexcept, sizeof... (n)> { &shapeRunOf<n>... };
}

inline constexpr auto unrolledShapeRuns = shapeRunsOf (std::make_integer_sequence<int, 64> {});

inline void shapeRun (const float* e, float divisor, int power, float* shaped, int count) noexcept
{
    if (power >= 0 && power < (int) unrolledShapeRuns.size())
    {
        unrolledShapeRuns[(size_t) power] (e, divisor, shaped, count);
        return;
    }

    for (int i = 0; i < count; ++i)
        shaped[i] = static_cast<float> (static_cast<double> (e[i] / divisor) + integerPower (static_cast<double> (e[i]), power));
}
} // namespace taliq::shaping
