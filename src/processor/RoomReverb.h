#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <vector>

/**
    The chain's reverb: eight parallel comb filters with damped feedback and four all-pass filters
    in series per channel, the right channel's lines a little longer than the left's, with the
    tunings, gains and 10 ms parameter glides of juce::Reverb. It gives the same samples as
    juce::Reverb, bit for bit: every comb, all-pass and gain does the same arithmetic in the same
    order per sample, and the combs' outputs are summed in the same order.

    It costs a fraction of juce::Reverb because it runs over the block: the combs side by side, one
    per lane (all eight of a channel in one register with AVX, four to a register without), the
    all-passes over the samples until a line wraps, and the glides worked out into short runs
    first. Within such a stretch no line reads a value written in the same stretch (a stretch is
    never longer than the line), so only a comb's damping memory carries from sample to sample.

    One thing it does that juce::Reverb does not: the lines round every value they store to a step
    of 2^-27 (the flush of denormals), and that rounding alone can keep a few steps circulating
    for ever once a tail has died, a faint hum that a following gain (an amplifier's drive of some
    60 dB) makes audible. Once the lines' input has been exactly 0 for longer than the loudest
    tail takes to fall below that step, what is left in them is that residue only, and they are
    cleared. Until then every sample is juce::Reverb's.

    The lines are sized in prepare (they allocate there); processing never allocates.
*/
class RoomReverb
{
public:
    using Parameters = juce::Reverb::Parameters;

    RoomReverb();

    /** Sizes the lines for the rate (clearing them) and restarts the glides at their targets. */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** Sets new targets; the gains, damping and room size glide there over 10 ms. */
    void setParameters (const Parameters& newParameters);

    const Parameters& getParameters() const noexcept { return parameters; }

    /** Clears the lines and the combs' damping memory. */
    void reset() noexcept;

    /** Processes a mono or stereo block in place; other channel counts pass unchanged. */
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept;

    void processStereo (float* left, float* right, int numSamples) noexcept;

    /** With false the combs and all-passes run four lanes to a register even where the processor
        has AVX (so that tests can hold both forms); the samples are the same either way. */
    void setWide (bool shouldRunWide) noexcept { wide = shouldRunWide; }
    void processMono (float* samples, int numSamples) noexcept;

    static constexpr int numCombs = 8;
    static constexpr int numAllPasses = 4;

    struct Line
    {
        std::vector<float> buffer;
        int index = 0;

        void setSize (int size);
        int size() const noexcept { return (int) buffer.size(); }
    };

    struct Comb : Line
    {
        float last = 0.0f;
    };

private:
    void setSampleRate (double sampleRate);
    void updateDamping() noexcept;

    // Counts the run's samples of exactly 0 input into the lines, and clears the lines once that
    // silence has outlasted every tail (never while frozen).
    void clearLinesAfterTheirTail (const float (*input)[4], int length) noexcept;
    int samplesForTailToDie() const noexcept;

    // The glides of one run of samples, and the combs and all-passes of one channel over it.
    struct Run;
    void fillRun (Run& run, int length, bool stereo) noexcept;
    void runChannel (int channel, const Run& run, float* out, int length) noexcept;

    Parameters parameters;
    float gain = 0.015f;
    bool wide = true;

    // Samples since the lines last took an input other than 0, and whether they have been
    // cleared (or never held anything) since then.
    int silentInputSamples = 0;
    bool linesAtRest = true;

    Comb combs[2][numCombs];
    Line allPasses[2][numAllPasses];

    juce::SmoothedValue<float> damping, feedback, dryGain, wetGain1, wetGain2;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RoomReverb)
};
