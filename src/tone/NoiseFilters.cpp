/*
 * Builds the filter chain designs of the voice's noise sounds: the per-string pick attack of types
 * 1 and 2, the fixed strum and comb chains, the stop-noise EQs and the gliding harmonic comb.
 * Filters are added in processing order, so each chain's order is the order of its add calls.
 * Fixed lists go through designFixed. The level-dependent body EQs go through designBodyEq, with
 * peak frequencies cached in function-local statics. The comb teeth follow harmonicCombBaseHz,
 * which ties their frequencies to the render count, and callers ask harmonicCombRefreshAt which
 * comb half to redesign at a given count.
 */
#include "tone/NoiseFilters.h"

#include <array>
#include <cmath>

namespace
{
// Ranges are inclusive and the first matching row wins, so row order settles any overlap; a string
// in no row gives nullptr.
template <std::size_t N>
const PickNoiseRow* pickNoiseRowFor (const std::array<PickNoiseRow, N>& rows, int string)
{
    for (const auto& row : rows)
        if (string >= row.firstString && string <= row.lastString)
            return &row;

    return nullptr;
}

void addPickNoisePeak (FilterChainDesign& chain, int slot, const PickNoisePeak& peak, float humanizeFreqOffset)
{
    // An unused peak adds no filter at all, so a row may yield a shorter chain rather than a
    // zero-gain peak.
    if (! peak.used)
        return;

    // Only peaks flagged plusHumanize move with the voice's offset; the others keep their table
    // frequency.
    const float frequency = peak.plusHumanize ? peak.frequency + humanizeFreqOffset : peak.frequency;
    chain.add ({ FilterDesign::Kind::peak, slot, frequency, peak.octaves, peak.gainDb });
}

template <int N>
FilterChainDesign designFixed (const FilterSpecList<N>& list)
{
    FilterChainDesign chain;
    // Uses the same (0, 1.0) arguments that the single fixed designs in this file pass to
    // designAt.
    addDesigns (chain, list, 0, 1.0);
    return chain;
}

// 440 x 2^exponent of a body EQ's level peaks, computed once rather than on every sample.
std::array<float, 2> levelPeakFrequencies (const NoiseBodyEq& eq)
{
    std::array<float, 2> frequencies {};

    for (size_t i = 0; i < frequencies.size(); ++i)
        frequencies[i] = (float) (440.0 * std::pow (2.0, eq.levelPeaks[i].exponent));

    return frequencies;
}

FilterChainDesign designBodyEq (const NoiseBodyEq& eq, const std::array<float, 2>& frequencies, float level)
{
    auto chain = designFixed (eq.fixedFilters);

    for (size_t i = 0; i < eq.levelPeaks.size(); ++i)
    {
        const auto& peak = eq.levelPeaks[i];
        // Index i of frequencies must match index i of the same eq's levelPeaks. Gain example: the
        // type 3 and 4 slot 26 peak at level 0.5 gives 4 x 0.5 + 8 = 10 dB.
        chain.add ({ FilterDesign::Kind::peak, peak.slot, frequencies[i], peak.octaves,
                     peak.gainPerLevel * level + peak.gainAtZero });
    }

    return chain;
}

// (D x R): the noise-mode duration in samples, in double.
double durationInSamples (float noiseModeDuration, double sampleRate)
{
    return (double) noiseModeDuration * sampleRate;
}

FilterChainDesign designTeeth (const std::array<CombTooth, 8>& teeth, float base)
{
    FilterChainDesign chain;

    // Every tooth shares combToothOctaves; with a base of 110 Hz, harmonic 3 sits at 330 Hz.
    for (const auto& tooth : teeth)
        chain.add ({ FilterDesign::Kind::peak, tooth.slot, (float) tooth.harmonic * base, combToothOctaves, tooth.gainDb });

    return chain;
}
} // namespace

FilterChainDesign designPickNoiseType1And2 (int string, int note, int articulation, float humanizeFreqOffset)
{
    // An off-model note returns before any row lookup, leaving the voice's toneFilters as they
    // are.
    if (! isToneModelNote (string, note))
        return FilterChainDesign::unchanged (ToneFilterBank::toneFilters);

    const auto* row = articulation == 10 ? pickNoiseRowFor (pickNoiseUpStroke, string)
                                         : pickNoiseRowFor (pickNoiseDownStroke, string);

    // Adds slots 52, 28, 27, 26 and then 25; the shelf comes last for every string and stroke.
    FilterChainDesign chain;
    chain.add ({ FilterDesign::Kind::lowPass, 52, row->lowPassHz, pickNoiseLowPassQ, 0.0f });
    addPickNoisePeak (chain, 28, row->slot28, humanizeFreqOffset);
    addPickNoisePeak (chain, 27, row->slot27, humanizeFreqOffset);
    addPickNoisePeak (chain, 26, row->slot26, humanizeFreqOffset);
    chain.add (pickNoiseHighShelf.designAt (0, 1.0));
    return chain;
}

