/*
 * Checks the chord tables against their rules: a position is the root plus a per-type offset,
 * wrapped at 12, and the fingering table maps it back to the type. Spot entries, root codes and
 * per-mode release times are checked too.
 */
#include "processor/ChordTables.h"

#include <gtest/gtest.h>

using namespace taliq::tables;

TEST (ChordTables, PositionTableFollowsItsRule)
{
    const std::size_t offsets[numVoicingTypes] = { 0, 2, 4, 7 };

    // Root 8, type 2 gives (8 + 4) % 12 = 0, and root 11, type 3 gives (11 + 7) % 12 = 6, as the
    // spot checks below expect.
    for (std::size_t root = 0; root < (std::size_t) numChordRoots; ++root)
        for (std::size_t type = 0; type < (std::size_t) numVoicingTypes; ++type)
            EXPECT_EQ (chordPositionTable[root][type], (int) ((root + offsets[type]) % 12)) << root << " " << type;
}

TEST (ChordTables, FingeringTableIsTheInverse)
{
    for (std::size_t root = 0; root < (std::size_t) numChordRoots; ++root)
    {
        int used = 0;

        for (std::size_t position = 0; position < (std::size_t) numHandPositions; ++position)
            if (chordFingeringTable[root][position] != -1)
                ++used;

        // The four offsets differ mod 12, so each root fills exactly four positions and leaves the
        // rest at -1.
        EXPECT_EQ (used, 4) << root;

        for (std::size_t type = 0; type < (std::size_t) numVoicingTypes; ++type)
            EXPECT_EQ (chordFingeringTable[root][(std::size_t) chordPositionTable[root][type]], (int) type) << root << " " << type;
    }
}

TEST (ChordTables, SpotPlacements)
{
    EXPECT_EQ (chordPositionTable[6][0], 6);   // A# type 0
    EXPECT_EQ (chordPositionTable[8][2], 0);   // C type 2
    EXPECT_EQ (chordPositionTable[11][3], 6);  // D# type 3
    EXPECT_STREQ (chordRootCodes[0], "EN");
    EXPECT_STREQ (chordRootCodes[11], "DS");
}

TEST (ChordTables, ModeReleaseValues)
{
    // Sounding modes carry their release; muted ones a factor on the mute release (0.4 by default).
    EXPECT_FLOAT_EQ (modeReleaseTimes[6], 0.02f);                    // 43 "Solo"
    EXPECT_FLOAT_EQ (0.4f * modeReleaseTimes[8], 0.2f);              // 44 "Solo M"
    EXPECT_FLOAT_EQ (0.4f * modeReleaseTimes[5], 0.2f);              // 42 "PC 4 M"

    // Indices 0, 2, 4, 6 and 7 hold 0.02, and 1, 3, 5 and 8 hold 0.5, which the 0.4 factor turns
    // into 0.2.
    for (std::size_t i : { 0u, 2u, 4u, 6u, 7u })
        EXPECT_FLOAT_EQ (modeReleaseTimes[i], 0.02f);
    for (std::size_t i : { 1u, 3u, 5u, 8u })
        EXPECT_FLOAT_EQ (modeReleaseTimes[i], 0.5f);
}
