#include "engine/Sampler.h"

#include <cmath>

void SamplerVoice::stopNote (float /*velocity*/, bool allowTailOff, float releaseTime)
{
    if (! allowTailOff)
    {
        clearCurrentNote();
        stopAllEnvelopes();
        return;
    }

    // 0 or more: the main release in seconds. Below -100: per string and fret release times from
    // a base of |releaseTime| - 100 seconds. Anything else keeps the tone model's release times.
    if (releaseTime >= 0.0f)
        componentEnvelopes[2].parameters.release = releaseTime;

    if (releaseTime < -100.0f)
        setReleaseTimes (stringNumber, playedNote, velocityGain, std::abs (releaseTime) - 100.0f);

    // Envelopes left out of the list keep running their own stages; every sound path is
    // multiplied by the main envelope, so they fade with it.
    releaseEnvelope (componentEnvelopes[2]);

    for (int i : { 5, 6, 7, 9, 10, 11, 12, 13 })
        releaseEnvelope (componentEnvelopes[i]);

    for (auto& e : shelfEnvelopes)
        releaseEnvelope (e);

    releaseEnvelope (upperTableEnvelope);
    releaseEnvelope (shelfDecayEnvelope);
    releaseEnvelope (shelfBoostEnvelope);
    releaseEnvelope (spareToneEnvelope);

    for (int i = 0; i < 5; ++i)
        releaseEnvelope (sineEnvelopes[i]);

    releaseEnvelope (attackEnvelope);

    for (auto& e : sourceEnvelopes)
        releaseEnvelope (e);

    releaseEnvelope (brightnessEnvelopes[0]);
    releaseEnvelope (brightnessEnvelopes[1]);
    releaseEnvelope (componentEnvelopes[3]);
}

void SamplerVoice::releaseEnvelope (MultiStageEnvelope& envelope)
{
    if (envelope.state == MultiStageEnvelope::idle)
        return;

    const double span = static_cast<double> (envelope.parameters.release) * envelope.sampleRate;

    // The level falls linearly from where it is, so a second release restarts the fade from the
    // current level. An envelope without a rate (used before the voice was given one) has no
    // span to fall over and stops at once, as one with no release time does.
    if (span > 0.0)
    {
        envelope.state = MultiStageEnvelope::releaseState;
        envelope.releaseRate = static_cast<float> (static_cast<double> (envelope.envelopeVal) / span);
    }
    else
    {
        envelope.envelopeVal = 0.0f;
        envelope.state = MultiStageEnvelope::idle;
    }
}
