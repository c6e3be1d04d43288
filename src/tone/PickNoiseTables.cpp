#include "tone/NoiseFilters.h"

// The pick attack of guitar types 1 and 2. Columns: first and last string, slot 52 low-pass cut-off
// (Q 0.7), then the peaks in slots 28, 27 and 26 as pk (Hz, octaves, dB); plusH adds the voice's
// humanize offset to the frequency; notUsed: the slot is neither set nor run.

namespace
{
struct PlusHumanize
{
};

constexpr PlusHumanize plusH;

constexpr PickNoisePeak notUsed {};

constexpr PickNoisePeak pk (float hz, float octaves, float gainDb)
{
    return { true, hz, false, octaves, gainDb };
}

constexpr PickNoisePeak pk (float hz, PlusHumanize, float octaves, float gainDb)
{
    return { true, hz, true, octaves, gainDb };
}

using namespace filterSpec;
} // namespace

// Articulation 0 (down-stroke).
constexpr std::array<PickNoiseRow, 3> pickNoiseDownStroke { {
    { 1, 1, 200, pk (3000, plusH, 1, 5), pk (730, plusH, 3, 20), pk (1000, 2, 0) },
    { 2, 2, 400, pk (3000, plusH, 1, 5), pk (5000, 2, -10), pk (1000, 2, 4.6f) },
    { 3, 7, 400, notUsed, pk (5000, 2, -10), pk (1000, plusH, 2, 4.6f) },
} };

// Articulation 10 (up-stroke).
constexpr std::array<PickNoiseRow, 5> pickNoiseUpStroke { {
    { 1, 1, 200, pk (2700, plusH, 0.5f, 5), pk (730, plusH, 3, 26), pk (1200, 0.7f, 0) },
    { 2, 2, 400, pk (2700, plusH, 0.5f, 5), pk (5000, 2, 0), pk (1200, 0.7f, 0) },
    { 3, 4, 400, notUsed, pk (5000, 2, 0), pk (1200, plusH, 0.7f, 15) },
    { 5, 5, 400, notUsed, pk (5000, 2, 0), pk (713, plusH, 3, 15) },
    { 6, 7, 400, notUsed, pk (5000, 2, 0), pk (713, plusH, 3, 20) },
} };

constexpr FilterSpec pickNoiseHighShelf = highShelf (25, 500, 0.7f, 5);

// Strum noise of chord plucks, guitar types 3 and 4, in processing order.
constexpr FilterSpecList<4> strumNoiseType3And4 {
    lowPass (52, 10200, 0.7f),
    peak (27, 5500, 3.24f, -25),
    peak (26, 300, 2, 13),
    highPass (24, 345, 0.7f),
};

// Strum noise of chord plucks, guitar type 5.
constexpr FilterSpecList<6> strumNoiseType5 {
    lowPass (52, 13100, 0.7f),
    peak (29, 2310, 0.38f, 10),
    peak (28, 1070, 0.4f, 18),
    peak (27, 572, 0.6f, 19),
    peak (26, 400, 1, 36),
    highPass (24, 345, 0.7f),
};
