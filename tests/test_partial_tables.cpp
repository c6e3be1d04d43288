/*
 * Tests the fret-curve rule, the per-guitar-type partial tables, the lookups that read them at a
 * fret, the whole-note setup and the envelope blocks built from it. fretPosition turns a fret into
 * a half of the neck and a fraction p. valueAt then interpolates a FretCurve at that position.
 * partialTablesFor gives one type's tables, which partialShapeAt, wavetableShapeAt and
 * stringEnvelopeTimesAt read at a fret. computePartialSetup gathers all of them for one note;
 * applyStrongLegato may then change that setup before envelopeBlocksFor turns it into blocks.
 * Expected values are worked out by hand and compared within a relative tolerance.
 */
#include "tone/FretCurves.h"
#include "tone/PartialTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace taliq::tone;

namespace
{
// Guitar type numbers as the tables use them; only these four have tables, and types such as -1,
// 0, 1 and 6 give null.
constexpr int electric = 2;
constexpr int acousticFinger = 3;
constexpr int acousticPick = 4;
constexpr int classical = 5;

// Values are read in single precision; the expectations are worked out by hand in decimals.
::testing::AssertionResult near (double expected, double actual)
{
    // The relative part scales with the value: for an expected 0.45 it allows about 4.5e-6. The
    // absolute 1e-8 lets an expected zero pass when the result is within 1e-8 of it.
    const auto tolerance = 1.0e-5 * std::abs (expected) + 1.0e-8;

    if (std::abs (expected - actual) <= tolerance)
        return ::testing::AssertionSuccess();

    // The failure message carries both numbers, so a mismatch in a long case table shows by how
    // much it missed.
    return ::testing::AssertionFailure() << "expected " << expected << ", got " << actual;
}

// Builds the label that the table-driven tests stream after each expectation, so a failing case
// names its type, string and fret.
std::string where (int type, int string, int fret)
{
    return "type " + std::to_string (type) + ", string " + std::to_string (string) + ", fret " + std::to_string (fret);
}
} // namespace

//==============================================================================
// The fret-curve rule

TEST (FretCurves, FretsSplitIntoTwoHalvesWithTwelveInTheLowerOne)
{
    // In the lower half p is fret / 12, so fret 6 gives 0.5. In the upper half p is (fret - 12) /
    // 12, so fret 13 gives 1/12 and fret 24 gives 1. Fret 12 closes the lower half at p = 1, so no
    // fret sits at p = 0 of the upper half.
    struct Case { int fret; bool upperHalf; float p; };
    const Case cases[] { { 0, false, 0.0f }, { 6, false, 0.5f }, { 12, false, 1.0f },
                         { 13, true, 1.0f / 12.0f }, { 18, true, 0.5f }, { 24, true, 1.0f } };

    for (const auto& c : cases)
    {
        const auto position = fretPosition (c.fret);
        // Asserted rather than expected, so the dereferences below only run on an engaged
        // optional.
        ASSERT_TRUE (position.has_value()) << "fret " << c.fret;
        EXPECT_EQ (position->upperHalf, c.upperHalf) << "fret " << c.fret;
        EXPECT_FLOAT_EQ (position->p, c.p) << "fret " << c.fret;
    }
}

TEST (FretCurves, FretsOffTheNeckHaveNoPosition)
{
    // Frets below 0 and above 24 give an empty optional, whatever their distance from the neck.
    for (const int fret : { -2, -1, 25, 100 })
        EXPECT_FALSE (fretPosition (fret).has_value()) << "fret " << fret;
}

TEST (FretCurves, CurveIsLinearInEachHalfAndIntegersTruncate)
{
    // A power running 20 / 7 / 20: 13.5 at fret 6 truncates to 13, 7 + 13/12 at fret 13 to 8.
    const FretCurve power (20, 7, 20);
    // With three points, the upper half runs from the twelfth-fret value to the top, so the two
    // halves meet at fret 12. For example, fret 18 is halfway from 7 to 20, which is 13.5.
    struct Case { int fret; double value; int truncated; };
    const Case cases[] { { 0, 20.0, 20 }, { 6, 13.5, 13 }, { 12, 7.0, 7 },
                         { 13, 7.0 + 13.0 / 12.0, 8 }, { 18, 13.5, 13 }, { 24, 20.0, 20 } };

    for (const auto& c : cases)
    {
        const auto position = *fretPosition (c.fret);
        EXPECT_TRUE (near (c.value, valueAt (power, position))) << "fret " << c.fret;
        // truncatedValueAt is what gives the tables their integer powers; the spot tables below
        // rely on this same truncation.
        EXPECT_EQ (truncatedValueAt (power, position), c.truncated) << "fret " << c.fret;
    }
}

TEST (FretCurves, TruncationGoesTowardZero)
{
    // Open -1 and twelfth -8 put fret 6 at -4.5. Truncation toward zero gives -4, where rounding
    // down would give -5.
    const FretCurve negative (-1, -8, -8);
    EXPECT_EQ (truncatedValueAt (negative, *fretPosition (6)), -4);   // -4.5
}

TEST (FretCurves, UpperStartMakesTheCurveJumpBetweenTwelveAndThirteen)
{
    // The arguments are open 0.4, twelfth 0.2, upper start 0.4 and top 0.06. The lower half ends
    // at 0.2, but the upper half restarts at 0.4, which is the jump.
    const auto curve = curveWithUpperStart (0.4f, 0.2f, 0.4f, 0.06f);
    EXPECT_TRUE (curve.jumpsAfterTwelfth());
    // Without an upper start, the upper half begins at the twelfth-fret value, so the same three
    // points make no jump.
    EXPECT_FALSE (FretCurve (0.4f, 0.2f, 0.06f).jumpsAfterTwelfth());

    EXPECT_TRUE (near (0.3, valueAt (curve, *fretPosition (6))));
    EXPECT_TRUE (near (0.2, valueAt (curve, *fretPosition (12))));
    // At fret 13, p is 1/12 of the way from 0.4 down to 0.06, so 0.4 - 0.34/12 (about 0.372), well
    // above fret 12's 0.2.
    EXPECT_TRUE (near (0.4 - 0.34 / 12.0, valueAt (curve, *fretPosition (13))));
    // At fret 18, 0.4 - 0.34 * 0.5 = 0.23.
    EXPECT_TRUE (near (0.23, valueAt (curve, *fretPosition (18))));
    EXPECT_TRUE (near (0.06, valueAt (curve, *fretPosition (24))));
}

