#include "processor/Wavetables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

using taliq::Wavetables;

namespace
{
// Amplitude of the component at `hz` in one second of table (a whole number of cycles fits).
double amplitudeAt (const float* table, int n, double hz)
{
    std::complex<double> sum;
    for (int i = 0; i < n; ++i)
        sum += (double) table[i] * std::polar (1.0, -2.0 * 3.14159265358979323846 * hz * i / n);
    return 2.0 * std::abs (sum) / n;
}
} // namespace

TEST (Wavetables, SineTableHoldsOneSecondOf55Hz)
{
    const Wavetables tables (44100.0);
    const auto* sine = tables.sine();

    EXPECT_EQ (sine[0], 0.0f);
    EXPECT_NEAR (sine[44100 / 220], 1.0f, 1e-3f);  // a quarter cycle of 55 Hz
    for (int i = 44100; i < Wavetables::tableSize; i += 997)
        ASSERT_EQ (sine[i], 0.0f) << i;
    EXPECT_NEAR (amplitudeAt (sine, 44100, 55.0), 1.0, 1e-4);
}

TEST (Wavetables, RowsHoldTheirHarmonicsOnly)
{
    const Wavetables tables (48000.0);

    struct Case { int row; double root; int first, last; };
    const Case cases[] = { { 0, 55.0, 11, 199 }, { 4, 880.0, 9, 18 }, { 2, 220.0, 9, 72 } };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.row);
        const auto* row = tables.upper (c.row);
        EXPECT_EQ (row[0], 0.0f);
        EXPECT_NEAR (amplitudeAt (row, 48000, c.root * c.first), 1.0 / c.first, 2e-4);
        EXPECT_NEAR (amplitudeAt (row, 48000, c.root * c.last), 1.0 / c.last, 2e-4);
        EXPECT_LT (amplitudeAt (row, 48000, c.root * (c.first - 1)), 1e-4);
        EXPECT_LT (amplitudeAt (row, 48000, c.root * (c.last + 1)), 1e-4);
    }
}

TEST (Wavetables, RebuildIsIdenticalAndSharedPerRate)
{
    const Wavetables a (44100.0), b (44100.0);
    EXPECT_TRUE (std::equal (a.sine(), a.sine() + Wavetables::tableSize, b.sine()));
    for (int r = 0; r < Wavetables::numUpperRows; ++r)
        EXPECT_TRUE (std::equal (a.upper (r), a.upper (r) + Wavetables::tableSize, b.upper (r)));

    auto shared1 = Wavetables::forSampleRate (44100.0);
    auto shared2 = Wavetables::forSampleRate (44100.0);
    auto other = Wavetables::forSampleRate (48000.0);
    EXPECT_EQ (shared1.get(), shared2.get());
    ASSERT_NE (other, nullptr);
    EXPECT_NE (shared1.get(), other.get());
    EXPECT_EQ (other->getSampleRate(), 48000.0);
}

TEST (Wavetables, NoTablesAtOrAbove200kHz)
{
    EXPECT_EQ (Wavetables::forSampleRate (200000.0), nullptr);
    EXPECT_EQ (Wavetables::forSampleRate (0.0), nullptr);
    EXPECT_NE (Wavetables::forSampleRate (192000.0), nullptr);
}

TEST (Wavetables, ReadWrapsAtTheEnd)
{
    const Wavetables tables (199999.5);
    const auto* sine = tables.sine();
    // Between the last entry and the end the partner is entry 0, never past the table.
    const float v = Wavetables::read (sine, 199999.5);
    EXPECT_NEAR (v, 0.5f * sine[199999] + 0.5f * sine[0], 1e-6f);
}
