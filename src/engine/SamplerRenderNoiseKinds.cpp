// The partner and noise sound kinds: the chop's ringing sines over a filtered noise (kind 3),
// the electric strum partner's saw (kind 4), the release and chord-change noises (kinds 5 and
// 53), the stop noise (kind 52) and the noise mode's harmonic comb (kind 7).

#include "engine/Sampler.h"
#include "performance/SoundingKeys.h"
#include "tone/FretCurves.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

namespace
{
using taliq::tone::isValidString;

// The equal-tempered frequency of every MIDI note at A = 440 Hz, as JUCE computes it, looked up
// instead of recomputed on every sample.
const std::array<float, 128> noteFrequencies = []
{
    std::array<float, 128> table {};

    for (int note = 0; note < 128; ++note)
        table[(size_t) note] = static_cast<float> (juce::MidiMessage::getMidiNoteInHertz (note, 440.0));

    return table;
}();

float noteFrequency (int note) noexcept
{
    if (note >= 0 && note < 128)
        return noteFrequencies[(size_t) note];

    return static_cast<float> (juce::MidiMessage::getMidiNoteInHertz (note, 440.0));
}

// Phase step in radians of a frequency: the frequency over the rate in single precision, then
// turned into radians in double.
double phaseStep (float frequency, double rate, double twoPi) noexcept
{
    return static_cast<double> (frequency / static_cast<float> (rate)) * twoPi;
}

// The range the release noise's third peak sweeps, top and bottom in Hz, by string.
struct SweepRange
{
    float top, bottom;
};

SweepRange sweepRangeOf (int string) noexcept
{
    switch (string)
    {
        case 5:  return { 2400.0f, 800.0f };
        case 6:  return { 2100.0f, 700.0f };
        default: return { 1800.0f, 600.0f };
    }
}

// Weights of the two body resonances in the ring-out of the release noise, at fret 0 and
// fret 24, by string.
struct ResonanceWeights
{
    float firstAtOpen, firstAtTop, secondAtOpen, secondAtTop;
};

constexpr ResonanceWeights ringOutWeights[7]
{
    { 0.002f, 0.002f, 0.002f, 0.002f },
    { 0.007f, 0.002f, 0.007f, 0.001f },
    { 0.007f, 0.007f, 0.01f,  0.01f  },
    { 0.01f,  0.01f,  0.02f,  0.02f  },
    { 0.02f,  0.05f,  0.02f,  0.02f  },
    { 0.02f,  0.001f, 0.02f,  0.001f },
    { 0.02f,  0.001f, 0.02f,  0.001f },
};

float ringOutWeight (int string, int fret, int resonance) noexcept
{
    if (! isValidString (string))
        return 1.0f;

    const auto& w = ringOutWeights[string - 1];
    const float atOpen = resonance == 0 ? w.firstAtOpen : w.secondAtOpen;
    const float atTop = resonance == 0 ? w.firstAtTop : w.secondAtTop;
    return atOpen + (atTop - atOpen) * static_cast<float> (fret) / 24.0f;
}

float ringOutStringGain (int string) noexcept
{
    switch (string)
    {
        case 1:  return 1.4f;
        case 3:  return 0.8f;
        case 4:  return 0.9f;
        case 6:  return 1.3f;
        default: return 1.0f;
    }
}
} // namespace

//==============================================================================
float SamplerVoice::readBodyResonance (int resonance)
{
    const SamplerVoice& settings = *audioP;
    auto& phase = resonance == 0 ? sourcePhaseA : sourcePhaseB;
    const double ratio = resonance == 0 ? sourceRatioA : sourceRatioB;
    const float s = readTable (settings.wavetables->sine(), phase,
                               settings.downTuningRatio * ratio * settings.fineTuningRatio);
    return s * sourceEnvelopes[resonance].getNextSample();
}

//==============================================================================
bool SamplerVoice::renderPartnerSinesSample (double bend, double vibrato, double unisonBend, double unisonWheel,
                                             double unisonVibrato)
{
    const SamplerVoice& settings = *audioP;
    const double rate = getSampleRate();

    if (! advanceMainEnvelope())
        return false;

    if (elapsedSamples >= attackWindow (0.05))
    {
        auto n = static_cast<float> (getNextNoiseSample());
        n = applyArticulation3Peaks (n, stringNumber, playedNote);
        n = applyArticulation3Shelf (n, stringNumber, playedNote);
        componentEnvLevel[5] = componentEnvelopes[5].getNextSample();
        const float noisePart = velocityGain * n * componentEnvLevel[3] * componentEnvLevel[5] * 0.14f;

        // The sines follow the pitch deviation and glide of the tonal voice that rendered last,
        // not this voice's own.
        const float noteHz = noteFrequency (playedNote);
        float sines = 0.0f;

        for (int i = 0; i < 5; ++i)
        {
            if (sineRatio[i] == 0.0f)
                continue;

            const auto frequency = static_cast<float> (static_cast<double> (noteHz) * 0.5 * settings.lastPitchRatio
                                                       * static_cast<double> (sineRatio[i]) * settings.lastGlideRatio
                                                       * settings.downTuningRatio * settings.fineTuningRatio
                                                       * bend * vibrato * unisonBend * unisonWheel * unisonVibrato
                                                       * settings.slideRatio * settings.driftRatio);
            sinePhase[2 * i + 1] = phaseStep (frequency, rate, twoPi);

            auto s = static_cast<float> (getSineSample (sinePhase[2 * i]));
            sinePhase[2 * i] += sinePhase[2 * i + 1];

            sineEnvLevel[i] = sineEnvelopes[i].getNextSample();
            sines += sineLevel[i] * s * sineEnvLevel[i];
        }

        out = sines + noisePart;
        sampleCounter += 1.0f;
    }

    if (elapsedSamples > 60.0 * rate)
    {
        endVoice();
        return false;
    }

    return true;
}

