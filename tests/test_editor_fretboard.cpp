// The guitar neck: which picture it draws, and a marker on every sounding note at its table place.

#include "EditorTestSupport.h"

namespace
{
struct FretboardTest : public ::testing::Test
{
    taliq::test::ScopedTempHome home;
    TaliqAudioProcessor processor;
    Fretboard fretboard;

    FretboardTest()
    {
        fretboard.audioProcessor = &processor;
        fretboard.slowTimer.stopTimer();   // the tests drive the checks themselves
        fretboard.fastTimer.stopTimer();
        fretboard.setBounds (0, 0, 624, 100);
    }

    juce::Rectangle<int> markerBounds (int row, int note) { return fretboard.noteMarkerLabels[row][note].getBounds(); }

    void paintOnce()
    {
        juce::Image canvas (juce::Image::ARGB, 624, 100, true);
        juce::Graphics g (canvas);
        fretboard.paint (g);
    }
};

struct MarkerCase
{
    int row, note, sounding;
    juce::Rectangle<int> bounds;
};

TEST_F (FretboardTest, MarkersStandAtTheirStringAndFret)
{
    const MarkerCase cases[] = {
        { 6, 57, 57, { 153, 53, 50, 50 } },    // string 6 (open 52), fret 5
        { 1, 76, 76, { -17, 11, 50, 50 } },    // string 1, open
        { 4, 86, 86, { 543, 34, 50, 50 } },    // string 4 (open 62), fret 24
        { 7, 47, 47, { -17, 59, 50, 50 } },    // string 7, open
        { 3, 60, 72, { 153, 25, 50, 50 } },    // note 60 sounding as 72 on string 3 (open 67): fret 5
        { 7, 100, 100, { 2000, 1999, 50, 50 } },// fret 53: off the neck
        { 2, 70, 70, { 2000, 1999, 50, 50 } },  // below string 2's open note
        { 0, 60, 60, { 2000, 1999, 50, 50 } },  // row 0 is never on the neck
    };

    for (const auto& c : cases)
    {
        processor.stringNoteTable[c.row][c.note] = c.sounding;
        fretboard.refreshChangedMarkers();

        EXPECT_EQ (markerBounds (c.row, c.note), c.bounds) << "row " << c.row << " note " << c.note;
        EXPECT_EQ (fretboard.noteMarkerLabels[c.row][c.note].getText(), "X");
        EXPECT_EQ (fretboard.markerNoteCache[c.row][c.note], c.sounding);
    }
}

TEST_F (FretboardTest, ClearedCellsParkTheirMarkers)
{
    processor.stringNoteTable[6][57] = 57;
    fretboard.refreshChangedMarkers();
    ASSERT_EQ (markerBounds (6, 57).getPosition(), juce::Point<int> (153, 53));

    processor.clearStringNoteTable();
    fretboard.refreshChangedMarkers();
    EXPECT_EQ (markerBounds (6, 57), juce::Rectangle<int> (2000, 1999, 50, 50));
    EXPECT_EQ (fretboard.markerNoteCache[6][57], -1);
}

TEST_F (FretboardTest, UnchangedCellsAreNotTouchedButTheFullRefreshPlacesEveryCell)
{
    processor.stringNoteTable[5][64] = 64;
    fretboard.refreshChangedMarkers();
    ASSERT_EQ (markerBounds (5, 64).getPosition(), juce::Point<int> (217, 44));

    // Moved by hand: the change check leaves an unchanged cell alone, the full refresh puts it back.
    fretboard.noteMarkerLabels[5][64].setTopLeftPosition (1, 1);
    fretboard.refreshChangedMarkers();
    EXPECT_EQ (markerBounds (5, 64).getPosition(), juce::Point<int> (1, 1));

    fretboard.refreshAllMarkers();
    EXPECT_EQ (markerBounds (5, 64).getPosition(), juce::Point<int> (217, 44));
    EXPECT_EQ (markerBounds (0, 45), juce::Rectangle<int> (2000, 1999, 50, 50));
    EXPECT_EQ (markerBounds (3, 100), juce::Rectangle<int> (2000, 1999, 50, 50));
}

TEST_F (FretboardTest, StringKeyWinsOverTheHandPosition)
{
    processor.currentFret = 5;
    paintOnce();
    EXPECT_EQ (fretboard.neckImage, fretboard.positionNeckImages[5]);

    processor.stringKey = 24;
    paintOnce();
    EXPECT_EQ (fretboard.neckImage, fretboard.stringSelectNeckImages[6]);   // string 1's picture

    processor.stringKey = 35;
    paintOnce();
    EXPECT_EQ (fretboard.neckImage, fretboard.stringSelectNeckImages[0]);   // string 7's picture

    // A position without a picture keeps the one drawn before.
    processor.stringKey = 0;
    processor.currentFret = 21;
    paintOnce();
    EXPECT_EQ (fretboard.neckImage, fretboard.stringSelectNeckImages[0]);
}

TEST_F (FretboardTest, HiddenDrawsNothing)
{
    fretboard.hidden = true;
    juce::Image canvas (juce::Image::ARGB, 624, 100, true);
    {
        juce::Graphics g (canvas);
        fretboard.paint (g);
    }

    for (int x = 0; x < 624; x += 13)
        for (int y = 0; y < 100; y += 7)
            ASSERT_EQ (canvas.getPixelAt (x, y).getAlpha(), 0);

    EXPECT_TRUE (fretboard.neckImage.isNull());
}

TEST_F (FretboardTest, TheChangeCheckRepaintsOnlyWhenThePictureMustChange)
{
    fretboard.refreshChangedMarkers();
    EXPECT_EQ (fretboard.cachedPosition, 0);
    EXPECT_EQ (fretboard.cachedStringKey, -1);

    processor.stringKey = 29;
    fretboard.refreshChangedMarkers();
    EXPECT_EQ (fretboard.cachedStringKey, 29);
    EXPECT_EQ (fretboard.cachedPosition, -1);
}

// In the window the neck stands at (45, 275) on the main page and goes below it on the setting page.
using FretboardInWindow = taliq::test::EditorFixture;

TEST_F (FretboardInWindow, NeckPlacedByPage)
{
    auto& e = open();
    EXPECT_EQ (e.fretboard.getBounds(), juce::Rectangle<int> (45, 275, 624, 100));
    EXPECT_FALSE (e.fretboard.hidden);

    e.togglePage();
    EXPECT_EQ (e.fretboard.getY(), 2000);
    EXPECT_TRUE (e.fretboard.hidden);
}
} // namespace
