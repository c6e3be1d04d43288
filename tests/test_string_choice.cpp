/*
 * Checks how the instrument picks a string and a hand fret for a note, by hand position, by string
 * key and by the open notes of the strings. Each case sets `playMode`, puts the neck on a marked
 * place with `markPlace`, makes one call to `chooseStringAndPosition`, `applyStringKey` or
 * `fretOnString`, and compares `currentString`, `currentFret` and sometimes `positionShift` with
 * the expected values. The processor behind `p()` is shared by every case in a test, so each case
 * resets the state it checks before the call.
 */
#include "PerformanceTestSupport.h"

namespace
{
using taliq::test::PerformanceTest;

// Its only helper is `markPlace`.
class StringChoiceTest : public PerformanceTest
{
protected:
    // A place that no rule gives, to tell "unchanged" from a choice.
    void markPlace()
    {
        // Set directly, not through a choice call, so the mark does not depend on the code under
        // test.
        p().currentString = 3;
        p().currentFret = 4;
    }
};

//==============================================================================
struct HandCase
{
    // `fromNote` is passed as the previous note and `position` as the third argument. `string`,
    // `fret` and `shiftAfter` are the expected `currentString`, `currentFret` and `positionShift`.
    // For example, { 43, 0, 0, 81, 1, 5, 0 } puts note 81 on string 1, whose open note 76 gives
    // fret 0 in `FretOnString`, at fret 5. Note 100 there gives 20, not 24, because the fret is
    // limited.
    int mode, position, fromNote, note;
    int string, fret, shiftAfter;
};

TEST_F (StringChoiceTest, HandPositionWindows)
{
    const HandCase cases[] = {
        // "Solo" at position 0: strings 7 to 1 from their open notes, the top above the hand
        { 43, 0, 0, 47, 7, 0, 0 },  { 43, 0, 0, 51, 7, 0, 0 },  { 43, 0, 0, 52, 6, 0, 0 },
        { 43, 0, 0, 57, 5, 0, 0 },  { 43, 0, 0, 62, 4, 0, 0 },  { 43, 0, 0, 67, 3, 0, 0 },
        { 43, 0, 0, 70, 3, 0, 0 },  { 43, 0, 0, 71, 2, 0, 0 },  { 43, 0, 0, 76, 1, 0, 0 },
        { 43, 0, 0, 80, 1, 0, 0 },  { 43, 0, 0, 81, 1, 5, 0 },  { 43, 0, 0, 100, 1, 20, 0 },
        // below the hand: string 7, fret limited to 0
        { 43, 0, 0, 45, 7, 0, 0 },  { 43, 10, 0, 50, 7, 3, 0 },
        // "PC" keeps the hand at fret 8 or below and plays strings 7 to 5 only
        { 36, 3, 0, 50, 7, 3, 0 },  { 36, 3, 0, 55, 6, 3, 0 },  { 36, 3, 0, 60, 5, 3, 0 },
        { 36, 3, 0, 70, 5, 8, 0 },  { 36, 12, 0, 66, 5, 8, 0 }, { 36, -4, 0, 47, 7, 0, 0 },
        // "PC 4" windows sit two frets lower
        { 41, 0, 0, 45, 7, 0, 0 },  { 41, 0, 0, 50, 6, 0, 0 },  { 41, 0, 0, 60, 5, 5, 0 },
        // one-semitone steps just past a window keep the string and move the hand one fret
        { 43, 5, 57, 56, 6, 4, 2 }, { 43, 0, 51, 52, 7, 1, 2 }, { 43, 0, 75, 76, 2, 1, 2 },
        { 43, 0, 47, 46, 7, 0, -1 },                 // no lower position to move to
        { 36, 8, 69, 70, 5, 8, 1 },                  // no higher position in "PC"
        { 43, 0, 60, 61, 5, 0, 1 },                  // a step inside a window
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "mode " << c.mode << " position " << c.position
                                         << " from " << c.fromNote << " note " << c.note);
        p().playMode = c.mode;
        // `shiftAfter` is compared as an absolute value, so a shift left over from the previous
        // case must not carry into this one.
        p().positionShift = 0;
        markPlace();

        // The arguments go as note, previous note, hand position.
        p().chooseStringAndPosition (c.note, c.fromNote, c.position);

        EXPECT_EQ (p().currentString, c.string);
        EXPECT_EQ (p().currentFret, c.fret);
        EXPECT_EQ (p().positionShift, c.shiftAfter);
    }
}

