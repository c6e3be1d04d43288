// Each event of a block acts on the instrument as of its own moment: the keys held, the pedal and
// the time stamps its step reads are those the block's earlier events left, not those of the
// block's end. The same events in one block or split over two, or played at any block size, play
// the same notes.

#include "SeededInstrumentTest.h"

#include <algorithm>
#include <functional>
#include <set>

namespace
{
using namespace taliq::test;

struct SplitCase
{
    const char* name;
    std::function<void (TaliqAudioProcessor&)> setUp;
    std::vector<std::vector<juce::MidiMessage>> before;   // a block each
    std::vector<juce::MidiMessage> events;
    size_t split;                                         // the twin's second block starts here
    std::function<void (TaliqAudioProcessor&)> expect;    // what the moment's reading gives, once played out
};

class EventMoments : public SeededInstrumentTest
{
protected:
    static constexpr int blocksBefore = 10;
    // Long enough for a strum or a slide begun a block apart to end alike.
    static constexpr int blocksAfter = 40;

    static void expectSamePlaying (TaliqAudioProcessor& heard, TaliqAudioProcessor& twin)
    {
        expectSamePlayingState (heard, twin);
        EXPECT_EQ (heard.heldChordKeyCount, twin.heldChordKeyCount);
        EXPECT_EQ (soundingNotes (heard), soundingNotes (twin));
    }

    void playBefore (TaliqAudioProcessor& p, const SplitCase& c)
    {
        c.setUp (p);

        for (const auto& events : c.before)
        {
            nowMs += 100;

            for (int b = 0; b < blocksBefore; ++b)
                render (p, b == 0 ? events : std::vector<juce::MidiMessage> {}, blockSize);
        }
    }

