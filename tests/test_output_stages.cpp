/*
 * Tests the output stages of TaliqAudioProcessor (pickup, body, resonance and the full output
 * chain) by feeding impulse or noise blocks through one stage at a time. Frequency responses
 * measured with responseDb are compared in dB against the sum of ReferenceBiquad magnitudes, since
 * cascaded filters multiply. Other checks compare samples exactly or test isConstructedState to
 * see which filters a stage touched. Each test calls prepare before running a stage. Loops that
 * reuse the processor reset the effect and body filters first, so earlier ringing does not leak
 * into the next measurement.
 */
#include "EffectTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using taliq::test::ReferenceBiquad;
using taliq::test::responseDb;

namespace
{
// Length of the impulse blocks; the response tests also prepare with it as the block size, so each
// stage handles the whole impulse in one call.
constexpr int impulseLength = 32768;

class OutputStagesTest : public ::testing::Test
{
protected:
    // The block size defaults to 512.
    void prepare (double rate, int blockSize = 512) { taliq::test::prepareChain (processor, rate, blockSize); }

    // Declared before processor, so it is constructed first and destroyed last.
    taliq::test::ScopedTempHome home;
    TaliqAudioProcessor processor;
};

//==============================================================================
struct PickupCase
{
    float pickup;
    double rate;
};

class PickupCurveTest : public OutputStagesTest, public ::testing::WithParamInterface<PickupCase>
{
};

// The level is 0.7 · (0.4 + 0.6p): 0.7 at p = 1 and 0.28 at p = 0. The first three bands lose
// their gain as p reaches 1, and the 2500 Hz band is always 0 dB. Each frequency's expected dB is
// the level's dB plus every band's dB, within 0.05 dB.
TEST_P (PickupCurveTest, FollowsTheSixPeaksAndTheLevel)
{
    const auto [p, rate] = GetParam();
    prepare (rate, impulseLength);
    *processor.pickup = p;

    auto buffer = taliq::test::impulseBlock (2, impulseLength);
    processor.applyPickupStage (buffer);

    const double level = 0.7 * (0.4 + 0.6 * p);
    const ReferenceBiquad bands[] = {
        ReferenceBiquad::peak (200, 0.7, 16 - 16 * p, rate),  ReferenceBiquad::peak (400, 0.7, 14 - 14 * p, rate),
        ReferenceBiquad::peak (1500, 0.7, 6 - 6 * p, rate),   ReferenceBiquad::peak (2100, 0.27, 6, rate),
        ReferenceBiquad::peak (2500, 0.1, 0, rate),           ReferenceBiquad::peak (6000, 0.1, 6, rate),
    };

    for (double f : { 60.0, 200.0, 400.0, 1000.0, 1500.0, 2100.0, 2500.0, 4000.0, 6000.0, 12000.0 })
    {
        double expected = 20.0 * std::log10 (level);

        for (const auto& band : bands)
            expected += band.magnitudeDb (f, rate);

        EXPECT_NEAR (responseDb (buffer.getReadPointer (0), impulseLength, f, rate), expected, 0.05) << f << " Hz";
    }

    // Both channels carry the same signal.
    for (int n = 0; n < impulseLength; ++n)
        ASSERT_EQ (buffer.getSample (0, n), buffer.getSample (1, n));
}

// Covers both ends at 48 kHz, the middle at 44.1 kHz and the bridge at 96 kHz.
INSTANTIATE_TEST_SUITE_P (PickupPositions, PickupCurveTest,
                          ::testing::Values (PickupCase { 0.0f, 48000.0 }, PickupCase { 1.0f, 48000.0 },
                                             PickupCase { 0.5f, 44100.0 }, PickupCase { 1.0f, 96000.0 }));

TEST_F (OutputStagesTest, PickupLevelsAtTheEnds)
{
    // Far from every band the curve is flat: 0.7 at the bridge, 0.28 at the neck, plus the neck's
    // low boost.
    prepare (48000.0, impulseLength);
    auto bridge = taliq::test::impulseBlock (1, impulseLength);
    processor.applyPickupStage (bridge);
    EXPECT_NEAR (responseDb (bridge.getReadPointer (0), impulseLength, 20.0, 48000.0), 20.0 * std::log10 (0.7), 0.01);

    // Clears the bridge run's filter state before the neck run.
    processor.resetEffectFilters();
    *processor.pickup = 0.0f;
    auto neck = taliq::test::impulseBlock (1, impulseLength);
    processor.applyPickupStage (neck);
    EXPECT_NEAR (responseDb (neck.getReadPointer (0), impulseLength, 20000.0, 48000.0), 20.0 * std::log10 (0.28), 0.05);
    // At p = 0 the 200 Hz band adds 16 dB, so the measured response there must exceed the flat
    // 0.28 level by more than that.
    EXPECT_GT (responseDb (neck.getReadPointer (0), impulseLength, 200.0, 48000.0), 20.0 * std::log10 (0.28) + 16.0);
}

TEST_F (OutputStagesTest, ClassicalBodyCurve)
{
    for (double rate : { 44100.0, 48000.0 })
    {
        // Both resets come before each rate, so the 44.1 kHz response does not carry over into the
        // 48 kHz run.
        processor.resetEffectFilters();
        for (auto& filter : processor.bodyFilters)
            filter.reset();

        prepare (rate, impulseLength);
        auto buffer = taliq::test::impulseBlock (2, impulseLength);
        processor.applyBodyStage (buffer);

        // Expected response: a -5.5 dB low shelf at 200 Hz, a 4 dB peak at 8900 Hz and a 6.5 dB
        // high shelf at 5000 Hz, measured on channel 1.
        const ReferenceBiquad stages[] = { ReferenceBiquad::lowShelf (200, 0.7, -5.5, rate),
                                           ReferenceBiquad::peak (8900, 1.0, 4.0, rate),
                                           ReferenceBiquad::highShelf (5000, 0.7, 6.5, rate) };

        for (double f : { 30.0, 100.0, 200.0, 1000.0, 3000.0, 5000.0, 8900.0, 15000.0 })
        {
            double expected = 0.0;

            for (const auto& stage : stages)
                expected += stage.magnitudeDb (f, rate);

            EXPECT_NEAR (responseDb (buffer.getReadPointer (1), impulseLength, f, rate), expected, 0.05)
                << f << " Hz at " << rate;
        }

        // Filters 3 to 9 are never used.
        for (int i = 3; i < 10; ++i)
            EXPECT_TRUE (taliq::test::isConstructedState (processor.bodyFilters[i]));
    }
}

TEST_F (OutputStagesTest, MonoBufferIsProcessedOnChannelZero)
{
    prepare (48000.0, 4096);
    processor.guitarType = 5;
    auto mono = taliq::test::impulseBlock (1, 4096);
    auto stereo = taliq::test::impulseBlock (2, 4096);

    // Body filters are reset between the runs, so both start from the same state; the mono result
    // on channel 0 must then match the stereo result sample for sample.
    processor.applyBodyStage (stereo);
    for (auto& filter : processor.bodyFilters)
        filter.reset();
    processor.applyBodyStage (mono);

    for (int n = 0; n < 4096; ++n)
        ASSERT_EQ (mono.getSample (0, n), stereo.getSample (0, n));
}

//==============================================================================
TEST_F (OutputStagesTest, LongSilenceLeavesZerosAndFilterHistoryAlone)
{
    prepare (48000.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);

    for (int n = 0; n < 256; ++n)
        buffer.setSample (0, n, std::sin (0.1f * (float) n));

    processor.applyPickupStage (buffer);
    // Saves one filter's history after real input, to compare after the silent block.
    const float x1 = processor.pickupFilters[4].x1, y1 = processor.pickupFilters[4].y1;

    // One second of exact zeros from the synthesisers: zeros pass untouched, filters freeze.
    processor.silentSampleCount = 48000;
    buffer.clear();
    processor.applyPickupStage (buffer);

    for (int n = 0; n < 256; ++n)
        ASSERT_EQ (buffer.getSample (0, n), 0.0f);

    EXPECT_EQ (processor.pickupFilters[4].x1, x1);
    EXPECT_EQ (processor.pickupFilters[4].y1, y1);

    // A non-zero sample in such a block is still processed, from the frozen history.
    buffer.setSample (0, 10, 0.5f);
    processor.applyPickupStage (buffer);
    EXPECT_NE (buffer.getSample (0, 10), 0.5f);
    EXPECT_EQ (buffer.getSample (1, 10), buffer.getSample (0, 10));
    EXPECT_EQ (buffer.getSample (0, 9), 0.0f);
    // Only the non-zero sample is filtered; the zeros on either side are left as they are.
    EXPECT_EQ (buffer.getSample (0, 11), 0.0f) << "the ringing is not computed into skipped zeros";

    // Just short of a second the zeros are processed (the filters still ring).
    processor.silentSampleCount = 47999;
    buffer.clear();
    processor.applyPickupStage (buffer);
    EXPECT_NE (buffer.getSample (0, 0), 0.0f);
}

//==============================================================================
struct ResonanceCase
{
    int guitarType;
    float volume;
    float wetLevel;
};

class ResonanceWetTest : public OutputStagesTest, public ::testing::WithParamInterface<ResonanceCase>
{
};

// Type 2 always gets 0. Types 3 and 4 get 0.175 at volume 1 and above (2.5 still gives 0.175).
// Type 5 at volume 0.5 gets half of that. Volume 0 gives 0. Every other reverb parameter is fixed.
TEST_P (ResonanceWetTest, WetLevelByTypeAndVolume)
{
    const auto [type, volume, wet] = GetParam();
    prepare (48000.0);
    processor.guitarType = type;
    *processor.resonanceVol = volume;

    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    processor.applyResonanceStage (buffer);

    EXPECT_EQ (processor.resonanceReverbParams.wetLevel, wet);
    EXPECT_EQ (processor.resonanceReverbParams.dryLevel, 0.5f);
    EXPECT_EQ (processor.resonanceReverbParams.roomSize, 0.0f);
    EXPECT_EQ (processor.resonanceReverbParams.damping, 1.0f);
    EXPECT_EQ (processor.resonanceReverbParams.width, 0.0f);
    EXPECT_EQ (processor.resonanceReverbParams.freezeMode, 0.0f);
}

INSTANTIATE_TEST_SUITE_P (Types, ResonanceWetTest,
                          ::testing::Values (ResonanceCase { 2, 1.0f, 0.0f }, ResonanceCase { 2, 3.0f, 0.0f },
                                             ResonanceCase { 3, 1.0f, 0.175f }, ResonanceCase { 4, 2.5f, 0.175f },
                                             ResonanceCase { 5, 0.5f, 0.5f * 0.175f }, ResonanceCase { 3, 0.0f, 0.0f }));

TEST_F (OutputStagesTest, ResonanceAtVolumeZeroLeavesTheBlockAndKeepsItsTail)
{
    prepare (48000.0);
    processor.guitarType = 3;

    auto buffer = taliq::test::impulseBlock (2, 512);
    // The impulse goes into the reverb first, so it has a tail for later.
    processor.applyResonanceStage (buffer);

    juce::AudioBuffer<float> noise (2, 512);
    juce::Random random (7);
    for (int c = 0; c < 2; ++c)
        for (int n = 0; n < 512; ++n)
            noise.setSample (c, n, random.nextFloat() - 0.5f);

    juce::AudioBuffer<float> copy (noise);
    *processor.resonanceVol = 0.0f;
    // At volume 0 the block must come back unchanged, yet the reverb keeps the impulse's tail.
    processor.applyResonanceStage (noise);

    for (int c = 0; c < 2; ++c)
        for (int n = 0; n < 512; ++n)
            ASSERT_EQ (noise.getSample (c, n), copy.getSample (c, n));

    // Back on, silence in: the tail of the impulse comes out (the shortest comb of the reverb is
    // some 1200 samples long at this rate).
    *processor.resonanceVol = 1.0f;
    juce::AudioBuffer<float> tail (2, 4096);
    tail.clear();
    processor.applyResonanceStage (tail);
    EXPECT_GT (tail.getMagnitude (0, 0, 4096), 1.0e-4f);
}

TEST_F (OutputStagesTest, ElectricResonancePassesTheDrySignal)
{
    prepare (48000.0);
    processor.guitarType = 2;

    // Let the reverb's dry gain settle from JUCE's default to unity.
    juce::AudioBuffer<float> buffer (2, 4800);
    buffer.clear();
    processor.applyResonanceStage (buffer);

    juce::Random random (3);
    for (int c = 0; c < 2; ++c)
        for (int n = 0; n < 4800; ++n)
            buffer.setSample (c, n, random.nextFloat() - 0.5f);

    juce::AudioBuffer<float> copy (buffer);
    processor.applyResonanceStage (buffer);

    for (int c = 0; c < 2; ++c)
        for (int n = 0; n < 4800; ++n)
            ASSERT_EQ (buffer.getSample (c, n), copy.getSample (c, n));

    // The acoustic types get a wet share.
    processor.guitarType = 4;
    // Two passes, as with the settling pass above, before checking that channel 0 changed.
    processor.applyResonanceStage (buffer);
    processor.applyResonanceStage (buffer);
    bool differs = false;
    for (int n = 0; n < 4800; ++n)
        differs = differs || buffer.getSample (0, n) != copy.getSample (0, n);
    EXPECT_TRUE (differs);
}

// On one channel the reverb's tail still shows up after the impulse sample.
TEST_F (OutputStagesTest, ResonanceRunsMonoOnAOneChannelBuffer)
{
    prepare (48000.0);
    processor.guitarType = 3;
    auto buffer = taliq::test::impulseBlock (1, 4096);
    processor.applyResonanceStage (buffer);
    EXPECT_GT (buffer.getMagnitude (0, 1, 4095), 1.0e-4f);
}

//==============================================================================
// Which guitar stages the chain runs for each type; with the effects bypassed and the master at 1
// nothing else touches the block.
TEST_F (OutputStagesTest, ChainRunsTheStagesOfTheGuitarType)
{
    prepare (48000.0, 1024);
    *processor.is_ampAllBypass = true;
    *processor.resonanceVol = 0.0f;

    for (int type : { 1, 2, 3, 4, 5 })
    {
        processor.resetEffectFilters();
        for (auto& filter : processor.bodyFilters)
            filter.reset();

        processor.guitarType = type;
        auto buffer = taliq::test::impulseBlock (2, 1024);
        processor.runOutputChain (buffer);

        // A filter still in its constructed state shows its stage did not run: pickup runs only
        // for types 1 and 2, body only for type 5.
        const bool pickupRan = ! taliq::test::isConstructedState (processor.pickupFilters[7]);
        const bool bodyRan = ! taliq::test::isConstructedState (processor.bodyFilters[0]);
        EXPECT_EQ (pickupRan, type <= 2) << type;
        EXPECT_EQ (bodyRan, type == 5) << type;

        // Types 3 and 4 run neither stage, so the impulse passes through exactly: 1 at sample 0
        // and silence after.
        if (type == 3 || type == 4)
        {
            EXPECT_EQ (buffer.getSample (0, 0), 1.0f);
            EXPECT_EQ (buffer.getMagnitude (0, 1, 1023), 0.0f);
        }
    }
}
} // namespace
