#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <cstdint>
#include <cstring>

// Small helpers shared by the stages that follow the synthesisers.
namespace taliq::output
{
// Runs a mono stage that works on runs of samples: the stage takes channel 0 in place (a pointer
// and a count) and its result is copied to channel 1 when the buffer has one. During a long
// silence it keeps the sample loop's rule: a sample that is exactly 0.0 is left alone and the
// stage runs on each other sample as a run of one.
template <typename Stage>
void processMonoRuns (juce::AudioBuffer<float>& buffer, bool skipZeros, Stage&& stage)
{
    const int numSamples = buffer.getNumSamples();

    if (buffer.getNumChannels() < 1 || numSamples < 1)
        return;

    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getNumChannels() > 1 ? buffer.getWritePointer (1) : nullptr;

    if (skipZeros)
    {
        for (int n = 0; n < numSamples; ++n)
        {
            if (left[n] == 0.0f)
                continue;

            stage (left + n, 1);

            if (right != nullptr)
                right[n] = left[n];
        }

        return;
    }

    stage (left, numSamples);

    if (right != nullptr)
        std::memcpy (right, left, sizeof (float) * (size_t) numSamples);
}

// Runs a juce::dsp processor (reverb, delay) in place over every channel and sample of the block.
template <typename Processor>
void processInPlace (Processor& processor, juce::AudioBuffer<float>& buffer)
{
    if (buffer.getNumChannels() < 1 || buffer.getNumSamples() < 1)
        return;

    juce::dsp::AudioBlock<float> block (buffer);
    processor.process (juce::dsp::ProcessContextReplacing<float> (block));
}

// A gain that follows a control: one linear ramp across the block from the gain reached at the end
// of the previous block to the target, or a plain gain when the target has not moved.
inline void applyFollowingGain (juce::AudioBuffer<float>& buffer, float target, float& applied)
{
    if (target == applied)
    {
        buffer.applyGain (target);
        return;
    }

    buffer.applyGainRamp (0, buffer.getNumSamples(), applied, target);
    applied = target;
}

// True when every sample of the block is finite. A float is NaN or infinite exactly when its
// exponent bits are all set; the test has no branch, so it costs a fraction of any stage.
inline bool isFinite (const juce::AudioBuffer<float>& buffer)
{
    constexpr std::uint32_t exponentBits = 0x7f800000u;
    bool anyNotFinite = false;

    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        const auto* x = buffer.getReadPointer (channel);

        for (int n = 0; n < buffer.getNumSamples(); ++n)
        {
            std::uint32_t bits;
            std::memcpy (&bits, x + n, sizeof (bits));
            anyNotFinite |= (bits & exponentBits) == exponentBits;
        }
    }

    return ! anyNotFinite;
}

// 2 / pi: scales atan into (-1, 1), the soft clipper of the distortion and the amplifier.
constexpr float atanScale = 0.63661975f;

inline float saturate (float x)
{
    return std::atan (x) * atanScale;
}
} // namespace taliq::output
