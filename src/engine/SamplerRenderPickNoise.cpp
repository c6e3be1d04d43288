// The pick's attack (sound kinds 0 and 10, down- and up-stroke) and the strum noise of a
// chord-mode pluck (kind 6): short bursts of filtered white noise beside a note's tonal voice.

#include "engine/Sampler.h"
#include "tone/FretCurves.h"
#include "tone/RenderFilterTiming.h"

namespace
{
using taliq::tone::isValidString;
using taliq::tone::PickNoiseStage;

// A gain given at frets 0, 12 and 24, on a straight line over each half of the neck.
struct NeckGain
{
    float atOpen, atTwelfth, atTop;
};

float gainAtFret (const NeckGain& g, int fret) noexcept
{
    if (fret <= 12)
        return g.atOpen + (g.atTwelfth - g.atOpen) * (static_cast<float> (fret) / 12.0f);

    return g.atTwelfth + (g.atTop - g.atTwelfth) * (static_cast<float> (fret - 12) / 12.0f);
}

// A gain on one straight line from fret 0 to fret 24.
struct LineGain
{
    float atOpen, atTop;
};

float gainAtFret (const LineGain& g, int fret) noexcept
{
    return g.atOpen + (g.atTop - g.atOpen) * static_cast<float> (fret) / 24.0f;
}

// Electric pick noise: the low strings need far more of it to be heard over their tone.
constexpr LineGain electricPickWeights[7]
{
    { 3.6f, 4.8f }, { 5.4f, 6.3f }, { 6.0f, 6.4f }, { 8.4f, 9.2f }, { 12.0f, 13.2f }, { 24.0f, 25.4f }, { 24.0f, 25.6f },
};

// Acoustic and classical attack, first burst (the dull onset), by string.
constexpr float onsetWeightsType3And4[7] { 0.5f, 0.5f, 0.5f, 0.8f, 0.85f, 1.0f, 1.0f };

constexpr NeckGain onsetWeightsType5[7]
{
    { 1.0f, 1.0f, 0.7f }, { 1.0f, 1.0f, 0.9f }, { 0.9f, 0.9f, 1.1f }, { 1.0f, 1.0f, 0.6f },
    { 1.0f, 1.0f, 1.1f }, { 1.0f, 1.0f, 0.9f }, { 1.0f, 1.0f, 1.0f },
};

// Second burst (the click), by guitar type 3, 4, 5 and string.
constexpr NeckGain clickWeights[3][7]
{
    {
        { 0.37f, 0.12f, 0.2f }, { 0.15f, 0.4f, 0.2f }, { 0.1f, 0.2f, 0.17f }, { 0.13f, 0.2f, 0.09f },
        { 0.1f, 0.1f, 0.1f }, { 0.2f, 0.22f, 0.07f }, { 0.2f, 0.22f, 0.07f },
    },
    {
        { 0.7f, 0.4f, 0.16f }, { 1.3f, 0.4f, 0.16f }, { 1.3f, 0.4f, 0.36f }, { 1.3f, 0.4f, 0.36f },
        { 1.3f, 0.4f, 0.6f }, { 1.0f, 0.4f, 0.6f }, { 1.0f, 0.4f, 0.6f },
    },
    {
        { 1.0f, 0.15f, 0.15f }, { 1.0f, 1.0f, 0.4f }, { 1.0f, 0.4f, 0.34f }, { 1.0f, 0.55f, 0.44f },
        { 1.16f, 0.4f, 0.4f }, { 0.5f, 0.13f, 0.08f }, { 0.5f, 0.13f, 0.08f },
    },
};

// Loudness of the click by guitar type 3, 4, 5.
constexpr double clickLevels[3] { 3.8, 4.5, 0.22 };

float electricPickWeight (int string, int fret) noexcept
{
    return isValidString (string) ? gainAtFret (electricPickWeights[string - 1], fret) : 1.0f;
}

float onsetWeight (int guitarType, int string, int fret) noexcept
{
    if (! isValidString (string))
        return 1.0f;

    return guitarType == 5 ? gainAtFret (onsetWeightsType5[string - 1], fret) : onsetWeightsType3And4[string - 1];
}

float clickWeight (int guitarType, int string, int fret) noexcept
{
    return isValidString (string) ? gainAtFret (clickWeights[guitarType - 3][string - 1], fret) : 1.0f;
}
} // namespace

