// The chain's reverb must give juce::Reverb's samples bit for bit: the same lines, glides and
// arithmetic, only run over the block. Held over rates, block sizes (single samples, runs that
// cross the lines' wrap, blocks longer than any line), mono and stereo, parameter changes that
// glide mid-block, freeze, and a reset.

#include "processor/RoomReverb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <tuple>
#include <vector>

namespace
{
struct ReverbCase
{
    double rate;
    int blockSize;
    int channels;
};

// Each case runs with the combs four and (where the processor has AVX) eight lanes wide.
class RoomReverbMatchesJuce : public ::testing::TestWithParam<std::tuple<ReverbCase, bool>>
{
};

RoomReverb::Parameters settings (float room, float damping, float wet, float dry, float width, float freeze = 0.0f)
{
    RoomReverb::Parameters p;
    p.roomSize = room;
    p.damping = damping;
    p.wetLevel = wet;
    p.dryLevel = dry;
    p.width = width;
    p.freezeMode = freeze;
    return p;
}

TEST_P (RoomReverbMatchesJuce, SampleForSample)
{
    const auto [reverbCase, wide] = GetParam();
    const auto [rate, blockSize, channels] = reverbCase;
    const juce::dsp::ProcessSpec spec { rate, (juce::uint32) blockSize, (juce::uint32) channels };

    RoomReverb ours;
    juce::dsp::Reverb juceReverb;
    ours.setWide (wide);
    ours.prepare (spec);
    juceReverb.prepare (spec);

    // Each stretch of blocks runs with its settings; the changes glide into the next stretch.
    const RoomReverb::Parameters stretches[] = {
        settings (0.5f, 0.5f, 0.33f, 0.4f, 1.0f),
        settings (0.15f, 0.5f, 0.1f, 0.5f, 0.0f),
        settings (0.9f, 0.1f, 0.8f, 0.2f, 0.6f),
        settings (0.9f, 0.1f, 0.8f, 0.2f, 0.6f, 1.0f),
        settings (0.0f, 1.0f, 0.175f, 0.5f, 0.0f),
    };

    const int samplesPerStretch = 6000;
    juce::Random random (42);
    juce::AudioBuffer<float> a (channels, blockSize), b (channels, blockSize);

    for (size_t s = 0; s < std::size (stretches); ++s)
    {
        SCOPED_TRACE (s);
        ours.setParameters (stretches[s]);
        juceReverb.setParameters (stretches[s]);

        // The last stretch starts from empty lines.
        if (s + 1 == std::size (stretches))
        {
            ours.reset();
            juceReverb.reset();
        }

        for (int done = 0; done < samplesPerStretch; done += blockSize)
        {
            for (int c = 0; c < channels; ++c)
                for (int n = 0; n < blockSize; ++n)
                {
                    // Bursts of noise with silence between them, so that tails decay too.
                    const bool burst = ((done + n) / 1500) % 2 == 0;
                    a.setSample (c, n, burst ? random.nextFloat() * 2.0f - 1.0f : 0.0f);
                }

            b.makeCopyOf (a);
            juce::dsp::AudioBlock<float> ourBlock (a), juceBlock (b);
            ours.process (juce::dsp::ProcessContextReplacing<float> (ourBlock));
            juceReverb.process (juce::dsp::ProcessContextReplacing<float> (juceBlock));

            for (int c = 0; c < channels; ++c)
                ASSERT_EQ (0, std::memcmp (a.getReadPointer (c), b.getReadPointer (c), sizeof (float) * (size_t) blockSize))
                    << "channel " << c << " at sample " << done;
        }
    }
}

//==============================================================================
// The lines round what they store, and the rounding alone can keep a dead tail circulating a few
// steps above 0 for ever (juce::Reverb does). Once the input has been silent for longer than the
// room's loudest tail lasts, the lines are empty and the output exactly 0; till then every sample
// is still juce::Reverb's.
TEST (RoomReverbTail, DiesOutToExactlyZeroOnceTheInputIsSilent)
{
    struct TailCase
    {
        const char* name;
        RoomReverb::Parameters parameters;
        int channels;
        double longestSeconds;   // by when the output is exactly 0
    };

    const TailCase cases[] = {
        { "the strings' resonance", settings (0.0f, 1.0f, 0.175f, 0.5f, 0.0f), 2, 4.5 },
        { "the amplifier's room", settings (0.15f, 0.5f, 0.1f, 0.5f, 0.0f), 1, 5.0 },
        { "a large room", settings (0.9f, 0.1f, 0.8f, 0.2f, 0.6f), 2, 21.0 },
    };

    constexpr double rate = 44100.0;
    constexpr int blockSize = 512;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const juce::dsp::ProcessSpec spec { rate, (juce::uint32) blockSize, (juce::uint32) c.channels };
        RoomReverb ours;
        juce::dsp::Reverb juceReverb;
        ours.prepare (spec);
        juceReverb.prepare (spec);
        ours.setParameters (c.parameters);
        juceReverb.setParameters (c.parameters);

        juce::Random random (5);
        juce::AudioBuffer<float> a (c.channels, blockSize), b (c.channels, blockSize);
        double silentSeconds = -1.0;   // from the block where ours first comes out all 0
        const int burstBlocks = 8;

        for (int block = 0; block * blockSize < (int) ((c.longestSeconds + 2.0) * rate); ++block)
        {
            for (int ch = 0; ch < c.channels; ++ch)
                for (int n = 0; n < blockSize; ++n)
                    a.setSample (ch, n, block < burstBlocks ? random.nextFloat() * 2.0f - 1.0f : 0.0f);

            b.makeCopyOf (a);
            juce::dsp::AudioBlock<float> ourBlock (a), juceBlock (b);
            ours.process (juce::dsp::ProcessContextReplacing<float> (ourBlock));
            juceReverb.process (juce::dsp::ProcessContextReplacing<float> (juceBlock));

            float ourPeak = 0.0f;

            for (int ch = 0; ch < c.channels; ++ch)
                ourPeak = std::max (ourPeak, a.getMagnitude (ch, 0, blockSize));

            if (silentSeconds < 0.0 && ourPeak == 0.0f)
                silentSeconds = (block - burstBlocks) * blockSize / rate;

            if (silentSeconds < 0.0)
            {
                // Up to the samples where the lines were cleared, if that was in this block.
                for (int ch = 0; ch < c.channels; ++ch)
                {
                    const float* x = a.getReadPointer (ch);
                    int alive = blockSize;

                    while (alive > 0 && x[alive - 1] == 0.0f)
                        --alive;

                    ASSERT_EQ (0, std::memcmp (x, b.getReadPointer (ch), sizeof (float) * (size_t) alive))
                        << "channel " << ch << ", block " << block;
                }
            }
            else
            {
                ASSERT_EQ (ourPeak, 0.0f) << "block " << block << ": silent once, silent from then on";
            }
        }

        EXPECT_GE (silentSeconds, 0.0) << "the tail never died";
        EXPECT_LE (silentSeconds, c.longestSeconds);

        // juce::Reverb's own lines still hold the rounding's residue.
        EXPECT_GT (b.getMagnitude (0, 0, blockSize), 0.0f);
    }
}

