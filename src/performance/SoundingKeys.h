#pragma once

#include "performance/PassKeys.h"
#include "tone/FretCurves.h"

// Which keys sound a note, in each play mode and in chord mode: the rules the instrument plays by,
// which the render tool reads too, to tell of a song that would render silence.
namespace taliq::performance
{
// The highest fret a power chord's root, or the single note Auto Release Plus plays in its place,
// is played at: a key that lies higher on the string the hand chooses sounds nothing.
constexpr int highestPowerChordFret = 12;

// The power-chord modes that ring, "PC", "PC 5" and "PC 4": Auto Release acts on them, and Auto
// Release Plus plays their soft notes as single notes.
constexpr bool isRingingPowerChordMode (int mode)
{
    return mode == 36 || mode == 38 || mode == 41;
}

// Whether Auto Release Plus plays a note as a single note, placed as "Solo M" places it, in place
// of the mode's chord: both switches on, a ringing power-chord mode, and a note struck no harder
// than Auto Release Plus Velocity.
constexpr bool playsAsSingleNote (int mode, bool autoRelease, bool autoReleasePlus, float velocity, float softestChord)
{
    return autoRelease && autoReleasePlus && isRingingPowerChordMode (mode) && velocity <= softestChord;
}

// The notes the noise mode's harmonic comb is tuned for; it leaves any other note silent.
constexpr bool isOnHarmonicComb (int note)
{
    return note >= 47 && note <= 63;
}

// Keys 101 to 106, on which "PC M" strums all seven strings.
constexpr bool isSevenStringStrumKey (int key)
{
    return key >= 101 && key <= 106;
}

// Keys 101 to 106, 108, 110 and 112, on which "Solo" picks three strings at one fret.
constexpr bool isThreeStringShapeKey (int key)
{
    return isSevenStringStrumKey (key) || key == 108 || key == 110 || key == 112;
}

// Whether a key from 45 up, struck outside chord mode, sounds a note in this play mode (36 to 44),
// the hand choosing its string as no string key makes it: "Solo" and "Solo M" play every key to
// 100; "Noise" those on its comb; the power-chord modes a chord whose root lies on strings 5 to 7,
// so up to key 69, and a single note on any string, so up to key 88. The keys above 100 sound
// only where "PC M" strums or "Solo" picks three strings on them.
constexpr bool isKeySoundedInMode (int key, int mode, bool singleNote)
{
    if (key < 45 || key > 127 || ! isKeyPlayedInMode (key, mode))
        return false;

    if (key > 100)
        return (mode == 37 && isSevenStringStrumKey (key)) || (mode == 43 && isThreeStringShapeKey (key));

    switch (mode)
    {
        case 43: case 44:
            return true;

        case 40:
            return isOnHarmonicComb (key);

        case 36: case 37: case 38: case 39: case 41: case 42:
            if (singleNote)
                return key >= tone::openNoteOfString (7) && key <= tone::openNoteOfString (1) + highestPowerChordFret;

            return key <= tone::openNoteOfString (5) + highestPowerChordFret;

        default:
            return false;
    }
}

// The name of play mode 36 to 44, as the caption over its key shows it ("PC", "Solo M"); empty for
// any other.
constexpr const char* playModeName (int mode)
{
    constexpr const char* names[] { "PC", "PC M", "PC 5", "PC 5 M", "Noise", "PC 4", "PC 4 M", "Solo", "Solo M" };
    return mode >= 36 && mode <= 44 ? names[mode - 36] : "";
}

// Chord mode's right hand: the strums of the chord held, open and muted, the single strings, and
// the stop keys that damp the strings. Its other keys, and the left hand's, sound no string.
constexpr bool isOpenStrumKey (int key)
{
    return (key >= 65 && key <= 70) || key == 72 || key == 73;
}

constexpr bool isMutedStrumKey (int key)
{
    return key == 74 || key == 75 || (key >= 77 && key <= 82);
}

constexpr bool isStopKey (int key)
{
    return key == 64 || key == 76;
}

constexpr bool isSingleStringKey (int key)
{
    return key == 83 || key == 84 || key == 86 || key == 88 || key == 89 || key == 91 || key == 93;
}

// Whether a key sounds in chord mode: the right hand's strums, single strings and stops (whose
// damping noise is heard too).
constexpr bool isKeySoundedInChordMode (int key)
{
    return isOpenStrumKey (key) || isMutedStrumKey (key) || isStopKey (key) || isSingleStringKey (key);
}
} // namespace taliq::performance
