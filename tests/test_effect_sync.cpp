/*
 * Checks how the processor passes effect settings to its engines and when it resets them, with a
 * fresh processor for each test. A direct call to the effect-sync timer's callback copies the
 * delay parameters into the delay engine, turning seconds into samples at the prepared rate. The
 * timer is already running once the constructor returns. A guitar type change leaves the tone
 * filters alone until the next processBlock call resets them.
 */
#include "processor/PluginProcessor.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Members are built in declaration order, so the scoped temp home exists before the processor is
// constructed and is destroyed after it.
class EffectSyncTest : public ::testing::Test
{
protected:
    taliq::test::ScopedTempHome home;
    TaliqAudioProcessor processor;
};

TEST_F (EffectSyncTest, TickCopiesTheDelaySettings)
{
    processor.prepareToPlay (44100.0, 512);
    *processor.delayL = 1.0f;
    *processor.delayR = 0.25f;
    *processor.delayFB = 0.7f;
    *processor.delayWet = 0.2f;
    *processor.is_delayLink = true;  // the link is the editor's business; each side keeps its own time

    // The callback is called directly instead of waiting for the message loop. Times convert at
    // the prepared rate: 1.0 s × 44100 = 44100 samples and 0.25 s × 44100 = 11025.
    processor.effectSyncTimer.timerCallback();

    EXPECT_EQ (processor.delay.delaySamples[0].load(), 44100);
    EXPECT_EQ (processor.delay.delaySamples[1].load(), 11025);
    EXPECT_FLOAT_EQ (processor.delay.feedback.load(), 0.7f);
    EXPECT_FLOAT_EQ (processor.delay.wet.load(), 0.2f);
    EXPECT_FLOAT_EQ (processor.delay.dry.load(), 1.0f);
}

TEST_F (EffectSyncTest, TimerRunsFromConstruction)
{
    EXPECT_TRUE (processor.effectSyncTimer.isTimerRunning());
    EXPECT_EQ (processor.effectSyncTimer.getTimerInterval(), 50);
}

TEST_F (EffectSyncTest, GuitarTypeChangeSilencesAndResetsAtTheNextBlock)
{
    processor.prepareToPlay (48000.0, 256);
    // The peak filter gives the band coefficients other than a pass-through, so the later checks
    // for b0 1.0 and a1 0.0 can only pass after a reset.
    processor.settingsVoice.toneFilters[10].setPeak (1000.0f, 1.0f, 12.0f, 48000.0f);
    processor.changeGuitarType (5);
    EXPECT_EQ (processor.guitarType, 5);

    // The reset waits for the audio thread's next block.
    EXPECT_NE (processor.settingsVoice.toneFilters[10].b0, 1.0f);

    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    // One block on the audio path applies the reset that changeGuitarType left pending.
    processor.processBlock (buffer, midi);
    EXPECT_EQ (processor.settingsVoice.toneFilters[10].b0, 1.0f);
    EXPECT_EQ (processor.settingsVoice.toneFilters[10].a1, 0.0f);
}
} // namespace
