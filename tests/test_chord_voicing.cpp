#include "PerformanceTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace taliq::chords;

namespace
{
// Roots by table row.
constexpr int8_t E = 0, G = 3, Gs = 4, As = 6, C = 8, Cs = 9, D = 10;

// Strings 6 to 1 as a player writes them: the fret, "x" for a string left out, "m" before a
// muted one.
std::string writtenVoicing (const ChordVoicing& v)
{
    std::ostringstream out;

    for (int s = 6; s >= 1; --s)
    {
        if (s != 6)
            out << ' ';

        if (v.keyStrings[s] == 0)
            out << 'x';
        else
            out << (v.keyStrings[s] < 0 ? "m" : "") << v.frets[s];
    }

    return out.str();
}

class ChordVoicingTest : public taliq::test::PerformanceTest
{
protected:
    // Fingers one chord with the hand at a position and no previous chord to follow.
    std::string voice (ChordCode code, int position, int slashType = 0)
    {
        p().chordName = code;
        p().slashChordType = slashType;
        p().chordPosition = position;
        p().hasPreviousChord = false;
        p().chordPositionKey = -1;
        p().chooseChordVoicing();
        return writtenVoicing (p().chordVoicing);
    }

    // The next chord of a progression: the semitone rule may follow the previous one.
    std::string next (ChordCode code, int slashType = 0)
    {
        p().chordName = code;
        p().slashChordType = slashType;
        p().chooseChordVoicing();
        return writtenVoicing (p().chordVoicing);
    }
};

struct VoicingCase
{
    ChordCode code;
    int slashType, position;
    const char* strings;
    int chosenPosition, type;
};

TEST_F (ChordVoicingTest, NearestShapeOpenShapesAndSlashForms)
{
    const VoicingCase cases[] = {
        { { C, major },          0, 0, "x 3 2 0 1 0",      0, 2 },   // the open C
        { { C, major },          0, 5, "x 3 5 5 5 3",      3, 3 },   // 4 and 6 hold no C shape
        { { C, major },          0, 8, "8 10 10 9 8 8",    8, 0 },
        { { G, major },          0, 0, "3 2 0 0 0 3",      0, 0 },   // open G
        { { G, major },          0, 2, "3 2 0 0 0 3",      0, 0 },
        { { G, major },          0, 3, "3 5 5 4 3 3",      3, 0 },
        { { G, major },         22, 1, "x x 0 0 0 3",      0, 0 },
        { { G, six },           21, 0, "3 1 1 0 m0 3",     0, 0 },
        { { C, six },           21, 8, "8 m8 10 8 9 11",   8, 0 },   // A flat over C
        { { C, six },            0, 8, "8 10 10 9 10 8",   8, 0 },
        { { C, six },           11, 8, "8 m8 10 9 10 8",   8, 0 },
        { { E, minor },         12, 0, "x 2 2 0 0 0",      0, 0 },
        { { C, dim },            0, 8, "8 9 10 8 m8 8",    8, 0 },
        { { D, sevenFlatNine },  0, 1, "x x 0 2 1 x",      0, 1 },   // open below the second fret
        { { D, sevenFlatNine },  0, 2, "x 5 4 5 4 x",      2, 2 },
        { { C, sevenFlatNine },  0, 2, "x 3 2 3 2 0",      0, 3 },
        { { C, majorSeven },     0, 8, "8 10 9 9 8 x",     8, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (codeText (c.code) + " slash " + juce::String (c.slashType) + " at " + juce::String (c.position));
        EXPECT_EQ (voice (c.code, c.position, c.slashType), c.strings);
        EXPECT_EQ (p().chordPosition, c.chosenPosition);
        EXPECT_EQ (p().currentFret, c.chosenPosition);
        EXPECT_EQ (p().chordVoicingType, c.type);
    }
}

TEST_F (ChordVoicingTest, NoChordSoundsTheOpenStringsWhereTheHandIs)
{
    voice ({ C, major }, 8);
    EXPECT_EQ (voice (ChordCode::no(), 7), "0 0 0 0 0 0");
    EXPECT_EQ (p().chordPosition, 7);
}

TEST_F (ChordVoicingTest, ARootMovingBySemitonesMovesTheSameShape)
{
    voice ({ C, major }, 8);
    EXPECT_EQ (next ({ Cs, major }), "9 11 11 10 9 9");
    EXPECT_EQ (p().chordPosition, 9);
    EXPECT_EQ (next ({ C, major }), "8 10 10 9 8 8");
    EXPECT_EQ (p().chordPosition, 8);

    voice ({ G, major }, 0);
    next ({ Gs, major });
    EXPECT_EQ (p().chordPosition, 4);
    EXPECT_EQ (p().chordVoicingType, 0);

    // The hand was moved since the last chord: where the new root has no shape one fret away,
    // the nearest shape stands instead of no fingering at all.
    voice ({ C, major }, 8);
    p().chordPosition = 5;
    EXPECT_EQ (next ({ Cs, major }), "x 4 6 6 6 4");
    EXPECT_EQ (p().chordPosition, 4);
    EXPECT_EQ (p().chordVoicingType, 3);
}

TEST_F (ChordVoicingTest, PositionAndShapeRequests)
{
    // A position request is used once and skips the semitone rule.
    voice ({ C, major }, 8);
    p().chordPositionKey = 15;
    next ({ Cs, major });
    EXPECT_EQ (p().chordPosition, 4);   // nearest C# shape to 5, not 9
    EXPECT_EQ (p().chordPositionKey, -1);

    // Latched, it holds for every chord.
    p().chordPositionKey = 15;
    p().isChordPositionLatched = true;
    next ({ G, major });
    EXPECT_EQ (p().chordPosition, 5);
    next ({ As, major });
    EXPECT_EQ (p().chordPosition, 6);
    EXPECT_EQ (p().chordPositionKey, 15);
    p().isChordPositionLatched = false;

    // A shape request: the A sharp in the E shape.
    p().chordPositionKey = 0;
    EXPECT_EQ (next ({ As, major }), "6 8 8 7 6 6");
    EXPECT_EQ (p().currentFret, 6);
    EXPECT_EQ (p().chordPositionKey, -1);

    // D7(-9) forced into the D shape at the nut would need fret -1 on string 1: it stays silent.
    p().chordPosition = 0;
    p().chordPositionKey = 1;
    EXPECT_EQ (next ({ D, sevenFlatNine }), "x x 0 2 1 x");
    EXPECT_EQ (p().chordVoicingType, 1);
}

TEST_F (ChordVoicingTest, AShapeRequestWithoutAChordKeepsTheVoicingAndWaits)
{
    voice ({ C, major }, 8);
    p().chordPositionKey = 3;
    EXPECT_EQ (next (ChordCode::no()), "8 10 10 9 8 8");
    EXPECT_EQ (next (ChordCode {}), "8 10 10 9 8 8");
    EXPECT_EQ (p().chordPositionKey, 3);

    EXPECT_EQ (next ({ C, major }), "x 3 5 5 5 3");   // the A shape, now there is a chord
    EXPECT_EQ (p().chordPositionKey, -1);
}

// A few rows of the shape tables, as a player writes them, against the tables the voicer reads.
TEST (ChordShapeTables, RowsAsWritten)
{
    struct Row { int suffix, slashType; const char* types[4]; };
    const Row rows[] = {
        { sevenFlatNine,       0, { "0 +2 0 +1 0 +1", "x x 0 +2 +1 -1", "x +3 +2 +3 +2 x", "x 0 +2 +3 +2 +3" } },
        { dim,                 0, { "0 +1 +2 0 m0 0", "x x 0 +1 +3 +1", "x +3 +1 m+1 +1 +2", "x 0 +1 +2 +1 x" } },
        { minorMajorSevenNine, 0, { "0 +2 +1 0 0 +2", "x x 0 +2 +2 0", "x +3 +1 0 +3 x", "x 0 +2 +1 0 0" } },
        { six,                21, { "0 m0 +2 0 +1 +3", "x x 0 +3 +3 +1", "x +3 +1 +1 +1 +4", "x 0 m0 +2 +1 +1" } },
        { major,              22, { "x +2 +2 +1 0 0", "x 0 0 +2 +3 +2", "+3 +3 +2 0 +1 0", "0 0 +2 +2 +2 0" } },
    };

    auto written = [] (const Shape& shape)
    {
        std::ostringstream out;

        for (int i = 0; i < 6; ++i)
        {
            const auto s = shapeStringOf (shape[i]);
            out << (i > 0 ? " " : "");

            if (s.state == ShapeString::out)
                out << 'x';
            else
                out << (s.state == ShapeString::muted ? "m" : "") << (s.fret > 0 ? "+" : "") << s.fret;
        }

        return out.str();
    };

    for (const auto& r : rows)
    {
        const ShapeTemplate* found = nullptr;

        for (int i = 0; i < numShapeTemplates; ++i)
            if (shapeTemplates[i].suffix == r.suffix && shapeTemplates[i].slashType == r.slashType)
                found = &shapeTemplates[i];

        ASSERT_NE (found, nullptr) << suffixText (r.suffix);

        for (int type = 0; type < 4; ++type)
            EXPECT_EQ (written (found->shapes[type]), r.types[type]) << suffixText (r.suffix) << " type " << type;
    }

    EXPECT_EQ (numShapeTemplates, numSuffixes + 4);
    EXPECT_EQ (numOpenShapes, 17);
}
} // namespace
