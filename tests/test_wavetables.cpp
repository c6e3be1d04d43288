#include "processor/Wavetables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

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

// Readers side by side give, for every reader, the values and the final phase of reading one
// sample at a time: phases that wrap inside the run (at the rate, from above it, by more than a
// whole rate in one step), a pitch that moves along the run, runs of one and of odd lengths, and
// a rate so high that the last entry's partner is entry 0; four readers in the AVX form (where the
// processor has it) as well as the SSE2 one.
TEST (Wavetables, ReadersSideBySideMatchOneReadAtATime)
{
    struct ReaderCase
    {
        const char* name;
        double rate;
        double phases[4];
        double ratios[4];
        int count;
    };

    const ReaderCase cases[] {
        { "wrapping inside the run", 48000.0, { 47990.0, 47999.9, 12.5, 47000.0 }, { 3.0, 181.7, 0.25, 40.0 }, 128 },
        { "at and above the rate", 44100.0, { 44100.0, 90000.0, 0.0, 44099.99 }, { 1.0, 2.0, 1.0, 0.5 }, 7 },
        { "a step beyond the rate", 48000.0, { 100.0, 0.0, 47000.0, 5.0 }, { 72000.5, 1.5, 1.0e-6, 96001.0 }, 33 },
        { "one sample", 48000.0, { 47999.5, 1.0, 2.0, 3.0 }, { 10.0, 20.0, 30.0, 40.0 }, 1 },
        { "the top rate", 199999.5, { 199999.25, 199998.0, 10.0, 5.0 }, { 0.5, 3.0, 7.0, 1.0 }, 9 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto tables = Wavetables::forSampleRate (c.rate);
        ASSERT_NE (tables, nullptr);
        const float* const readTables[4] { tables->sine(), tables->upper (0), tables->sine(), tables->upper (4) };

        // A pitch that wobbles around 1, as the glides and the vibrato make it.
        std::vector<double> pitch ((size_t) c.count);

        for (int n = 0; n < c.count; ++n)
            pitch[(size_t) n] = 1.0 + 0.01 * std::sin (0.37 * n);

        const double bound = Wavetables::pitchBoundOf (pitch.data(), c.count);

        auto check = [&] (auto readers, int lanes, bool wide)
        {
            double expectedPhases[4];
            std::copy (c.phases, c.phases + 4, expectedPhases);
            double phases[4];
            std::copy (c.phases, c.phases + 4, phases);

            for (int r = 0; r < lanes; ++r)
            {
                readers.tables[r] = readTables[r];
                readers.phases[r] = &phases[r];
                readers.ratios[r] = c.ratios[r];
            }

            std::vector<float> values ((size_t) (lanes * c.count));
            if constexpr (sizeof (readers.ratios) == 4 * sizeof (double))
                Wavetables::readRun (readers, pitch.data(), bound, c.rate, values.data(), c.count, wide);
            else
                Wavetables::readRun (readers, pitch.data(), bound, c.rate, values.data(), c.count);

            for (int r = 0; r < lanes; ++r)
            {
                for (int n = 0; n < c.count; ++n)
                {
                    const float expected = Wavetables::readAndAdvance (readTables[r], expectedPhases[r],
                                                                       c.ratios[r] * pitch[(size_t) n], c.rate);
                    ASSERT_EQ (values[(size_t) (lanes * n + r)], expected) << lanes << " lanes" << (wide ? " (wide)" : "")
                                                                           << ", reader " << r << ", sample " << n;
                }

                EXPECT_EQ (phases[r], expectedPhases[r]) << lanes << " lanes" << (wide ? " (wide)" : "") << ", reader " << r;
            }
        };

        check (Wavetables::Readers<2> {}, 2, false);
        check (Wavetables::Readers<4> {}, 4, false);
        check (Wavetables::Readers<4> {}, 4, true);
    }
}
