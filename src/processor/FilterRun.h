#pragma once

#include "processor/BiquadFilter.h"
#include "processor/BiquadRun.h"

#include <cstddef>

// Runs the chain's filters over a block instead of one sample at a time. Each filter does the
// same arithmetic in the same order as BiquadFilter::processSample, so a filter run over the block
// gives the same samples, bit for bit, as the sample loop, and so does a series of filters run
// one after the other (each keeps its own history).
namespace taliq::output
{
// Filters in series over a block in place, side by side.
inline void runSeries (BiquadFilter* const* filters, int count, float* samples, int numSamples) noexcept
{
    BiquadFilter::processSeries (filters, count, samples, numSamples);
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
