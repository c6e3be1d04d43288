#include "engine/Sampler.h"
#include "tone/EnvelopeBlockParameters.h"
#include "tone/PartialTables.h"

// The voice side of the partial set-up: the numbers come from the pure functions of the
// partial tables; here they are written into the voice's shape tables and envelopes.

void SamplerVoice::setupPartialsType2 (int string, int note, float velocityArg)
{
    setupPartialsOfType (2, string, note, velocityArg);
}

void SamplerVoice::setupPartialsType3 (int string, int note, float velocityArg)
{
    setupPartialsOfType (3, string, note, velocityArg);
}

void SamplerVoice::setupPartialsType4 (int string, int note, float velocityArg)
{
    setupPartialsOfType (4, string, note, velocityArg);
}

void SamplerVoice::setupPartialsType5 (int string, int note, float velocityArg)
{
    setupPartialsOfType (5, string, note, velocityArg);
}

void SamplerVoice::setupPartialsOfType (int guitarTypeOfTables, int string, int note, float velocityArg)
{
    using namespace taliq::tone;

    // Note start always gives the voice its settings voice first.
    if (audioP == nullptr)
        return;

    PartialSetupRequest request;
    request.guitarType = guitarTypeOfTables;
    request.string = string;
    request.note = note;
    request.velocity = velocityArg;
    request.pickingStrength = audioP->pickingStrength;
    request.noteReleaseTime = audioP->noteReleaseTime;

    PartialEnvelopeBlocks blocks;

    if (auto setup = computePartialSetup (request))
    {
        // A hard single legato note on the electric guitar holds and fades its fifth-harmonic
        // layer only as long as the longest decay of its partner sines.
        if (guitarTypeOfTables == 2
            && isStrongLegatoNote (audioP->guitarType, articulation, noteShape, velocityArg, fret))
            applyStrongLegato (*setup, sineEnvelopes[5].parameters.decay1);

        for (int k = 1; k <= setup->partialCount; ++k)
        {
            const auto& shape = setup->partials[static_cast<size_t> (k)];
            partialLevel[k] = shape.level;
            partialPower[k] = shape.power;
            partialDivisor[k] = shape.divisor;
        }

        partialLevel[11] = setup->wavetable.level;
        partialPower[11] = setup->wavetable.power;
        partialDivisor[11] = setup->wavetable.divisor;

        componentEnvLevel[23] = setup->accent.gain;
        blocks = envelopeBlocksFor (*setup);
    }
    else
    {
        // Off the tables the shape tables and the accent gain keep their values.
        blocks = envelopeBlocksOffTheTables (string, request.noteReleaseTime);
    }

    const double rate = getSampleRate();

    startEnvelope (componentEnvelopes[4], blocks.fifthHarmonic, rate);
    startEnvelope (componentEnvelopes[2], blocks.main, rate);
    startEnvelope (componentEnvelopes[6], blocks.attack, rate);
    startEnvelope (componentEnvelopes[5], blocks.accent, rate);

    for (int k = 1; k <= blocks.partialCount; ++k)
        startEnvelope (partialEnvelopes[k], blocks.partials[static_cast<size_t> (k)], rate);

    startEnvelope (upperTableEnvelope, blocks.wavetable, rate);
    startEnvelope (shelfDecayEnvelope, blocks.shelfDecay, rate);
    startEnvelope (shelfBoostEnvelope, blocks.shelfBoost, rate);
    startEnvelope (spareToneEnvelope, blocks.spareTone, rate);
}
