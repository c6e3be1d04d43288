// The instrument's sound, held against a reference rendered earlier: a fixed phrase with seeded
// random sources, played through MIDI in every guitar type and play mode, with the voices alone
// and through the whole chain, must come out within 1e-4 of full scale of the stored render. It guards the speed work on the voices and the chain,
// which may reorder arithmetic but must not change what is heard.
//
// The reference lives in tests/data/sound_reference.f32. To write it anew from the code as it is
// (only when the sound is meant to change), run from the worktree root:
//
//     TALIQ_WRITE_SOUND_REFERENCE=1 build/tests/taliq_tests --gtest_filter='SoundRegression.*'

#include "GridTestSupport.h"
#include "processor/PluginProcessor.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;
constexpr int phraseBlocks = 141; // about 1.5 s

// Of the rendered phrase, windows of this many samples, one in every windowSpacing samples,
// are kept, taken alternately from the left and the right channel.
constexpr int windowLength = 256;
constexpr int windowSpacing = 4096;
constexpr int keptPerCase = (phraseBlocks * blockSize + windowSpacing - 1) / windowSpacing * windowLength;

constexpr float tolerance = 1.0e-4f;
constexpr std::uint32_t fileMagic = 0x5451534eu; // "NSQT"

// What the chain does in a case: every stage after the guitar's own output stages bypassed, so
// the voices are heard as they sum (with the pickup, body and resonance stages); or every stage
// on. The amplifier's drive is turned down from its default 100 there: at 100 it is a gain of
// several thousand around each zero crossing, which turns float rounding into audible-looking
// differences, while at 20 it still clips the phrase hard.
enum class Chain
{
    voices,
    everyStage
};

struct SoundCase
{
    int guitarType;
    int playModeKey;
    Chain chain;
};

// Every play mode on the electric guitar and both solo modes on the others (the only ones they
// play), each with the voices alone and through every stage of the chain.
const std::vector<SoundCase>& soundCases()
{
    static const std::vector<SoundCase> cases = []
    {
        std::vector<SoundCase> list;

        for (auto chain : { Chain::voices, Chain::everyStage })
        {
            for (int mode = 36; mode <= 44; ++mode)
                list.push_back ({ 2, mode, chain });

            for (int type = 3; type <= 5; ++type)
                for (int mode : { 43, 44 })
                    list.push_back ({ type, mode, chain });
        }

        return list;
    }();

    return cases;
}

juce::String nameOf (const SoundCase& c)
{
    return "guitar type " + juce::String (c.guitarType) + ", mode key " + juce::String (c.playModeKey)
         + (c.chain == Chain::everyStage ? ", every stage on" : ", voices");
}

void setUpChain (TaliqAudioProcessor& p, Chain chain)
{
    if (chain == Chain::voices)
    {
        *p.is_ampAllBypass = true;
        return;
    }

    // The start-up preset bypasses the whole chain.
    *p.is_ampAllBypass = false;

    for (auto* on : { p.is_preEQ, p.isDistortion, p.is_postEQ, p.is_stereo, p.is_delay, p.is_reverb })
        *on = true;

    *p.distortionVal = 30.0f;
    *p.driveVal = 20.0f;
    *p.cleanVal = 30.0f;

    for (auto* gain : { p.filterEQ1_gain, p.filterEQ2_gain, p.filterEQ3_gain, p.filterEQ4_gain, p.filterEQ5_gain,
                        p.filterEQ6_gain })
        *gain = 2.5f;

    p.syncEffectParameters();
}

// A short phrase: a mode key, single notes that overlap and end, a note struck hard and one soft,
// the pitch wheel and the mod wheel, a stretch of release, then strings struck again on voices that
// have ended. Events are (block, position, message).
struct TimedMessage
{
    int block;
    int position;
    juce::MidiMessage message;
};

