#pragma once

#include "tone/FretCurves.h"

// Most numbers of the tone model are given per string at frets 0, 12 and 24 and run along two
// straight lines between them: frets 0 to 12 with p = fret / 12 (fret 12 belongs to this half) and
// frets 13 to 24 with p = (fret - 12) / 12. p and the result are single precision. A fret outside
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
