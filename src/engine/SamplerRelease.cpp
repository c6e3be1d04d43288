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
    componentEnvelopes[2].release();
    componentEnvelopes[5].release();

    // The string comes in by this envelope's rise, some way into the note, behind the pick. A
    // note let go before then has still plucked its string: released from 0 the envelope would
    // stop at once and the string would never sound, so it rises to the top first and fades
    // from there, under the main envelope's release that is already under way.
    componentEnvelopes[6].releaseAfterAttack();

    for (int i : { 7, 9, 10, 11, 12, 13 })
        componentEnvelopes[i].release();

    for (auto& e : shelfEnvelopes)
        e.release();

    upperTableEnvelope.release();
    shelfDecayEnvelope.release();
    shelfBoostEnvelope.release();
    spareToneEnvelope.release();

    for (int i = 0; i < 5; ++i)
        sineEnvelopes[i].release();

    attackEnvelope.release();

    for (auto& e : sourceEnvelopes)
        e.release();

    brightnessEnvelopes[0].release();
    brightnessEnvelopes[1].release();
    componentEnvelopes[3].release();
}
