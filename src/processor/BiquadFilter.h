#pragma once

#include <juce_core/juce_core.h>

#include <cmath>

/**
    Second-order IIR filter with the Audio EQ Cookbook designs (low-pass, high-pass, low shelf,
    high shelf, and a peaking EQ whose width is given in octaves), run in Direct Form I:

        y[n] = (b0 x[n] + b1 x[n-1] + b2 x[n-2] - a1 y[n-1] - a2 y[n-2]) / a0

    The coefficients are stored as designed (not normalised). Each design also keeps them divided
    by a0, the quotients processSample would otherwise form on every sample (the same divisions,
    so the same values).

    Callers re-design the filter on every sample with their current settings. Each setter
    compares its inputs with the cached inputs of the last design, exactly, and returns at once
    when they are all equal, so an unchanged design costs a few float compares. The cache does
    not record which kind of design produced the coefficients.

    Designs are kept stable: the design frequency is held between 1 Hz and 0.49 of the sample
    rate, Q and octave width are held at 0.01 or more, the gain within +-120 dB (beyond that
    10^(g/40) leaves the float range), and the peak's bandwidth term is held finite. A peak asked
    above 0.49 of the rate is not held there but passes the signal unchanged (identity
    coefficients), so that peaks meant for above the band cannot pile up at its top. The cache
    still records the inputs as given.

    The fields are public: owners inspect and reset them in groups.
*/
class BiquadFilter
{
public:
    BiquadFilter() = default;

    /** Returns to the constructed state: identity coefficients, default cache, zero history. */
    void reset();

    /** Resets the filter when its history holds a value that is not finite, so that one bad
        sample cannot keep it silent or ringing for good; true when it did. Meant to be called
        once per block by the filter's owner, not per sample. */
    bool resetIfNotFinite() noexcept;

    // The cache test is inline, as most calls find the design unchanged.
    void setLowPass (float newFreq, float newQ, float newSampleRate)
    {
        if (! (newFreq == freq && newQ == q && newSampleRate == sampleRate))
            designLowPass (newFreq, newQ, newSampleRate);
    }

    void setHighPass (float newFreq, float newQ, float newSampleRate)
    {
        if (! (newFreq == freq && newQ == q && newSampleRate == sampleRate))
            designHighPass (newFreq, newQ, newSampleRate);
    }

    void setLowShelf (float newFreq, float newQ, float newGainDb, float newSampleRate)
    {
        if (! (newFreq == freq && newQ == q && newGainDb == gainDb && newSampleRate == sampleRate))
            designLowShelf (newFreq, newQ, newGainDb, newSampleRate);
    }

    void setHighShelf (float newFreq, float newQ, float newGainDb, float newSampleRate)
    {
        if (! (newFreq == freq && newQ == q && newGainDb == gainDb && newSampleRate == sampleRate))
            designHighShelf (newFreq, newQ, newGainDb, newSampleRate);
    }

    /** Peaking EQ; bandwidth is the width in octaves. Pass-through when newFreq lies above
        maxFrequencyRatio x newSampleRate. */
    void setPeak (float newFreq, float newBandwidth, float newGainDb, float newSampleRate)
    {
        if (! (newFreq == freq && newBandwidth == bandwidth && newGainDb == gainDb && newSampleRate == sampleRate))
            designPeak (newFreq, newBandwidth, newGainDb, newSampleRate);
    }

    /** Normalised coefficients sample by sample, for a run over which the design changes on
        every sample. */
    struct CoefficientRun
    {
        static constexpr int capacity = 256;
        float nb0[capacity], nb1[capacity], nb2[capacity], na1[capacity], na2[capacity];
    };

    /** setHighShelf with each of n gains in turn (n up to CoefficientRun::capacity), the
        coefficients each call leaves stored at its index of `run`. The filter ends as after the
        last call. The first call goes through the setter; the others, which differ at most in the
        gain, do only the gain's part of the design. */
    void setHighShelfRun (float newFreq, float newQ, const float* newGainsDb, float newSampleRate,
                          CoefficientRun& run, int n);

    /** Filters one sample. */
    float processSample (float x) noexcept
    {
        return step (x, nb0, nb1, nb2, na1, na2, x1, x2, y1, y2);
    }

    /** Runs a block in place through `count` filters in series, as a processSample pass of
        each filter in turn over the whole block would, with the same arithmetic in the same
        order for each filter (so the same samples and histories, bit for bit). The filters work
        side by side, one sample apart (the second on the sample the first has just finished,
        and so on), so their sums do not wait on each other; a long series runs in a few
        passes. The filters must be distinct objects. Eight lanes to a register where the
        processor has AVX, unless `wide` is false (so that tests can hold both forms). */
    static void processSeries (BiquadFilter* const* filters, int count, float* samples, int numSamples,
                               bool wide = true) noexcept;

