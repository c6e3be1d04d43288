/*
 * Tests FeedbackDelay, a two-channel delay whose lines store tanh-saturated input plus fed-back
 * output, against hand-traced numbers. make builds a delay from a Settings and prepares it for a
 * rate. run copies one input to every channel and processes it in blocks through juce::dsp, while
 * impulse and firstNonZero place and locate echoes. The cases pin down several behaviours: line
 * length from maxTime times rate, counts from times, an echo arriving one sample after its count,
 * the dry and wet mix, and feedback passing through saturation. They also check what prepare,
 * reset and a mono block change, and that block size never changes the output.
 */
#include "processor/FeedbackDelay.h"
#include "processor/FastTanh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
struct Settings
{
    // Times are in seconds. maxTime sizes each line, timeL and timeR set the per-channel counts,
    // and the other three are gains.
    float maxTime, timeL, timeR, feedback, dry, wet;
};

// The lines saturate through taliq::output::tanhRun, within this of std::tanh.
constexpr float tanhTolerance = 2.0e-7f;

// The processor's two instances.
constexpr Settings widener { 2.0f, 0.001f, 0.03f, 0.0f, 0.0f, 1.0f };
// At 44.1 kHz, 0.5 s and 0.52 s give counts of 22050 and 22932; the widener's 0.001 s and 0.03 s
// give 44 and 1323.
constexpr Settings delayEffect { 10.0f, 0.5f, 0.52f, 0.5f, 1.0f, 0.5f };

std::unique_ptr<FeedbackDelay> make (const Settings& s, double rate)
{
    // Constructed before prepare, so the line is first sized for 44.1 kHz, as
    // ConstructedForTheDefaultRate checks.
    auto d = std::make_unique<FeedbackDelay> (s.maxTime, s.timeL, s.timeR, s.feedback, s.dry, s.wet);
    // Prepared for the given rate, a maximum block of 512 and two channels.
    d->prepare ({ rate, 512, 2 });
    return d;
}

/** Runs the input through in blocks of `blockSize`; both channels get the same input. */
juce::AudioBuffer<float> run (FeedbackDelay& d, const std::vector<float>& input, int numChannels = 2,
                              int blockSize = 512)
{
    juce::AudioBuffer<float> buffer (numChannels, (int) input.size());
    for (int c = 0; c < numChannels; ++c)
        for (int n = 0; n < (int) input.size(); ++n)
            buffer.setSample (c, n, input[(size_t) n]);

    juce::dsp::AudioBlock<float> whole (buffer);
    for (size_t start = 0; start < input.size(); start += (size_t) blockSize)
    {
        // The last block may be shorter: 1200 samples in blocks of 513 run as 513, 513 and 174.
        auto block = whole.getSubBlock (start, std::min ((size_t) blockSize, input.size() - start));
        d.process (juce::dsp::ProcessContextReplacing<float> (block));
    }

    return buffer;
}

std::vector<float> impulse (int length, float amplitude, int at = 0)
{
    std::vector<float> v ((size_t) length, 0.0f);
    // Precondition: at must lie below length.
    v[(size_t) at] = amplitude;
    return v;
}

/** Index of the first non-zero sample at or after `from`, or -1. */
int firstNonZero (const juce::AudioBuffer<float>& b, int channel, int from)
{
    // Exact comparison, so any echo, however small, counts, and silence must read as exact zero.
    for (int n = from; n < b.getNumSamples(); ++n)
        if (b.getSample (channel, n) != 0.0f)
            return n;
    return -1;
}
} // namespace

