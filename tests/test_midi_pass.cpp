#include "PerformanceTestSupport.h"
#include "SeededInstrumentTest.h"

#include <algorithm>
#include <functional>

namespace
{
using namespace taliq::test;

// A forwarded event as the synthesisers see it: status byte and first data byte.
struct Forwarded
{
    int status, data1;
    bool operator== (const Forwarded& o) const { return status == o.status && data1 == o.data1; }
};

void PrintTo (const Forwarded& f, std::ostream* os)
{
    *os << "(" << std::hex << f.status << std::dec << ", " << f.data1 << ")";
}

std::vector<Forwarded> forwarded (const juce::MidiBuffer& midi)
{
    std::vector<Forwarded> result;

    for (const auto event : midi)
        result.push_back ({ event.data[0], event.numBytes > 1 ? event.data[1] : -1 });

    return result;
}

class MidiPassTest : public PerformanceTest
{
protected:
    // A fresh instrument in this play mode, with nothing logged.
    void startAfresh (int mode)
    {
        TearDown();
        SetUp();
        log.clear();
        prepare();
        p().playMode = mode;
    }

    // Each block of events 100 ms after the one before.
    void playBlocks (const std::vector<std::vector<juce::MidiMessage>>& blocks)
    {
        for (const auto& events : blocks)
        {
            nowMs += 100;
            block (events);
        }
    }

    std::vector<int> playedNotes() const
    {
        std::vector<int> notes;

        for (const auto& s : log.startsOnLayer (0))
            notes.push_back (s.note);

        return notes;
    }
};

//==============================================================================
struct PassCase
{
    const char* name;
    int mode;
    std::vector<juce::MidiMessage> events;
    std::vector<int> played;             // notes started on layer 0
    std::vector<Forwarded> forwarded;    // what the synthesisers receive
    int modWheel, expression;
};

TEST_F (MidiPassTest, ChannelFilterAndKeysPassedOver)
{
    const PassCase cases[] = {
        { "a note on another channel is skipped and the block goes on", 43,
          { on (60, 100, 2), on (64) }, { 64 }, { { 0x90, 0 } }, 0, 127 },
        { "a note-off on another channel is skipped too", 43,
          { cc (11, 90), off (60, 64, 2), cc (1, 20) }, {}, { { 0xb0, 11 }, { 0xb0, 1 } }, 20, 90 },
        { "controllers count from any channel; played notes are forwarded as note 0", 43,
          { cc (1, 70, 5), on (60), off (60) }, { 60 }, { { 0xb4, 1 }, { 0x90, 0 }, { 0x80, 0 } }, 70, 127 },
        { "a key switch keeps its own number", 43,
          { on (44), off (44), on (64) }, { 64 }, { { 0x90, 44 }, { 0x80, 44 }, { 0x90, 0 } }, 0, 127 },
        { "key 45 in PC is passed over and the block goes on", 36,
          { cc (11, 100), on (45), cc (11, 50), on (60) }, { 60, 60, 60 }, { { 0xb0, 11 }, { 0xb0, 11 }, { 0x90, 0 } }, 0, 50 },
        { "key 46 in Solo is passed over, its note-off too", 43,
          { on (46), on (60), off (46) }, { 60 }, { { 0x90, 0 } }, 0, 127 },
        { "key 45 plays in PC 4 (as its fifth and octave)", 41,
          { on (45), cc (11, 50) }, { 45, 45 }, { { 0x90, 0 }, { 0xb0, 11 } }, 0, 50 },
    };

    prepare();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        p().playMode = c.mode;
        p().modWheelValue = 0;
        p().expressionValue = 127;
        log.clear();

        nowMs += 1000;
        const auto midi = block (c.events);

        EXPECT_EQ (playedNotes(), c.played);
        EXPECT_EQ (forwarded (midi), c.forwarded);
        EXPECT_EQ (p().modWheelValue, c.modWheel);
        EXPECT_EQ (p().expressionValue, c.expression);

        nowMs += 1000;
        block ({ on (21), off (21) });   // PANIC between the cases
    }
}

// Every event of a block acts, in its order. The main pass used to stop at a key the mode does
// not play, at a slide's start, at a release under the Slide key and at a unison bend's start,
// and the block's later events were lost: a note never played, a note ringing past its
// note-off, a pedal never pressed.
struct LaterEventsCase
{
    const char* name;
    int mode;
    std::vector<std::vector<juce::MidiMessage>> before;   // a block each
    std::vector<juce::MidiMessage> block;
    std::function<void (TaliqAudioProcessor&, const GridLog&)> expect;
};

