/*
 * Checks BiquadFilter's design setters, its design cache, its history handling and its
 * block-processing entry points against plain per-sample processing. Each test designs filters,
 * runs deterministic signals through them and compares either the magnitude response with known
 * cookbook values or the samples and state with a reference pass built from processSample. Helpers
 * snapshot a filter's fields bit for bit, measure gain with a sine, check pole stability from the
 * normalised denominator, and build redesign schedules whose gains change at every design. The
 * series tests apply identical designs and warm-up to a fast and a slow bank, then require
 * equality down to the last bit and the final histories.
 */
#include "processor/BiquadFilter.h"
#include "SignalAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace
{
using taliq::test::responseDb;

// Bitwise snapshot of a filter's coefficients, design inputs, rate and history, so tests can tell
// whether a call changed anything at all.
struct Fields
{
    // Holds the fifteen fields in the order the constructor lists them; operator== depends only on
    // that order being the same for both sides.
    float values[15];

    explicit Fields (const BiquadFilter& f)
        : values { f.a0, f.a1, f.a2, f.b0, f.b1, f.b2, f.freq, f.bandwidth, f.q, f.gainDb,
                   f.sampleRate, f.y1, f.y2, f.x1, f.x2 }
    {
    }

    bool operator== (const Fields& other) const
    {
        // memcmp compares bit patterns rather than float values, so a stored NaN equals the same
        // NaN and +0 differs from -0, unlike operator== on floats.
        return std::memcmp (values, other.values, sizeof (values)) == 0;
    }
};

/** Gain in dB measured by running a sine through the filter, after it has settled. */
double measuredDb (BiquadFilter& f, double hz, double rate)
{
    // The cast applies before the division, so at 48000 Hz this is 24000 samples, half a second
    // for the filter's transient to die away.
    const int settle = (int) rate / 2;
    const int measure = (int) rate / 2;
    double inPower = 0.0, outPower = 0.0;

    // One second in all; only the second half enters the sums.
    for (int n = 0; n < settle + measure; ++n)
    {
        // The phase is computed in double and only the sample is rounded to float, so the input is
        // the same on every run.
        const auto x = (float) std::sin (2.0 * M_PI * hz * n / rate);
        const auto y = f.processSample (x);

        // Skipping the settling half keeps the start-up transient out of both power sums.
        if (n >= settle)
        {
            inPower += (double) x * x;
            outPower += (double) y * y;
        }
    }

    // Ratio of mean powers in dB: an output at half the input amplitude has a quarter of its power
    // and gives 10 log10 (0.25), about -6.02.
    return 10.0 * std::log10 (outPower / inPower);
}

/** True when both poles of the normalised denominator lie strictly inside the unit circle. */
bool isStable (const BiquadFilter& f)
{
    // Dividing by a0 normalises the denominator; a zero or non-finite a0 gives an inf or NaN here,
    // which the isfinite checks reject.
    const double p1 = (double) f.a1 / f.a0;
    const double p2 = (double) f.a2 / f.a0;
    // These are the two conditions for both roots of 1 + p1 z^-1 + p2 z^-2 to lie inside the unit
    // circle. A double pole at 0.9 gives p1 = -1.8 and p2 = 0.81: 0.81 < 1 and 1.8 < 1.81, so it
    // passes.
    return std::isfinite (p1) && std::isfinite (p2) && std::abs (p2) < 1.0 && std::abs (p1) < 1.0 + p2;
}

std::vector<float> noise (int count)
{
    // A fixed seed makes every call return the same sequence, so the fast and slow paths and
    // reruns see identical input.
    std::mt19937 gen (1234);
    std::uniform_real_distribution<float> dist (-1.0f, 1.0f);
    std::vector<float> v ((size_t) count);
    for (auto& x : v)
        x = dist (gen);
    return v;
}

// Filter k of a redesigned series, with its design number j.
void designShelf (BiquadFilter& f, int k, int j)
{
    // Design j of filter k: corner at 2000 + 1000k Hz, gain -1.5j - k dB; k = 1, j = 2 gives 3000
    // Hz and -4 dB. Each new j changes the gain, so no redesign is skipped by the cache.
    f.setHighShelf (2000.0f + 1000.0f * (float) k, 0.7f, -1.5f * (float) j - (float) k, 48000.0f);
}

// Designs of `count` shelves every `spacing` samples of a block, the first (number 1) at sample 0.
std::vector<BiquadFilter::SeriesDesign> shelfDesignsEvery (int spacing, int length, int count)
{
    std::vector<BiquadFilter::SeriesDesign> designs;

    // One design every `spacing` samples from 0 while below `length`: spacing 3 and length 7 give
    // designs at 0, 3 and 6 numbered 1, 2 and 3; a length of 0 gives none.
    for (int from = 0, j = 1; from < length; from += spacing, ++j)
    {
        BiquadFilter::SeriesDesign d;
        d.from = from;

        for (int k = 0; k < count; ++k)
        {
            // Each design is made on a fresh filter, so the cache of an earlier design cannot make
            // the setter return early, then handed to the entry for filter k.
            BiquadFilter scratch;
            designShelf (scratch, k, j);
            d.take (k, scratch);
        }

        designs.push_back (d);
    }

    return designs;
}

// Exact equality of both inputs and both outputs of the history, so a block path must leave the
// state a per-sample pass would.
void expectSameHistory (const BiquadFilter& fast, const BiquadFilter& slow, const std::string& label)
{
    EXPECT_EQ (fast.x1, slow.x1) << label;
    EXPECT_EQ (fast.x2, slow.x2) << label;
    EXPECT_EQ (fast.y1, slow.y1) << label;
    EXPECT_EQ (fast.y2, slow.y2) << label;
}
} // namespace

