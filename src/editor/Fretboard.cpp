/*
 * Draws the neck picture and moves one white label per string row and note so each sounding note
 * shows at its string and fret. The constructor loads the pictures, fills the per-string fret
 * coordinates from the neck tables and starts both timers, which do nothing until audioProcessor
 * is set. The fast pass repaints only when the string key or hand position changed and re-places
 * only markers whose table entry differs from markerNoteCache, while the slow pass re-places all
 * of them.
 */
#include "editor/Fretboard.h"

#include "editor/EmbeddedImages.h"
#include "editor/NeckMarkerTables.h"
#include "processor/PluginProcessor.h"

namespace
{
// Both refresh passes scan only notes 45 to 100, so markers of other notes are never placed by
// them.
constexpr int firstMarkedNote = 45;
constexpr int lastMarkedNote = 100;
// Used for both coordinates of row 0's single cell, where every unplaced marker is sent.
constexpr int markerParkingPlace = 2000;

// String picture of a string-select key, or -1 for any other key.
int stringPictureIndexForKey (int key)
{
    // Key 35 gives index 0, which the constructor loads with the seven-string picture, down to key
    // 24 at index 6 with the one-string picture.
    switch (key)
    {
        case 35: return 0;
        case 33: return 1;
        case 31: return 2;
        case 29: return 3;
        case 28: return 4;
        case 26: return 5;
        case 24: return 6;
        default: return -1;
    }
}
} // namespace

Fretboard::Fretboard()
{
    for (int i = 0; i < 7; ++i)
        stringSelectNeckImages[i] = taliq::editor::embeddedImage (("taliq_neck_" + juce::String (7 - i) + "s_png").toRawUTF8());

    for (int p = 0; p < 21; ++p)
        positionNeckImages[p] = taliq::editor::embeddedImage (("taliq_neck_" + juce::String (p) + "_png").toRawUTF8());

    // A -1 in every cell makes the first fast pass place any marker whose table entry is already
    // something other than -1.
    for (auto& row : markerNoteCache)
        std::fill (std::begin (row), std::end (row), -1);

    // Row 0 holds the parking place outside the component; rows 1 to 7 are the strings.
    fretX[0][0] = markerParkingPlace;
    stringY[0][0] = markerParkingPlace;

    for (int string = 1; string <= 7; ++string)
    {
        for (int fret = 0; fret < taliq::neck::numMarkerFrets; ++fret)
        {
            fretX[string][fret] = taliq::neck::markerBoxX[fret];
            stringY[string][fret] = taliq::neck::markerLineY[string - 1][fret];
        }
    }

    slowTimer.callback = [this] (CustomTimer&) { refreshAllMarkers(); };
    fastTimer.callback = [this] (CustomTimer&) { refreshChangedMarkers(); };
    startTimers();

    for (auto& row : noteMarkerLabels)
    {
        for (auto& label : row)
        {
            addAndMakeVisible (label);
            label.setColour (juce::Label::textColourId, juce::Colour (0xffffffff));
            label.setJustificationType (juce::Justification::centredTop);
            label.setFont (juce::Font (18.0f, juce::Font::plain));
            label.setText ({}, juce::dontSendNotification);
        }
    }
}

Fretboard::~Fretboard()
{
    // Both timers' callbacks capture this, so they are stopped before the members go away.
    rest();
}

void Fretboard::startTimers()
{
    slowTimer.startTimer (5000);
    fastTimer.startTimer (1);
}

void Fretboard::rest()
{
    fastTimer.stopTimer();
    slowTimer.stopTimer();
}

void Fretboard::wake()
{
    refreshAllMarkers();
    startTimers();
}

void Fretboard::paint (juce::Graphics& g)
{
    if (hidden || audioProcessor == nullptr)
        return;

    // A held string key wins over the hand position; an unknown key or a position outside 0 to 20
    // leaves the previous picture in neckImage.
    if (const int key = audioProcessor->stringKey.get(); key != 0)
    {
        if (const int index = stringPictureIndexForKey (key); index >= 0)
            neckImage = stringSelectNeckImages[index];
    }
    else if (const int position = audioProcessor->currentFret.get(); position >= 0 && position <= 20)
    {
        neckImage = positionNeckImages[position];
    }

    g.drawImageAt (neckImage, 3, 0);
}

void Fretboard::placeNoteMarker (const juce::String& text, int stringRow, int note)
{
    if (audioProcessor == nullptr || stringRow < 0 || stringRow > 7 || note < 0 || note > 127)
        return;

    const int sounding = audioProcessor->stringNoteTable[stringRow][note].get();
    // Row 0, a negative table entry or a fret outside the marker table all leave the marker at the
    // parking cell.
    int x = fretX[0][0], y = stringY[0][0];

    if (stringRow >= 1 && sounding >= 0)
    {
        // For example, a sounding note 5 above the string's open note gives fret 5, and the label
        // goes to that string's fret-5 box.
        const int fret = sounding - TaliqAudioProcessor::openNoteOfString (stringRow);

        if (fret >= 0 && fret < taliq::neck::numMarkerFrets)
        {
            x = fretX[stringRow][fret];
            y = stringY[stringRow][fret];
        }
    }

    auto& label = noteMarkerLabels[stringRow][note];
    label.setColour (juce::Label::textColourId, juce::Colour (0xffffffff));
    label.setJustificationType (juce::Justification::centredTop);
    label.setFont (juce::Font (15.0f, juce::Font::plain));
    label.setText (text, juce::dontSendNotification);
    label.setBounds (x, y - 1, 50, 50);
}

void Fretboard::refreshChangedMarkers()
{
    if (audioProcessor == nullptr)
        return;

    if (const int key = audioProcessor->stringKey.get(); key != 0)
    {
        if (key != cachedStringKey)
        {
            repaint();
            cachedStringKey = key;
        }

        // Clearing the other cache makes a later switch back repaint even when the value is the
        // one seen before: position 3, a key held, then released with the position still 3.
        cachedPosition = -1;
    }
    else
    {
        if (const int position = audioProcessor->currentFret.get(); position != cachedPosition)
        {
            repaint();
            cachedPosition = position;
        }

        cachedStringKey = -1;
    }

    for (int row = 0; row < 8; ++row)
    {
        for (int note = firstMarkedNote; note <= lastMarkedNote; ++note)
        {
            // Only cells whose entry moved since the last pass are re-placed, so a label is
            // touched only when its note's state changes.
            if (audioProcessor->stringNoteTable[row][note].get() != markerNoteCache[row][note])
            {
                placeNoteMarker ("X", row, note);
                markerNoteCache[row][note] = audioProcessor->stringNoteTable[row][note].get();
            }
        }
    }
}

void Fretboard::refreshAllMarkers()
{
    if (audioProcessor == nullptr)
        return;

    for (int row = 0; row < 8; ++row)
    {
        for (int note = firstMarkedNote; note <= lastMarkedNote; ++note)
        {
            // Every cell is re-placed and cached regardless of what changed.
            placeNoteMarker ("X", row, note);
            markerNoteCache[row][note] = audioProcessor->stringNoteTable[row][note].get();
        }
    }

    repaint();
}
