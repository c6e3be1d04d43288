#include "engine/Sampler.h"
#include "tone/ArticulationTables.h"

using Block = MultiStageEnvelope::Parameters;
using namespace taliq::tone;

// Blocks read: attack, hold, decay1, level1, decay2, level2, decay3, level3, decay4, sustain, release.
//
// humanizeFactor[2] and [3] are the note's two random noise lengths (0.65 to 1.099 s); the noise
// envelopes scale with them in double precision, so no two noises last exactly as long.

namespace
{
float scaled (float length, double factor) noexcept
{
    return static_cast<float> (static_cast<double> (length) * factor);
}

// Release noise of the acoustic and classical types: the noise held 1 s and fading over half a
// noise length, a body sine starting at the table's level and gone in 0.5 s.
void setupReleaseNoise (SamplerVoice& voice, const FretCurve& bodyLevel, int string, int note)
{
    const auto noiseLength = voice.humanizeFactor[2];
    const auto fade = scaled (noiseLength, 0.5);
    const auto rate = voice.getSampleRate();

    startEnvelope (voice.componentEnvelopes[2],
                   { 0.01f, 1.0f, fade, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, fade }, rate);

    startEnvelope (voice.componentEnvelopes[5],
                   { 0.0f, 0.0f, 0.1f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.1f }, rate);

    const auto level = valueAt (bodyLevel, *fretPosition (note - openNoteOfString (string)));
    startEnvelope (voice.componentEnvelopes[9],
                   { 0.0f, 0.0f, 0.0f, level, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f }, rate);

    // Starts at 0.03 and is gone in 0.25 s; the flat second stage is skipped.
    startEnvelope (voice.componentEnvelopes[10],
                   { 0.0f, 0.0f, 0.0f, 0.03f, 0.05f, 0.03f, 0.25f, 0.0f, 0.0f, 0.0f, 1.0f }, rate);
}
} // namespace

//==============================================================================
void SamplerVoice::setupArticulation53 (int, int)
{
    const auto rate = getSampleRate();

    startEnvelope (componentEnvelopes[2],
                   { 0.01f, 0.0f, scaled (humanizeFactor[2], 0.18), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.02f },
                   rate);

    startEnvelope (componentEnvelopes[9],
                   { 0.0f, 0.0f, 0.04f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.04f }, rate);

    startEnvelope (componentEnvelopes[10],
                   { 0.03f, 0.0f, scaled (humanizeFactor[3], 0.1), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.1f },
                   rate);
}

void SamplerVoice::setupArticulation5Type3And4 (int string, int note)
{
    if (isNoteOnString (string, note))
        setupReleaseNoise (*this, findReleaseNoiseLevels (string)->acoustic, string, note);
}

void SamplerVoice::setupArticulation5Type5 (int string, int note)
{
    if (isNoteOnString (string, note))
        setupReleaseNoise (*this, findReleaseNoiseLevels (string)->classical, string, note);
}

void SamplerVoice::setupArticulation52Type1And2()
{
    const auto rate = getSampleRate();

    startEnvelope (componentEnvelopes[2],
                   { 0.001f, 0.0f, scaled (humanizeFactor[2], 0.08), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.02f },
                   rate);

    startEnvelope (componentEnvelopes[5],
                   { 0.01f, 0.01f, 0.01f, 0.3f, 0.0f, 0.3f, 0.0f, 0.3f, 0.0f, 0.3f, 0.01f }, rate);

    startEnvelope (componentEnvelopes[9],
                   { 0.01f, 0.01f, 0.01f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.01f }, rate);
}

void SamplerVoice::setupArticulation52Type3To5()
{
    const auto rate = getSampleRate();
    const auto fade = scaled (humanizeFactor[2], 0.3);

    startEnvelope (componentEnvelopes[2],
                   { 0.001f, 0.0f, fade, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, fade }, rate);

    startEnvelope (componentEnvelopes[5],
                   { 0.01f, 0.0f, 0.04f, 0.001f, 0.0f, 0.001f, 0.0f, 0.001f, 0.0f, 0.001f, 0.01f }, rate);
}

void SamplerVoice::setupArticulation6 (int, int)
{
    const auto v = static_cast<double> (velocity);
    const auto t = static_cast<double> (fadeSeconds);

    // A pluck that starts late in its strum keeps less of its noise: none after 0.25 s.
    const auto hold = t > 0.25 ? 0.0f : static_cast<float> ((0.25 - t) * v);

    startEnvelope (componentEnvelopes[2],
                   { 0.0f, hold, 0.005f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.005f }, getSampleRate());

    // The click on top: up in 8 ms, held for what is left of those 8 ms, down to 0.03 in 1 ms and
    // faded out over 0.242 s.
    const auto clickHold = t > 0.05 ? 0.0f : static_cast<float> ((0.008 - t) * v);

    startEnvelope (componentEnvelopes[5],
                   { 0.008f, clickHold, 0.001f, 0.03f, 0.242f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.005f },
                   getSampleRate());
}

void SamplerVoice::setupArticulation7()
{
    const auto rate = getSampleRate();

    startEnvelope (componentEnvelopes[2],
                   { 0.001f, articulation7Duration, 0.02f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.02f }, rate);

    startEnvelope (componentEnvelopes[5],
                   { 0.001f, 0.15f, 0.1f, 0.6f, 0.0f, 0.6f, 0.0f, 0.6f, 0.0f, 0.6f, 0.02f }, rate);
}
