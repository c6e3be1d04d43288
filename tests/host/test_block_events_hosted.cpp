// Every event of a block acts, in its order, through the built bundle. A key the mode does not
// play (45 or 46 outside "PC 4"), a slide's start, a release under the Slide key and a unison
// bend's start each used to end the block's events: the notes, note-offs and pedals after them in
// the block were lost. Each case is heard against a twin whose events cannot be lost: the two
// events swapped within the block, or the later events in the next block, where they act as at
// its start.
//
// JUCE's VST3 host hands a controller to the plug-in as a parameter change, which arrives ahead of
// the block's notes wherever the controller stood: the pedal rows hold what the pedal does around
// these cases, and the instrument's own tests hold a pedal that comes after them in a block.

#include "HostedLevels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
using taliq::test::solo;
using taliq::test::Timed;
using taliq::test::timedOff;
using taliq::test::timedOn;
using taliq::test::timedPedal;
using taliq::test::with;

class BlockEventsHosted : public taliq::test::HostedTaliq
{
};

// The block after the one at 1.0 s, 512 samples at 48 kHz later.
constexpr double nextBlock = 1.011;

struct TwinCase
{
    const char* name;
    std::vector<Timed> heard, twin;
    double seconds;
    std::vector<taliq::test::LevelCheck> checks = { {} };
};

void expectTwinsAgree (const std::vector<TwinCase>& cases)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        for (const auto& check : c.checks)
            taliq::test::expectLevelsAgree (c.heard, c.twin, c.seconds, check);
    }
}

TEST_F (BlockEventsHosted, TheEventsAfterAKeyTheModeDoesNotPlayAct)
{
    expectTwinsAgree ({
        { "Solo: key 46, then a note-on",
          with (solo(), { timedOn (1.0, 46), timedOn (1.0, 64, 127), timedOff (2.0, 64) }),
          with (solo(), { timedOn (1.0, 64, 127), timedOn (1.0, 46), timedOff (2.0, 64) }),
          2.5 },
        { "Solo: a key held, then key 45 and the held key's note-off at one tick",
          with (solo(), { timedOn (0.1, 60), timedOn (1.0, 45), timedOff (1.0, 60) }),
          with (solo(), { timedOn (0.1, 60), timedOff (1.0, 60), timedOn (1.0, 45) }),
          2.5 },
        // A power chord stops at once when let go; a solo note rings out its release.
        { "PC: key 45, then the pedal, which holds the chord let go after it",
          { timedOn (0.9, 60), timedOn (1.0, 45), timedPedal (1.0, true), timedOff (1.1, 45), timedOff (1.2, 60), timedPedal (2.2, false) },
          { timedOn (0.9, 60), timedPedal (1.0, true), timedOn (1.0, 45), timedOff (1.1, 45), timedOff (1.2, 60), timedPedal (2.2, false) },
          2.5 },
        { "PC: a chord written lowest key first, at 45",
          { timedOn (0.1, 45), timedOn (0.1, 52), timedOn (0.1, 57), timedOff (1.5, 45), timedOff (1.5, 52), timedOff (1.5, 57) },
          { timedOn (0.1, 52), timedOn (0.1, 57), timedOn (0.1, 45), timedOff (1.5, 45), timedOff (1.5, 52), timedOff (1.5, 57) },
          2.0 },
    });
}

