/*
 * Recognises a chord from the held chord keys and publishes its name. The lowest held key from 36
 * to 47 is taken as the root. The keys up to 15 semitones above it are gathered into a table of
 * held intervals, which is classified into a suffix and tested for one of four slash shapes. A
 * slash shape replaces the plain chord. The result goes to chordRootCode and, as a packed display
 * code, to slashChordName. The text helpers turn chord codes and display codes into text, and
 * displayText fills a fixed buffer without allocating.
 */
#include "processor/PluginProcessor.h"

#include <cstring>

using namespace taliq::chords;

//==============================================================================
namespace taliq::chords
{
const char* rootCodeText (int root) noexcept
{
    if (isRoot (root))
        return taliq::tables::chordRootCodes[root];

    // A negative code other than noRoot, such as unsetRoot, or a code of 12 or more yields the
    // empty string.
    return root == noRoot ? "No" : "";
}

juce::String codeText (ChordCode code)
{
    // For "No" or an unset code, only the root text is returned, with no suffix appended.
    if (! code.isChord())
        return rootCodeText (code.root);

    return juce::String (rootCodeText (code.root)) + suffixText (code.suffix);
}

namespace
{
// Picks minorDisplayRoots over displayRoots in displayText.
bool hasMinorPrefix (int suffix)
{
    switch (suffix)
    {
        case minor: case minorSix: case minorSeven: case minorMajorSeven: case minorAdd9:
        case minorNine: case minorMajorSevenNine:
            return true;
        default:
            return false;
    }
}

void append (ChordText& t, const char* text) noexcept
{
    const auto used = std::strlen (t.text);
    // The copy is bounded by the space left in the 16-byte buffer, keeping one byte for the
    // terminator, so overlong text is cut short. For example, with 3 characters used, at most 12
    // more are copied.
    std::strncat (t.text, text, sizeof (t.text) - 1 - used);
}
} // namespace

ChordText displayText (ChordDisplay display) noexcept
{
    ChordText t;

    switch (display.kind)
    {
        case ChordDisplay::no:
            append (t, "No");
            break;

        case ChordDisplay::plain:
            if (isRoot (display.root) && display.detail < numSuffixes)
            {
                append (t, hasMinorPrefix (display.detail) ? minorDisplayRoots[display.root] : displayRoots[display.root]);
                append (t, suffixText (display.detail));
            }
            break;

        case ChordDisplay::slash:
            // These bounds keep the lookup inside slashChordTexts[12][4]; both fields are
            // unsigned, so no negative index can pass.
            if (display.root < 12 && display.detail < 4)
                append (t, slashChordTexts[display.root][display.detail]);
            break;

        case ChordDisplay::empty:
        default:
            break;
    }

    return t;
}
} // namespace taliq::chords

//==============================================================================
namespace
{
// Maps a slash type to the column of slashChordTexts and the detail of ChordDisplay; -1 makes
// makeSlashChordName return "No".
int slashShapeIndex (int slashType)
{
    switch (slashType)
    {
        case 11: return 0;
        case 12: return 1;
        case 21: return 2;
        case 22: return 3;
        default: return -1;
    }
}

// The suffix of the chord built on the held intervals above the root (h[i]: root + i held).
int8_t suffixOfIntervals (const bool (&h)[16])
{
    // Perfect fifth without the sharp fifth. Example: root, h[3], h[7] and h[10] held gives
    // isMinor with one seventh, so minorSeven.
    if (h[7] && ! h[8])
    {
        if (h[5])
            return h[10] ? sevenSus4 : sus4;

        const bool isMinor = h[3] && ! h[4];
        // The ninth counts an octave up too (h[14]), and a flat or sharp ninth beside it cancels
        // it.
        const bool ninth = (h[2] || h[14]) && ! h[13] && ! h[15];
        const bool majorThird = h[4] && ! h[3];
        const auto triad = isMinor ? minor : major;

        if (h[9])
            return isMinor ? minorSix : six;

        if (! h[10] && ! h[11])
            return ninth ? (isMinor ? minorAdd9 : add9) : triad;

        if (h[11] && ! h[10])
        {
            if (ninth)
                return isMinor ? minorMajorSevenNine : majorNine;

            return isMinor ? minorMajorSeven : majorSeven;
        }

        if (h[10] && ! h[11])
        {
            if (majorThird && h[13] && ! h[14] && ! h[15])
                return sevenFlatNine;
            if (ninth)
                return isMinor ? minorNine : nine;
            if (majorThird && h[15] && ! h[13] && ! h[14])
                return sevenSharpNine;

            return isMinor ? minorSeven : seven;
        }

        return triad;   // both sevenths
    }

    // No perfect fifth, or both fifths: never minor.
    if (h[8] && ! h[3] && ! h[5] && ! h[6] && ! h[7])
        return aug;

    // Minor third and flat fifth only, with no major third, fourth, fifth or sharp fifth.
    if (h[3] && h[6] && ! h[4] && ! h[5] && ! h[7] && ! h[8])
    {
        if (h[9] && ! h[10])
            return dim7;
        if (h[10] && ! h[9])
            return minorSevenFlatFive;

        return dim;
    }

    // Anything else, including a root with both fifths, falls back to major.
    return major;
}

// The slash shape the intervals form, tested in this order; 0 for none.
int slashTypeOfIntervals (const bool (&h)[16])
{
    // The first matching test wins. Example: bass plus h[4] and h[9] with no 5 to 8 gives 11.
    if (h[4] && h[9] && ! h[5] && ! h[6] && ! h[7] && ! h[8])
        return 11;
    if (h[5] && h[8] && ! h[4] && ! h[6] && ! h[7] && ! h[9])
        return 12;
    if (h[3] && h[8] && ! h[4] && ! h[7] && ! h[9])
        return 21;
    if (h[5] && h[9] && ! h[4] && ! h[6] && ! h[7] && ! h[8])
        return 22;

    return 0;
}
} // namespace

