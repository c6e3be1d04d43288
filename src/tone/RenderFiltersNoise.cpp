// The voice's noise render filters: the strum noise of chord plucks, the release-noise peak
// banks, the noise-mode comb and the stop-noise EQs.

#include "engine/Sampler.h"
#include "tone/NoiseFilters.h"
#include "tone/ReleaseNoisePeaks.h"
#include "tone/RenderFilterChain.h"

float SamplerVoice::filterPickNoiseType3And4 (float x)
{
    return runFilterChain (toneFilters, designPickNoiseType3And4(), x, getSampleRate());
}

float SamplerVoice::filterPickNoiseType5 (float x)
{
    return runFilterChain (toneFilters, designPickNoiseType5(), x, getSampleRate());
}

float SamplerVoice::applyNoisePeaksType3And4 (float x, int string, int note)
{
    return runFilterChain (toneFilters, designNoisePeaksType3And4 (string, note, downTuningOf (*this)),
                           x, getSampleRate());
}

float SamplerVoice::applyNoisePeaksType5 (float x, int string, int note)
{
    return runFilterChain (toneFilters, designNoisePeaksType5 (string, note, downTuningOf (*this)),
                           x, getSampleRate());
}

float SamplerVoice::applyHarmonicComb (float x, int note)
{
    // A note below the string's open note gets no noise-mode set-up, so its glide has no length
    // to run over: the comb passes it unchanged, as every render filter passes such a note.
    if (! isToneModelNote (stringNumber, note) || ! (articulation7Duration > 0.0f))
        return x;

    const double rate = getSampleRate();
    const double tuning = downTuningOf (*this);

    // The two halves of the teeth follow the glide half a refresh period apart; the body peaks
    // are fixed and cost only the cache compare.
    const auto refresh = harmonicCombRefreshAt (sampleCounter, refreshPeriod (rate, updateRate));

    if (refresh.upperHalf)
        configureFilterChain (toneFilters,
                              designHarmonicCombUpper (note, sampleCounter, articulation7Duration, rate, tuning),
                              (float) rate);

    if (refresh.lowerHalf)
        configureFilterChain (toneFilters,
                              designHarmonicCombLower (note, sampleCounter, articulation7Duration, rate, tuning),
                              (float) rate);

    configureFilterChain (toneFilters, designHarmonicCombFixed(), (float) rate);

    for (const int slot : harmonicCombProcessingOrder)
        x = toneFilters[slot].processSample (x);

    return x;
}

float SamplerVoice::applyNoiseEqArticulation52 (float x)
{
    return runFilterChain (toneFilters, designNoiseEqArticulation52 (humanizeCents), x, getSampleRate());
}

float SamplerVoice::applyNoiseBodyEqType3And4 (float x, float level)
{
    return runFilterChain (toneFilters, designNoiseBodyEqType3And4 (level), x, getSampleRate());
}

float SamplerVoice::applyNoiseBodyEqType5 (float x, float level)
{
    return runFilterChain (toneFilters, designNoiseBodyEqType5 (level), x, getSampleRate());
}
