/*
 * Resets the cabinet equaliser's ten peaking bands to their home values or scatters them at
 * random, reaching each band's fields through the member-pointer table cabinetPeakBands. A
 * randomise seeds the generator, turns the processor's range into whole steps, draws one number
 * per band, maps it to an offset and limits the result. The width and gain passes share runPass
 * and are told apart by a TenthsPass record.
 */
#include "editor/CabinetEqualiserActions.h"

#include "editor/CabinetHomeValues.h"
#include "platform/Platform.h"

namespace taliq::editor
{
namespace
{
using P = TaliqAudioProcessor;
using taliq::tables::cabinetHomeFrequencies;
using taliq::tables::cabinetHomeGain;
using taliq::tables::cabinetHomeWidth;

// A range slider's value as whole steps: Hz for frequencies, tenths for widths and gains.
int wholeSteps (float range, float stepsPerUnit) noexcept
{
    // The cast truncates, so a width range of 0.35 gives 3 tenths and any range below one step
    // gives 0.
    return range > 0.0f ? (int) (range * stepsPerUnit) : 0;
}

// Draws only for a range that has whole steps, so a pass with range 0 leaves the generator alone.
int drawFor (int steps)
{
    return steps >= 1 ? taliq::platform::nextRandomNumber() : 0;
}

void frequencyPass (P& p)
{
    const int range = wholeSteps (p.freqRandomRange, 1.0f);

    for (size_t band = 0; band < cabinetPeakBands.size(); ++band)
    {
        auto& frequency = p.*cabinetPeakBands[band].frequency;
        // A zero offset skips the write below, so even without relativeRandom the band keeps its
        // current frequency rather than going home. With an odd range the middle draw also gives
        // 0.
        const int offset = frequencyOffset (range, drawFor (range));

        if (offset != 0)
            frequency = (float) offset + (p.relativeRandom ? frequency.get() : cabinetHomeFrequencies[band]);

        // The limit runs on every band even when nothing was drawn, so a frequency above 8000 Hz
        // comes down to 8000 on any frequency randomise.
        frequency = juce::jlimit (lowestRandomFrequency, highestRandomFrequency, frequency.get());
    }
}

// The width and gain passes: ranges in tenths, one home value for every band.
struct TenthsPass
{
    // A pointer to the CabinetPeakBand member that itself points into the processor; runPass
    // applies both in turn.
    Shared<float> P::* CabinetPeakBand::* field;
    float (*offsetFor) (int steps, int drawn) noexcept;
    float home, lowest, highest;
};

const TenthsPass widthPass { &CabinetPeakBand::width, widthOffset, cabinetHomeWidth, lowestRandomWidth, highestRandomWidth };
const TenthsPass gainPass { &CabinetPeakBand::gain, gainOffset, cabinetHomeGain, lowestRandomGain, highestRandomGain };

void runPass (P& p, const TenthsPass& pass, float range)
{
    const int steps = wholeSteps (range, 10.0f);

    for (const auto& band : cabinetPeakBands)
    {
        auto& value = p.*(band.*pass.field);
        const float offset = pass.offsetFor (steps, drawFor (steps));

        if (offset != 0.0f)
            value = offset + (p.relativeRandom ? value.get() : pass.home);

        value = juce::jlimit (pass.lowest, pass.highest, value.get());
    }
}

float tenthsOffset (int steps, int drawn) noexcept
{
    if (steps < 1)
        return 0.0f;

    // With n steps the result runs from -(n - 1) / 10 to (n - 1) / 10. For example, n = 5 and
    // drawn 13 give 13 % 5 = 3, then (6 - 5 + 1) / 10 = 0.2.
    return (float) (2 * (drawn % steps) - steps + 1) / 10.0f;
}
} // namespace

// Each entry holds one band's _f, _o and _g fields as its frequency, width and gain, in
// CabinetPeakBand's order.
const std::array<CabinetPeakBand, 10> cabinetPeakBands { {
    { &P::myEQ01_f, &P::myEQ01_o, &P::myEQ01_g },
    { &P::myEQ02_f, &P::myEQ02_o, &P::myEQ02_g },
    { &P::myEQ03_f, &P::myEQ03_o, &P::myEQ03_g },
    { &P::myEQ04_f, &P::myEQ04_o, &P::myEQ04_g },
    { &P::myEQ05_f, &P::myEQ05_o, &P::myEQ05_g },
    { &P::myEQ06_f, &P::myEQ06_o, &P::myEQ06_g },
    { &P::myEQ07_f, &P::myEQ07_o, &P::myEQ07_g },
    { &P::myEQ08_f, &P::myEQ08_o, &P::myEQ08_g },
    { &P::myEQ09_f, &P::myEQ09_o, &P::myEQ09_g },
    { &P::myEQ10_f, &P::myEQ10_o, &P::myEQ10_g },
} };

//==============================================================================
void resetCabinetFreqs (TaliqAudioProcessor& processor)
{
    for (size_t band = 0; band < cabinetPeakBands.size(); ++band)
        processor.*cabinetPeakBands[band].frequency = cabinetHomeFrequencies[band];
}

void resetCabinetOcts (TaliqAudioProcessor& processor)
{
    for (const auto& band : cabinetPeakBands)
        processor.*band.width = cabinetHomeWidth;
}

void resetCabinetGains (TaliqAudioProcessor& processor)
{
    for (const auto& band : cabinetPeakBands)
        processor.*band.gain = cabinetHomeGain;
}

//==============================================================================
unsigned int randomSeedFromClock()
{
    return (unsigned int) taliq::platform::millisecondCounter();
}

void randomiseCabinetFreqs (TaliqAudioProcessor& processor, unsigned int seed)
{
    taliq::platform::seedRandomNumbers (seed);
    frequencyPass (processor);
}

void randomiseCabinetOcts (TaliqAudioProcessor& processor, unsigned int seed)
{
    taliq::platform::seedRandomNumbers (seed);
    runPass (processor, widthPass, processor.octRandomRange);
}

void randomiseCabinetGains (TaliqAudioProcessor& processor, unsigned int seed)
{
    taliq::platform::seedRandomNumbers (seed);
    runPass (processor, gainPass, processor.gainRandomRange);
}

void randomiseCabinetAll (TaliqAudioProcessor& processor, unsigned int seed)
{
    // One seed serves all three passes, so the widths and gains come from later numbers than
    // randomiseCabinetOcts or randomiseCabinetGains would use with the same seed whenever the
    // frequency pass drew any.
    taliq::platform::seedRandomNumbers (seed);
    frequencyPass (processor);
    runPass (processor, widthPass, processor.octRandomRange);
    runPass (processor, gainPass, processor.gainRandomRange);
}

//==============================================================================
int frequencyOffset (int wholeRange, int drawn) noexcept
{
    if (wholeRange < 1)
        return 0;

    // Example: range 100 and drawn 7 give 2 × 7 + 1 - 100 = -85. A range of 1 always gives 0.
    return (2 * (drawn % wholeRange) + 1) - wholeRange;
}

float widthOffset (int steps, int drawn) noexcept
{
    const float offset = tenthsOffset (steps, drawn);
    // A width offset of -0.4 becomes -0.04, while +0.4 stays +0.4.
    return offset < 0.0f ? offset / 10.0f : offset;
}

float gainOffset (int steps, int drawn) noexcept
{
    return tenthsOffset (steps, drawn);
}
} // namespace taliq::editor
