#pragma once

#include <array>
#include <cstdint>

// Constant tables of the playing layer: where chord mode places each chord root on the neck, and
// the release values of the normal playing modes.
namespace taliq::tables
{
inline constexpr int numChordRoots = 12;   // rows: semitones above E ("EN" ... "DS")
inline constexpr int numVoicingTypes = 4;  // the open E, D, C and A shapes moved up the neck
inline constexpr int numHandPositions = 12;

using ChordPositionTable = std::array<std::array<int32_t, numVoicingTypes>, numChordRoots>;
using ChordFingeringTable = std::array<std::array<int32_t, numHandPositions>, numChordRoots>;
using ModeReleaseTimes = std::array<float, 9>;

extern const ChordPositionTable chordPositionTable;
extern const ChordFingeringTable chordFingeringTable;
extern const ModeReleaseTimes modeReleaseTimes;

// Two-letter root code of each row, as the chord recogniser writes it.
extern const char* const chordRootCodes[numChordRoots];

// The strings a chord-mode strum key takes, by key and by its velocity: the first and the last
// string in stroke order (6 to 1 is a down-stroke), or { 0, 0 } for the lowest string of the
// voicing alone.
struct StrumRange
{
    int8_t first, last;
};

inline constexpr int numStrumKeyGroups = 9;   // 65/77, 66/78, 67/79, 68/80, 69/81, 70/82, 72, 73, 74/75
inline constexpr int numStrumVelocityBands = 6;
extern const StrumRange strumRanges[numStrumKeyGroups][numStrumVelocityBands];

// Velocity band of a strum key: 50 and above, 35 to 49, 30 to 34, 25 to 29, 20 to 24, below 20.
int strumVelocityBand (float velocity) noexcept;
} // namespace taliq::tables
