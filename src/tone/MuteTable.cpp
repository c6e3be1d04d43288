#include "tone/ArticulationTables.h"

namespace taliq::tone
{
namespace
{
// Mute partner by string: the main envelope's hold at fret 0, the shape envelope's release at
// fret 24, and the fret-0 times of the five articulation EQ envelopes (0: the string's EQ does
// not use that envelope). Every time runs down in a straight line to its fret-24 value. On
// string 4 the release of EQ envelope 4 starts from its own time.
constexpr MuteRow muteRows[]
{
   // s  hold   shape   EQ envelopes 0 to 4                     release of EQ 4
    { 1, 0.35f, 0.14f,  { 0,     0,    0.2f, 0.2f, 0.15f },     0.15f },
    { 2, 0.6f,  0.17f,  { 0.2f,  0,    0.2f, 0.2f, 0.15f },     0.15f },
    { 3, 0.8f,  0.2f,   { 0.2f,  0,    0.2f, 0.2f, 0.15f },     0.15f },
    { 4, 0.8f,  0.2f,   { 0.2f,  0,    0.2f, 0.2f, 0.15f },     0.2f },
    { 5, 1.06f, 0.2f,   { 0.15f, 0,    0.2f, 0.2f, 0.15f },     0.15f },
    { 6, 1.32f, 0.2f,   { 0.15f, 0.7f, 0.2f, 0.2f, 0.15f },     0.15f },
    { 7, 1.5f,  0.2f,   { 0.15f, 0.7f, 0.2f, 0.2f, 0.15f },     0.15f },
};
} // namespace

constinit const std::span<const MuteRow> muteTable { muteRows };

const MuteRow* findMuteRow (int string) noexcept
{
    for (const auto& row : muteTable)
        if (row.string == string)
            return &row;

    return nullptr;
}
} // namespace taliq::tone
