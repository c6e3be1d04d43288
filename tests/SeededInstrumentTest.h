#pragma once

// Instruments that render real voices, seeded alike, so two of them given the same events
// render the same samples, with a millisecond clock the test moves.

#include "PerformanceTestSupport.h"

#include "platform/Platform.h"

#include <algorithm>
#include <functional>
#include <set>
#include <utility>
#include <vector>

namespace taliq::test
{
// An event of a song, and the sample it falls on.
struct AtSample
{
    int sample;
    juce::MidiMessage message;
};

// A song played for this many samples in blocks of this size (no larger than the instrument was
// prepared for), each event at its own sample; returns the first channel. `beforeBlock` is given
// each block's first sample before the block plays, `afterBlock` looks at the instrument after it,
// and the blocks whose first sample `isBypassed` holds for are played as a host plays them while
// it bypasses the instrument.
inline std::vector<float> playSong (TaliqAudioProcessor& p, const std::vector<AtSample>& song, int numSamples, int size,
                                    const std::function<void (TaliqAudioProcessor&)>& afterBlock = {},
                                    const std::function<void (int)>& beforeBlock = {},
                                    const std::function<bool (int)>& isBypassed = {})
{
    std::vector<float> out;
    juce::AudioBuffer<float> buffer (2, size);

    for (int start = 0; start < numSamples; start += size)
    {
        if (beforeBlock)
            beforeBlock (start);

        juce::MidiBuffer midi;

        for (const auto& e : song)
            if (e.sample >= start && e.sample < start + size)
                midi.addEvent (e.message, e.sample - start);

        if (isBypassed && isBypassed (start))
            p.processBlockBypassed (buffer, midi);
        else
            p.processBlock (buffer, midi);

        out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + size);

        if (afterBlock)
            afterBlock (p);
    }

    return out;
}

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

    // The notes the voices hold with their keys down, each as (string slot, note): what rings on,
    // not the releases fading out.
    static std::set<std::pair<int, int>> soundingNotes (TaliqAudioProcessor& p)
    {
        std::set<std::pair<int, int>> notes;

        for (int layer = 0; layer < TaliqAudioProcessor::numLayers; ++layer)
            for (int slot = 1; slot < TaliqAudioProcessor::numStringSlots; ++slot)
            {
                auto& synth = p.stringSynths[layer][slot];

                for (int i = 0; i < synth.getNumVoices(); ++i)
                    if (auto* voice = synth.getVoice (i); voice != nullptr && voice->isVoiceActive() && voice->isKeyDown())
                        notes.insert ({ slot, voice->getCurrentlyPlayingNote() });
            }

        return notes;
    }

    static bool sounds (TaliqAudioProcessor& p, int note)
    {
        const auto notes = soundingNotes (p);
        return std::any_of (notes.begin(), notes.end(), [note] (const auto& n) { return n.second == note; });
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
