/*
 * Holds the constant fingering tables that chooseChordVoicing reads. In shapeTemplates, each row
 * is keyed by a suffix and a slash type and gives four relative shapes, one for each voicing type
 * 0 to 3. In openShapes, each row is keyed by a root, a suffix and a slash type and gives one
 * shape in absolute frets. Each entry is a fret number, x (100), or m(fret) (200 + fret), and
 * shapeStringOf turns it into an out, sounding or muted string. findTemplate prefers a row whose
 * slash type matches a nonzero slashChordType and otherwise takes the row with slash type 0.
 * findOpenShape returns the first row whose three keys all match exactly.
 */
#include "performance/Chords.h"

// Guitar shapes of chord mode. Each row gives the strings 6 (lowest) to 1; x leaves a string out
// and m(...) strikes it muted.
namespace taliq::chords
{
// Frets relative to the base fret of the shape: the root's row plus 0, 2, 4 or 7 for the open E,
// D, C and A shapes moved up the neck.
const ShapeTemplate shapeTemplates[] = {
    //  template                   type 0                      type 1                      type 2                       type 3
    { sus4,                0, { {  0,  2,  2,  2,  0,  0 }, {  x,  x,  0,  2,  3,  3 }, {  x,  3,  3,  0,  1,  1 }, {  x,  0,  2,  2,  3,  0 } } },
    { sevenSus4,           0, { {  0,  2,  0,  2,  0,  0 }, {  x,  x,  0,  2,  1,  3 }, {  x,  3,  3,  3,  1,  1 }, {  x,  0,  2,  0,  3,  0 } } },
    { major,               0, { {  0,  2,  2,  1,  0,  0 }, {  x,  x,  0,  2,  3,  2 }, {  x,  3,  2,  0,  1,  0 }, {  x,  0,  2,  2,  2,  0 } } },
    { minor,               0, { {  0,  2,  2,  0,  0,  0 }, {  x,  x,  0,  2,  3,  1 }, {  x,  3,  1,  0,  1,  x }, {  x,  0,  2,  2,  1,  0 } } },
    { six,                 0, { {  0,  2,  2,  1,  2,  0 }, {  x,  x,  0,  2,  0,  2 }, {  x,  3,  2,  2,  1,  0 }, {  x,  0,  2,  2,  2,  2 } } },
    { minorSix,            0, { {  0,  2,  2,  0,  2,  0 }, {  x,  x,  0,  2,  0,  1 }, {  x,  3,  1,  2,  1,  x }, {  x,  0,  2,  2,  1,  2 } } },
    { seven,               0, { {  0,  2,  0,  1,  0,  0 }, {  x,  x,  0,  2,  1,  2 }, {  x,  3,  2,  3,  1,  0 }, {  x,  0,  2,  0,  2,  0 } } },
    { minorSeven,          0, { {  0,  2,  0,  0,  0,  0 }, {  x,  x,  0,  2,  1,  1 }, {  x,  3,  1,  3,  1,  x }, {  x,  0,  2,  0,  1,  0 } } },
    { majorSeven,          0, { {  0,  2,  1,  1,  0,  x }, {  x,  x,  0,  2,  2,  2 }, {  x,  3,  2,  0,  0,  0 }, {  x,  0,  2,  1,  2,  0 } } },
    { minorMajorSeven,     0, { {  0,  2,  1,  0,  0,  0 }, {  x,  x,  0,  2,  2,  1 }, {  x,  3,  1,  0,  0,  x }, {  x,  0,  2,  1,  1,  0 } } },
    { add9,                0, { {  0,  2,  2,  1,  0,  2 }, {  x,  x,  0,  2,  3,  0 }, {  x,  3,  2,  0,  3,  0 }, {  x,  0,  2,  2,  0,  0 } } },
    { minorAdd9,           0, { {  0,  2,  2,  0,  0,  2 }, {  x,  x,  0,  2,  3,  0 }, {  x,  3,  1,  0,  3,  x }, {  x,  0,  2,  2,  0,  0 } } },
    { nine,                0, { {  0,  2,  2,  1,  3,  2 }, {  x,  x,  0,  2,  3,  0 }, {  x,  3,  2,  3,  3,  0 }, {  x,  0,  2,  2,  0,  3 } } },
    { sevenFlatNine,       0, { {  0,  2,  0,  1,  0,  1 }, {  x,  x,  0,  2,  1, -1 }, {  x,  3,  2,  3,  2,  x }, {  x,  0,  2,  3,  2,  3 } } },
    { sevenSharpNine,      0, { {  0,  2,  0,  1,  0,  3 }, {  x,  x,  0,  2,  1,  1 }, {  x,  3,  2,  3,  4,  x }, {  x,  0,  2,  0,  1,  0 } } },
    { majorNine,           0, { {  0,  2,  1,  1,  0,  2 }, {  x,  x,  0,  2,  2,  0 }, {  x,  3,  2,  0,  3,  0 }, {  x,  0,  2,  1,  0,  0 } } },
    { minorNine,           0, { {  0,  2,  2,  0,  3,  2 }, {  x,  x,  0,  2,  1,  0 }, {  x,  3,  1,  3,  3,  x }, {  x,  0,  2,  2,  0,  3 } } },
    { minorMajorSevenNine, 0, { {  0,  2,  1,  0,  0,  2 }, {  x,  x,  0,  2,  2,  0 }, {  x,  3,  1,  0,  3,  x }, {  x,  0,  2,  1,  0,  0 } } },
    { aug,                 0, { {  0,  3,  2,  1,  1,  0 }, {  x,  x,  0,  3,  3,  2 }, {  x,  3,  2,  1,  1,  0 }, {  x,  0,  3,  2,  2,  1 } } },
    { dim,                 0, { {  0,  1,  2,  0, m(0), 0 }, {  x,  x,  0,  1,  3,  1 }, {  x,  3,  1, m(1), 1,  2 }, {  x,  0,  1,  2,  1,  x } } },
    { dim7,                0, { {  0,  1,  2,  0,  2,  0 }, {  x,  x,  0,  1,  0,  1 }, {  x,  3,  1,  2,  1,  2 }, {  x,  0,  1,  2,  1,  2 } } },
    { minorSevenFlatFive,  0, { {  0,  1,  0,  0,  3,  0 }, {  x,  x,  0,  1,  1,  1 }, {  x,  3,  1,  3,  1,  2 }, {  x,  0,  1,  0,  1,  x } } },
    // the slash forms
    { major,              22, { {  x,  2,  2,  1,  0,  0 }, {  x,  0,  0,  2,  3,  2 }, {  3,  3,  2,  0,  1,  0 }, {  0,  0,  2,  2,  2,  0 } } },
    { minor,              12, { {  x,  2,  2,  0,  0,  0 }, {  x,  0,  0,  2,  3,  1 }, {  3,  3,  1,  0,  1,  x }, {  0,  0,  2,  2,  1,  0 } } },
    { six,                11, { {  0, m(0), 2,  1,  2,  0 }, {  x,  x,  0, m(0), 0,  2 }, {  x,  3,  2,  2,  1,  0 }, {  x,  0, m(0), 2,  2,  2 } } },
    { six,                21, { {  0, m(0), 2,  0,  1,  3 }, {  x,  x,  0,  3,  3,  1 }, {  x,  3,  1,  1,  1,  4 }, {  x,  0, m(0), 2,  1,  1 } } },
};

// The count comes from the array size, so rows can be added without touching it. Each suffix has
// exactly one row with slash type 0, and findTemplate returns that row when no slash row matches.
// A relative fret can be negative, as in the sevenFlatNine row for type 1. Added to a low base
// fret, it can fall below zero, and chooseChordVoicing then silences that string.
const int numShapeTemplates = (int) (sizeof (shapeTemplates) / sizeof (shapeTemplates[0]));

// Absolute frets, played instead of the template while the hand is below the third fret.
// Rows by root: 3 "GN", 8 "CN", 10 "DN".
const OpenShape openShapes[] = {
    //  root  suffix               slash   strings 6 to 1
    {  3, sus4,                 0, {  3,  3,  0,  0,  1,  3 } },
    {  3, major,                0, {  3,  2,  0,  0,  0,  3 } },
    {  3, major,               22, {  x,  x,  0,  0,  0,  3 } },
    {  3, six,                  0, {  3,  2,  0,  0,  0,  0 } },
    {  3, six,                 11, {  3,  2,  2,  0,  0,  0 } },
    {  3, six,                 21, {  3,  1,  1,  0, m(0), 3 } },
    {  3, seven,                0, {  3,  2,  0,  0,  0,  1 } },
    {  3, majorSeven,           0, {  3,  2,  0,  0,  0,  2 } },
    {  3, add9,                 0, {  3,  0,  0,  2,  0,  3 } },
    {  3, nine,                 0, {  3,  2,  3,  2,  3,  3 } },
    { 10, sevenFlatNine,        0, {  x,  x,  0,  2,  1,  x } },
    {  8, sevenFlatNine,        0, {  x,  3,  2,  3,  2,  0 } },
    {  3, sevenFlatNine,        0, {  3,  2,  0,  1,  0,  1 } },
    {  3, majorNine,            0, {  3,  2,  0,  2,  0,  2 } },
    {  3, minorMajorSevenNine,  0, {  3,  1,  0,  2,  3,  2 } },
    {  3, aug,                  0, {  3,  2,  1,  0,  0,  3 } },
    {  3, dim7,                 0, {  3,  1,  2,  3,  2,  0 } },
};

// Counted the same way. These rows are consulted only while the chosen position is below 3. The
// sevenFlatNine row for root 10 is dropped from position 2 upward. A row with slash type 0 matches
// only a chord with no slash shape, so slash forms need their own rows, as root 3 has for types
// 22, 11 and 21.
const int numOpenShapes = (int) (sizeof (openShapes) / sizeof (openShapes[0]));
} // namespace taliq::chords