std::vector<TimedMessage> phrase (int playModeKey)
{
    using M = juce::MidiMessage;
    return {
        { 0, 0, M::noteOn (1, playModeKey, (juce::uint8) 100) },
        { 0, 1, M::noteOff (1, playModeKey) },
        { 0, 10, M::noteOn (1, 52, (juce::uint8) 100) },
        { 12, 100, M::noteOn (1, 59, (juce::uint8) 70) },
        { 20, 300, M::noteOff (1, 52) },
        { 24, 5, M::noteOn (1, 64, (juce::uint8) 125) },
        { 30, 200, M::controllerEvent (1, 1, 90) },
        { 34, 0, M::pitchWheel (1, 11000) },
        { 40, 0, M::pitchWheel (1, 8192) },
        { 44, 50, M::noteOff (1, 59) },
        { 48, 0, M::noteOff (1, 64) },
        { 48, 1, M::controllerEvent (1, 1, 0) },
        { 70, 20, M::noteOn (1, 52, (juce::uint8) 110) },
        { 71, 400, M::noteOn (1, 57, (juce::uint8) 40) },
        { 90, 0, M::noteOff (1, 57) },
        { 96, 256, M::noteOn (1, 69, (juce::uint8) 90) },
        { 120, 0, M::noteOff (1, 52) },
        { 120, 10, M::noteOff (1, 69) },
    };
}

// The kept windows of the phrase rendered in one case.
std::vector<float> renderCase (const SoundCase& c)
{
    taliq::test::ScopedTempHome home;
    TaliqAudioProcessor processor;
    processor.prepareToPlay (rate, blockSize);
    processor.guitarType = c.guitarType;

    setUpChain (processor, c.chain);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    taliq::test::seedRandomSources (processor);

    const auto events = phrase (c.playModeKey);
    std::vector<float> kept;
    kept.reserve ((size_t) keptPerCase);

    for (int b = 0; b < phraseBlocks; ++b)
    {
        midi.clear();

        for (const auto& e : events)
            if (e.block == b)
                midi.addEvent (e.message, e.position);

        processor.processBlock (buffer, midi);

        for (int i = 0; i < blockSize; ++i)
        {
            const int n = b * blockSize + i;
            const int window = n / windowSpacing;

            if (n % windowSpacing < windowLength)
                kept.push_back (buffer.getSample (window % 2, i));
        }
    }

    return kept;
}

juce::File referenceFile()
{
    return juce::File (TALIQ_TEST_DATA_DIR).getChildFile ("sound_reference.f32");
}

void writeReference (const std::vector<std::vector<float>>& renders)
{
    juce::MemoryOutputStream data;
    data.writeInt ((int) fileMagic);
    data.writeInt ((int) renders.size());
    data.writeInt (keptPerCase);

    for (const auto& r : renders)
        for (float v : r)
            data.writeFloat (v);

    ASSERT_TRUE (referenceFile().replaceWithData (data.getData(), data.getDataSize()));
}

// The stored renders, or none when the file is missing or was written for another phrase layout.
std::vector<std::vector<float>> readReference()
{
    juce::MemoryBlock bytes;

    if (! referenceFile().loadFileAsData (bytes))
        return {};

    juce::MemoryInputStream in (bytes, false);
    const auto magic = (std::uint32_t) in.readInt();
    const int count = in.readInt();
    const int perCase = in.readInt();

    if (magic != fileMagic || count != (int) soundCases().size() || perCase != keptPerCase
        || (std::size_t) in.getNumBytesRemaining() != (std::size_t) count * (std::size_t) perCase * sizeof (float))
        return {};

    std::vector<std::vector<float>> renders ((size_t) count, std::vector<float> ((size_t) perCase));

    for (auto& r : renders)
        for (auto& v : r)
            v = in.readFloat();

    return renders;
}

TEST (SoundRegression, EveryTypeAndModeRendersAsTheReference)
{
    std::vector<std::vector<float>> renders;

    for (const auto& c : soundCases())
        renders.push_back (renderCase (c));

    if (std::getenv ("TALIQ_WRITE_SOUND_REFERENCE") != nullptr)
    {
        writeReference (renders);
        GTEST_SKIP() << "wrote " << referenceFile().getFullPathName();
    }

    const auto reference = readReference();
    ASSERT_EQ (reference.size(), soundCases().size()) << "missing or stale " << referenceFile().getFullPathName();

    for (size_t k = 0; k < renders.size(); ++k)
    {
        float peakReference = 0.0f, peakDifference = 0.0f;
        size_t worst = 0;

        for (size_t i = 0; i < renders[k].size(); ++i)
        {
            peakReference = std::max (peakReference, std::abs (reference[k][i]));
            const float d = std::abs (renders[k][i] - reference[k][i]);

            if (! (d <= peakDifference))
            {
                peakDifference = d;
                worst = i;
            }
        }

        // A phrase that rendered silence would hold nothing.
        EXPECT_GT (peakReference, 0.01f) << nameOf (soundCases()[k]);
        EXPECT_LE (peakDifference, tolerance) << nameOf (soundCases()[k]) << ": worst at kept sample " << worst;
    }
}
} // namespace