TEST (FeedbackDelay, LineLengthsFollowMaxTimeAndRate)
{
    struct Case
    {
        float maxTime;
        double rate;
        size_t expected;
    };

    const Case cases[] = {
        { 10.0f, 44100.0, 441000 }, { 2.0f, 44100.0, 88200 },
        { 10.0f, 96000.0, 960000 }, { 2.0f, 96000.0, 192000 },
        { 10.0f, 48000.0, 480000 }, { 0.0105f, 1000.0, 11 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.maxTime << " s at " << c.rate);
        FeedbackDelay d (c.maxTime, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f);
        // Before prepare, the line is sized for 44100 Hz, rounded up.
        EXPECT_EQ (d.channels[0].buffer.size(), (size_t) std::ceil (c.maxTime * 44100.0f));

        d.prepare ({ c.rate, 512, 2 });
        // prepare resizes each line to maxTime times rate, rounded up: 0.0105 s at 1 kHz is 10.5
        // samples, giving 11.
        EXPECT_EQ (d.channels[0].buffer.size(), c.expected);
        EXPECT_EQ (d.channels[1].buffer.size(), c.expected);
    }
}

TEST (FeedbackDelay, ConstructedForTheDefaultRate)
{
    FeedbackDelay d (delayEffect.maxTime, delayEffect.timeL, delayEffect.timeR, delayEffect.feedback,
                     delayEffect.dry, delayEffect.wet);
    EXPECT_EQ (d.sampleRate.load(), 44100.0f);
    // 0.5 × 44100 = 22050 and 0.52 × 44100 = 22932.
    EXPECT_EQ (d.delaySamples[0].load(), 22050);
    EXPECT_EQ (d.delaySamples[1].load(), 22932);
    EXPECT_EQ (d.feedback.load(), 0.5f);
    EXPECT_EQ (d.dry.load(), 1.0f);
    EXPECT_EQ (d.wet.load(), 0.5f);
}

TEST (FeedbackDelay, EchoesComeOneSampleAfterTheDelayCount)
{
    struct Case
    {
        const char* name;
        Settings settings;
        double rate;
        int countL, countR;
        float dryOut;       // output at the impulse, left channel
        float echoGainL;    // echo = gain x tanh (impulse)
        float echoGainR;
    };

    const Case cases[] = {
        { "delay 44.1k",   delayEffect, 44100.0, 22050, 22932, 0.5f, 0.5f, 0.5f },
        { "delay 48k",     delayEffect, 48000.0, 24000, 24960, 0.5f, 0.5f, 0.5f },
        { "widener 44.1k", widener,     44100.0, 44,    1323,  0.0f, 0.78f, 1.0f },
        { "widener 48k",   widener,     48000.0, 48,    1440,  0.0f, 0.78f, 1.0f },
        { "no delay",      { 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f }, 48000.0, 0, 0, 0.0f, 0.78f, 1.0f },
    };

    constexpr float amplitude = 0.5f;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto d = make (c.settings, c.rate);
        EXPECT_EQ (d->delaySamples[0].load(), c.countL);
        EXPECT_EQ (d->delaySamples[1].load(), c.countR);

        // countR + 100 samples reach past both echoes, since countR is at least countL in every
        // case.
        const auto out = run (*d, impulse (c.countR + 100, amplitude));
        // Sample 0 is the dry part alone: 1.0 × 0.5 for the delay, and 0 for the widener and the
        // no-delay case.
        EXPECT_EQ (out.getSample (0, 0), c.dryOut);

        // The search starts at 1 to skip the dry impulse. The first echo lands at count + 1, for
        // example 22051 for a count of 22050.
        EXPECT_EQ (firstNonZero (out, 0, 1), c.countL + 1);
        EXPECT_EQ (firstNonZero (out, 1, 1), c.countR + 1);
        // The echo is the case's gain times tanh of the impulse. The delay uses its wet gain of
        // 0.5, while the widener gives 0.78 on the left and the full value on the right.
        EXPECT_FLOAT_EQ (out.getSample (0, c.countL + 1), c.echoGainL * std::tanh (amplitude));
        EXPECT_FLOAT_EQ (out.getSample (1, c.countR + 1), c.echoGainR * std::tanh (amplitude));
    }
}