//==============================================================================
bool SamplerVoice::renderSawPartnerSample()
{
    const SamplerVoice& settings = *audioP;
    const double rate = getSampleRate();
    const int type = settings.guitarType;

    if (! advanceMainEnvelope())
        return false;

    if (elapsedSamples >= attackWindow (0.05))
    {
        // A deeper and quicker glide than the sustained note's: the strummed string is hit hard.
        const float cents = velocity * 50.0f * (1.0f - static_cast<float> (fret) / 24.0f) + (humanizeStep + 25.0f);
        glideRatio = pickGlide.factorAt (sampleCounter, rate, 0.2, cents);

        const auto frequency = static_cast<float> (static_cast<double> (noteFrequency (playedNote)) * 0.5
                                                   * humanizePitchRatio * glideRatio
                                                   * settings.downTuningRatio * settings.fineTuningRatio);
        sawIncrement = phaseStep (frequency, rate, twoPi);
        auto s = static_cast<float> (getSawSample (sawPhase));
        sawPhase += sawIncrement;

        if (type == 1 || type == 2)
            s = applyArticulation4EqType1And2 (s, stringNumber, playedNote);
        else if (type >= 3 && type <= 5)
            s = applyHarmonicPeaksType2 (s, stringNumber, playedNote);

        s = applyArticulation2And4Eq (s, stringNumber, playedNote);

        componentEnvLevel[5] = componentEnvelopes[5].getNextSample();
        out = velocityGain * s * componentEnvLevel[3] * componentEnvLevel[5] * 0.15f * humanizeTiming;
        sampleCounter += 1.0f;
    }

    if (elapsedSamples > 3.0 * rate)
    {
        endVoice();
        return false;
    }

    return true;
}

//==============================================================================
bool SamplerVoice::renderReleaseNoiseSample()
{
    const int type = audioP->guitarType;

    componentEnvLevel[3] = componentEnvelopes[2].getNextSample();

    if (elapsedSamples > getSampleRate())
    {
        endVoice();
        return false;
    }

    const bool sweptNoise = (articulation == 53 && type >= 1 && type <= 5)
                         || (articulation == 5 && (type == 1 || type == 2));

    if (sweptNoise)
        out = sweptNoiseSample();
    else if (articulation == 5 && type >= 3 && type <= 5)
        out = ringOutSample();

    return true;
}

float SamplerVoice::sweptNoiseSample()
{
    const SamplerVoice& settings = *audioP;
    const auto rate = static_cast<float> (getSampleRate());
    const int type = settings.guitarType;

    componentEnvLevel[9] = componentEnvelopes[9].getNextSample();
    componentEnvLevel[10] = componentEnvelopes[10].getNextSample();
    auto n = static_cast<float> (getNextNoiseSample());

    // A cut around 250 Hz that deepens as the first envelope falls, a fixed presence peak, and
    // a third peak that sweeps down from the top of the string's range to its bottom.
    if (isFilterRefreshSample())
    {
        const auto range = sweepRangeOf (stringNumber);
        const float top = range.top * humanizeFactor[0];
        const float bottom = range.bottom * humanizeFactor[1];
        const float depth = top - bottom;

        toneFilters[7].setPeak (250.0f, 2.6f, componentEnvLevel[9] * 18.0f - 18.0f, rate);
        toneFilters[6].setPeak (static_cast<float> (settings.downTuningRatio * 3250.0), 0.55f, 7.0f, rate);
        toneFilters[8].setPeak (static_cast<float> (static_cast<double> (depth * componentEnvLevel[10] - depth + top)
                                                    * settings.downTuningRatio),
                                0.4f, humanizeFactor[4] * 28.0f, rate);
    }

    n = toneFilters[7].processSample (n);
    n = toneFilters[6].processSample (n);
    n = toneFilters[8].processSample (n);
    n = applyArticulation6Eq (n, stringNumber, playedNote);

    // Chord mode lets the strings ring into each other: its noises are far louder.
    float level = 0.02f;

    if (settings.isChordMode)
        level = (type == 1 || type == 2) ? 0.5f : 2.5f;

    sampleCounter += 1.0f;
    return n * velocityGain * componentEnvLevel[3] * 0.25f * 0.25f * humanizeFactor[5] * level * settings.stringNoiseVol;
}

