#pragma once

#include "processor/PluginProcessor.h"

#include <array>

// Reset and randomise of the cabinet equaliser's ten peaking bands (frequency, width in octaves,
// gain). They write the processor's band fields only, on the message thread; the audio thread
// picks them up in its next block and the band knobs follow at the next display tick. The
// high-pass, shelf and low-pass bands are never touched.
namespace taliq::editor
{
struct CabinetPeakBand
{
    Shared<float> TaliqAudioProcessor::* frequency;
    Shared<float> TaliqAudioProcessor::* width;
    Shared<float> TaliqAudioProcessor::* gain;
};

// Bands 01 to 10.
extern const std::array<CabinetPeakBand, 10> cabinetPeakBands;

// Limits after every randomise. Widths stay at or above the width knob's minimum, so a knob can
// always show the width it is given.
inline constexpr float lowestRandomFrequency = 20.0f, highestRandomFrequency = 8000.0f;
inline constexpr float lowestRandomWidth = 0.1f, highestRandomWidth = 10.0f;
inline constexpr float lowestRandomGain = -36.0f, highestRandomGain = 36.0f;

// Back to the home values: frequencies 400 to 7000 Hz, widths 0.7 octaves, gains 0 dB.
void resetCabinetFreqs (TaliqAudioProcessor& processor);
void resetCabinetOcts (TaliqAudioProcessor& processor);
void resetCabinetGains (TaliqAudioProcessor& processor);

// A seed for the generator from the millisecond clock.
unsigned int randomSeedFromClock();

// Each seeds the generator, then visits bands 01 to 10 drawing one number per band (none while
// the pass's range is 0). The offsets go onto the current values when relativeRandom is set,
// else onto the home values; the results are limited as above. The whole randomise seeds once
// and runs the frequency, width and gain passes in that order.
void randomiseCabinetFreqs (TaliqAudioProcessor& processor, unsigned int seed = randomSeedFromClock());
void randomiseCabinetOcts (TaliqAudioProcessor& processor, unsigned int seed = randomSeedFromClock());
void randomiseCabinetGains (TaliqAudioProcessor& processor, unsigned int seed = randomSeedFromClock());
void randomiseCabinetAll (TaliqAudioProcessor& processor, unsigned int seed = randomSeedFromClock());

// The offset of one band for a drawn number. Frequency: range R in whole Hz gives an offset from
// -(R - 1) to R - 1 in steps of 2. Width and gain: a range r gives n = r x 10 steps and an offset
// from -(n - 1) / 10 to (n - 1) / 10 in steps of 0.2; a negative width offset is a tenth of that,
// so widths shrink by at most a tenth of what they can grow. A range with no whole step (R or n
// below 1) gives 0.
int frequencyOffset (int wholeRange, int drawn) noexcept;
float widthOffset (int steps, int drawn) noexcept;
float gainOffset (int steps, int drawn) noexcept;
} // namespace taliq::editor
