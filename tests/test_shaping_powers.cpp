#include "engine/ShapingPowers.h"

#include <gtest/gtest.h>

#include <vector>

using namespace taliq::shaping;

// The shaping over a run gives, for every exponent the tone tables can hold (and those beyond,
// which take the plain path), exactly e / divisor + e^n with e^n by repeated squaring in double
// precision, on runs long and short enough to leave samples after the four-at-a-time steps, in
// the AVX form (where the processor has it) and the SSE2 form alike.
TEST (ShapingPowers, RunsMatchTheShapeOfEachLevel)
{
    const std::vector<float> levels { 1.0f, 0.999999f, 0.73f, 0.5f, 0.3333333f, 0.01f, 1.0e-7f, 0.0f, 0.61803f };

    for (const bool wide : { true, false })
    {
        for (int power = -2; power <= 70; ++power)
        {
            for (float divisor : { 60.0f, 7.5f })
            {
                for (int count : { 1, 4, 9 })
                {
                    std::vector<float> shaped ((size_t) count);
                    shapeRun (levels.data(), divisor, power, shaped.data(), count, wide);

                    for (int i = 0; i < count; ++i)
                    {
                        const float e = levels[(size_t) i];
                        const auto expected = static_cast<float> (static_cast<double> (e / divisor) + integerPower (e, power));
                        ASSERT_EQ (shaped[(size_t) i], expected) << "power " << power << ", level " << e << ", run of "
                                                                 << count << (wide ? ", wide" : ", narrow");
                    }
                }
            }
        }
    }

    EXPECT_EQ (integerPower (0.5, 10), 1.0 / 1024.0);
    EXPECT_EQ (integerPower (2.0, -3), 0.125);
    EXPECT_EQ (integerPower (0.9, 0), 1.0);
}