float SamplerVoice::ringOutSample()
{
    const SamplerVoice& settings = *audioP;
    const int type = settings.guitarType;

    componentEnvLevel[5] = componentEnvelopes[5].getNextSample();
    componentEnvLevel[9] = componentEnvelopes[9].getNextSample();
    componentEnvLevel[10] = componentEnvelopes[10].getNextSample();

    // The body keeps ringing, and the string's own fundamental fades out under a noise.
    float ring = 0.0f;

    for (int b = 0; b < 2; ++b)
        ring += readBodyResonance (b) * ringOutWeight (stringNumber, fret, b) * 2.0f * velocityGain * componentEnvLevel[3]
              * humanizeTiming * settings.resonanceVol;

    const float fundamental = readTable (settings.wavetables->sine(), fundamentalSinePhase,
                                         settings.downTuningRatio * noteRatio * settings.fineTuningRatio)
                            * componentEnvLevel[9] * humanizeTiming;

    auto m = static_cast<float> (getNextNoiseSample()) * componentEnvLevel[10] * humanizeTiming;
    m = type == 5 ? applyNoisePeaksType5 (m, stringNumber, playedNote)
                  : applyNoisePeaksType3And4 (m, stringNumber, playedNote);

    const double neckLevel = 1.85 - static_cast<double> (juce::jmin (fret, 12)) / 12.0 * 0.35;
    const double noiseVolume = 2.0 * static_cast<double> (settings.stringNoiseVol);

    sampleCounter += 1.0f;
    return static_cast<float> (neckLevel * static_cast<double> (ringOutStringGain (stringNumber))
                               * (static_cast<double> (fundamental) + static_cast<double> (m) + static_cast<double> (ring)) * static_cast<double> (velocityGain)
                               * static_cast<double> (componentEnvLevel[3]) * static_cast<double> (componentEnvLevel[5])
                               * static_cast<double> (humanizeFactor[5])
                               * noiseVolume * noiseVolume * noiseVolume * 0.5);
}

//==============================================================================
bool SamplerVoice::renderStopNoiseSample()
{
    const SamplerVoice& settings = *audioP;
    const auto rate = static_cast<float> (getSampleRate());
    const int type = settings.guitarType;

    componentEnvLevel[3] = componentEnvelopes[2].getNextSample();

    if (elapsedSamples > 0.5 * getSampleRate())
    {
        endVoice();
        return false;
    }

    componentEnvLevel[5] = componentEnvelopes[5].getNextSample();
    componentEnvLevel[9] = componentEnvelopes[9].getNextSample();

    if (type == 1 || type == 2)
    {
        // The hand damping the strings: a noise whose low-pass closes with the filter envelope.
        auto n = applyNoiseEqArticulation52 (static_cast<float> (getNextNoiseSample()));

        if (isFilterRefreshSample())
            toneFilters[7].setLowPass (componentEnvLevel[9] * 12000.0f + 600.0f, 1.0f, rate);

        n = toneFilters[7].processSample (n);
        n = brightnessFilters[3].processSample (n);
        out = n * velocityGain * componentEnvLevel[3] * componentEnvLevel[5] * 0.13f;
    }
    else if (type >= 3 && type <= 5)
    {
        // The hand on the strings of a hollow body: noise and a knock of the body resonances.
        auto n = static_cast<float> (getNextNoiseSample() * 2.0 * static_cast<double> (velocityGain)
                                     * static_cast<double> (velocityGain))
               * componentEnvLevel[5];
        n += readBodyResonance (0) * 4.0f * velocityGain * componentEnvLevel[3] * humanizeTiming;
        n += readBodyResonance (1) * 3.7f * velocityGain * componentEnvLevel[3] * humanizeTiming;

        out = n * velocityGain * componentEnvLevel[3] * componentEnvLevel[5] * 0.13f;
        out = type == 5 ? applyNoiseBodyEqType5 (out, velocityGain) : applyNoiseBodyEqType3And4 (out, velocityGain);
    }

    sampleCounter += 1.0f;
    return true;
}

//==============================================================================
bool SamplerVoice::renderHarmonicCombSample()
{
    componentEnvLevel[3] = componentEnvelopes[2].getNextSample();

    if (elapsedSamples > getSampleRate() * (static_cast<double> (articulation7Duration) + 1.0))
    {
        endVoice();
        return false;
    }

    // The comb is tuned for the low notes only; any other note stays silent.
    float n = 0.0f;

    if (taliq::performance::isOnHarmonicComb (playedNote))
    {
        componentEnvLevel[5] = componentEnvelopes[5].getNextSample();
        n = applyHarmonicComb (static_cast<float> (getNextNoiseSample()), playedNote);
    }

    out = 0.12f * velocityGain * componentEnvLevel[3] * componentEnvLevel[5] * n;
    sampleCounter += 1.0f;
    return true;
}
