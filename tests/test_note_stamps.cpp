// The time stamps of played keys (how long a key was held, the gap between two note-ons, keys
// struck together) are milliseconds of audio, taken at each event's sample. A host that renders
// faster than real time, as an offline export does, or a machine too busy to keep up, must hear
// what playback in real time plays.

#include "GridTestSupport.h"
#include "SeededInstrumentTest.h"
#include "processor/PluginProcessor.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

namespace
{
using M = juce::MidiMessage;

using TimedEvent = taliq::test::AtSample;

// Renders the events in blocks of the given size; paced, each block waits for its time to come,
// as a host playing in real time delivers them.
std::vector<float> render (TaliqAudioProcessor& p, const std::vector<TimedEvent>& events, double rate,
                           int blockSize, int samples, bool paced)
{
    const auto start = std::chrono::steady_clock::now();

    return taliq::test::playSong (p, events, samples, blockSize, {}, [&] (int blockStart)
    {
        if (paced)
            std::this_thread::sleep_until (start + std::chrono::microseconds ((long long) (1.0e6 * blockStart / rate)));
    });
}

std::unique_ptr<TaliqAudioProcessor> preparedInstrument (double rate, int blockSize)
{
    auto p = std::make_unique<TaliqAudioProcessor>();
    p->startupPresetPending = false;
    p->prepareToPlay (rate, blockSize);
    return p;
}

// Solo, with the decisions the stamps make each way: a key released within the auto-release
// window and one released after it, notes far and near apart for alternate picking, and two keys
// a semitone apart struck 30 ms apart, too far for a unison bend.
TEST (NoteStamps, TheSameEventsSoundTheSameRenderedBackToBackAndInRealTime)
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 512;
    const auto at = [] (double seconds) { return (int) (seconds * rate); };
    const std::vector<TimedEvent> events {
        { at (0.0), M::noteOn (1, 43, (juce::uint8) 100) }, { at (0.01), M::noteOff (1, 43) },
        { at (0.05), M::noteOn (1, 60, (juce::uint8) 100) }, { at (0.25), M::noteOff (1, 60) },
        { at (0.35), M::noteOn (1, 64, (juce::uint8) 100) }, { at (0.45), M::noteOn (1, 67, (juce::uint8) 90) },
        { at (0.75), M::noteOff (1, 64) }, { at (0.8), M::noteOff (1, 67) },
        { at (0.9), M::noteOn (1, 71, (juce::uint8) 100) }, { at (0.93), M::noteOn (1, 72, (juce::uint8) 100) },
        { at (1.3), M::noteOff (1, 71) }, { at (1.3), M::noteOff (1, 72) },
    };

    taliq::test::ScopedTempHome home;
    auto backToBack = preparedInstrument (rate, blockSize);
    auto realTime = preparedInstrument (rate, blockSize);
    taliq::test::seedRandomSources (*backToBack);
    taliq::test::seedRandomSources (*realTime);

    const auto exported = render (*backToBack, events, rate, blockSize, at (1.6), false);
    const auto played = render (*realTime, events, rate, blockSize, at (1.6), true);

    EXPECT_GT (juce::FloatVectorOperations::findMaximum (played.data(), (int) played.size()), 0.1f);
    EXPECT_EQ (taliq::test::countDifferences (exported, played), 0);
}

// Each stamp is the time of its event's own sample, whatever the block size and sample rate:
// notes in one block are as far apart as their samples.
TEST (NoteStamps, AreTheAudioTimeOfTheEventsSample)
{
    struct Case { double rate; int blockSize; };
    const Case cases[] = { { 48000.0, 64 }, { 48000.0, 512 }, { 48000.0, 2048 }, { 44100.0, 441 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.rate) + " Hz in blocks of " + std::to_string (c.blockSize));
        taliq::test::ScopedTempHome home;
        auto p = preparedInstrument (c.rate, c.blockSize);
        const std::vector<TimedEvent> events {
            { 1000, M::noteOn (1, 60, (juce::uint8) 100) }, { 5000, M::noteOn (1, 64, (juce::uint8) 100) },
            { 9000, M::noteOff (1, 60) },
        };
        render (*p, events, c.rate, c.blockSize, 10000, false);

        const auto msAt = [&c] (int sample) { return (uint32_t) (1000.0 * sample / c.rate); };
        EXPECT_EQ (p->noteOnOrderMs[60], msAt (1000));
        EXPECT_EQ (p->noteOnTimeMs[60], msAt (1000));
        EXPECT_EQ (p->noteOnOrderMs[64], msAt (5000));
        EXPECT_EQ (p->noteOffTimeMs[60], msAt (9000));
        EXPECT_EQ (p->previousNoteOnTimeMs, msAt (1000));
        EXPECT_EQ (p->lastNoteOnTimeMs, msAt (5000));
    }
}
} // namespace
