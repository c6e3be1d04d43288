// The chain's reverb must give juce::Reverb's samples bit for bit: the same lines, glides and
// arithmetic, only run over the block. Held over rates, block sizes (single samples, runs that
// cross the lines' wrap, blocks longer than any line), mono and stereo, parameter changes that
// glide mid-block, freeze, and a reset.

#include "processor/RoomReverb.h"

#include <gtest/gtest.h>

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

INSTANTIATE_TEST_SUITE_P (RatesBlocksAndChannels, RoomReverbMatchesJuce,
                          ::testing::Combine (::testing::Values (ReverbCase { 48000.0, 512, 2 }, ReverbCase { 44100.0, 1, 2 },
                                                                 ReverbCase { 44100.0, 7, 1 }, ReverbCase { 96000.0, 4096, 2 },
                                                                 ReverbCase { 22050.0, 3000, 1 }, ReverbCase { 48000.0, 130, 2 }),
                                              ::testing::Bool()));
} // namespace
