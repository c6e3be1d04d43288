// How the render tool reads a standard MIDI file's tracks into one time line: which events reach
// the instrument, in which order, at which second. The reader is called on the file's bytes; the
// tool's own runs of such files are in test_render_tool.cpp.

#include "MidiFileBytes.h"
#include "RenderMidiFile.h"

#include <gtest/gtest.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <vector>

namespace
{
using namespace taliq::render;
using Bytes = MidiBytes;
using Event = TrackEventBytes;
using Tracks = TracksOfEvents;

constexpr int ticksPerQuarter = 480;

juce::MemoryBlock midiFile (const Tracks& tracks, juce::uint16 division = ticksPerQuarter)
{
    return standardMidiFile (tracks, division);
}

Performance read (const juce::MemoryBlock& file)
{
    juce::String error;
    auto performance = readStandardMidiFile (file, "song.mid", error);
    EXPECT_TRUE (performance.has_value()) << error;
    return performance.has_value() ? std::move (*performance) : Performance {};
}

// What reaches the instrument: each event's second and bytes, in order.
struct Played
{
    double seconds;
    Bytes bytes;

    bool operator== (const Played& other) const { return seconds == other.seconds && bytes == other.bytes; }
};

std::vector<Played> played (const Performance& performance)
{
    std::vector<Played> events;

    for (const auto* event : performance.events)
    {
        const auto& message = event->message;
        events.push_back ({ message.getTimeStamp(), Bytes (message.getRawData(), message.getRawData() + message.getRawDataSize()) });
    }

    return events;
}

void PrintTo (const Played& event, std::ostream* out)
{
    *out << event.seconds << " s: " << juce::String::toHexString (event.bytes.data(), (int) event.bytes.size());
}

Bytes tempo (juce::uint32 microsecondsPerQuarter)
{
    return { 0xff, 0x51, 3, (juce::uint8) (microsecondsPerQuarter >> 16), (juce::uint8) (microsecondsPerQuarter >> 8),
             (juce::uint8) microsecondsPerQuarter };
}

// A DAW's export: an expression lane (CC 11) in each of 16 tracks, drawn at the same ticks in every
// track, and notes round the tracks, read as the same events in one track would be: at one tick in
// the order of the tracks, each track's own order kept. Each track's lane holds the track's number
// as its value, so an event in another's place shows.
TEST (RenderToolMidi, ManyTracksPlayAsTheSameEventsInOneTrack)
{
    Tracks tracks (16);

    for (int track = 0; track < 16; ++track)
    {
        for (int tick = 0; tick < 4 * ticksPerQuarter; tick += 20)
        {
            if (tick % ticksPerQuarter == 0 && (tick / ticksPerQuarter) % 4 == track % 4)
                tracks[(size_t) track].push_back ({ tick, { 0x90, (juce::uint8) (40 + track), 100 } });

            tracks[(size_t) track].push_back ({ tick, { 0xb0, 11, (juce::uint8) track } });

            if (tick % ticksPerQuarter == ticksPerQuarter - 20 && (tick / ticksPerQuarter) % 4 == track % 4)
                tracks[(size_t) track].push_back ({ tick, { 0x80, (juce::uint8) (40 + track), 0 } });
        }
    }

    const auto oneTrack = asOneTrack (tracks).front();

    const auto fromSixteen = played (read (midiFile (tracks))), fromOne = played (read (midiFile ({ oneTrack })));
    ASSERT_EQ (fromSixteen.size(), oneTrack.size());
    EXPECT_EQ (fromSixteen, fromOne);

    // At 120 bpm a tick is 1/960 s.
    for (size_t i = 0; i < oneTrack.size(); ++i)
        ASSERT_EQ (fromSixteen[i], (Played { oneTrack[i].tick / 960.0, oneTrack[i].bytes })) << "event " << i;
}

// A dense tempo map: every event lands at the second a sum over the tempos before it gives, each
// tempo holding from its own tick. The sum is made here in long double, a step at a time.
TEST (RenderToolMidi, ADenseTempoMapTimesEveryEvent)
{
    constexpr int tempos = 3000, step = 60;
    Tracks tracks (2);
    std::vector<long double> expected;
    long double seconds = 0.0L;

    for (int i = 0; i < tempos; ++i)
    {
        const auto microseconds = (juce::uint32) (300000 + 1700 * (i % 311));
        tracks[0].push_back ({ i * step, tempo (microseconds) });

        // A note starts halfway to the next tempo and ends on it, before the next tempo takes over.
        const auto secondsPerTick = (long double) microseconds / 1.0e6L / ticksPerQuarter;
        tracks[1].push_back ({ i * step + step / 2, { 0x90, 52, 100 } });
        tracks[1].push_back ({ (i + 1) * step, { 0x80, 52, 0 } });
        expected.push_back (seconds + secondsPerTick * (step / 2));
        seconds += secondsPerTick * step;
        expected.push_back (seconds);
    }

    const auto events = played (read (midiFile (tracks)));
    ASSERT_EQ (events.size(), expected.size());

    for (size_t i = 0; i < events.size(); ++i)
        ASSERT_NEAR (events[i].seconds, (double) expected[i], 1.0e-9 * (double) expected[i]) << "event " << i;
}

// The rules of time and order that JUCE's reader kept, held where the tracks are now read in one pass.
TEST (RenderToolMidi, KeepsTheTimeAndOrderRulesOfOneTimeLine)
{
    const Bytes press { 0x90, 52, 100 }, release { 0x80, 52, 0 };

    struct Case
    {
        const char* what;
        Tracks tracks;
        juce::uint16 division;
        std::vector<Played> expected;
        double bpm;
    };

    const Case cases[] = {
        { "tempos at one tick in two tracks: the later track's holds, the first track's is reported",
          { { { 0, tempo (1000000) } }, { { 0, tempo (250000) }, { 0, press }, { 480, release } } },
          ticksPerQuarter,
          { { 0.0, press }, { 0.25, release } },
          60.0 },
        { "a time signature keeps the tempo",
          { { { 0, tempo (1000000) }, { 240, { 0xff, 0x58, 4, 3, 2, 24, 8 } } }, { { 0, press }, { 480, release } } },
          ticksPerQuarter,
          { { 0.0, press }, { 1.0, release } },
          60.0 },
        { "a tempo takes over at its own tick",
          { { { 0, press }, { 240, tempo (1000000) }, { 480, release } } },
          ticksPerQuarter,
          { { 0.0, press }, { 0.75, release } },
          60.0 },
        { "a key struck again while it sounds is let go first",
          { { { 0, press }, { 240, press }, { 480, release } } },
          ticksPerQuarter,
          { { 0.0, press }, { 0.25, release }, { 0.25, press }, { 0.5, release } },
          120.0 },
        { "a note-on of velocity 0 lets a key go",
          { { { 0, press }, { 240, { 0x90, 52, 0 } }, { 480, press } } },
          ticksPerQuarter,
          { { 0.0, press }, { 0.25, { 0x90, 52, 0 } }, { 0.5, press } },
          120.0 },
        // Some exports write a note of no length: its on, then at the same tick its off. JUCE's reader
        // put the off first, and the on rang until another note took its string.
        { "a zero-length note starts and ends at its tick",
          { { { 480, press }, { 480, release }, { 960, { 0x90, 40, 10 } } } },
          ticksPerQuarter,
          { { 0.5, press }, { 0.5, release }, { 1.0, { 0x90, 40, 10 } } },
          120.0 },
        { "a note-on of velocity 0 ends a zero-length note too",
          { { { 480, press }, { 480, { 0x90, 52, 0 } } } },
          ticksPerQuarter,
          { { 0.5, press }, { 0.5, { 0x90, 52, 0 } } },
          120.0 },
        { "zero-length notes of a chord, beside a key that sounds on",
          { { { 0, { 0x90, 40, 90 } }, { 480, press }, { 480, { 0x90, 55, 90 } }, { 480, release }, { 480, { 0x80, 55, 0 } },
              { 960, { 0x80, 40, 0 } } } },
          ticksPerQuarter,
          { { 0.0, { 0x90, 40, 90 } },
            { 0.5, press },
            { 0.5, release },
            { 0.5, { 0x90, 55, 90 } },
            { 0.5, { 0x80, 55, 0 } },
            { 1.0, { 0x80, 40, 0 } } },
          120.0 },
        // Where the key sounds, an off and an on at one tick, in either order, end the earlier note
        // and start the new one, as they always have.
        { "an off then an on of a sounding key at one tick",
          { { { 0, press }, { 480, release }, { 480, press }, { 960, release } } },
          ticksPerQuarter,
          { { 0.0, press }, { 0.5, release }, { 0.5, press }, { 1.0, release } },
          120.0 },
        { "an on then an off of a sounding key at one tick",
          { { { 0, press }, { 480, press }, { 480, release }, { 960, release } } },
          ticksPerQuarter,
          { { 0.0, press }, { 0.5, release }, { 0.5, press }, { 1.0, release } },
          120.0 },
        { "SMPTE timing: 25 frames of 40 ticks a second, whatever the tempo",
          { { { 0, tempo (1000000) }, { 0, press }, { 500, release } } },
          (juce::uint16) 0xe728,
          { { 0.0, press }, { 0.5, release } },
          60.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto performance = read (midiFile (c.tracks, c.division));
        const auto events = played (performance);
        ASSERT_EQ (events.size(), c.expected.size());

        for (size_t i = 0; i < events.size(); ++i)
        {
            EXPECT_NEAR (events[i].seconds, c.expected[i].seconds, 1.0e-12) << "event " << i;
            EXPECT_EQ (events[i].bytes, c.expected[i].bytes) << "event " << i;
        }

        EXPECT_DOUBLE_EQ (performance.bpm, c.bpm);
    }
}
} // namespace
