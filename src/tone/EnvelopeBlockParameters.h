#pragma once

#include "engine/MultiStageEnvelope.h"

namespace taliq::tone
{
/** Gives an envelope a block at a sample rate (levels clamped so that none rises above the one
    before it) and starts it at its first stage that moves: the one way every note-on set-up
    starts an envelope. */
inline void startEnvelope (MultiStageEnvelope& envelope, const MultiStageEnvelope::Parameters& block,
                           double sampleRate) noexcept
{
    envelope.sampleRate = sampleRate;
    envelope.setParameters (block);
    envelope.noteOn();
}
} // namespace taliq::tone
