#include "tone/AttackFilters.h"

// Cells: a plain number is constant along the neck; halves (a, b, c) runs from a at fret 0 to b at
// fret 12 to c at fret 24, halves (a, b, b', c) starts its upper line from b'; line (a, c) is
// straight over the whole neck.

namespace
{
using namespace fretValue;
using namespace filterSpec;
} // namespace

// Guitar type 3: first string, last string, cut-off (Q 0.7 throughout).
constexpr std::array<AttackLowPassRow, 2> attackLowPassType3 { {
    { 1, 1, halves (5500, 9000, 3000, 5000), 0.7f },
    { 2, 7, halves (5500, 3000, 5000), 0.7f },
} };

// Guitar type 4: first string, last string, cut-off, Q.
constexpr std::array<AttackLowPassRow, 6> attackLowPassType4 { {
    { 1, 1, 20000, halves (0.4f, 0.2f, 0.4f) },
    { 2, 2, halves (16000, 16000, 20000), halves (0.45f, 0.35f, 0.3f) },
    { 3, 3, 18000, halves (0.7f, 0.7f, 0.1f) },
    { 4, 4, halves (12000, 13000, 16000), line (0.7f, 0.1f) },
    { 5, 5, halves (12000, 9800, 16000), 0.7f },
    { 6, 7, halves (12000, 6200, 10000), 0.7f },
} };

// Guitar type 5: first string, last string, then slot 5 low-pass (Hz, Q), slot 4 shelf (Hz, Q, dB)
// and peaks in slots 3, 2 and 1 (Hz, octaves, dB), in processing order.
constexpr std::array<AttackFilterRow, 6> attackFiltersType5 { {
    // String 1
    { 1, 1, {
        lowPass (5, halves (3200, 20000, 20000), 0.1f),
        lowShelf (4, 3000, 0.7f, halves (0, 18, 20)),
        peak (3, 14000, 0.3f, halves (14, 0, 0)),
        peak (2, halves (9000, 9000, 6000), halves (1, 0.6f, 0.6f), halves (-4, 0, -10)),
        peak (1, 2000, 2, halves (12, 0, 0)),
    } },
    // String 2
    { 2, 2, {
        lowPass (5, halves (3200, 5650, 18000), 0.1f),
        highShelf (4, 5000, 0.7f, 0),
        peak (3, halves (14000, 14000, 17000), 0.3f, halves (14, 0, 16)),
        peak (2, halves (9000, 6000, 6000), halves (0.2f, 0.2f, 1), halves (-12, -8, -14)),
        peak (1, halves (2000, 2000, 1000), 2, halves (12, 3, 15)),
    } },
    // String 3
    { 3, 3, {
        lowPass (5, halves (2500, 12000, 20000), 0.1f),
        highShelf (4, 5000, 0.7f, 0),
        peak (3, 13000, 0.1f, halves (0, 6, 0)),
        peak (2, 6000, 1, halves (-6.5f, -10, -5)),
        peak (1, halves (2000, 2000, 4000), 2, halves (0, 0, -18)),
    } },
    // String 4
    { 4, 4, {
        lowPass (5, halves (2500, 5800, 5800), 0.1f),
        highShelf (4, 5000, 0.7f, 0),
        peak (3, 13000, 0.1f, halves (0, 6, 13)),
        peak (2, 6300, 1, halves (0, -10, 0)),
        peak (1, 2000, 2, halves (0, 0, 6)),
    } },
    // String 5
    { 5, 5, {
        lowPass (5, 13000, 0.1f),
        highShelf (4, 5000, 0.7f, halves (-36, -14, -6)),
        peak (3, 13000, 0.1f, halves (0, 0, 7)),
        peak (2, 6300, 1, halves (0, -2, -2)),
        peak (1, 2000, 2, -8),
    } },
    // String 6, 7
    { 6, 7, {
        lowPass (5, 13000, 0.7f),
        highShelf (4, 5000, 0.7f, halves (-36, -18, -13)),
        peak (3, 12000, 1, halves (8, 0, 4)),
        peak (2, 6300, 1, halves (-11.6f, 0, 0)),
        peak (1, 2000, 2, halves (-14, 0, 0)),
    } },
} };

// String 3 above fret 12: a peak at 1000 Hz, 2 octaves, 14 x (fret - 12) / 12 dB.
constexpr FilterSpec attackType5String3UpperPeak = peak (6, 1000, 2, halves (0, 0, 0, 14));
