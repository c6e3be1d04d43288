#pragma once

#include "processor/PluginProcessor.h"

#include <cmath>
#include <complex>
#include <vector>

// Helpers for the tests of the stages after the synthesisers: textbook biquad responses computed
// in double precision, response measurement from an impulse response, and a prepared processor.
namespace taliq::test
{
// A biquad's transfer function from the Audio EQ Cookbook designs, evaluated in double precision.
struct ReferenceBiquad
{
    double b0 = 1, b1 = 0, b2 = 0, a0 = 1, a1 = 0, a2 = 0;

    static ReferenceBiquad peak (double f, double octaves, double gainDb, double rate)
    {
        const double w = 2.0 * juce::MathConstants<double>::pi * f / rate;
        const double alpha = std::sin (w) * std::sinh (std::log (2.0) / 2.0 * octaves * w / std::sin (w));
        const double a = std::pow (10.0, gainDb / 40.0);
        return { 1 + alpha * a, -2 * std::cos (w), 1 - alpha * a, 1 + alpha / a, -2 * std::cos (w), 1 - alpha / a };
    }

    static ReferenceBiquad lowShelf (double f, double q, double gainDb, double rate)
    {
        const double w = 2.0 * juce::MathConstants<double>::pi * f / rate;
        const double a = std::pow (10.0, gainDb / 40.0);
        const double beta = 2.0 * std::sqrt (a) * std::sin (w) / (2.0 * q);
        const double c = std::cos (w);
        return { a * ((a + 1) - (a - 1) * c + beta), 2 * a * ((a - 1) - (a + 1) * c), a * ((a + 1) - (a - 1) * c - beta),
                 (a + 1) + (a - 1) * c + beta, -2 * ((a - 1) + (a + 1) * c), (a + 1) + (a - 1) * c - beta };
    }

    static ReferenceBiquad highShelf (double f, double q, double gainDb, double rate)
    {
        const double w = 2.0 * juce::MathConstants<double>::pi * f / rate;
        const double a = std::pow (10.0, gainDb / 40.0);
        const double beta = 2.0 * std::sqrt (a) * std::sin (w) / (2.0 * q);
        const double c = std::cos (w);
        return { a * ((a + 1) + (a - 1) * c + beta), -2 * a * ((a - 1) + (a + 1) * c), a * ((a + 1) + (a - 1) * c - beta),
                 (a + 1) - (a - 1) * c + beta, 2 * ((a - 1) - (a + 1) * c), (a + 1) - (a - 1) * c - beta };
    }

    static ReferenceBiquad highPass (double f, double q, double rate)
    {
        const double w = 2.0 * juce::MathConstants<double>::pi * f / rate;
        const double alpha = std::sin (w) / (2.0 * q);
        const double c = std::cos (w);
        return { (1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha };
    }

    static ReferenceBiquad lowPass (double f, double q, double rate)
    {
        const double w = 2.0 * juce::MathConstants<double>::pi * f / rate;
        const double alpha = std::sin (w) / (2.0 * q);
        const double c = std::cos (w);
        return { (1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha };
    }

    double magnitudeDb (double f, double rate) const
    {
        const auto z1 = std::polar (1.0, -2.0 * juce::MathConstants<double>::pi * f / rate);
        const auto z2 = z1 * z1;
        const auto h = (b0 + b1 * z1 + b2 * z2) / (a0 + a1 * z1 + a2 * z2);
        return 20.0 * std::log10 (std::abs (h));
    }
};

// The magnitude at f of the system whose impulse response is given, in dB.
inline double responseDb (const float* impulseResponse, int length, double f, double rate)
{
    std::complex<double> sum;

    for (int n = 0; n < length; ++n)
        sum += (double) impulseResponse[n] * std::polar (1.0, -2.0 * juce::MathConstants<double>::pi * f * n / rate);

    return 20.0 * std::log10 (std::abs (sum));
}

// A block with a unit impulse at sample 0 on every channel.
inline juce::AudioBuffer<float> impulseBlock (int numChannels, int numSamples)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    buffer.clear();

    for (int c = 0; c < numChannels; ++c)
        buffer.setSample (c, 0, 1.0f);

    return buffer;
}

// Sets what prepareToPlay would set for the chain: the rate and the prepared delays and reverbs.
inline void prepareChain (TaliqAudioProcessor& processor, double rate, int blockSize)
{
    processor.currentSampleRate = rate;
    processor.prepareEffects (rate, blockSize);
}

inline bool isConstructedState (const BiquadFilter& f)
{
    return f.a0 == 1.0f && f.a1 == 0.0f && f.a2 == 0.0f && f.b0 == 1.0f && f.b1 == 0.0f && f.b2 == 0.0f
        && f.freq == 440.0f && f.bandwidth == 0.7f && f.q == 1.0f && f.gainDb == 0.0f && f.sampleRate == 44100.0f
        && f.x1 == 0.0f && f.x2 == 0.0f && f.y1 == 0.0f && f.y2 == 0.0f;
}
} // namespace taliq::test
