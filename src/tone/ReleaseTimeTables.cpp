#include "tone/ReleaseTimes.h"

namespace taliq::tone
{
namespace
{
// Release times by string. Shelf envelopes 0 to 4 release over open - drop x fret / 24 seconds.
constexpr ReleaseTimeRow releaseTimeRows[]
{
   // s  main at fret 24   shelf open: 0     1     2     3     4        shelf drop: 0     1     2     3     4
    { 1, 0.14,             { 0.2,  0.7,  0.2,  0.2,  0.15 },           { 0.1,  0.6,  0.1,  0.1,  0.05 } },
    { 2, 0.17,             { 0.2,  0.7,  0.2,  0.2,  0.15 },           { 0.1,  0.6,  0.1,  0.1,  0.05 } },
    { 3, 0.2,              { 0.2,  0.7,  0.2,  0.2,  0.15 },           { 0.1,  0.6,  0.1,  0.1,  0.05 } },
    { 4, 0.2,              { 0.2,  0.7,  0.2,  0.2,  0.2  },           { 0.1,  0.6,  0.1,  0.1,  0.1  } },
    { 5, 0.2,              { 0.15, 0.7,  0.2,  0.2,  0.15 },           { 0.05, 0.6,  0.1,  0.1,  0.05 } },
    { 6, 0.2,              { 0.15, 0.7,  0.2,  0.2,  0.15 },           { 0.05, 0.6,  0.1,  0.1,  0.05 } },
    { 7, 0.2,              { 0.15, 0.7,  0.2,  0.2,  0.15 },           { 0.05, 0.6,  0.1,  0.1,  0.05 } },
};

// Attack timing of the sustained notes of guitar types 1 and 2, by string.
constexpr AttackTimingRow attackTimingRows[]
{
   // s  level1 per velocity  decay2 open  decay2 drop  level2 open  decay3 open  decay3 drop
    { 1, 0.0f,                0.2f,        0.1f,        0.0002f,     2.0f,        1.0f },
    { 2, 0.0f,                0.2f,        0.1f,        0.0002f,     2.0f,        1.0f },
    { 3, 0.0f,                0.2f,        0.1f,        0.0002f,     2.0f,        1.0f },
    { 4, 0.0015f,             0.1f,        0.05f,       0.0002f,     0.5f,        0.4f },
    { 5, 0.0015f,             0.1f,        0.05f,       0.001f,      0.5f,        0.4f },
    { 6, 0.0015f,             0.2f,        0.1f,        0.001f,      0.5f,        0.4f },
    { 7, 0.013f,              0.35f,       0.1f,        0.001f,      1.0f,        0.8f },
};
} // namespace

const ReleaseTimeRow* findReleaseTimeRow (int string) noexcept
{
    return isValidString (string) ? &releaseTimeRows[string - 1] : nullptr;
}

const AttackTimingRow* findAttackTimingRow (int string) noexcept
{
    return isValidString (string) ? &attackTimingRows[string - 1] : nullptr;
}
} // namespace taliq::tone
