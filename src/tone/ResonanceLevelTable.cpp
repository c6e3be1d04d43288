#include "tone/ArticulationTables.h"

namespace taliq::tone
{
namespace
{
// Levels of the two resonance sines by string, running in a straight line from fret 0 to
// fret 24. The classical values are the acoustic ones times 1.1.
constexpr ResonanceLevelRow resonanceLevelRows[]
{
   // strings   types 3, 4: first    second              type 5: first         second
    { 1, 1,     { 0.21f, 0.10f },    { 0.20f, 0.08f },   { 0.231f, 0.11f },    { 0.22f, 0.088f } },
    { 2, 2,     { 0.25f, 0.07f },    { 0.33f, 0.11f },   { 0.275f, 0.077f },   { 0.363f, 0.121f } },
    { 3, 3,     { 0.37f, 0.11f },    { 0.38f, 0.11f },   { 0.407f, 0.121f },   { 0.418f, 0.121f } },
    { 4, 7,     { 0.60f, 0.30f },    { 0.36f, 0.18f },   { 0.66f, 0.33f },     { 0.396f, 0.198f } },
};
} // namespace

constinit const std::span<const ResonanceLevelRow> resonanceLevelTable { resonanceLevelRows };

const ResonanceLevelRow* findResonanceLevels (int string) noexcept
{
    for (const auto& row : resonanceLevelTable)
        if (string >= row.firstString && string <= row.lastString)
            return &row;

    return nullptr;
}
} // namespace taliq::tone
