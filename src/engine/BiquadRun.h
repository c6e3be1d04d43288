#pragma once

#include "processor/BiquadFilter.h"

// One filter over a run of consecutive samples, in place, as processSample on each in turn would:
// the same products and sums in the same order, with the coefficients and the history held in
// locals for the run instead of being read and written back through the filter on every sample.
inline void processBiquadRun (BiquadFilter& f, float* samples, int numSamples) noexcept
{
    const float nb0 = f.nb0, nb1 = f.nb1, nb2 = f.nb2, na1 = f.na1, na2 = f.na2;
    float x1 = f.x1, x2 = f.x2, y1 = f.y1, y2 = f.y2;

    for (int i = 0; i < numSamples; ++i)
    {
        const float x = samples[i];
        const float y = (nb1 * x1 + nb0 * x) + nb2 * x2 - na1 * y1 - na2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        samples[i] = y;
    }

    f.x1 = x1;
    f.x2 = x2;
    f.y1 = y1;
    f.y2 = y2;
}
