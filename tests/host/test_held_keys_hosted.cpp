// Note-offs of keys not held, as a host sends them (playback started between a note's on and its
// off, a part whose on was lost, a second track's off), through the built bundle: the instrument
// sounds exactly as it does without them, in Solo and in chord mode, the pedal going down and up
// around them, whatever kind of key the off is of and whether anything is held.

#include "HostedLevels.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using taliq::test::chordMode;
using taliq::test::solo;
using taliq::test::Timed;
using taliq::test::timedOff;
using taliq::test::timedOn;
using taliq::test::timedPedal;
using taliq::test::with;

// A fresh instance and a scratch home; each run loads instances of its own.
class HeldKeysHosted : public taliq::test::HostedTaliq
{
};

// A note-off of a key that nothing struck, told apart from the case's own note-offs (velocity 0)
// by its release velocity.
constexpr juce::uint8 strayVelocity = 1;

Timed stray (double seconds, int key)
{
    return { seconds, juce::MidiMessage::noteOff (1, key, strayVelocity) };
}

bool isStray (const Timed& e)
{
    return e.message.isNoteOff (false) && e.message.getVelocity() == strayVelocity;
}

std::vector<Timed> withoutStrays (const std::vector<Timed>& events)
{
    std::vector<Timed> result;

    for (const auto& e : events)
        if (! isStray (e))
            result.push_back (e);

    return result;
}

struct StrayCase
{
    const char* name;
    std::vector<Timed> events;
    double seconds;
    taliq::test::LevelCheck check = {};
};

void expectStraysChangeNothing (const StrayCase& c)
{
    SCOPED_TRACE (c.name);
    ASSERT_NE (withoutStrays (c.events).size(), c.events.size());
    taliq::test::expectLevelsAgree (c.events, withoutStrays (c.events), c.seconds, c.check);
}

// Counted down by a stray off, a held key counted as none: the pedal stopped it, with the hand-off
// noise, and in chord mode a chord came apart or a strum was damped.
TEST_F (HeldKeysHosted, AStrayNoteOffEndsNothingThatIsHeld)
{
    const StrayCase cases[] = {
        { "Solo: a held key rings on past a stray off before the pedal goes down and comes up",
          { timedOn (0.0, 43), timedOff (0.02, 43), timedOn (0.1, 64, 127), stray (1.0, 60), timedPedal (1.1, true),
            timedPedal (2.0, false), timedOff (3.0, 64) },
          3.5 },
        { "Solo: a held key rings on past a stray off where the pedal comes up",
          { timedOn (0.0, 43), timedOff (0.02, 43), timedOn (0.1, 64, 127), timedPedal (0.5, true), stray (1.5, 60),
            timedPedal (1.5, false), timedOff (3.0, 64) },
          3.5 },
        // The new chord stops the strummed one, which rang on where two keys counted as no chord.
        { "chord mode: a chord completed after a stray off of a chord key stops the chord before",
          with (chordMode(), { timedOn (0.1, 43), timedOn (0.1, 47), timedOn (0.1, 50), timedOn (0.2, 65), timedOff (0.3, 65),
                               timedOff (0.8, 43), timedOff (0.8, 47), timedOff (0.8, 50), timedOn (1.0, 36), stray (1.1, 38),
                               timedOn (1.2, 40), timedOn (1.2, 43), timedOff (2.0, 36), timedOff (2.0, 40), timedOff (2.0, 43) }),
          2.5 },
        // A muted strum key's release damps the strings once no strum key is held.
        { "chord mode: a strum rings on, its key held, past a muted strum key's stray off",
          with (chordMode(), { timedOn (0.1, 43), timedOn (0.1, 47), timedOn (0.1, 50), timedOn (0.3, 65), stray (0.9, 78),
                               timedOff (1.8, 65), timedOff (2.0, 43), timedOff (2.0, 47), timedOff (2.0, 50) }),
          2.5 },
    };

    for (const auto& c : cases)
        expectStraysChangeNothing (c);
}

// With nothing held, or beside what the key's release would end: a bend, the other notes of a
// slide, a strum left ringing, the release noise.
TEST_F (HeldKeysHosted, AStrayNoteOffOfAnyKindOfKeyEndsNothing)
{
    const auto acoustic = [] (juce::AudioPluginInstance& instance)
    {
        const auto state = taliq::test::stateWith (instance, { { "guitarType", "3" } });
        instance.setStateInformation (state.getData(), (int) state.getSize());
    };

    const StrayCase cases[] = {
        { "Solo: another key's during a unison bend",
          with (solo(), { timedOn (1.0, 80), timedOn (1.0, 83), stray (1.25, 60), timedOff (2.5, 80), timedOff (2.5, 83) }),
          3.0 },
        // Its release stopped every note but the newest.
        { "Solo: the Slide key's beside two ringing keys",
          with (solo(), { timedOn (0.1, 52), timedOn (0.2, 60), stray (1.0, 22), timedOff (2.0, 52), timedOff (2.0, 60) }),
          2.5, taliq::test::bandOf (52) },
        // Ended the block's events under the Slide key: the key slid to was lost, the other rang on.
        { "Solo: under the Slide key, a stray off and a key slid to at one tick",
          with (solo(), { timedOn (0.05, 22), timedOn (0.1, 55), stray (1.0, 50), timedOn (1.0, 67), timedOff (2.5, 55),
                          timedOff (2.5, 67), timedOff (2.5, 22) }),
          3.0, taliq::test::bandOf (55) },
        { "chord mode: a muted strum key's while a strum rings on after its key",
          with (chordMode(), { timedOn (0.1, 48), timedOn (0.1, 52), timedOn (0.1, 55), timedOn (0.3, 72), timedOff (0.5, 72),
                               stray (1.0, 77), timedOff (2.0, 48), timedOff (2.0, 52), timedOff (2.0, 55) }),
          2.5 },
        // The release noise, about -51 dB, is heard only against silence.
        { "acoustic guitar, nothing held: a played key's plays no release noise",
          with (solo(), { timedOn (0.1, 60), timedOff (0.5, 60), stray (2.0, 64), stray (2.5, 52) }),
          3.0, { acoustic, {}, 0.0005 } },
    };

    for (const auto& c : cases)
        expectStraysChangeNothing (c);
}
} // namespace
