#include "processor/BiquadFilter.h"
#include "processor/PluginProcessor.h"
#include "processor/Wavetables.h"
#include "tone/HarmonicPeakBank.h"
#include "tone/NoiseFilters.h"
#include "GridTestSupport.h"
#include "SignalAnalysis.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using taliq::test::responseDb;

namespace
{
// Every rate a host may run the instrument at, from the lowest it supports.
const double supportedRates[] = { 8000.0, 11025.0, 16000.0, 22050.0, 32000.0, 44100.0, 48000.0, 96000.0 };

// The largest gain in dB of a chain of designs below half the rate: on a fine grid and at every
// design's own centre (where narrow peaks that fall between grid points have their top).
double largestGainDb (const FilterChainDesign& chain, double rate)
{
    std::vector<BiquadFilter> filters ((size_t) chain.size);

    for (int k = 0; k < chain.size; ++k)
        applyFilterDesign (filters[(size_t) k], chain[k], (float) rate);

    auto gainAt = [&] (double hz)
    {
        double db = 0.0;

        for (const auto& f : filters)
            db += responseDb (f, hz, rate);

        return db;
    };

    const double top = (double) BiquadFilter::maxFrequencyRatio * rate;
    double largest = -1000.0;

    for (double hz = 20.0; hz < 0.5 * rate; hz *= 1.002)
        largest = std::max (largest, gainAt (hz));

    for (const auto& design : chain)
        largest = std::max (largest, gainAt (std::min ((double) design.frequency, top)));

    return largest;
}
} // namespace

// Up the neck of the four high strings some harmonic peaks are asked for above half the rate,
// at any rate, and at low rates many of them. Such a peak passes the signal unchanged: it neither
// folds back to a mirrored image inside the band nor lands at the top of the band, where the
// others would land with it.
TEST (PeaksAboveWhatTheRateCarries, PassTheSignalUnchanged)
{
    for (double rate : supportedRates)
    {
        int leftOut = 0;

        for (int type = 2; type <= 5; ++type)
        {
            for (int string = 1; string <= 7; ++string)
            {
                for (int fret = 0; fret <= 24; ++fret)
                {
                    const auto chain = designHarmonicPeaks (type, string, openNoteOfString (string) + fret, 1.0);

                    for (const auto& design : chain)
                    {
                        if (design.kind != FilterDesign::Kind::peak)
                            continue;

                        SCOPED_TRACE (testing::Message() << rate << " Hz, type " << type << ", string " << string
                                                         << ", fret " << fret << ", peak at " << design.frequency << " Hz");

                        BiquadFilter filter;
                        filter.setPeak (design.frequency, design.width, design.gainDb, (float) rate);

                        if (design.frequency > BiquadFilter::maxFrequencyRatio * (float) rate)
                        {
                            ++leftOut;
                            EXPECT_EQ (filter.nb0, 1.0f);
                            EXPECT_EQ (filter.nb1, 0.0f);
                            EXPECT_EQ (filter.nb2, 0.0f);
                            EXPECT_EQ (filter.na1, 0.0f);
                            EXPECT_EQ (filter.na2, 0.0f);
                            EXPECT_EQ (filter.processSample (0.25f), 0.25f);
                            EXPECT_EQ (filter.processSample (-1.0f), -1.0f);
                        }
                        else
                        {
                            // A peak the rate carries sits at its own centre.
                            EXPECT_NEAR (responseDb (filter, design.frequency, rate), design.gainDb, 0.01);
                        }
                    }
                }
            }
        }

        // Even at 48 kHz some peaks lie above the band.
        if (rate <= 48000.0)
        {
            EXPECT_GT (leftOut, 0) << rate;
        }
    }
}

// A peak redesigned across the limit, as a sweeping one is, changes between its design and the
// pass-through and back; the cache still holds the frequency asked for.
TEST (PeaksAboveWhatTheRateCarries, ComeBackWhenAskedInsideTheBand)
{
    constexpr float rate = 16000.0f;
    BiquadFilter filter, reference;
    reference.setPeak (3000.0f, 0.1f, 12.0f, rate);

    filter.setPeak (3000.0f, 0.1f, 12.0f, rate);
    filter.setPeak (9000.0f, 0.1f, 12.0f, rate);
    EXPECT_EQ (filter.freq, 9000.0f);
    EXPECT_EQ (filter.nb0, 1.0f);
    EXPECT_EQ (filter.na1, 0.0f);

    filter.setPeak (3000.0f, 0.1f, 12.0f, rate);
    EXPECT_EQ (filter.nb0, reference.nb0);
    EXPECT_EQ (filter.na1, reference.na1);
    EXPECT_EQ (filter.na2, reference.na2);

    // Exactly at the limit the peak is still designed.
    BiquadFilter atLimit;
    atLimit.setPeak (BiquadFilter::maxFrequencyRatio * rate, 0.1f, 12.0f, rate);
    EXPECT_NEAR (responseDb (atLimit, (double) (BiquadFilter::maxFrequencyRatio * rate), rate), 12.0, 0.01);
}

