/*
 * GoogleTest checks on a newly built TaliqAudioProcessor: its fixed plugin properties and bus
 * setup, the starting values of its public members, empty preset bookkeeping, the tempo default
 * and reading tempo from a play head, silence before preparation, per-instance randomness and
 * which output layouts it accepts. Every test creates a ScopedTempHome before any processor and
 * keeps it alive until each processor is gone.
 */
#include "processor/PluginProcessor.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace
{
class ConstructionTest : public ::testing::Test
{
protected:
    // Declared before processor, so C++ constructs it first and destroys it last; the stand-alone
    // tests below keep the same order with local variables.
    taliq::test::ScopedTempHome home;
    TaliqAudioProcessor processor;
};

TEST_F (ConstructionTest, FixedProperties)
{
    EXPECT_EQ (processor.getName(), "Taliq");
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "Default");
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_TRUE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.hasEditor());

    EXPECT_EQ (processor.getBusCount (true), 0);
    // ASSERT rather than EXPECT, because the next two lines dereference getBus (false, 0) and
    // would crash if there were no output bus.
    ASSERT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getBus (false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
}

TEST_F (ConstructionTest, StartingValues)
{
    // Every entry of every row must start at -1; an ASSERT inside the loop ends the test at the
    // first bad entry.
    for (auto& row : processor.stringNoteTable)
        for (auto entry : row)
            ASSERT_EQ (entry, -1);

    EXPECT_EQ (processor.playMode, 36);
    EXPECT_EQ (processor.currentString, 7);
    EXPECT_EQ (processor.mNumVoises, 4);
    EXPECT_EQ (processor.guitarType, 2);
    EXPECT_EQ (processor.myChannelNum, 1);
    EXPECT_EQ (processor.chordPositionKey, 10);
    EXPECT_EQ (processor.noteString[0], 7);
    EXPECT_EQ (processor.noteString[1], 0);
    EXPECT_EQ (processor.currentSampleRate, 0.0);
    EXPECT_TRUE (processor.wavetablesMissing);
    EXPECT_TRUE (processor.startupPresetPending);
    EXPECT_EQ (processor.startupPresetSlot, 1);
    EXPECT_FALSE (processor.chordName.isChord());
    EXPECT_STREQ (processor.slashChordName.text().c_str(), "");
    EXPECT_EQ (processor.versionString, "2.5.0");

    // Until the first chord the voicing is the six open strings.
    for (int string = 1; string <= 6; ++string)
    {
        // Only indices 1 to 6 are checked; index 0 of frets and keyStrings is left unchecked.
        EXPECT_EQ (processor.chordVoicing.frets[string], 0);
        EXPECT_EQ (processor.chordVoicing.keyStrings[string], string);
    }
}

TEST_F (ConstructionTest, PresetBookkeepingIsEmpty)
{
    // The fifteen slot numbers are copied into an initializer list and each must be -1.
    for (auto slot : { processor.presetSampleButtonNum, processor.presetQuickButtonNum, processor.presetNameNum,
                       processor.presetInsertSampleButtonNum, processor.presetInsertQuickButtonNum,
                       processor.presetInsertNameNum, processor.presetAmpSampleButtonNum,
                       processor.presetAmpQuickButtonNum, processor.presetAmpNameNum,
                       processor.presetCabinetSampleButtonNum, processor.presetCabinetQuickButtonNum,
                       processor.presetCabinetNameNum, processor.presetEffectSampleButtonNum,
                       processor.presetEffectQuickButtonNum, processor.presetEffectNameNum })
        EXPECT_EQ (slot, -1);

    // Pointers are used so each name string is checked in place instead of being copied into the
    // list.
    for (auto* name : { &processor.nowPresetName, &processor.nowPresetInsertName, &processor.nowPresetAmpName,
                        &processor.nowPresetCabinetName, &processor.nowPresetEffectName })
        EXPECT_TRUE (name->isEmpty());

    EXPECT_TRUE (processor.ampTabSelected);
    EXPECT_FALSE (processor.insertTabSelected || processor.effectTabSelected || processor.cabinetTabSelected);
}

TEST_F (ConstructionTest, TempoIs120WithoutPlayHeadAndFollowsOne)
{
    EXPECT_EQ (processor.bpm, 120.0f);
    EXPECT_EQ (processor.bpmDisplay, 120.0f);

    // A stub play head that reports 90 BPM on every call, so a bpm of 90 after the call can only
    // come from the host.
    struct FixedTempo : juce::AudioPlayHead
    {
        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo info;
            info.setBpm (90.0);
            return info;
        }
    } head;

    processor.setPlayHead (&head);
    processor.readHostTempo();
    EXPECT_EQ (processor.bpm, 90.0f);
    // Cleared before the local head goes out of scope, so the processor is never left pointing at
    // a destroyed play head.
    processor.setPlayHead (nullptr);
}

TEST_F (ConstructionTest, BlockBeforePrepareIsSilent)
{
    // Every sample is set to 0.5, and a note-on is added at sample 0, so a zero magnitude proves
    // that processBlock cleared the buffer even with MIDI input and before prepareToPlay.
    juce::AudioBuffer<float> buffer (2, 256);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 256; ++i)
            buffer.setSample (ch, i, 0.5f);

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    processor.processBlock (buffer, midi);
    EXPECT_EQ (buffer.getMagnitude (0, 256), 0.0f);
}

TEST (Construction, InstancesHumaniseDifferently)
{
    taliq::test::ScopedTempHome home;
    TaliqAudioProcessor a, b;
    bool differs = false;

    for (int i = 0; i < 8; ++i)
        differs = differs || a.humanizeRandom.nextInt (1000000) != b.humanizeRandom.nextInt (1000000);

    EXPECT_TRUE (differs);
}

TEST (Construction, BusLayouts)
{
    taliq::test::ScopedTempHome home;
    TaliqAudioProcessor processor;
    juce::AudioProcessor::BusesLayout layout;

    // Only an output bus is given: mono and stereo must be accepted, and 5.1 must be rejected.
    layout.outputBuses.add (juce::AudioChannelSet::mono());
    EXPECT_TRUE (processor.checkBusesLayoutSupported (layout));
    layout.outputBuses.getReference (0) = juce::AudioChannelSet::stereo();
    EXPECT_TRUE (processor.checkBusesLayoutSupported (layout));
    layout.outputBuses.getReference (0) = juce::AudioChannelSet::create5point1();
    EXPECT_FALSE (processor.checkBusesLayoutSupported (layout));
}
} // namespace
