// The voice's articulation EQs: the chopped note's resonance bank and closing shelves, the
// strum partner's body EQ, the envelope shelves of the muted tone, and the body EQ of the
// release and chord-change noises.

#include "engine/Sampler.h"
#include "tone/ArticulationEq.h"
#include "tone/RenderFilterChain.h"

namespace
{
// Advances the eq envelopes the string uses, keeps their levels in shelfEnvLevel, redesigns
// the shelves on refresh samples and runs the sample through them.
float envelopeShelves (SamplerVoice& voice, float x, int string, int note, bool choppedNote)
{
    if (! isToneModelNote (string, note))
        return x;

    const int mask = articulationShelfEnvelopeMask (string);
    EqEnvelopeLevels levels {};

    for (int i = 0; i < numEqEnvelopes; ++i)
    {
        if ((mask & (1 << i)) != 0)
            voice.shelfEnvLevel[i] = voice.shelfEnvelopes[i].getNextSample();

        levels[(size_t) i] = voice.shelfEnvLevel[i];
    }

    const auto chain = choppedNote ? designArticulation3Shelf (string, note, levels)
                                   : designArticulation2And4Eq (string, note, levels);

    if (voice.isFilterRefreshSample())
        configureFilterChain (voice.toneFilters, chain, (float) voice.getSampleRate());

    return processFilterChain (voice.toneFilters, chain, x);
}
} // namespace

float SamplerVoice::applyArticulation3Peaks (float x, int string, int note)
{
    return runFilterChain (toneFilters, designArticulation3Peaks (string, note, downTuningOf (*this)),
                           x, getSampleRate());
}

float SamplerVoice::applyArticulation3Shelf (float x, int string, int note)
{
    return envelopeShelves (*this, x, string, note, true);
}

float SamplerVoice::applyArticulation4EqType1And2 (float x, int string, int note)
{
    return runFilterChain (toneFilters, designArticulation4EqType1And2 (string, note, downTuningOf (*this)),
                           x, getSampleRate());
}

float SamplerVoice::applyArticulation2And4Eq (float x, int string, int note)
{
    return envelopeShelves (*this, x, string, note, false);
}

float SamplerVoice::applyArticulation6Eq (float x, int string, int note)
{
    return runFilterChain (toneFilters, designReleaseNoiseBodyEq (string, note), x, getSampleRate());
}
