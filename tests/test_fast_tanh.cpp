// The delay lines saturate through tanhRun instead of std::tanh: it must stay within 1e-7-ish of
// it everywhere (both of its formulas and the seam between them), keep the sign, pass NaN and
// hold +-infinity at +-1, and give a sample the same result wherever it falls in a run.

#include "processor/FastTanh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
float tanhOfOne (float x)
{
    float y = 0.0f;
    taliq::output::tanhRun (&x, &y, 1);
    return y;
}

TEST (FastTanh, FollowsStdTanh)
{
    std::vector<float> in;

    for (double x = -12.0; x <= 12.0; x += 1.0e-4)
        in.push_back ((float) x);

    for (float tiny : { 1.0e-30f, 1.0e-10f, 3.0e-5f, 0.3124999f, 0.3125f, 0.3125001f })
    {
        in.push_back (tiny);
        in.push_back (-tiny);
    }

    std::vector<float> out (in.size());
    taliq::output::tanhRun (in.data(), out.data(), (int) in.size());

    double worstAbsolute = 0.0, worstRelative = 0.0;

    for (size_t i = 0; i < in.size(); ++i)
    {
        const double expected = std::tanh ((double) in[i]);
        const double error = std::abs ((double) out[i] - expected);
        worstAbsolute = std::max (worstAbsolute, error);

        if (expected != 0.0)
            worstRelative = std::max (worstRelative, error / std::abs (expected));

        ASSERT_EQ (std::signbit (out[i]), std::signbit (in[i])) << in[i];
    }

    EXPECT_LT (worstAbsolute, 1.5e-7);
    EXPECT_LT (worstRelative, 5.0e-7);
}

TEST (FastTanh, EdgeValues)
{
    EXPECT_TRUE (std::isnan (tanhOfOne (std::numeric_limits<float>::quiet_NaN())));
    EXPECT_EQ (tanhOfOne (std::numeric_limits<float>::infinity()), 1.0f);
    EXPECT_EQ (tanhOfOne (-std::numeric_limits<float>::infinity()), -1.0f);
    EXPECT_EQ (tanhOfOne (1.0e6f), 1.0f);
    EXPECT_EQ (tanhOfOne (0.0f), 0.0f);
    EXPECT_TRUE (std::signbit (tanhOfOne (-0.0f)));
}

TEST (FastTanh, ASampleGivesTheSameResultAnywhereInARun)
{
    const std::vector<float> in { 0.1f, -0.7f, 2.5f, 0.31f, -9.0f, 0.0004f, 1.3f };
    std::vector<float> whole (in.size());
    taliq::output::tanhRun (in.data(), whole.data(), (int) in.size());

    for (size_t i = 0; i < in.size(); ++i)
        EXPECT_EQ (tanhOfOne (in[i]), whole[i]) << in[i];
}
} // namespace
