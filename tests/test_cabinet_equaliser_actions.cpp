// Reset and randomise of the cabinet equaliser's ten peaking bands.

#include "TestSupport.h"
#include "editor/CabinetEqualiserActions.h"
#include "editor/CabinetHomeValues.h"
#include "platform/Platform.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
using namespace taliq::editor;
using taliq::tables::cabinetHomeFrequencies;

// Reaches the ten peaking bands through the pointers to members in cabinetPeakBands, so a band is
// read or set by its index b.
class CabinetEqualiserTest : public ::testing::Test
{
protected:
    taliq::test::ScopedTempHome home;
    TaliqAudioProcessor processor;

    float frequency (size_t band) { return processor.*cabinetPeakBands[band].frequency; }
    float width (size_t band) { return processor.*cabinetPeakBands[band].width; }
    float gain (size_t band) { return processor.*cabinetPeakBands[band].gain; }

    // Writes one frequency, width and gain into every band, so a later check can tell which values
    // an action changed.
    void setAllBands (float f, float w, float g)
    {
        for (const auto& band : cabinetPeakBands)
        {
            processor.*band.frequency = f;
            processor.*band.width = w;
            processor.*band.gain = g;
        }
    }

    // The other cabinet values, which nothing here may touch.
    std::vector<float> outerBands()
    {
        return { processor.myHP_f, processor.myHP_q, processor.myLS_f, processor.myLS_q, processor.myLS_g,
                 processor.myHS_f, processor.myHS_q, processor.myHS_g, processor.myLP_f, processor.myLP_q };
    }
};

TEST_F (CabinetEqualiserTest, ResetsPutEachValueKindBackHomeAndNothingElse)
{
    // 123, 3 and 9 differ from every home value, so each reset is seen to touch only its own kind.
    // Widths stay 3 after the frequency reset, and gains stay 9 after the width reset.
    setAllBands (123.0f, 3.0f, 9.0f);
    const auto outer = outerBands();

    resetCabinetFreqs (processor);
    for (size_t b = 0; b < 10; ++b)
    {
        EXPECT_EQ (frequency (b), cabinetHomeFrequencies[b]);
        EXPECT_EQ (width (b), 3.0f);
    }

    resetCabinetOcts (processor);
    for (size_t b = 0; b < 10; ++b)
    {
        // 0.7 is the home width; FLOAT_EQ allows for its float rounding.
        EXPECT_FLOAT_EQ (width (b), 0.7f);
        EXPECT_EQ (gain (b), 9.0f);
    }

    resetCabinetGains (processor);
    for (size_t b = 0; b < 10; ++b)
        EXPECT_EQ (gain (b), 0.0f);

    EXPECT_EQ (outerBands(), outer);
}

TEST_F (CabinetEqualiserTest, HomeFrequenciesBandByBand)
{
    const float expected[] = { 400, 500, 1000, 2000, 2500, 3000, 3500, 4000, 5000, 7000 };
    resetCabinetFreqs (processor);

    for (size_t b = 0; b < 10; ++b)
        EXPECT_EQ (frequency (b), expected[b]) << "band " << b + 1;
}

TEST_F (CabinetEqualiserTest, OffsetsForDrawnNumbers)
{
    // Ranges 0 and 1 always give 0. Range 2 gives -1 for drawn 0 and 8 and +1 for drawn 1, and
    // range 1000 spans -999 to 999.
    struct FrequencyCase { int range, drawn, offset; };
    const FrequencyCase frequencyCases[] = {
        { 0, 12345, 0 }, { 1, 7, 0 }, { 2, 0, -1 }, { 2, 1, 1 }, { 2, 8, -1 },
        { 1000, 0, -999 }, { 1000, 999, 999 }, { 5, 2, 0 },
    };

    for (const auto& c : frequencyCases)
        EXPECT_EQ (frequencyOffset (c.range, c.drawn), c.offset) << c.range << " " << c.drawn;

    // Steps are tenths, so 70 stands for a range of 7.0. Gain offsets run from -6.9 to 6.9. Width
    // offsets reach 6.9 upward but only -0.69 downward.
    struct TenthsCase { int steps, drawn; float width, gain; };
    const TenthsCase tenthsCases[] = {
        { 0, 5, 0.0f, 0.0f },       // a range below one step
        { 1, 9, 0.0f, 0.0f },       // 0.1: n = 1, always 0
        { 2, 0, -0.01f, -0.1f },    // 0.2: -0.1 or +0.1; a shrinking width a tenth of that
        { 2, 1, 0.1f, 0.1f },
        { 70, 0, -0.69f, -6.9f },
        { 70, 69, 6.9f, 6.9f },
    };

    for (const auto& c : tenthsCases)
    {
        EXPECT_FLOAT_EQ (widthOffset (c.steps, c.drawn), c.width) << c.steps << " " << c.drawn;
        EXPECT_FLOAT_EQ (gainOffset (c.steps, c.drawn), c.gain) << c.steps << " " << c.drawn;
    }
}

TEST_F (CabinetEqualiserTest, WithEveryRangeZeroOnlyTheLimitsAct)
{
    // Every value starts outside its limit. The expectations show frequencies held between 20 and
    // 8000, widths between 0.1 and 10, and gains at no less than -36.
    setAllBands (12000.0f, 11.0f, -40.0f);
    processor.*cabinetPeakBands[3].frequency = 5.0f;
    processor.*cabinetPeakBands[4].width = -0.05f;

    randomiseCabinetAll (processor, 7);

    for (size_t b = 0; b < 10; ++b)
    {
        EXPECT_EQ (frequency (b), b == 3 ? 20.0f : 8000.0f);
        EXPECT_EQ (width (b), b == 4 ? 0.1f : 10.0f);
        EXPECT_EQ (gain (b), -36.0f);
    }
}

