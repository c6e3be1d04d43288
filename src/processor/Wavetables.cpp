#include "processor/Wavetables.h"

#include <cmath>
#include <map>
#include <mutex>

namespace taliq
{
// The lowest harmonics of each row are played as separate sine partials, so the rows start above
// them; the top is 16 kHz, and the harmonic loop stops below 200.
const std::array<Wavetables::UpperRow, Wavetables::numUpperRows> Wavetables::upperRows { {
    { 33, 11, 199 },
    { 45, 11, 145 },
    { 57, 9, 72 },
    { 69, 9, 36 },
    { 81, 9, 18 },
} };

Wavetables::Wavetables (double rate)
    : sampleRate (rate), sineTable ((size_t) tableSize, 0.0f)
{
    const int n = std::min ((int) std::floor (rate), tableSize);
    constexpr double twoPi = 6.283185307179586476925286766559;

    // One second of a 55 Hz sine. The phase is a running sum of the steps, reduced in single
    // precision once it has passed a full cycle.
    double phase = 0.0;
    const double step = 55.0 / rate * twoPi;

    for (int i = 0; i < n; ++i)
    {
        if (phase > twoPi)
            phase = (double) std::fmod ((float) phase, (float) twoPi);

        sineTable[(size_t) i] = std::sin ((float) phase);
        phase += step;
    }

    for (int j = 0; j < numUpperRows; ++j)
    {
        auto& row = upperHarmonicTables[(size_t) j];
        row.assign ((size_t) tableSize, 0.0f);
        const double octave = std::pow (2.0, j);

        for (int k = upperRows[(size_t) j].firstHarmonic; k <= upperRows[(size_t) j].lastHarmonic; ++k)
        {
            const float gain = 1.0f / (float) k;
            const double advance = k * octave;
            double p = 0.0;

            for (int l = 0; l < n; ++l)
            {
                if (p >= rate)
                    p = (double) std::fmod ((float) p, (float) rate);

                row[(size_t) l] += read (sineTable.data(), p) * gain;
                p += advance;
            }
        }
    }
}

std::shared_ptr<const Wavetables> Wavetables::forSampleRate (double rate)
{
    if (! (rate > 0.0) || rate >= (double) tableSize)
        return nullptr;

    static std::mutex cacheMutex;
    static std::map<double, std::weak_ptr<const Wavetables>> cache;

    const std::lock_guard<std::mutex> lock (cacheMutex);

    if (auto existing = cache[rate].lock())
        return existing;

    auto built = std::make_shared<const Wavetables> (rate);
    cache[rate] = built;
    return built;
}
} // namespace taliq