TEST (FeedbackDelay, WidenerPassesNoDrySignal)
{
    // At 48 kHz the widener's counts are 48 and 1440, so the left echo starts at 49 and the right
    // at 1441.
    auto d = make (widener, 48000.0);
    std::vector<float> input (3000);
    for (size_t n = 0; n < input.size(); ++n)
        input[n] = 0.8f * (float) std::sin (0.01 * (double) n);

    const auto out = run (*d, input);

    for (int n = 0; n < 3000; ++n)
    {
        // With no feedback and dry 0, the output is only the delayed, saturated input, scaled by
        // 0.78 on the left.
        const float left = n >= 49 ? 0.78f * std::tanh (input[(size_t) n - 49]) : 0.0f;
        const float right = n >= 1441 ? std::tanh (input[(size_t) n - 1441]) : 0.0f;
        ASSERT_FLOAT_EQ (out.getSample (0, n), left) << n;
        ASSERT_FLOAT_EQ (out.getSample (1, n), right) << n;
    }
}

TEST (FeedbackDelay, FeedbackRecirculatesThroughTanh)
{
    // A 10-sample line at 1 kHz with a 4-sample count: echoes every 5 samples.
    FeedbackDelay d (1.0f, 0.004f, 0.004f, 0.5f, 1.0f, 0.5f);
    // At 1 kHz a 1 s maxTime gives a line long enough for the 4-sample count.
    d.prepare ({ 1000.0, 64, 2 });

    constexpr float x = 2.0f;
    const auto out = run (d, impulse (40, x));

    float line = std::tanh (x);
    // The dry path is not saturated, so sample 0 carries the full 2.0 while the line stores
    // tanh(2).
    EXPECT_EQ (out.getSample (0, 0), x);

    for (int echo = 1; echo <= 5; ++echo)
    {
        SCOPED_TRACE (echo);
        // Each echo is wet 0.5 times the line value. With no new input, the line then holds tanh
        // of 0.5 times that value.
        EXPECT_FLOAT_EQ (out.getSample (0, 5 * echo), 0.5f * line);
        EXPECT_FLOAT_EQ (out.getSample (1, 5 * echo), 0.5f * line);
        // The sample just before each echo is exactly zero, so echoes land only on multiples of 5.
        EXPECT_EQ (out.getSample (0, 5 * echo - 1), 0.0f);
        line = std::tanh (line * 0.5f);
    }
}

TEST (FeedbackDelay, LoudInputSaturatesInTheLine)
{
    FeedbackDelay d (1.0f, 0.004f, 0.004f, 0.0f, 0.0f, 1.0f);
    d.prepare ({ 1000.0, 64, 2 });
    const auto out = run (d, impulse (10, 50.0f));
    // The count of 4 puts the echo at sample 5. tanh(50) rounds to 1.0f, and a wet gain of 1
    // passes it unchanged.
    EXPECT_FLOAT_EQ (out.getSample (1, 5), 1.0f);
}

TEST (FeedbackDelay, DryOnlyOutputEqualsInput)
{
    // Wet is 0 while feedback is 0.9, with an input reaching ±3.
    auto d = make ({ 1.0f, 0.01f, 0.02f, 0.9f, 1.0f, 0.0f }, 48000.0);
    std::vector<float> input (5000);
    for (size_t n = 0; n < input.size(); ++n)
        input[n] = 3.0f * (float) std::sin (0.05 * (double) n);

    const auto out = run (*d, input);
    for (int n = 0; n < 5000; ++n)
        ASSERT_EQ (out.getSample (0, n), input[(size_t) n]) << n;

    // The line kept filling (and saturating) behind the silent wet path.
    float peak = 0.0f;
    for (float v : d->channels[0].buffer)
        peak = std::max (peak, std::abs (v));
    // A peak above 0.9 shows the line was written; it stays at or below 1 because every stored
    // value went through tanh.
    EXPECT_GT (peak, 0.9f);
    EXPECT_LE (peak, 1.0f);
}

