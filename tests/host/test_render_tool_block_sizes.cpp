// Songs played through the render tool as a user plays them, at --block 64, 512 and 2048: where
// the block boundaries fall among a song's events changes nothing a listener hears. Each case is one
// a user met: at some block size a note rang on with no key held, a note was lost, or a chord's
// strum sounded nothing.

#include "MidiFileBytes.h"
#include "RenderToolSupport.h"
#include "SignalAnalysis.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
using namespace taliq::test::render;

constexpr int blockSizes[] = { 64, 512, 2048 };

// A song's event: the track it is written in, its time in seconds (1,920 ticks a second at the
// file's 120 bpm) and its message. Each track keeps the order its events are given in at a tick.
struct SongEvent
{
    int track;
    double seconds;
    juce::MidiMessage message;
};

SongEvent at (double seconds, const juce::MidiMessage& message, int track = 0)
{
    return { track, seconds, message };
}

juce::MidiMessage press (int key, int velocity = 100) { return juce::MidiMessage::noteOn (1, key, (juce::uint8) velocity); }
juce::MidiMessage release (int key) { return juce::MidiMessage::noteOff (1, key); }

juce::File writeSong (const juce::File& file, const std::vector<SongEvent>& events)
{
    constexpr juce::uint16 ticksPerQuarter = 960;
    constexpr double ticksPerSecond = 2.0 * ticksPerQuarter;
    taliq::render::TracksOfEvents tracks (1);

    for (const auto& e : events)
    {
        tracks.resize (std::max (tracks.size(), (size_t) e.track + 1));
        const auto* bytes = e.message.getRawData();
        tracks[(size_t) e.track].push_back ({ (int) std::lround (e.seconds * ticksPerSecond),
                                              { bytes, bytes + e.message.getRawDataSize() } });
    }

    for (auto& track : tracks)
        std::stable_sort (track.begin(), track.end(), [] (const auto& a, const auto& b) { return a.tick < b.tick; });

    const auto midi = taliq::render::standardMidiFile (tracks, ticksPerQuarter);
    EXPECT_TRUE (file.replaceWithData (midi.getData(), midi.getSize())) << file.getFullPathName();
    return file;
}

class RenderToolBlockSizes : public RenderTool
{
protected:
    // The song rendered in blocks of this size, the humanizer at its least.
    StereoWav render (const std::vector<SongEvent>& song, int blockSize, double tail = 1.0)
    {
        const auto midi = writeSong (folder().getChildFile ("song.mid"), song);
        const auto wav = folder().getChildFile ("song.wav");
        runRenderTool ({ "--midi", midi.getFullPathName(), "--block", juce::String (blockSize), "--tail", juce::String (tail), "--param",
                         "humanizerSound=0", "--param", "humanizerOffSet=0", "--out", wav.getFullPathName() });
        return readStereoWav (wav);
    }
};

// Below -80 dB: nothing sounds. The release tails of the notes let go here have ended, and the
// chain adds no noise of its own.
constexpr double silent = 1.0e-4;

// Two renders of a note differ by a few dB (the pick's noise is drawn afresh in each): one that
// sounds is held to within 6 dB of the other.
void expectSameLevel (double heard, double expected)
{
    ASSERT_GT (expected, 0.01);
    EXPECT_NEAR (20.0 * std::log10 (std::max (heard, 1.0e-9) / expected), 0.0, 6.0) << "rms " << heard << " against " << expected;
}

// "Solo", the Slide key held, 60, then 67 struck softly with 60's off at one tick: a slow slide.
// 200 ms later 67 and the Slide key are let go at one tick, or the Slide key 5 ms after 67: no key
// is held, so nothing sounds a second on. The slide's end sounded 67 anew with its key up, and it
// rang on for half a minute.
TEST_F (RenderToolBlockSizes, NothingASlideSoundsOutlivesItsKey)
{
    for (const double slideKeyAfter : { 0.0, 0.005 })
        for (const int size : blockSizes)
        {
            SCOPED_TRACE ("the Slide key " + juce::String (slideKeyAfter) + " s after 67, blocks of " + juce::String (size));
            const auto out = render ({ at (0.0, press (43)), at (0.01, release (43)), at (0.05, press (22)), at (0.1, press (60)),
                                       at (0.5, press (67, 20)), at (0.5, release (60)), at (0.7, release (67)),
                                       at (0.7 + slideKeyAfter, release (22)) },
                                     size, 3.0);

            EXPECT_GT (out.levelBetween (0.55, 0.7), 0.01) << "the slide is silent";
            EXPECT_LT (out.levelBetween (1.7, 3.7), silent);
        }
}