TEST_F (MidiPassTest, EveryEventOfABlockActs)
{
    const auto played = [] (const GridLog& grid, int note)
    {
        const auto tones = grid.startsOnLayer (0);
        return std::any_of (tones.begin(), tones.end(), [note] (const GridStart& s) { return s.note == note; });
    };

    const LaterEventsCase cases[] = {
        { "after key 46 in Solo: a note-on, a note-off and the pedal", 43,
          { { on (50) } },
          { on (46), on (60), off (50), cc (64, 127) },
          [&] (TaliqAudioProcessor& p, const GridLog& grid)
          {
              EXPECT_TRUE (played (grid, 60));
              EXPECT_FALSE (grid.stopsOf (50).empty());
              EXPECT_TRUE (p.isSustainPedalDown);
              EXPECT_EQ (p.heldNoteCount, 1);
              EXPECT_FALSE (p.isNoteHeld[46]);
          } },
        { "after key 45 in PC: a note-off and the pedal", 36,
          { { on (52) } },
          { on (45), off (52), cc (64, 127) },
          [&] (TaliqAudioProcessor& p, const GridLog& grid)
          {
              EXPECT_FALSE (grid.stopsOf (52).empty());
              EXPECT_TRUE (p.isSustainPedalDown);
              EXPECT_EQ (p.heldNoteCount, 0);
          } },
        // The slide retargets to the later key, the later release under the Slide key stops its note.
        { "after a slide's start: a note-on, a note-off and the pedal", 43,
          { { on (22) }, { on (50) }, { on (55) } },
          { on (60), on (62), off (50), cc (64, 127) },
          [&] (TaliqAudioProcessor& p, const GridLog& grid)
          {
              EXPECT_TRUE (p.isSlideActive);
              EXPECT_EQ (p.lastNote, 62);
              EXPECT_FALSE (grid.stopsOf (50).empty());
              EXPECT_TRUE (p.isSustainPedalDown);
          } },
        { "after a release under the Slide key: a note-off, a note-on and the pedal", 43,
          { { on (50) }, { on (52) }, { on (55) }, { on (22) } },
          { off (50), off (52), on (60), cc (64, 127) },
          [&] (TaliqAudioProcessor& p, const GridLog& grid)
          {
              EXPECT_FALSE (grid.stopsOf (52).empty());
              EXPECT_TRUE (p.isSlideActive);
              EXPECT_EQ (p.lastNote, 60);
              EXPECT_TRUE (p.isSustainPedalDown);
          } },
        // Four keys held as the pair is struck: no bend, as when the two keys are let go in the
        // next block. Their note-offs stop their notes; the pair sounds on.
        { "after a unison pair struck beside two held keys: two note-offs, a controller and the pedal", 43,
          { { on (55) }, { on (60) } },
          { on (71), on (72), off (55), off (60), cc (11, 40), cc (64, 127) },
          [&] (TaliqAudioProcessor& p, const GridLog& grid)
          {
              EXPECT_FALSE (p.isUnisonBendActive);
              EXPECT_TRUE (played (grid, 72));
              EXPECT_FALSE (grid.stopsOf (55).empty());
              EXPECT_FALSE (grid.stopsOf (60).empty());
              EXPECT_EQ (p.expressionValue, 40);
              EXPECT_TRUE (p.isSustainPedalDown);
              EXPECT_EQ (p.heldNoteCount, 2);
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        startAfresh (c.mode);
        *p().isAutoUnisonBend = true;
        playBlocks (c.before);

        log.clear();
        nowMs += 100;
        block (c.block);
        c.expect (p(), log);
    }
}

// Whether 45 and 46 are held keys is decided where the main pass takes them, in the mode then in
// force: a mode key struck just before them in the same block counts.
TEST_F (MidiPassTest, Keys45And46AreHeldOnlyWherePlayed)
{
    struct Case
    {
        const char* name;
        int mode;
        std::vector<std::vector<juce::MidiMessage>> blocks;
        int heldNotes;
        bool played, stopped;
    };

    const Case cases[] = {
        { "45 in Solo holds nothing", 43, { { on (45) } }, 0, false, false },
        { "45 in PC 4 is held", 41, { { on (45) } }, 1, true, false },
        { "the PC 4 key and 45 in one block", 43, { { on (41), on (45) } }, 1, true, false },
        { "45 held in PC 4 is let go in Solo", 41, { { on (45) }, { on (43), off (45) } }, 0, true, true },
        { "45 struck in Solo and let go in PC 4", 43, { { on (45) }, { on (41), off (45) } }, 0, false, false },
        { "45 in chord mode is a held chord key", 43, { { on (19, 10) }, { on (45) } }, 1, false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        startAfresh (c.mode);
        playBlocks (c.blocks);

        EXPECT_EQ (p().heldNoteCount, c.heldNotes);
        EXPECT_EQ (p().isNoteHeld[45], c.heldNotes == 1);
        EXPECT_EQ (! log.startsOnLayer (0).empty(), c.played);
        EXPECT_EQ (! log.stopsOf (45).empty(), c.stopped);
    }
}

// The instrument's own notes sound and stop exactly as they would without the other channels'
// notes mixed into the same blocks; those notes themselves are never played, and keys held on
// another channel count for nothing: not as held notes, chord keys or mode keys.
TEST_F (MidiPassTest, NotesOnOtherChannelsLeaveTheOwnChannelsNotesAsTheyWere)
{
    using Blocks = std::vector<std::vector<juce::MidiMessage>>;

    struct ChannelCase
    {
        const char* name;
        int mode, channel;
        Blocks mixed;
    };

    const auto stop = juce::MidiMessage::midiStop();

    const ChannelCase cases[] = {
        { "another channel's note-on before the own note-on", 43, 1,
          { { on (60, 100, 2), on (64) }, { off (60, 64, 2) }, { off (64) } } },
        { "own note-on, another channel's note, own note-off", 43, 1,
          { { on (64), on (67, 90, 3), off (67, 64, 3), off (64) }, {} } },
        { "another channel's events at the block's end", 43, 1,
          { { on (64), on (40, 100, 16), off (40, 64, 16) }, { off (64), on (30, 100, 5), off (30, 64, 5) } } },
        { "a power chord released after another channel's note-on of the same key", 36, 1,
          { { on (52) }, { on (52, 100, 2), off (52) }, {} } },
        { "a chord held and strummed between another channel's notes", 43, 1,
          { { on (19, 10) }, { on (30, 100, 4), on (48), on (52), on (55), off (30, 64, 4), on (65) },
            {}, {}, {}, {}, { off (65), off (48), off (52), off (55) } } },
        { "pedal down, an own note released while another channel's key is held", 43, 1,
          { { cc (64, 127), on (64, 100, 2) }, { on (60) }, { off (60) }, { off (64, 64, 2) }, { cc (64, 0) }, {} } },
        { "a power chord released while another channel's key is held", 36, 1,
          { { on (52) }, { on (60, 100, 2) }, { off (52) }, { off (60, 64, 2) }, {} } },
        { "chord keys held on another channel", 43, 1,
          { { on (19, 10) }, { on (45, 100, 2), on (50, 100, 2) }, { on (36), on (40), on (43) }, { on (72) },
            {}, {}, {}, {}, {}, { off (72) }, { off (36), off (40), off (43) }, { off (45, 64, 2), off (50, 64, 2) } } },
        { "a legato hammer-on while another channel's key is held", 43, 1,
          { { on (43) }, { on (55, 100, 2) }, { on (60) }, { on (62) }, { off (62) }, { off (60) },
            { off (55, 64, 2) }, { off (43) } } },
        { "a slide while another channel's key is held", 43, 1,
          { { on (43), off (43) }, { on (22) }, { on (55, 100, 2) }, { on (60) }, { on (64) }, {}, {},
            { off (64) }, { off (60) }, { off (22) }, { off (55, 64, 2) } } },
        { "a pull-off while another channel's key was pressed last", 43, 1,
          { { on (43) }, { on (60) }, { on (64) }, { on (67, 100, 2) }, { off (64) }, { off (60) }, { off (43) },
            { off (67, 64, 2) } } },
        { "a mode key held on another channel", 43, 1,
          { { on (41, 100, 2) }, { on (43), off (43) }, { on (60) }, { on (64) }, { off (64) }, { off (60) },
            { off (41, 64, 2) } } },
        { "MIDI Stop after another channel's note", 43, 1,
          { { on (60) }, { on (62, 100, 2) }, { stop }, { off (62, 64, 2) }, { off (60) } } },
        { "the instrument on channel 15, a channel-1 note while a chord is strummed", 43, 15,
          { { on (19, 10, 15) }, { on (36, 100, 15), on (40, 100, 15), on (43, 100, 15) }, { on (72, 100, 15) },
            { on (60, 127, 1) }, {}, {}, {}, { off (72, 64, 15), on (64, 100, 15) }, { off (64, 64, 15) },
            { off (60, 64, 1) } } },
    };

    // Without the other channels' events: the own channel's, and those of no channel.
    const auto ownChannelOnly = [] (const Blocks& blocks, int channel)
    {
        Blocks result;

        for (const auto& events : blocks)
        {
            result.emplace_back();

            for (const auto& m : events)
                if (m.getChannel() == channel || m.getChannel() == 0)
                    result.back().push_back (m);
        }

        return result;
    };

    const auto play = [this] (int mode, int channel, const Blocks& blocks)
    {
        processor = std::make_unique<TaliqAudioProcessor>();
        processor->humanizeRandom.setSeed (1234);
        nowMs = 1000000;
        prepare();
        p().playMode = mode;
        p().myChannelNum = channel;
        log.clear();

        std::vector<std::vector<Forwarded>> sent;

        for (const auto& events : blocks)
        {
            nowMs += 100;
            sent.push_back (forwarded (block (events)));
        }

        return sent;
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        const auto expectedForwarded = play (c.mode, c.channel, ownChannelOnly (c.mixed, c.channel));
        const auto expected = log;

        const auto mixedForwarded = play (c.mode, c.channel, c.mixed);

        EXPECT_EQ (mixedForwarded, expectedForwarded);
        EXPECT_EQ (log.starts.size(), expected.starts.size());
        EXPECT_EQ (log.stops.size(), expected.stops.size());

        for (size_t i = 0; i < std::min (log.starts.size(), expected.starts.size()); ++i)
        {
            EXPECT_EQ (log.starts[i].layer, expected.starts[i].layer);
            EXPECT_EQ (log.starts[i].slot, expected.starts[i].slot);
            EXPECT_EQ (log.starts[i].sounding(), expected.starts[i].sounding());
            EXPECT_EQ (log.starts[i].velocity, expected.starts[i].velocity);
            EXPECT_EQ (log.starts[i].string, expected.starts[i].string);
        }

        for (size_t i = 0; i < std::min (log.stops.size(), expected.stops.size()); ++i)
        {
            EXPECT_EQ (log.stops[i].slot, expected.stops[i].slot);
            EXPECT_EQ (log.stops[i].note, expected.stops[i].note);
        }

        EXPECT_FALSE (expected.starts.empty());
    }
}

TEST_F (MidiPassTest, VelocityZeroIsANoteOff)
{
    prepare();
    p().playMode = 43;
    block ({ on (60) });
    ASSERT_EQ (p().heldNoteCount, 1);

    nowMs += 500;
    block ({ on (60, 0) });
    EXPECT_EQ (p().heldNoteCount, 0);
    EXPECT_EQ (p().releasedNote, 60);
    EXPECT_FALSE (log.stopsOf (60).empty());
}

TEST_F (MidiPassTest, NoteOffsWithoutNoteOnsKeepTheCountsAtZero)
{
    prepare();
    block ({ off (60), off (61), off (40), off (66) });
    EXPECT_EQ (p().heldNoteCount, 0);
    EXPECT_EQ (p().heldChordKeyCount, 0);
    EXPECT_EQ (p().heldStrumKeyCount, 0);

    block ({ on (40), on (66), on (70) });
    EXPECT_EQ (p().heldChordKeyCount, 1);
    EXPECT_EQ (p().heldStrumKeyCount, 2);
    EXPECT_EQ (p().heldNoteCount, 2);
}

// The held-key counts count the keys held: a note-on of a key already held adds nothing, a
// note-off of a key not held takes nothing away, whichever count the key moves.
struct HeldCountCase
{
    const char* name;
    std::vector<std::vector<juce::MidiMessage>> blocks;
    int notes, chordKeys, strumKeys;
};

TEST_F (MidiPassTest, HeldKeyCountsCountTheKeysHeld)
{
    const HeldCountCase cases[] = {
        { "a stray off beside a held key", { { on (64) }, { off (60) } }, 1, 0, 0 },
        { "a stray off in the block of a held key's note-on", { { off (60), on (64) } }, 1, 0, 0 },
        { "a stray off of a chord key beside two held", { { on (48), on (52) }, { off (55) } }, 2, 2, 0 },
        { "a stray off of a strum key beside a held one", { { on (66) }, { off (67) } }, 1, 0, 1 },
        { "a key struck twice", { { on (60) }, { on (60) } }, 1, 1, 0 },
        { "a key struck twice in one block", { { on (72), on (72) } }, 1, 0, 1 },
        { "a key struck twice, let go, beside another held", { { on (55) }, { on (60) }, { on (60) }, { off (60) } }, 1, 1, 0 },
        { "a strum key struck twice and let go", { { on (66) }, { on (66) }, { off (66) } }, 0, 0, 0 },
        { "a mode key struck twice and let go", { { on (41) }, { on (41) }, { off (41) } }, 0, 0, 0 },
        // PANIC forgets the played keys: their note-offs then end nothing, and a key struck after
        // it counts from one.
        { "the note-offs of keys held before PANIC", { { on (60) }, { on (64) }, { on (21) }, { off (60) }, { on (71) } }, 1, 0, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        startAfresh (43);
        playBlocks (c.blocks);

        EXPECT_EQ (p().heldNoteCount, c.notes);
        EXPECT_EQ (p().heldChordKeyCount, c.chordKeys);
        EXPECT_EQ (p().heldStrumKeyCount, c.strumKeys);
    }
}

// The held notes forgotten at a rebuild of the voices: a key still flagged held would count for
// nothing when struck again.
TEST_F (MidiPassTest, AKeyStruckAfterTheHeldNotesAreForgottenCounts)
{
    prepare();
    p().playMode = 43;
    block ({ on (60) });
    p().raiseEditorRequests (TaliqAudioProcessor::forgetHeldNotesRequest);
    block();
    ASSERT_EQ (p().heldNoteCount, 0);

    block ({ off (60) });
    EXPECT_EQ (p().heldNoteCount, 0);
    block ({ on (60) });
    EXPECT_EQ (p().heldNoteCount, 1);
}

// A key struck twice (a keyboard's double trigger, a part doubled on the channel) plays the rules
// that read one or two held keys as the key struck once. Counted twice, the pair of a unison bend
// counted three keys and did not bend, the first note of a slide slid from the note before, and a
// note picked under the pedal was played legato from the note before.
struct StruckTwiceCase
{
    const char* name;
    std::vector<juce::MidiMessage> before, once, twice;
    bool bend, slide;
    int legatoDirection;
};

TEST_F (MidiPassTest, AKeyStruckTwicePlaysTheRulesAsStruckOnce)
{
    const StruckTwiceCase cases[] = {
        { "a unison bend", {}, { on (71), on (72) }, { on (71), on (71), on (72) }, true, false, 0 },
        { "the first note of a slide", { on (22), on (55), off (55) }, { on (60) }, { on (60), on (60) }, false, false, 0 },
        { "a note picked under the pedal", { cc (64, 127), on (55), off (55) }, { on (60) }, { on (60), on (60) }, false, false, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        for (const auto* struck : { &c.once, &c.twice })
        {
            SCOPED_TRACE (struck == &c.once ? "struck once" : "struck twice");
            TearDown();
            SetUp();
            prepare();
            p().playMode = 43;
            play (c.before);
            nowMs += 100;
            block (*struck);

            EXPECT_EQ (p().heldNoteCount, (int) c.once.size());
            EXPECT_EQ (p().isUnisonBendActive, c.bend);
            EXPECT_EQ (p().isSlideActive, c.slide);
            EXPECT_EQ (p().legatoDirection, c.legatoDirection);
        }
    }
}

// Keys held on the channel the instrument listened to before are released there, where their
// note-offs no longer count: they count for nothing from the change on.
TEST_F (MidiPassTest, AChannelChangeForgetsTheKeysHeldOnTheChannelBefore)
{
    prepare();
    p().playMode = 43;
    block ({ on (41), on (40), on (66), on (60) });
    ASSERT_EQ (p().heldNoteCount, 2);

    p().myChannelNum = 2;
    block ({ on (64, 100, 2) });
    EXPECT_EQ (p().heldNoteCount, 1);
    EXPECT_FALSE (p().isNoteHeld[60]);
    EXPECT_EQ (p().heldChordKeyCount, 0);
    EXPECT_EQ (p().heldStrumKeyCount, 0);
    EXPECT_FALSE (p().isModeKeyHeld[41]);

    block ({ off (60), off (66), off (41), off (64, 64, 2) });
    EXPECT_EQ (p().heldNoteCount, 0);
}

TEST_F (MidiPassTest, ReleasingTheNewestKeyReturnsToTheNewestStillHeld)
{
    prepare();
    p().playMode = 43;
    block ({ on (60), on (64) });   // stamped in the same millisecond
    nowMs += 100;
    block ({ on (67) });
    nowMs += 100;
    block ({ off (67) });

    // On equal stamps the lower key counts as the newer one.
    EXPECT_EQ (p().lastNote, 60);
    EXPECT_EQ (p().previousNote, 67);
    EXPECT_FALSE (p().isLatestNoteUnchanged);

    nowMs += 100;
    block ({ off (64) });
    EXPECT_TRUE (p().isLatestNoteUnchanged);
}

// The stamps are 32-bit milliseconds of audio: two held keys stamped either side of their wrap
// keep their order.
TEST_F (MidiPassTest, ReleasingTheNewestKeyFindsTheNewestHeldAcrossTheStampsWrap)
{
    prepare();
    p().playMode = 43;
    nowMs = (uint64_t (1) << 32) - 50;
    block ({ on (60) });
    nowMs += 100;
    block ({ on (64) });
    nowMs += 100;
    block ({ on (67) });
    nowMs += 100;
    block ({ off (67) });

    EXPECT_EQ (p().lastNote, 64);
}

//==============================================================================
TEST_F (MidiPassTest, PanicBeforePrepareClearsTheHeldKeys)
{
    block ({ on (60), on (64) });
    EXPECT_EQ (p().heldNoteCount, 2);
    EXPECT_TRUE (log.starts.empty());   // silent until prepared: no main pass

    block ({ on (21, 100, 3) });
    EXPECT_EQ (p().heldNoteCount, 0);
    EXPECT_FALSE (p().isNoteHeld[60]);
    EXPECT_EQ (p().noteString[64], 7);
    EXPECT_TRUE (p().isPanicHeld);

    block ({ juce::MidiMessage::midiStop() });   // nothing to stop, nothing breaks
}

TEST_F (MidiPassTest, PanicAndStopSilenceTheGridWhenPrepared)
{
    prepare();
    p().playMode = 43;
    block ({ on (60) });
    ASSERT_FALSE (log.starts.empty());

    // PANIC on another channel still stops the voices of the instrument's channel.
    block ({ on (21, 100, 9) });
    const auto panicStops = log.stopsOf (60);
    ASSERT_FALSE (panicStops.empty());
    for (const auto& s : panicStops)
        EXPECT_TRUE (s.allowTailOff);

    // Its note-off puts the light out from any channel as well.
    block ({ off (21, 64, 9) });
    EXPECT_FALSE (p().isPanicHeld);
    block ({ on (21), off (21) });
    EXPECT_FALSE (p().isPanicHeld);

    log.clear();
    nowMs += 1000;
    block ({ on (62) });
    block ({ juce::MidiMessage::midiStop() });
    EXPECT_FALSE (log.stopsOf (62).empty());

    // MIDI Stop acts at its place among the block's events: it stops a note struck before it in
    // the block, and leaves one struck after it.
    log.clear();
    nowMs += 1000;
    block ({ on (64), juce::MidiMessage::midiStop(), on (66) });
    EXPECT_FALSE (log.stopsOf (64).empty());
    EXPECT_TRUE (log.stopsOf (66).empty());
    EXPECT_EQ (log.startsOnLayer (0).size(), 2u);
}

TEST_F (MidiPassTest, SilencedBlocksStillKeepTheHeldKeysAndStop)
{
    prepare();
    p().playMode = 43;
    block ({ on (60) });
    log.clear();

    // The voices are the rebuild's, which holds the synthesisers' locks in turn: the stop ends
    // what is under way, and the rebuild's own notes-off, at the first block after it, stops them.
    p().isSlideActive = true;
    p().voicesRebuilding = true;
    block ({ on (62), juce::MidiMessage::midiStop() });
    EXPECT_TRUE (p().isNoteHeld[62]);
    EXPECT_EQ (p().heldNoteCount, 2);
    EXPECT_FALSE (p().isSlideActive);
    EXPECT_TRUE (log.stops.empty());
    EXPECT_TRUE (log.starts.empty());
    p().voicesRebuilding = false;
}

//==============================================================================
struct WheelCase
{
    int pbDn, wheel;
    int value, stepped;
    float gain;
};

TEST_F (MidiPassTest, PitchWheelSnapsDownwardBendsToSemitones)
{
    const WheelCase cases[] = {
        { 6, 8192 - 1000, -1000, 0, 1.0f },
        { 6, 8192 - 1365, -1365, -1365, 1.0f - 0.99f / 6.0f },
        { 6, 0, -8192, -8190, 1.0f - 6.0f * 0.99f / 6.0f },
        { 2, 0, -8192, -8192, 0.01f },
        { 2, 3192, -5000, -4096, 0.505f },
        { 12, 8192 - 683, -683, -682, 1.0f - 0.99f / 12.0f },
        { 6, 16383, 8191, 0, 1.0f },
        { 6, 8192, 0, 0, 1.0f },
    };

    prepare();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "pbDn " << c.pbDn << " wheel " << c.wheel);
        *p().pbDn = c.pbDn;
        p().pitchWheelStepped = 0;
        p().bendGainTarget = 1.0f;

        block ({ juce::MidiMessage::pitchWheel (4, c.wheel) });

        EXPECT_EQ (p().pitchWheelValue, c.value);
        EXPECT_EQ (p().pitchWheelStepped, c.stepped);
        EXPECT_NEAR (p().bendGainTarget, c.gain, 1.0e-6f);
    }
}

TEST_F (MidiPassTest, PitchWheelWithoutADownRangeKeepsTheGain)
{
    prepare();
    *p().pbDn = 0;
    p().pitchWheelStepped = -300;
    p().bendGainTarget = 0.5f;
    block ({ juce::MidiMessage::pitchWheel (1, 3192) });
    EXPECT_EQ (p().pitchWheelStepped, 0);
    EXPECT_FLOAT_EQ (p().bendGainTarget, 0.5f);
}

TEST_F (MidiPassTest, ControllersAndPressure)
{
    prepare();
    block ({ cc (1, 90, 5), cc (11, 64, 7), juce::MidiMessage::channelPressureChange (3, 33) });
    EXPECT_EQ (p().modWheelValue, 90);
    EXPECT_EQ (p().modWheelVibrato, 90);
    EXPECT_EQ (p().expressionValue, 64);
    EXPECT_EQ (p().channelPressureValue, 33);

    p().isChordMode = true;
    block ({ cc (1, 50) });
    EXPECT_EQ (p().modWheelValue, 50);
    EXPECT_EQ (p().modWheelVibrato, 0);
}

TEST_F (MidiPassTest, SustainPedalHoldsLegatoAndItsReleaseSoundsTheReleaseNoise)
{
    prepare();
    p().playMode = 36;
    *p().humanizerOffSet = 0.0f;
    block ({ cc (64, 100) });
    EXPECT_TRUE (p().isSustainPedalDown);
    EXPECT_TRUE (p().isLegatoHold);

    p().releasedNote = 60;
    p().currentString = 6;
    log.clear();
    block ({ cc (64, 0) });
    EXPECT_FALSE (p().isSustainPedalDown);
    EXPECT_FALSE (p().isLegatoHold);

    const auto noise = log.startsOnLayer (4);
    ASSERT_EQ (noise.size(), 1u);
    EXPECT_EQ (noise[0].articulation, 5);
    EXPECT_EQ (noise[0].slot, 6);
    EXPECT_EQ (noise[0].note, 60);
}

// Releasing the top key of a legato hold replays the held key below by the rules of a note-on:
// 45 and 46 play nothing outside the modes that use them, so they are not replayed either.
TEST_F (MidiPassTest, TheLegatoReplayFollowsTheNoteOnKeyRules)
{
    struct Case { int heldKey; bool replayed; };
    const Case cases[] = { { 46, false }, { 45, false }, { 47, true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.heldKey);
        prepare (48000.0, 512);
        play ({ cc (64, 127), on (40), on (c.heldKey), on (58, 127) });
        ASSERT_EQ (p().playMode, 40);
        log.clear();

        play ({ off (58) });

        bool started = false;

        for (const auto& s : log.starts)
            started = started || s.note == c.heldKey;

        EXPECT_EQ (started, c.replayed);
        play ({ cc (64, 0), off (c.heldKey), off (40), on (21), off (21) });
    }
}

//==============================================================================
struct AutoReleaseCase
{
    const char* name;
    int mode;
    uint32_t heldMs;
    int note;
    bool autoRelease, legatoHold;
    float expected;
};

TEST_F (MidiPassTest, AutoReleaseValue)
{
    // Mute releases 0.4, auto release time 1 s, on-time 0.25 s.
    const AutoReleaseCase cases[] = {
        { "quick solo note", 43, 40, 60, true, false, -(100.0f + 0.02f + (0.2f - 0.02f) * (250.0f - 8.0f) / 250.0f) },
        { "quick chord note", 36, 40, 60, true, false, -100.19424f },
        { "second band", 36, 51, 60, true, false, -(100.0f + 0.02f + 0.18f * (250.0f - 20.4f) / 250.0f) },
        { "fourth band", 44, 200, 60, true, false, -(100.0f + 0.02f + 0.18f * (250.0f - 160.0f) / 250.0f) },
        { "unscaled above 200 ms", 36, 240, 60, true, false, -(100.0f + 0.02f + 0.18f * 10.0f / 250.0f) },
        { "held longer than the on-time", 36, 300, 60, true, false, -1.0f },
        { "noise mode", 40, 40, 60, true, false, 0.02f },
        { "auto release off", 36, 40, 60, false, false, -1.0f },
        { "legato hold", 36, 40, 60, true, true, -1.0f },
        { "a key above the played range", 36, 40, 101, true, false, -1.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        p().playMode = c.mode;
        *p().isAutoRelease = c.autoRelease;
        p().isLegatoHold = c.legatoHold;
        p().releasedNote = c.note;
        p().noteOnTimeMs[c.note] = 4294967290u;   // the counts wrap in between
        p().noteOffTimeMs[c.note] = 4294967290u + c.heldMs;

        EXPECT_NEAR (p().autoReleaseValue(), c.expected, 1.0e-4f);
    }
}

TEST_F (MidiPassTest, AQuickReleaseShortensThePartnerOnly)
{
    prepare();
    p().playMode = 43;
    block ({ on (60) });
    nowMs += 40;
    block ({ off (60) });

    bool partnerStopped = false;

    for (const auto& s : log.stopsOf (60))
    {
        if (s.layer == 2)
        {
            partnerStopped = true;
            EXPECT_NEAR (s.releaseTime, -100.19424f, 1.0e-4f);
        }
        else
        {
            EXPECT_EQ (s.releaseTime, -1.0f);
        }
    }

    EXPECT_TRUE (partnerStopped);
}

//==============================================================================
struct NoiseCase
{
    int guitarType, mode, releasedNote;
    bool sounds;
};

TEST_F (MidiPassTest, ReleaseNoiseByModeGuitarAndNote)
{
    const NoiseCase cases[] = {
        { 2, 36, 60, true },  { 2, 36, 81, true },  { 2, 36, 82, false }, { 2, 36, 84, false },
        { 2, 39, 47, true },  { 2, 37, 46, false }, { 2, 40, 60, false },
        { 2, 41, 60, false }, { 2, 43, 60, false }, { 2, 44, 60, false },
        { 3, 41, 79, true },  { 3, 41, 80, false }, { 5, 43, 60, true },  { 5, 43, 100, true },
        { 5, 43, 101, false }, { 4, 44, 46, true },
    };

    prepare();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "type " << c.guitarType << " mode " << c.mode << " note " << c.releasedNote);
        p().guitarType = c.guitarType;
        p().playMode = c.mode;
        p().releasedNote = c.releasedNote;
        p().currentString = 4;
        p().lastVelocity = 90.0f;
        log.clear();

        p().playReleaseNoise();

        const auto noise = log.startsOnLayer (4);
        ASSERT_EQ (noise.size(), c.sounds ? 1u : 0u);

        if (c.sounds)
        {
            EXPECT_EQ (noise[0].articulation, 5);
            EXPECT_EQ (noise[0].string, 4);
            EXPECT_EQ (noise[0].slot, 4);
            EXPECT_FLOAT_EQ (noise[0].velocity, 90.0f / 127.0f);
            EXPECT_FLOAT_EQ (noise[0].startDelay, p().humanizeJitter);
        }
    }
}

TEST_F (MidiPassTest, TheLastReleasedKeySoundsTheReleaseNoiseUnlessNoiseOffIsHeld)
{
    prepare();
    p().playMode = 36;
    play ({ on (60), off (60) });
    EXPECT_EQ (log.startsOnLayer (4).size(), 1u);

    log.clear();
    play ({ on (25), on (60), off (60) });
    EXPECT_TRUE (log.startsOnLayer (4).empty());
}

//==============================================================================
// A host delivers events in a block of no samples while no audio is due. Those events count,
// switch and play exactly as the same events at the first sample of the next block: two
// instruments, seeded alike, take the same steps, one with each step's events in an empty
// block before its block, the other with them at that block's first sample.
struct EmptyBlockCase
{
    const char* name;
    std::vector<std::vector<juce::MidiMessage>> steps;
    const char* finalChordName;   // the name shown at the end (nullptr: not in chord mode)
};

class EmptyBlockTest : public SeededInstrumentTest
{
protected:
    static constexpr int blocksPerStep = 8;   // long enough for a strum's six strings

    static void expectSameState (TaliqAudioProcessor& early, TaliqAudioProcessor& atStart)
    {
        EXPECT_EQ (early.heldNoteCount, atStart.heldNoteCount);
        EXPECT_EQ (early.heldChordKeyCount, atStart.heldChordKeyCount);
        EXPECT_EQ (early.heldStrumKeyCount, atStart.heldStrumKeyCount);
        EXPECT_EQ ((bool) early.isChordMode, (bool) atStart.isChordMode);
        EXPECT_EQ ((int) early.playMode, (int) atStart.playMode);
        EXPECT_EQ (early.modWheelValue, atStart.modWheelValue);
        EXPECT_EQ (early.slashChordName.toString(), atStart.slashChordName.toString());
    }
};

TEST_F (EmptyBlockTest, EventsInAnEmptyBlockActAsAtTheNextBlocksStart)
{
    const EmptyBlockCase cases[] = {
        { "chord mode, a C major strum, then A minor",
          { { on (19, 40) }, { off (19) }, { on (36), on (40), on (43) }, { on (72, 100) }, { off (72) },
            { off (36), off (40), off (43) }, { on (45), on (48), on (52) }, { on (72, 90) } },
          "Am" },
        { "a muted strum sounds while held and is damped on release",
          { { on (19, 40) }, { on (36), on (40), on (43) }, { on (74, 100) }, { off (74) } },
          "C" },
        { "a key switch, then notes in its mode",
          { { on (38) }, { off (38) }, { on (52) }, { off (52), on (55) }, { off (55) } },
          nullptr },
        { "the mod wheel and the sustain pedal",
          { { cc (1, 90) }, { on (52) }, { cc (64, 127) }, { off (52) }, { on (57) }, { cc (64, 0), off (57) } },
          nullptr },
        { "PANIC clears the held keys",
          { { on (52) }, { on (55) }, { on (21) }, { off (21) }, { off (52), off (55) }, { on (59) } },
          nullptr },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        nowMs = 1000000;
        auto early = seededInstrument();
        auto atStart = seededInstrument();
        double energy = 0.0;

        for (size_t step = 0; step < c.steps.size(); ++step)
        {
            SCOPED_TRACE ("step " + std::to_string (step));
            nowMs += 150;
            const auto& events = c.steps[step];

            const auto emptyOut = render (*early, events, 0);
            EXPECT_TRUE (emptyOut.empty());

            for (int b = 0; b < blocksPerStep; ++b)
            {
                const auto heard = render (*early, {}, blockSize);
                const auto expected = render (*atStart, b == 0 ? events : std::vector<juce::MidiMessage> {}, blockSize);
                ASSERT_EQ (heard, expected) << "block " << b;

                for (auto x : heard)
                    energy += (double) x * x;
            }

            expectSameState (*early, *atStart);
        }

        EXPECT_GT (energy, 1.0e-3);
        EXPECT_EQ ((bool) early->isChordMode, c.finalChordName != nullptr);

        if (c.finalChordName != nullptr)
        {
            EXPECT_EQ (early->slashChordName.toString(), c.finalChordName);
        }
    }
}
} // namespace
