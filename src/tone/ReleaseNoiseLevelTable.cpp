#include "tone/ArticulationTables.h"

namespace taliq::tone
{
namespace
{
// Starting level of the release noise's filter envelope by string and fret: a straight line
// from fret 0 to fret 12, and another from its own start at fret 12 to fret 24, so that on some
// strings the level jumps between frets 12 and 13.
constexpr ReleaseNoiseLevelRow releaseNoiseLevelRows[]
{
   // s  types 3, 4: fret 0, 12, upper start, 24                 type 5: fret 0, 12, upper start, 24
    { 1, curveWithUpperStart (0.01f, 0.02f, 0.08f, 0.02f),        curveWithUpperStart (0.003f, 0.008f, 0.008f, 0.003f) },
    { 2, curveWithUpperStart (0.01f, 0.08f, 0.08f, 0.02f),        curveWithUpperStart (0.008f, 0.09f, 0.09f, 0.008f) },
    { 3, curveWithUpperStart (0.03f, 0.05f, 0.05f, 0.003f),       curveWithUpperStart (0.03f, 0.06f, 0.06f, 0.03f) },
    { 4, curveWithUpperStart (0.06f, 0.2f, 0.2f, 0.03f),          curveWithUpperStart (0.004f, 0.2f, 0.2f, 0.004f) },
    { 5, curveWithUpperStart (0.07f, 0.07f, 0.1f, 0.03f),         curveWithUpperStart (0.02f, 0.2f, 0.2f, 0.04f) },
    { 6, curveWithUpperStart (0.01f, 0.01f, 0.01f, 0.03f),        curveWithUpperStart (0.03f, 0.01f, 0.01f, 0.01f) },
    { 7, curveWithUpperStart (0.01f, 0.01f, 0.01f, 0.03f),        curveWithUpperStart (0.03f, 0.01f, 0.01f, 0.01f) },
};
} // namespace

constinit const std::span<const ReleaseNoiseLevelRow> releaseNoiseLevelTable { releaseNoiseLevelRows };

const ReleaseNoiseLevelRow* findReleaseNoiseLevels (int string) noexcept
{
    for (const auto& row : releaseNoiseLevelTable)
        if (row.string == string)
            return &row;

    return nullptr;
}
} // namespace taliq::tone
