/*
 * Gives the instrument's sound its note mask and envelope times, and gives the voice the services
 * the renderers share. These cover the neutral values a new voice starts from and the noise, saw
 * and sine sources that wrap the phase the caller hands in. They also cover the filter resets, the
 * once-per-block recovery of filters whose history is no longer finite, stopping the envelopes,
 * and taking the shared tables.
 */
#include "engine/Sampler.h"

#include <cmath>

//==============================================================================
SamplerSound::SamplerSound (const juce::BigInteger& notes, double attackTimeSecs, double releaseTimeSecs)
    : midiNotes (notes)
{
    // Only attack and release come from the caller; every other stage keeps the Parameters
    // defaults.
    params.attack = static_cast<float> (attackTimeSecs);
    params.release = static_cast<float> (releaseTimeSecs);
}

SamplerSound::~SamplerSound() = default;

bool SamplerSound::appliesToNote (int midiNoteNumber)
{
    // A note above the highest set bit cannot be in the mask, so it is rejected before the mask is
    // read.
    return midiNoteNumber >= 0
        && midiNoteNumber <= midiNotes.getHighestBit()
        && midiNotes[midiNoteNumber];
}

bool SamplerSound::appliesToChannel (int)
{
    return true;
}

//==============================================================================
SamplerVoice::SamplerVoice()
{
    // These three arrays have no initialisers in the class, so all 15 entries start neutral here:
    // level 1, power 1, divisor 1.
    for (int k = 0; k < 15; ++k)
    {
        partialLevel[k] = 1.0f;
        partialPower[k] = 1;
        partialDivisor[k] = 1.0f;
    }

    for (auto& level : componentEnvLevel)
        level = 0.0f;

    componentEnvLevel[23] = 1.0f;   // accent gain, neutral until a set-up gives one

    for (auto& factor : humanizeFactor)
        factor = 1.0f;

    // One millisecond at the rate the voice has until its synthesiser gives it one; note start
    // computes it again from the voice's rate.
    msSamples = static_cast<juce::int32> (getSampleRate() * 0.001);
}

SamplerVoice::~SamplerVoice() = default;

bool SamplerVoice::canPlaySound (SynthesiserSound* sound)
{
    return dynamic_cast<const SamplerSound*> (sound) != nullptr;
}

void SamplerVoice::setRandomSeeds (juce::int64 noiseSeed, juce::int64 humanizeSeed)
{
    noiseRandom.setSeed (noiseSeed);
    humanizeRandom.setSeed (humanizeSeed);
}

//==============================================================================
double SamplerVoice::getNextNoiseSample()
{
    // nextFloat gives [0, 1), so for example 0.25 becomes -0.5.
    return static_cast<double> (noiseRandom.nextFloat() * 2.0f - 1.0f);
}

double SamplerVoice::getSawSample (double& phase)
{
    // The wrap is taken in single precision, so the phase loses a little at every wrap.
    if (phase > twoPi)
        phase = std::fmod (static_cast<float> (phase), static_cast<float> (twoPi));

    // The first half of the period rises from 0 towards 1, and the second half jumps to -1 and
    // climbs back: at 1.5 pi it gives 1.5 - 2 = -0.5. A phase of exactly 2 pi is not wrapped and
    // gives 0.
    return phase < pi ? phase / pi : phase / pi - 2.0;
}

double SamplerVoice::getSineSample (double& phase)
{
    if (phase > twoPi)
        phase = std::fmod (static_cast<float> (phase), static_cast<float> (twoPi));

    return static_cast<double> (std::sin (static_cast<float> (phase)));
}

//==============================================================================
void SamplerVoice::resetFilter (BiquadFilter& filter)
{
    filter.reset();
}

void SamplerVoice::resetFilters()
{
    for (auto& f : decayShelfFilters)  resetFilter (f);
    for (auto& f : attackFilters)      resetFilter (f);
    for (auto& f : brightnessFilters)  resetFilter (f);
    for (auto& f : noiseFilters)       resetFilter (f);
    for (auto& f : spareFilters)       resetFilter (f);

    for (int i = 0; i < 66; ++i)
        if (i != 4 && ! (i >= 21 && i <= 23))
            resetFilter (toneFilters[i]);

    // The resets above put identity coefficients into the peak bank's slots, so the bank must hand
    // its design to them again.
    harmonicPeakDesign.configuredRate = 0.0f;
}

void SamplerVoice::resetNonFiniteFilters() noexcept
{
    auto check = [] (auto& filters)
    {
        bool anyReset = false;

        // The reset is called before the `||` so that a reset earlier in the bank does not
        // short-circuit the checks on the later filters.
        for (auto& f : filters)
            anyReset = f.resetIfNotFinite() || anyReset;

        return anyReset;
    };

    check (decayShelfFilters);
    check (spareFilters);
    check (attackFilters);
    check (brightnessFilters);

    // A reset peak-bank biquad lost its design: the bank takes it again on the next sample.
    if (check (toneFilters))
        harmonicPeakDesign.configuredRate = 0.0f;

    check (noiseFilters);
}

void SamplerVoice::stopAllEnvelopes()
{
    auto stop = [] (MultiStageEnvelope& envelope)
    {
        envelope.state = MultiStageEnvelope::idle;
        envelope.envelopeVal = 0.0f;
        // A release asked for during an attack is cleared as well, so it is not left pending on
        // the stopped envelope.
        envelope.releaseAtTop = false;
    };

    for (int k = 1; k < 50; ++k)
        stop (partialEnvelopes[k]);

    stop (upperTableEnvelope);
    stop (shelfDecayEnvelope);
    stop (shelfBoostEnvelope);
    stop (spareToneEnvelope);

    for (auto& e : sourceEnvelopes)     stop (e);
    stop (onsetEnvelope);
    for (auto& e : brightnessEnvelopes) stop (e);

    for (int i = 0; i < 23; ++i)
        if (i != 7)
            stop (componentEnvelopes[i]);

    stop (lowStringEnvelope);
    stop (attackEnvelope);
    for (auto& e : shelfEnvelopes)      stop (e);

    for (int i = 0; i < 5; ++i)
        stop (sineEnvelopes[i]);
}

void SamplerVoice::buildWavetables (double sampleRate)
{
    wavetables = taliq::Wavetables::forSampleRate (sampleRate);
    // The partial gains start at 1 for every partial, entry 0 included.
    std::fill (std::begin (partialGains), std::end (partialGains), 1.0f);
}