TEST_F (BlockEventsHosted, TheEventsAfterASlidesStartAct)
{
    // The Slide key held, then 55: the key struck at 1.0 s slides from 55.
    const auto slideFrom55 = with (solo(), { timedOn (0.05, 22), timedOn (0.1, 55) });

    expectTwinsAgree ({
        // The slide goes on to the later key.
        { "a note-on",
          with (slideFrom55, { timedOn (1.0, 60), timedOn (1.0, 67), timedOff (2.5, 55), timedOff (2.5, 60), timedOff (2.5, 67), timedOff (2.5, 22) }),
          with (slideFrom55, { timedOn (1.0, 60), timedOn (nextBlock, 67), timedOff (2.5, 55), timedOff (2.5, 60), timedOff (2.5, 67), timedOff (2.5, 22) }),
          3.0, { taliq::test::bandOf (67) } },
        // Letting go of the Slide key stops the slide where it is.
        { "the Slide key's note-off",
          with (slideFrom55, { timedOn (1.0, 60), timedOff (1.0, 22), timedOff (2.0, 55), timedOff (2.0, 60) }),
          with (slideFrom55, { timedOn (1.0, 60), timedOff (nextBlock, 22), timedOff (2.0, 55), timedOff (2.0, 60) }),
          2.5 },
        // In "PC", where a chord let go stops at once: the pedal holds the key slid to past its
        // release, once the Slide key is up (letting go of it stops every key not held).
        { "the pedal",
          { timedOn (0.05, 22), timedOn (0.1, 55), timedOn (1.0, 60), timedPedal (1.0, true), timedOff (1.3, 55), timedOff (1.5, 22),
            timedOff (2.0, 60), timedPedal (2.5, false) },
          { timedOn (0.05, 22), timedOn (0.1, 55), timedOn (1.0, 60), timedPedal (nextBlock, true), timedOff (1.3, 55),
            timedOff (1.5, 22), timedOff (2.0, 60), timedPedal (2.5, false) },
          3.0 },
        // A legato line's note-off and the next note-on at one tick, in either order: each acts
        // as it does a block apart. Off first, the next key is picked; on first, it slides.
        { "a legato line under the Slide key, written off before on",
          with (solo(), { timedOn (0.05, 22), timedOn (0.1, 60), timedOff (1.0, 60), timedOn (1.0, 64), timedOff (2.0, 64), timedOff (2.0, 22) }),
          with (solo(), { timedOn (0.05, 22), timedOn (0.1, 60), timedOff (1.0, 60), timedOn (nextBlock, 64), timedOff (2.0, 64), timedOff (2.0, 22) }),
          2.5 },
        { "a legato line under the Slide key, written on before off",
          with (solo(), { timedOn (0.05, 22), timedOn (0.1, 60), timedOn (1.0, 64), timedOff (1.0, 60), timedOff (2.0, 64), timedOff (2.0, 22) }),
          with (solo(), { timedOn (0.05, 22), timedOn (0.1, 60), timedOn (1.0, 64), timedOff (nextBlock, 60), timedOff (2.0, 64), timedOff (2.0, 22) }),
          2.5 },
    });
}

TEST_F (BlockEventsHosted, TheEventsAfterAReleaseUnderTheSlideKeyAct)
{
    // Three keys ringing, then the Slide key held: a release while others are held stops only its
    // own note. The key heard for, 52, lies well apart from the others' partials.
    const auto threeHeld = with (solo(), { timedOn (0.1, 52), timedOn (0.2, 64), timedOn (0.3, 72), timedOn (0.4, 22) });

    expectTwinsAgree ({
        // The slide from the newest key held to the later key stops the notes it leaves.
        { "a note-on",
          with (threeHeld, { timedOff (1.0, 72), timedOn (1.0, 67), timedOff (2.5, 52), timedOff (2.5, 64), timedOff (2.5, 67), timedOff (2.5, 22) }),
          with (threeHeld, { timedOff (1.0, 72), timedOn (nextBlock, 67), timedOff (2.5, 52), timedOff (2.5, 64), timedOff (2.5, 67),
                             timedOff (2.5, 22) }),
          3.0, { taliq::test::bandOf (52) } },
        { "a note-off",
          with (threeHeld, { timedOff (1.0, 72), timedOff (1.0, 52), timedOff (2.0, 64), timedOff (2.0, 22) }),
          with (threeHeld, { timedOff (1.0, 72), timedOff (nextBlock, 52), timedOff (2.0, 64), timedOff (2.0, 22) }),
          2.5, { taliq::test::bandOf (52) } },
        // In "PC", each chord stopping the one before: the pedal holds the last past its release.
        { "the pedal",
          { timedOn (0.1, 47), timedOn (0.2, 52), timedOn (0.3, 64), timedOn (0.4, 22), timedOff (1.0, 47), timedPedal (1.0, true),
            timedOff (1.3, 52), timedOff (1.5, 22), timedOff (2.0, 64), timedPedal (2.5, false) },
          { timedOn (0.1, 47), timedOn (0.2, 52), timedOn (0.3, 64), timedOn (0.4, 22), timedOff (1.0, 47), timedPedal (nextBlock, true),
            timedOff (1.3, 52), timedOff (1.5, 22), timedOff (2.0, 64), timedPedal (2.5, false) },
          3.0 },
    });
}

// Two keys held beside the pair as it is struck make four: no bend starts, as when they are let
// go in the next block.
TEST_F (BlockEventsHosted, TheEventsAfterAUnisonPairAct)
{
    expectTwinsAgree ({
        { "the note-offs of the keys held before it",
          with (solo(), { timedOn (0.1, 52), timedOn (0.2, 64), timedOn (1.0, 80), timedOn (1.0, 83), timedOff (1.0, 52),
                          timedOff (1.0, 64), timedOff (2.5, 80), timedOff (2.5, 83) }),
          with (solo(), { timedOn (0.1, 52), timedOn (0.2, 64), timedOn (1.0, 80), timedOn (1.0, 83), timedOff (nextBlock, 52),
                          timedOff (nextBlock, 64), timedOff (2.5, 80), timedOff (2.5, 83) }),
          3.0, { taliq::test::bandOf (52), {} } },
    });
}