// A filter that was designed and run, then reset, must equal a freshly built one in every field,
// coefficients included, not just its history.
TEST (BiquadFilter, FreshAndResetFiltersPassInputBitForBit)
{
    BiquadFilter fresh;
    BiquadFilter used;
    used.setPeak (1000.0f, 1.0f, 6.0f, 48000.0f);
    for (float x : noise (100))
        used.processSample (x);
    used.reset();

    // Fields covers the coefficients, so this proves reset also brings back the default
    // pass-through design.
    EXPECT_TRUE (Fields (used) == Fields (fresh));

    for (float x : noise (1000))
    {
        // With b0 = a0 = 1 and every other coefficient 0, the output must equal the input exactly,
        // not just nearly.
        EXPECT_EQ (fresh.processSample (x), x);
        EXPECT_EQ (used.processSample (x), x);
    }
}

// These defaults are what the cache compares a first setter call against, which
// CacheIgnoresDesignKind relies on.
TEST (BiquadFilter, ConstructedStateMatchesDefaults)
{
    BiquadFilter f;
    EXPECT_EQ (f.a0, 1.0f);
    EXPECT_EQ (f.b0, 1.0f);
    EXPECT_EQ (f.a1, 0.0f);
    EXPECT_EQ (f.a2, 0.0f);
    EXPECT_EQ (f.b1, 0.0f);
    EXPECT_EQ (f.b2, 0.0f);
    EXPECT_EQ (f.freq, 440.0f);
    EXPECT_EQ (f.bandwidth, 0.7f);
    EXPECT_EQ (f.q, 1.0f);
    EXPECT_EQ (f.gainDb, 0.0f);
    EXPECT_EQ (f.sampleRate, 44100.0f);
}

TEST (BiquadFilter, UnchangedInputsSkipTheRedesignAndAChangedRateDoesNot)
{
    using Setter = std::function<void (BiquadFilter&, float rate)>;
    // One setter per design kind, each taking the rate so the same inputs can be repeated or the
    // rate alone changed.
    const std::vector<Setter> setters {
        [] (BiquadFilter& f, float r) { f.setLowPass (1200.0f, 0.8f, r); },
        [] (BiquadFilter& f, float r) { f.setHighPass (90.0f, 0.6f, r); },
        [] (BiquadFilter& f, float r) { f.setLowShelf (300.0f, 0.7f, 5.0f, r); },
        [] (BiquadFilter& f, float r) { f.setHighShelf (4000.0f, 0.7f, -4.0f, r); },
        [] (BiquadFilter& f, float r) { f.setPeak (2500.0f, 0.4f, 9.0f, r); },
    };

    for (size_t i = 0; i < setters.size(); ++i)
    {
        SCOPED_TRACE (i);
        BiquadFilter f;
        setters[i] (f, 48000.0f);
        // Processing a sample first leaves a non-zero history, so the snapshot also checks that a
        // cached call keeps the history.
        f.processSample (0.5f);

        const Fields before (f);
        setters[i] (f, 48000.0f);
        EXPECT_TRUE (Fields (f) == before);

        // A poked coefficient survives a cached call, so the setter really returned early.
        f.b0 = 123.0f;
        setters[i] (f, 48000.0f);
        EXPECT_EQ (f.b0, 123.0f);

        // Only the rate differs from the cached call, and that alone must force a redesign and
        // store the new rate.
        setters[i] (f, 44100.0f);
        EXPECT_NE (f.b0, 123.0f);
        EXPECT_EQ (f.sampleRate, 44100.0f);
    }
}

TEST (BiquadFilter, NaNInputRedesignsEveryCallAndIsStored)
{
    BiquadFilter f;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN compares unequal to everything, itself included, so a cache that compares inputs can
    // never match it.
    f.setLowPass (nan, 0.7f, 48000.0f);
    EXPECT_TRUE (std::isnan (f.freq));

    // Poking b0 and seeing it overwritten proves the second call with the same NaN input
    // redesigned instead of returning early.
    f.b0 = 123.0f;
    f.setLowPass (nan, 0.7f, 48000.0f);
    EXPECT_NE (f.b0, 123.0f);
}

