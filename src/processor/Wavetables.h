#pragma once

#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace taliq
{
// The tables every voice reads its partials from, computed for one sample rate: one second of a
// 55 Hz sine, and five rows of one second of upper-harmonic sums (harmonics kmin..kmax of the
// roots 55, 110, 220, 440 and 880 Hz, each at amplitude 1/k). A table holds a whole number of
// cycles of each of its components, so a read that wraps at the rate loops without a seam.
//
// A set is built once per rate and never written again while anybody reads it; instances at the
// same rate share one set, and an instance at another rate gets its own.
class Wavetables
{
public:
    static constexpr int tableSize = 200000;
    static constexpr int numUpperRows = 5;

    struct UpperRow
    {
        int rootNote;
        int firstHarmonic;
        int lastHarmonic;
    };

    static const std::array<UpperRow, numUpperRows> upperRows;

    explicit Wavetables (double sampleRate);

    double getSampleRate() const noexcept { return sampleRate; }

    // The built set for this rate, shared process-wide while anybody holds it. Rates of
    // tableSize Hz and above have no tables: returns null.
    static std::shared_ptr<const Wavetables> forSampleRate (double sampleRate);

    // Linear interpolation at position p in [0, tableSize); the partner of the last entry is
    // entry 0, where a wrapped read continues.
    static float read (const float* table, double position) noexcept
    {
        const auto i = (int) position;
        const auto f = (float) (position - (double) i);
        const auto next = i + 1 < tableSize ? table[i + 1] : table[0];
        return (1.0f - f) * table[i] + f * next;
    }

    // The voices' reading of a table: a phase that has reached the rate wraps back (through
    // single precision, as it always has: the sound depends on that rounding), the table is read
    // there and the phase advances by the step.
    static double wrappedPhase (double phase, double rate) noexcept
    {
        return phase >= rate ? (double) std::fmod ((float) phase, (float) rate) : phase;
    }

    static float readAndAdvance (const float* table, double& phase, double step, double rate) noexcept
    {
        phase = wrappedPhase (phase, rate);
        const float value = read (table, phase);
        phase += step;
        return value;
    }

    // Two or four such readers over a run of samples, side by side: reader r reads `tables[r]`
    // at `*phases[r]` and steps by ratios[r] x pitch[n] on sample n, writing its value for sample
    // n to values[lanes x n + r]. Each reader's values and final phase are bit for bit those of
    // readAndAdvance on every sample in turn. No pitch of the run may exceed pitchBound (it tells
    // how long the phases stay clear of their wrap). The readers' phases must be distinct
    // variables. With `wide`, four readers go through an AVX form where the processor has it (the
    // same numbers; tests ask for both forms).
    template <int lanes>
    struct Readers
    {
        const float* tables[static_cast<std::size_t> (lanes)];
        double* phases[static_cast<std::size_t> (lanes)];
        double ratios[static_cast<std::size_t> (lanes)];
    };

    static void readRun (const Readers<2>& readers, const double* pitch, double pitchBound, double rate,
                         float* values, int count) noexcept;
    static void readRun (const Readers<4>& readers, const double* pitch, double pitchBound, double rate,
                         float* values, int count, bool wide = true) noexcept;

    // The largest of `count` pitches (0 for none above 0), as readPairRun's bound.
    static double pitchBoundOf (const double* pitch, int count) noexcept;

    const float* sine() const noexcept { return sineTable.data(); }
    const float* upper (int row) const noexcept { return upperHarmonicTables[(size_t) row].data(); }

private:
    double sampleRate;
    std::vector<float> sineTable;
    std::array<std::vector<float>, numUpperRows> upperHarmonicTables;
};
} // namespace taliq