    /** The normalised coefficients of up to four filters of a series (index k for filter k),
        taking effect at sample `from` of a block. */
    struct SeriesDesign
    {
        int from = 0;
        float nb0[4] {}, nb1[4] {}, nb2[4] {}, na1[4] {}, na2[4] {};

        /** Takes filter k's present coefficients into index k. */
        void take (int k, const BiquadFilter& filter) noexcept;
    };

    /** processSeries for up to four filters whose coefficients change within the block: filter
        k runs with designs[j]'s coefficients k from sample designs[j].from up to the next
        design's, as it would if it were redesigned there. designs[0].from is 0 and the others
        follow in ascending order. The filters' own coefficients are not read or changed; their
        histories are, as processSeries does. */
    static void processSeriesRedesigned (BiquadFilter* const* filters, int count, float* samples, int numSamples,
                                         const SeriesDesign* designs, int numDesigns) noexcept;

    /** processSeries of `count` filters followed by processSeriesRedesigned of up to four more
        (`redesigned`), over the same block, with the same samples and histories; where the
        processor has AVX and all of them fit one pass, they run side by side in it. */
    static void processSeriesThenRedesigned (BiquadFilter* const* filters, int count, BiquadFilter* const* redesigned,
                                             int redesignedCount, float* samples, int numSamples,
                                             const SeriesDesign* designs, int numDesigns, bool wide = true) noexcept;

    // Coefficients, as designed
    float a0 = 1.0f, a1 = 0.0f, a2 = 0.0f;
    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f;

    // The same divided by a0, as processSample runs them
    float nb0 = 1.0f, nb1 = 0.0f, nb2 = 0.0f;
    float na1 = 0.0f, na2 = 0.0f;

    // Inputs of the last design
    float freq = 440.0f;
    float bandwidth = 0.7f;
    float q = 1.0f;
    float gainDb = 0.0f;
    float sampleRate = 44100.0f;

    // Direct Form I history
    float y1 = 0.0f, y2 = 0.0f;
    float x1 = 0.0f, x2 = 0.0f;

    /** Limits that keep a design stable. */
    static constexpr float maxFrequencyRatio = 0.49f;
    static constexpr float minFrequency = 1.0f;
    static constexpr float minQ = 0.01f;
    static constexpr float minBandwidth = 0.01f;
    static constexpr float maxPeakAlpha = 1.0e6f;
    static constexpr float maxGainDb = 120.0f;

private:
    /** One step of the difference equation on the given history. */
    static float step (float x, float nb0, float nb1, float nb2, float na1, float na2,
                       float& x1, float& x2, float& y1, float& y2) noexcept
    {
        const float y = (nb1 * x1 + nb0 * x) + nb2 * x2 - na1 * y1 - na2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }

    // The designs behind the setters, run when an input differs from the cached one.
    void designLowPass (float freq, float q, float sampleRate);
    void designHighPass (float freq, float q, float sampleRate);
    void designLowShelf (float freq, float q, float gainDb, float sampleRate);
    void designHighShelf (float freq, float q, float gainDb, float sampleRate);
    void designPeak (float freq, float bandwidth, float gainDb, float sampleRate);

    /** The high shelf's coefficients at amplitude A on a corner's cosine and sine, at Q qd. */
    void highShelfTerms (float A, float cosW, float sinW, float qd) noexcept
    {
        const float beta = (std::sqrt (A) / qd) * sinW;

        a0 = (A + 1.0f) - (A - 1.0f) * cosW + beta;
        a1 = 2.0f * ((A - 1.0f) - (A + 1.0f) * cosW);
        a2 = (A + 1.0f) - (A - 1.0f) * cosW - beta;
        b0 = A * ((A + 1.0f) + (A - 1.0f) * cosW + beta);
        b1 = -2.0f * A * ((A - 1.0f) + (A + 1.0f) * cosW);
        b2 = A * ((A + 1.0f) + (A - 1.0f) * cosW - beta);
    }

    /** Divides the designed coefficients by a0 for processSample. */
    void normalise() noexcept
    {
        nb0 = b0 / a0;
        nb1 = b1 / a0;
        nb2 = b2 / a0;
        na1 = a1 / a0;
        na2 = a2 / a0;
    }

    /** Angular frequency of a design, 2 pi f / rate, with f held inside the stable range. */
    static float angleFor (float freq, float sampleRate);

    /** The amplitude term A = 10^(g / 40) of the shelf and peak designs, g held within the limit. */
    static float amplitudeFor (float gainDb);

    // The angle of the last design with its cosine and sine, kept for a redesign at the same
    // frequency and rate (an envelope-driven gain changes every sample, its corner does not).
    struct Angle
    {
        float w, cosW, sinW;
        float freq, rate;
    };

    const Angle& angleOf (float freq, float sampleRate);

    Angle angle {};
    bool angleKnown = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BiquadFilter)
};