TEST (FretCurves, ConstantCurveIsTheSameOnEveryFret)
{
    // A single value is held on every fret. EXPECT_EQ is exact here, so the interpolation must
    // give 60 itself with no rounding drift.
    const FretCurve constant (60);

    for (int fret = 0; fret <= 24; ++fret)
        EXPECT_EQ (valueAt (constant, *fretPosition (fret)), 60.0f) << "fret " << fret;
}

TEST (FretCurves, OpenNotesOfTheSevenStrings)
{
    // Index 0 and 8 are not strings and give 0. From string 1 down to 7 each open note is 5 below
    // the one before, except between strings 2 and 3, where it is 4. Later tests add the fret to
    // these to build a note.
    const int expected[] { 0, 76, 71, 67, 62, 57, 52, 47, 0 };

    for (int string = 0; string <= 8; ++string)
        EXPECT_EQ (openNoteOfString (string), expected[string]) << "string " << string;
}

//==============================================================================
// Shape of the tables

TEST (PartialTables, EveryTypeHasItsTablesInStringAndPartialOrder)
{
    for (const int type : { electric, acousticFinger, acousticPick, classical })
    {
        // The pointer is asserted non-null before use, since the tables exist only for types 2 to
        // 5.
        const auto* tables = partialTablesFor (type);
        ASSERT_NE (tables, nullptr) << "type " << type;
        EXPECT_EQ (tables->guitarType, type);

        // Walks the rows in string order 1 to 7 and partial order 1 to the string's count. The
        // flat partials vector must follow exactly that order, with no gaps.
        size_t row = 0;

        for (int string = 1; string <= 7; ++string)
        {
            for (int k = 1; k <= partialCountForString (string); ++k, ++row)
            {
                EXPECT_EQ (tables->partials[row].string, string) << "type " << type << ", row " << row;
                EXPECT_EQ (tables->partials[row].partial, k) << "type " << type << ", row " << row;
                // Compares pointers, so findPartialCurves must return the row inside the tables
                // themselves and not a copy.
                EXPECT_EQ (findPartialCurves (*tables, string, k), &tables->partials[row]);
            }

            // String rows are indexed by string - 1.
            EXPECT_EQ (tables->strings[static_cast<size_t> (string - 1)].string, string) << "type " << type;
        }

        // Checks that no rows follow string 7's last partial.
        EXPECT_EQ (row, tables->partials.size());

        // The electric wavetable level follows the fret, the others follow the velocity.
        const auto& byFret = tables->wavetableLevelByFret;
        const auto& byVelocity = tables->wavetableLevelByVelocity;
        // Exactly one of the two wavetable-level lists is filled for each type: seven by-fret
        // entries on the electric and seven by-velocity entries on the others.
        EXPECT_EQ (byFret.size(), type == electric ? 7u : 0u) << "type " << type;
        EXPECT_EQ (byVelocity.size(), type == electric ? 0u : 7u) << "type " << type;

        for (size_t i = 0; i < byFret.size(); ++i)
            EXPECT_EQ (byFret[i].string, static_cast<int> (i) + 1);

        for (size_t i = 0; i < byVelocity.size(); ++i)
            EXPECT_EQ (byVelocity[i].string, static_cast<int> (i) + 1);
    }
}

TEST (PartialTables, OnlyGuitarTypesTwoToFiveHaveTables)
{
    for (const int type : { -1, 0, 1, 6 })
        EXPECT_EQ (partialTablesFor (type), nullptr) << "type " << type;
}

TEST (PartialTables, OnlyTheKnownCurvesJumpAfterFretTwelve)
{
    // The found list is built in loop order and compared element by element, so the expected list
    // must be in the same order. That order is types as listed in the loop below, partial rows
    // before string rows, and columns level, power, divisor, decay.
    struct Jump { int type; int string; int partial; std::string column; };
    const std::vector<Jump> expected { { acousticFinger, 2, 5, "level" }, { acousticFinger, 3, 8, "level" },
                                       { acousticFinger, 5, 5, "level" }, { acousticPick, 2, 5, "power" },
                                       { electric, 3, 5, "level" } };
    std::vector<Jump> found;

    // This type order differs from the other tests; the expected list above follows it.
    for (const int type : { acousticFinger, acousticPick, classical, electric })
    {
        const auto& tables = *partialTablesFor (type);

        for (const auto& row : tables.partials)
        {
            if (row.level.jumpsAfterTwelfth())   found.push_back ({ type, row.string, row.partial, "level" });
            if (row.power.jumpsAfterTwelfth())   found.push_back ({ type, row.string, row.partial, "power" });
            if (row.divisor.jumpsAfterTwelfth()) found.push_back ({ type, row.string, row.partial, "divisor" });
            if (row.decay.jumpsAfterTwelfth())   found.push_back ({ type, row.string, row.partial, "decay" });
        }

        for (const auto& row : tables.strings)
        {
            // A jump in any string-row curve is recorded with partial 0. None is expected, so one
            // would fail the size check.
            for (const auto* curve : { &row.mainHold, &row.wavetablePower, &row.wavetableDivisor,
                                       &row.wavetableDecay, &row.shelfDecay, &row.shelfBoost })
                if (curve->jumpsAfterTwelfth())
                    found.push_back ({ type, row.string, 0, "string row" });
        }
    }

    // Asserted so that the loop below never indexes past the end of either list.
    ASSERT_EQ (found.size(), expected.size());

    for (size_t i = 0; i < found.size(); ++i)
    {
        EXPECT_EQ (found[i].type, expected[i].type) << i;
        EXPECT_EQ (found[i].string, expected[i].string) << i;
        EXPECT_EQ (found[i].partial, expected[i].partial) << i;
        EXPECT_EQ (found[i].column, expected[i].column) << i;
    }
}