// The banks that put many narrow boosts on the harmonics of a note (the harmonic peak banks of
// every type and the noise mode's comb) lift no frequency the rate carries far beyond what they
// lift at 44.1 kHz: at low rates their peaks above the band do not pile up. Those peaks were
// held at the top of the band and reached 100 to 300 dB above it there.
TEST (PeaksAboveWhatTheRateCarries, KeepEveryBankWithinItsGainAt44k)
{
    // A peak close under half the rate keeps its width in octaves through the design's warp,
    // so it spreads over more of the top of the band and overlaps its neighbours more than at
    // 44.1 kHz: up to 16 dB more where a bank has several peaks there.
    constexpr double slackDb = 20.0;

    for (int type = 2; type <= 5; ++type)
    {
        for (int string = 1; string <= 7; ++string)
        {
            for (int fret : { 0, 5, 12, 17, 24 })
            {
                const auto chain = designHarmonicPeaks (type, string, openNoteOfString (string) + fret, 1.0);
                const double at44k = largestGainDb (chain, 44100.0);

                for (double rate : supportedRates)
                    EXPECT_LE (largestGainDb (chain, rate), at44k + slackDb)
                        << rate << " Hz, type " << type << ", string " << string << ", fret " << fret;
            }
        }
    }

    // The comb at the start of its glide, where its teeth stand highest.
    for (int note = 47; note <= 63; note += 4)
    {
        for (bool upper : { true, false })
        {
            const auto design = [&] (double rate)
            {
                return upper ? designHarmonicCombUpper (note, 0.0f, 1.0f, rate, 1.0)
                             : designHarmonicCombLower (note, 0.0f, 1.0f, rate, 1.0);
            };

            const double at44k = largestGainDb (design (44100.0), 44100.0);

            for (double rate : supportedRates)
                EXPECT_LE (largestGainDb (design (rate), rate), at44k + slackDb)
                    << rate << " Hz, comb of note " << note << (upper ? ", upper teeth" : ", lower teeth");
        }
    }
}

namespace
{
// The loudest sample of a note played in the solo mode with every gain control at its default of
// unity and the chain after the voices bypassed, over its first half second.
float notePeak (double rate, int guitarType, int note)
{
    taliq::test::ScopedTempHome home;
    TaliqAudioProcessor processor;
    processor.guitarType = guitarType;
    processor.startupPresetPending = false;
    constexpr int blockSize = 512;
    processor.prepareToPlay (rate, blockSize);
    *processor.is_ampAllBypass = true;

    // The same draws at every rate and in every run: a note's level then differs between rates by
    // what the rate does to it, not by the luck of its noise and humanize draws.
    taliq::test::seedRandomSources (processor);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 43, (juce::uint8) 100), 0);
    midi.addEvent (juce::MidiMessage::noteOff (1, 43), 1);
    processor.processBlock (buffer, midi);

    midi.clear();
    midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
    float peak = 0.0f;

    for (int done = 0; done < (int) (0.5 * rate); done += blockSize)
    {
        processor.processBlock (buffer, midi);
        midi.clear();

        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = 0; i < blockSize; ++i)
                peak = std::max (peak, std::abs (buffer.getSample (c, i)));
    }

    return peak;
}
} // namespace

// A note sounds about as loud at any rate as at 44.1 kHz. Before the peaks above the band were
// left out, notes at 8 kHz reached 1e4 to 1e10 and at 22.05 kHz a high acoustic note 300.
TEST (PeaksAboveWhatTheRateCarries, LeaveANoteAsLoudAsAt44k)
{
    // Notes differ by up to 4 dB between any two rates (their random sources run differently),
    // and a high note at 8 kHz loses its harmonics above 4 kHz.
    constexpr double toleranceDb = 8.0;

    // The tables of each rate, built once for all the notes played at it.
    std::vector<std::shared_ptr<const taliq::Wavetables>> tables;

    for (double rate : { 8000.0, 16000.0, 22050.0, 32000.0, 44100.0, 48000.0 })
        tables.push_back (taliq::Wavetables::forSampleRate (rate));

    for (int type = 2; type <= 5; ++type)
    {
        for (int note : { 47, 64, 98 })
        {
            const float at44k = notePeak (44100.0, type, note);
            ASSERT_GT (at44k, 0.01f) << "type " << type << ", note " << note;

            for (double rate : { 8000.0, 16000.0, 22050.0, 32000.0, 48000.0 })
            {
                const float peak = notePeak (rate, type, note);
                EXPECT_NEAR (20.0 * std::log10 ((double) peak / (double) at44k), 0.0, toleranceDb)
                    << rate << " Hz, type " << type << ", note " << note << ": " << peak << " against " << at44k;
            }
        }
    }
}
