#pragma once

#include <array>
#include <cmath>
#include <optional>

// Curve rules shared by the tone model: where a note sits on the neck, and how a number given
// at frets 0, 12 and 24 is read at any fret in between.
namespace taliq::tone
{
constexpr int stringCount = 7;
constexpr int highestFret = 24;

/** True for the strings 1 (high E) to 7 (low B). */
constexpr bool isValidString (int string) noexcept
{
    return string >= 1 && string <= stringCount;
}

/** Open-string note of strings 1 to 7: 76, 71, 67, 62, 57, 52, 47; 0 for any other string. */
constexpr int openNoteOfString (int string) noexcept
{
    constexpr int openNotes[] { 0, 76, 71, 67, 62, 57, 52, 47 };
    return isValidString (string) ? openNotes[string] : 0;
}

/** True for the frets 0 to 24 that the tone tables cover. */
constexpr bool isFretOnNeck (int fret) noexcept
{
    return fret >= 0 && fret <= highestFret;
}

/** 2^(fret / 12) for the frets 0 to 24, as std::pow gives it: the render filters that follow
    the fret read it on every sample. */
inline const std::array<double, highestFret + 1> fretRatios = []
{
    std::array<double, highestFret + 1> ratios {};

    for (int fret = 0; fret <= highestFret; ++fret)
        ratios[(size_t) fret] = std::pow (2.0, (double) fret / 12.0);

    return ratios;
}();

/** The frequency ratio of a fret to its open string, 2^(fret / 12). */
inline double fretRatio (int fret) noexcept
{
    return isFretOnNeck (fret) ? fretRatios[(size_t) fret] : std::pow (2.0, (double) fret / 12.0);
}

/** Where a fret sits within its half of the neck. Frets 0 to 12 form the lower half with
    p = fret / 12 (so fret 12 is its far end, p = 1); frets 13 to 24 the upper half with
    p = (fret - 12) / 12. p is a float, as every curve of the tone model is read in single
    precision.
*/
struct FretPosition
{
    bool upperHalf = false;
    float p = 0.0f;
};

/** The position of a fret from 0 to 24; nothing for a fret off the neck. */
constexpr std::optional<FretPosition> fretPosition (int fret) noexcept
{
    if (! isFretOnNeck (fret))
        return std::nullopt;

    if (fret <= 12)
        return FretPosition { false, static_cast<float> (fret) / 12.0f };

    return FretPosition { true, static_cast<float> (fret - 12) / 12.0f };
}

/** A straight line from start (p = 0) to end (p = 1), in single precision. */
constexpr float lineAt (float start, float end, float p) noexcept
{
    return start + (end - start) * p;
}

/** A number that follows the fret: breakpoints at frets 0, 12 and 24, a straight line over each
    half of the neck. The upper half normally starts where the lower one ends; a few curves give
    it a start value of its own and so jump between frets 12 and 13.
*/
struct FretCurve
{
    /** The same value on every fret. */
    constexpr FretCurve (float constant) noexcept
        : FretCurve (constant, constant, constant)
    {
    }

    /** Breakpoints at frets 0, 12 and 24. */
    constexpr FretCurve (float atFret0, float atFret12, float atFret24) noexcept
        : atOpen (atFret0), atTwelfth (atFret12), upperStart (atFret12), atTop (atFret24)
    {
    }

    float atOpen;       // fret 0
    float atTwelfth;    // fret 12, the end of the lower half
    float upperStart;   // where the line of the upper half starts (at fret 12, reached from fret 13 on)
    float atTop;        // fret 24

    constexpr bool jumpsAfterTwelfth() const noexcept { return upperStart != atTwelfth; }
};

/** A curve whose upper half starts from its own value instead of the fret-12 value. */
constexpr FretCurve curveWithUpperStart (float atFret0, float atFret12, float upperStart, float atFret24) noexcept
{
    FretCurve curve (atFret0, atFret12, atFret24);
    curve.upperStart = upperStart;
    return curve;
}

/** The curve's value at a position on the neck. */
constexpr float valueAt (const FretCurve& curve, FretPosition position) noexcept
{
    return position.upperHalf ? lineAt (curve.upperStart, curve.atTop, position.p)
                              : lineAt (curve.atOpen, curve.atTwelfth, position.p);
}

/** The curve's value for an integer quantity: truncated toward zero (13.5 gives 13, -4.5 gives -4). */
constexpr int truncatedValueAt (const FretCurve& curve, FretPosition position) noexcept
{
    return static_cast<int> (valueAt (curve, position));
}

/** Note velocity measured against the reference velocity 0.78: rules that scale with velocity
    reach their reference value at 0.78, and harder notes (up to 2) extend the line beyond it.
*/
constexpr float velocityRelativeToReference (float velocity) noexcept
{
    return velocity / 0.78f;
}
} // namespace taliq::tone

//==============================================================================
// The same rule for the filter banks, as plain functions of the three breakpoints. A fret outside
// 0 to 24 extends the nearer line; callers that act only on frets 0 to 24 test the range first.

// Two-line curve whose upper line starts from its own value at fret 12, so the curve can jump
// between frets 12 and 13 (for a continuous curve upperAt12 equals at12).
inline float fretCurveWithJump (float at0, float at12, float upperAt12, float at24, int fret)
{
    if (fret <= 12)
        return taliq::tone::lineAt (at0, at12, (float) fret / 12.0f);

    return taliq::tone::lineAt (upperAt12, at24, (float) (fret - 12) / 12.0f);
}

inline float fretCurve (float at0, float at12, float at24, int fret)
{
    return fretCurveWithJump (at0, at12, at12, at24, fret);
}

// One straight line over the whole neck, from at0 at fret 0 to at24 at fret 24.
inline float neckLine (float at0, float at24, int fret)
{
    return taliq::tone::lineAt (at0, at24, (float) fret / 24.0f);
}
