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

// The bytes of a file, piece after piece.
juce::MemoryBlock fileOf (std::initializer_list<Bytes> pieces)
{
    Bytes all;

    for (const auto& piece : pieces)
        all.insert (all.end(), piece.begin(), piece.end());

    return { all.data(), all.size() };
}

Bytes bytesOf (const juce::MemoryBlock& block)
{
    return { static_cast<const juce::uint8*> (block.getData()), static_cast<const juce::uint8*> (block.getData()) + block.getSize() };
}

Bytes littleEndian (size_t value)
{
    return { (juce::uint8) value, (juce::uint8) (value >> 8), (juce::uint8) (value >> 16), (juce::uint8) (value >> 24) };
}

// A RIFF chunk: its tag, its body's length (little-endian), its body, and RIFF's pad byte after a
// body of odd length.
Bytes riffChunk (const char* tag, const Bytes& body)
{
    auto bytes = bytesOf (fileOf ({ Bytes (tag, tag + 4), littleEndian (body.size()), body }));

    if (body.size() % 2 != 0)
        bytes.push_back (0);

    return bytes;
}

// An RMID file: a RIFF form whose "data" chunk holds the MIDI file, among the chunks given before
// and after it; by default the "INFO" list that such files usually end in.
const Bytes infoList = riffChunk ("LIST", { 'I', 'N', 'F', 'O', 'I', 'N', 'A', 'M', 5, 0, 0, 0, 'S', 'o', 'n', 'g', 0, 0 });

juce::MemoryBlock rmidFileOf (const juce::MemoryBlock& midi, const Bytes& before = {}, const Bytes& after = infoList)
{
    const auto body = bytesOf (fileOf ({ { 'R', 'M', 'I', 'D' }, before, riffChunk ("data", bytesOf (midi)), after }));
    return fileOf ({ { 'R', 'I', 'F', 'F' }, littleEndian (body.size()), body });
}

// The same as a writer that streams leaves it, the lengths of the form and of its "data" chunk unset:
// 0, or all ones (0xFFFFFFFF).
juce::MemoryBlock rmidFileOfUnsetLength (const juce::MemoryBlock& midi, size_t unset = 0, const Bytes& after = infoList)
{
    auto data = riffChunk ("data", bytesOf (midi));
    const auto mark = littleEndian (unset);
    std::copy (mark.begin(), mark.end(), data.begin() + 4);
    return fileOf ({ { 'R', 'I', 'F', 'F' }, mark, { 'R', 'M', 'I', 'D' }, data, after });
}

