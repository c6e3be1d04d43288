#include "processor/FeedbackDelay.h"

#include <algorithm>
#include <cmath>

FeedbackDelay::FeedbackDelay (float maxTimeToUse, float timeLToUse, float timeRToUse,
                              float feedbackToUse, float dryToUse, float wetToUse)
    : maxTime (maxTimeToUse)
{
    resizeBuffers();
    setDelayTime (0, timeLToUse);
    setDelayTime (1, timeRToUse);
    feedback = feedbackToUse;
    dry = dryToUse;
    wet = wetToUse;
}

void FeedbackDelay::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = (float) spec.sampleRate;
    resizeBuffers();
    updateDelayCounts();
}

void FeedbackDelay::setDelayTime (int channel, float seconds)
{
    if (channel == 0)
        timeL = seconds;
    else
        timeR = seconds;

    updateDelayCounts();
}

void FeedbackDelay::updateDelayCounts()
{
    const float rate = sampleRate;
    delaySamples[0] = juce::roundToInt (rate * timeL.load());
    delaySamples[1] = juce::roundToInt (rate * timeR.load());
}

void FeedbackDelay::resizeBuffers()
{
    const auto length = (size_t) std::ceil (maxTime * sampleRate.load());

    for (auto& channel : channels)
    {
        channel.buffer.resize (length, 0.0f);
        channel.writePosition = 0;
    }
}

void FeedbackDelay::reset()
{
    for (auto& channel : channels)
        std::fill (channel.buffer.begin(), channel.buffer.end(), 0.0f);
}

void FeedbackDelay::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    const auto& input = context.getInputBlock();
    auto& output = context.getOutputBlock();
    const auto numChannels = std::min ({ input.getNumChannels(), output.getNumChannels(), (size_t) 2 });
    const auto numSamples = output.getNumSamples();

    for (size_t c = 0; c < numChannels; ++c)
    {
        auto& line = channels[c];
        const auto length = (std::uint64_t) line.buffer.size();

        if (length == 0)
            continue;

        const auto delay = (std::uint64_t) delaySamples[c].load (std::memory_order_relaxed);
        const float* in = input.getChannelPointer (c);
        float* out = output.getChannelPointer (c);
        float* buffer = line.buffer.data();
        auto writePosition = line.writePosition;

        for (size_t n = 0; n < numSamples; ++n)
        {
            const float y = buffer[(writePosition + delay + 1) % length];
            const float x = in[n];
            const float fb = feedback.load (std::memory_order_relaxed);
            const float dryGain = dry.load (std::memory_order_relaxed);
            const float wetGain = wet.load (std::memory_order_relaxed);

            buffer[writePosition] = std::tanh (y * fb + x);

            // The line is written backwards.
            writePosition = writePosition == 0 ? length - 1 : writePosition - 1;

            const float g = dryGain != 0.0f ? 1.0f : (c == 0 ? widenerLeftGain : 1.0f);
            out[n] = g * (dryGain * x + wetGain * y);
        }

        line.writePosition = writePosition;
    }
}
