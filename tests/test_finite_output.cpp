#include "processor/PluginProcessor.h"
#include "TestSupport.h"
#include "VoiceTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

class FiniteOutputTest : public ::testing::Test
{
protected:
    taliq::test::ScopedTempHome home;
    TaliqAudioProcessor processor;

    void SetUp() override { processor.prepareToPlay (rate, blockSize); }

    // Runs blocks with the given events (one per block, at sample 0) and then empty blocks up to
    // the given count; true when every sample of every block was finite.
    bool render (const std::vector<juce::MidiMessage>& events, int blocks)
    {
        bool finite = true;
        juce::AudioBuffer<float> buffer (2, blockSize);

        for (int b = 0; b < blocks; ++b)
        {
            juce::MidiBuffer midi;

            if (b < (int) events.size())
                midi.addEvent (events[(size_t) b], 0);

            processor.processBlock (buffer, midi);

            for (int c = 0; c < buffer.getNumChannels(); ++c)
                for (int n = 0; n < blockSize; ++n)
                    finite = finite && std::isfinite (buffer.getSample (c, n));
        }

        return finite;
    }

    void restore (const juce::XmlElement& state)
    {
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (state, block);
        processor.setStateInformation (block.getData(), (int) block.getSize());
    }

    void restoreDefaults() { restore (juce::XmlElement ("Taliq")); }

    // The peak of the last blocks of a note played after the given number of blocks; 0 when any
    // sample is not finite.
    float peakOfANote (int blocks)
    {
        float peak = 0.0f;
        juce::AudioBuffer<float> buffer (2, blockSize);
        const auto events = aNote();

        for (int b = 0; b < blocks; ++b)
        {
            juce::MidiBuffer midi;

            if (b < (int) events.size())
                midi.addEvent (events[(size_t) b], 0);

            processor.processBlock (buffer, midi);

            if (! std::isfinite (buffer.getMagnitude (0, blockSize)))
                return 0.0f;

            peak = std::max (peak, buffer.getMagnitude (0, blockSize));
        }

        return peak;
    }

    void allStagesOn()
    {
        // The start-up preset bypasses the whole chain.
        *processor.is_ampAllBypass = false;
        *processor.is_delay = true;
        *processor.is_reverb = true;
        *processor.is_stereo = true;
        *processor.is_preEQ = true;
        *processor.is_postEQ = true;
        *processor.isDistortion = true;
    }

    // A plucked note through the whole chain, so that every filter holds a signal.
    std::vector<juce::MidiMessage> aNote() const
    {
        return { juce::MidiMessage::noteOn (1, 43, (juce::uint8) 100), juce::MidiMessage::noteOff (1, 43),
                 juce::MidiMessage::noteOn (1, 64, (juce::uint8) 100) };
    }
};

// The note-off of 58 replays the held 46 in Noise mode, below the seventh string's open note.
std::vector<juce::MidiMessage> noiseNoteBelowTheLowestString()
{
    return { juce::MidiMessage::controllerEvent (1, 64, 127), juce::MidiMessage::noteOn (1, 58, (juce::uint8) 127),
             juce::MidiMessage::noteOn (1, 40, (juce::uint8) 100), juce::MidiMessage::noteOn (1, 46, (juce::uint8) 100),
             juce::MidiMessage::noteOff (1, 58) };
}
} // namespace

TEST_F (FiniteOutputTest, CabinetValuesFromAStateAreHeldToTheirControlsRanges)
{
    const char* const gains[] = { "myLS_g", "myEQ01_g", "myEQ05_g", "myEQ10_g", "myHS_g" };
    const char* const hostile[] = { "2000", "1541", "-2000", "1e39", "inf", "-inf", "nan", "2147483648", "100" };

    for (const char* name : gains)
    {
        for (const char* value : hostile)
        {
            SCOPED_TRACE (juce::String (name) + "=\"" + value + "\"");
            juce::XmlElement state ("Taliq");
            state.setAttribute (name, value);
            restore (state);
            EXPECT_TRUE (render (aNote(), 40));
        }
    }
}

TEST_F (FiniteOutputTest, NoiseNoteBelowTheLowestStringStaysFinite)
{
    EXPECT_TRUE (render (noiseNoteBelowTheLowestString(), 200));
}

static void feedANaN (RoomReverb& reverb)
{
    juce::AudioBuffer<float> bad (2, 64);
    bad.clear();
    bad.setSample (0, 10, std::numeric_limits<float>::quiet_NaN());
    juce::dsp::AudioBlock<float> block (bad);
    reverb.process (juce::dsp::ProcessContextReplacing<float> (block));
}