TEST (BiquadFilter, CacheIgnoresDesignKind)
{
    {
        BiquadFilter f;
        // 440 Hz, Q 1 and 44100 Hz are exactly the constructed inputs, so the call is skipped and
        // the pass-through design stays, though a low-pass was asked for.
        f.setLowPass (440.0f, 1.0f, 44100.0f);
        EXPECT_TRUE (Fields (f) == Fields (BiquadFilter()));
    }
    {
        BiquadFilter f;
        // Bandwidth 0.7 and 0 dB match the defaults too, so the peak request is skipped in the
        // same way.
        f.setPeak (440.0f, 0.7f, 0.0f, 44100.0f);
        EXPECT_TRUE (Fields (f) == Fields (BiquadFilter()));
    }
    {
        BiquadFilter f;
        f.setHighPass (1000.0f, 0.7f, 48000.0f);
        const Fields highPass (f);
        // Same frequency, Q and rate as the high-pass, so the low-pass request leaves the
        // high-pass coefficients in place.
        f.setLowPass (1000.0f, 0.7f, 48000.0f);
        EXPECT_TRUE (Fields (f) == highPass);
    }
}

TEST (BiquadFilter, DesignsCacheOnlyTheirOwnInputs)
{
    BiquadFilter f;
    // A peak stores bandwidth and gain; the following low-pass stores Q and frequency but leaves
    // bandwidth and gain alone.
    f.setPeak (1000.0f, 2.0f, 6.0f, 48000.0f);
    f.setLowPass (3000.0f, 0.5f, 48000.0f);
    EXPECT_EQ (f.gainDb, 6.0f);
    EXPECT_EQ (f.bandwidth, 2.0f);
    EXPECT_EQ (f.q, 0.5f);

    f.setPeak (500.0f, 1.0f, -3.0f, 48000.0f);
    // The peak does not touch Q, so the low-pass's 0.5 remains.
    EXPECT_EQ (f.q, 0.5f);
    EXPECT_EQ (f.freq, 500.0f);

    f.setHighShelf (6000.0f, 0.9f, 2.0f, 48000.0f);
    // The high shelf stores Q and gain but not bandwidth, so the peak's bandwidth of 1.0 remains.
    EXPECT_EQ (f.bandwidth, 1.0f);
    EXPECT_EQ (f.q, 0.9f);
    EXPECT_EQ (f.gainDb, 2.0f);
}

TEST (BiquadFilter, NewDesignKeepsTheHistory)
{
    BiquadFilter f;
    f.setLowPass (1000.0f, 0.7f, 48000.0f);
    f.processSample (1.0f);
    f.processSample (0.25f);
    // Outputs from the first design, saved to show the redesign keeps them.
    const float y1 = f.y1, y2 = f.y2;

    f.setLowPass (2000.0f, 0.7f, 48000.0f);
    // x1 holds the most recent input (0.25) and x2 the one before (1.0).
    EXPECT_EQ (f.x1, 0.25f);
    EXPECT_EQ (f.x2, 1.0f);
    EXPECT_EQ (f.y1, y1);
    EXPECT_EQ (f.y2, y2);

    // The next output continues from that history rather than from zero.
    BiquadFilter cleared;
    cleared.setLowPass (2000.0f, 0.7f, 48000.0f);
    // With zero input only the history drives the output, so a filter with a kept history must
    // differ from one with a cleared history.
    EXPECT_NE (f.processSample (0.0f), cleared.processSample (0.0f));
}