TEST (PartialTables, SixthAndSeventhStringsDifferOnlyWhereExpected)
{
    // Compares all four stored points exactly. Two curves with the same ends but a different upper
    // start count as different.
    const auto sameCurve = [] (const FretCurve& a, const FretCurve& b)
    {
        return a.atOpen == b.atOpen && a.atTwelfth == b.atTwelfth && a.upperStart == b.upperStart && a.atTop == b.atTop;
    };

    struct Case { int type; int partialLevelsThatDiffer; int partialWithOtherLevel; bool velocityPairsDiffer; };
    // Only classical has a partial whose level differs between strings 6 and 7, and only at
    // partial 9. Only acoustic finger has differing velocity pairs.
    const Case cases[] { { electric, 0, 0, false }, { acousticFinger, 0, 0, true },
                         { acousticPick, 0, 0, false }, { classical, 1, 9, false } };

    for (const auto& c : cases)
    {
        const auto& tables = *partialTablesFor (c.type);
        int levelsThatDiffer = 0;

        // Strings 6 and 7 carry ten partials each. The lookups are dereferenced unchecked, so a
        // missing row would crash rather than fail.
        for (int k = 1; k <= 10; ++k)
        {
            const auto& six = *findPartialCurves (tables, 6, k);
            const auto& seven = *findPartialCurves (tables, 7, k);

            if (! sameCurve (six.level, seven.level))
            {
                ++levelsThatDiffer;
                EXPECT_EQ (k, c.partialWithOtherLevel) << "type " << c.type;
            }

            EXPECT_TRUE (sameCurve (six.power, seven.power)) << "type " << c.type << ", k " << k;
            EXPECT_TRUE (sameCurve (six.divisor, seven.divisor)) << "type " << c.type << ", k " << k;
            EXPECT_TRUE (sameCurve (six.decay, seven.decay)) << "type " << c.type << ", k " << k;
        }

        EXPECT_EQ (levelsThatDiffer, c.partialLevelsThatDiffer) << "type " << c.type;

        // Indices 5 and 6 are strings 6 and 7.
        const auto& six = tables.strings[5];
        const auto& seven = tables.strings[6];
        EXPECT_TRUE (sameCurve (six.mainHold, seven.mainHold) && sameCurve (six.wavetablePower, seven.wavetablePower)
                     && sameCurve (six.wavetableDivisor, seven.wavetableDivisor)
                     && sameCurve (six.wavetableDecay, seven.wavetableDecay)
                     && sameCurve (six.shelfDecay, seven.shelfDecay) && sameCurve (six.shelfBoost, seven.shelfBoost))
            << "type " << c.type;

        // Only the non-electric types fill the by-velocity list; the electric is skipped here.
        if (! tables.wavetableLevelByVelocity.empty())
        {
            const auto& a = tables.wavetableLevelByVelocity[5];
            const auto& b = tables.wavetableLevelByVelocity[6];
            // Each by-velocity entry holds two pairs, one for the lower half and one for fret 24,
            // each with an at-zero and an at-reference value. Any of the four differing counts as
            // a difference.
            const bool differ = a.lowerHalf.atZero != b.lowerHalf.atZero || a.lowerHalf.atReference != b.lowerHalf.atReference
                             || a.atFret24.atZero != b.atFret24.atZero || a.atFret24.atReference != b.atFret24.atReference;
            EXPECT_EQ (differ, c.velocityPairsDiffer) << "type " << c.type;
        }
    }
}

// Decay times and holds are positive and levels never negative anywhere on the neck, so every
// envelope stage runs and no partial flips its phase.
TEST (PartialTables, EveryDecayAndHoldIsPositiveAndNoLevelNegative)
{
    for (const int type : { electric, acousticFinger, acousticPick, classical })
    {
        for (int string = 1; string <= 7; ++string)
        {
            for (int fret = 0; fret <= 24; ++fret)
            {
                // Sweeps every type, string 1 to 7, fret 0 to 24 and each partial the string has,
                // so an interpolated value between spot frets cannot slip below the bounds unseen.
                for (int k = 1; k <= partialCountForString (string); ++k)
                {
                    const auto shape = *partialShapeAt (type, string, k, fret);
                    EXPECT_GE (shape.level, 0.0f) << where (type, string, fret) << ", k " << k;
                    EXPECT_GT (shape.decayTime, 0.0f) << where (type, string, fret) << ", k " << k;
                    EXPECT_GT (shape.divisor, 0.0f) << where (type, string, fret) << ", k " << k;
                    EXPECT_GT (shape.power, 0) << where (type, string, fret) << ", k " << k;
                }

                // Velocities below, at and above the reference 0.78 check that extending the
                // velocity line cannot drive a level negative.
                for (const float velocity : { 0.0f, 0.78f, 2.0f })
                {
                    const auto wavetable = *wavetableShapeAt (type, string, fret, velocity);
                    EXPECT_GE (wavetable.level, 0.0f) << where (type, string, fret);
                    EXPECT_GT (wavetable.decayTime, 0.0f) << where (type, string, fret);
                    EXPECT_GT (wavetable.divisor, 0.0f) << where (type, string, fret);
                }

                const auto times = *stringEnvelopeTimesAt (type, string, fret);
                EXPECT_GT (times.mainHold, 0.0f) << where (type, string, fret);
                EXPECT_GT (times.shelfDecay, 0.0f) << where (type, string, fret);
                // The shelf boost may be zero; classical string 1 has none at all (see the spot
                // table below).
                EXPECT_GE (times.shelfBoost, 0.0f) << where (type, string, fret);
            }
        }
    }
}

//==============================================================================
// Spot values

