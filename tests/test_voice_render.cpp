#include "processor/PluginProcessor.h"
#include "TestSupport.h"
#include "VoiceTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using taliq::test::NoteArgs;
using taliq::test::StandaloneVoice;
using taliq::tone::openNoteOfString;

namespace
{
//==============================================================================
// Fundamental frequency of a periodic stretch from its period: the first clear dip of the
// cumulative-mean-normalised difference function, refined by a parabola through its
// neighbours. It needs no expected value, so an octave or a semitone off shows as such.
double estimateFundamental (const std::vector<float>& x, double rate, double lowestHz)
{
    const int maxLag = (int) (rate / lowestHz);
    const int window = (int) x.size() - maxLag - 2;
    std::vector<double> d ((size_t) maxLag + 2, 0.0);

    for (int lag = 1; lag <= maxLag + 1; ++lag)
    {
        double sum = 0.0;

        for (int i = 0; i < window; ++i)
        {
            const double diff = (double) x[(size_t) i] - (double) x[(size_t) (i + lag)];
            sum += diff * diff;
        }

        d[(size_t) lag] = sum;
    }

    std::vector<double> normalised (d.size(), 1.0);
    double running = 0.0;

    for (int lag = 1; lag <= maxLag + 1; ++lag)
    {
        running += d[(size_t) lag];
        normalised[(size_t) lag] = running > 0.0 ? d[(size_t) lag] * lag / running : 1.0;
    }

    int lag = 2;

    while (lag < maxLag && normalised[(size_t) lag] >= 0.1)
        ++lag;

    while (lag < maxLag && normalised[(size_t) lag + 1] < normalised[(size_t) lag])
        ++lag;

    if (lag >= maxLag)
        return 0.0;

    const double a = normalised[(size_t) lag - 1], b = normalised[(size_t) lag], c = normalised[(size_t) lag + 1];
    const double denominator = a - 2.0 * b + c;
    const double shift = denominator != 0.0 ? 0.5 * (a - c) / denominator : 0.0;
    return rate / ((double) lag + shift);
}

double rms (const std::vector<float>& x)
{
    double sum = 0.0;

    for (auto v : x)
        sum += (double) v * v;

    return std::sqrt (sum / (double) x.size());
}

double pitchRuleHz (int note)
{
    return 440.0 * std::pow (2.0, (note - 69) / 12.0) / 2.0;
}

//==============================================================================
class ProcessorRenderTest : public ::testing::Test
{
protected:
    static constexpr double rate = 48000.0;
    static constexpr int blockSize = 512;

    taliq::test::ScopedTempHome home;
    TaliqAudioProcessor processor;

    // A sustained electric note on one string, started as the performance logic starts one,
    // rendered through the processor; returns channel 0.
    std::vector<float> playSustainedNote (int string, int note, float velocity, double seconds)
    {
        processor.guitarType = 2;
        processor.stringSynths[2][string].noteOn (1, note, velocity, -1.0f, -1.0f, -1.0f, -1.0f, 0.0f, 0.0f, -1.0f,
                                                  0.0f, 0.0f, &processor.settingsVoice, false, string, 1, 0, 1);

        std::vector<float> out;
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;

        for (int done = 0; done < (int) (seconds * rate); done += blockSize)
        {
            processor.processBlock (buffer, midi);
            out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
        }

        return out;
    }
};

// Every string at its open fret and at fret 12 sounds an octave below the MIDI pitch of its
// note, once the pick and string glides have settled (the longest lasts 2 s).
TEST_F (ProcessorRenderTest, SustainedNotesSoundAtThePitchRule)
{
    processor.prepareToPlay (rate, blockSize);

    for (int string = 1; string <= 7; ++string)
    {
        for (int fret : { 0, 12 })
        {
            const int note = openNoteOfString (string) + fret;
            const auto signal = playSustainedNote (string, note, 0.8f, 3.2);
            const std::vector<float> settled (signal.begin() + (int) (2.1 * rate), signal.begin() + (int) (3.1 * rate));

            const double expected = pitchRuleHz (note);
            const double measured = estimateFundamental (settled, rate, 40.0);

            SCOPED_TRACE ("string " + std::to_string (string) + ", note " + std::to_string (note));
            EXPECT_GT (rms (settled), 1.0e-3);
            EXPECT_NEAR (measured / expected, 1.0, 0.002) << measured << " Hz against " << expected << " Hz";

            // Stop the note before the next one.
            processor.stringSynths[2][string].allNotesOff (0, false);
        }
    }
}

TEST_F (ProcessorRenderTest, ABlockBeforePrepareIsSilent)
{
    // No tables and no voices yet: a note cannot start and the block stays silent.
    processor.stringSynths[2][1].noteOn (1, 76, 0.8f, -1.0f, -1.0f, -1.0f, -1.0f, 0.0f, 0.0f, -1.0f,
                                         0.0f, 0.0f, &processor.settingsVoice, false, 1, 1, 0, 1);
    juce::AudioBuffer<float> buffer (2, blockSize);
    buffer.setSample (0, 3, 0.5f);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    EXPECT_EQ (buffer.getMagnitude (0, blockSize), 0.0f);
}
} // namespace
