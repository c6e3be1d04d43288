#pragma once

// Instruments whose grid records what the performance layer asks of it, seeded alike, so that two
// of them given songs that should play alike can be compared voice by voice: the same voices
// started and stopped, on the same strings, with the same articulations, offsets and times.

#include "PerformanceTestSupport.h"
#include "SeededInstrumentTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <tuple>
#include <vector>

namespace taliq::test
{
// An instrument recording its grid, for blocks of `size`.
struct RecordingInstrument
{
    explicit RecordingInstrument (int size)
    {
        p.startupPresetPending = false;
        p.humanizeRandom.setSeed (1234);
        p.prepareToPlay (44100.0, size);
        recordGridInto (p, log);
    }

    TaliqAudioProcessor p;
    GridLog log;
};

// An event of a song, at a time in seconds.
struct TimedEvent
{
    double seconds;
    juce::MidiMessage message;
};

// The events followed by more.
inline std::vector<TimedEvent> with (std::vector<TimedEvent> events, std::initializer_list<TimedEvent> more)
{
    events.insert (events.end(), more);
    return events;
}

inline std::vector<AtSample> songAtSamples (const std::vector<TimedEvent>& events, double rate = 44100.0)
{
    std::vector<AtSample> song;

    for (const auto& e : events)
        song.push_back ({ (int) std::lround (e.seconds * rate), e.message });

    return song;
}

// What a voice start asks for, all but the settings voice it points to.
inline auto fieldsOf (const GridStart& s)
{
    return std::make_tuple (s.layer, s.slot, s.note, s.string, s.articulation, s.noteOffset, s.noteShape, s.unisonBent, s.velocity,
                            s.attackTime, s.decayTime, s.decayLevel, s.releaseTime, s.startDelay, s.spareTime, s.autoStopTime,
                            s.timeOffset, s.startOffset);
}

inline auto fieldsOf (const GridStop& s)
{
    return std::make_tuple (s.layer, s.slot, s.note, s.allowTailOff, s.releaseTime, s.start);
}

template <typename Call>
auto fieldsOfEach (const std::vector<Call>& calls)
{
    std::vector<decltype (fieldsOf (calls.front()))> fields;

    for (const auto& call : calls)
        fields.push_back (fieldsOf (call));

    return fields;
}

// The stops of the voices started since the log's last clear, voice by voice: voices sounding from
// before it may rightly differ (a bypass stops every voice at once), and so may the order in
// which one sweep meets the voices, which hangs on the slots the voices from before it took.
inline auto stopsOfLaterStarts (const GridLog& log)
{
    std::vector<decltype (fieldsOf (GridStop {}))> later;

    for (const auto& s : log.stops)
        if (s.start >= 0)
            later.push_back (fieldsOf (s));

    std::stable_sort (later.begin(), later.end(),
                      [] (const auto& a, const auto& b) { return std::get<5> (a) < std::get<5> (b); });
    return later;
}

// The same voices started since the logs' last clears, and the same of them stopped, in the same
// order, with the same fields; `when` says which.
inline void expectSameVoices (const GridLog& heard, const GridLog& expected, const std::string& when)
{
    EXPECT_FALSE (expected.starts.empty()) << "no voice started " << when;
    EXPECT_EQ (fieldsOfEach (heard.starts), fieldsOfEach (expected.starts)) << "the voices started " << when;
    EXPECT_EQ (stopsOfLaterStarts (heard), stopsOfLaterStarts (expected)) << "the voices stopped " << when;
}

// Whether the block of `size` that starts at `start` is the first to hold `sample` or start after it.
inline bool isFirstBlockFrom (int start, int sample, int size)
{
    return start >= sample && start - size < sample;
}
} // namespace taliq::test