// Whatever poisons a filter, a delay line or a reverb of the chain, the block that shows it is
// silenced and the chain reset: the blocks after it play again.
TEST_F (FiniteOutputTest, ABadSampleInTheChainIsClearedAtOnce)
{
    static constexpr float nan = std::numeric_limits<float>::quiet_NaN();

    struct Case
    {
        const char* name;
        std::function<void (TaliqAudioProcessor&)> poison;
    };

    const Case cases[] = {
        { "cabinet band", [] (TaliqAudioProcessor& p) { p.cabinetBands[1].filter.y1 = nan; } },
        { "cabinet low cut", [] (TaliqAudioProcessor& p) { p.cabinetHP.x2 = nan; } },
        { "pickup", [] (TaliqAudioProcessor& p) { p.pickupFilters[3].y2 = nan; } },
        { "delay line", [] (TaliqAudioProcessor& p) { std::fill (p.delay.channels[0].buffer.begin(), p.delay.channels[0].buffer.end(), nan); } },
        { "reverb", [] (TaliqAudioProcessor& p) { feedANaN (p.reverb); } },
        { "amp reverb", [] (TaliqAudioProcessor& p) { feedANaN (p.ampReverb); } },
        { "resonance reverb", [] (TaliqAudioProcessor& p) { feedANaN (p.resonanceReverb); } },
    };

    allStagesOn();
    processor.myEQ01_g = 6.0f;
    const float clean = peakOfANote (100);
    ASSERT_GT (clean, 1.0e-3f);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        c.poison (processor);
        EXPECT_TRUE (render ({}, 1));               // the poisoned block is silenced...
        EXPECT_GT (peakOfANote (100), 1.0e-3f);     // ...and the next note plays
    }
}

// A voice whose filters hold a bad value resets them on its next block, the ones it keeps from
// note to note included.
TEST (VoiceFilters, ABadValueInAVoiceFilterIsResetOnTheNextBlock)
{
    taliq::test::StandaloneVoice v;
    taliq::test::NoteArgs args;
    v.start (args);
    v.renderSamples (64);

    v.voice->toneFilters[4].y1 = std::numeric_limits<float>::quiet_NaN();
    v.voice->decayShelfFilters[2].x1 = std::numeric_limits<float>::infinity();
    v.renderSamples (64);

    EXPECT_TRUE (std::isfinite (v.voice->toneFilters[4].y1));
    EXPECT_TRUE (std::isfinite (v.voice->decayShelfFilters[2].x1));
}

// A host starts afresh with a prepare or a clean state: neither may leave anything of the
// chain's past, bad or not, in what follows.
TEST_F (FiniteOutputTest, APrepareOrACleanStateAfterABadBlockPlaysCleanly)
{
    for (bool prepare : { true, false })
    {
        SCOPED_TRACE (prepare ? "prepare" : "clean state");
        allStagesOn();
        juce::XmlElement hostile ("Taliq");
        hostile.setAttribute ("myEQ01_g", "1e39");
        restore (hostile);
        processor.cabinetBands[1].filter.y1 = std::numeric_limits<float>::quiet_NaN();
        processor.delay.channels[1].buffer[5] = std::numeric_limits<float>::quiet_NaN();

        if (prepare)
            processor.prepareToPlay (rate, blockSize);
        else
            restoreDefaults();

        EXPECT_GT (peakOfANote (100), 1.0e-3f);
    }
}

// Preparing empties the chain: no echo of what played before comes out after a prepare.
TEST_F (FiniteOutputTest, PrepareEmptiesTheDelaysAndReverbs)
{
    allStagesOn();
    ASSERT_GT (peakOfANote (60), 1.0e-3f);

    for (auto& layers : processor.stringSynths)
        for (auto& synth : layers)
            synth.allNotesOff (0, false);

    processor.prepareToPlay (rate, blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer none;
    processor.processBlock (buffer, none);

    // A reverb or delay tail would still stand near the note's level. What a released voice may
    // leave in this block is far below it: a denormal at most, since the test thread runs without
    // the host's no-denormals scope.
    EXPECT_LT (buffer.getMagnitude (0, 0, blockSize), 1.0e-20f);
    EXPECT_LT (buffer.getMagnitude (1, 0, blockSize), 1.0e-20f);
}

// A host whose play head reports a tempo of 0, a negative, an infinite or no number at all has no
// tempo to offer: the last tempo stays, and a Noise-mode note, whose length follows the tempo,
// sounds and ends as at 120 bpm.
TEST_F (FiniteOutputTest, AnUnusableHostTempoKeepsTheLastOne)
{
    struct FixedTempo : juce::AudioPlayHead
    {
        double tempo = 0.0;

        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo info;
            info.setBpm (tempo);
            return info;
        }
    } head;

    processor.setPlayHead (&head);

    for (double tempo : { 0.0, -120.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() })
    {
        SCOPED_TRACE (tempo);
        head.tempo = tempo;
        const std::vector<juce::MidiMessage> noiseNote = { juce::MidiMessage::noteOn (1, 40, (juce::uint8) 100),
                                                           juce::MidiMessage::noteOn (1, 64, (juce::uint8) 100),
                                                           juce::MidiMessage::noteOff (1, 64) };
        EXPECT_TRUE (render (noiseNote, 100));
        EXPECT_EQ (processor.bpm, 120.0f);
    }

    processor.setPlayHead (nullptr);
}
