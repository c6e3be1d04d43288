#pragma once

#include "processor/CustomTimer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

class TaliqAudioProcessor;

// The guitar neck of the main page: the picture lit for the hand position the performance layer
// chose (or for the string a string-select key forces), with a white "X" on every sounding note at
// its string and fret. It polls the processor's playing state: every millisecond for changes, and
// every five seconds it places every marker anew.
class Fretboard : public juce::Component
{
public:
    Fretboard();
    ~Fretboard() override;

    void paint (juce::Graphics& g) override;
    void resized() override {}

    // Captions and places the marker of string row r and note n at the fret its sounding note
    // lies on, or parks it outside when nothing sounds there or the note is off the string's frets.
    void placeNoteMarker (const juce::String& text, int stringRow, int note);
    void refreshChangedMarkers();
    void refreshAllMarkers();

    // A window off the screen stops the neck's timers; back on it, every marker is placed anew
    // before they run again.
    void rest();
    void wake();

    TaliqAudioProcessor* audioProcessor = nullptr;
    bool hidden = false;
    CustomTimer slowTimer;
    CustomTimer fastTimer;
    juce::Image neckImage;
    juce::Image stringSelectNeckImages[7];   // keys 35, 33, 31, 29, 28, 26, 24: strings 7 down to 1
    juce::Image positionNeckImages[21];      // hand position p at index p
    juce::Label noteMarkerLabels[8][128];
    int32_t markerNoteCache[8][128];
    int32_t cachedStringKey = 0;
    int32_t cachedPosition = 0;
    int32_t fretX[8][85] = {};
    int32_t stringY[8][85] = {};

private:
    void startTimers();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Fretboard)
};
