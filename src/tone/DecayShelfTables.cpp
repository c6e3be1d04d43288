/*
 * Holds the decay-shelf table that decayShelfRowFor searches, with one row per guitar type (2 to
 * 5) and string range. Each row has one or two cut shelves and an optional boost shelf. The
 * helpers below only build the cells of the rows.
 */
#include "tone/DecayShelf.h"

// Columns: guitar type, first and last string of the row, the cut shelves as cut (F Hz, P, C dB),
// the boost shelf as its kind (L Hz, G dB).

namespace
{
constexpr DecayCutShelf cut (float cornerHz, float exponent, float depthDb)
{
    return { cornerHz, exponent, depthDb };
}

// Kind none, so decayShelfNote adds no boost shelf for these rows.
constexpr DecayBoostShelf noBoost {};

constexpr DecayBoostShelf lowShelfBoost (float cornerAt0, float gainFactorDb)
{
    return { DecayBoostShelf::Kind::lowShelf, cornerAt0, gainFactorDb };
}

constexpr DecayBoostShelf highShelfBoost (float cornerAt0, float gainFactorDb)
{
    return { DecayBoostShelf::Kind::highShelf, cornerAt0, gainFactorDb };
}
} // namespace

// Within each guitar type the string ranges do not overlap and together cover strings 1 to 7, so
// every string of types 2 to 5 finds exactly one row. Type 5 has no boost, and type 2 boosts
// strings 1 to 4 with a high shelf. For example, type 4 string 5 at boost level 0.5 gets a 10 dB
// low shelf at 1600 Hz on fret 0.
constexpr std::array<DecayShelfRow, 22> decayShelfRows { {
    { 5, 1, 3, { cut (5000, 18, -48) }, noBoost },
    { 5, 4, 4, { cut (5000, 15, -64) }, noBoost },
    { 5, 5, 7, { cut (3000, 12, -36) }, noBoost },
    { 4, 1, 2, { cut (4000, 8, -64) }, noBoost },
    { 4, 3, 4, { cut (5000, 6, -64), cut (5000, 3, -64) }, noBoost },
    { 4, 5, 5, { cut (4000, 6, -36), cut (4000, 3, -36) }, lowShelfBoost (1600, 20) },
    { 4, 6, 6, { cut (3000, 6, -36), cut (3000, 3, -36) }, lowShelfBoost (1250, 20) },
    { 4, 7, 7, { cut (3000, 6, -36), cut (3000, 3, -36) }, lowShelfBoost (937.5f, 20) },
    { 3, 1, 1, { cut (5000, 4, -36) }, lowShelfBoost (3400, 10) },
    { 3, 2, 2, { cut (5000, 4, -36) }, lowShelfBoost (3000, 10) },
    { 3, 3, 3, { cut (5000, 1, -36) }, lowShelfBoost (2500, 40) },
    { 3, 4, 4, { cut (5000, 3, -36) }, lowShelfBoost (2000, 40) },
    { 3, 5, 5, { cut (4000, 6, -36), cut (4000, 3, -36) }, lowShelfBoost (1600, 40) },
    { 3, 6, 6, { cut (3000, 6, -36), cut (3000, 3, -36) }, lowShelfBoost (1250, 40) },
    { 3, 7, 7, { cut (2250, 6, -36), cut (2250, 3, -36) }, lowShelfBoost (930, 40) },
    { 2, 1, 1, { cut (4000, 6, -36), cut (4000, 3, -36) }, highShelfBoost (3000, 20) },
    { 2, 2, 2, { cut (4000, 6, -36), cut (4000, 3, -36) }, highShelfBoost (2600, 20) },
    { 2, 3, 3, { cut (4000, 6, -36), cut (4000, 3, -36) }, highShelfBoost (2000, 20) },
    { 2, 4, 4, { cut (4000, 6, -36), cut (4000, 3, -36) }, highShelfBoost (1600, 20) },
    { 2, 5, 5, { cut (4000, 6, -36), cut (4000, 3, -36) }, lowShelfBoost (1226, 20) },
    { 2, 6, 6, { cut (3000, 6, -36), cut (3000, 3, -36) }, lowShelfBoost (920, 20) },
    { 2, 7, 7, { cut (2250, 6, -36), cut (2250, 3, -36) }, lowShelfBoost (690, 20) },
} };