// What a file holds around its tracks is passed over, and it plays the events of the plain file: the
// bytes of a track's chunk after its end event (padding some writers leave, which under running
// status read as events: 16 zero bytes after a pitch-bend lane played as bends to the bottom of the
// range, after a note-off as note-offs of key 0, and a stray status byte refused the file), chunks of
// kinds other than tracks wherever they stand (JUCE's reader counted them among the tracks and
// refused the file), and all that follows the last track the header counts. What is no chunk, and a
// track beyond the count, is passed over with a warning; the chunks of other kinds, and what an RMID
// file's RIFF holds around its MIDI data, wherever its "data" chunk stands, without one. A chunk of
// another kind that the header counts among its tracks is named in a warning.
TEST (RenderToolMidi, PassesOverWhatAFileHoldsAroundItsTracks)
{
    const auto lead = trackBody ({ { 0, tempo (600000) }, { 0, { 0x90, 52, 100 } }, { 480, { 0x80, 52, 0 } } });
    const auto bass = trackBody ({ { 0, { 0x91, 40, 90 } }, { 480, { 0x81, 40, 0 } } });
    const auto bendLane = trackBody ({ { 0, { 0xe0, 0, 0x40 } }, { 480, { 0, 0x48 } }, { 960, { 0, 0x40 } } });
    const auto leadChunk = chunk ("MTrk", lead), bassChunk = chunk ("MTrk", bass), laneChunk = chunk ("MTrk", bendLane);

    // A file of format 1 whose header counts this many tracks, and these chunks.
    const auto tracks = [] (std::initializer_list<Bytes> chunks, int counted = 3)
    {
        auto all = headerChunk (1, counted, ticksPerQuarter);

        for (const auto& piece : chunks)
            all.insert (all.end(), piece.begin(), piece.end());

        return juce::MemoryBlock (all.data(), all.size());
    };

    const auto then = [] (Bytes bytes, const Bytes& more)
    {
        bytes.insert (bytes.end(), more.begin(), more.end());
        return bytes;
    };

    const auto plain = tracks ({ leadChunk, bassChunk, laneChunk });
    const Bytes zeros (16, 0), stray { 0x9e, 0xc8, 0x7f, 0xff, 0x01, 0x7f, 0x55, 0xf0 };
    const auto unknown = chunk ("XYZW", { 1, 2, 3, 4 });
    const auto blockPadding = Bytes (128 - plain.getSize() % 128, 0x1a);

    // A text event whose length makes the file's size odd, for RIFF's pad byte.
    const auto textLength = (juce::uint8) (plain.getSize() % 2 == 0 ? 1 : 2);
    auto text = Bytes { 0xff, 0x01, textLength };
    text.insert (text.end(), textLength, 'a');
    const auto oddSized = tracks ({ leadChunk, bassChunk, laneChunk, chunk ("MTrk", trackBody ({ { 0, text } })) }, 4);
    const Bytes xfBody (plain.getSize() % 2 == 0 ? 3 : 4, 0);
    const auto xfCounted = tracks ({ leadChunk, bassChunk, laneChunk, chunk ("XFIH", xfBody) }, 4);

    struct Case
    {
        const char* what;
        juce::MemoryBlock file;
        juce::MemoryBlock plays; // the file that plays the same events
        juce::StringArray warnings;
    };

    const Case cases[] = {
        { "zeros after a pitch-bend lane's end",
          tracks ({ leadChunk, bassChunk, chunk ("MTrk", then (bendLane, zeros)) }),
          plain,
          { "song.mid has 16 bytes after the end event of track 3; they are passed over" } },
        { "zeros after the ends of two tracks, the first after a note-off",
          tracks ({ leadChunk, chunk ("MTrk", then (bass, zeros)), chunk ("MTrk", then (bendLane, { 0 })) }),
          plain,
          { "song.mid has 16 bytes after the end event of track 2, and 1 more track has bytes after theirs; they are passed over" } },
        { "stray bytes after an end event",
          tracks ({ chunk ("MTrk", then (lead, stray)), bassChunk, laneChunk }),
          plain,
          { "song.mid has 8 bytes after the end event of track 1; they are passed over" } },
        { "one byte after an end event",
          tracks ({ leadChunk, bassChunk, chunk ("MTrk", then (bendLane, { 0 })) }),
          plain,
          { "song.mid has 1 byte after the end event of track 3; it is passed over" } },
        { "a chunk of another kind before the tracks", tracks ({ unknown, leadChunk, bassChunk, laneChunk }), plain, {} },
        { "a chunk of another kind between two tracks", tracks ({ leadChunk, unknown, bassChunk, laneChunk }), plain, {} },
        // A header may count its other chunks among its tracks, where the file holds that many chunks;
        // each is named, as is a track whose tag was damaged: it was dropped without a word.
        { "a header that counts the other chunk among the tracks",
          tracks ({ leadChunk, unknown, bassChunk, laneChunk }, 4),
          plain,
          { "song.mid holds a chunk \"XYZW\" in place of track 2 of the 4 its header counts; its 4 bytes are not played" } },
        { "a track whose tag was damaged",
          tracks ({ leadChunk, chunk ("MTrj", bass), laneChunk }),
          tracks ({ leadChunk, laneChunk }, 2),
          { "song.mid holds a chunk \"MTrj\" in place of track 2 of the 3 its header counts; its " + juce::String (bass.size())
            + " bytes are not played" } },
        { "an XF file's chunks after the tracks",
          fileOf ({ bytesOf (plain), chunk ("XFIH", { 0, 1 }), chunk ("XFKM", Bytes (9, 0x20)) }),
          plain,
          {} },
        { "zeros after the last track",
          fileOf ({ bytesOf (plain), zeros }),
          plain,
          { "song.mid has 16 bytes after track 3 that are no chunk; they are passed over" } },
        { "0x1A to a block of 128 bytes",
          fileOf ({ bytesOf (plain), blockPadding }),
          plain,
          { "song.mid has " + juce::String (blockPadding.size()) + " bytes after track 3 that are no chunk; they are passed over" } },
        { "a track chunk beyond the count",
          tracks ({ leadChunk, bassChunk, laneChunk }, 2),
          tracks ({ leadChunk, bassChunk }, 2),
          { "song.mid holds 1 track chunk after the 2 tracks its header counts; it is passed over" } },
        { "an RMID file of odd length, its pad byte and its INFO list", rmidFileOf (oddSized), plain, {} },
        { "an RMID file of even length and its INFO list", rmidFileOf (plain), plain, {} },
        // A data chunk of unset length runs to the file's end, and what follows its last track, the
        // RIFF's, was warned of as 26 or 27 bytes that are no chunk.
        { "an RMID file whose lengths are unset, its INFO list after its data", rmidFileOfUnsetLength (plain), plain, {} },
        { "an RMID file of odd length whose lengths are unset, its pad byte and its INFO list",
          rmidFileOfUnsetLength (oddSized),
          plain,
          {} },
        { "an RMID file whose lengths are all ones, its INFO list after its data", rmidFileOfUnsetLength (plain, 0xffffffff), plain, {} },
        // RIFF lets a form's chunks stand in any order: JUCE's reader looked for the MIDI header only
        // 4 to 32 bytes in, and refused these.
        { "an RMID file with its INFO list before its data", rmidFileOf (plain, infoList, {}), plain, {} },
        { "an RMID file with a bank of odd length and its INFO list before its data",
          rmidFileOf (oddSized, bytesOf (fileOf ({ riffChunk ("DLS ", { 1, 2, 3 }), infoList })), {}),
          plain,
          {} },
        // The MIDI data ends with its "data" chunk: the pad byte and the INFO list after it were read
        // as chunks in place of tracks, and the file was refused where the bare file plays.
        { "an RMID file whose MIDI header counts its XF chunk among the tracks",
          rmidFileOf (xfCounted),
          plain,
          { "song.mid holds a chunk \"XFIH\" in place of track 4 of the 4 its header counts; its " + juce::String (xfBody.size())
            + " bytes are not played" } },
    };

    ASSERT_EQ (oddSized.getSize() % 2, 1u);
    ASSERT_EQ (xfCounted.getSize() % 2, 1u);
    const auto expectedPerformance = read (plain);
    ASSERT_EQ (expectedPerformance.events.getNumEvents(), 7);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto performance = read (c.file), twin = read (c.plays);
        EXPECT_EQ (played (performance), played (twin));
        EXPECT_EQ (performance.bpm, twin.bpm);
        EXPECT_EQ (performance.warnings.joinIntoString ("\n").toStdString(), c.warnings.joinIntoString ("\n").toStdString());
    }
}

