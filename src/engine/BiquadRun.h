#pragma once

#include "processor/BiquadFilter.h"

// One filter over a run of consecutive samples, in place, as processSample on each in turn would.
// The step is (b1 x1 + b0 x) + b2 x2 - a1 y1 - a2 y2, evaluated left to right, so its first part,
// (b1 x1 + b0 x) + b2 x2, depends on the inputs alone: it is formed for a stretch of samples at a
// time in a loop the compiler vectorises, and only the two feedback terms run sample by sample.
// The sums and products are the same as processSample's, in the same order.
inline void processBiquadRun (BiquadFilter& f, float* samples, int numSamples) noexcept
{
    const float nb0 = f.nb0, nb1 = f.nb1, nb2 = f.nb2, na1 = f.na1, na2 = f.na2;
    float x1 = f.x1, x2 = f.x2, y1 = f.y1, y2 = f.y2;

    constexpr int stretch = 64;
    float feedForward[stretch];

    for (int from = 0; from < numSamples; from += stretch)
    {
        float* const s = samples + from;
        const int n = numSamples - from < stretch ? numSamples - from : stretch;

        feedForward[0] = (nb1 * x1 + nb0 * s[0]) + nb2 * x2;

        if (n > 1)
            feedForward[1] = (nb1 * s[0] + nb0 * s[1]) + nb2 * x1;

        for (int i = 2; i < n; ++i)
            feedForward[i] = (nb1 * s[i - 1] + nb0 * s[i]) + nb2 * s[i - 2];

        x2 = n > 1 ? s[n - 2] : x1;
        x1 = s[n - 1];

        // Two samples a step, so that the history moves by renaming rather than copying.
        int i = 0;

        for (; i + 1 < n; i += 2)
        {
            const float ya = feedForward[i] - na1 * y1 - na2 * y2;
            const float yb = feedForward[i + 1] - na1 * ya - na2 * y1;
            s[i] = ya;
            s[i + 1] = yb;
            y2 = ya;
            y1 = yb;
        }

        if (i < n)
        {
            const float y = feedForward[i] - na1 * y1 - na2 * y2;
            y2 = y1;
            y1 = y;
            s[i] = y;
        }
    }

    f.x1 = x1;
    f.x2 = x2;
    f.y1 = y1;
    f.y2 = y2;
}