TEST (BiquadFilter, ResponsesAt48k)
{
    constexpr double rate = 48000.0;
    using Design = std::function<void (BiquadFilter&)>;

    struct Case
    {
        // Label printed by SCOPED_TRACE when a case fails.
        const char* name;
        Design design;
        double hz;
        // Expected level in dB, from the identities below; Q = 0.7071068 at the corner gives 20
        // log10 (0.7071068) = -3.0103 and Q = 4 gives 12.0412.
        double expectedDb;
        // Wider where the identity is only approximate: a second-order high-pass a decade below
        // its corner is close to -40 dB but not exactly, hence 0.2.
        double toleranceDb;
    };

    // Cookbook identities: a low- or high-pass has gain Q at its corner, a shelf reaches half its
    // gain (in dB) at its corner, a peak its full gain at the centre and half of it at the band
    // edges, half an octave either side.
    const Case cases[] = {
        { "LP passes low",     [] (BiquadFilter& f) { f.setLowPass (1000.0f, 0.7071068f, 48000.0f); }, 20.0, 0.0, 0.01 },
        { "LP corner",         [] (BiquadFilter& f) { f.setLowPass (1000.0f, 0.7071068f, 48000.0f); }, 1000.0, -3.0103, 0.01 },
        // Butterworth through the bilinear map: 1 / sqrt (1 + (tan (pi f / fs) / tan (pi f0 / fs))^4)
        { "LP stop",           [] (BiquadFilter& f) { f.setLowPass (1000.0f, 0.7071068f, 48000.0f); }, 10000.0, -42.738, 0.01 },
        { "LP resonant",       [] (BiquadFilter& f) { f.setLowPass (1000.0f, 4.0f, 48000.0f); }, 1000.0, 12.0412, 0.01 },
        { "HP corner Q 2",     [] (BiquadFilter& f) { f.setHighPass (1000.0f, 2.0f, 48000.0f); }, 1000.0, 6.0206, 0.01 },
        { "HP passes high",    [] (BiquadFilter& f) { f.setHighPass (1000.0f, 0.7071068f, 48000.0f); }, 20000.0, 0.0, 0.01 },
        { "HP stop",           [] (BiquadFilter& f) { f.setHighPass (1000.0f, 0.7071068f, 48000.0f); }, 100.0, -40.0, 0.2 },
        { "LS low",            [] (BiquadFilter& f) { f.setLowShelf (500.0f, 0.7071068f, 12.0f, 48000.0f); }, 10.0, 12.0, 0.05 },
        { "LS corner",         [] (BiquadFilter& f) { f.setLowShelf (500.0f, 0.7071068f, 12.0f, 48000.0f); }, 500.0, 6.0, 0.01 },
        { "LS high",           [] (BiquadFilter& f) { f.setLowShelf (500.0f, 0.7071068f, 12.0f, 48000.0f); }, 20000.0, 0.0, 0.02 },
        { "HS low",            [] (BiquadFilter& f) { f.setHighShelf (5000.0f, 0.7071068f, -12.0f, 48000.0f); }, 20.0, 0.0, 0.01 },
        { "HS corner",         [] (BiquadFilter& f) { f.setHighShelf (5000.0f, 0.7071068f, -12.0f, 48000.0f); }, 5000.0, -6.0, 0.01 },
        { "HS high",           [] (BiquadFilter& f) { f.setHighShelf (5000.0f, 0.7071068f, -12.0f, 48000.0f); }, 23900.0, -12.0, 0.05 },
        { "Peak centre",       [] (BiquadFilter& f) { f.setPeak (2000.0f, 1.0f, 9.0f, 48000.0f); }, 2000.0, 9.0, 0.01 },
        { "Peak lower edge",   [] (BiquadFilter& f) { f.setPeak (2000.0f, 1.0f, 9.0f, 48000.0f); }, 2000.0 / std::sqrt (2.0), 4.5, 0.05 },
        { "Peak upper edge",   [] (BiquadFilter& f) { f.setPeak (2000.0f, 1.0f, 9.0f, 48000.0f); }, 2000.0 * std::sqrt (2.0), 4.5, 0.05 },
        { "Peak far away",     [] (BiquadFilter& f) { f.setPeak (2000.0f, 1.0f, 9.0f, 48000.0f); }, 20.0, 0.0, 0.02 },
        { "Narrow cut centre", [] (BiquadFilter& f) { f.setPeak (3000.0f, 0.05f, -20.0f, 48000.0f); }, 3000.0, -20.0, 0.01 },
        { "Narrow cut edge",   [] (BiquadFilter& f) { f.setPeak (3000.0f, 0.05f, -20.0f, 48000.0f); }, 3000.0 * std::pow (2.0, 0.025), -10.0, 0.05 },
        { "Narrow cut beside", [] (BiquadFilter& f) { f.setPeak (3000.0f, 0.05f, -20.0f, 48000.0f); }, 4000.0, 0.0, 0.3 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        BiquadFilter f;
        c.design (f);
        // At 10000 Hz the Butterworth formula gives tan (pi 10000 / 48000) / tan (pi 1000 / 48000)
        // = 0.7673 / 0.06554 = 11.71; its fourth power plus one is 18791, and -10 log10 of that is
        // the -42.74 expected.
        EXPECT_NEAR (responseDb (f, c.hz, rate), c.expectedDb, c.toleranceDb);
    }
}

TEST (BiquadFilter, ProcessingFollowsTheDesignedResponse)
{
    constexpr double rate = 48000.0;
    // At 48000 Hz the 24000 measured samples hold 100, 500 and 2000 whole periods of these
    // frequencies, so the power ratio is not skewed by a partial cycle.
    const double freqs[] = { 200.0, 1000.0, 4000.0 };

    for (double hz : freqs)
    {
        SCOPED_TRACE (hz);
        BiquadFilter f;
        f.setPeak (1000.0f, 1.0f, 9.0f, 48000.0f);
        // Taken from the fresh design before measuredDb runs the filter, so the expected value
        // does not depend on the processing.
        const double expected = responseDb (f, hz, rate);
        EXPECT_NEAR (measuredDb (f, hz, rate), expected, 0.05);

        BiquadFilter lp;
        lp.setLowPass (1000.0f, 0.7071068f, 48000.0f);
        EXPECT_NEAR (measuredDb (lp, hz, rate), responseDb (lp, hz, rate), 0.05);
    }
}

TEST (BiquadFilter, DesignsAtOrAboveHalfTheRateStayStable)
{
    using Design = std::function<void (BiquadFilter&, float freq, float rate)>;
    // Six kinds, with a very narrow and a very wide peak, each asked for frequencies up to five
    // times the rate.
    const Design designs[] = {
        [] (BiquadFilter& f, float hz, float r) { f.setLowPass (hz, 0.7f, r); },
        [] (BiquadFilter& f, float hz, float r) { f.setHighPass (hz, 0.7f, r); },
        [] (BiquadFilter& f, float hz, float r) { f.setLowShelf (hz, 0.7f, 12.0f, r); },
        [] (BiquadFilter& f, float hz, float r) { f.setHighShelf (hz, 0.7f, -12.0f, r); },
        [] (BiquadFilter& f, float hz, float r) { f.setPeak (hz, 10.0f, 12.0f, r); },
        [] (BiquadFilter& f, float hz, float r) { f.setPeak (hz, 0.1f, -12.0f, r); },
    };
    const float rates[] = { 22050.0f, 24000.0f, 32000.0f, 44100.0f, 48000.0f };
    const auto input = noise (48000);

    for (size_t d = 0; d < std::size (designs); ++d)
    {
        for (float rate : rates)
        {
            // 0.49 of the rate is where designs are held (see the next test); 20000 Hz is above it
            // at 22050, 24000 and 32000 Hz but below it at 44100 and 48000 Hz.
            for (float hz : { 20000.0f, 0.49f * rate, 0.5f * rate, 0.75f * rate, 5.0f * rate })
            {
                SCOPED_TRACE (testing::Message() << "design " << d << " rate " << rate << " freq " << hz);
                BiquadFilter f;
                designs[d] (f, hz, rate);
                EXPECT_TRUE (isStable (f));

                float peak = 0.0f;
                for (float x : input)
                    peak = std::max (peak, std::abs (f.processSample (x)));

                EXPECT_TRUE (std::isfinite (peak));
                // Input stays within [-1, 1), so an output peak of 100 or more over 48000 samples
                // would mean the filter is not bounded in practice.
                EXPECT_LT (peak, 100.0f);
            }
        }
    }
}

TEST (BiquadFilter, RequestsAboveTheLimitDesignAsTheLimit)
{
    BiquadFilter atLimit, above;
    // 0.49 × 48000 = 23520 Hz, the highest frequency a design uses at this rate.
    atLimit.setLowPass (0.49f * 48000.0f, 0.7f, 48000.0f);
    above.setLowPass (40000.0f, 0.7f, 48000.0f);

    // The requested 40000 is what a later call is compared against, while the coefficients are
    // those of 23520 Hz.
    EXPECT_EQ (above.freq, 40000.0f); // the cache keeps the requested value
    EXPECT_EQ (above.b0, atLimit.b0);
    EXPECT_EQ (above.a1, atLimit.a1);
    EXPECT_EQ (above.a2, atLimit.a2);
}

TEST (BiquadFilter, NonPositiveQOrWidthStaysStable)
{
    // A Q or bandwidth of zero and a negative one, both outside the usual range, must still give
    // finite, stable poles.
    for (float v : { 0.0f, -0.5f })
    {
        SCOPED_TRACE (v);
        BiquadFilter lp, hp, ls, peak;
        lp.setLowPass (1000.0f, v, 48000.0f);
        hp.setHighPass (1000.0f, v, 48000.0f);
        ls.setLowShelf (1000.0f, v, 6.0f, 48000.0f);
        peak.setPeak (1000.0f, v, 6.0f, 48000.0f);
        EXPECT_TRUE (isStable (lp));
        EXPECT_TRUE (isStable (hp));
        EXPECT_TRUE (isStable (ls));
        EXPECT_TRUE (isStable (peak));
    }
}

TEST (BiquadFilter, ZeroDbPeakIsFlatUpToRounding)
{
    BiquadFilter f;
    f.setPeak (1000.0f, 1.0f, 0.0f, 48000.0f);
    // With 0 dB the numerator and denominator match in b0/a0 and b2/a2 exactly; b1 and a1 are not
    // compared, and the output is only checked to within 1e-5.
    EXPECT_EQ (f.b0, f.a0);
    EXPECT_EQ (f.b2, f.a2);

    for (float x : noise (1000))
        EXPECT_NEAR (f.processSample (x), x, 1.0e-5f);
}

// Gains beyond any design's reach are held where 10^(g / 40) still fits a float: the design is
// the one at the limit, finite and stable.
TEST (BiquadFilter, GainsBeyondTheLimitDesignAsTheLimit)
{
    using Design = std::function<void (BiquadFilter&, float gainDb)>;
    const Design designs[] = {
        [] (BiquadFilter& f, float g) { f.setLowShelf (500.0f, 0.7f, g, 48000.0f); },
        [] (BiquadFilter& f, float g) { f.setHighShelf (5000.0f, 0.7f, g, 48000.0f); },
        [] (BiquadFilter& f, float g) { f.setPeak (1000.0f, 1.0f, g, 48000.0f); },
    };

    for (size_t d = 0; d < std::size (designs); ++d)
    {
        for (float sign : { 1.0f, -1.0f })
        {
            SCOPED_TRACE (testing::Message() << "design " << d << " sign " << sign);
            BiquadFilter atLimit;
            // The design at maxGainDb is the reference that every larger gain must reproduce.
            designs[d] (atLimit, sign * BiquadFilter::maxGainDb);

            // Gains past the limit up to infinity; each must give the same coefficients as the
            // limit itself.
            for (float g : { 1541.0f, 2000.0f, 2.1e9f, std::numeric_limits<float>::infinity() })
            {
                BiquadFilter beyond;
                designs[d] (beyond, sign * g);
                // The requested gain, not the held one, is stored, so a repeat of the same huge
                // request is cached.
                EXPECT_EQ (beyond.gainDb, sign * g);   // the cache keeps the requested value
                EXPECT_EQ (beyond.b0, atLimit.b0);
                EXPECT_EQ (beyond.a0, atLimit.a0);
                EXPECT_EQ (beyond.a2, atLimit.a2);
                EXPECT_TRUE (isStable (beyond));
            }
        }
    }
}

TEST (BiquadFilter, ANonFiniteHistoryIsResetAndAFiniteOneKept)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();

    // Pointer to member, so one loop spoils each of the four history fields in turn.
    for (float BiquadFilter::* field : { &BiquadFilter::x1, &BiquadFilter::x2, &BiquadFilter::y1, &BiquadFilter::y2 })
    {
        for (float bad : { nan, inf, -inf })
        {
            BiquadFilter f;
            f.setPeak (1000.0f, 1.0f, 6.0f, 48000.0f);
            f.processSample (0.5f);
            f.*field = bad;

            // True means a non-finite value was found and the whole filter went back to its
            // constructed state, coefficients included.
            EXPECT_TRUE (f.resetIfNotFinite());
            EXPECT_TRUE (Fields (f) == Fields (BiquadFilter()));
            // After the reset the history is finite, so a second call reports nothing.
            EXPECT_FALSE (f.resetIfNotFinite());
        }
    }

    BiquadFilter f;
    f.setPeak (1000.0f, 1.0f, 6.0f, 48000.0f);
    f.processSample (0.5f);
    const Fields before (f);
    // A finite history must return false and change no field.
    EXPECT_FALSE (f.resetIfNotFinite());
    EXPECT_TRUE (Fields (f) == before);
}