TEST (PartialTables, SinePartialsAtSpotFrets)
{
    // Example, classical string 1, partial 1: the level runs 0.45, 0.3, 0.45. So fret 6 is 0.375
    // and fret 13 is 0.3 + 0.15/12 = 0.3125. The power runs 20, 7, 20 and truncates to 13 at fret
    // 6 and 8 at fret 13. The decay runs 11, 7, 3.5, giving 9 at fret 6 and 5.25 at fret 18.
    struct Case { int type, string, partial, fret; double level; int power; double divisor, decay; };
    const Case cases[] {
        // Classical: string 1, partial 1 across the neck; string 5, partial 2; string 4, partial 10;
        // strings 6 and 7 differ in partial 9's level.
        { classical, 1, 1, 0,  0.45,   20, 60, 11 },
        { classical, 1, 1, 6,  0.375,  13, 60, 9 },
        { classical, 1, 1, 12, 0.3,    7,  60, 7 },
        { classical, 1, 1, 13, 0.3125, 8,  60, 7 - 3.5 / 12 },
        { classical, 1, 1, 18, 0.375,  13, 60, 5.25 },
        { classical, 1, 1, 24, 0.45,   20, 60, 3.5 },
        { classical, 5, 2, 6,  0.6725, 17, 60, 10.75 },
        { classical, 5, 2, 13, 0.045 + 0.055 / 12, 12, 60, 6 - 3.4 / 12 },
        { classical, 5, 2, 24, 0.1,    14, 60, 2.6 },
        { classical, 4, 10, 18, 0.04,  8,  60, 0.6 },
        { classical, 6, 9, 0,  0.055,  8,  60, 8 },
        { classical, 7, 9, 0,  0.015,  8,  60, 8 },

        // Acoustic pick: string 1, partial 1 with its own divisor curve; string 2, partial 5's
        // power jumps from 8 to 12; string 2, partial 2's divisor; string 3, partial 1's decay
        // rises to fret 12; string 7 at fret 24.
        { acousticPick, 1, 1, 0,  0.7,    20, 30, 11.4 },
        { acousticPick, 1, 1, 6,  0.6,    14, 22, 8.4 },
        { acousticPick, 1, 1, 12, 0.5,    9,  14, 5.4 },
        { acousticPick, 1, 1, 13, 0.5125, 9,  14, 5.4 - 2.3 / 12 },
        { acousticPick, 1, 1, 18, 0.575,  14, 14, 4.25 },
        { acousticPick, 1, 1, 24, 0.65,   20, 14, 3.1 },
        { acousticPick, 2, 5, 12, 0.1,    8,  60, 2 },
        { acousticPick, 2, 5, 13, 0.1,    12, 60, 2 - 1.5 / 12 },
        { acousticPick, 2, 5, 18, 0.1,    13, 60, 1.25 },
        { acousticPick, 2, 5, 24, 0.1,    14, 60, 0.5 },
        { acousticPick, 2, 2, 12, 0.4,    9,  60, 4 },
        { acousticPick, 2, 2, 18, 0.29375, 9, 78, 2.35 },
        { acousticPick, 2, 2, 24, 0.1875, 10, 96, 0.7 },
        { acousticPick, 3, 1, 6,  0.775,  7,  60, 9.5 },
        { acousticPick, 3, 1, 13, 0.35 - 0.25 / 12, 6, 60, 13 - 10.0 / 12 },
        { acousticPick, 7, 1, 24, 0.6,    10, 60, 1 },

        // Acoustic finger: string 1, partial 1; the three level curves with their own upper start;
        // string 6, partial 2.
        { acousticFinger, 1, 1, 0,  0.4,   14, 30, 15 },
        { acousticFinger, 1, 1, 6,  0.3,   12, 22, 10.4 },
        { acousticFinger, 1, 1, 18, 0.2,   15, 14, 4.425 },
        { acousticFinger, 2, 5, 6,  0.025, 10, 25, 4.15 },
        { acousticFinger, 2, 5, 12, 0.04,  8,  30, 1.7 },
        { acousticFinger, 2, 5, 13, 0.05,  8,  30, 1.7 - 0.7 / 12 },
        { acousticFinger, 3, 8, 12, 0.012, 14, 14, 1.6 },
        { acousticFinger, 3, 8, 13, 0.01875, 13, 14, 1.6 - 1.29 / 12 },
        { acousticFinger, 3, 8, 24, 0.005, 8,  14, 0.31 },
        { acousticFinger, 5, 5, 6,  0.085, 13, 27.5, 4.9 },
        { acousticFinger, 5, 5, 12, 0.09,  8,  30, 2.8 },
        { acousticFinger, 5, 5, 13, 0.08 - 0.07 / 12, 8, 30 - 16.0 / 12, 2.8 - 1.1 / 12 },
        { acousticFinger, 5, 5, 18, 0.045, 10, 22, 2.25 },
        { acousticFinger, 6, 2, 6,  0.8,   26, 40, 8.15 },
        { acousticFinger, 6, 2, 24, 0.2,   20, 30, 0.7 },

        // Electric: string 5, partial 1 across the neck; string 3, partial 5's level jump;
        // string 6, partial 3's power; string 7, partial 10.
        { electric, 5, 1, 0,  0.2,   6,  60, 55 },
        { electric, 5, 1, 6,  0.39,  9,  60, 42.5 },
        { electric, 5, 1, 12, 0.58,  12, 60, 30 },
        { electric, 5, 1, 13, 0.665, 11, 60, 30 - 17.0 / 12 },
        { electric, 5, 1, 18, 1.09,  11, 60, 21.5 },
        { electric, 5, 1, 24, 1.6,   10, 60, 13 },
        { electric, 1, 1, 0,  0.25,  8,  60, 16 },
        { electric, 3, 5, 6,  0.3,   10, 60, 9.25 },
        { electric, 3, 5, 12, 0.2,   13, 60, 2.5 },
        { electric, 3, 5, 13, 0.4 - 0.34 / 12, 12, 60, 2.5 - 1.8 / 12 },
        { electric, 3, 5, 24, 0.06,  10, 60, 0.7 },
        { electric, 6, 3, 6,  0.34,  20, 60, 37.5 },
        { electric, 6, 3, 13, 0.08 + 0.52 / 12, 29, 60, 22 - 19.0 / 12 },
        { electric, 6, 3, 18, 0.34,  24, 60, 12.5 },
        { electric, 7, 10, 18, 0.045, 10, 60, 0.525 },
    };

    for (const auto& c : cases)
    {
        const auto shape = partialShapeAt (c.type, c.string, c.partial, c.fret);
        const auto context = where (c.type, c.string, c.fret) + ", k " + std::to_string (c.partial);
        ASSERT_TRUE (shape.has_value()) << context;
        EXPECT_TRUE (near (c.level, shape->level)) << context << " (level)";
        // The power is an integer and compared exactly; the other values go through the tolerance.
        EXPECT_EQ (shape->power, c.power) << context << " (power)";
        EXPECT_TRUE (near (c.divisor, shape->divisor)) << context << " (divisor)";
        EXPECT_TRUE (near (c.decay, shape->decayTime)) << context << " (decay)";
    }
}

