#include "engine/PartialLaneSums.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace taliq::lanes;

namespace
{
// Values that differ in every lane and sample, so that a lane or a sample taken from the wrong
// place shows, with magnitudes far enough apart that the rounding of each product matters.
float valueAt (int n, int r, float scale) noexcept
{
    return scale * std::sin (0.731f * (float) n + 1.913f * (float) r + 0.37f) * (1.0f + 0.001f * (float) (n % 7));
}

// The forms to hold against the plain per-sample formulas: the four-sample one, and the eight-sample
// one where the processor has it.
struct Form
{
    std::string name;
    bool available;
};

std::vector<Form> forms()
{
#if defined (TALIQ_WIDE_LANES)
    return { { "narrow", true }, { "wide", taliq::processorHasAvx } };
#else
    return { { "narrow", true } };
#endif
}
} // namespace

// Each sample's sum takes every used lane's shaped level x value x level x gain in lane order, in
// both forms, on runs that leave samples after the eight- and four-sample steps, with three lanes
// used (the fourth's values must be left out) and with four.
TEST (PartialLaneSums, FourLanesAddAsSampleBySample)
{
    for (const auto& form : forms())
    {
        if (! form.available)
            continue;

        for (const int count : { 1, 5, 8, 13, 128 })
        {
            for (const int numLanes : { 3, 4 })
            {
                SCOPED_TRACE (form.name + ", run of " + std::to_string (count) + ", " + std::to_string (numLanes) + " lanes");
                std::vector<float> values ((size_t) (4 * count)), shaped[4], sums ((size_t) count);
                LaneScales scales[4];

                for (int r = 0; r < 4; ++r)
                {
                    shaped[r].resize ((size_t) count);

                    for (int n = 0; n < count; ++n)
                    {
                        values[(size_t) (4 * n + r)] = valueAt (n, r, 1.0f);
                        shaped[r][(size_t) n] = 0.5f + 0.5f * valueAt (n, r + 4, 1.0f);
                    }

                    scales[r] = { shaped[r].data(), 0.3f + 0.17f * (float) r, 1.1f - 0.23f * (float) r };
                }

                for (int n = 0; n < count; ++n)
                    sums[(size_t) n] = valueAt (n, 9, 0.1f);

                std::vector<float> expected = sums;

                for (int n = 0; n < count; ++n)
                    for (int r = 0; r < numLanes; ++r)
                        expected[(size_t) n] += shaped[r][(size_t) n] * values[(size_t) (4 * n + r)] * scales[r].level * scales[r].gain;

#if defined (TALIQ_WIDE_LANES)
                if (form.name == "wide")
                    addFourLanesWide (sums.data(), values.data(), scales, numLanes, count);
                else
#endif
                    addLanesRun<4> (sums.data(), values.data(), scales, numLanes, count);

                for (int n = 0; n < count; ++n)
                    ASSERT_EQ (sums[(size_t) n], expected[(size_t) n]) << "sample " << n;
            }
        }
    }
}

// The wide mix of the fifth over the sums and of the upper harmonics with their copies gives what
// the per-sample formulas give, with the fifth and without it (the sums then left as they are),
// and leaves the samples after its last eight to the caller.
TEST (PartialLaneSums, WideFifthAndUpperMixMatchesSampleBySample)
{
#if defined (TALIQ_WIDE_LANES)
    if (! taliq::processorHasAvx)
        GTEST_SKIP() << "no AVX";

    constexpr int count = 21;
    std::vector<float> read (4 * count), fade (count), shaped (count);

    for (int n = 0; n < count; ++n)
    {
        for (int r = 0; r < 4; ++r)
            read[(size_t) (4 * n + r)] = valueAt (n, r, 1.0f);

        fade[(size_t) n] = 0.5f + 0.5f * valueAt (n, 5, 1.0f);
        shaped[(size_t) n] = 0.5f + 0.5f * valueAt (n, 6, 1.0f);
    }

    for (const bool withFifth : { true, false })
    {
        SCOPED_TRACE (withFifth ? "with the fifth" : "without it");
        const FifthAndUpperMix mix { read.data(), fade.data(), shaped.data(), 0.21f, 0.8f, 1.3f, 0.45f, 0.7f, 0.1f, withFifth };
        std::vector<float> sums (count), upper (count, -1.0f);

        for (int n = 0; n < count; ++n)
            sums[(size_t) n] = valueAt (n, 7, 0.2f);

        const std::vector<float> before = sums;
        const int done = mixFifthAndUpperWide (mix, sums.data(), upper.data(), count);
        ASSERT_EQ (done, 16);

        for (int n = 0; n < count; ++n)
        {
            const float* v = read.data() + 4 * n;
            float sum = before[(size_t) n];

            if (withFifth)
            {
                const float m = fade[(size_t) n] * mix.amount * 0.5f;
                sum = (1.0f - m) * sum + m * mix.fifthLevel * 5.0f * v[3] * mix.fifthGain;
            }

            const float e = shaped[(size_t) n];
            float w = e * v[0] * mix.level;
            w += e * mix.level * mix.copyGain0 * v[1];
            w += e * mix.level * mix.copyGain1 * v[2];

            if (n < done)
            {
                ASSERT_EQ (sums[(size_t) n], sum) << "sample " << n;
                ASSERT_EQ (upper[(size_t) n], w) << "sample " << n;
            }
            else
            {
                ASSERT_EQ (sums[(size_t) n], before[(size_t) n]) << "sample " << n;
                ASSERT_EQ (upper[(size_t) n], -1.0f) << "sample " << n;
            }
        }
    }
#else
    GTEST_SKIP() << "no AVX form on this build";
#endif
}
