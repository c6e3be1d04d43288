#pragma once

#include <cmath>
#include <complex>
#include <vector>

// Measurements on rendered signals, shared by the tests that listen to notes.
namespace taliq::test
{
//==============================================================================
// Fundamental frequency of a periodic stretch from its period: the first clear dip of the
// cumulative-mean-normalised difference function, refined by a parabola through its
// neighbours. It needs no expected value, so an octave or a semitone off shows as such.
inline double estimateFundamental (const std::vector<float>& x, double rate, double lowestHz)
{
    const int maxLag = (int) (rate / lowestHz);
    const int window = (int) x.size() - maxLag - 2;
    std::vector<double> d ((size_t) maxLag + 2, 0.0);

    for (int lag = 1; lag <= maxLag + 1; ++lag)
    {
        double sum = 0.0;

        for (int i = 0; i < window; ++i)
        {
            const double diff = (double) x[(size_t) i] - (double) x[(size_t) (i + lag)];
            sum += diff * diff;
        }

        d[(size_t) lag] = sum;
    }

    std::vector<double> normalised (d.size(), 1.0);
    double running = 0.0;

    for (int lag = 1; lag <= maxLag + 1; ++lag)
    {
        running += d[(size_t) lag];
        normalised[(size_t) lag] = running > 0.0 ? d[(size_t) lag] * lag / running : 1.0;
    }

    int lag = 2;

    while (lag < maxLag && normalised[(size_t) lag] >= 0.1)
        ++lag;

    while (lag < maxLag && normalised[(size_t) lag + 1] < normalised[(size_t) lag])
        ++lag;

    if (lag >= maxLag)
        return 0.0;

    const double a = normalised[(size_t) lag - 1], b = normalised[(size_t) lag], c = normalised[(size_t) lag + 1];
    const double denominator = a - 2.0 * b + c;
    const double shift = denominator != 0.0 ? 0.5 * (a - c) / denominator : 0.0;
    return rate / ((double) lag + shift);
}

inline double rms (const std::vector<float>& x)
{
    double sum = 0.0;

    for (auto v : x)
        sum += (double) v * v;

    return std::sqrt (sum / (double) x.size());
}

inline double pitchRuleHz (int note)
{
    return 440.0 * std::pow (2.0, (note - 69) / 12.0) / 2.0;
}

//==============================================================================
// Magnitude in dB of a biquad's designed transfer function at f Hz (any filter with the
// coefficient fields b0 to b2 and a0 to a2).
template <typename Biquad>
double responseDb (const Biquad& f, double hz, double rate)
{
    const auto z1 = std::polar (1.0, -2.0 * M_PI * hz / rate);
    const auto z2 = z1 * z1;
    const auto num = (double) f.b0 + (double) f.b1 * z1 + (double) f.b2 * z2;
    const auto den = (double) f.a0 + (double) f.a1 * z1 + (double) f.a2 * z2;
    return 20.0 * std::log10 (std::abs (num / den));
}
} // namespace taliq::test