FilterChainDesign designPickNoiseType3And4()
{
    return designFixed (strumNoiseType3And4);
}

FilterChainDesign designPickNoiseType5()
{
    return designFixed (strumNoiseType5);
}

FilterChainDesign designNoiseEqArticulation52 (int noiseFreqOffset)
{
    FilterChainDesign chain;

    for (const auto& spec : stopNoiseEqArticulation52)
    {
        auto design = spec.designAt (0, 1.0);

        // Only slot 29 moves. Its table value is cut to whole Hz before the offset is added, so
        // 462 with an offset of -50 gives 412.
        if (design.slot == stopNoiseOffsetSlot)
            design.frequency = (float) ((int) design.frequency + noiseFreqOffset);

        chain.add (design);
    }

    return chain;
}

FilterChainDesign designNoiseBodyEqType3And4 (float level)
{
    // Initialised on the first call only; later calls reuse the two frequencies and only the gains
    // follow the level.
    static const auto frequencies = levelPeakFrequencies (noiseBodyEqType3And4);
    return designBodyEq (noiseBodyEqType3And4, frequencies, level);
}

FilterChainDesign designNoiseBodyEqType5 (float level)
{
    static const auto frequencies = levelPeakFrequencies (noiseBodyEqType5);
    return designBodyEq (noiseBodyEqType5, frequencies, level);
}

double harmonicCombGlide (float renderCount, float noiseModeDuration, double sampleRate)
{
    // Position 0 at the start and 1 after D seconds. With D = 1 s, R = 48000 and t = 24000, the
    // position is 0.5 and the glide is 2^(12/12) = 2. Past D the exponent goes negative and the
    // glide keeps falling below 1.
    const double position = (double) renderCount / durationInSamples (noiseModeDuration, sampleRate);
    return std::pow (2.0, (24.0 - position * 24.0) / 12.0);
}

float harmonicCombBaseHz (int note, float renderCount, float noiseModeDuration, double sampleRate, double downTuningRatio)
{
    // Half the equal-tempered note frequency, scaled by the down-tuning. Note 69 at ratio 1 gives
    // 220 Hz, so with a glide of 4 the base starts at 880 Hz.
    const double noteHz = 440.0 * std::pow (2.0, (double) (note - 69) / 12.0) * 0.5 * downTuningRatio;
    return (float) harmonicCombGlide (renderCount, noiseModeDuration, sampleRate) * (float) noteHz;
}

HarmonicCombRefresh harmonicCombRefreshAt (float renderCount, int period)
{
    // The render count is truncated first. With period 64, count 0 refreshes the upper half and
    // count 32 the lower. With period 1 both flags are true at every count, since the remainder
    // and period / 2 are both 0.
    const int remainder = ((int) renderCount) % period;
    return { remainder == 0, remainder == period / 2 };
}

FilterChainDesign designHarmonicCombUpper (int note, float renderCount, float noiseModeDuration,
                                           double sampleRate, double downTuningRatio)
{
    const float base = harmonicCombBaseHz (note, renderCount, noiseModeDuration, sampleRate, downTuningRatio);

    FilterChainDesign chain;
    chain.add (combLowPass.designAt (0, 1.0));

    auto sweep = combSweepPeak.designAt (0, 1.0);
    // The sweep peak falls linearly by combSweepDropHz over D and keeps falling after it; at t = D
    // x R / 2 it has dropped by half that amount.
    sweep.frequency = (float) ((double) sweep.frequency
                               - (double) combSweepDropHz / durationInSamples (noiseModeDuration, sampleRate) * (double) renderCount);
    chain.add (sweep);

    chain.add (combUpperBodyPeak.designAt (0, 1.0));

    // The teeth follow the low-pass, sweep and body peaks, so the chain runs 52, 35, 34 and then
    // 12 to 5.
    for (const auto& tooth : designTeeth (combUpperTeeth, base))
        chain.add (tooth);

    return chain;
}

FilterChainDesign designHarmonicCombLower (int note, float renderCount, float noiseModeDuration,
                                           double sampleRate, double downTuningRatio)
{
    // This half uses the same base formula as the upper half, but because it is redesigned half a
    // period later its teeth track the glide at a different render count.
    return designTeeth (combLowerTeeth,
                        harmonicCombBaseHz (note, renderCount, noiseModeDuration, sampleRate, downTuningRatio));
}

FilterChainDesign designHarmonicCombFixed()
{
    return designFixed (combFixedPeaks);
}
