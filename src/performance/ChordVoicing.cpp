#include "processor/PluginProcessor.h"

using namespace taliq::chords;

// Fingers the recognised chord near the hand: the nearest shape of the root to the hand position,
// an open shape near the nut for a few chords, the same shape one fret away when the root moves
// by a semitone, and the position and shape the chord-mode keys ask for.

namespace
{
const ShapeTemplate* findTemplate (int suffix, int slashType)
{
    const ShapeTemplate* plain = nullptr;

    for (int i = 0; i < numShapeTemplates; ++i)
    {
        const auto& t = shapeTemplates[i];

        if (t.suffix != suffix)
            continue;

        if (t.slashType == slashType && slashType != 0)
            return &t;

        if (t.slashType == 0)
            plain = &t;
    }

    return plain;
}

const OpenShape* findOpenShape (ChordCode code, int slashType)
{
    for (int i = 0; i < numOpenShapes; ++i)
    {
        const auto& s = openShapes[i];

        if (s.root == code.root && s.suffix == code.suffix && s.slashType == slashType)
            return &s;
    }

    return nullptr;
}

bool isPositionRequest (int key) { return key == 10 || key == 12 || key == 15 || key == 18 || key == 21; }
bool isShapeRequest (int key)    { return key >= 0 && key <= 3; }
} // namespace

void TaliqAudioProcessor::chooseChordVoicing()
{
    const auto& fingering = chordFingeringTable;
    const int request = chordPositionKey;

    if (isPositionRequest (request))
    {
        chordPosition = request - 10;

        if (! isChordPositionLatched)
            chordPositionKey = -1;

        hasPreviousChord = false;
    }

    const int p = juce::jlimit (0, 11, (int) chordPosition);
    chosenChordPosition = p;
    chordRoot = chordName.root;
    const bool hasRoot = isRoot (chordRoot);

    if (hasRoot)
    {
        // Nearest position holding a shape of this root; the lower one at equal distance.
        for (int k = 0; k < 12; ++k)
        {
            const int below = p - k, above = p + k;

            if (below >= 0 && fingering[(size_t) chordRoot][(size_t) below] != -1)
            {
                chosenChordPosition = below;
                break;
            }

            if (above < 12 && fingering[(size_t) chordRoot][(size_t) above] != -1)
            {
                chosenChordPosition = above;
                break;
            }
        }

        chordVoicingType = fingering[(size_t) chordRoot][(size_t) chosenChordPosition];
    }

    const OpenShape* openShape = nullptr;

    if (hasRoot && p < 3)
    {
        openShape = findOpenShape (chordName, slashChordType);

        if (openShape != nullptr && chordName == ChordCode { 10, sevenFlatNine } && p >= 2)
            openShape = nullptr;

        if (openShape != nullptr)
            chosenChordPosition = 0;
    }

    // A root one semitone away keeps the shape and moves the hand a fret. Where the new root has
    // no shape at that fret (the hand was moved since the last chord), the nearest shape stands.
    if (hasPreviousChord && hasRoot && isRoot (previousChordRoot))
    {
        const int step = (chordRoot - previousChordRoot + 12) % 12;
        int position = -1;

        if (previousChordRoot == 3 && chordRoot == 4 && p == 0)
            position = 4;
        else if (step == 1 && p < 11)
            position = p + 1;
        else if (step == 11 && p > 0)
            position = p - 1;

        if (position >= 0 && fingering[(size_t) chordRoot][(size_t) position] != -1)
        {
            chosenChordPosition = position;
            chordVoicingType = fingering[(size_t) chordRoot][(size_t) position];
            openShape = nullptr;
        }
    }

    hasPreviousChord = true;
    previousChordRoot = chordRoot;

    // A shape asked for while no chord is recognised waits for the next chord, and the strings
    // keep their fingering.
    bool keepVoicing = false;

    if (isShapeRequest (chordPositionKey))
    {
        if (hasRoot)
        {
            chordVoicingType = chordPositionKey;
            openShape = nullptr;
            chosenChordPosition = chordPositionTable[(size_t) chordRoot][(size_t) chordVoicingType];

            if (! isChordPositionLatched)
                chordPositionKey = -1;
        }
        else
        {
            keepVoicing = true;
        }
    }

    chordPosition = chosenChordPosition;
    currentFret = chosenChordPosition;

    if (keepVoicing)
        return;

    auto& v = chordVoicing;

    if (hasRoot && chordVoicingType >= 0 && chordVoicingType <= 3)
    {
        if (const auto* shapeTemplate = findTemplate (chordName.suffix, slashChordType))
        {
            const int baseFret = chordPositionTable[(size_t) chordRoot][(size_t) chordVoicingType];
            const auto& shape = shapeTemplate->shapes[chordVoicingType];

            for (int i = 0; i < 6; ++i)
            {
                const int string = 6 - i;
                const auto s = shapeStringOf (shape[i]);

                if (s.state == ShapeString::out)
                {
                    v.keyStrings[string] = 0;
                    continue;
                }

                v.frets[string] = baseFret + s.fret;

                // A shape reaching below the nut has no note on that string: it stays silent.
                if (v.frets[string] < 0)
                    v.keyStrings[string] = 0;
                else
                    v.keyStrings[string] = s.state == ShapeString::muted ? -string : string;
            }
        }
    }

    if (openShape != nullptr)
    {
        for (int i = 0; i < 6; ++i)
        {
            const int string = 6 - i;
            const auto s = shapeStringOf (openShape->shape[i]);
            v.frets[string] = s.fret;
            v.keyStrings[string] = s.state == ShapeString::out ? 0 : (s.state == ShapeString::muted ? -string : string);
        }
    }
    else if (chordName.root == noRoot)
    {
        for (int string = 1; string <= 6; ++string)
        {
            v.frets[string] = 0;
            v.keyStrings[string] = string;
        }
    }
}
