#include "processor/PluginProcessor.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace
{
class PreparationTest : public ::testing::Test
{
protected:
    taliq::test::ScopedTempHome home;
    TaliqAudioProcessor processor;

    // Without a preset for main slot 1, preparing loads nothing over the constructed settings.
    PreparationTest() { home.taliqFolder().getChildFile ("Preset").getChildFile ("_Sample01.taliq").deleteFile(); }

    // Every synthesiser of the grid, slot 0 included, holds these counts.
    void expectGrid (int sounds, int voices)
    {
        for (int slot = 0; slot < TaliqAudioProcessor::numStringSlots; ++slot)
            for (int layer = 0; layer < TaliqAudioProcessor::numLayers; ++layer)
            {
                auto& synth = processor.stringSynths[layer][slot];
                ASSERT_EQ (synth.getNumSounds(), sounds) << layer << "/" << slot;
                ASSERT_EQ (synth.getNumVoices(), voices) << layer << "/" << slot;
            }
    }

    bool blockIsSilent()
    {
        juce::AudioBuffer<float> buffer (2, 128);
        buffer.clear();
        buffer.setSample (0, 5, 0.3f);
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
        return buffer.getMagnitude (0, 128) == 0.0f;
    }
};

TEST_F (PreparationTest, ConstructedGridIsEmpty)
{
    expectGrid (0, 0);
    EXPECT_TRUE (processor.wavetablesMissing);
}

TEST_F (PreparationTest, FirstAndRepeatedPrepare)
{
    processor.prepareToPlay (48000.0, 512);
    expectGrid (1, 4);
    EXPECT_FALSE (processor.wavetablesMissing);
    EXPECT_FALSE (processor.startupPresetPending);
    EXPECT_EQ (processor.currentSampleRate, 48000.0);
    EXPECT_EQ (processor.soundNoteRange.countNumberOfSetBits(), 0);

    processor.prepareToPlay (48000.0, 512);
    expectGrid (2, 4);

    auto* sound = dynamic_cast<SamplerSound*> (processor.stringSynths[2][3].getSound (0).get());
    ASSERT_NE (sound, nullptr);
    EXPECT_FALSE (sound->appliesToNote (44));
    EXPECT_TRUE (sound->appliesToNote (45));
    EXPECT_TRUE (sound->appliesToNote (126));
    EXPECT_FALSE (sound->appliesToNote (127));
}

TEST_F (PreparationTest, VoiceCountChanges)
{
    processor.prepareToPlay (44100.0, 256);
    processor.mNumVoises = 6;
    processor.prepareToPlay (44100.0, 256);
    expectGrid (2, 6);

    processor.mNumVoises = 2;
    processor.prepareToPlay (44100.0, 256);
    expectGrid (3, 6);  // lowering adds nothing and removes nothing until a rebuild

    processor.rebuildVoices();
    expectGrid (3, 2);
    EXPECT_FALSE (processor.voicesRebuilding);

    processor.mNumVoises = 0;
    processor.rebuildVoices();
    expectGrid (3, 0);
}

TEST_F (PreparationTest, NoTablesAt200kHz)
{
    processor.prepareToPlay (200000.0, 512);
    expectGrid (1, 4);
    EXPECT_TRUE (processor.wavetablesMissing);
    EXPECT_TRUE (blockIsSilent());

    processor.prepareToPlay (96000.0, 512);
    EXPECT_FALSE (processor.wavetablesMissing);
}

TEST_F (PreparationTest, InstancesAtOneRateShareTables)
{
    TaliqAudioProcessor other;
    processor.prepareToPlay (48000.0, 512);
    other.prepareToPlay (48000.0, 512);
    EXPECT_EQ (processor.settingsVoice.wavetables.get(), other.settingsVoice.wavetables.get());

    other.prepareToPlay (44100.0, 512);
    EXPECT_NE (processor.settingsVoice.wavetables.get(), other.settingsVoice.wavetables.get());
    EXPECT_EQ (processor.settingsVoice.wavetables->getSampleRate(), 48000.0);

    for (int k = 0; k < 50; ++k)
        ASSERT_EQ (processor.settingsVoice.partialGains[k], 1.0f);
}

TEST_F (PreparationTest, SettingsVoiceTakesTheModeReleases)
{
    EXPECT_FLOAT_EQ (processor.settingsVoice.noteReleaseTime, 0.02f);
    EXPECT_FLOAT_EQ (processor.settingsVoice.muteReleaseFactor, 0.5f);
}
} // namespace