TEST (PartialTables, HoldsShelvesAndWavetableShapeAtSpotFrets)
{
    // Velocity 0.78 gives the reference wavetable level of the acoustic types.
    struct Case { int type, string, fret; double hold; int wtPower; double wtDivisor, wtDecay, wtLevel, shelfDecay, shelfBoost; };
    // Classical string 1's hold is 12 at open and 10 at fret 6, so 8 at fret 12. Then 6.25 at fret
    // 18 puts the top at 4.5, with no jump, as no string row jumps.
    const Case cases[] {
        { classical, 1, 0,  12,   8, 40, 1,    0.01, 4,   0 },
        { classical, 1, 6,  10,   7, 40, 0.7,  0.01, 4,   0 },
        { classical, 1, 18, 6.25, 9, 40, 0.25, 0.01, 4,   0 },
        { classical, 3, 13, 10 - 5.0 / 12, 6, 40, 0.34 - 0.14 / 12, 0.01, 3.5, 1 },
        { classical, 5, 24, 2.7,  8, 40, 0.25, 0.01, 3,   1 },
        { classical, 6, 12, 9.5,  10, 40, 1.6, 0.01, 2,   1 },

        { acousticPick, 1, 0,  12,  8, 40, 4,    0.01, 4,   0 },
        { acousticPick, 1, 6,  9.5, 8, 35, 2.45, 0.01, 4,   0 },
        { acousticPick, 4, 13, 13 - 9.5 / 12, 9, 30, 1 - 0.5 / 12, 0.01, 3.5, 1 },
        { acousticPick, 6, 24, 3,   8, 60, 1.5,  0.01, 2,   1 },
        { acousticPick, 7, 24, 3,   8, 60, 1.5,  0.01, 2,   1 },

        { acousticFinger, 1, 0,  16, 8,  40, 4,     0.05, 2, 0 },
        { acousticFinger, 2, 12, 10, 8,  30, 1.5,   0.01, 3, 0 },
        { acousticFinger, 3, 6,  16, 11, 35, 2.75,  0.01, 1, 1 },
        { acousticFinger, 3, 18, 9,  9,  30, 0.925, 0.01, 1, 1 },
        { acousticFinger, 5, 24, 2.5, 8, 30, 0.2,   0.01, 2, 1 },

        { electric, 1, 0,  17,  8, 40, 5,   0.05, 2.5, 1 },
        { electric, 1, 12, 10,  8, 40, 1,   0.01, 2.5, 1 },
        { electric, 1, 18, 8.5, 8, 40, 0.6, 0.02, 2.5, 1 },
        { electric, 1, 24, 7,   8, 40, 0.2, 0.03, 2.5, 1 },
        { electric, 4, 6,  40,  8, 40, 4.75, 0.03, 4,  1 },
        { electric, 5, 0,  56,  8, 40, 13,  0.05, 4,   1 },
        { electric, 6, 24, 14,  8, 40, 0.4, 0.03, 2,   1 },
    };

    for (const auto& c : cases)
    {
        const auto context = where (c.type, c.string, c.fret);
        const auto times = stringEnvelopeTimesAt (c.type, c.string, c.fret);
        const auto wavetable = wavetableShapeAt (c.type, c.string, c.fret, 0.78f);
        // Both lookups are asserted together before either is dereferenced.
        ASSERT_TRUE (times.has_value() && wavetable.has_value()) << context;

        EXPECT_TRUE (near (c.hold, times->mainHold)) << context << " (hold)";
        EXPECT_TRUE (near (c.shelfDecay, times->shelfDecay)) << context << " (shelf decay)";
        EXPECT_TRUE (near (c.shelfBoost, times->shelfBoost)) << context << " (shelf boost)";
        EXPECT_EQ (wavetable->power, c.wtPower) << context << " (wavetable power)";
        EXPECT_TRUE (near (c.wtDivisor, wavetable->divisor)) << context << " (wavetable divisor)";
        EXPECT_TRUE (near (c.wtDecay, wavetable->decayTime)) << context << " (wavetable decay)";
        EXPECT_TRUE (near (c.wtLevel, wavetable->level)) << context << " (wavetable level)";
    }
}

