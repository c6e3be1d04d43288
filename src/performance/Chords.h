#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>

// Chord mode's names for chords, made and kept on the audio thread without allocating: a chord is
// a root (a row of the chord tables, counted in semitones above E) and a suffix, and its display
// name is a small code that the editor turns into text whenever it wants to show it.
namespace taliq::chords
{
// The chord kinds the recogniser tells apart, in the order of the shape templates.
enum Suffix : int8_t
{
    sus4, sevenSus4, major, minor, six, minorSix, seven, minorSeven, majorSeven, minorMajorSeven,
    add9, minorAdd9, nine, sevenFlatNine, sevenSharpNine, majorNine, minorNine, minorMajorSevenNine,
    aug, dim, dim7, minorSevenFlatFive,
    numSuffixes
};

// Root codes: a table row 0 ("EN") to 11 ("DS"), or one of these.
inline constexpr int8_t unsetRoot = -2;   // nothing recognised yet
inline constexpr int8_t noRoot = -1;      // "No": fewer than three keys, or no root key held

inline constexpr bool isRoot (int root) noexcept { return root >= 0 && root < 12; }

// Table row of a pitch class counted from C (the chord keys 36 to 47 are C to B), and back.
inline constexpr int rootOfPitchClass (int pitchClass) noexcept { return (pitchClass + 8) % 12; }
inline constexpr int pitchClassOfRoot (int root) noexcept { return (root + 4) % 12; }

// A chord code: root code and suffix, or "No" (root noRoot), or nothing yet (unsetRoot).
struct ChordCode
{
    int8_t root = unsetRoot;
    int8_t suffix = major;

    static constexpr ChordCode no() noexcept { return { noRoot, major }; }
    bool isChord() const noexcept { return isRoot (root); }
    bool operator== (const ChordCode& other) const noexcept
    {
        return root == other.root && (! isRoot (root) || suffix == other.suffix);
    }
    bool operator!= (const ChordCode& other) const noexcept { return ! (*this == other); }
};

// Text of a code: "CNm7", "No" or "" (the chord codes the voicer's tables are keyed by).
juce::String codeText (ChordCode code);

// Suffix text ("", "m", "7sus4", "m7(-5)" ...) and two-letter root code ("EN" ... "DS").
const char* suffixText (int suffix) noexcept;
const char* rootCodeText (int root) noexcept;

// The display name of a chord as the editor shows it ("C", "C#m", "Dbdim", "Am/C", "No", or
// empty before the first chord), as a code that fits one atomic word.
struct ChordDisplay
{
    enum Kind : uint8_t { empty, no, plain, slash };

    Kind kind = empty;
    uint8_t root = 0;     // plain: table row of the root; slash: the bass, a pitch class from C
    uint8_t detail = 0;   // plain: the suffix; slash: the shape, 0 to 3 for types 11, 12, 21, 22

    uint32_t pack() const noexcept { return (uint32_t) kind | ((uint32_t) root << 8) | ((uint32_t) detail << 16); }
    static ChordDisplay unpack (uint32_t packed) noexcept
    {
        return { (Kind) (packed & 0xff), (uint8_t) ((packed >> 8) & 0xff), (uint8_t) ((packed >> 16) & 0xff) };
    }
    bool operator== (const ChordDisplay& o) const noexcept { return pack() == o.pack(); }
};

// Fixed-size text, filled without allocating.
struct ChordText
{
    char text[16] = {};
    const char* c_str() const noexcept { return text; }
};

ChordText displayText (ChordDisplay display) noexcept;

// The chord name the audio thread writes and the editor reads while it does: one atomic word.
class SharedChordName
{
public:
    void set (ChordDisplay display) noexcept { packed.store (display.pack(), std::memory_order_relaxed); }
    ChordDisplay get() const noexcept { return ChordDisplay::unpack (packed.load (std::memory_order_relaxed)); }
    ChordText text() const noexcept { return displayText (get()); }
    juce::String toString() const { return juce::String (text().c_str()); }

private:
    std::atomic<uint32_t> packed { ChordDisplay().pack() };
};

//==============================================================================
// Shapes are written as the fret of strings 6 (lowest) to 1: relative to the shape's base fret in
// the templates, absolute in the open shapes. Two marks stand beside the plain numbers.
inline constexpr int16_t x = 100;                                              // left out
inline constexpr int16_t m (int fret) noexcept { return (int16_t) (200 + fret); }   // struck muted

struct ShapeString
{
    enum State : int8_t { out, sounding, muted };

    int fret = 0;
    State state = out;
};

inline constexpr ShapeString shapeStringOf (int16_t written) noexcept
{
    if (written == x)
        return { 0, ShapeString::out };

    if (written >= 150)
        return { written - 200, ShapeString::muted };

    return { written, ShapeString::sounding };
}

using Shape = int16_t[6];

// The shapes of one chord kind for the voicing types 0 to 3 (the open E, D, C and A shapes).
struct ShapeTemplate
{
    int8_t suffix;
    int8_t slashType;   // 0, or the slash shape that uses this form instead of the plain one
    Shape shapes[4];
};

// A fixed shape near the nut that replaces the template for one chord code.
struct OpenShape
{
    int8_t root;
    int8_t suffix;
    int8_t slashType;
    Shape shape;
};

extern const ShapeTemplate shapeTemplates[];
extern const int numShapeTemplates;
extern const OpenShape openShapes[];
extern const int numOpenShapes;

// Display roots by table row; chords with the minor prefix write three of the sharps as sharps.
extern const char* const displayRoots[12];
extern const char* const minorDisplayRoots[12];

// Display texts of the slash chords, by bass (pitch class from C) and shape (types 11, 12, 21, 22).
extern const char* const slashChordTexts[12][4];

//==============================================================================
// The fingering chord mode plays, by string 1 to 6 (index 0 unused), and the state of the strum
// sequencer and the single-string keys that play it.
struct ChordVoicing
{
    int32_t frets[7] = {};                                // stale where the string is left out
    int32_t keyStrings[7] = { 0, 1, 2, 3, 4, 5, 6 };     // s sounding, -s struck muted, 0 left out
    int32_t strumSampleCount = 0;                         // samples of the running strum
    int32_t strumModWheel = 0;                            // CC 1 when the strum began
    int32_t strumNextStep = 1, strumNextStepSample = 0;   // the step due next and its sample count
    int32_t lowestString = 0, previousLowestString = 0;   // of the lowest-note key, 0 none
    int32_t keyNotes[7] = {}, previousKeyNotes[7] = {};   // open note + fret, 0 left out
    int32_t previousKeyStrings[7] = { 0, 1, 2, 3, 4, 5, 6 };
};
} // namespace taliq::chords
