#pragma once

#include "tone/PartialTables.h"

#include <optional>

// Release times that shorten towards the high frets, and the attack timing envelope of the
// sustained notes of guitar types 1 and 2. Positions are fractions of the neck: f24 = fret / 24
// and f12 = fret / 12.
namespace taliq::tone
{
//==============================================================================
// Release times

/** One string's release rule. The main and accent envelopes release over the base time at the
    open string and over `mainAtFret24` at fret 24; each shelf envelope releases over
    open - drop x f24.
*/
struct ReleaseTimeRow
{
    int string;
    double mainAtFret24;
    double shelfOpen[5];
    double shelfDrop[5];
};

/** The row of strings 1 to 7; nullptr otherwise. */
const ReleaseTimeRow* findReleaseTimeRow (int string) noexcept;

/** Release times of one note, in seconds. */
struct ReleaseTimes
{
    float main = 0.0f;          // main envelope and accent envelope
    float shelf[5] {};          // the five articulation shelf envelopes
};

/** The release times of a note at a fret from a base time; nothing off the strings or the neck. */
std::optional<ReleaseTimes> releaseTimesAt (int string, int fret, double baseTime) noexcept;

//==============================================================================
// Attack timing

/** One string's attack timing rule. The envelope starts at level1 = level1PerVelocity x v x
    (1 - f12) and falls to level2 = level2Open x (1 - f12) over decay2, then to 0 over decay3;
    both levels are 0 above fret 12.
*/
struct AttackTimingRow
{
    int string;
    float level1PerVelocity;
    float decay2Open;
    float decay2Drop;
    float level2Open;
    float decay3Open;
    float decay3Drop;
};

/** The row of strings 1 to 7; nullptr otherwise. */
const AttackTimingRow* findAttackTimingRow (int string) noexcept;

/** The attack timing block of a note; the default block off the strings or the neck. */
EnvelopeBlock attackTimingBlock (int string, int fret, float velocity) noexcept;
} // namespace taliq::tone
