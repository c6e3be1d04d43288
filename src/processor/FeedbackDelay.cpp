#include "processor/FeedbackDelay.h"
#include "processor/FastTanh.h"

#include <algorithm>
#include <cmath>

#if defined (__SSE2__)
 #include <emmintrin.h>
#endif

namespace
{
// The lines are written backwards: the sample after position p goes to p - 1, the one after
// position 0 to the end of the line.

// Reads count samples from the line, from position on downwards; returns the position after them.
std::uint64_t readBackwards (const float* line, std::uint64_t length, std::uint64_t position, float* out,
                             size_t count) noexcept
{
    size_t done = 0;

    while (done < count)
    {
        // Positions position, position - 1, ..., down to 0 at most.
        const auto stretch = (size_t) std::min ((std::uint64_t) (count - done), position + 1);
        const float* top = line + position;
        float* o = out + done;
        size_t n = 0;

#if defined (__SSE2__)
        for (; n + 4 <= stretch; n += 4)
        {
            const __m128 v = _mm_loadu_ps (top - n - 3);
            _mm_storeu_ps (o + n, _mm_shuffle_ps (v, v, _MM_SHUFFLE (0, 1, 2, 3)));
        }
#endif

        for (; n < stretch; ++n)
            o[n] = top[-(std::ptrdiff_t) n];

        done += stretch;
        position = position >= stretch ? position - stretch : length - 1;
    }

    return position;
}

// Writes count samples into the line, from position on downwards; returns the position after them.
std::uint64_t writeBackwards (float* line, std::uint64_t length, std::uint64_t position, const float* in,
                              size_t count) noexcept
{
    size_t done = 0;

    while (done < count)
    {
        const auto stretch = (size_t) std::min ((std::uint64_t) (count - done), position + 1);
        float* top = line + position;
        const float* x = in + done;
        size_t n = 0;

#if defined (__SSE2__)
        for (; n + 4 <= stretch; n += 4)
        {
            const __m128 v = _mm_loadu_ps (x + n);
            _mm_storeu_ps (top - n - 3, _mm_shuffle_ps (v, v, _MM_SHUFFLE (0, 1, 2, 3)));
        }
#endif

        for (; n < stretch; ++n)
            top[-(std::ptrdiff_t) n] = x[n];

        done += stretch;
        position = position >= stretch ? position - stretch : length - 1;
    }

    return position;
}
} // namespace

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

    // The settings are taken once per block.
    const float fb = feedback.load (std::memory_order_relaxed);
    const float dryGain = dry.load (std::memory_order_relaxed);
    const float wetGain = wet.load (std::memory_order_relaxed);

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
        const float g = dryGain != 0.0f ? 1.0f : (c == 0 ? widenerLeftGain : 1.0f);

        // What is written at one sample is read (delay + 1) mod length samples later (a whole
        // length when that is 0). A run no longer than that reads only what was written before
        // it, so its reads, its saturation and its writes can each go over the whole run.
        const auto wrapped = (delay + 1) % length;
        const auto distance = wrapped == 0 ? length : wrapped;
        constexpr std::uint64_t maxRun = 128;
        float delayed[maxRun];
        float written[maxRun];

        for (size_t start = 0; start < numSamples;)
        {
            const auto run = (size_t) std::min ({ (std::uint64_t) (numSamples - start), distance, maxRun });
            const float* x = in + start;

            // The read position falls by one per sample, as the write position does.
            readBackwards (buffer, length, (writePosition + delay + 1) % length, delayed, run);

            for (size_t n = 0; n < run; ++n)
                written[n] = delayed[n] * fb + x[n];

            taliq::output::tanhRun (written, written, (int) run);
            writePosition = writeBackwards (buffer, length, writePosition, written, run);

            float* y = out + start;

            for (size_t n = 0; n < run; ++n)
                y[n] = g * (dryGain * x[n] + wetGain * delayed[n]);

            start += run;
        }

        line.writePosition = writePosition;
    }
}