TEST (PartialTables, WavetableLevelFollowsVelocityOnAcousticTypesAndFretOnElectric)
{
    struct Case { int type, string, fret; float velocity; double level; };
    // The cases expect the level to be linear in velocity, through an at-zero and an at-reference
    // value. Acoustic finger string 1 gives 0.005 at velocity 0 and 0.05 at 0.78, so 0.005 + 0.045
    // / 0.78 at velocity 1. Across the neck, the lower-half pair holds up to fret 12, and the
    // upper half moves linearly to the fret-24 pair.
    const Case cases[] {
        { acousticFinger, 1, 0, 0.0f, 0.005 },              // five times the other strings' pair
        { acousticFinger, 1, 0, 0.78f, 0.05 },
        { acousticFinger, 1, 0, 1.0f, 0.005 + 0.045 / 0.78 },
        { acousticFinger, 6, 24, 0.0f, 0.003 },             // strings 6 and 7 differ at fret 24 only
        { acousticFinger, 7, 24, 0.0f, 0.001 },
        { acousticFinger, 6, 12, 0.0f, 0.001 },
        { classical, 2, 12, 0.78f, 0.01 },                  // string 2 brightens towards fret 24
        { classical, 2, 13, 0.78f, 0.01 + 0.015 / 12 },
        { classical, 2, 18, 0.78f, 0.0175 },
        { classical, 2, 24, 0.78f, 0.025 },
        { classical, 2, 24, 0.0f, 0.001 },
        { classical, 3, 0, 1.56f, 0.019 },                  // twice the reference velocity extends the line
        { acousticPick, 6, 18, 0.0f, 0.002 },
        { acousticPick, 6, 24, 0.0f, 0.003 },
        { acousticPick, 2, 24, 0.78f, 0.025 },
        { electric, 3, 0, 0.0f, 0.05 },                     // the electric level ignores the velocity
        { electric, 3, 0, 1.0f, 0.05 },
        { electric, 3, 6, 2.0f, 0.03 },
        { electric, 7, 24, 0.5f, 0.03 },
    };

    for (const auto& c : cases)
    {
        const auto wavetable = wavetableShapeAt (c.type, c.string, c.fret, c.velocity);
        ASSERT_TRUE (wavetable.has_value());
        EXPECT_TRUE (near (c.level, wavetable->level)) << where (c.type, c.string, c.fret) << ", velocity " << c.velocity;
    }
}

//==============================================================================
// Accent and attack

TEST (PartialTables, AccentFollowsPickingStrengthOrVelocity)
{
    // In every case the gain is 0.8 divided by the accent level: 0.8 / 0.45 for 0.45, 1 for 0.8,
    // and 8 for 0.1. A strength of 2 brings the level down to 0.1. The release is the 0.02 passed
    // in for electric strings 1 to 4, and 1 otherwise.
    struct Case { int type; int string; float velocity, strength; double level, gain, fallTime, release; };
    const Case cases[] {
        { classical, 1, 1.0f, 0.0f, 0.65, 0.8 / 0.65, 0.006, 1 },
        { classical, 1, 0.0f, 0.0f, 0.8,  1.0,        0.006, 1 },
        { acousticPick, 3, 0.0f, 1.0f, 0.45, 0.8 / 0.45, 0.006, 1 },
        { acousticFinger, 7, 1.0f, 1.0f, 0.45, 0.8 / 0.45, 0.006, 1 },
        { acousticFinger, 4, 0.3f, 2.0f, 0.1, 8.0, 0.006, 1 },
        { electric, 1, 1.0f, 0.0f, 0.8,  1.0,        0.01, 0.02 },   // no velocity term on the electric
        { electric, 4, 0.2f, 1.0f, 0.45, 0.8 / 0.45, 0.01, 0.02 },   // strings 1 to 4 release with the note
        { electric, 5, 0.2f, 2.0f, 0.1,  8.0,        0.01, 1 },
    };

    for (const auto& c : cases)
    {
        // The arguments are the rules, the string, the velocity, the picking strength and the
        // note's release time.
        const auto accent = accentFor (partialTablesFor (c.type)->noteOnRules, c.string, c.velocity, c.strength, 0.02f);
        const auto context = "type " + std::to_string (c.type) + ", string " + std::to_string (c.string)
                           + ", velocity " + std::to_string (c.velocity) + ", strength " + std::to_string (c.strength);
        EXPECT_TRUE (near (c.level, accent.level)) << context;
        EXPECT_TRUE (near (c.gain, accent.gain)) << context;
        EXPECT_TRUE (near (c.fallTime, accent.fallTime)) << context;
        EXPECT_TRUE (near (c.release, accent.releaseTime)) << context;
    }
}

TEST (PartialTables, AttackShortensWithVelocityAndFret)
{
    struct Case { int type, fret; float velocity; double time; };
    // The electric spans 0.011 at velocity 0 down to 0.001 at velocity 1 on fret 0, and velocity 0
    // on fret 24 gives 0.0015. Classical at velocity 1 gives 0.004 on both ends of the neck.
    const Case cases[] {
        { classical, 0, 1.0f, 0.004 }, { classical, 24, 1.0f, 0.004 }, { acousticPick, 0, 0.0f, 0.011 },
        { acousticFinger, 24, 0.0f, 0.005 }, { classical, 12, 0.5f, 0.004 + 0.004 * 0.5 },
        { electric, 0, 1.0f, 0.001 }, { electric, 13, 1.0f, 0.001 }, { electric, 0, 0.0f, 0.011 },
        { electric, 24, 0.0f, 0.0015 },
    };

    for (const auto& c : cases)
        EXPECT_TRUE (near (c.time, attackTimeFor (partialTablesFor (c.type)->noteOnRules, c.fret, c.velocity)))
            << "type " << c.type << ", fret " << c.fret << ", velocity " << c.velocity;
}

//==============================================================================
// A whole note

TEST (PartialSetup, ClassicalOpenHighStringCarriesEverything)
{
    // The fields are type, string, note, velocity, picking strength and release. Note 76 on string
    // 1 is its open note, so fret 0. Partials are indexed from 1, so string 1's eight partials sit
    // at indices 1 to 8.
    const auto setup = computePartialSetup ({ classical, 1, 76, 0.78f, 1.0f, 0.02f });
    ASSERT_TRUE (setup.has_value());

    EXPECT_EQ (setup->fret, 0);
    EXPECT_EQ (setup->partialCount, 8);
    EXPECT_TRUE (near (0.45, setup->partials[1].level));
    EXPECT_EQ (setup->partials[1].power, 20);
    EXPECT_TRUE (near (60, setup->partials[1].divisor));
    EXPECT_TRUE (near (11, setup->partials[1].decayTime));
    EXPECT_TRUE (near (0.025, setup->partials[8].level));
    EXPECT_EQ (setup->partials[8].power, 7);
    EXPECT_TRUE (near (1, setup->partials[8].decayTime));

    EXPECT_TRUE (near (0.01, setup->wavetable.level));
    EXPECT_EQ (setup->wavetable.power, 8);
    EXPECT_TRUE (near (40, setup->wavetable.divisor));
    EXPECT_TRUE (near (1, setup->wavetable.decayTime));

    EXPECT_TRUE (near (12, setup->mainHold));
    EXPECT_TRUE (near (0.5, setup->fifthHarmonicFall));    // a quarter of partial 5's 2 s
    EXPECT_TRUE (near (4, setup->shelfDecayTime));
    EXPECT_TRUE (near (0, setup->shelfBoostTime));
    EXPECT_TRUE (near (0.45, setup->accent.level));
    EXPECT_TRUE (near (0.8 / 0.45, setup->accent.gain));
    // At velocity 0.78, 0.22 is 1 - 0.78, giving 0.004 + 0.007 * 0.22 = 0.00554.
    EXPECT_TRUE (near (0.007 * 0.22 + 0.004, setup->attackTime));
}

