// The voice's pick-attack render filters: the electric pick noise and the two stages of the
// acoustic and classical attack (the dull onset, then the click), with the windows in which
// a pick-attack voice runs them.

#include "engine/Sampler.h"
#include "tone/AttackFilters.h"
#include "tone/NoiseFilters.h"
#include "tone/RenderFilterChain.h"
#include "tone/RenderFilterTiming.h"

float SamplerVoice::filterPickNoiseType1And2 (float x, int string, int note)
{
    return runFilterChain (toneFilters, designPickNoiseType1And2 (string, note, articulation, humanizeOffset),
                           x, getSampleRate());
}

// The onset low-pass is the same for the three types.
float SamplerVoice::applyStringResonanceType3 (float x, int string, int note)
{
    return runFilterChain (attackFilters, designOnsetLowPass (string, note), x, getSampleRate());
}

float SamplerVoice::applyStringResonanceType4 (float x, int string, int note)
{
    return applyStringResonanceType3 (x, string, note);
}

float SamplerVoice::applyStringResonanceType5 (float x, int string, int note)
{
    return applyStringResonanceType3 (x, string, note);
}

float SamplerVoice::applyAttackLowPassType3 (float x, int string, int note)
{
    return runFilterChain (attackFilters, designAttackLowPassType3 (string, note), x, getSampleRate());
}

float SamplerVoice::applyAttackLowPassType4 (float x, int string, int note)
{
    return runFilterChain (attackFilters, designAttackLowPassType4 (string, note), x, getSampleRate());
}

float SamplerVoice::applyAttackFiltersType5 (float x, int string, int note)
{
    return runFilterChain (attackFilters, designAttackFiltersType5 (string, note), x, getSampleRate());
}

//==============================================================================
namespace taliq::tone
{
PickNoiseStage pickNoiseStageAt (int guitarType, double elapsedSamples, double sampleRate,
                                 double offsetSamples, double velocity)
{
    const auto window = [&] (double seconds) { return attackWindow (seconds, sampleRate, offsetSamples, velocity); };

    if (guitarType == 1 || guitarType == 2)
        return elapsedSamples > window (0.11) ? PickNoiseStage::end : PickNoiseStage::electricNoise;

    if (guitarType < 3 || guitarType > 5)
        return PickNoiseStage::pause;

    // The end comes first: with a velocity of 0 every window collapses onto sample 0, and a
    // voice that ends on a sample renders nothing on it.
    if (elapsedSamples >= window (0.057))
        return PickNoiseStage::end;

    if (elapsedSamples <= window (0.05))
        return PickNoiseStage::onset;

    if (elapsedSamples >= window (0.051) && elapsedSamples <= window (0.056))
        return PickNoiseStage::click;

    return PickNoiseStage::pause;
}
} // namespace taliq::tone
