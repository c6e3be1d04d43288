#include "processor/BiquadFilter.h"

#include <cmath>

namespace
{
constexpr double twoPi = 6.283185307179586;

// Half the natural log of 2 to seven digits: the octave-width term of the peaking design.
constexpr double halfLn2 = 0.3465735;

/** Holds x at lo or above; NaN passes through so that it still shows in the output. */
float atLeast (float x, float lo)
{
    return x < lo ? lo : x;
}
} // namespace

void BiquadFilter::reset()
{
    a0 = 1.0f;
    a1 = 0.0f;
    a2 = 0.0f;
    b0 = 1.0f;
    b1 = 0.0f;
    b2 = 0.0f;

    freq = 440.0f;
    bandwidth = 0.7f;
    q = 1.0f;
    gainDb = 0.0f;
    sampleRate = 44100.0f;

    y1 = 0.0f;
    y2 = 0.0f;
    x1 = 0.0f;
    x2 = 0.0f;

    normalise();
}

bool BiquadFilter::resetIfNotFinite() noexcept
{
    if (std::isfinite (x1) && std::isfinite (x2) && std::isfinite (y1) && std::isfinite (y2))
        return false;

    reset();
    return true;
}

float BiquadFilter::amplitudeFor (float gainDb)
{
    // NaN passes through, as in angleFor's hold, so that it still shows in the output.
    gainDb = gainDb > maxGainDb ? maxGainDb : gainDb;
    gainDb = gainDb < -maxGainDb ? -maxGainDb : gainDb;
    return std::pow (10.0f, gainDb / 40.0f);
}

float BiquadFilter::angleFor (float f, float rate)
{
    // The cookbook designs fall apart at and above half the rate (a 20 kHz corner at 32 kHz),
    // and at or below 0 Hz; keep the design frequency inside (0, rate / 2).
    const float upper = rate * maxFrequencyRatio;
    f = f > upper ? upper : f;
    f = atLeast (f, minFrequency);
    return (float) (twoPi * (double) f / (double) rate);
}

const BiquadFilter::Angle& BiquadFilter::angleOf (float f, float rate)
{
    if (! (angleKnown && f == angle.freq && rate == angle.rate))
    {
        angle.w = angleFor (f, rate);
        angle.cosW = std::cos (angle.w);
        angle.sinW = std::sin (angle.w);
        angle.freq = f;
        angle.rate = rate;
        angleKnown = true;
    }

    return angle;
}

void BiquadFilter::designLowPass (float newFreq, float newQ, float newSampleRate)
{
    const auto& a = angleOf (newFreq, newSampleRate);
    const float cosW = a.cosW;
    const float sinW = a.sinW;
    const float qd = atLeast (newQ, minQ);
    const float alpha = sinW / (qd + qd);

    a0 = 1.0f + alpha;
    a1 = -2.0f * cosW;
    a2 = 1.0f - alpha;
    b1 = 1.0f - cosW;
    b0 = (1.0f - cosW) * 0.5f;
    b2 = b0;

    freq = newFreq;
    q = newQ;
    sampleRate = newSampleRate;
    normalise();
}

void BiquadFilter::designHighPass (float newFreq, float newQ, float newSampleRate)
{
    const auto& a = angleOf (newFreq, newSampleRate);
    const float cosW = a.cosW;
    const float sinW = a.sinW;
    const float qd = atLeast (newQ, minQ);
    const float alpha = sinW / (qd + qd);

    a0 = 1.0f + alpha;
    a1 = -2.0f * cosW;
    a2 = 1.0f - alpha;
    b0 = (1.0f + cosW) * 0.5f;
    b2 = b0;
    b1 = -(1.0f + cosW);

    freq = newFreq;
    q = newQ;
    sampleRate = newSampleRate;
    normalise();
}

void BiquadFilter::designLowShelf (float newFreq, float newQ, float newGainDb, float newSampleRate)
{
    const auto& a = angleOf (newFreq, newSampleRate);
    const float cosW = a.cosW;
    const float sinW = a.sinW;
    const float A = amplitudeFor (newGainDb);
    const float beta = (std::sqrt (A) / atLeast (newQ, minQ)) * sinW;

    a0 = (A + 1.0f) + (A - 1.0f) * cosW + beta;
    a1 = -2.0f * ((A - 1.0f) + (A + 1.0f) * cosW);
    a2 = (A + 1.0f) + (A - 1.0f) * cosW - beta;
    b0 = A * ((A + 1.0f) - (A - 1.0f) * cosW + beta);
    b1 = 2.0f * A * ((A - 1.0f) - (A + 1.0f) * cosW);
    b2 = A * ((A + 1.0f) - (A - 1.0f) * cosW - beta);

    freq = newFreq;
    q = newQ;
    gainDb = newGainDb;
    sampleRate = newSampleRate;
    normalise();
}

void BiquadFilter::designHighShelf (float newFreq, float newQ, float newGainDb, float newSampleRate)
{
    const auto& a = angleOf (newFreq, newSampleRate);
    const float cosW = a.cosW;
    const float sinW = a.sinW;
    highShelfTerms (amplitudeFor (newGainDb), cosW, sinW, atLeast (newQ, minQ));

    freq = newFreq;
    q = newQ;
    gainDb = newGainDb;
    sampleRate = newSampleRate;
    normalise();
}

void BiquadFilter::setHighShelfRun (float newFreq, float newQ, const float* newGainsDb, float newSampleRate,
                                    CoefficientRun& run, int n)
{
    jassert (n <= CoefficientRun::capacity);

    if (n <= 0)
        return;

    auto keep = [this, &run] (int k)
    {
        run.nb0[k] = nb0;
        run.nb1[k] = nb1;
        run.nb2[k] = nb2;
        run.na1[k] = na1;
        run.na2[k] = na2;
    };

    // After the first call the cache holds this corner, Q and rate, so a later call redesigns
    // exactly when its gain differs from the one before (or is NaN).
    setHighShelf (newFreq, newQ, newGainsDb[0], newSampleRate);
    keep (0);

    const auto& a = angleOf (newFreq, newSampleRate);
    const float cosW = a.cosW, sinW = a.sinW;
    const float qd = atLeast (newQ, minQ);

    for (int k = 1; k < n; ++k)
    {
        if (! (newGainsDb[k] == gainDb))
        {
            highShelfTerms (amplitudeFor (newGainsDb[k]), cosW, sinW, qd);
            gainDb = newGainsDb[k];
            normalise();
        }

        keep (k);
    }
}

void BiquadFilter::designPeak (float newFreq, float newBandwidth, float newGainDb, float newSampleRate)
{
    const auto& a = angleOf (newFreq, newSampleRate);
    const float w = a.w;
    const float cosW = a.cosW;
    const float s = a.sinW;
    const double bw = (double) atLeast (newBandwidth, minBandwidth);

    // Wide bands near half the rate drive sinh past the float range; beyond this bound the
    // band is flat at A^2 anyway.
    float alpha = (float) ((double) s * std::sinh (halfLn2 * bw * (double) w / (double) s));
    alpha = alpha > maxPeakAlpha ? maxPeakAlpha : alpha;

    const float A = amplitudeFor (newGainDb);

    a0 = 1.0f + alpha / A;
    a2 = 1.0f - alpha / A;
    a1 = -2.0f * cosW;
    b1 = a1;
    b0 = 1.0f + alpha * A;
    b2 = 1.0f - alpha * A;

    freq = newFreq;
    bandwidth = newBandwidth;
    gainDb = newGainDb;
    sampleRate = newSampleRate;
    normalise();
}