//==============================================================================
bool SamplerVoice::renderPickAttackSample()
{
    const SamplerVoice& settings = *audioP;
    const int type = settings.guitarType;

    componentEnvLevel[3] = componentEnvelopes[2].getNextSample();

    const auto stage = taliq::tone::pickNoiseStageAt (type, elapsedSamples, getSampleRate(),
                                                      static_cast<double> (fadeSamples), static_cast<double> (velocity));

    switch (stage)
    {
        case PickNoiseStage::end:
            endVoice();
            return false;

        case PickNoiseStage::pause:
            return true;

        case PickNoiseStage::electricNoise:
        {
            // The electric attack: one burst whose length and filter follow the stroke.
            componentEnvLevel[5] = componentEnvelopes[5].getNextSample();
            const auto n = static_cast<float> (getNextNoiseSample());
            const float x = filterPickNoiseType1And2 (n, stringNumber, playedNote);
            const float p = velocityGain * componentEnvLevel[3] * componentEnvLevel[5] * x;
            sampleCounter += 1.0f;

            const double typeLevel = type == 1 ? 2.0 : 4.0;
            out = static_cast<float> (static_cast<double> (p) * 0.1 * 0.2 * 1.3 * typeLevel
                                      * static_cast<double> (electricPickWeight (stringNumber, fret))
                                      * static_cast<double> (humanizeAttack)
                                      * static_cast<double> (settings.pickNoiseVolume));
            return true;
        }

        case PickNoiseStage::onset:
        case PickNoiseStage::click:
            break;
    }

    // The acoustic and classical attack: a dull onset burst, a millisecond's pause, then a short
    // bright click whose level grows with the cube of the velocity.
    componentEnvLevel[5] = componentEnvelopes[5].getNextSample();
    componentEnvLevel[6] = componentEnvelopes[6].getNextSample();
    onsetEnvLevel = onsetEnvelope.getNextSample();
    const float n = static_cast<float> (getNextNoiseSample()) * onsetEnvLevel;

    if (stage == PickNoiseStage::onset)
    {
        float x = n;

        switch (type)
        {
            case 3:  x = applyStringResonanceType3 (n, stringNumber, playedNote); break;
            case 4:  x = applyStringResonanceType4 (n, stringNumber, playedNote); break;
            default: x = applyStringResonanceType5 (n, stringNumber, playedNote); break;
        }

        out += onsetWeight (type, stringNumber, fret) * x * 0.1f * componentEnvLevel[3] * componentEnvLevel[6]
             * componentEnvLevel[5] * velocityGain * humanizeAttack * settings.pickNoiseVolume;
        return true;
    }

    float x = n;

    switch (type)
    {
        case 3:  x = applyAttackLowPassType3 (n, stringNumber, playedNote); break;
        case 4:  x = applyAttackLowPassType4 (n, stringNumber, playedNote); break;
        default: x = applyAttackFiltersType5 (n, stringNumber, playedNote); break;
    }

    const auto v = static_cast<double> (velocityGain);
    const float weighted = clickWeight (type, stringNumber, fret) * x * static_cast<float> (clickLevels[type - 3]);
    out += static_cast<float> (v * v * v * static_cast<double> (weighted)
                               * static_cast<double> (componentEnvLevel[3]) * static_cast<double> (componentEnvLevel[6])
                               * static_cast<double> (componentEnvLevel[5]) * 2.1
                               * static_cast<double> (humanizeAttack) * static_cast<double> (settings.pickNoiseVolume));
    return true;
}

//==============================================================================
bool SamplerVoice::renderStrumNoiseSample()
{
    const SamplerVoice& settings = *audioP;
    const int type = settings.guitarType;

    componentEnvLevel[3] = componentEnvelopes[2].getNextSample();

    if (elapsedSamples > attackWindow (0.3))
    {
        endVoice();
        return false;
    }

    // The electric guitar's strums carry no noise of their own.
    if (type < 3 || type > 5)
        return true;

    componentEnvLevel[5] = componentEnvelopes[5].getNextSample();
    auto n = static_cast<float> (getNextNoiseSample());

    switch (type)
    {
        case 3:  n = filterPickNoiseType3And4 (n) * 1.6f; break;
        case 4:  n = filterPickNoiseType3And4 (n) * 1.6f * 1.3f; break;
        default: n = filterPickNoiseType5 (n) * 1.6f * 0.06f; break;
    }

    out = n * componentEnvLevel[3] * componentEnvLevel[5] * velocityGain * humanizeAttack * settings.strummingNoiseVol;
    return true;
}
