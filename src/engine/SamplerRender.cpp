#include "engine/Sampler.h"
#include "tone/FretCurves.h"
#include "tone/RenderFilterTiming.h"

#include <cmath>

namespace
{
// Output level of each guitar type.
float outputGainFor (int guitarType) noexcept
{
    switch (guitarType)
    {
        case 1:
        case 2:  return 0.8f;
        case 3:  return 0.51f;
        case 4:  return 0.49f;
        case 5:  return 0.69f;
        default: return 1.0f;
    }
}

} // namespace

//==============================================================================
double SamplerVoice::attackWindow (double seconds) const noexcept
{
    return taliq::tone::attackWindow (seconds, getSampleRate(), static_cast<double> (fadeSamples),
                                      static_cast<double> (velocity));
}

void SamplerVoice::endVoice()
{
    stopNote (0.0f, false, -1.0f);
}

// The stages that hold a reached decay level (24: the sustain).
bool SamplerVoice::mainEnvelopeHasDecayedToZero() const noexcept
{
    const int stage = componentEnvelopes[2].getStageCode();
    return stage >= 21 && stage <= 24 && componentEnvLevel[3] == 0.0f;
}

//==============================================================================
void SamplerVoice::renderNextBlock (juce::AudioBuffer<float>& outputBuffer, int startSample, int numSamples)
{
    if (getCurrentlyPlayingSound() == nullptr || numSamples <= 0)
        return;

    // A bad sample in the last block must not keep the voice's filters poisoned.
    resetNonFiniteFilters();

    // A voice whose main envelope has run out is ended about a millisecond later, its other
    // envelopes stopped with it so the voice's next note starts from rest; the count carries
    // over from block to block.
    if (componentEnvelopes[2].state == MultiStageEnvelope::idle)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            if (msCounter > msSamples)
            {
                endVoice();
                return;
            }

            ++msCounter;
        }

        return;
    }

    if (outputBuffer.getNumChannels() < 1)
        return;

    // A sounding voice reads the shared tables at its own rate: without a settings voice, its
    // tables or a rate they can serve, the note cannot be played and the voice is let go.
    const double rate = getSampleRate();
    const bool tonal = articulation == 1 || articulation == 2;

    if (audioP == nullptr || audioP->wavetables == nullptr
        || ! (rate > 0.0) || rate > static_cast<double> (taliq::Wavetables::tableSize)
        || (tonal && (wavetableIndex < 0 || wavetableIndex >= taliq::Wavetables::numUpperRows)))
    {
        endVoice();
        return;
    }

    auto* left = outputBuffer.getWritePointer (0, startSample);
    auto* right = outputBuffer.getNumChannels() > 1 ? outputBuffer.getWritePointer (1, startSample) : nullptr;

    int i = 0;

    // The start delay leaves the buffer untouched and holds every counter.
    while (i < numSamples && delayCounter < startDelaySamples)
    {
        ++i;
        ++delayCounter;
    }

    const SamplerVoice& settings = *audioP;
    const float gain = outputGainFor (settings.guitarType);

    // A unison partner follows the unison-bend engine instead of the pitch wheel, and vibrato
    // reaches single notes only. The settings hold still for the block.
    PitchFactors pitch;
    pitch.bend = isUnisonPartner ? 1.0 : settings.pitchBendRatio;
    pitch.vibrato = (! isUnisonPartner && noteShape == 1) ? settings.vibratoRatio : 1.0;
    pitch.unisonBend = isUnisonPartner ? settings.unisonBendRatio : 1.0;
    pitch.unisonWheel = isUnisonPartner ? settings.unisonWheelRatio : 1.0;
    pitch.unisonVibrato = isUnisonPartner ? settings.unisonVibratoRatio : 1.0;

    // A tonal note renders in runs, unless its automatic stop falls inside the block: from then
    // on every sample starts the release again.
    if (tonal && i < numSamples
        && (autoStopSamples < 0 || static_cast<juce::int64> (autoStopCounter) + (numSamples - i) <= autoStopSamples))
    {
        renderTonalRun (left + i, right != nullptr ? right + i : nullptr, numSamples - i, gain, pitch);
        return;
    }

    for (; i < numSamples; ++i)
    {
        out = 0.0f;
        tone = 0.0f;
        std::fill (std::begin (kindValues), std::end (kindValues), 0.0f);
        std::fill (std::begin (layerValues), std::end (layerValues), 0.0f);

        const bool stillPlaying = tonal ? renderTonalSample (pitch.bend, pitch.vibrato, pitch.unisonBend, pitch.unisonWheel, pitch.unisonVibrato)
                                        : renderSoundKindSample (pitch.bend, pitch.vibrato, pitch.unisonBend, pitch.unisonWheel, pitch.unisonVibrato);

        if (! stillPlaying)
            return;

        addToOutput (left, right, i, gain);
        elapsedSamples += 1.0;
        ++autoStopCounter;

        // Restarted on every sample past the point, so the release becomes exponential.
        if (autoStopSamples >= 0 && autoStopCounter > autoStopSamples)
            stopNote (0.0f, true, -1.0f);
    }
}

//==============================================================================
bool SamplerVoice::advanceMainEnvelope()
{
    componentEnvLevel[3] = componentEnvelopes[2].getNextSample();

    // A note whose main envelope has come to rest at exactly 0 is over.
    if (mainEnvelopeHasDecayedToZero())
    {
        endVoice();
        return false;
    }

    return true;
}

//==============================================================================

//==============================================================================
// Every other sound kind. An unknown kind runs its main envelope, so that a note stop can still
// end it, and adds silence with no time limit of its own.
bool SamplerVoice::renderSoundKindSample (double bend, double vibrato, double unisonBend, double unisonWheel,
                                          double unisonVibrato)
{
    switch (articulation)
    {
        case 0:
        case 10: return renderPickAttackSample();
        case 6:  return renderStrumNoiseSample();
        case 3:  return renderPartnerSinesSample (bend, vibrato, unisonBend, unisonWheel, unisonVibrato);
        case 4:  return renderSawPartnerSample();
        case 5:
        case 53: return renderReleaseNoiseSample();
        case 52: return renderStopNoiseSample();
        case 7:  return renderHarmonicCombSample();
        default: break;
    }

    componentEnvLevel[3] = componentEnvelopes[2].getNextSample();
    return true;
}
