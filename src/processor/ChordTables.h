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
} // namespace taliq::tables