TEST (FeedbackDelay, MonoBlockRunsChannelZeroOnly)
{
    auto d = make (widener, 48000.0);

    juce::AudioBuffer<float> buffer (2, 100);
    buffer.clear();
    buffer.setSample (0, 0, 0.5f);
    buffer.setSample (1, 0, 0.25f);
    buffer.setSample (1, 70, 0.125f);

    juce::dsp::AudioBlock<float> block (buffer);
    // Only channel 0 is handed to process.
    auto mono = block.getSingleChannelBlock (0);
    d->process (juce::dsp::ProcessContextReplacing<float> (mono));

    EXPECT_EQ (buffer.getSample (0, 0), 0.0f);
    // The left echo appears at 49, one past count 48, at 0.78 times tanh(0.5).
    EXPECT_FLOAT_EQ (buffer.getSample (0, 49), 0.78f * std::tanh (0.5f));
    EXPECT_EQ (buffer.getSample (1, 0), 0.25f);
    EXPECT_EQ (buffer.getSample (1, 70), 0.125f);
    // Channel 1's line was never advanced.
    EXPECT_EQ (d->channels[1].writePosition, 0u);
}

TEST (FeedbackDelay, ResetSilencesTheLineButKeepsThePosition)
{
    auto d = make (delayEffect, 1000.0); // counts 500 and 520
    // The impulse would echo at 501, beyond this 300-sample run, so it is still pending in the
    // line when reset is called.
    run (*d, impulse (300, 1.0f));
    const auto position = d->channels[0].writePosition;

    d->reset();
    EXPECT_EQ (d->channels[0].writePosition, position);

    std::vector<float> input (700, 0.25f);
    const auto out = run (*d, input);

    // Up to sample 500 the output is dry only, which shows the pending echo was cleared; from 501
    // the first echo of the constant input adds to it.
    for (int n = 0; n <= 500; ++n)
        ASSERT_EQ (out.getSample (0, n), 0.25f) << n;
    EXPECT_GT (out.getSample (0, 501), 0.25f);
}

TEST (FeedbackDelay, DelayTimesRecomputeBothCounts)
{
    auto d = make (delayEffect, 44100.0);
    // Setting channel 0 to 1 s at 44.1 kHz gives a count of 44100 and leaves channel 1 at 22932.
    d->setDelayTime (0, 1.0f);
    EXPECT_EQ (d->timeL.load(), 1.0f);
    EXPECT_EQ (d->delaySamples[0].load(), 44100);
    EXPECT_EQ (d->delaySamples[1].load(), 22932);

    const auto out = run (*d, impulse (44200, 0.5f));
    // The echo lands one sample past the new count.
    EXPECT_EQ (firstNonZero (out, 0, 1), 44101);

    // A new rate recomputes the counts from the stored times.
    d->prepare ({ 96000.0, 512, 2 });
    // Recomputed from the stored times: 1.0 × 96000 = 96000 and 0.52 × 96000 = 49920.
    EXPECT_EQ (d->delaySamples[0].load(), 96000);
    EXPECT_EQ (d->delaySamples[1].load(), 49920);
}

