#pragma once

// Where the Fretboard places the "X" of a sounding note, by fret 0 to 24: the x of the marker's
// box (the same for every string) and the y of each string's line, string 1 at the top. The
// neck pictures are drawn so that their frets and strings lie under these boxes.

namespace taliq::neck
{
constexpr int numMarkerFrets = 25;

constexpr int markerBoxX[numMarkerFrets] {
    -17, 8, 46, 83, 120, 153, 186, 217, 247, 274, 301, 326, 350, 371, 392, 412, 430, 448, 464, 479, 494, 507, 520, 532, 543
};

constexpr int markerLineY[7][numMarkerFrets] {
    { 12, 11, 11, 10, 10,  9,  8,  8,  7,  7,  6,  6,  5,  5,  4,  4,  4,  3,  3,  3,  2,  2,  2,  1,  1 },
    { 18, 18, 18, 18, 17, 17, 17, 16, 16, 15, 15, 15, 14, 14, 14, 14, 14, 13, 13, 13, 13, 13, 13, 12, 12 },
    { 26, 26, 26, 26, 26, 26, 25, 25, 25, 25, 25, 25, 25, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 23, 23 },
    { 35, 35, 35, 35, 35, 35, 35, 35, 35, 35, 35, 35, 35, 35, 35, 35, 35, 35, 35, 35, 35, 35, 35, 35, 35 },
    { 43, 43, 44, 44, 44, 45, 45, 45, 46, 46, 46, 46, 46, 46, 47, 47, 47, 47, 47, 47, 48, 48, 48, 48, 48 },
    { 51, 51, 52, 53, 53, 54, 54, 55, 55, 56, 56, 56, 57, 57, 57, 57, 58, 58, 58, 58, 59, 59, 59, 59, 59 },
    { 60, 61, 61, 62, 63, 63, 64, 64, 65, 65, 66, 66, 67, 67, 68, 68, 68, 69, 69, 69, 69, 70, 70, 70, 70 },
};
} // namespace taliq::neck
