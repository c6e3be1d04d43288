// A filter whose gain follows an envelope, designed and run over a stretch of samples at once,
// against the same filter redesigned and run sample by sample: the samples, the coefficients and
// the design cache it ends with must be the same, bit for bit.

#include "processor/BiquadRun.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace
{
std::uint32_t bitsOf (float x)
{
    return std::bit_cast<std::uint32_t> (x);
}

std::vector<std::uint32_t> stateOf (const BiquadFilter& f)
{
    std::vector<std::uint32_t> state;

    for (const float v : { f.a0, f.a1, f.a2, f.b0, f.b1, f.b2, f.nb0, f.nb1, f.nb2, f.na1, f.na2, f.freq, f.q,
                           f.gainDb, f.sampleRate, f.x1, f.x2, f.y1, f.y2 })
        state.push_back (bitsOf (v));

    return state;
}

struct GainCase
{
    const char* name;
    std::vector<float> gains;
    bool startAsPeak; // the filter holds a peak design with the first call's inputs
};

std::vector<float> falling (int n, float from, float step)
{
    std::vector<float> gains ((size_t) n);

    for (int k = 0; k < n; ++k)
        gains[(size_t) k] = from - step * (float) k;

    return gains;
}
} // namespace

TEST (BiquadRun, HighShelfRunMatchesSettingAndFilteringEachSample)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();

    const GainCase cases[] {
        { "a falling gain over a full run", falling (BiquadFilter::CoefficientRun::capacity, 18.0f, 0.01f), false },
        { "one sample", { 7.5f }, false },
        { "repeats between changes", { 3.0f, 3.0f, 2.0f, 2.0f, 2.0f, 1.0f, 3.0f, 3.0f }, false },
        { "gains beyond the limit", { 150.0f, 121.0f, -130.0f, -120.0f, 0.0f }, false },
        { "a NaN gain in the middle", { 4.0f, nan, nan, 4.0f, 3.0f }, false },
        // The cache does not know the kind, so a first call that matches it keeps the peak.
        { "a cached peak with the same inputs", { 6.0f, 6.0f, 5.0f }, true },
    };

    for (const auto& c : cases)
    {
        const int n = (int) c.gains.size();
        BiquadFilter fast, slow;

        for (auto* f : { &fast, &slow })
        {
            f->setHighShelf (1000.0f, 0.5f, -3.0f, 48000.0f);

            if (c.startAsPeak)
                f->setPeak (2538.0f, 0.7f, c.gains[0], 48000.0f);

            for (int i = 0; i < 3; ++i)
                f->processSample (0.5f * (float) (i + 1));
        }

        std::vector<float> a ((size_t) n);

        for (int k = 0; k < n; ++k)
            a[(size_t) k] = std::sin (0.41f * (float) k) + 0.2f * (float) (k % 3);

        auto b = a;

        BiquadFilter::CoefficientRun run;
        fast.setHighShelfRun (2538.0f, 0.7f, c.gains.data(), 48000.0f, run, n);
        processBiquadRun (fast, run, a.data(), n);

        for (int k = 0; k < n; ++k)
        {
            slow.setHighShelf (2538.0f, 0.7f, c.gains[(size_t) k], 48000.0f);
            b[(size_t) k] = slow.processSample (b[(size_t) k]);
        }

        for (int k = 0; k < n; ++k)
            ASSERT_EQ (bitsOf (a[(size_t) k]), bitsOf (b[(size_t) k])) << c.name << ", sample " << k;

        EXPECT_EQ (stateOf (fast), stateOf (slow)) << c.name;
    }
}

// Three filters in series with a step between the first and the second, run side by side, against
// each filter run sample by sample: bit for bit over runs too short for the lanes and longer ones.
TEST (BiquadRun, TrioRunMatchesThreeFiltersSampleBySample)
{
    for (const int n : { 1, 2, 3, 7, 8, 9, 15, 16, 17, 64, 128 })
    {
        BiquadFilter fast[3], slow[3];

        for (auto* set : { fast, slow })
        {
            set[0].setHighShelf (1000.0f, 0.7f, -12.0f, 48000.0f);
            set[1].setPeak (8520.0f, 0.77f, 9.0f, 48000.0f);
            set[2].setHighShelf (5000.0f, 0.7f, 6.0f, 48000.0f);

            for (int k = 0; k < 3; ++k)
                for (int i = 0; i < 2 + k; ++i)
                    set[k].processSample (0.3f * (float) (i + 1));
        }

        std::vector<float> in ((size_t) n), fastOut ((size_t) n), slowOut ((size_t) n);

        for (int k = 0; k < n; ++k)
            in[(size_t) k] = std::sin (0.37f * (float) k) + 0.1f * (float) (k % 5);

        // A step that depends on the sample's index, as the string's mix of envelopes does.
        auto mix = [] (float t, int k) { return 0.0f + t * (1.0f - 0.003f * (float) k) * 0.7f; };

        processBiquadTrioRun (fast[0], fast[1], fast[2], in.data(), fastOut.data(), n, mix);

        for (int k = 0; k < n; ++k)
            slowOut[(size_t) k] = slow[2].processSample (slow[1].processSample (mix (slow[0].processSample (in[(size_t) k]), k)));

        for (int k = 0; k < n; ++k)
            ASSERT_EQ (bitsOf (fastOut[(size_t) k]), bitsOf (slowOut[(size_t) k])) << "run of " << n << ", sample " << k;

        for (int f = 0; f < 3; ++f)
            EXPECT_EQ (stateOf (fast[f]), stateOf (slow[f])) << "run of " << n << ", filter " << f;
    }
}
