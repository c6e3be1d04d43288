#pragma once

#include "processor/RoomReverb.h"

/**
    The reverb's lines over one run of samples: a channel's eight combs (their outputs summed into
    `out` in the combs' order) and its four all-passes in series. Each keeps the scalar arithmetic
    of one sample exactly; the samples run side by side in vector registers, eight lanes wide with
    AVX where the processor has it and `wide` is true, else four.
*/
namespace roomlines
{
/** Every value a line stores is rounded by adding and taking away this offset, which flushes what
    is too small for a float's full precision to zero. */
constexpr float flushOffset = 0.1f;

/** The per-sample values the combs take, in rows of four equal lanes. Without `glides` every
    sample takes row 0 of the damping and room-size rows. */
struct CombRows
{
    const float (*input)[4];
    const float (*damp)[4];
    const float (*oneMinusDamp)[4];
    const float (*roomFeedback)[4];
    bool glides;
};

void runCombs (RoomReverb::Comb* combs, const CombRows& rows, float* out, int length, bool wide) noexcept;
void runAllPasses (RoomReverb::Line* lines, float* io, int length, bool wide) noexcept;
} // namespace roomlines