// A series of filters over a block gives the same samples and histories, bit for bit, as one
// processSample pass per filter, in the wide and the narrow form, for series that fill part of a
// register, one or more whole registers and more than one pass, at lengths where filling and
// emptying the series overlap or not.
TEST (BiquadFilter, SeriesMatchesOnePassPerFilterExactly)
{
    for (const bool wide : { true, false })
    {
        // Counts around multiples of four and eight so that series fill part of a register, whole
        // ones and more than one pass.
        for (const int count : { 1, 2, 3, 4, 5, 8, 9, 12, 13, 17, 25, 49 })
        {
            // Lengths of zero, shorter than the series and around multiples of four test filling
            // and emptying the series when they overlap and when they don't.
            for (const int length : { 0, 1, 3, 4, 5, 11, 12, 13, 25, 128 })
            {
                // Both banks get the same designs in the same order, so any difference comes from
                // the processing path.
                std::vector<BiquadFilter> fast ((size_t) count), slow ((size_t) count);

                for (auto* bank : { &fast, &slow })
                {
                    for (int k = 0; k < count; ++k)
                    {
                        auto& f = (*bank)[(size_t) k];
                        const float hz = 100.0f + 700.0f * (float) k;

                        // The kind cycles every four filters and frequency and gain change with k,
                        // so neighbouring filters in a register never share coefficients.
                        switch (k % 4)
                        {
                            case 0:  f.setPeak (hz, 0.1f + 0.3f * (float) k, 9.0f - (float) k, 48000.0f); break;
                            case 1:  f.setHighShelf (hz, 0.7f, -6.0f, 48000.0f); break;
                            case 2:  f.setLowPass (hz + 5000.0f, 0.8f, 48000.0f); break;
                            default: f.setLowShelf (hz, 0.5f, 4.0f, 48000.0f); break;
                        }
                    }
                }

                std::vector<BiquadFilter*> series;

                for (auto& f : fast)
                    series.push_back (&f);

                // Three extra samples: pass 0 runs the first 3, pass 1 the remaining `length`
                // starting at index 3.
                std::vector<float> a ((size_t) length + 3), b;

                for (size_t i = 0; i < a.size(); ++i)
                    a[i] = std::sin (0.37f * (float) i) + 0.25f * (float) (i % 5);

                b = a;

                // A first short block leaves history behind for the second.
                for (int pass = 0; pass < 2; ++pass)
                {
                    // Pass 1 starts where pass 0 stopped, so its output depends on the history
                    // pass 0 left.
                    float* fastSamples = a.data() + (pass == 0 ? 0 : 3);
                    float* slowSamples = b.data() + (pass == 0 ? 0 : 3);
                    const int n = pass == 0 ? 3 : length;

                    // Runs all `count` filters over the samples in place; the pointer array fixes
                    // their order in the series.
                    BiquadFilter::processSeries (series.data(), count, fastSamples, n, wide);

                    // Reference: each filter in turn over the whole block, which for fixed
                    // coefficients equals running them in series sample by sample.
                    for (auto& f : slow)
                        for (int i = 0; i < n; ++i)
                            slowSamples[i] = f.processSample (slowSamples[i]);
                }

                const auto label = std::string (wide ? "wide" : "narrow") + ", count " + std::to_string (count)
                                   + ", length " + std::to_string (length);

                // ASSERT stops at the first differing sample instead of flooding the log.
                for (size_t i = 0; i < a.size(); ++i)
                    ASSERT_EQ (a[i], b[i]) << label << ", sample " << i;

                for (size_t k = 0; k < (size_t) count; ++k)
                    expectSameHistory (fast[k], slow[k], label);
            }
        }
    }
}