TEST_F (StringChoiceTest, AStepAfterAHandMoveCountsAsNoStep)
{
    // This is the first call of the row { 43, 5, 57, 56, 6, 4, 2 }: string 6, fret 4, shift 2.
    p().playMode = 43;
    p().chooseStringAndPosition (56, 57, 5);
    ASSERT_EQ (p().currentString, 6);
    ASSERT_EQ (p().currentFret, 4);

    // At position 4 string 7's window is 51 to 55.
    p().chooseStringAndPosition (55, 56, p().currentFret);
    EXPECT_EQ (p().currentString, 7);
    EXPECT_EQ (p().currentFret, 4);
    // It falls inside string 7's window at fret 4, so the shift of 2 from the first call is
    // replaced by 0, not added to.
    EXPECT_EQ (p().positionShift, 0);
}

TEST_F (StringChoiceTest, NotesOutsideThePlayedRangeChangeNothing)
{
    // Notes 44 and 101 lie just outside the 45 to 100 span covered by the solo string-key table.
    for (int note : { 44, 101 })
    {
        markPlace();
        // Set to 1 rather than left at 0, so a reset to 0 by either call would show.
        p().positionShift = 1;
        p().chooseStringAndPosition (note, note - 1, 0);
        // Key 35 is a string key that places notes in `StringKeysOutsideTheSoloModes`, so leaving
        // the mark here shows the note's range is what stops it.
        p().applyStringKey (note, 35, false);
        EXPECT_EQ (p().currentString, 3);
        EXPECT_EQ (p().currentFret, 4);
        EXPECT_EQ (p().positionShift, 1);
    }
}

//==============================================================================
struct StringKeyCase
{
    int mode, key;
    bool forced;
    int note;
    // A row such as { 36, 35, false, 46, 3, 4 } therefore expects no change. { 36, 35, false, 60,
    // 6, 8 } against { 36, 35, true, 60, 7, 8 } shows S Force moving the same note from string 6
    // to string 7.
    int string, fret;   // string 3 and fret 4 mean unchanged (fret still limited)
};

TEST_F (StringChoiceTest, StringKeysOutsideTheSoloModes)
{
    const StringKeyCase cases[] = {
        { 36, 35, false, 60, 6, 8 },  { 36, 35, true, 60, 7, 8 },
        { 36, 35, false, 47, 7, 0 },  { 36, 35, false, 59, 7, 8 },  { 36, 35, false, 64, 6, 8 },
        { 36, 35, false, 65, 5, 8 },  { 36, 35, false, 46, 3, 4 },
        { 36, 35, true, 61, 7, 8 },   { 36, 35, true, 62, 6, 8 },
        { 36, 33, false, 51, 7, 4 },  { 36, 33, false, 52, 6, 0 },  { 36, 33, false, 64, 6, 8 },
        { 36, 33, false, 65, 5, 8 },
        { 36, 31, false, 51, 7, 4 },  { 36, 31, false, 52, 6, 0 },  { 36, 31, false, 56, 6, 4 },
        { 36, 31, false, 57, 5, 0 },  { 36, 31, false, 69, 5, 8 },  { 36, 31, false, 70, 3, 4 },
        { 41, 35, false, 45, 7, 0 },  { 41, 35, false, 57, 7, 8 },  { 41, 35, false, 58, 6, 8 },
        { 41, 35, false, 63, 5, 8 },
        { 41, 31, false, 55, 5, 0 },  { 41, 31, false, 67, 5, 8 },  { 41, 31, false, 68, 3, 4 },
        { 36, 24, false, 80, 3, 4 },  { 36, 29, true, 62, 3, 4 },
        { 36, 0, true, 60, 3, 4 },
        { 43, 0, false, 60, 3, 4 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "mode " << c.mode << " key " << c.key
                                         << (c.forced ? " forced" : "") << " note " << c.note);
        p().playMode = c.mode;
        // Every case starts from the mark, so a key that changes nothing shows as string 3, fret
        // 4.
        markPlace();

        p().applyStringKey (c.note, c.key, c.forced);

        EXPECT_EQ (p().currentString, c.string);
        EXPECT_EQ (p().currentFret, c.fret);
    }
}

