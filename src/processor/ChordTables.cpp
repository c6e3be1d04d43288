#include "processor/ChordTables.h"

namespace taliq::tables
{
const char* const chordRootCodes[numChordRoots] = { "EN", "FN", "FS", "GN", "GS", "AN", "AS", "BN", "CN", "CS", "DN", "DS" };

// Hand position (fret 0 to 11) of each voicing type: (root + 0, 2, 4, 7) mod 12.
const ChordPositionTable chordPositionTable = { {
    //   type 0  1   2   3
    { {  0,  2,  4,  7 } },  //  0 E
    { {  1,  3,  5,  8 } },  //  1 F
    { {  2,  4,  6,  9 } },  //  2 F#
    { {  3,  5,  7, 10 } },  //  3 G
    { {  4,  6,  8, 11 } },  //  4 G#
    { {  5,  7,  9,  0 } },  //  5 A
    { {  6,  8, 10,  1 } },  //  6 A#
    { {  7,  9, 11,  2 } },  //  7 B
    { {  8, 10,  0,  3 } },  //  8 C
    { {  9, 11,  1,  4 } },  //  9 C#
    { { 10,  0,  2,  5 } },  // 10 D
    { { 11,  1,  3,  6 } },  // 11 D#
} };

// The inverse: the voicing type played at each hand position of a root, -1 where none is.
const ChordFingeringTable chordFingeringTable = { {
    // pos  0   1   2   3   4   5   6   7   8   9  10  11
    { {     0, -1,  1, -1,  2, -1, -1,  3, -1, -1, -1, -1 } },  //  0 E
    { {    -1,  0, -1,  1, -1,  2, -1, -1,  3, -1, -1, -1 } },  //  1 F
    { {    -1, -1,  0, -1,  1, -1,  2, -1, -1,  3, -1, -1 } },  //  2 F#
    { {    -1, -1, -1,  0, -1,  1, -1,  2, -1, -1,  3, -1 } },  //  3 G
    { {    -1, -1, -1, -1,  0, -1,  1, -1,  2, -1, -1,  3 } },  //  4 G#
    { {     3, -1, -1, -1, -1,  0, -1,  1, -1,  2, -1, -1 } },  //  5 A
    { {    -1,  3, -1, -1, -1, -1,  0, -1,  1, -1,  2, -1 } },  //  6 A#
    { {    -1, -1,  3, -1, -1, -1, -1,  0, -1,  1, -1,  2 } },  //  7 B
    { {     2, -1, -1,  3, -1, -1, -1, -1,  0, -1,  1, -1 } },  //  8 C
    { {    -1,  2, -1, -1,  3, -1, -1, -1, -1,  0, -1,  1 } },  //  9 C#
    { {     1, -1,  2, -1, -1,  3, -1, -1, -1, -1,  0, -1 } },  // 10 D
    { {    -1,  1, -1,  2, -1, -1,  3, -1, -1, -1, -1,  0 } },  // 11 D#
} };

const StrumRange strumRanges[numStrumKeyGroups][numStrumVelocityBands] = {
    //   50+        35-49      30-34      25-29      20-24      below 20
    { { 6, 1 }, { 6, 2 }, { 6, 3 }, { 6, 4 }, { 6, 5 }, { 0, 0 } },  // 65, 77 low strings down
    { { 1, 6 }, { 2, 6 }, { 3, 6 }, { 4, 6 }, { 5, 6 }, { 6, 6 } },  // 66, 78 low strings up
    { { 3, 1 }, { 3, 2 }, { 3, 3 }, { 3, 3 }, { 3, 3 }, { 3, 3 } },  // 67, 79 high strings down
    { { 1, 3 }, { 2, 3 }, { 3, 3 }, { 3, 3 }, { 3, 3 }, { 3, 3 } },  // 68, 80 high strings up
    { { 6, 1 }, { 5, 2 }, { 4, 3 }, { 4, 3 }, { 4, 3 }, { 4, 3 } },  // 69, 81 middle strings down
    { { 1, 6 }, { 2, 5 }, { 3, 4 }, { 3, 4 }, { 3, 4 }, { 3, 4 } },  // 70, 82 middle strings up
    { { 6, 1 }, { 6, 1 }, { 6, 1 }, { 6, 1 }, { 6, 1 }, { 6, 1 } },  // 72 all strings down
    { { 1, 6 }, { 1, 6 }, { 1, 6 }, { 1, 6 }, { 1, 6 }, { 1, 6 } },  // 73 all strings up
    { { 0, 0 }, { 0, 0 }, { 0, 0 }, { 0, 0 }, { 0, 0 }, { 0, 0 } },  // 74, 75 the lowest note
};

int strumVelocityBand (float velocity) noexcept
{
    if (velocity >= 50.0f) return 0;
    if (velocity >= 35.0f) return 1;
    if (velocity >= 30.0f) return 2;
    if (velocity >= 25.0f) return 3;
    if (velocity >= 20.0f) return 4;
    return 5;
}

// Release of the normal playing modes: seconds for sounding modes, a factor on the mode group's
// mute release for muted ones. "Noise" (40) has no entry, so the modes after it sit one lower.
const ModeReleaseTimes modeReleaseTimes = {
    0.02f,  // 0: 36 "PC"
    0.5f,   // 1: 37 "PC M"   x chordMuteSampleRelease
    0.02f,  // 2: 38 "PC 5"
    0.5f,   // 3: 39 "PC 5 M" x chordMuteSampleRelease
    0.02f,  // 4: 41 "PC 4"
    0.5f,   // 5: 42 "PC 4 M" x chordMuteSampleRelease
    0.02f,  // 6: 43 "Solo"
    0.02f,  // 7: unused
    0.5f,   // 8: 44 "Solo M" x soloMuteSampleRelease
};
} // namespace taliq::tables
