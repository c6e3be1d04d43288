#include "engine/Sampler.h"
#include "tone/ArticulationTables.h"

using Block = MultiStageEnvelope::Parameters;
using namespace taliq::tone;

namespace
{
// Blocks read: attack, hold, decay1, level1, decay2, level2, decay3, level3, decay4, sustain, release.

void setResonanceSines (SamplerVoice& voice, FretLine first, FretLine second, float k)
{
    for (const int entry : { 12, 13 })
    {
        voice.partialPower[entry] = 12;
        voice.partialDivisor[entry] = 20.0f;
    }

    voice.partialLevel[12] = first.at (k);
    voice.partialLevel[13] = second.at (k);

    // Each sine rises in 15 ms and dies away over 1.18 s.
    const Block resonance { 0.015f, 0.0f, 0.0f, 1.0f, 1.18f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.15f };

    for (const int i : { 0, 1 })
        startEnvelope (voice.sourceEnvelopes[i], resonance, voice.getSampleRate());
}
} // namespace

//==============================================================================
void SamplerVoice::setupArticulation0Type1And2()
{
    // A late pick (onset offset of 50 ms or more) loses its held part and only falls.
    const auto hold = static_cast<double> (fadeSeconds) <= 0.05
                          ? static_cast<float> (static_cast<double> (velocity) * (0.05 - static_cast<double> (fadeSeconds)))
                          : 0.0f;

    startEnvelope (componentEnvelopes[2],
                   { 0.0f, hold, 0.005f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.005f },
                   getSampleRate());

    startEnvelope (componentEnvelopes[5],
                   { 0.1f, 0.0f, 0.1f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.1f },
                   getSampleRate());
}

void SamplerVoice::setupOnsetEnvelopeType3And4 (int, int, float)
{
    startEnvelope (onsetEnvelope,
                   { 0.0f, 0.0f, 0.0f, 0.1f, 0.05f, 0.06f, 0.005f, 0.0f, 1.0f, 0.0f, 1.0f },
                   getSampleRate());
}

void SamplerVoice::setupOnsetEnvelopeType5 (float onsetVelocity)
{
    // At an onset offset of 50 ms or more, or at velocity 0, the rise vanishes and the onset
    // starts at full level.
    const auto attack = static_cast<float> ((0.05 - static_cast<double> (fadeSeconds)) * static_cast<double> (onsetVelocity));

    startEnvelope (onsetEnvelope,
                   { attack, 0.002f, 0.002f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.002f },
                   getSampleRate());
}

void SamplerVoice::setupPickBrightness()
{
    if (audioP == nullptr)
        return;

    const auto fall = audioP->guitarType == 5 ? 1.0f : 1.4f;

    startEnvelope (brightnessEnvelopes[0],
                   { 0.0f, 0.0f, fall, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, fall },
                   getSampleRate());
}

void SamplerVoice::setupSourceLevelsType3And4 (int string, int note)
{
    if (! isNoteOnString (string, note))
        return;

    const auto& row = *findResonanceLevels (string);
    setResonanceSines (*this, row.acousticFirst, row.acousticSecond, neckFraction (string, note));
}

void SamplerVoice::setupSourceLevelsType5 (int string, int note)
{
    if (! isNoteOnString (string, note))
        return;

    const auto& row = *findResonanceLevels (string);
    setResonanceSines (*this, row.classicalFirst, row.classicalSecond, neckFraction (string, note));
}

void SamplerVoice::setupLowStringEnvelopeType5 (int string)
{
    if (! isValidString (string))
        return;

    // Only the open low strings buzz; the higher strings get a block that is never heard.
    const auto block = string >= 5 ? Block { 0.02f, 0.16f, 0.33f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.1f }
                                   : Block { 0.001f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f };

    startEnvelope (lowStringEnvelope, block, getSampleRate());
}