    // The events in one block against the same events split over it and the next.
    void expectSplitPlaysTheSame (const SplitCase& c)
    {
        SCOPED_TRACE (c.name);
        nowMs = 1000000;
        auto heard = seededInstrument();
        auto twin = seededInstrument();
        playBefore (*heard, c);
        playBefore (*twin, c);

        const std::vector<juce::MidiMessage> first (c.events.begin(), c.events.begin() + (long) c.split);
        const std::vector<juce::MidiMessage> second (c.events.begin() + (long) c.split, c.events.end());

        render (*heard, c.events, blockSize);
        render (*twin, first, blockSize);
        render (*twin, second, blockSize);

        for (int b = 0; b < blocksAfter; ++b)
        {
            render (*heard, {}, blockSize);

            if (b + 1 < blocksAfter)
                render (*twin, {}, blockSize);
        }

        expectSamePlaying (*heard, *twin);
        c.expect (*heard);
        c.expect (*twin);
    }
};

TEST_F (EventMoments, OneBlockPlaysAsTwo)
{
    const auto solo = [] (TaliqAudioProcessor& p) { p.playMode = 43; };
    const auto soloBending = [] (TaliqAudioProcessor& p) { p.playMode = 43; *p.isAutoUnisonBend = true; };
    const auto chordMode = [] (TaliqAudioProcessor&) {};

    const SplitCase cases[] = {
        { "Solo: the pedal, then the release of the key it holds", solo,
          { { on (60) } }, { cc (64, 127), off (60) }, 1,
          [] (TaliqAudioProcessor& p) { EXPECT_TRUE (sounds (p, 60)); } },
        { "Solo: a key, then the pedal", solo,
          {}, { on (60), cc (64, 127) }, 1,
          [] (TaliqAudioProcessor& p) { EXPECT_TRUE (sounds (p, 60)); } },
        { "Solo, the Slide key held: the next key's note-on, then the last key's note-off at one tick", solo,
          { { on (22) }, { on (55) } }, { on (62), off (55) }, 1,
          [] (TaliqAudioProcessor& p) { EXPECT_EQ (p.slideNote, 62); } },
        { "Solo, the Slide key held: the last key's note-off, then the next key's note-on", solo,
          { { on (22) }, { on (55) } }, { off (55), on (62) }, 1,
          [] (TaliqAudioProcessor& p) { EXPECT_NE (p.slideNote, 62); } },
        { "Solo, a slide under way: the Slide key let go in the block its slide starts", solo,
          { { on (22) }, { on (55) } }, { on (62), off (22) }, 1,
          [] (TaliqAudioProcessor& p) { EXPECT_TRUE (sounds (p, 62)); } },
        { "Solo: a unison pair, then its lower key let go", soloBending,
          {}, { on (80), on (83), off (80) }, 2,
          [] (TaliqAudioProcessor& p) { EXPECT_TRUE (sounds (p, 83)); } },
        { "Solo: a unison pair, then its upper key let go", soloBending,
          {}, { on (80), on (83), off (83) }, 2,
          [] (TaliqAudioProcessor& p) { EXPECT_TRUE (sounds (p, 80)); } },
        { "Solo: a unison pair struck beside a held key, which is let go after it", soloBending,
          { { on (60) } }, { on (80), on (83), off (60) }, 2,
          [] (TaliqAudioProcessor& p) { EXPECT_FALSE (p.isUnisonBendActive); } },
        { "chord mode: a chord's keys, then its strum key at one tick", chordMode,
          { { on (19, 40) } }, { on (48), on (52), on (55), on (72) }, 3,
          [] (TaliqAudioProcessor& p) { EXPECT_EQ (p.heldChordKeyCount, 3); } },
        { "chord mode: a chord and its strum, then a chord key let go", chordMode,
          { { on (19, 40) } }, { on (48), on (52), on (55), on (72), off (48) }, 4,
          [] (TaliqAudioProcessor& p) { EXPECT_EQ (p.heldChordKeyCount, 2); } },
    };

    for (const auto& c : cases)
        expectSplitPlaysTheSame (c);
}

// A host's all-notes-off (CC 123) or all-sound-off (CC 120) on the instrument's channel, with no
// note-offs, lets go of every key: nothing is held after it, and the next notes are picked, not
// slid to from a key no longer down.
TEST_F (EventMoments, AnAllNotesOffLetsGoOfEveryKey)
{
    for (const int controller : { 123, 120 })
    {
        SCOPED_TRACE (controller);
        auto p = seededInstrument();
        p->playMode = 43;

        for (const auto& events : std::vector<std::vector<juce::MidiMessage>> { { on (22) }, { on (55) }, { on (43), on (24) } })
        {
            nowMs += 100;
            render (*p, events, blockSize);
        }

        nowMs += 100;
        render (*p, { cc (controller, 0) }, blockSize);

        EXPECT_EQ (p->heldNoteCount, 0);
        EXPECT_FALSE (p->isSlideKeyHeld);
        EXPECT_FALSE (p->isStringKeyHeld);
        EXPECT_FALSE (p->isModeKeyHeld[43]);
        EXPECT_TRUE (std::none_of (std::begin (p->isKeyTaken), std::end (p->isKeyTaken), [] (bool b) { return b; }));

        nowMs += 100;
        render (*p, { on (64) }, blockSize);
        nowMs += 100;
        render (*p, { on (67), off (64) }, blockSize);
        EXPECT_FALSE (p->isSlideActive);
        EXPECT_TRUE (sounds (*p, 67));
    }

    // On another channel it lets go of nothing.
    auto p = seededInstrument();
    render (*p, { on (22) }, blockSize);
    render (*p, { cc (123, 0, 2) }, blockSize);
    EXPECT_TRUE (p->isSlideKeyHeld);
}

// The same song, its events at the same samples, played in blocks of any size: the moments of
// its events, a few milliseconds apart, fall into one block or several.
TEST_F (EventMoments, EveryBlockSizePlaysTheSameNotes)
{
    struct SongCase
    {
        const char* name;
        std::vector<AtSample> song;
        int heardNote;   // rings at the end
    };

    constexpr int beat = 8192;   // a whole number of blocks at every size tried

    const SongCase cases[] = {
        { "the pedal 5 ms before the release of the key it holds",
          { { 0, on (43) }, { 100, off (43) }, { beat, on (60) }, { 4 * beat - 240, cc (64, 127) }, { 4 * beat, off (60) } }, 60 },
        { "a legato line under the Slide key, each note-on 1 ms before the note-off it follows",
          { { 0, on (43) }, { 100, off (43) }, { 200, on (22) }, { beat, on (55) }, { 2 * beat, on (57) }, { 2 * beat + 48, off (55) },
            { 4 * beat, on (60) }, { 4 * beat + 48, off (57) } }, 60 },
        { "a unison pair, its lower key let go 10 ms later",
          { { 0, on (43) }, { 100, off (43) }, { beat, on (80) }, { beat + 100, on (83) }, { beat + 580, off (80) } }, 83 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        std::vector<std::unique_ptr<TaliqAudioProcessor>> played;

        for (const int size : { 32, 512, 4096 })
        {
            SCOPED_TRACE ("blocks of " + std::to_string (size));
            auto p = seededInstrument (size);
            *p->isAutoUnisonBend = true;
            playSong (*p, c.song, 12 * beat, size);

            EXPECT_TRUE (sounds (*p, c.heardNote));
            played.push_back (std::move (p));
        }

        for (size_t i = 1; i < played.size(); ++i)
            expectSamePlaying (*played[i], *played[0]);
    }
}
} // namespace