ChordCode TaliqAudioProcessor::recogniseChord()
{
    // Cleared on each call so a slash type from an earlier chord never carries over.
    slashChordType = 0;
    ChordCode result = ChordCode::no();
    int rootKey = -1;

    if (heldChordKeyCount >= 1)
        for (int key = 36; key <= 47; ++key)
            if (isChordKeyHeld[key])
            {
                rootKey = key;
                break;
            }

    if (rootKey >= 0)
    {
        bool h[16] = {};

        // Intervals reaching past key 62 count as not held.
        for (int i = 1; i <= 15; ++i)
            h[i] = rootKey + i <= 62 && isChordKeyHeld[rootKey + i];

        // Example: key 36 is pitch class 0, and (0 + 8) % 12 gives table row 8.
        result = { (int8_t) rootOfPitchClass (rootKey - 36), suffixOfIntervals (h) };
        slashChordType = slashTypeOfIntervals (h);
    }

    // Two keys name no chord, and leave the last root standing for the chord-change test.
    if (heldChordKeyCount < 3)
    {
        slashChordName.set ({ ChordDisplay::no });
        return ChordCode::no();
    }

    // Set before the slash test, which may replace it with the slash chord's root or noRoot.
    chordRootCode = result.root;

    if (result.isChord())
        slashChordName.set ({ ChordDisplay::plain, (uint8_t) result.root, (uint8_t) result.suffix });
    else
        slashChordName.set ({ ChordDisplay::no });

    // A slash shape overrides the plain chord; if it yields no chord, the whole result becomes
    // "No".
    if (slashChordType != 0)
    {
        const auto slash = makeSlashChordName (rootKey, slashChordType);

        if (slash.isChord())
            return slash;

        chordRootCode = noRoot;
        slashChordName.set ({ ChordDisplay::no });
        return ChordCode::no();
    }

    return result;
}

// A minor or major chord over its third returns the bass's sixth chord, which the voicer plays
// in its slash form; over its fifth it returns the upper chord itself, a fourth above the bass.
ChordCode TaliqAudioProcessor::makeSlashChordName (int bassKey, int slashType)
{
    const int shape = slashShapeIndex (slashType);

    if (bassKey < 36 || bassKey > 47 || shape < 0)
        return ChordCode::no();

    const int bassPitch = bassKey - 36;
    ChordCode code;

    // Example: bass key 36 with type 12 gives pitch class 0, then pitch class 5, row (5 + 8) % 12
    // = 1, minor; the display stays slash with bass 0 and shape 1.
    if (slashType == 11 || slashType == 21)
        code = { (int8_t) rootOfPitchClass (bassPitch), six };
    else
        code = { (int8_t) rootOfPitchClass (bassPitch + 5), slashType == 12 ? minor : major };

    // Replaces the root and plain display that recogniseChord set just before.
    chordRootCode = code.root;
    slashChordName.set ({ ChordDisplay::slash, (uint8_t) bassPitch, (uint8_t) shape });
    return code;
}
