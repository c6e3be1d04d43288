#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <limits>

// Timing of the engines that step at block starts every whole number of blocks (slide, unison
// bend, chord strum).
namespace taliq::performance
{
// Adds a block to an engine's sample count without overflowing on a very long hold.
inline void addSamples (int32_t& count, int numSamples)
{
    count = (int32_t) juce::jmin ((int64_t) std::numeric_limits<int32_t>::max(), (int64_t) count + numSamples);
}

// A step is due once the count has reached or passed the next step's sample; the next one
// then lies stepBlocks blocks of this size ahead. Hosts change block sizes from call to call,
// so the count need not ever land on an exact multiple of the step length.
inline bool takeStepIfDue (int32_t count, int32_t& nextStepSample, int stepBlocks, int numSamples)
{
    const auto stepLength = (int64_t) stepBlocks * numSamples;

    if (nextStepSample <= 0)
        nextStepSample = (int32_t) juce::jmin ((int64_t) std::numeric_limits<int32_t>::max(), stepLength);

    if (count < nextStepSample)
        return false;

    nextStepSample = (int32_t) juce::jmin ((int64_t) std::numeric_limits<int32_t>::max(), (int64_t) count + stepLength);
    return true;
}
} // namespace taliq::performance