// "PC" sounds no key above 69, and neither does a slide in it: the Slide key held, 60, then 75
// struck softly. Let go 100 ms later while 75 is held, the Slide key ended the slide on 75, which
// sounded; held on, the slide's steps above 69 sounded, quietly.
TEST_F (RenderToolBlockSizes, APowerChordSlideSoundsNoKeyAbove69)
{
    const auto slide = std::vector<SongEvent> { at (0.0, press (36)), at (0.01, release (36)), at (0.05, press (22)), at (0.1, press (60)),
                                                at (0.5, press (75, 20)) };

    for (const int size : blockSizes)
    {
        SCOPED_TRACE ("blocks of " + juce::String (size));

        auto slideKeyLetGo = slide;
        slideKeyLetGo.insert (slideKeyLetGo.end(), { at (0.6, release (22)), at (1.5, release (75)), at (1.5, release (60)) });
        EXPECT_LT (render (slideKeyLetGo, size).levelBetween (0.7, 1.4), silent) << "the Slide key let go";

        // At this touch a step takes 84 ms: the ninth, 69, comes at 1.25 s.
        auto slideKeyHeld = slide;
        slideKeyHeld.insert (slideKeyHeld.end(), { at (2.5, release (75)), at (2.5, release (60)), at (2.6, release (22)) });
        const auto out = render (slideKeyHeld, size);
        EXPECT_GT (out.levelBetween (0.55, 1.25), 0.001) << "the slide up to 69 is silent";
        EXPECT_LT (out.levelBetween (1.45, 2.4), silent) << "the Slide key held";
    }
}

// A host that sends an all-notes-off (CC 123) or all-sound-off (CC 120) where playback starts or
// loops, then a note 10 ms later: the note sounds as after the held key's note-off. In one block
// (2048 samples) the note was lost: the controller silenced it as the block rendered.
TEST_F (RenderToolBlockSizes, ANoteAfterAnAllNotesOffSounds)
{
    const auto song = [] (const juce::MidiMessage& stop)
    {
        return std::vector<SongEvent> { at (0.0, press (43)), at (0.01, release (43)), at (0.2, press (60)), at (1.0, stop),
                                        at (1.01, press (64)), at (1.8, release (64)) };
    };

    for (const int size : blockSizes)
    {
        SCOPED_TRACE ("blocks of " + juce::String (size));
        const auto expected = render (song (release (60)), size).levelBetween (1.1, 1.6);

        for (const auto& stop : { juce::MidiMessage::allNotesOff (1), juce::MidiMessage::allSoundOff (1) })
        {
            SCOPED_TRACE (stop.getDescription());
            expectSameLevel (render (song (stop), size).levelBetween (1.1, 1.6), expected);
        }
    }
}

// PANIC 30 ms after a note stops it, though both fall in one block (2048 samples): it acted before
// the block's notes, and the note rang on to its note-off.
TEST_F (RenderToolBlockSizes, PanicStopsTheNoteBeforeItInItsBlock)
{
    for (const int size : blockSizes)
    {
        SCOPED_TRACE ("blocks of " + juce::String (size));
        const auto out = render ({ at (0.0, press (43)), at (0.01, release (43)), at (0.985, press (60)), at (1.015, press (21)),
                                   at (1.05, release (21)), at (2.0, release (60)) },
                                 size);

        EXPECT_LT (out.levelBetween (1.25, 1.9), silent);
    }
}

