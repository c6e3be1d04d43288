#pragma once

// The editor's pictures, drawn with juce::Graphics by the taliq-draw-pictures program. Each
// family of pictures has a file of its own; every function appends its pictures under the file
// names they are embedded from.

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace taliq::pictures
{
struct Picture
{
    juce::String fileName;
    juce::Image image;
};

using Pictures = std::vector<Picture>;

// An image of the given size, cleared to transparent (ARGB) or to opaque black (RGB).
juce::Image blankImage (int width, int height, bool withAlpha);

void addKnobs (Pictures& out);          // DrawPicturesKnobs.cpp
void addTitle (Pictures& out);          // DrawPicturesKnobs.cpp
void addBackgrounds (Pictures& out);    // DrawPicturesBodies.cpp
void addBodies (Pictures& out);         // DrawPicturesBodies.cpp
void addNecks (Pictures& out);          // DrawPicturesNeck.cpp
void addCats (Pictures& out);           // DrawPicturesCat.cpp
void addWaveforms (Pictures& out);      // DrawPicturesWaves.cpp

// The seven strings from x0 to x1, for a picture that holds the neck picture's origin at
// neckOrigin (the body pictures continue the neck's strings).
void drawStrings (juce::Graphics& g, float x0, float x1, juce::Point<float> neckOrigin);

// The neck's geometry in the neck pictures' own pixels (624 x 90). The Fretboard draws the neck
// at (3, 0) and places the "X" of a note on string s at fret f in a 50-pixel box at
// (fretX[f], stringY[s][f] - 1), its glyph centred horizontally and about 7 pixels below the
// box's top. Fret spaces are centred under those glyphs and strings run through them, so the
// body pictures continue the same strings.
namespace neck
{
constexpr int width = 624;
constexpr int height = 90;
constexpr int numFrets = 24;
constexpr int numStrings = 7;

// Centre of the "X" of fret f (0 = open string, drawn on the nut).
float markerCentreX (int fret);
float markerCentreY (int string, int fret);

// A fret wire's x: wire k (1 to 24) closes fret space k; wire 0 is the nut.
float fretWireX (int wire);

// The straight line of string s (1 = top, 7 = bottom) through its markers: y at x.
float stringY (int string, float x);

// Thickness of a string as drawn; the four lowest are wound.
float stringThickness (int string);
bool isWound (int string);

// Upper and lower edges of the fingerboard at x.
float edgeTopY (float x);
float edgeBottomY (float x);
} // namespace neck
} // namespace taliq::pictures
