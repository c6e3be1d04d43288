#pragma once

#include "tone/FilterSpec.h"

// Filters of the pick attack of plain notes on the acoustic and classical types. The burst of
// noise first passes a dull low-pass (the thump), then, in a second short window, a brighter
// string- and fret-dependent filter (the click). All live in the voice's attackFilters; none
// follows the down-tuning.

struct AttackLowPassRow
{
    int firstString = 0;
    int lastString = 0;
    FretValue cutoff;
    FretValue q;
};

extern const std::array<AttackLowPassRow, 2> attackLowPassType3;
extern const std::array<AttackLowPassRow, 6> attackLowPassType4;

struct AttackFilterRow
{
    int firstString = 0;
    int lastString = 0;
    FilterSpecList<5> filters; // in processing order
};

extern const std::array<AttackFilterRow, 6> attackFiltersType5;

// Added after the others on string 3 of type 5 above fret 12.
extern const FilterSpec attackType5String3UpperPeak;

constexpr int onsetLowPassSlot = 0;
constexpr int attackLowPassSlot = 1;

// First stage, the same on guitar types 3, 4 and 5: attackFilters[0] as a low-pass at 833 Hz,
// Q 0.7, on every string and fret. Pass-through for a string outside 1 to 7 or a fret outside
// 0 to 24.
FilterChainDesign designOnsetLowPass (int string, int note);

// Second stage. Only the string is checked: a fret outside 0 to 24 extends the fret lines.
// The two low-passes (attackFilters[1]) use 12000 Hz, Q 0.7 for a string outside 1 to 7; the
// type 5 set (attackFilters[5], [4], [3], [2], [1] and on string 3 above fret 12 [6]) passes
// through.
FilterChainDesign designAttackLowPassType3 (int string, int note);
FilterChainDesign designAttackLowPassType4 (int string, int note);
FilterChainDesign designAttackFiltersType5 (int string, int note);