// The rules of time and order of one time line: the tracks' events by tick, at one tick in the file's
// order, but that each track's first note-off of a key it holds comes first of the key's note events
// there. A file plays as the same events in one track but where a row says otherwise: where a key is
// held by two tracks at once, or a track lets go of a key it does not hold.
// A tempo of 0 microseconds a quarter note gives the ticks after it no length: every note from
// there played at one instant, and the file rendered silence with exit 0. Where the ticks are
// quarter notes' the file is refused, naming the event, wherever it stands.
TEST (RenderToolMidi, RefusesATempoOfNoLength)
{
    const Bytes press { 0x90, 52, 100 }, release { 0x80, 52, 0 };

    struct Case
    {
        const char* what;
        Tracks tracks;
        const char* reason;
    };

    const Case cases[] = {
        { "at the start", { { { 0, tempo (0) }, { 0, press }, { 480, release } } },
          "a tempo event at track 1, tick 0 sets 0 microseconds per quarter note, so the file cannot be timed" },
        { "in a later track, after a tempo that times the notes before it",
          { { { 0, tempo (500000) }, { 0, press }, { 480, release } }, { { 960, tempo (0) } } },
          "a tempo event at track 2, tick 960 sets 0 microseconds per quarter note, so the file cannot be timed" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        juce::String error;
        EXPECT_FALSE (readStandardMidiFile (midiFile (c.tracks), "song.mid", error).has_value());
        EXPECT_EQ (error, juce::String ("not a standard MIDI file: song.mid (") + c.reason + ")");
    }
}

TEST (RenderToolMidi, KeepsTheTimeAndOrderRulesOfOneTimeLine)
{
    const Bytes press { 0x90, 52, 100 }, release { 0x80, 52, 0 };

    // A second hand or part on the same key, and a third track's off of it, told apart by their
    // velocities (the off that lets a key go before it is struck again has velocity 0, as `release`).
    const Bytes soft { 0x90, 52, 70 }, softRelease { 0x80, 52, 40 }, thirdRelease { 0x80, 52, 99 };

    struct Case
    {
        const char* what;
        Tracks tracks;
        juce::uint16 division;
        std::vector<Played> expected;
        double bpm;
        bool playsAsOneTrack = true;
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
            { 0.5, { 0x90, 55, 90 } },
            { 0.5, release },
            { 0.5, { 0x80, 55, 0 } },
            { 1.0, { 0x80, 40, 0 } } },
          120.0 },
        // Notes of no length stacked on one key: a key that was not sounding before the tick sounds
        // after it only where its last note event there is an on. The second on found the key
        // sounding, its off was matched to no on and stayed first, and the key rang on.
        { "two ons and an off at one tick leave the key silent",
          { { { 480, press }, { 480, press }, { 480, release }, { 960, { 0x90, 40, 10 } } } },
          ticksPerQuarter,
          { { 0.5, press }, { 0.5, release }, { 0.5, press }, { 0.5, release }, { 1.0, { 0x90, 40, 10 } } },
          120.0 },
        { "two ons and two offs at one tick leave the key silent",
          { { { 480, press }, { 480, press }, { 480, release }, { 480, release } } },
          ticksPerQuarter,
          { { 0.5, press }, { 0.5, release }, { 0.5, press }, { 0.5, release }, { 0.5, release } },
          120.0 },
        { "two ons and an on of velocity 0 at one tick leave the key silent",
          { { { 480, press }, { 480, press }, { 480, { 0x90, 52, 0 } } } },
          ticksPerQuarter,
          { { 0.5, press }, { 0.5, release }, { 0.5, press }, { 0.5, { 0x90, 52, 0 } } },
          120.0 },
        { "an on, an off and an on at one tick leave the key sounding",
          { { { 480, press }, { 480, release }, { 480, press }, { 960, release } } },
          ticksPerQuarter,
          { { 0.5, press }, { 0.5, release }, { 0.5, press }, { 1.0, release } },
          120.0 },
        { "two ons and an off at one tick of a key sounding before keep their order",
          { { { 0, press }, { 480, press }, { 480, press }, { 480, release }, { 960, release } } },
          ticksPerQuarter,
          { { 0.0, press }, { 0.5, release }, { 0.5, press }, { 0.5, release }, { 0.5, press }, { 1.0, release } },
          120.0 },
        // Every event but a key's ending off keeps the file's order at its tick: JUCE's sort, which
        // compares an off before an on and nothing else, carried the on of velocity 48 past the later
        // events of its key, which rang on, and the controller of the first tick before the note it
        // follows in the file.
        { "many note events of a key at one tick, a controller among them, in the file's order",
          { { { 137, { 0x93, 96, 37 } }, { 137, { 0xbd, 9, 15 } }, { 137, { 0x93, 96, 61 } }, { 137, { 0x93, 96, 0 } },
              { 563, { 0x93, 79, 112 } }, { 664, { 0x99, 73, 48 } }, { 664, { 0x99, 73, 69 } }, { 664, { 0x99, 73, 0 } },
              { 664, { 0xb6, 30, 9 } }, { 664, { 0x89, 73, 124 } }, { 903, { 0xff, 0x2f, 0 } } } },
          ticksPerQuarter,
          { { 137 / 960.0, { 0x93, 96, 37 } },
            { 137 / 960.0, { 0xbd, 9, 15 } },
            { 137 / 960.0, { 0x83, 96, 0 } },
            { 137 / 960.0, { 0x93, 96, 61 } },
            { 137 / 960.0, { 0x93, 96, 0 } },
            { 563 / 960.0, { 0x93, 79, 112 } },
            { 664 / 960.0, { 0x99, 73, 48 } },
            { 664 / 960.0, { 0x89, 73, 0 } },
            { 664 / 960.0, { 0x99, 73, 69 } },
            { 664 / 960.0, { 0x99, 73, 0 } },
            { 664 / 960.0, { 0xb6, 30, 9 } },
            { 664 / 960.0, { 0x89, 73, 124 } } },
          120.0 },
        // Where JUCE's sort merged runs of a tick's events, the key's last off went ahead of the
        // program change and the pedal the file puts before it.
        { "a program change and a controller among stacked notes of a key, in a chord, play where the file puts them",
          { { { 480, { 0x90, 60, 1 } }, { 480, { 0x90, 61, 1 } }, { 480, { 0x90, 62, 1 } }, { 480, press }, { 480, release },
              { 480, press }, { 480, { 0xc0, 5 } }, { 480, { 0xb0, 64, 127 } }, { 480, release } } },
          ticksPerQuarter,
          { { 0.5, { 0x90, 60, 1 } },
            { 0.5, { 0x90, 61, 1 } },
            { 0.5, { 0x90, 62, 1 } },
            { 0.5, press },
            { 0.5, release },
            { 0.5, press },
            { 0.5, { 0xc0, 5 } },
            { 0.5, { 0xb0, 64, 127 } },
            { 0.5, release } },
          120.0 },
        // Of a key that sounds before a tick, the first off there ends that note, ahead of the key's
        // other note events; the rest keep the file's order.
        { "an off, an on and an off of a sounding key at one tick leave it silent",
          { { { 0, press }, { 480, release }, { 480, press }, { 480, release }, { 960, { 0x90, 40, 10 } } } },
          ticksPerQuarter,
          { { 0.0, press }, { 0.5, release }, { 0.5, press }, { 0.5, release }, { 1.0, { 0x90, 40, 10 } } },
          120.0 },
        // The tracks' notes meet in one time line: the key's state is one, whichever track holds a note.
        { "a key handed from the later track to the earlier at one tick sounds on",
          { { { 480, press }, { 1920, release } }, { { 0, press }, { 480, release } } },
          ticksPerQuarter,
          { { 0.0, press }, { 0.5, release }, { 0.5, press }, { 2.0, release } },
          120.0 },
        { "a key handed from the earlier track to the later at one tick sounds on",
          { { { 0, press }, { 480, release } }, { { 480, press }, { 1920, release } } },
          ticksPerQuarter,
          { { 0.0, press }, { 0.5, release }, { 0.5, press }, { 2.0, release } },
          120.0 },
        { "a key struck in one track while another's note of it sounds is let go first",
          { { { 0, press }, { 960, release } }, { { 480, press }, { 1440, release } } },
          ticksPerQuarter,
          { { 0.0, press }, { 0.5, release }, { 0.5, press }, { 1.0, release }, { 1.5, release } },
          120.0 },
        { "a zero-length note spread over two tracks ends",
          { { { 480, press }, { 960, { 0x90, 40, 10 } } }, { { 480, release } } },
          ticksPerQuarter,
          { { 0.5, press }, { 0.5, release }, { 1.0, { 0x90, 40, 10 } } },
          120.0 },
        { "a zero-length note in one track where another track's note of the key ends leaves it silent",
          { { { 480, press }, { 480, release } }, { { 0, press }, { 480, release } } },
          ticksPerQuarter,
          { { 0.0, press }, { 0.5, release }, { 0.5, press }, { 0.5, release } },
          120.0 },
        // Each track's first off of a key it holds ends its own note, whatever the order of the
        // tracks: with only the key's first off first, the later track's off, which ends its own
        // earlier note, came after both tracks' new ons, and every repeat of a doubled part was
        // silent. In one track the later off would end the repeat.
        { "a part doubled in two tracks, each repeat's on before the last note's off, sounds its repeats",
          { { { 0, press }, { 480, press }, { 480, release }, { 960, release } },
            { { 0, soft }, { 480, soft }, { 480, softRelease }, { 960, softRelease } } },
          ticksPerQuarter,
          { { 0.0, press },
            { 0.0, release },
            { 0.0, soft },
            { 0.5, release },
            { 0.5, softRelease },
            { 0.5, press },
            { 0.5, release },
            { 0.5, soft },
            { 1.0, release },
            { 1.0, softRelease } },
          120.0,
          false },
        { "a part doubled in two tracks, the softer first, sounds its repeats",
          { { { 0, soft }, { 480, soft }, { 480, softRelease }, { 960, softRelease } },
            { { 0, press }, { 480, press }, { 480, release }, { 960, release } } },
          ticksPerQuarter,
          { { 0.0, soft },
            { 0.0, release },
            { 0.0, press },
            { 0.5, softRelease },
            { 0.5, release },
            { 0.5, soft },
            { 0.5, release },
            { 0.5, press },
            { 1.0, softRelease },
            { 1.0, release } },
          120.0,
          false },
        // Two hands hold a key in unison; one lets go where the other strikes it again (off, on).
        { "a unison re-strike, the striking hand's track first, sounds",
          { { { 0, press }, { 480, release }, { 480, press }, { 960, release } }, { { 0, soft }, { 480, softRelease } } },
          ticksPerQuarter,
          { { 0.0, press }, { 0.0, release }, { 0.0, soft }, { 0.5, release }, { 0.5, softRelease }, { 0.5, press }, { 1.0, release } },
          120.0,
          false },
        // (A guard: the first off alone gave this order.)
        { "a unison re-strike, the track of the hand that lets go first, sounds",
          { { { 0, soft }, { 480, softRelease } }, { { 0, press }, { 480, release }, { 480, press }, { 960, release } } },
          ticksPerQuarter,
          { { 0.0, soft }, { 0.0, release }, { 0.0, press }, { 0.5, softRelease }, { 0.5, release }, { 0.5, press }, { 1.0, release } },
          120.0 },
        { "a unison re-strike written on before off, the striking hand's track first, sounds",
          { { { 0, press }, { 480, press }, { 480, release }, { 960, release } }, { { 0, soft }, { 480, softRelease } } },
          ticksPerQuarter,
          { { 0.0, press }, { 0.0, release }, { 0.0, soft }, { 0.5, release }, { 0.5, softRelease }, { 0.5, press }, { 1.0, release } },
          120.0,
          false },
        { "a unison re-strike written on before off, the track of the hand that lets go first, sounds",
          { { { 0, soft }, { 480, softRelease } }, { { 0, press }, { 480, press }, { 480, release }, { 960, release } } },
          ticksPerQuarter,
          { { 0.0, soft }, { 0.0, release }, { 0.0, press }, { 0.5, softRelease }, { 0.5, release }, { 0.5, press }, { 1.0, release } },
          120.0,
          false },
        // The off that lets a key go before another track strikes it ends its sound, not the first
        // track's holding: that track's own off still ends its note, ahead of a repeat in the other.
        { "a key struck in one track while another holds it: each track's off ends its own note",
          { { { 480, soft }, { 960, softRelease }, { 960, soft }, { 1440, softRelease } }, { { 0, press }, { 960, release } } },
          ticksPerQuarter,
          { { 0.0, press },
            { 0.5, release },
            { 0.5, soft },
            { 1.0, softRelease },
            { 1.0, release },
            { 1.0, soft },
            { 1.5, softRelease } },
          120.0,
          false },
        // (A guard: where no key is held by two tracks at once, the time line is the one the first
        // off alone gave, and the one of the same events in one track.)
        { "a key handed on round three tracks, a chord's other key beside it, by one track at a time",
          { { { 960, soft }, { 1440, softRelease } },
            { { 0, press }, { 480, release } },
            { { 480, press }, { 480, { 0x90, 55, 90 } }, { 960, release }, { 960, { 0x80, 55, 0 } } } },
          ticksPerQuarter,
          { { 0.0, press },
            { 0.5, release },
            { 0.5, press },
            { 0.5, { 0x90, 55, 90 } },
            { 1.0, release },
            { 1.0, soft },
            { 1.0, { 0x80, 55, 0 } },
            { 1.5, softRelease } },
          120.0 },
        // A hand-over still rests on the order of the tracks where a third track lets go of the key
        // without holding it, or plays a zero-length note of it, at that tick: after the new note's
        // on, either ends it. (The first, a guard: the first off alone gave this order.)
        { "a stray off of a handed-over key in a later track than the new note ends it",
          { { { 0, press }, { 480, release } }, { { 480, soft }, { 1920, softRelease } }, { { 480, thirdRelease } } },
          ticksPerQuarter,
          { { 0.0, press }, { 0.5, release }, { 0.5, soft }, { 0.5, thirdRelease }, { 2.0, softRelease } },
          120.0 },
        { "a stray off of a handed-over key in the first track does not end it",
          { { { 480, thirdRelease } }, { { 0, press }, { 480, release } }, { { 480, soft }, { 1920, softRelease } } },
          ticksPerQuarter,
          { { 0.0, press }, { 0.5, release }, { 0.5, thirdRelease }, { 0.5, soft }, { 2.0, softRelease } },
          120.0,
          false },
        // (A guard: the first off alone gave this order.)
        { "a zero-length note of a handed-over key in a later track than the new note ends it",
          { { { 0, press }, { 480, release } }, { { 480, soft }, { 1920, softRelease } }, { { 480, press }, { 480, thirdRelease } } },
          ticksPerQuarter,
          { { 0.0, press }, { 0.5, release }, { 0.5, soft }, { 0.5, release }, { 0.5, press }, { 0.5, thirdRelease }, { 2.0, softRelease } },
          120.0 },
        { "a zero-length note of a handed-over key in the first track does not end it",
          { { { 480, press }, { 480, thirdRelease } }, { { 0, press }, { 480, release } }, { { 480, soft }, { 1920, softRelease } } },
          ticksPerQuarter,
          { { 0.0, press }, { 0.5, release }, { 0.5, press }, { 0.5, thirdRelease }, { 0.5, soft }, { 2.0, softRelease } },
          120.0,
          false },
        // So does the handing track's second off where it ends two overlapping notes of the key at
        // once: only its first comes first.
        { "a hand-over where the handing track, first, ends two overlapping notes sounds",
          { { { 0, press }, { 240, press }, { 480, release }, { 480, release } }, { { 480, soft }, { 1920, softRelease } } },
          ticksPerQuarter,
          { { 0.0, press }, { 0.25, release }, { 0.25, press }, { 0.5, release }, { 0.5, release }, { 0.5, soft }, { 2.0, softRelease } },
          120.0 },
        { "a hand-over where the handing track, after the new note's, ends two overlapping notes ends the new note",
          { { { 480, soft }, { 1920, softRelease } }, { { 0, press }, { 240, press }, { 480, release }, { 480, release } } },
          ticksPerQuarter,
          { { 0.0, press }, { 0.25, release }, { 0.25, press }, { 0.5, release }, { 0.5, soft }, { 0.5, release }, { 2.0, softRelease } },
          120.0 },
        // A zero-length note in another track where a key is held through the tick ends the held
        // note, in either order of the tracks; in one track, the holder's off there would come first.
        { "a zero-length note in a later track than a note held through its tick ends the held note",
          { { { 0, press }, { 1920, release } }, { { 480, soft }, { 480, thirdRelease } } },
          ticksPerQuarter,
          { { 0.0, press }, { 0.5, release }, { 0.5, soft }, { 0.5, thirdRelease }, { 2.0, release } },
          120.0,
          false },
        { "a zero-length note in an earlier track than a note held through its tick ends the held note",
          { { { 480, soft }, { 480, thirdRelease } }, { { 0, press }, { 1920, release } } },
          ticksPerQuarter,
          { { 0.0, press }, { 0.5, release }, { 0.5, soft }, { 0.5, thirdRelease }, { 2.0, release } },
          120.0,
          false },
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
        // A tempo of 0 reports none: the host keeps its own.
        { "SMPTE timing: a tempo of 0 times nothing",
          { { { 0, tempo (0) }, { 0, press }, { 500, release } } },
          (juce::uint16) 0xe728,
          { { 0.0, press }, { 0.5, release } },
          120.0 },
        // -29 is 30-frame drop-frame time code, 29.97 frames a second: at 29, a note the file ends at
        // 60 s ended at 62.07 s.
        { "SMPTE timing: drop-frame, 30000/1001 frames of 100 ticks a second",
          { { { 0, press }, { 179820, release } } },
          (juce::uint16) 0xe364,
          { { 0.0, press }, { 179820 * 1001 / 3.0e6, release } },
          120.0 },
        { "SMPTE timing: 30 frames of 100 ticks a second",
          { { { 0, press }, { 180000, release } } },
          (juce::uint16) 0xe264,
          { { 0.0, press }, { 60.0, release } },
          120.0 },
        { "SMPTE timing: 24 frames of 4 ticks a second",
          { { { 0, press }, { 48, release } } },
          (juce::uint16) 0xe804,
          { { 0.0, press }, { 0.5, release } },
          120.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto performance = read (midiFile (c.tracks, c.division));
        const auto events = played (performance);
        EXPECT_EQ (events.size(), c.expected.size());

        for (size_t i = 0; i < std::min (events.size(), c.expected.size()); ++i)
        {
            EXPECT_NEAR (events[i].seconds, c.expected[i].seconds, 1.0e-12) << "event " << i;
            EXPECT_EQ (events[i].bytes, c.expected[i].bytes) << "event " << i;
        }

        EXPECT_DOUBLE_EQ (performance.bpm, c.bpm);

        EXPECT_EQ (events == played (read (midiFile (asOneTrack (c.tracks), c.division))), c.playsAsOneTrack)
            << "as the same events in one track";
    }
}
} // namespace