TEST (FeedbackDelay, PrepareKeepsTheLineButRestartsWriting)
{
    // 1000-sample line, count 10: an impulse echoes 11 samples later. The line is written
    // backwards from position 0, so sample 995 of the first run lands at position 5 and the
    // run ends with the write position at 2.
    FeedbackDelay d (1.0f, 0.01f, 0.01f, 0.0f, 0.0f, 1.0f);
    d.prepare ({ 1000.0, 64, 2 });
    // The impulse sits at 995 of 998 samples, so its echo would come only after this run ends.
    run (d, impulse (998, 1.0f, 995));
    EXPECT_EQ (d.channels[1].writePosition, 2u);

    d.prepare ({ 1000.0, 64, 2 });
    // A second prepare at the same rate keeps the stored samples but puts the write position back
    // to 0.
    EXPECT_EQ (d.channels[1].writePosition, 0u);
    // Compared with a tolerance because the line holds tanhRun's output rather than std::tanh's.
    EXPECT_NEAR (d.channels[1].buffer[5], std::tanh (1.0f), tanhTolerance);

    // Without the second prepare the echo would come 8 samples into this run; restarting at 0
    // brings it 2 samples earlier.
    const auto out = run (d, std::vector<float> (20, 0.0f));
    EXPECT_EQ (firstNonZero (out, 1, 0), 6);
    EXPECT_FLOAT_EQ (out.getSample (1, 6), std::tanh (1.0f));
}

// The delay runs its reads, saturation and writes over stretches of the block. Whatever the block
// size, wherever the line wraps, and for echo distances from one sample to a whole line (and
// counts past the line's length, which wrap), it must give what the one-sample-at-a-time
// definition gives, bit for bit.
TEST (FeedbackDelay, BlocksGiveWhatSingleSamplesGive)
{
    struct Case
    {
        float timeL, timeR;   // at 1 kHz in a 10-sample line: counts 4 and 9, 0 and 12
        int blockSize;
    };

    // Block sizes of 1, 3, 7, 64, 200 and 513, none of which divides 1200 except 1; 200 and 513
    // are longer than the 10-sample line, and 513 exceeds the 512 prepare size.
    const Case cases[] = { { 0.004f, 0.009f, 1 }, { 0.004f, 0.009f, 7 }, { 0.004f, 0.009f, 64 },
                           { 0.0f, 0.012f, 3 },   { 0.0f, 0.012f, 200 }, { 0.009f, 0.004f, 513 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.timeL << " / " << c.timeR << " s, blocks of " << c.blockSize);
        // A 0.01 s maxTime at 1 kHz gives the 10-sample line asserted below. Feedback 0.7, dry 0.8
        // and wet 0.6 match the reference loop.
        FeedbackDelay d (0.01f, c.timeL, c.timeR, 0.7f, 0.8f, 0.6f);
        d.prepare ({ 1000.0, 64, 2 });
        ASSERT_EQ (d.channels[0].buffer.size(), 10u);

        // A fixed seed gives every case the same input, spread over ±2 so that saturation engages.
        juce::Random random (7);
        std::vector<float> input (1200);

        for (auto& v : input)
            v = random.nextFloat() * 4.0f - 2.0f;

        const auto out = run (d, input, 2, c.blockSize);

        for (int ch = 0; ch < 2; ++ch)
        {
            // The definition, one sample at a time.
            const auto count = (std::uint64_t) juce::roundToInt (1000.0f * (ch == 0 ? c.timeL : c.timeR));
            std::vector<float> line (10, 0.0f);
            std::uint64_t writePosition = 0;

            for (size_t n = 0; n < input.size(); ++n)
            {
                // Reads count + 1 slots ahead of the write position, wrapping round the line.
                // Since writing moves backwards, that is the slot written count + 1 samples ago;
                // for example, count 4 at position 0 reads slot 5.
                const float y = line[(writePosition + count + 1) % line.size()];
                const float v = y * 0.7f + input[n];
                // Stores feedback plus input through tanhRun itself, so the comparison can be
                // exact.
                taliq::output::tanhRun (&v, &line[writePosition], 1);
                // Moves the write position backwards, wrapping from 0 to the last slot.
                writePosition = writePosition == 0 ? line.size() - 1 : writePosition - 1;

                // Dry times input plus wet times the value read before this sample's write,
                // compared bit for bit.
                ASSERT_EQ (out.getSample (ch, (int) n), 0.8f * input[n] + 0.6f * y) << "channel " << ch << ", sample " << n;
            }
        }
    }
}