// In the solo modes each string key gives these strings, by note (fret = note minus the open
// note of the string); S Force changes nothing there.
TEST_F (StringChoiceTest, StringKeysInTheSoloModes)
{
    // Each range is an inclusive note span. Column c stands for string 7 − c, so column 0 is
    // string 7.
    struct Row { int key; int ranges[7][2]; };   // columns: strings 7, 6, 5, 4, 3, 2, 1

    const Row rows[] = {
        { 35, { { 47, 71 }, { 72, 76 }, { 77, 81 }, { 82, 86 }, { 87, 91 }, { 92, 95 }, { 96, 100 } } },
        { 33, { { 45, 51 }, { 52, 76 }, { 77, 81 }, { 82, 86 }, { 87, 91 }, { 92, 95 }, { 96, 100 } } },
        { 31, { { 45, 51 }, { 52, 56 }, { 57, 81 }, { 82, 86 }, { 87, 91 }, { 92, 95 }, { 96, 100 } } },
        { 29, { { 45, 51 }, { 52, 56 }, { 57, 61 }, { 62, 86 }, { 87, 91 }, { 92, 95 }, { 96, 100 } } },
        { 28, { { 45, 51 }, { 52, 56 }, { 57, 61 }, { 62, 66 }, { 67, 91 }, { 92, 95 }, { 96, 100 } } },
        { 26, { { 45, 51 }, { 52, 56 }, { 57, 61 }, { 62, 66 }, { 67, 70 }, { 71, 95 }, { 96, 100 } } },
        { 24, { { 45, 51 }, { 52, 56 }, { 57, 61 }, { 62, 66 }, { 67, 70 }, { 71, 75 }, { 76, 100 } } },
    };

    // Both solo modes and both values of `forced` are held to the same table, which is what shows
    // S Force has no effect there.
    for (int mode : { 43, 44 })
        for (bool forced : { false, true })
            for (const auto& row : rows)
                for (int note = 45; note <= 100; ++note)
                {
                    // Stays 0 only when no column holds the note. Every row covers 45 to 100
                    // except key 35's, which starts at 47.
                    int expected = 0;

                    for (int column = 0; column < 7; ++column)
                        if (note >= row.ranges[column][0] && note <= row.ranges[column][1])
                            expected = 7 - column;

                    SCOPED_TRACE (testing::Message() << "mode " << mode << " key " << row.key
                                                     << (forced ? " forced" : "") << " note " << note);
                    p().playMode = mode;
                    markPlace();

                    p().applyStringKey (note, row.key, forced);

                    if (expected == 0)   // "S 7" leaves 45 and 46 to the hand
                    {
                        EXPECT_EQ (p().currentString, 3);
                        EXPECT_EQ (p().currentFret, 4);
                        continue;
                    }

                    EXPECT_EQ (p().currentString, expected);
                    // The expected fret is the distance from the string's open note, clamped to
                    // 0..20. A note 24 above the open note expects fret 20, and one 2 below
                    // expects 0.
                    EXPECT_EQ (p().currentFret, juce::jlimit (0, 20, note - TaliqAudioProcessor::openNoteOfString (expected)));
                }
}

TEST_F (StringChoiceTest, FretOnString)
{
    // `fretOnString` is not clamped: it gives −2 for a note two below string 7's open note and 38
    // on string 4, while strings outside 1..7 give −1.
    EXPECT_EQ (TaliqAudioProcessor::fretOnString (1, 76), 0);
    EXPECT_EQ (TaliqAudioProcessor::fretOnString (7, 45), -2);
    EXPECT_EQ (TaliqAudioProcessor::fretOnString (4, 100), 38);
    EXPECT_EQ (TaliqAudioProcessor::fretOnString (0, 60), -1);
    EXPECT_EQ (TaliqAudioProcessor::fretOnString (8, 60), -1);
}
} // namespace
