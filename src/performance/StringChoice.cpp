#include "processor/PluginProcessor.h"
#include "performance/SoundingKeys.h"

namespace
{
bool isPowerChordMode (int mode) { return mode >= 36 && mode <= 42; }
bool isSoloMode (int mode)       { return mode == 43 || mode == 44; }

// The highest hand position: the power-chord and noise modes stay in the lower neck.
int positionLimit (int mode) { return isPowerChordMode (mode) ? 8 : 20; }

// "PC 4" plays the key's fifth and octave two frets higher, so its windows sit two frets lower.
int modeShift (int mode) { return (mode == 41 || mode == 42) ? 2 : 0; }

// The strings a key for strings 4 to 1 gives in the solo modes, by note range (fret = note
// minus the string's open note). Columns: strings 7, 6, 5, 4, 3, 2, 1.
struct NoteRange { int lowest, highest; };

constexpr int soloStringKeys[] = { 29, 28, 26, 24 };

constexpr NoteRange soloStringKeyRanges[4][7] = {
    //  7           6           5           4           3           2           1
    { { 45, 51 }, { 52, 56 }, { 57, 61 }, { 62, 86 }, { 87, 91 }, { 92, 95 }, { 96, 100 } },  // 29 (4)
    { { 45, 51 }, { 52, 56 }, { 57, 61 }, { 62, 66 }, { 67, 91 }, { 92, 95 }, { 96, 100 } },  // 28 (3)
    { { 45, 51 }, { 52, 56 }, { 57, 61 }, { 62, 66 }, { 67, 70 }, { 71, 95 }, { 96, 100 } },  // 26 (2)
    { { 45, 51 }, { 52, 56 }, { 57, 61 }, { 62, 66 }, { 67, 70 }, { 71, 75 }, { 76, 100 } },  // 24 (1)
};
} // namespace

//==============================================================================
void TaliqAudioProcessor::chooseStringAndPosition (int note, int fromNote, int position)
{
    chooseStringAndPositionInMode (note, fromNote, position, playMode);
}

void TaliqAudioProcessor::applyStringKey (int note, int key, bool forced)
{
    applyStringKeyInMode (note, key, forced, playMode);
}

void TaliqAudioProcessor::chooseStringAndPositionInMode (int note, int fromNote, int position, int mode)
{
    if (note < 45 || note > 100)
        return;

    const bool solo = isSoloMode (mode);
    const int limit = positionLimit (mode);
    const int shift = modeShift (mode);

    int pos = juce::jmax (0, position);

    if (isPowerChordMode (mode))
        pos = juce::jmin (pos, 8);

    int step = note - fromNote;

    if ((step != -1 && step != 1) || positionShift == 2)
        step = 0;

    positionShift = step;

    const int i = 62 + pos - shift;
    const int l = 62 + pos;

    auto place = [this] (int string, int fret)
    {
        currentString = string;
        currentFret = fret;
    };

    auto finish = [this, limit]
    {
        currentFret = juce::jlimit (0, limit, currentFret.get());
    };

    // A semitone step just past a window keeps the string of the note before it and moves the
    // hand by one fret; the next note then counts as no step.
    if (pos > 0 && positionShift == -1)
    {
        int string = 0;

        if (note == i - 16)                 string = 7;
        else if (note == i - 11)            string = 6;
        else if (note == i - 6)             string = 5;
        else if (solo && note == l - 1)     string = 4;
        else if (solo && note == l + 4)     string = 3;
        else if (solo && note == l + 8)     string = 2;
        else if (solo && note == l + 13)    string = 1;

        if (string != 0)
        {
            place (string, pos - 1);
            positionShift = 2;
            finish();
            return;
        }
    }

    if (pos < limit && positionShift == 1)
    {
        int string = 0;

        if (note == i - 10)                 string = 7;
        else if (note == i - 5)             string = 6;
        else if (note == i)                 string = 5;
        else if (solo && note == l + 5)     string = 4;
        else if (solo && note == l + 9)     string = 3;
        else if (solo && note == l + 14)    string = 2;
        else if (solo && note == l + 19)    string = 1;

        if (string != 0)
        {
            place (string, pos + 1);
            positionShift = 2;
            finish();
            return;
        }
    }

    // The hand's window on each string, from string 7 upwards.
    struct Window { int string, lowest, highest; bool soloOnly; };
    const Window windows[] = {
        { 7, i - 15, i - 11, false },
        { 6, i - 10, i - 6,  false },
        { 5, i - 5,  i - 1,  false },
        { 4, l,      l + 4,  true },
        { 3, l + 5,  l + 8,  true },
        { 2, l + 9,  l + 13, true },
        { 1, l + 14, l + 18, true },
    };

    for (const auto& w : windows)
    {
        if ((solo || ! w.soloOnly) && note >= w.lowest && note <= w.highest)
        {
            place (w.string, pos);
            finish();
            return;
        }
    }

    if (isPowerChordMode (mode) && note > i - 1)
        place (5, note - 57 + shift);
    else if (solo && note > i + 18)
        place (1, note - 76);
    else if (note <= 66)
        place (7, note - 47 + shift);

    finish();
}