TEST (PartialSetup, LowerStringsSetTenPartialsAndMatchTheLookups)
{
    for (const int type : { electric, acousticFinger, acousticPick, classical })
    {
        for (const int fret : { 0, 6, 12, 13, 18, 24 })
        {
            const int string = 6;
            // Adding the fret to the open note makes the setup land on exactly the fret the
            // lookups below are given.
            const auto setup = computePartialSetup ({ type, string, openNoteOfString (string) + fret, 0.6f, 1.0f, 0.02f });
            ASSERT_TRUE (setup.has_value());
            EXPECT_EQ (setup->partialCount, 10);

            for (int k = 1; k <= 10; ++k)
            {
                const auto shape = *partialShapeAt (type, string, k, fret);
                // Exact comparisons: the setup must carry the lookup values unchanged, with no
                // rescaling.
                EXPECT_EQ (setup->partials[static_cast<size_t> (k)].level, shape.level);
                EXPECT_EQ (setup->partials[static_cast<size_t> (k)].power, shape.power);
                EXPECT_EQ (setup->partials[static_cast<size_t> (k)].decayTime, shape.decayTime);
            }

            // The fifth-harmonic fall is exactly a quarter of partial 5's decay, bit for bit.
            EXPECT_EQ (setup->fifthHarmonicFall, setup->partials[5].decayTime * 0.25f);
            EXPECT_EQ (setup->wavetable.level, wavetableShapeAt (type, string, fret, 0.6f)->level);
            EXPECT_EQ (setup->mainHold, stringEnvelopeTimesAt (type, string, fret)->mainHold);
        }
    }
}

TEST (PartialSetup, NotesOffTheTablesSetNothing)
{
    struct Case { int type, string, note; };
    // String 0 and string 8 are not strings. Note 75 is one below string 1's open 76 (fret -1),
    // and 101 is 76 + 25. On the electric's string 7, 46 and 72 fall at frets -1 and 25. Types 1
    // and 6 have no tables.
    const Case cases[] {
        { classical, 0, 76 }, { classical, 8, 47 }, { classical, 1, 75 }, { classical, 1, 101 },
        { electric, 7, 46 }, { electric, 7, 72 }, { 1, 1, 76 }, { 6, 1, 76 },
    };

    for (const auto& c : cases)
        EXPECT_FALSE (computePartialSetup ({ c.type, c.string, c.note, 1.0f, 1.0f, 0.02f }).has_value())
            << "type " << c.type << ", string " << c.string << ", note " << c.note;

    // The edges of the neck are still on it.
    EXPECT_TRUE (computePartialSetup ({ electric, 7, 47, 1.0f, 1.0f, 0.02f }).has_value());
    EXPECT_TRUE (computePartialSetup ({ electric, 7, 71, 1.0f, 1.0f, 0.02f }).has_value());
}

TEST (PartialSetup, LookupsOffTheTablesFindNothing)
{
    EXPECT_FALSE (partialShapeAt (classical, 1, 9, 0).has_value());   // strings 1 and 2 stop at partial 8
    EXPECT_FALSE (partialShapeAt (classical, 3, 11, 0).has_value());
    // Partials are counted from 1, so partial 0 is no row.
    EXPECT_FALSE (partialShapeAt (classical, 3, 0, 0).has_value());
    EXPECT_TRUE (partialShapeAt (classical, 3, 10, 0).has_value());
    EXPECT_FALSE (partialShapeAt (electric, 3, 1, -1).has_value());
    EXPECT_FALSE (partialShapeAt (electric, 3, 1, 25).has_value());
    EXPECT_FALSE (partialShapeAt (1, 3, 1, 0).has_value());
    EXPECT_FALSE (wavetableShapeAt (electric, 0, 0, 1.0f).has_value());
    EXPECT_FALSE (wavetableShapeAt (electric, 1, 25, 1.0f).has_value());
    EXPECT_FALSE (stringEnvelopeTimesAt (acousticPick, 8, 0).has_value());
    EXPECT_FALSE (stringEnvelopeTimesAt (acousticPick, 1, -1).has_value());
    // These two lookups return null pointers, not empty optionals.
    EXPECT_EQ (findStringCurves (classicalPartialTables, 0), nullptr);
    EXPECT_EQ (findPartialCurves (classicalPartialTables, 2, 9), nullptr);
}

