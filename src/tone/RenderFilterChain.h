#pragma once

#include "engine/Sampler.h"
#include "tone/FilterDesign.h"

// Helpers shared by the voice's render filters.

// The voice whose playing settings a voice reads: its settings voice, or the voice itself when
// it has none (the settings voice carries its own settings).
inline const SamplerVoice& settingsOf (const SamplerVoice& voice)
{
    return voice.audioP != nullptr ? *voice.audioP : voice;
}

inline double downTuningOf (const SamplerVoice& voice)
{
    return settingsOf (voice).downTuningRatio;
}

// Designs the chain's biquads in the bank at the rate and runs the sample through them in the
// chain's order; a pass-through chain returns the sample and touches nothing.
template <typename BiquadArray>
float runFilterChain (BiquadArray& bank, const FilterChainDesign& chain, float x, double sampleRate)
{
    if (chain.passThrough)
        return x;

    configureFilterChain (bank, chain, (float) sampleRate);
    return processFilterChain (bank, chain, x);
}