// The passes draw one number per band, frequencies first, from a generator seeded once; the
// expected values replay the same draws.
TEST_F (CabinetEqualiserTest, WholeRandomiseDrawsBandByBandInPassOrder)
{
    // These ranges come out as 300, 20 and 60 steps, the counts the expected draws use below.
    processor.freqRandomRange = 300.0f;
    processor.octRandomRange = 2.0f;
    processor.gainRandomRange = 6.0f;

    for (bool relative : { false, true })
    {
        SCOPED_TRACE (relative ? "relative" : "about the home values");
        processor.relativeRandom = relative;
        setAllBands (1500.0f, 1.5f, 3.0f);

        randomiseCabinetAll (processor, 4242);

        // Reseeding with the same seed replays the draws: ten for frequencies, then ten for
        // widths, then ten for gains.
        taliq::platform::seedRandomNumbers (4242);
        float expectedFrequency[10], expectedWidth[10], expectedGain[10];

        for (size_t b = 0; b < 10; ++b)
        {
            const int offset = frequencyOffset (300, taliq::platform::nextRandomNumber());
            // A zero offset leaves the current value. Any other offset is added to the current
            // value when relative, or else to the band's home frequency.
            expectedFrequency[b] = offset == 0 ? 1500.0f : (float) offset + (relative ? 1500.0f : cabinetHomeFrequencies[b]);
        }

        for (auto& w : expectedWidth)
        {
            const float offset = widthOffset (20, taliq::platform::nextRandomNumber());
            // The home width is 0.7 and the home gain 0, the bases used when not relative.
            w = offset == 0.0f ? 1.5f : offset + (relative ? 1.5f : 0.7f);
        }

        for (auto& g : expectedGain)
        {
            const float offset = gainOffset (60, taliq::platform::nextRandomNumber());
            g = offset == 0.0f ? 3.0f : offset + (relative ? 3.0f : 0.0f);
        }

        for (size_t b = 0; b < 10; ++b)
        {
            EXPECT_EQ (frequency (b), expectedFrequency[b]) << "band " << b + 1;
            EXPECT_EQ (width (b), expectedWidth[b]) << "band " << b + 1;
            EXPECT_EQ (gain (b), expectedGain[b]) << "band " << b + 1;
        }
    }
}

TEST_F (CabinetEqualiserTest, APassWithRangeZeroDrawsNothing)
{
    processor.freqRandomRange = 0.0f;
    // The range of 0.05 is under one tenth, so like the zero frequency range it draws no numbers.
    processor.octRandomRange = 0.05f;  // below one step
    processor.gainRandomRange = 1.0f;
    setAllBands (1000.0f, 1.0f, 0.0f);

    randomiseCabinetAll (processor, 99);

    // The gain pass gets the first ten numbers of the seed.
    taliq::platform::seedRandomNumbers (99);
    for (size_t b = 0; b < 10; ++b)
        EXPECT_FLOAT_EQ (gain (b), gainOffset (10, taliq::platform::nextRandomNumber()));

    for (size_t b = 0; b < 10; ++b)
    {
        EXPECT_EQ (frequency (b), 1000.0f);
        EXPECT_EQ (width (b), 1.0f);
    }
}

TEST_F (CabinetEqualiserTest, WidthsStayAtOrAboveTheKnobMinimum)
{
    // A range of 7.0 is 70 steps, so offsets run from -0.69 to 6.9 about the home width of 0.7.
    processor.octRandomRange = 7.0f;

    // About the home width: from 0.7 - 0.69 = 0.01, held at 0.1, up to 0.7 + 6.9.
    for (unsigned int seed = 1; seed <= 200; ++seed)
    {
        randomiseCabinetOcts (processor, seed);

        for (size_t b = 0; b < 10; ++b)
        {
            ASSERT_GE (width (b), 0.1f) << "seed " << seed;
            // The upper bound is 0.7 + 6.9 = 7.6, with room for float rounding.
            ASSERT_LE (width (b), 7.6f + 1.0e-5f) << "seed " << seed;
        }
    }

    // Relative randomising that keeps shrinking ends at the minimum, never below.
    processor.relativeRandom = true;
    // 500 relative passes give the widths many chances to shrink step after step.
    for (unsigned int seed = 1; seed <= 500; ++seed)
        randomiseCabinetOcts (processor, seed);

    for (size_t b = 0; b < 10; ++b)
        EXPECT_GE (width (b), 0.1f);
}

TEST_F (CabinetEqualiserTest, TheDefaultSeedComesFromTheMillisecondClock)
{
    // With the clock fixed at 31337, the call with no seed must draw what the call seeded with
    // 31337 draws.
    taliq::platform::setMillisecondClockForTesting ([] { return (uint64_t) 31337; });
    processor.gainRandomRange = 18.0f;

    randomiseCabinetGains (processor);
    std::vector<float> first;
    for (size_t b = 0; b < 10; ++b)
        first.push_back (gain (b));

    randomiseCabinetGains (processor, 31337);
    for (size_t b = 0; b < 10; ++b)
        EXPECT_EQ (gain (b), first[b]);

    // Clears the stub so later tests do not see the fixed clock.
    taliq::platform::setMillisecondClockForTesting ({});
}
} // namespace