// Chord mode: a chord and its strum at one tick strum that chord, whatever the order of the file's
// events or tracks, and a chord change with a strum strums the new chord. The strum written first
// or among the chord's keys, or in a track above the chord's, sounded nothing.
TEST_F (RenderToolBlockSizes, AChordAndItsStrumAtOneTickStrumThatChord)
{
    const auto chordMode = std::vector<SongEvent> { at (0.0, press (19, 40)), at (0.01, release (19)) };
    const auto song = [&chordMode] (std::vector<SongEvent> atTheTick, std::vector<SongEvent> before = {})
    {
        auto events = chordMode;
        events.insert (events.end(), before.begin(), before.end());
        events.insert (events.end(), atTheTick.begin(), atTheTick.end());

        for (const int key : { 36, 40, 43, 72 })
            events.push_back (at (1.5, release (key)));

        return events;
    };

    struct Case
    {
        const char* name;
        std::vector<SongEvent> events;
    };

    const Case cases[] = {
        { "the strum first", song ({ at (0.5, press (72)), at (0.5, press (36)), at (0.5, press (40)), at (0.5, press (43)) }) },
        { "the strum among the chord's keys", song ({ at (0.5, press (36)), at (0.5, press (72)), at (0.5, press (40)), at (0.5, press (43)) }) },
        { "the strum's track above the chord's",
          song ({ at (0.5, press (72)), at (0.5, press (36), 1), at (0.5, press (40), 1), at (0.5, press (43), 1) }) },
        { "the strum first, with a change from the open G",
          song ({ at (0.5, press (72)), at (0.5, release (43)), at (0.5, release (47)), at (0.5, release (50)), at (0.5, press (36)),
                  at (0.5, press (40)), at (0.5, press (43)) },
                { at (0.2, press (43)), at (0.2, press (47)), at (0.2, press (50)) }) },
    };

    for (const int size : blockSizes)
    {
        SCOPED_TRACE ("blocks of " + juce::String (size));
        const auto chordFirst = song ({ at (0.5, press (36)), at (0.5, press (40)), at (0.5, press (43)), at (0.5, press (72)) });
        const auto expected = render (chordFirst, size).levelBetween (0.55, 1.2);

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            expectSameLevel (render (c.events, size).levelBetween (0.55, 1.2), expected);
        }
    }
}

// Chord mode, a triad held, then at one tick the strum key 72 and a stop: a stop ends what was
// written before it at its tick too, and nothing written after it. The strum written before PANIC,
// CC 123 or CC 120 rang on for more than 10 s (-47 dB at 10 s), its key waiting for the left hand's
// across the stop; another channel's CC 123 is no stop of the instrument's.
TEST_F (RenderToolBlockSizes, AStopAtAStrumsTickEndsTheStrumWrittenBeforeIt)
{
    const auto song = [] (std::vector<juce::MidiMessage> atTheTick)
    {
        std::vector<SongEvent> events { at (0.0, press (19, 40)), at (0.01, release (19)), at (0.1, press (36)), at (0.1, press (40)),
                                        at (0.1, press (43)) };

        for (const auto& m : atTheTick)
            events.push_back (at (0.2, m));

        for (const int key : { 72, 21 })
            events.push_back (at (0.3, release (key)));

        for (const int key : { 36, 40, 43 })
            events.push_back (at (2.0, release (key)));

        return events;
    };

    struct Case
    {
        const char* name;
        std::vector<juce::MidiMessage> atTheTick;
        bool rings;
    };

    const Case cases[] = {
        { "the strum, then PANIC", { press (72), press (21) }, false },
        { "the strum, then CC 123", { press (72), juce::MidiMessage::allNotesOff (1) }, false },
        { "the strum, then CC 120", { press (72), juce::MidiMessage::allSoundOff (1) }, false },
        { "PANIC, then the strum", { press (21), press (72) }, true },
        { "the strum, then CC 123 on channel 2", { press (72), juce::MidiMessage::allNotesOff (2) }, true },
    };

    for (const int size : blockSizes)
    {
        SCOPED_TRACE ("blocks of " + juce::String (size));
        const auto strummed = render (song ({ press (72) }), size).levelBetween (0.5, 1.9);

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            const auto heard = render (song (c.atTheTick), size).levelBetween (0.5, 1.9);

            if (c.rings)
                expectSameLevel (heard, strummed);
            else
                EXPECT_LT (heard, 0.01 * strummed) << "the strum rings on past the stop";
        }
    }
}