// A frozen tail rings on however long the input is silent, and dies once it is let go.
TEST (RoomReverbTail, AFrozenTailRingsOn)
{
    constexpr double rate = 44100.0;
    constexpr int blockSize = 1024;
    RoomReverb reverb;
    reverb.prepare ({ rate, (juce::uint32) blockSize, 1 });
    reverb.setParameters (settings (0.5f, 0.5f, 0.5f, 0.0f, 0.0f));

    juce::Random random (9);
    juce::AudioBuffer<float> buffer (1, blockSize);
    const auto run = [&] (double seconds, bool noise)
    {
        float peak = 0.0f;

        for (int done = 0; done < (int) (seconds * rate); done += blockSize)
        {
            for (int n = 0; n < blockSize; ++n)
                buffer.setSample (0, n, noise ? random.nextFloat() * 2.0f - 1.0f : 0.0f);

            juce::dsp::AudioBlock<float> block (buffer);
            reverb.process (juce::dsp::ProcessContextReplacing<float> (block));
            peak = buffer.getMagnitude (0, 0, blockSize);
        }

        return peak;
    };

    run (0.2, true);
    reverb.setParameters (settings (0.5f, 0.5f, 0.5f, 0.0f, 0.0f, 1.0f));
    EXPECT_GT (run (30.0, false), 1.0e-3f);

    reverb.setParameters (settings (0.5f, 0.5f, 0.5f, 0.0f, 0.0f));
    EXPECT_GT (run (0.5, false), 1.0e-4f) << "let go, the tail fades as any other";
    EXPECT_EQ (run (10.0, false), 0.0f);
}

INSTANTIATE_TEST_SUITE_P (RatesBlocksAndChannels, RoomReverbMatchesJuce,
                          ::testing::Combine (::testing::Values (ReverbCase { 48000.0, 512, 2 }, ReverbCase { 44100.0, 1, 2 },
                                                                 ReverbCase { 44100.0, 7, 1 }, ReverbCase { 96000.0, 4096, 2 },
                                                                 ReverbCase { 22050.0, 3000, 1 }, ReverbCase { 48000.0, 130, 2 }),
                                              ::testing::Bool()));
} // namespace
