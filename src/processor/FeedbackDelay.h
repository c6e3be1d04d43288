#pragma once

#include <juce_dsp/juce_dsp.h>

#include <atomic>
#include <cstdint>
#include <vector>

/**
    Two-channel delay line whose feedback path saturates:

        line[n] = tanh (feedback * y[n] + x[n]),   y[n] = line[n - D - 1]
        out[n]  = g * (dry * x[n] + wet * y[n])

    so the delayed signal comes D + 1 samples after it was written, and even with no feedback it
    has passed through tanh. g is 1, except when `dry` is exactly 0 (the stereo-widener setting),
    where the left channel is scaled by 0.78.

    The lines are sized for `maxTime` seconds at construction (for 44100 Hz) and in `prepare`;
    processing never allocates. `feedback`, `wet`, `dry` and the delay times may be written from
    another thread (the effect sync timer) while a block runs: they are read once per block.

    tanh is taliq::output::tanhRun, within about 1e-7 of std::tanh.
*/
class FeedbackDelay
{
public:
    FeedbackDelay (float maxTime, float timeL, float timeR, float feedback, float dry, float wet);

    /** Takes the host rate, re-sizes the lines (keeping what they hold below the new length,
        writing again from position 0) and recomputes both delay counts. */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** Stores the time of channel 0 (left) or 1 (right) in seconds and recomputes both counts. */
    void setDelayTime (int channel, float seconds);

    /** Processes channels 0 and 1 of the block in place; a mono block runs channel 0 only. */
    void process (const juce::dsp::ProcessContextReplacing<float>& context);

    /** Silences both lines; the write positions stay where they are. */
    void reset();

    /** Sizes both lines to ceil (maxTime x sampleRate) and restarts writing at position 0. */
    void resizeBuffers();

    struct Channel
    {
        std::vector<float> buffer;
        std::uint64_t writePosition = 0;
    };

    Channel channels[2];
    std::atomic<std::int64_t> delaySamples[2] { 0, 0 };
    std::atomic<float> timeL { 0.0f };
    std::atomic<float> timeR { 0.0f };
    std::atomic<float> feedback { 0.0f };
    std::atomic<float> wet { 0.0f };
    std::atomic<float> dry { 0.0f };
    std::atomic<float> sampleRate { 44100.0f };
    float maxTime = 0.0f;

    /** Left-channel gain of the widener setting (dry exactly 0). */
    static constexpr float widenerLeftGain = 0.78f;

private:
    void updateDelayCounts();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FeedbackDelay)
};