// Key 19 acts first at its tick: switching chord mode on at the tick of a triad and its strum, it
// strums that triad whatever the order of the file's events (the strum written before the triad
// was lost); switching it off at the tick of key 72, it leaves 72 a note in "Solo".
TEST_F (RenderToolBlockSizes, Key19ActsFirstAtItsTick)
{
    const auto strumSong = [] (std::vector<juce::MidiMessage> atTheTick)
    {
        std::vector<SongEvent> events;

        for (const auto& m : atTheTick)
            events.push_back (at (0.1, m));

        events.push_back (at (0.2, release (19)));

        for (const int key : { 72, 36, 40, 43 })
            events.push_back (at (1.5, release (key)));

        return events;
    };

    const auto chordModeOn = press (19, 40);

    struct Case
    {
        const char* name;
        std::vector<juce::MidiMessage> atTheTick;
    };

    const Case cases[] = {
        { "the strum, then key 19 and the triad", { press (72), chordModeOn, press (36), press (40), press (43) } },
        { "the triad and the strum, then key 19", { press (36), press (40), press (43), press (72), chordModeOn } },
        { "the strum, the triad, then key 19", { press (72), press (36), press (40), press (43), chordModeOn } },
    };

    // "Solo" and chord mode on, then chord mode off and 72 at one tick, in either order.
    const auto noteSong = [] (bool key19First)
    {
        std::vector<SongEvent> events { at (0.0, press (43)), at (0.01, release (43)), at (0.05, press (19, 40)), at (0.06, release (19)) };

        for (const auto& m : key19First ? std::vector { press (19, 127), press (72) } : std::vector { press (72), press (19, 127) })
            events.push_back (at (0.3, m));

        events.push_back (at (0.4, release (19)));
        events.push_back (at (1.2, release (72)));
        return events;
    };

    for (const int size : blockSizes)
    {
        SCOPED_TRACE ("blocks of " + juce::String (size));
        const auto expected = render (strumSong ({ chordModeOn, press (36), press (40), press (43), press (72) }), size).levelBetween (0.25, 1.0);

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            expectSameLevel (render (strumSong (c.atTheTick), size).levelBetween (0.25, 1.0), expected);
        }

        for (const bool key19First : { true, false })
        {
            SCOPED_TRACE (key19First ? "key 19, then 72" : "72, then key 19");
            const auto out = render (noteSong (key19First), size);
            const auto* samples = out.samples.getReadPointer (0);
            const std::vector<float> held (samples + (int) (0.5 * out.sampleRate), samples + (int) (1.1 * out.sampleRate));
            const auto semitones = 12.0 * std::log2 (taliq::test::estimateFundamental (held, out.sampleRate, 60.0)
                                                     / taliq::test::pitchRuleHz (72));
            EXPECT_NEAR (semitones, 0.0, 0.3) << "72 is no note";
        }
    }
}

// "PC M" and key 101 as the song's first note: the seven-string strum sounds on its key. It took
// the onset jitter of a note not yet played, a second of silence, and a short song rendered none.
TEST_F (RenderToolBlockSizes, TheSongsFirstStrumSoundsOnItsKey)
{
    for (const int size : blockSizes)
    {
        SCOPED_TRACE ("blocks of " + juce::String (size));
        const auto out = render ({ at (0.0, press (37)), at (0.01, release (37)), at (0.5, press (101)), at (1.0, release (101)) }, size);

        // A note starts with the block its key falls in, up to a block (43 ms at 2048) early.
        EXPECT_LT (out.levelBetween (0.0, 0.45), silent) << "before the strum";
        EXPECT_GT (out.levelBetween (0.5, 0.6), 0.01) << "the strum is late";
    }
}

// "Solo": 74 and 77 struck together bend 74 up, and are let go where chord mode comes on, key 19
// written after their note-offs at the tick, as a quantised part writes it; chord mode goes off and
// 60 is struck. 60 sounds as without the round trip: the bend outlived its keys in chord mode, and
// 60 went to the bent string, below whose open note it sounds nothing.
TEST_F (RenderToolBlockSizes, AUnisonBendLetGoInChordModeEndsThere)
{
    const auto notes = std::vector<SongEvent> { at (0.0, press (43)), at (0.01, release (43)), at (0.1, press (74)), at (0.1, press (77)),
                                                at (0.5, release (74)), at (0.5, release (77)), at (1.0, press (60)), at (1.6, release (60)) };
    auto roundTrip = notes;
    roundTrip.insert (roundTrip.end(), { at (0.5, press (19, 40)), at (0.55, release (19)), at (0.7, press (19, 100)), at (0.75, release (19)) });

    for (const int size : blockSizes)
    {
        SCOPED_TRACE ("blocks of " + juce::String (size));
        expectSameLevel (render (roundTrip, size).levelBetween (1.05, 1.5), render (notes, size).levelBetween (1.05, 1.5));
    }
}
} // namespace
