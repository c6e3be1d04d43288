#pragma once

#include "tone/FilterDesign.h"

#include <array>
#include <initializer_list>

// The harmonic peak banks colour the wavetable layer of a sustained or muted tone: a cascade of
// narrow peaking filters whose centres sit on or near harmonics of the string and move with the
// fret, after an optional fixed low-pass. One table per guitar type 2 to 5, one row per string.

struct HarmonicPeak
{
    float centreAt0 = 0.0f;        // centre constant K in Hz: the centre at fret 0 without down-tuning
    float centreAt12 = 0.0f;       // K reached at fret 12 and kept above (equals centreAt0 unless K moves)
    float octavesLower = 0.1f;     // bandwidth up to fret 12
    float octavesUpper = 0.1f;     // bandwidth above fret 12
    float gainAt0 = 0.0f;          // dB
    float gainAt12 = 0.0f;
    float gainUpperAt12 = 0.0f;    // start of the upper line (equals gainAt12 unless the gain jumps)
    float gainAt24 = 0.0f;
    bool endsAtFret12 = false;     // not applied above fret 12
    bool fromNote69 = false;       // applied only to notes 69 and higher
};

struct HarmonicPeakString
{
    static constexpr int maxPeaks = 24;

    float lowPassHz = 0.0f; // 0: no low-pass
    float lowPassQ = 0.0f;
    int numPeaks = 0;
    std::array<HarmonicPeak, maxPeaks> peaks {};

    constexpr HarmonicPeakString() = default;

    constexpr HarmonicPeakString (float cutoff, float q, std::initializer_list<HarmonicPeak> list)
        : lowPassHz (cutoff), lowPassQ (q)
    {
        for (const auto& p : list)
            peaks[(std::size_t) numPeaks++] = p;
    }

    bool hasLowPass() const { return lowPassHz > 0.0f; }
};

using HarmonicPeakTable = std::array<HarmonicPeakString, 7>; // strings 1 to 7

extern const HarmonicPeakTable classicalHarmonicPeaks;      // guitar type 5
extern const HarmonicPeakTable acousticPickHarmonicPeaks;   // guitar type 4
extern const HarmonicPeakTable acousticFingerHarmonicPeaks; // guitar type 3
extern const HarmonicPeakTable electricHarmonicPeaks;       // guitar type 2

// The table of guitar type 2 to 5, or nullptr for any other type.
const HarmonicPeakTable* harmonicPeakTableFor (int guitarType);

// Slots of toneFilters: peak i of a string's row uses slot firstHarmonicPeakSlot + i, the low-pass
// harmonicLowPassSlot.
constexpr int firstHarmonicPeakSlot = 26;
constexpr int harmonicLowPassSlot = 52;

// The bank for a guitar type (2 to 5), string and sounding note: the low-pass (if the string has
// one) and then the active peaks in table order. Centres are K x 2^(fret/12) x downTuningRatio;
// the low-pass follows neither the fret nor the tuning. Pass-through for a string outside 1 to 7,
// a fret outside 0 to 24 or a guitar type without a bank.
FilterChainDesign designHarmonicPeaks (int guitarType, int string, int note, double downTuningRatio);
