#include "processor/FastTanh.h"

#include <algorithm>
#include <cmath>

#if defined (__SSE2__)
 #include <emmintrin.h>
#endif

namespace taliq::output
{
#if defined (__SSE2__)
namespace
{
__m128 tanhOfFour (__m128 x) noexcept
{
    const __m128 signBit = _mm_set1_ps (-0.0f);
    const __m128 a = _mm_andnot_ps (signBit, x);
    const __m128 sign = _mm_and_ps (signBit, x);

    // Near zero: the series, as a + a z (c3 + z (c5 + z (c7 + z (c9 + z c11)))) with z = a^2.
    const __m128 z = _mm_mul_ps (a, a);
    __m128 series = _mm_set1_ps (-1382.0f / 155925.0f);
    series = _mm_add_ps (_mm_mul_ps (series, z), _mm_set1_ps (62.0f / 2835.0f));
    series = _mm_add_ps (_mm_mul_ps (series, z), _mm_set1_ps (-17.0f / 315.0f));
    series = _mm_add_ps (_mm_mul_ps (series, z), _mm_set1_ps (2.0f / 15.0f));
    series = _mm_add_ps (_mm_mul_ps (series, z), _mm_set1_ps (-1.0f / 3.0f));
    series = _mm_add_ps (a, _mm_mul_ps (_mm_mul_ps (a, z), series));

    // Further out: (1 - e^-2a) / (1 + e^-2a), where e^-2a is at most 0.54 so that nothing cancels.
    // 2a is held at 20 (the held value first, so that NaN passes through); e^-y is 2^k e^r with
    // ln 2 split in two so that k ln 2 is taken off exactly.
    const __m128 y = _mm_sub_ps (_mm_setzero_ps(), _mm_min_ps (_mm_set1_ps (20.0f), _mm_add_ps (a, a)));
    const __m128i k = _mm_cvtps_epi32 (_mm_mul_ps (y, _mm_set1_ps (1.44269504f)));
    const __m128 kf = _mm_cvtepi32_ps (k);
    const __m128 r = _mm_sub_ps (_mm_sub_ps (y, _mm_mul_ps (kf, _mm_set1_ps (0.693359375f))),
                                 _mm_mul_ps (kf, _mm_set1_ps (-2.12194440e-4f)));

    __m128 p = _mm_set1_ps (1.0f / 5040.0f);
    p = _mm_add_ps (_mm_mul_ps (p, r), _mm_set1_ps (1.0f / 720.0f));
    p = _mm_add_ps (_mm_mul_ps (p, r), _mm_set1_ps (1.0f / 120.0f));
    p = _mm_add_ps (_mm_mul_ps (p, r), _mm_set1_ps (1.0f / 24.0f));
    p = _mm_add_ps (_mm_mul_ps (p, r), _mm_set1_ps (1.0f / 6.0f));
    p = _mm_add_ps (_mm_mul_ps (p, r), _mm_set1_ps (0.5f));
    p = _mm_add_ps (_mm_mul_ps (p, r), _mm_set1_ps (1.0f));
    p = _mm_add_ps (_mm_mul_ps (p, r), _mm_set1_ps (1.0f));

    const __m128 twoToK = _mm_castsi128_ps (_mm_slli_epi32 (_mm_add_epi32 (k, _mm_set1_epi32 (127)), 23));
    const __m128 e = _mm_mul_ps (p, twoToK);
    const __m128 one = _mm_set1_ps (1.0f);
    const __m128 far = _mm_div_ps (_mm_sub_ps (one, e), _mm_add_ps (one, e));

    const __m128 isNear = _mm_cmplt_ps (a, _mm_set1_ps (0.3125f));
    const __m128 magnitude = _mm_or_ps (_mm_and_ps (isNear, series), _mm_andnot_ps (isNear, far));
    return _mm_or_ps (magnitude, sign);
}
} // namespace

void tanhRun (const float* in, float* out, int numSamples) noexcept
{
    int n = 0;

    for (; n + 4 <= numSamples; n += 4)
        _mm_storeu_ps (out + n, tanhOfFour (_mm_loadu_ps (in + n)));

    // The last few through the same four lanes, so that a sample's result never depends on where
    // a run ends.
    if (n < numSamples)
    {
        alignas (16) float rest[4] = {};
        const int count = numSamples - n;
        std::copy (in + n, in + numSamples, rest);
        _mm_store_ps (rest, tanhOfFour (_mm_load_ps (rest)));
        std::copy (rest, rest + count, out + n);
    }
}
#else
void tanhRun (const float* in, float* out, int numSamples) noexcept
{
    for (int n = 0; n < numSamples; ++n)
        out[n] = std::tanh (in[n]);
}
#endif
} // namespace taliq::output
