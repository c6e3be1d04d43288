#include "tone/NoiseFilters.h"

// Filters in processing order: lowPass (slot, Hz, Q); lowShelf (slot, Hz, Q, dB);
// peak (slot, Hz, octaves, dB). levelPeak (slot, exponent, octaves, dB at level 0, dB per unit of
// level) is a peak at 440 x 2^exponent Hz.

namespace
{
using namespace filterSpec;

constexpr LevelPeak levelPeak (int slot, double exponent, float octaves, float gainAtZero, float gainPerLevel)
{
    return { slot, exponent, octaves, gainAtZero, gainPerLevel };
}
} // namespace

// Stop noise of guitar types 1 and 2; slot 29 also adds the voice's noise offset (412 to 511 Hz).
constexpr FilterSpecList<7> stopNoiseEqArticulation52 {
    lowPass (52, 1000, 1),
    peak (32, 3200, 1.8f, 3),
    peak (30, 1520, 0.36f, -5),
    peak (29, 462, 0.4f, 15),
    peak (28, 132, 1.55f, -18),
    peak (27, 30, 2.65f, 26),
    lowShelf (26, 223, 1, 24),
};

// Stop noise of guitar types 3 and 4.
constexpr NoiseBodyEq noiseBodyEqType3And4 {
    {
        lowPass (52, 13500, 0.7f),
        peak (30, 1000, 1.74f, 11.5f),
        peak (29, 262, 0.16f, 13),
        peak (28, 228, 0.24f, 18),
    },
    { {
        levelPeak (27, -4.0 / 3.0, 0.1f, 4, 1),  // about 174.61 Hz, L + 4 dB
        levelPeak (26, -13.0 / 6.0, 0.1f, 8, 4), // about 98.00 Hz, 4 x L + 8 dB
    } },
};

// Stop noise of guitar type 5.
constexpr NoiseBodyEq noiseBodyEqType5 {
    {
        lowPass (52, 10000, 0.7f),
        peak (31, 1000, 0.28f, 7.5f),
        peak (30, 1000, 1.74f, 11.5f),
        peak (29, 312, 1.37f, 20),
        peak (28, 218, 0.1f, 5.5f),
    },
    { {
        levelPeak (27, -4.0 / 3.0, 0.1f, 4, 1),
        levelPeak (26, -13.0 / 6.0, 0.1f, 8, 4),
    } },
};
