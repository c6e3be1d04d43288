/*
 * Derives per-note release times and the attack timing envelope from the per-string rows, then
 * applies them to a voice. Both free functions scale linearly along the neck with fret / 24. The
 * attack levels also use fret / 12. The voice methods turn a note into a fret by subtracting the
 * string's open note.
 */
#include "tone/ReleaseTimes.h"

#include "engine/Sampler.h"
#include "tone/EnvelopeBlockParameters.h"

#include <cmath>

namespace taliq::tone
{
std::optional<ReleaseTimes> releaseTimesAt (int string, int fret, double baseTime) noexcept
{
    const auto* row = findReleaseTimeRow (string);

    if (row == nullptr || ! isFretOnNeck (fret))
        return std::nullopt;

    const double f24 = fret / 24.0;

    ReleaseTimes times;
    // Moves linearly from baseTime at the open string to mainAtFret24 at fret 24. For example,
    // base 0.5, string 1 at fret 12 gives 0.5 - (0.5 - 0.14) x 0.5 = 0.32.
    times.main = static_cast<float> (baseTime - (baseTime - row->mainAtFret24) * f24);

    for (int i = 0; i < 5; ++i)
        times.shelf[i] = static_cast<float> (row->shelfOpen[i] - row->shelfDrop[i] * f24);

    return times;
}

EnvelopeBlock attackTimingBlock (int string, int fret, float velocity) noexcept
{
    const auto* row = findAttackTimingRow (string);

    if (row == nullptr || ! isFretOnNeck (fret))
        return {};

    const float f24 = static_cast<float> (fret) / 24.0f;
    const float f12 = static_cast<float> (fret) / 12.0f;
    const bool lowerHalf = fret <= 12;

    EnvelopeBlock block;
    block.attack = 0.0f;
    block.hold = 0.0f;
    block.decay1 = 0.0f;
    // Above fret 12, 1 - f12 would be negative, so both levels are set to 0 there. For example,
    // string 4 at velocity 1 and fret 6 gives 0.0015 x 0.5 = 0.00075.
    block.level1 = lowerHalf ? row->level1PerVelocity * velocity * (1.0f - f12) : 0.0f;
    block.decay2 = row->decay2Open - row->decay2Drop * f24;
    block.level2 = lowerHalf ? row->level2Open * (1.0f - f12) : 0.0f;
    block.decay3 = row->decay3Open - row->decay3Drop * f24;
    block.level3 = 0.0f;
    block.decay4 = 1.0f;
    block.sustain = 0.0f;
    block.release = 1.0f;
    return block;
}
} // namespace taliq::tone

//==============================================================================
void SamplerVoice::setReleaseTimes (int string, int note, double, float baseTime)
{
    // A sustained note released this way rings out as a muted one.
    if (articulation == 1)
    {
        articulation = 2;
        releasedAsMute = true;
    }

    const auto times = taliq::tone::releaseTimesAt (string, note - taliq::tone::openNoteOfString (string), baseTime);

    // An off-neck note keeps its previous release times, but the articulation change above still
    // stands.
    if (! times)
        return;

    // Only the times change: the release that follows computes its rates from them.
    componentEnvelopes[2].parameters.release = times->main;
    componentEnvelopes[5].parameters.release = times->main;

    for (int i = 0; i < 5; ++i)
        shelfEnvelopes[i].parameters.release = times->shelf[i];
}

void SamplerVoice::setupAttackType1And2 (int string, int note, float velocityArg)
{
    const auto block = taliq::tone::attackTimingBlock (string, note - taliq::tone::openNoteOfString (string), velocityArg);

    // Off the strings or the neck, the default block is still started.
    taliq::tone::startEnvelope (attackEnvelope, block, getSampleRate());
}
