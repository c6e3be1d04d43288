#include "processor/BiquadFilter.h"
#include "tone/HarmonicPeakBank.h"
#include "SignalAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>

using taliq::test::responseDb;

// Up the neck of the four high strings some harmonic peaks are asked for above half the rate.
// Such a peak is designed at the highest frequency the design allows, just under half the rate:
// it lifts the top of the band instead of folding back to a mirrored image in the middle of it.
TEST (HarmonicPeaksAboveHalfTheRate, AreHeldJustUnderHalfTheRateNotMirrored)
{
    for (double rate : { 44100.0, 48000.0 })
    {
        int heldPeaks = 0;

        for (int type = 2; type <= 5; ++type)
        {
            for (int string = 1; string <= 4; ++string)
            {
                for (int fret = 10; fret <= 24; ++fret)
                {
                    const auto chain = designHarmonicPeaks (type, string, openNoteOfString (string) + fret, 1.0);

                    for (const auto& design : chain)
                    {
                        if (design.kind != FilterDesign::Kind::peak || design.frequency <= rate / 2.0)
                            continue;

                        SCOPED_TRACE (testing::Message() << rate << " Hz, type " << type << ", string " << string
                                                         << ", fret " << fret << ", peak at " << design.frequency << " Hz");
                        ++heldPeaks;

                        BiquadFilter held, atLimit;
                        held.setPeak (design.frequency, design.width, design.gainDb, (float) rate);
                        atLimit.setPeak (BiquadFilter::maxFrequencyRatio * (float) rate, design.width, design.gainDb, (float) rate);

                        EXPECT_EQ (held.b0, atLimit.b0);
                        EXPECT_EQ (held.a1, atLimit.a1);
                        EXPECT_EQ (held.a2, atLimit.a2);

                        const double limitHz = (double) BiquadFilter::maxFrequencyRatio * rate;
                        const double mirrorHz = rate - (double) design.frequency;
                        EXPECT_NEAR (responseDb (held, limitHz, rate), design.gainDb, 0.01);

                        if (mirrorHz > 0.0 && mirrorHz < 0.4 * rate)
                        {
                            EXPECT_LE (std::abs (responseDb (held, mirrorHz, rate)), 0.5 * std::abs (design.gainDb) + 0.01);
                        }
                    }
                }
            }
        }

        EXPECT_GT (heldPeaks, 0) << rate;
    }
}
