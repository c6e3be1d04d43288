#pragma once

#include "processor/BiquadFilter.h"

#include <cstddef>

// Runs the chain's filters over a block instead of one sample at a time. Each filter does the
// same arithmetic in the same order as BiquadFilter::processSample, so a filter run over the block
// gives the same samples, bit for bit, as the sample loop, and so does a series of filters run
// one after the other (each keeps its own history).
namespace taliq::output
{
// A list of filters in the order they run, at most Capacity of them.
template <std::size_t Capacity>
struct FilterSeries
{
    BiquadFilter* filters[Capacity];
    int count = 0;

    void add (BiquadFilter& f) noexcept { filters[(std::size_t) count++] = &f; }

    // The whole series over a block in place, the filters side by side.
    void run (float* samples, int numSamples) const noexcept
    {
        BiquadFilter::processSeries (filters, count, samples, numSamples);
    }
};
} // namespace taliq::output
