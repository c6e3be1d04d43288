// A main preset saved from one processor and opened by another at start-up plays a phrase the
// way the first one does: the preset carries everything that shapes the sound.

#include "GridTestSupport.h"
#include "PresetTestSupport.h"
#include "presets/PresetStorage.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using P = TaliqAudioProcessor;
using taliq::test::setPlain;

constexpr double rate = 44100.0;
constexpr int blockSize = 512;

class PresetRenderTest : public ::testing::Test
{
protected:
    taliq::test::ScopedTempHome home;

    // A short phrase of three notes and a chord tone, two seconds in all, after a quarter second
    // of silence in which volume changes since the prepare have ramped to their values.
    std::vector<float> playPhrase (P& p)
    {
        juce::AudioBuffer<float> silence (2, blockSize);
        juce::MidiBuffer noMidi;

        for (int i = 0; i < 24; ++i)
            p.processBlock (silence, noMidi);

        taliq::test::seedRandomSources (p, 77);
        p.syncEffectParameters();

        std::vector<float> out;
        juce::AudioBuffer<float> buffer (2, blockSize);
        const int events[][3] = { { 0, 52, 100 }, { 20000, 59, 90 }, { 40000, 64, 110 }, { 60000, 52, 0 },
                                  { 60000, 67, 80 }, { 80000, 59, 0 }, { 80000, 64, 0 }, { 84000, 67, 0 } };

        for (int start = 0; start < (int) (2.0 * rate); start += blockSize)
        {
            juce::MidiBuffer midi;

            for (const auto& e : events)
                if (e[0] >= start && e[0] < start + blockSize)
                    midi.addEvent (e[2] > 0 ? juce::MidiMessage::noteOn (1, e[1], (juce::uint8) e[2])
                                            : juce::MidiMessage::noteOff (1, e[1]), e[0] - start);

            p.processBlock (buffer, midi);

            for (int channel = 0; channel < 2; ++channel)
                out.insert (out.end(), buffer.getReadPointer (channel), buffer.getReadPointer (channel) + blockSize);
        }

        return out;
    }

    static double rms (const std::vector<float>& x)
    {
        double sum = 0.0;

        for (auto v : x)
            sum += (double) v * v;

        return std::sqrt (sum / (double) x.size());
    }

    static float largestDifference (const std::vector<float>& a, const std::vector<float>& b)
    {
        float largest = 0.0f;

        for (size_t i = 0; i < a.size(); ++i)
            largest = std::max (largest, std::abs (a[i] - b[i]));

        return largest;
    }
};

TEST_F (PresetRenderTest, MainPresetOpenedAtStartUpPlaysLikeTheInstanceThatSavedIt)
{
    // The instances compared with the opened one keep their own settings, as after a host
    // restored them: no start-up preset is loaded over them.
    P unchanged;
    unchanged.startupPresetPending = false;
    unchanged.prepareToPlay (rate, blockSize);

    auto configure = [] (P& source)
    {
    source.guitarType = 4;
    source.mNumVoises = 5;
    source.myLP_f = 6000.0f;
    source.myEQ03_g = -9.0f;
    setPlain (source, "masterVol", 0.7f);
    setPlain (source, "downTuning", -2.0f);
    setPlain (source, "harmonicsVol2", 2.0f);
    setPlain (source, "is_preEQ", 1.0f);
    setPlain (source, "filterEQ2_gain", 8.0f);
    setPlain (source, "ampType", 2.0f);
    setPlain (source, "driveVal", 35.0f);
    setPlain (source, "is_delay", 1.0f);
    setPlain (source, "delayL", 0.25f);
    setPlain (source, "delayWet", 0.5f);
    setPlain (source, "is_reverb", 1.0f);
    setPlain (source, "reverbWet", 0.6f);
    };
    P source;
    configure (source);
    P twin;
    configure (twin);
    source.startupPresetPending = twin.startupPresetPending = false;
    twin.prepareToPlay (rate, blockSize);
    source.prepareToPlay (rate, blockSize);
    saveMainPreset (source, 1);

    P opened;
    opened.prepareToPlay (rate, blockSize);
    ASSERT_EQ (opened.nowPresetName, "_Quick01");
    const auto expected = playPhrase (source);
    const auto played = playPhrase (opened);
    const auto plain = playPhrase (unchanged);
    EXPECT_LT (largestDifference (playPhrase (twin), expected), 1.0e-6f);

    ASSERT_GT (rms (expected), 1.0e-3);
    EXPECT_LT (largestDifference (played, expected), 1.0e-6f);
    EXPECT_GT (largestDifference (plain, expected), 0.1f);
}
} // namespace