TEST (PartialSetup, StrongLegatoNeedsAHardSingleSustainedNoteBelowFretTwenty)
{
    // The case table expects the boundary between these two velocities. A velocity above 1 still
    // counts, and fret 19 passes where fret 20 fails. Of the values tried, settings types 1 and 2
    // pass while 3 fails, only articulation 1 passes, and note shape 1 passes while 6 fails.
    const float hard = 111.0f / 127.0f;
    const float softer = 110.0f / 127.0f;
    struct Case { int settingsType, articulation, noteShape; float velocity; int fret; bool strong; };
    const Case cases[] {
        { 2, 1, 1, hard, 0, true }, { 1, 1, 1, 1.0f, 19, true }, { 2, 1, 1, 2.0f, 12, true },
        { 2, 1, 1, softer, 0, false }, { 2, 1, 1, hard, 20, false }, { 2, 2, 1, hard, 0, false },
        { 2, 1, 6, hard, 0, false }, { 3, 1, 1, hard, 0, false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (isStrongLegatoNote (c.settingsType, c.articulation, c.noteShape, c.velocity, c.fret), c.strong)
            << "type " << c.settingsType << ", articulation " << c.articulation << ", shape " << c.noteShape
            << ", velocity " << c.velocity << ", fret " << c.fret;

    // Note 57 is string 5 open. applyStrongLegato sets the main hold and the fifth-harmonic fall
    // to the given time. It leaves the partial decays as the tables give them, here 55.
    auto setup = *computePartialSetup ({ electric, 5, 57, 1.0f, 1.0f, 0.02f });
    applyStrongLegato (setup, 0.35f);
    EXPECT_EQ (setup.mainHold, 0.35f);
    EXPECT_EQ (setup.fifthHarmonicFall, 0.35f);
    EXPECT_TRUE (near (55, setup.partials[1].decayTime));
}

//==============================================================================
// Envelope blocks

namespace
{
// The eleven values are listed in the order the expectation arrays use.
void expectBlock (const EnvelopeBlock& block, std::array<double, 11> expected, const std::string& name)
{
    const float actual[] { block.attack, block.hold, block.decay1, block.level1, block.decay2, block.level2,
                           block.decay3, block.level3, block.decay4, block.sustain, block.release };

    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_TRUE (near (expected[i], actual[i])) << name << ", value " << i;
}

// The blocks a stage gets when it has nothing of its own: 0.1 attack, decay and release, with
// every level and the sustain at 1.
constexpr std::array<double, 11> defaultBlock { 0.1, 0, 0.1, 1, 0, 1, 0, 1, 0, 1, 0.1 };
} // namespace

TEST (PartialEnvelopes, BlocksOfASetUpNote)
{
    // Electric, string 5 open, velocity 0, picking strength 1, release 0.02 s.
    const auto setup = *computePartialSetup ({ electric, 5, 57, 0.0f, 1.0f, 0.02f });
    // Partial k's decay goes into decay2 toward level 0 after level1 1, for example 55 for partial
    // 1. The fifth harmonic decays over a quarter of partial 5's 39. The main hold 56 and the
    // wavetable decay 13 match the spot tables at this string and fret. Only the main and
    // fifth-harmonic blocks take the note's 0.02 release; the others release over 1.
    const auto blocks = envelopeBlocksFor (setup);

    expectBlock (blocks.fifthHarmonic, { 0.5, 0, 39 * 0.25, 0, 0, 1, 0, 1, 0, 1, 0.02 }, "fifth harmonic");
    expectBlock (blocks.main, { 0, 56, 1, 0, 0, 1, 0, 1, 0, 1, 0.02 }, "main");
    expectBlock (blocks.attack, { 0.011, 0, 0, 1, 0, 1, 0, 1, 0, 1, 1 }, "attack");
    // The accent falls over its 0.01 fall time to its level of 0.45.
    expectBlock (blocks.accent, { 0, 0, 0.01, 0.45, 0, 1, 0, 1, 0, 1, 1 }, "accent");
    EXPECT_EQ (blocks.partialCount, 10);
    expectBlock (blocks.partials[1], { 0, 0, 0, 1, 55, 0, 0, 1, 0, 1, 1 }, "partial 1");
    expectBlock (blocks.partials[10], { 0, 0, 0, 1, 12, 0, 0, 1, 0, 1, 1 }, "partial 10");
    expectBlock (blocks.wavetable, { 0, 0, 0, 1, 13, 0, 0, 1, 0, 1, 1 }, "wavetable");
    expectBlock (blocks.shelfDecay, { 0, 0, 4, 0, 0, 1, 0, 1, 0, 1, 1 }, "shelf decay");
    expectBlock (blocks.shelfBoost, { 1, 0, 0, 1, 0, 1, 0, 1, 0, 1, 1 }, "shelf boost");
    // Nothing in the setup feeds the spare tone, so it keeps the default block.
    expectBlock (blocks.spareTone, defaultBlock, "spare tone");
}

TEST (PartialEnvelopes, StrongLegatoShortensMainHoldAndFifthHarmonicFall)
{
    auto setup = *computePartialSetup ({ electric, 2, 71, 1.0f, 1.0f, 0.02f });
    applyStrongLegato (setup, 0.4f);
    const auto blocks = envelopeBlocksFor (setup);

    // Strong legato puts 0.4 into the main hold and into the fifth harmonic's decay. String 2
    // still has eight partials.
    expectBlock (blocks.main, { 0, 0.4, 1, 0, 0, 1, 0, 1, 0, 1, 0.02 }, "main");
    expectBlock (blocks.fifthHarmonic, { 0.5, 0, 0.4, 0, 0, 1, 0, 1, 0, 1, 0.02 }, "fifth harmonic");
    EXPECT_EQ (blocks.partialCount, 8);
}

TEST (PartialEnvelopes, NoteOffTheTablesGetsDefaultBlocks)
{
    // With no setup, only the fifth harmonic differs from the default: attack 0.5, no decay and
    // the given 0.02 release. Eight partial blocks are still filled.
    const auto blocks = envelopeBlocksOffTheTables (1, 0.02f);

    expectBlock (blocks.fifthHarmonic, { 0.5, 0, 0, 0, 0, 1, 0, 1, 0, 1, 0.02 }, "fifth harmonic");
    expectBlock (blocks.main, defaultBlock, "main");
    expectBlock (blocks.attack, defaultBlock, "attack");
    expectBlock (blocks.accent, defaultBlock, "accent");
    EXPECT_EQ (blocks.partialCount, 8);

    for (int k = 1; k <= blocks.partialCount; ++k)
        expectBlock (blocks.partials[static_cast<size_t> (k)], defaultBlock, "partial " + std::to_string (k));

    expectBlock (blocks.wavetable, defaultBlock, "wavetable");
    expectBlock (blocks.shelfDecay, defaultBlock, "shelf decay");
    expectBlock (blocks.shelfBoost, defaultBlock, "shelf boost");
    expectBlock (blocks.spareTone, defaultBlock, "spare tone");
}
