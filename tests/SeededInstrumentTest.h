#pragma once

// Instruments that render real voices, seeded alike, so two of them given the same events
// render the same samples, with a millisecond clock the test moves.

#include "PerformanceTestSupport.h"

#include "platform/Platform.h"

namespace taliq::test
{
class SeededInstrumentTest : public ::testing::Test
{
protected:
    static constexpr int blockSize = 512;

    ScopedTempHome home;
    uint64_t nowMs = 1000000;

    void SetUp() override { taliq::platform::setMillisecondClockForTesting ([this] { return nowMs; }); }
    void TearDown() override { taliq::platform::setMillisecondClockForTesting ({}); }

    static std::unique_ptr<TaliqAudioProcessor> seededInstrument (int maximumBlockSize = blockSize)
    {
        auto p = std::make_unique<TaliqAudioProcessor>();
        p->startupPresetPending = false;
        p->prepareToPlay (44100.0, maximumBlockSize);
        p->humanizeRandom.setSeed (1234);
        p->settingsVoice.setRandomSeeds (5, 6);

        for (int layer = 0; layer < TaliqAudioProcessor::numLayers; ++layer)
            for (int slot = 0; slot < TaliqAudioProcessor::numStringSlots; ++slot)
            {
                auto& synth = p->stringSynths[layer][slot];

                for (int i = 0; i < synth.getNumVoices(); ++i)
                    if (auto* v = dynamic_cast<SamplerVoice*> (synth.getVoice (i)))
                        v->setRandomSeeds (100 * layer + 10 * slot + i, 7);
            }

        return p;
    }

    // The playing state two instruments given events meant to play alike must share: the keys
    // held, the notes chosen, the engines under way and the notes shown on the neck.
    static void expectSamePlayingState (TaliqAudioProcessor& heard, TaliqAudioProcessor& twin)
    {
        EXPECT_EQ (heard.heldNoteCount, twin.heldNoteCount);
        EXPECT_EQ (heard.lastNote, twin.lastNote);
        EXPECT_EQ (heard.previousNote, twin.previousNote);
        EXPECT_EQ (heard.legatoDirection, twin.legatoDirection);
        EXPECT_EQ (heard.isSlideActive, twin.isSlideActive);
        EXPECT_EQ (heard.isSlideKeyHeld, twin.isSlideKeyHeld);
        EXPECT_EQ (heard.isUnisonBendActive, twin.isUnisonBendActive);
        EXPECT_EQ (heard.isSustainPedalDown, twin.isSustainPedalDown);
        EXPECT_EQ (heard.strumStep, twin.strumStep);

        for (int row = 0; row < 8; ++row)
            for (int note = 0; note < 128; ++note)
                ASSERT_EQ ((int) heard.stringNoteTable[row][note], (int) twin.stringNoteTable[row][note])
                    << "string row " << row << ", note " << note;
    }

    // One block; its events all at its first sample.
    static std::vector<float> render (TaliqAudioProcessor& p, const std::vector<juce::MidiMessage>& events, int numSamples)
    {
        juce::AudioBuffer<float> buffer (2, numSamples);
        juce::MidiBuffer midi;

        for (const auto& e : events)
            midi.addEvent (e, 0);

        p.processBlock (buffer, midi);
        return { buffer.getReadPointer (0), buffer.getReadPointer (0) + numSamples };
    }
};
} // namespace taliq::test