// Where a key is held, its note sounds: each window of [from, to) is heard in the mean of fresh
// instances. A note left to ring out for a second and a half is still above -46 dBFS; a note
// stopped is silent within 0.1 s.
void expectSoundsThrough (const std::vector<Timed>& events, double from, double to, double seconds,
                          const taliq::test::LevelCheck& check = {})
{
    constexpr double heard = 0.001;

    const auto levels = taliq::test::meanLevelsOfFreshInstances (taliq::test::runsPerSide, [&] (juce::AudioPluginInstance& instance)
    {
        const auto out = taliq::test::renderFirstChannel (instance, events, seconds, check.setUp);
        return check.levelsOf ? check.levelsOf (out) : taliq::test::windowLevels (out);
    });

    const double window = taliq::test::blocksPerWindow * taliq::test::testBlockSize / taliq::test::testSampleRate;

    for (size_t w = (size_t) std::ceil (from / window); (double) (w + 1) * window <= to && w < levels.size(); ++w)
        EXPECT_GT (levels[w], heard) << "the window from " << (double) w * window << " s";
}

// Each event acts as of its own moment in its block: the keys held, the pedal and the stamps it
// reads are those the events before it left. Each case is heard against its twin with the same
// events a block apart, and where a key is still held, for its sound.
TEST_F (BlockEventsHosted, EachEventActsAsOfItsOwnMoment)
{
    // The pedal pressed, then the key it holds let go, in one block.
    const auto pedalThenRelease = with (solo(), { timedOn (0.1, 60), timedPedal (1.0, true), timedOff (1.0, 60), timedPedal (2.0, false) });
    expectTwinsAgree ({
        { "the pedal, then the release of the key it holds", pedalThenRelease,
          with (solo(), { timedOn (0.1, 60), timedPedal (1.0, true), timedOff (nextBlock, 60), timedPedal (2.0, false) }),
          2.5 },
    });
    expectSoundsThrough (pedalThenRelease, 1.1, 1.9, 2.5);

    // A slide from 55 to 67 (0.8 s long), the Slide key let go part way, or in the block the slide starts:
    // the slide ends on the key still held, which sounds until it is let go.
    // A slide's steps sound softer than a struck note: the whole output is compared, with the
    // floor of a band's check.
    const auto slideFrom55 = with (solo(), { timedOn (0.05, 22), timedOn (0.1, 55, 50), timedOn (1.0, 67, 50) });
    const taliq::test::LevelCheck wholeOutput { {}, taliq::test::windowLevels };

    for (const double letGo : { 1.0, 1.4 })
    {
        SCOPED_TRACE ("the Slide key let go at " + std::to_string (letGo) + " s");
        const auto heard = with (slideFrom55, { timedOff (letGo, 22), timedOff (2.5, 55), timedOff (2.5, 67) });
        expectTwinsAgree ({
            { "the Slide key let go during a slide", heard,
              with (slideFrom55, { timedOff (letGo + nextBlock - 1.0, 22), timedOff (2.5, 55), timedOff (2.5, 67) }),
              3.0, { wholeOutput } },
        });
        expectSoundsThrough (heard, letGo + 0.1, 2.4, 3.0);
    }

    // A unison bend (on by default), one of its keys let go a block later: the other, still held,
    // sounds on. The upper note is not bent, so its own band is heard against the bend held to
    // the end.
    const auto bend = with (solo(), { timedOn (1.0, 80), timedOn (1.0, 83) });
    expectTwinsAgree ({
        { "a unison bend's lower key let go",
          with (bend, { timedOff (nextBlock, 80), timedOff (2.5, 83) }),
          with (bend, { timedOff (2.5, 80), timedOff (2.5, 83) }),
          3.0, { taliq::test::bandOf (83) } },
    });
    expectSoundsThrough (with (bend, { timedOff (nextBlock, 83), timedOff (2.5, 80) }), 1.1, 2.4, 3.0);

    // A host that stops with an all-notes-off and no note-offs lets go of every key: the next
    // notes are picked, as after the keys' own note-offs, not slid to from 55, which sounds softer.
    const auto stopped = with (solo(), { timedOn (0.05, 22), timedOn (0.1, 55), timedOn (1.5, 64), timedOff (2.0, 64), timedOn (2.0, 67), timedOff (2.5, 67) });
    expectTwinsAgree ({
        { "an all-notes-off with the Slide key and a key held",
          with (stopped, { { 1.0, juce::MidiMessage::allNotesOff (1) } }),
          with (stopped, { timedOff (1.0, 22), timedOff (1.0, 55), { 1.0, juce::MidiMessage::allNotesOff (1) } }),
          3.0, { wholeOutput } },
    });
}
} // namespace
