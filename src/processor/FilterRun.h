#pragma once

#include "processor/BiquadFilter.h"

#include <cstddef>

// Runs the chain's filters over a block instead of one sample at a time. Each filter does the
// same arithmetic in the same order as BiquadFilter::processSample, so a filter run over the block
// gives the same samples, bit for bit, as the sample loop, and so does a series of filters run
// one after the other (each keeps its own history).
namespace taliq::output
{
// One filter over a block in place, with its coefficients and history in locals.
inline void runFilter (BiquadFilter& f, float* samples, int numSamples) noexcept
{
    const float nb0 = f.nb0, nb1 = f.nb1, nb2 = f.nb2, na1 = f.na1, na2 = f.na2;
    float x1 = f.x1, x2 = f.x2, y1 = f.y1, y2 = f.y2;

    for (int n = 0; n < numSamples; ++n)
    {
        const float x = samples[n];
        const float y = (nb1 * x1 + nb0 * x) + nb2 * x2 - na1 * y1 - na2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        samples[n] = y;
    }

    f.x1 = x1;
    f.x2 = x2;
    f.y1 = y1;
    f.y2 = y2;
}

// Filters in series over a block in place: groups of four side by side, the rest one by one.
inline void runSeries (BiquadFilter* const* filters, int count, float* samples, int numSamples) noexcept
{
    int i = 0;

    for (; i + 4 <= count; i += 4)
        BiquadFilter::processSeriesOfFour (*filters[i], *filters[i + 1], *filters[i + 2], *filters[i + 3], samples,
                                           numSamples);

    for (; i < count; ++i)
        runFilter (*filters[i], samples, numSamples);
}

// A list of filters in the order they run, at most Capacity of them.
template <std::size_t Capacity>
struct FilterSeries
{
    BiquadFilter* filters[Capacity];
    int count = 0;

    void add (BiquadFilter& f) noexcept { filters[(std::size_t) count++] = &f; }

    void run (float* samples, int numSamples) const noexcept { runSeries (filters, count, samples, numSamples); }

    // One sample through every filter, for the sample loop of a long silence.
    float processSample (float x) const noexcept
    {
        for (int i = 0; i < count; ++i)
            x = filters[i]->processSample (x);

        return x;
    }
};
} // namespace taliq::output
