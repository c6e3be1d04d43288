#pragma once

#include "engine/Sampler.h"
#include "tone/FretCurves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace taliq::test
{
using Block = MultiStageEnvelope::Parameters;

constexpr double testRate = 48000.0;

// A voice at 48 kHz that reads a settings voice set up as the processor sets it up.
struct ArticulationVoice
{
    ArticulationVoice()
    {
        voice->audioP = settings.get();
        settings->guitarType = 2;
        settings->noteReleaseTime = 0.02f;
        settings->muteReleaseFactor = 0.5f;
        voice->setCurrentPlaybackSampleRate (testRate);
    }

    // The note fields that note start fills before the set-ups run.
    void place (int string, int fret, float velocity = 1.0f, float fadeSeconds = 0.0f)
    {
        voice->stringNumber = string;
        voice->playedNote = taliq::tone::openNoteOfString (string) + fret;
        voice->fret = fret;
        voice->velocity = velocity;
        voice->noteVelocity = velocity;
        voice->fadeSeconds = fadeSeconds;
    }

    int note() const { return voice->playedNote; }
    int string() const { return voice->stringNumber; }

    std::unique_ptr<SamplerVoice> settings = std::make_unique<SamplerVoice>();
    std::unique_ptr<SamplerVoice> voice = std::make_unique<SamplerVoice>();
};

// Times and levels are worked out by hand in decimals and compared at single precision.
inline ::testing::AssertionResult blockIs (const MultiStageEnvelope& envelope, const Block& expected)
{
    const float got[] { envelope.parameters.attack, envelope.parameters.hold, envelope.parameters.decay1,
                        envelope.parameters.level1, envelope.parameters.decay2, envelope.parameters.level2,
                        envelope.parameters.decay3, envelope.parameters.level3, envelope.parameters.decay4,
                        envelope.parameters.sustain, envelope.parameters.release };
    const float want[] { expected.attack, expected.hold, expected.decay1, expected.level1, expected.decay2,
                         expected.level2, expected.decay3, expected.level3, expected.decay4, expected.sustain,
                         expected.release };
    const char* names[] { "attack", "hold", "decay1", "level1", "decay2", "level2",
                          "decay3", "level3", "decay4", "sustain", "release" };

    for (int i = 0; i < 11; ++i)
        if (std::abs (got[i] - want[i]) > 1.0e-6f * std::max (1.0f, std::abs (want[i])))
            return ::testing::AssertionFailure() << names[i] << " is " << got[i] << ", expected " << want[i];

    if (envelope.sampleRate != testRate)
        return ::testing::AssertionFailure() << "sample rate " << envelope.sampleRate;

    return ::testing::AssertionSuccess();
}

// An envelope that a set-up must leave alone: a recognisable block, running at its sustain.
inline void markUntouched (MultiStageEnvelope& envelope)
{
    envelope.setParameters ({ 0.7f, 0.7f, 0.7f, 0.7f, 0.7f, 0.7f, 0.7f, 0.7f, 0.7f, 0.7f, 0.7f });
    envelope.state = MultiStageEnvelope::sustainState;
    envelope.envelopeVal = 0.7f;
}

inline bool isUntouched (const MultiStageEnvelope& envelope)
{
    return envelope.parameters.attack == 0.7f && envelope.parameters.release == 0.7f
        && envelope.state == MultiStageEnvelope::sustainState && envelope.envelopeVal == 0.7f;
}

// Level after rendering the given time at the test rate.
inline float levelAfter (MultiStageEnvelope& envelope, double seconds)
{
    float level = envelope.envelopeVal;

    for (int i = 0, n = (int) std::lround (seconds * testRate); i < n; ++i)
        level = envelope.getNextSample();

    return level;
}

inline std::string at (int string, int fret)
{
    return "string " + std::to_string (string) + ", fret " + std::to_string (fret);
}
} // namespace taliq::test
