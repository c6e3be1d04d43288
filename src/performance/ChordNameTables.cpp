#include "performance/Chords.h"

// The names chord mode gives its chords.
namespace taliq::chords
{
namespace
{
const char* const suffixTexts[numSuffixes] = {
    "sus4", "7sus4", "", "m", "6", "m6", "7", "m7", "M7", "mM7",
    "add9", "madd9", "9", "7(-9)", "7(+9)", "M9", "m9", "mM7(9)",
    "aug", "dim", "dim7", "m7(-5)",
};
} // namespace

// By table row, from E.
const char* const displayRoots[12]      = { "E", "F", "F#", "G", "Ab", "A", "Bb", "B", "C", "Db", "D", "Eb" };
// Chords with the minor prefix spell three of the sharps as sharps.
const char* const minorDisplayRoots[12] = { "E", "F", "F#", "G", "G#", "A", "Bb", "B", "C", "C#", "D", "D#" };

// By bass (C to B) and shape: a minor chord over its third, a minor chord over its fifth, a
// major chord over its third, a major chord over its fifth.
const char* const slashChordTexts[12][4] = {
    //  11          12          21          22
    { "Am/C",   "Fm/C",   "Ab/C",   "F/C"   },  // C
    { "Bbm/Db", "F#m/C#", "A/C#",   "F#/C#" },  // C#
    { "Bm/D",   "Gm/D",   "Bb/D",   "G/D"   },  // D
    { "Cm/Eb",  "G#m/D#", "B/D#",   "Ab/Eb" },  // D#
    { "C#m/E",  "Am/E",   "C/E",    "A/E"   },  // E
    { "Dm/F",   "Bbm/F",  "Db/F",   "Bb/F"  },  // F
    { "D#m/F#", "Bm/F#",  "D/F#",   "B/F#"  },  // F#
    { "Em/G",   "Cm/G",   "Eb/G",   "C/G"   },  // G
    { "Fm/Ab",  "C#m/G#", "E/G#",   "Db/Ab" },  // G#
    { "F#m/A",  "Dm/A",   "F/A",    "D/A"   },  // A
    { "Gm/Bb",  "D#m/A#", "F#/A#",  "Eb/Bb" },  // A#
    { "G#m/B",  "Em/B",   "G/B",    "E/B"   },  // B
};

const char* suffixText (int suffix) noexcept
{
    return suffix >= 0 && suffix < numSuffixes ? suffixTexts[suffix] : "";
}
} // namespace taliq::chords
