#pragma once

#include "engine/MultiStageEnvelope.h"
#include "tone/PartialTables.h"

namespace taliq::tone
{
/** A tone-model envelope block as the voice envelope's parameters (same eleven values, same order). */
inline MultiStageEnvelope::Parameters toEnvelopeParameters (const EnvelopeBlock& block) noexcept
{
    MultiStageEnvelope::Parameters p;
    p.attack = block.attack;
    p.hold = block.hold;
    p.decay1 = block.decay1;
    p.level1 = block.level1;
    p.decay2 = block.decay2;
    p.level2 = block.level2;
    p.decay3 = block.decay3;
    p.level3 = block.level3;
    p.decay4 = block.decay4;
    p.sustain = block.sustain;
    p.release = block.release;
    return p;
}

/** Gives an envelope a block at a sample rate and starts it from its first timed stage. */
inline void startEnvelope (MultiStageEnvelope& envelope, const EnvelopeBlock& block, double sampleRate) noexcept
{
    envelope.sampleRate = sampleRate;
    envelope.setParameters (toEnvelopeParameters (block));
    envelope.noteOn();
}
} // namespace taliq::tone