// Filters of a series redesigned within the block (at every sample, a few samples apart, or
// further apart than the series is long) give, bit for bit, what redesigning each filter at those
// samples and running processSample would, with a history from an earlier block.
TEST (BiquadFilter, RedesignedSeriesMatchesRedesigningPerSample)
{
    for (const int count : { 1, 2, 3, 4 })
    {
        for (const int spacing : { 1, 2, 3, 5, 7, 8, 24 })
        {
            for (const int length : { 1, 3, 7, 100 })
            {
                BiquadFilter fast[4], slow[4];
                // Five extra samples for the earlier block that sets up each filter's history.
                std::vector<float> a ((size_t) length + 5);

                for (size_t i = 0; i < a.size(); ++i)
                    a[i] = std::sin (0.37f * (float) i) + 0.25f * (float) (i % 5);

                auto b = a;

                // Warm-up: each filter in series order over the first five samples with design 0,
                // which no schedule entry repeats.
                for (int k = 0; k < count; ++k)
                {
                    designShelf (fast[k], k, 0);
                    designShelf (slow[k], k, 0);

                    for (int i = 0; i < 5; ++i)
                    {
                        a[(size_t) i] = fast[k].processSample (a[(size_t) i]);
                        b[(size_t) i] = slow[k].processSample (b[(size_t) i]);
                    }
                }

                const auto designs = shelfDesignsEvery (spacing, length, count);
                // Always four pointers, though only the first `count` are used.
                BiquadFilter* series[4] { &fast[0], &fast[1], &fast[2], &fast[3] };
                // The designs start at sample 0 of the block, i.e. at a.data() + 5.
                BiquadFilter::processSeriesRedesigned (series, count, a.data() + 5, length, designs.data(), (int) designs.size());

                for (int i = 0; i < length; ++i)
                {
                    for (int k = 0; k < count; ++k)
                    {
                        // Matches shelfDesignsEvery: sample i with i % spacing == 0 gets design
                        // number i / spacing + 1; spacing 3 at i = 6 gives design 3, the one
                        // starting at sample 6.
                        if (i % spacing == 0)
                            designShelf (slow[k], k, i / spacing + 1);

                        // Redesign then process within the same sample, and filter by filter per
                        // sample, so each filter sees its new design from that sample on.
                        b[(size_t) i + 5] = slow[k].processSample (b[(size_t) i + 5]);
                    }
                }

                const auto label = "count " + std::to_string (count) + ", spacing " + std::to_string (spacing)
                                   + ", length " + std::to_string (length);

                for (size_t i = 0; i < a.size(); ++i)
                    ASSERT_EQ (a[i], b[i]) << label << ", sample " << i;

                for (int k = 0; k < count; ++k)
                    expectSameHistory (fast[k], slow[k], label);
            }
        }
    }
}

