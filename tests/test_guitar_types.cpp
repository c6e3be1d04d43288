#include "processor/PluginProcessor.h"
#include "SignalAnalysis.h"
#include "TestSupport.h"
#include "tone/PartialTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

using taliq::test::estimateFundamental;
using taliq::test::pitchRuleHz;
using taliq::test::rms;

namespace
{
constexpr double rate = 32000.0;
constexpr int blockSize = 512;

struct RenderedNote
{
    std::vector<float> signal;
    double endSeconds = -1.0;  // when the note's voice was freed, or -1 if it still sounded
};

// An open sustained note of one guitar type on one string, started as the performance layer
// starts one and rendered through the processor until its voice is freed.
RenderedNote playOpenNote (int guitarType, int string, double maxSeconds)
{
    taliq::test::ScopedTempHome home;
    TaliqAudioProcessor processor;
    processor.guitarType = guitarType;
    processor.startupPresetPending = false; // no start-up preset over the type chosen here
    processor.prepareToPlay (rate, blockSize);

    const int note = taliq::tone::openNoteOfString (string);
    auto& synth = processor.stringSynths[2][string];

    // The settings voice learns the type at the first block, before the note starts.
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);

    synth.noteOn (1, note, 0.8f, -1.0f, -1.0f, -1.0f, -1.0f, 0.0f, 0.0f, -1.0f, 0.0f, 0.0f,
                  &processor.settingsVoice, false, string, 1, 0, 1);

    RenderedNote result;

    for (int done = 0; done < (int) (maxSeconds * rate); done += blockSize)
    {
        processor.processBlock (buffer, midi);
        result.signal.insert (result.signal.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);

        bool sounding = false;
        for (int i = 0; i < synth.getNumVoices(); ++i)
            sounding = sounding || synth.getVoice (i)->isVoiceActive();

        if (! sounding)
        {
            result.endSeconds = (double) (done + blockSize) / rate;
            break;
        }
    }

    return result;
}

// Magnitudes of the first eight harmonics of the note, relative to the strongest of them.
std::vector<double> harmonicProfile (const std::vector<float>& x, double fundamental)
{
    std::vector<double> magnitudes;

    for (int k = 1; k <= 8; ++k)
    {
        std::complex<double> sum;
        for (size_t i = 0; i < x.size(); ++i)
            sum += (double) x[i] * std::polar (1.0, -2.0 * 3.14159265358979323846 * fundamental * k * (double) i / rate);
        magnitudes.push_back (std::abs (sum));
    }

    const double peak = *std::max_element (magnitudes.begin(), magnitudes.end());
    for (auto& m : magnitudes)
        m /= peak;

    return magnitudes;
}
} // namespace

// Each guitar type plays an open string at the pitch rule, keeps sounding through the hold its
// tables give and lets the voice go soon after it; the four spectra differ.
TEST (GuitarTypes, OpenNotesSoundAtPitchAndEndAfterTheirHold)
{
    constexpr int string = 1;
    std::vector<std::vector<double>> profiles;

    for (int type = 2; type <= 5; ++type)
    {
        SCOPED_TRACE ("guitar type " + std::to_string (type));
        const auto hold = taliq::tone::stringEnvelopeTimesAt (type, string, 0);
        ASSERT_TRUE (hold.has_value());

        const auto note = playOpenNote (type, string, hold->mainHold + 10.0);
        const std::vector<float> settled (note.signal.begin() + (int) (2.1 * rate), note.signal.begin() + (int) (2.6 * rate));

        const double expected = pitchRuleHz (taliq::tone::openNoteOfString (string));
        EXPECT_NEAR (estimateFundamental (settled, rate, 100.0) / expected, 1.0, 0.002);
        EXPECT_GT (rms (settled), 1.0e-4);

        // Sounding through the hold, gone within its final decay after it.
        ASSERT_GT (note.endSeconds, 0.0) << "still sounding " << hold->mainHold + 10.0 << " s after the start";
        EXPECT_GT (note.endSeconds, hold->mainHold);
        EXPECT_LT (note.endSeconds, hold->mainHold + 2.0);

        profiles.push_back (harmonicProfile (settled, expected));
    }

    // The four guitars differ in their harmonic balance.
    for (size_t a = 0; a < profiles.size(); ++a)
        for (size_t b = a + 1; b < profiles.size(); ++b)
        {
            double difference = 0.0;
            for (size_t k = 0; k < profiles[a].size(); ++k)
                difference = std::max (difference, std::abs (profiles[a][k] - profiles[b][k]));
            EXPECT_GT (difference, 0.05) << "types " << a + 2 << " and " << b + 2;
        }
}
