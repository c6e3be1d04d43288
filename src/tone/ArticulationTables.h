#pragma once

#include "engine/MultiStageEnvelope.h"
#include "tone/EnvelopeBlockParameters.h"
#include "tone/FretCurves.h"

#include <span>

// The per-string and per-fret numbers of the articulation set-ups (resonance sines, mute,
// chop harmonics, release noise) and the one way every set-up gives an envelope its block.
namespace taliq::tone
{
/** True when the note lies from the string's open note to 24 semitones above it. */
constexpr bool isNoteOnString (int string, int note) noexcept
{
    return isValidString (string) && isFretOnNeck (note - openNoteOfString (string));
}

/** How far up the neck a note sits, 0 at the open string to 1 at fret 24, in single precision. */
constexpr float neckFraction (int string, int note) noexcept
{
    return static_cast<float> (note - openNoteOfString (string)) / 24.0f;
}

/** A level that falls in a straight line from fret 0 to fret 24. */
struct FretLine
{
    float atOpen;
    float atFret24;

    constexpr float at (float k) const noexcept { return atOpen - (atOpen - atFret24) * k; }
};

//==============================================================================
// The two resonance sines (source entries 12 and 13)

struct ResonanceLevelRow
{
    int firstString;
    int lastString;
    FretLine acousticFirst;     // guitar types 3 and 4, entry 12
    FretLine acousticSecond;    // guitar types 3 and 4, entry 13
    FretLine classicalFirst;    // guitar type 5, entry 12
    FretLine classicalSecond;   // guitar type 5, entry 13
};

extern const std::span<const ResonanceLevelRow> resonanceLevelTable;

const ResonanceLevelRow* findResonanceLevels (int string) noexcept;

//==============================================================================
// Mute partner

/** `eqFallTime` is the fret-0 time of each articulation EQ envelope (0 where the string's EQ
    uses none); `eq4ReleaseTime` is the fret-0 release of envelope 4, which on one string
    differs from its fall.
*/
struct MuteRow
{
    int string;
    float mainHoldAtOpen;
    float shapeReleaseAtFret24;
    float eqFallTime[5];
    float eq4ReleaseTime;
};

extern const std::span<const MuteRow> muteTable;

const MuteRow* findMuteRow (int string) noexcept;

//==============================================================================
// Chop harmonics

struct ChopHarmonicRow
{
    int string;
    int firstFret;
    int lastFret;
    float multiples[5];
    float gains[5];
    float decayTimes[5];
};

extern const std::span<const ChopHarmonicRow> chopHarmonicTable;

/** The row of a string and fret; nullptr off the table (frets above 19 included). */
const ChopHarmonicRow* findChopHarmonics (int string, int fret) noexcept;

//==============================================================================
// Release noise: the starting level of the noise filter envelope

struct ReleaseNoiseLevelRow
{
    int string;
    FretCurve acoustic;     // guitar types 3 and 4
    FretCurve classical;    // guitar type 5
};

extern const std::span<const ReleaseNoiseLevelRow> releaseNoiseLevelTable;

const ReleaseNoiseLevelRow* findReleaseNoiseLevels (int string) noexcept;
} // namespace taliq::tone