// A fixed series followed by up to four filters redesigned within the block, in one pass where the
// processor has AVX and in two otherwise: both give, bit for bit, what running each fixed filter
// and redesigning each tail filter at its samples would, with a history from an earlier block.
TEST (BiquadFilter, SeriesThenRedesignedMatchesRunningEachFilter)
{
    auto designFixed = [] (BiquadFilter& f, int k)
    {
        // Frequency rises with k while Q and gain repeat every 5 and 7 filters, so the fixed
        // filters differ from one another.
        f.setPeak (150.0f + 400.0f * (float) k, 0.3f + 0.1f * (float) (k % 5), 6.0f - (float) (k % 7), 48000.0f);
    };

    // Fixed series of none, one register's worth and more, up to a whole pass and past it.
    for (const int count : { 0, 1, 5, 8, 13, 20, 21, 23 })
    {
        for (const int tail : { 1, 2, 3, 4 })
        {
            for (const int spacing : { 1, 3, 7, 24 })
            {
                for (const int length : { 1, 6, 40, 256 })
                {
                    for (const bool wide : { true, false })
                    {
                        // The fixed banks may be empty (count 0), leaving only the redesigned
                        // tail.
                        std::vector<BiquadFilter> fastFixed ((size_t) count), slowFixed ((size_t) count);
                        BiquadFilter fastTail[4], slowTail[4];
                        std::vector<float> a ((size_t) length + 5);

                        for (size_t i = 0; i < a.size(); ++i)
                            a[i] = std::sin (0.37f * (float) i) + 0.25f * (float) (i % 5);

                        auto b = a;

                        // The earlier block, filter by filter.
                        auto warmUp = [] (BiquadFilter& f, float* samples)
                        {
                            for (int i = 0; i < 5; ++i)
                                samples[i] = f.processSample (samples[i]);
                        };

                        // Warm-up runs every fixed filter, then every tail filter, over the same
                        // five samples, in the order they sit in the series.
                        for (int k = 0; k < count; ++k)
                        {
                            designFixed (fastFixed[(size_t) k], k);
                            designFixed (slowFixed[(size_t) k], k);
                            warmUp (fastFixed[(size_t) k], a.data());
                            warmUp (slowFixed[(size_t) k], b.data());
                        }

                        for (int k = 0; k < tail; ++k)
                        {
                            designShelf (fastTail[k], k, 0);
                            designShelf (slowTail[k], k, 0);
                            warmUp (fastTail[k], a.data());
                            warmUp (slowTail[k], b.data());
                        }

                        // The tail's schedule starts at sample 0 of the block, as in the previous
                        // test.
                        const auto designs = shelfDesignsEvery (spacing, length, tail);

                        std::vector<BiquadFilter*> fixedSeries;

                        for (auto& f : fastFixed)
                            fixedSeries.push_back (&f);

                        BiquadFilter* tailSeries[4] { &fastTail[0], &fastTail[1], &fastTail[2], &fastTail[3] };
                        // Fixed filters then the tail over the same block in place, taking only
                        // the first `tail` of the four tail pointers.
                        BiquadFilter::processSeriesThenRedesigned (fixedSeries.data(), count, tailSeries, tail, a.data() + 5,
                                                                   length, designs.data(), (int) designs.size(), wide);

                        // Reference, sample by sample: all fixed filters first, then each tail
                        // filter redesigned on its schedule before it processes that sample.
                        for (int i = 0; i < length; ++i)
                        {
                            auto& x = b[(size_t) i + 5];

                            for (auto& f : slowFixed)
                                x = f.processSample (x);

                            for (int k = 0; k < tail; ++k)
                            {
                                if (i % spacing == 0)
                                    designShelf (slowTail[k], k, i / spacing + 1);

                                x = slowTail[k].processSample (x);
                            }
                        }

                        const auto label = std::string (wide ? "wide" : "narrow") + ", count " + std::to_string (count)
                                           + ", tail " + std::to_string (tail) + ", spacing " + std::to_string (spacing)
                                           + ", length " + std::to_string (length);

                        // Covers the warm-up samples as well, so the earlier block must also
                        // agree.
                        for (size_t i = 0; i < a.size(); ++i)
                            ASSERT_EQ (a[i], b[i]) << label << ", sample " << i;

                        for (size_t k = 0; k < (size_t) count; ++k)
                            expectSameHistory (fastFixed[k], slowFixed[k], label);

                        // Tail histories must match too, showing the redesigns kept the history
                        // instead of clearing it.
                        for (int k = 0; k < tail; ++k)
                            expectSameHistory (fastTail[k], slowTail[k], label);
                    }
                }
            }
        }
    }
}