void TaliqAudioProcessor::applyStringKeyInMode (int note, int key, bool forced, int mode)
{
    if (key == 0 || note < 45 || note > 100)
        return;

    const bool solo = isSoloMode (mode);
    const bool fourthMode = mode == 41 || mode == 42;
    const int shift = modeShift (mode);

    // Fret 24 in the solo modes, 12 in the power-chord modes, two more with S Force, two fewer
    // where the mode sounds two frets higher.
    const int f = 2 * ((forced && ! solo) ? 1 : 0) - 2 * (fourthMode ? 1 : 0) - 12 * (isPowerChordMode (mode) ? 1 : 0);
    const int g = note + shift;

    auto place = [this] (int string, int fret)
    {
        currentString = string;
        currentFret = fret;
    };

    if (key == 35 || key == 33 || key == 31)
    {
        if (key == 35)   // "S 7"
        {
            if (note >= (fourthMode ? 45 : 47) && note <= f + 71)  place (7, g - 47);
            else if (note > f + 71 && note <= f + 76)              place (6, g - 52);
            else if (note > f + 76)                                place (5, g - 57);
        }
        else if (key == 33)   // "S 6"
        {
            if (note < (fourthMode ? 50 : 52))                     place (7, g - 47);
            else if (note <= f + 76)                               place (6, g - 52);
            else                                                   place (5, g - 57);
        }
        else   // "S 5"
        {
            if (note < (fourthMode ? 50 : 52))                     place (7, g - 47);
            else if (note < (fourthMode ? 55 : 57))                place (6, g - 52);
            else if (note <= f + 81)                               place (5, g - 57);
        }

        // In the solo modes high notes climb to the upper strings, the last rule winning.
        if (solo)
        {
            if (note > 81) place (4, note - 62);
            if (note > 86) place (3, note - 67);
            if (note > 91) place (2, note - 71);
            if (note > 95) place (1, note - 76);
        }
    }
    else if (solo)
    {
        for (int row = 0; row < 4; ++row)
        {
            if (soloStringKeys[row] != key)
                continue;

            for (int column = 0; column < 7; ++column)
            {
                const auto range = soloStringKeyRanges[row][column];
                const int string = 7 - column;

                if (note >= range.lowest && note <= range.highest)
                    place (string, note - openNoteOfString (string));
            }
        }
    }

    currentFret = juce::jlimit (0, positionLimit (mode), currentFret.get());
}

void TaliqAudioProcessor::choosePlayedNoteString (bool allowAutoReleasePlus)
{
    previousFret = currentFret;
    previousString = currentString;

    chooseStringAndPosition (lastNote, previousNote, currentFret);
    applyStringKey (lastNote, stringKey, isStringForced);

    // A soft note that auto release will play as a single note is placed as "Solo M" places it.
    const bool autoReleasePlus = allowAutoReleasePlus
                                  && taliq::performance::playsAsSingleNote (playMode, isAutoRelease->get(), isAutoReleaseP->get(),
                                                                            midiVelocity, autoReleasePVelo->get());

    if (autoReleasePlus)
    {
        chooseStringAndPositionInMode (lastNote, previousNote, currentFret, 44);
        applyStringKeyInMode (lastNote, stringKey, isStringForced, 44);
    }

    if (! isStringForced)
        stringKey = 0;

    if (juce::isPositiveAndBelow (lastNote, 128))
        noteString[lastNote] = currentString;
}
