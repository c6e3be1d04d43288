// Chord mode switched on and off among played notes, through the built bundle with its start-up
// preset: what a played key started ends when the key is let go, in whichever mode that comes, and
// the notes after chord mode sound as the same notes without it.

#include "HostedLevels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using taliq::test::solo;
using taliq::test::Timed;
using taliq::test::timedOff;
using taliq::test::timedOn;
using taliq::test::with;

class ChordModeHosted : public taliq::test::HostedTaliq
{
};

// "Solo", Auto Unison Bend on: 74 and 77 struck together start a bend, and are let go where chord
// mode comes on; chord mode goes off, and 60 is struck. The bend once outlived its keys there, and
// 60 went to the bent string, below whose open note it cannot sound: its band read -240 dB against
// -36 dB without the round trip. As a quantised part writes it, the note-offs and key 19 share one
// tick, key 19 written after them.
TEST_F (ChordModeHosted, AUnisonBendLetGoInChordModeEndsThere)
{
    const auto notes = with (solo(), { timedOn (0.1, 74), timedOn (0.1, 77), timedOff (0.5, 74), timedOff (0.5, 77), timedOn (1.0, 60),
                                       timedOff (1.6, 60) });

    struct Case
    {
        const char* name;
        std::vector<Timed> chordModeOnAndOff;
    };

    const Case cases[] = {
        { "key 19 at the tick of the note-offs", { timedOn (0.5, 19, 40), timedOff (0.55, 19), timedOn (0.7, 19, 100), timedOff (0.75, 19) } },
        { "key 19 before the note-offs", { timedOn (0.3, 19, 40), timedOff (0.35, 19), timedOn (0.7, 19, 100), timedOff (0.75, 19) } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto roundTrip = notes;
        roundTrip.insert (roundTrip.end(), c.chordModeOnAndOff.begin(), c.chordModeOnAndOff.end());
        taliq::test::expectLevelsAgree (roundTrip, notes, 2.0, taliq::test::bandOf (60));
    }
}
} // namespace
