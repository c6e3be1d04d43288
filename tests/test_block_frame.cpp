/*
 * Checks what each processBlock call settles before any note plays: guitar type and play mode are
 * put into allowed pairs, the pitch-wheel, vibrato and drift ratios are written into
 * settingsVoice, silence is counted, and a block of no samples leaves the vibrato phase alone. The
 * fixture prepares the processor once in SetUp at 48 kHz with 500-sample blocks. Each test then
 * steps it one block at a time through block(), which always passes the same buffer and an empty
 * MidiBuffer.
 */
#include "processor/PluginProcessor.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
class BlockFrameTest : public ::testing::Test
{
protected:
    static constexpr double rate = 48000.0;
    // 500 samples at 48 kHz makes 96 blocks a second, which the vibrato and silence tests count
    // in.
    static constexpr int blockSize = 500;

    taliq::test::ScopedTempHome home;
    TaliqAudioProcessor processor;
    juce::AudioBuffer<float> buffer { 2, blockSize };
    juce::MidiBuffer midi;

    void SetUp() override { processor.prepareToPlay (rate, blockSize); }
    void block() { processor.processBlock (buffer, midi); }
};

TEST_F (BlockFrameTest, GuitarTypeRules)
{
    processor.guitarType = 1;
    block();
    // Guitar type 1 is not kept: the block turns it into 2, copies it into the voice settings and
    // switches auto chop on.
    EXPECT_EQ (processor.guitarType, 2);
    EXPECT_EQ (processor.settingsVoice.guitarType, 2);
    EXPECT_TRUE (processor.isAutoChop->get());

    struct Case { int from, to; };
    // Under guitar type 4, play modes 36, 38, 40 and 41 fall back to 43, and 37, 39 and 42 to 44,
    // while 43 and 44 stay as they are.
    for (auto c : { Case { 36, 43 }, Case { 38, 43 }, Case { 40, 43 }, Case { 41, 43 },
                    Case { 37, 44 }, Case { 39, 44 }, Case { 42, 44 }, Case { 43, 43 }, Case { 44, 44 } })
    {
        processor.guitarType = 4;
        processor.playMode = c.from;
        block();
        EXPECT_EQ (processor.playMode, c.to) << c.from;
        EXPECT_FALSE (processor.isAutoChop->get());
    }
}

TEST_F (BlockFrameTest, PitchWheelFactors)
{
    struct Case { int wheel, stepped, slideOrArming; double expected; };
    const Case cases[] = {
        { 8191, 0, 0, std::pow (2.0, 2.0 / 12.0) },       // pbUp 2
        { -8192, 0, 1, std::pow (2.0, -6.0 / 12.0) },     // pbDn 6, "Arming": smooth
        { -4000, -8192, 0, std::pow (2.0, -6.0 / 12.0) }, // "Slide": the stepped value counts
        { 0, 0, 0, 1.0 },
    };

    for (auto c : cases)
    {
        processor.pitchWheelValue = c.wheel;
        processor.pitchWheelStepped = c.stepped;
        *processor.slideOrArming = c.slideOrArming;
        block();
        EXPECT_NEAR (processor.settingsVoice.pitchBendRatio, c.expected, 1e-12) << c.wheel;
    }
}

TEST_F (BlockFrameTest, VibratoRunsAtTheNoteLengthOfTheTempo)
{
    // "1/8 T" (factor 12) at 120 bpm: 6 Hz, a cycle every 8000 samples = 16 blocks.
    ASSERT_EQ (processor.vibNoteVal->get(), 9);
    processor.modWheelVibrato = 127;

    block();
    EXPECT_NEAR (processor.vibratoFrequency, 6.0, 1e-9);

    // At 6 Hz a cycle is 48000 / 6 = 8000 samples, or 16 blocks, so ratios[16] repeats ratios[0]
    // and ratios[8] lies half a cycle away.
    double ratios[17];
    for (auto& r : ratios)
    {
        block();
        r = processor.settingsVoice.vibratoRatio;
        EXPECT_GE (r, 1.0);
        EXPECT_LE (r, std::pow (2.0, 2.0 / 12.0) + 1e-12);  // vibVal 2: up to two semitones, up only
    }

    EXPECT_NEAR (ratios[16], ratios[0], 1e-5);
    EXPECT_GT (std::abs (ratios[8] - ratios[0]), 1e-3);

    // No depth: the phase goes back to its start and the pitch is untouched.
    processor.modWheelVibrato = 0;
    block();
    EXPECT_EQ (processor.settingsVoice.vibratoRatio, 1.0);
}

TEST_F (BlockFrameTest, DriftStaysWithinAFewCents)
{
    for (int i = 0; i < 200; ++i)
    {
        block();
        // log2 of the ratio times 1200 gives cents; 200 blocks is about 2.1 s of drift.
        EXPECT_NEAR (std::log2 (processor.settingsVoice.driftRatio) * 1200.0, 0.0, 0.5);
    }
}

TEST_F (BlockFrameTest, SilenceIsCountedAcrossBlocks)
{
    // 48000 / 500 + 1 = 97 blocks, or 48500 samples, so the count reaches a second only if it
    // carries over from block to block.
    for (int i = 0; i < (int) rate / blockSize + 1; ++i)
        block();

    EXPECT_GE (processor.silentSampleCount, (int) rate);
}

TEST_F (BlockFrameTest, AnEmptyBlockStepsNothing)
{
    processor.modWheelVibrato = 127;
    block();
    const auto phase = processor.vibratoPhase;

    // Two channels of zero samples, so no time passes in this block.
    juce::AudioBuffer<float> empty (2, 0);
    processor.processBlock (empty, midi);
    EXPECT_EQ (processor.vibratoPhase, phase);
}
} // namespace
