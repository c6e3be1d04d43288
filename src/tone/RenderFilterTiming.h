#pragma once

// When the pick-attack filters run. A note's attack windows are measured in samples since note
// start and shrink with a softer velocity and with an onset offset:
//     W(t) = (t x sampleRate - offsetSamples) x velocity, in double precision.
namespace taliq::tone
{
inline double attackWindow (double seconds, double sampleRate, double offsetSamples, double velocity) noexcept
{
    return (seconds * sampleRate - offsetSamples) * velocity;
}

// What a pick-attack voice (articulation 0 or 10) renders on one sample.
enum class PickNoiseStage
{
    electricNoise, // guitar types 1 and 2: filterPickNoiseType1And2, up to W(0.11)
    onset,         // types 3 to 5: applyStringResonanceTypeN, up to W(0.05)
    click,         // types 3 to 5: applyAttackLowPassType3/4 or applyAttackFiltersType5, W(0.051) to W(0.056)
    pause,         // nothing is rendered on this sample
    end            // the renderer ends the voice: past W(0.11) (types 1, 2), from W(0.057) (types 3 to 5)
};

// The stage at elapsedSamples (0 on the first rendered sample). Any other guitar type renders
// nothing and never ends by its window.
PickNoiseStage pickNoiseStageAt (int guitarType, double elapsedSamples, double sampleRate,
                                 double offsetSamples, double velocity);
} // namespace taliq::tone
