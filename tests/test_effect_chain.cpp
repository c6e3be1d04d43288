/*
 * Tests the output effect chain of TaliqAudioProcessor, stage by stage and as a whole. Most tests
 * feed seeded noise or an impulse through a stage and compare the result with reference filters
 * built here from BiquadFilter or ReferenceBiquad: sample by sample where the stage is a formula,
 * or as dB magnitudes at chosen frequencies where it is a curve. Other tests check state: bands at
 * 0 dB leave their filters untouched, volumes ramp over one block, switched-off delay and reverb
 * lose their contents, and resets asked for by changeGuitarType wait for applyPendingEffectResets.
 * The last test runs every stage at extreme settings and rates and requires finite output.
 */
#include "EffectTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using taliq::test::isConstructedState;
using taliq::test::ReferenceBiquad;
using taliq::test::responseDb;

namespace
{
// 2/π, so atan(x) * twoOverPi stays strictly between -1 and 1. The reference clips below use this.
constexpr float twoOverPi = 0.63661975f;

// Builds uniform noise in [-amplitude, amplitude) and writes the same sample to every channel. The
// seed makes the block repeatable.
juce::AudioBuffer<float> noiseBlock (int numChannels, int numSamples, int seed, float amplitude = 1.0f)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    juce::Random random (seed);

    for (int n = 0; n < numSamples; ++n)
    {
        const float x = amplitude * (2.0f * random.nextFloat() - 1.0f);

        for (int c = 0; c < numChannels; ++c)
            buffer.setSample (c, n, x);
    }

    return buffer;
}

class EffectChainTest : public ::testing::Test
{
protected:
    // The block size defaults to 512.
    void prepare (double rate, int blockSize = 512) { taliq::test::prepareChain (processor, rate, blockSize); }

    // Expects channel 0 of the block to equal the reference stage applied to the input, sample by
    // sample, and channel 1 to equal channel 0.
    static void expectMonoResult (const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& output,
                                  const std::function<float (float)>& reference, float tolerance)
    {
        for (int n = 0; n < input.getNumSamples(); ++n)
        {
            // The reference is called once per sample in order, so stateful filters inside it
            // advance in step with the processor's channel 0.
            const float expected = reference (input.getSample (0, n));
            // The allowed error scales with |expected| above 1 and is absolute below 1. A
            // tolerance of 0 demands bit-equal output, which the bypass tests use.
            ASSERT_NEAR (output.getSample (0, n), expected, tolerance * std::max (1.0f, std::abs (expected))) << n;
            // Channel 1 must equal channel 0 exactly. noiseBlock feeds equal channels, so any
            // difference means the channels were processed differently.
            ASSERT_EQ (output.getSample (1, n), output.getSample (0, n)) << n;
        }
    }

    taliq::test::ScopedTempHome home;
    TaliqAudioProcessor processor;
};

//==============================================================================
// The pre- and post-equaliser work alike on their own filters and parameters.
struct EqualiserAccess
{
    const char* name;
    // Member pointer to the equaliser's stage, called as (processor.*apply)(buffer).
    void (TaliqAudioProcessor::*apply) (juce::AudioBuffer<float>&);
    std::function<BiquadFilter& (TaliqAudioProcessor&, int)> filter; // 0 low cut, 1-3 peaks, 4 high cut
    // gain and freq take 1 to 3 for the peaks. Index 0 gives nullptr, and the arrays hold only
    // indices 0 to 3.
    std::function<juce::AudioParameterFloat* (TaliqAudioProcessor&, int)> gain;
    std::function<juce::AudioParameterFloat* (TaliqAudioProcessor&, int)> freq;
};

// The pre equaliser uses filterHP1, EQ1 to EQ3 and LP1 with the EQ1 to EQ3 parameters; the post
// equaliser uses HP2, EQ4 to EQ6 and LP2 with the EQ4 to EQ6 parameters.
const EqualiserAccess equalisers[] = {
    { "pre", &TaliqAudioProcessor::applyPreEqualiser,
      [] (TaliqAudioProcessor& p, int i) -> BiquadFilter&
      {
          BiquadFilter* f[] = { &p.filterHP1, &p.filterEQ1, &p.filterEQ2, &p.filterEQ3, &p.filterLP1 };
          return *f[i];
      },
      [] (TaliqAudioProcessor& p, int i)
      {
          juce::AudioParameterFloat* g[] = { nullptr, p.filterEQ1_gain, p.filterEQ2_gain, p.filterEQ3_gain };
          return g[i];
      },
      [] (TaliqAudioProcessor& p, int i)
      {
          juce::AudioParameterFloat* f[] = { nullptr, p.filterEQ1_freq, p.filterEQ2_freq, p.filterEQ3_freq };
          return f[i];
      } },
    { "post", &TaliqAudioProcessor::applyPostEqualiser,
      [] (TaliqAudioProcessor& p, int i) -> BiquadFilter&
      {
          BiquadFilter* f[] = { &p.filterHP2, &p.filterEQ4, &p.filterEQ5, &p.filterEQ6, &p.filterLP2 };
          return *f[i];
      },
      [] (TaliqAudioProcessor& p, int i)
      {
          juce::AudioParameterFloat* g[] = { nullptr, p.filterEQ4_gain, p.filterEQ5_gain, p.filterEQ6_gain };
          return g[i];
      },
      [] (TaliqAudioProcessor& p, int i)
      {
          juce::AudioParameterFloat* f[] = { nullptr, p.filterEQ4_freq, p.filterEQ5_freq, p.filterEQ6_freq };
          return f[i];
      } },
};

TEST_F (EffectChainTest, EqualiserBandsAtZeroDecibelsAreBypassedExactly)
{
    for (const auto& eq : equalisers)
    {
        SCOPED_TRACE (eq.name);
        prepare (48000.0);
        const auto input = noiseBlock (2, 512, 1);
        auto output = input;
        (processor.*eq.apply) (output);

        // Only the low cut and the high cut at their defaults ran.
        BiquadFilter lowCut, highCut;
        // Reference low cut and high cut at 20 Hz and 20 kHz with Q 0.7. With tolerance 0,
        // skipping the peaks must give exactly the floats of a chain without them.
        lowCut.setHighPass (20.0f, 0.7f, 48000.0f);
        highCut.setLowPass (20000.0f, 0.7f, 48000.0f);
        expectMonoResult (input, output, [&] (float x) { return highCut.processSample (lowCut.processSample (x)); }, 0.0f);

        // Each skipped band's filter still has the state of a newly built filter.
        for (int band = 1; band <= 3; ++band)
            EXPECT_TRUE (isConstructedState (eq.filter (processor, band))) << band;

        // A band that has run freezes at 0 dB and resumes from its history.
        *eq.gain (processor, 2) = 6.0f;
        (processor.*eq.apply) (output);
        // Band 2's history after one run at 6 dB. Running again at 0 dB must leave x1 and y1
        // exactly as they were.
        const float x1 = eq.filter (processor, 2).x1, y1 = eq.filter (processor, 2).y1;
        *eq.gain (processor, 2) = 0.0f;
        (processor.*eq.apply) (output);
        EXPECT_EQ (eq.filter (processor, 2).x1, x1);
        EXPECT_EQ (eq.filter (processor, 2).y1, y1);
    }
}

TEST_F (EffectChainTest, EqualiserCurve)
{
    constexpr int length = 16384;

    for (const auto& eq : equalisers)
    {
        SCOPED_TRACE (eq.name);
        // Clears the history left by the previous equaliser's run, so the impulse meets filters at
        // rest.
        processor.resetEffectFilters();
        prepare (44100.0, length);
        *eq.gain (processor, 1) = 9.0f;
        *eq.gain (processor, 2) = -12.0f;
        *eq.gain (processor, 3) = 4.0f;
        // The peak frequencies are read from the parameters as prepared, so the reference peaks
        // sit where the processor's do.
        const float f1 = eq.freq (processor, 1)->get(), f2 = eq.freq (processor, 2)->get(), f3 = eq.freq (processor, 3)->get();

        auto buffer = taliq::test::impulseBlock (2, length);
        (processor.*eq.apply) (buffer);

        // Cascaded stages multiply in magnitude, so their dB values add. The expected curve is the
        // sum of the five stages' magnitudeDb.
        const ReferenceBiquad stages[] = { ReferenceBiquad::highPass (20, 0.7, 44100), ReferenceBiquad::peak (f1, 1, 9, 44100),
                                           ReferenceBiquad::peak (f2, 1, -12, 44100), ReferenceBiquad::peak (f3, 1, 4, 44100),
                                           ReferenceBiquad::lowPass (20000, 0.7, 44100) };

        // Read at each peak centre and at 50 Hz, 3 kHz and 15 kHz.
        for (double f : { 50.0, (double) f1, (double) f2, (double) f3, 3000.0, 15000.0 })
        {
            double expected = 0.0;
            for (const auto& stage : stages)
                expected += stage.magnitudeDb (f, 44100);

            EXPECT_NEAR (responseDb (buffer.getReadPointer (0), length, f, 44100), expected, 0.05) << f << " Hz";
        }

        // Gains go back to 0 dB before the next equaliser is measured.
        for (int band = 1; band <= 3; ++band)
            *eq.gain (processor, band) = 0.0f;
    }
}

//==============================================================================
TEST_F (EffectChainTest, DistortionAtZeroPassesTheInput)
{
    prepare (48000.0);
    const auto input = noiseBlock (2, 512, 2);
    auto output = input;
    // With distortionVal as prepared, the output must equal the input exactly and the distortion
    // filter must never have run.
    processor.applyDistortion (output);

    expectMonoResult (input, output, [] (float x) { return x; }, 0.0f);
    EXPECT_TRUE (isConstructedState (processor.distortionFilter));
}

TEST_F (EffectChainTest, DistortionMixesTheClippedHighPassedSignal)
{
    for (float amount : { 100.0f, 50.0f, 10.0f })
    {
        SCOPED_TRACE (amount);
        // Reset so that history from the previous amount cannot enter a comparison against a newly
        // built reference filter.
        processor.distortionFilter.reset();
        prepare (48000.0);
        *processor.distortionVal = amount;

        const auto input = noiseBlock (2, 2048, 3, 0.3f);
        auto output = input;
        processor.applyDistortion (output);

        // At 100: half the clipped signal, high-passed at 255 Hz, and no dry share.
        BiquadFilter highPass;
        // At 50 the high pass sits at 220 Hz, atan takes 20 * h and the result is 0.5 * wet + 0.5
        // * x. At 10 it sits at 192 Hz, atan takes 0.8 * h and the result is 0.1 * 1.4 = 0.14 of
        // wet plus 0.9 * x.
        highPass.setHighPass (185.0f + 0.7f * amount, 1.0f, 48000.0f);
        const float mix = amount / 100.0f;
        expectMonoResult (input, output,
                          [&] (float x)
                          {
                              const float h = highPass.processSample (x);
                              const float wet = std::atan (0.008f * amount * amount * h) * twoOverPi;
                              return mix * wet * (1.5f - mix) + (1.0f - mix) * x;
                          },
                          1.0e-5f);
    }
}

//==============================================================================
struct AmpCase
{
    // The value written to ampType, which selects the branch in referenceVoicing.
    int type;
    // Drive and clean are on a 0 to 100 scale; the test divides them by 100 for the mix.
    float drive;
    float clean;
};

class AmpVoicingTest : public EffectChainTest, public ::testing::WithParamInterface<AmpCase>
{
};

// The voicings as a guitarist's amp is drawn: filters around a soft clipper.
float referenceVoicing (BiquadFilter (&f)[14], int type, float x, float drive, float rate)
{
    // Redesigns the filter with setPeak on every sample and then runs it, so the filter keeps its
    // history from call to call.
    auto peak = [rate] (BiquadFilter& filter, float in, float freq, float oct, float gain)
    {
        filter.setPeak (freq, oct, gain, rate);
        return filter.processSample (in);
    };
    auto clip = [] (float in) { return std::atan (in) * twoOverPi; };
    // The gains before the clip. At drive 100, g1 = 4000 for types 1 and 2 and g3 = 200 for type
    // 3; at drive 35, g1 = 490.
    const float g1 = 0.4f * drive * drive;
    const float g3 = 0.02f * drive * drive;

    // Type 3 skips the high pass and the peaks: it clips at gain g3, then applies a -30 dB high
    // shelf at 4400 Hz.
    if (type == 3)
    {
        f[11].setHighShelf (4400.0f, 1.0f, -30.0f, rate);
        return f[11].processSample (clip (g3 * x));
    }

    // Types 1 and 2 share a 185 Hz high pass, the clip and peaks at 300, 3820 and 9853 Hz. Type 2
    // adds a 900 Hz peak before the clip, plus a 6230 Hz peak and a +3 dB shelf at 1 kHz after it.
    f[0].setHighPass (185.0f, 1.0f, rate);
    x = f[0].processSample (x);

    if (type == 2)
        x = peak (f[2], x, 900.0f, 0.7f, 10.0f);

    x = clip (g1 * x);
    x = peak (f[7], x, 300.0f, 2.5f, 4.0f);
    x = peak (f[4], x, 3820.0f, 1.0f, -3.7f);

    if (type == 2)
        x = peak (f[10], x, 6230.0f, 0.7f, 1.4f);

    x = peak (f[5], x, 9853.0f, 1.9f, 7.5f);

    if (type == 2)
    {
        f[11].setHighShelf (1000.0f, 1.0f, 3.0f, rate);
        x = f[11].processSample (x);
    }

    return x;
}

TEST_P (AmpVoicingTest, DriveAndCleanMix)
{
    const auto [type, drive, clean] = GetParam();
    prepare (48000.0);
    *processor.ampType = type;
    *processor.driveVal = drive;
    *processor.cleanVal = clean;

    const auto input = noiseBlock (2, 4096, type, 0.2f);
    auto output = input;
    processor.applyAmpDrive (output);

    // Indexed as in referenceVoicing. It uses slots 0, 2, 4, 5, 7, 10 and 11, the same set the
    // reset test reads from processor.ampFilters.
    BiquadFilter filters[14];
    const float d = drive / 100.0f, c = clean / 100.0f;
    expectMonoResult (input, output,
                      [&] (float x)
                      {
                          // Drive 0 skips the voicing, so wet is the input. The wet share is d *
                          // (1.5 - d): 0.5 at drive 100 and 0.35 * 1.15 = 0.4025 at drive 35. The
                          // clean share is c times the dry input.
                          const float wet = drive != 0.0f ? 0.7f * referenceVoicing (filters, type, x, drive, 48000.0f) : x;
                          return d * wet * (1.5f - d) + c * x;
                      },
                      1.0e-5f);

    // At zero drive no filter runs.
    if (drive == 0.0f)
    {
        // At drive 0 every amp filter must still be as constructed.
        for (const auto& filter : processor.ampFilters)
            EXPECT_TRUE (isConstructedState (filter));
    }
}

// Each type runs at full drive with no clean, at part drive with some clean, and at zero drive.
INSTANTIATE_TEST_SUITE_P (Voicings, AmpVoicingTest,
                          ::testing::Values (AmpCase { 1, 100.0f, 0.0f }, AmpCase { 2, 100.0f, 0.0f }, AmpCase { 3, 100.0f, 0.0f },
                                             AmpCase { 1, 35.0f, 40.0f }, AmpCase { 2, 60.0f, 100.0f }, AmpCase { 3, 20.0f, 50.0f },
                                             AmpCase { 1, 0.0f, 100.0f }, AmpCase { 2, 0.0f, 30.0f }, AmpCase { 3, 0.0f, 0.0f }));

TEST_F (EffectChainTest, AmpTypeChangeRedesignsTheShelfAndKeepsItsHistory)
{
    prepare (48000.0);
    *processor.ampType = 2;
    auto buffer = noiseBlock (2, 256, 5, 0.2f);
    processor.applyAmpDrive (buffer);
    // Type 2 runs its +3 dB, 1 kHz shelf in slot 11. Its last output must be nonzero for the
    // history check below to mean anything.
    const float y1 = processor.ampFilters[11].y1;

    *processor.ampType = 3;
    buffer.clear();
    // A single 0.1 at the start of a silent block, so any difference from the fresh-shelf value
    // comes from slot 11's history.
    buffer.setSample (0, 0, 0.1f);
    processor.applyAmpDrive (buffer);

    // The type change redesigned slot 11 to the type-3 shelf.
    EXPECT_EQ (processor.ampFilters[11].freq, 4400.0f);
    EXPECT_EQ (processor.ampFilters[11].gainDb, -30.0f);
    EXPECT_NE (y1, 0.0f);

    // The same sample through a shelf with no history comes out otherwise.
    BiquadFilter fresh;
    fresh.setHighShelf (4400.0f, 1.0f, -30.0f, 48000.0f);
    // The type-3 path with g3 = 0.02 * 100 * 100 = 200: the clip of 200 * 0.1 goes through a shelf
    // with no history and is scaled by 0.5 and 0.7, as in DriveAndCleanMix at drive 100.
    const float fromSilence = 0.5f * 0.7f * fresh.processSample (std::atan (200.0f * 0.1f) * twoOverPi);
    EXPECT_GT (std::abs (buffer.getSample (0, 0) - fromSilence), 1.0e-4f);
}

//==============================================================================
// Each following gain fades linearly over one block to its new value, then holds it.
struct RampCase
{
    const char* name;
    // Member pointers to the parameter to move, the gain last applied, and the stage that ramps
    // between them.
    juce::AudioParameterFloat* TaliqAudioProcessor::*parameter;
    float TaliqAudioProcessor::*applied;
    void (TaliqAudioProcessor::*apply) (juce::AudioBuffer<float>&);
};

TEST_F (EffectChainTest, VolumesRampLinearlyOverOneBlock)
{
    const RampCase cases[] = {
        { "master", &TaliqAudioProcessor::masterVol, &TaliqAudioProcessor::masterVolApplied, &TaliqAudioProcessor::applyMasterVolume },
        { "amp", &TaliqAudioProcessor::ampVol, &TaliqAudioProcessor::ampVolApplied, &TaliqAudioProcessor::applyAmpVolume },
    };

    for (const auto& ramp : cases)
    {
        SCOPED_TRACE (ramp.name);
        prepare (48000.0);
        // prepare starts the applied gain at the parameter's value, here 1.
        EXPECT_EQ (processor.*ramp.applied, 1.0f);

        // Unchanged at 1: the block is left untouched.
        auto input = noiseBlock (2, 300, 9);
        auto block = input;
        (processor.*ramp.apply) (block);
        for (int n = 0; n < 300; ++n)
            ASSERT_EQ (block.getSample (0, n), input.getSample (0, n));

        // Moved to 0 between blocks: one block fades from 1 to 0, the next is silent.
        *(processor.*ramp.parameter) = 0.0f;
        // A block of ones shows the gain curve directly. Sample n carries 1 - n/300, so n = 0 is
        // still 1 and n = 299 is 1/300.
        juce::AudioBuffer<float> ones (2, 300);
        for (int c = 0; c < 2; ++c)
            juce::FloatVectorOperations::fill (ones.getWritePointer (c), 1.0f, 300);
        (processor.*ramp.apply) (ones);

        for (int c = 0; c < 2; ++c)
            for (int n = 0; n < 300; ++n)
                ASSERT_NEAR (ones.getSample (c, n), 1.0f - (float) n / 300.0f, 1.0e-5f) << c << ", " << n;

        // After the ramp the applied gain holds the target, so the next block is scaled by 0
        // throughout.
        EXPECT_EQ (processor.*ramp.applied, 0.0f);
        block = input;
        (processor.*ramp.apply) (block);
        EXPECT_EQ (block.getMagnitude (0, 300), 0.0f);

        // Up to 2 over a block of another size: the ramp still spans exactly that block.
        *(processor.*ramp.parameter) = 2.0f;
        // One channel of 64 samples ramping from 0 to 2 gives 2 * n / 64, so sample 63 is 1.96875.
        juce::AudioBuffer<float> mono (1, 64);
        juce::FloatVectorOperations::fill (mono.getWritePointer (0), 1.0f, 64);
        (processor.*ramp.apply) (mono);
        EXPECT_EQ (mono.getSample (0, 0), 0.0f);
        EXPECT_NEAR (mono.getSample (0, 63), 2.0f * 63.0f / 64.0f, 1.0e-5f);

        // prepareEffects starts the ramp at the current value.
        *(processor.*ramp.parameter) = 0.5f;
        prepare (48000.0);
        EXPECT_EQ (processor.*ramp.applied, 0.5f);
        *(processor.*ramp.parameter) = 1.0f;
        prepare (48000.0);
    }
}

//==============================================================================
TEST_F (EffectChainTest, CabinetDefaultCurveIsFlatInTheMiddle)
{
    constexpr int length = 32768;

    for (double rate : { 44100.0, 48000.0 })
    {
        SCOPED_TRACE (rate);
        // Clears the previous rate's filter history before the impulse.
        processor.resetEffectFilters();
        prepare (rate, length);
        auto buffer = taliq::test::impulseBlock (2, length);
        processor.applyCabinet (buffer);

        // At 1 kHz the default curve measures 0 dB within 0.1 dB on both channels.
        EXPECT_NEAR (responseDb (buffer.getReadPointer (0), length, 1000.0, rate), 0.0, 0.1);
        EXPECT_NEAR (responseDb (buffer.getReadPointer (1), length, 1000.0, rate), 0.0, 0.1);
        // Q 0.7 corners: -3.1 dB at the low cut's 20 Hz.
        EXPECT_NEAR (responseDb (buffer.getReadPointer (0), length, 20.0, rate), 20.0 * std::log10 (0.7), 0.2);

        // Every band is at 0 dB: only the low and high cut ran.
        for (int band = 0; band < 12; ++band)
            EXPECT_TRUE (isConstructedState (processor.cabinetBands[band].filter)) << band;

        // The working values took the cabinet values.
        EXPECT_EQ (processor.cabinetBands[3].f, 1000.0f);
        EXPECT_EQ (processor.cabinetBands[12].f, 20000.0f);
        EXPECT_EQ (processor.cabinetHP_q, 0.7f);
    }
}

TEST_F (EffectChainTest, CabinetBypassesZeroDecibelBandsExactly)
{
    prepare (48000.0);
    const auto input = noiseBlock (2, 512, 4);
    auto output = input;
    processor.applyCabinet (output);

    BiquadFilter lowCut, highCut;
    lowCut.setHighPass (20.0f, 0.7f, 48000.0f);
    highCut.setLowPass (20000.0f, 0.7f, 48000.0f);
    // Same reference and tolerance 0 as the equaliser bypass. With every band at 0 dB, the cabinet
    // is bit for bit its 20 Hz low cut and 20 kHz high cut.
    expectMonoResult (input, output, [&] (float x) { return highCut.processSample (lowCut.processSample (x)); }, 0.0f);
}

TEST_F (EffectChainTest, CabinetCurveFollowsItsValues)
{
    constexpr int length = 32768;
    constexpr double rate = 48000.0;
    prepare (rate, length);
    // The cabinet values are written directly, and applyCabinet follows them without another
    // prepare.
    processor.myHP_f = 80.0f;
    processor.myLS_g = 5.0f;
    processor.myEQ03_g = -8.0f;
    processor.myEQ03_o = 0.5f;
    processor.myEQ07_g = 3.0f;
    processor.myHS_f = 7000.0f;
    processor.myHS_g = -6.0f;
    processor.myLP_f = 12000.0f;
    processor.myLP_q = 1.2f;

    auto buffer = taliq::test::impulseBlock (2, length);
    processor.applyCabinet (buffer);

    // The stages the test leaves unset keep their frequencies and Q: the low shelf at 500 Hz with
    // Q 0.7, band 3 at 1000 Hz, band 7 at 5000 Hz, and Q 0.7 for the high pass and high shelf.
    const ReferenceBiquad stages[] = { ReferenceBiquad::highPass (80, 0.7, rate), ReferenceBiquad::lowShelf (500, 0.7, 5, rate),
                                       ReferenceBiquad::peak (1000, 0.5, -8, rate), ReferenceBiquad::peak (5000, 1, 3, rate),
                                       ReferenceBiquad::highShelf (7000, 0.7, -6, rate), ReferenceBiquad::lowPass (12000, 1.2, rate) };

    for (double f : { 40.0, 200.0, 1000.0, 2500.0, 5000.0, 9000.0, 12000.0 })
    {
        double expected = 0.0;
        for (const auto& stage : stages)
            expected += stage.magnitudeDb (f, rate);

        EXPECT_NEAR (responseDb (buffer.getReadPointer (0), length, f, rate), expected, 0.05) << f << " Hz";
    }

    // A band set back to 0 dB freezes; the untouched peaks never ran.
    const float x1 = processor.cabinetBands[3].filter.x1;
    // Band 3 goes back to 0 dB; the next run must leave the x1 saved above unchanged.
    processor.myEQ03_g = 0.0f;
    processor.applyCabinet (buffer);
    EXPECT_EQ (processor.cabinetBands[3].filter.x1, x1);
    EXPECT_TRUE (isConstructedState (processor.cabinetBands[1].filter));
}

//==============================================================================
TEST_F (EffectChainTest, WidenerDelaysAndGains)
{
    for (double rate : { 44100.0, 48000.0 })
    {
        for (int channels : { 1, 2 })
        {
            SCOPED_TRACE (juce::String (rate) + " Hz, " + juce::String (channels) + " channels");
            prepare (rate, 4096);
            // The delay line is emptied so the impulse meets an empty line.
            processor.stereoDelay.reset();

            auto buffer = taliq::test::impulseBlock (channels, 4096);
            processor.applyStereoWidener (buffer);

            // At 48 kHz the left impulse lands at 48 + 1 = 49 and the right at 1440 + 1 = 1441. At
            // 44.1 kHz, round(44.1) + 1 = 45 and 1323 + 1 = 1324.
            const int leftAt = juce::roundToInt (0.001 * rate) + 1;
            const int rightAt = juce::roundToInt (0.03 * rate) + 1;

            for (int n = 0; n < 4096; ++n)
            {
                // The left peak is 0.9 * 0.78 * tanh(1), about 0.535, and the right peak is
                // tanh(1) alone; every other sample is 0. A mono block gets only the left check.
                const float left = n == leftAt ? (float) (0.9 * (double) (0.78f * std::tanh (1.0f))) : 0.0f;
                ASSERT_NEAR (buffer.getSample (0, n), left, 1.0e-6f) << n;

                if (channels == 2)
                {
                    ASSERT_NEAR (buffer.getSample (1, n), n == rightAt ? std::tanh (1.0f) : 0.0f, 1.0e-6f) << n;
                }
            }
        }
    }
}

TEST_F (EffectChainTest, DelaySwitchedOffDropsItsEchoes)
{
    prepare (48000.0, 1024);
    processor.delay.setDelayTime (0, 0.01f);
    processor.delay.setDelayTime (1, 0.01f);
    processor.delay.feedback = 0.0f;
    // 10 ms at 48 kHz is 480 samples; the echo comes one sample later, as with the widener.
    const int echoAt = 481;

    auto runDelay = [&] (bool on, float impulse)
    {
        *processor.is_delay = on;
        juce::AudioBuffer<float> buffer (2, 1024);
        buffer.clear();
        buffer.setSample (0, 1000, impulse);
        buffer.setSample (1, 1000, impulse);
        processor.applyDelayEffect (buffer);
        return buffer;
    };

    // An impulse near the end of a block echoes in the next block.
    runDelay (true, 1.0f);
    auto echo = runDelay (true, 0.0f);
    // The impulse at 1000 echoes at 1481, which is 1481 - 1024 = 457 in the next block, at 0.5 *
    // tanh(1).
    EXPECT_NEAR (echo.getSample (0, 1000 + echoAt - 1024), 0.5f * std::tanh (1.0f), 1.0e-6f);

    // Off for one block, then on: the echo written before is gone.
    runDelay (true, 1.0f);
    // The block with the delay off is where the echo was due. The following block, with the delay
    // on again, must not play it late.
    auto off = runDelay (false, 0.0f);
    EXPECT_EQ (off.getMagnitude (0, 1024), 0.0f);
    auto on = runDelay (true, 0.0f);
    EXPECT_EQ (on.getMagnitude (0, 1024), 0.0f);
}

TEST_F (EffectChainTest, ReverbSwitchedOffDropsItsTail)
{
    prepare (48000.0, 1024);
    *processor.is_reverb = true;
    auto buffer = taliq::test::impulseBlock (2, 1024);
    processor.applyReverbEffect (buffer);
    // The reverb parameters follow the processor's room size and width, with dryLevel 0.5.
    EXPECT_EQ (processor.reverbParams.roomSize, processor.reverbS->get());
    EXPECT_EQ (processor.reverbParams.width, processor.reverbW->get());
    EXPECT_EQ (processor.reverbParams.dryLevel, 0.5f);

    *processor.is_reverb = false;
    buffer.clear();
    // While off, a silent input block comes out silent; the tail is not played.
    processor.applyReverbEffect (buffer);
    EXPECT_EQ (buffer.getMagnitude (0, 1024), 0.0f);

    *processor.is_reverb = true;
    processor.applyReverbEffect (buffer);
    // Still silent once on again: the tail was dropped, not held back.
    EXPECT_EQ (buffer.getMagnitude (0, 1024), 0.0f);
}

TEST_F (EffectChainTest, BypassedEffectSectionKeepsEchoesAndTail)
{
    prepare (48000.0, 1024);
    processor.guitarType = 3;
    *processor.resonanceVol = 0.0f;
    *processor.is_insert_b = true;
    *processor.is_amp_b = true;
    *processor.is_cabinet_b = true;
    *processor.is_delay = true;
    *processor.is_reverb = true;
    // 30 ms at 48 kHz puts the echo 1441 samples after the impulse.
    processor.delay.setDelayTime (0, 0.03f);
    processor.delay.setDelayTime (1, 0.03f);

    auto buffer = taliq::test::impulseBlock (2, 1024);
    processor.runOutputChain (buffer);

    // A while with the effect section bypassed, Delay and Reverb switched off inside it, and the
    // whole chain bypassed: nothing is cleared.
    *processor.is_effect_b = true;
    *processor.is_delay = false;
    *processor.is_reverb = false;
    buffer.clear();
    // With the section bypassed, the delay and reverb switched off inside it are not run, so
    // nothing clears them.
    processor.runOutputChain (buffer);
    EXPECT_EQ (buffer.getMagnitude (0, 1024), 0.0f);

    *processor.is_effect_b = false;
    *processor.is_ampAllBypass = true;
    // The whole-chain bypass must not clear them either.
    processor.runOutputChain (buffer);
    EXPECT_EQ (buffer.getMagnitude (0, 1024), 0.0f);

    *processor.is_ampAllBypass = false;
    *processor.is_delay = true;
    *processor.is_reverb = true;
    processor.runOutputChain (buffer);

    // The line has run for one block since the impulse: its echo, 1441 samples late, comes 417
    // samples into this block.
    EXPECT_GT (std::abs (buffer.getSample (0, 1441 - 1024)), 0.3f);
    EXPECT_GT (buffer.getMagnitude (0, 0, 400), 0.0f) << "the reverb tail resumes";
}

//==============================================================================
TEST_F (EffectChainTest, AmpAllBypassSkipsTheWholeChainButTheMaster)
{
    prepare (48000.0, 512);
    processor.guitarType = 3;
    *processor.resonanceVol = 0.0f;
    *processor.is_ampAllBypass = true;
    *processor.is_preEQ = true;
    *processor.isDistortion = true;
    *processor.distortionVal = 80.0f;
    *processor.is_postEQ = true;
    processor.myEQ05_g = 12.0f;
    *processor.is_stereo = true;
    *processor.is_reverb = true;
    *processor.ampVol = 3.0f;

    const auto input = noiseBlock (2, 512, 6);
    auto output = input;
    // With is_ampAllBypass, every stage turned on above is skipped, ampVol 3 included, so the
    // output equals the input exactly.
    processor.runOutputChain (output);

    for (int c = 0; c < 2; ++c)
        for (int n = 0; n < 512; ++n)
            ASSERT_EQ (output.getSample (c, n), input.getSample (c, n));

    // The master still acts.
    *processor.masterVol = 0.5f;
    processor.runOutputChain (output);
    // The master ramps from 1 toward 0.5, so at sample 511 the gain is 1 - 0.5 * 511/512, about
    // 0.501. The tolerance of 1e-2 covers that.
    EXPECT_NEAR (output.getSample (0, 511), 0.5f * input.getSample (0, 511), 1.0e-2f);
    // The bypassed amp volume did not ramp toward 3.
    EXPECT_EQ (processor.ampVolApplied, 1.0f);
}

TEST_F (EffectChainTest, ChainRunsTheSectionsInOrder)
{
    // Insert before amplifier: distortion output feeds the amp, not the other way round.
    prepare (48000.0, 512);
    processor.guitarType = 3;
    *processor.resonanceVol = 0.0f;
    *processor.isDistortion = true;
    *processor.distortionVal = 100.0f;
    *processor.ampReverbWet = 0.0f;
    *processor.is_effect_b = true;

    // processor bypasses the effect section. twin runs by hand the stages the chain must still
    // apply, so bit-equal output shows the chain runs exactly these stages in this order.
    TaliqAudioProcessor twin;
    taliq::test::prepareChain (twin, 48000.0, 512);
    twin.guitarType = 3;
    *twin.resonanceVol = 0.0f;
    *twin.isDistortion = true;
    *twin.distortionVal = 100.0f;
    *twin.ampReverbWet = 0.0f;

    const auto input = noiseBlock (2, 512, 8, 0.5f);
    auto chained = input;
    processor.runOutputChain (chained);

    auto stepwise = input;
    twin.applyDistortion (stepwise);
    twin.applyAmpDrive (stepwise);
    twin.applyAmpReverb (stepwise);
    twin.applyAmpVolume (stepwise);
    twin.applyCabinet (stepwise);
    twin.applyMasterVolume (stepwise);

    for (int c = 0; c < 2; ++c)
        for (int n = 0; n < 512; ++n)
            ASSERT_EQ (chained.getSample (c, n), stepwise.getSample (c, n));
}

//==============================================================================
TEST_F (EffectChainTest, ResetEffectFiltersRestoresEveryChainFilterButTheBody)
{
    prepare (48000.0, 512);
    processor.guitarType = 2;
    *processor.is_preEQ = true;
    *processor.is_postEQ = true;
    *processor.isDistortion = true;
    *processor.distortionVal = 30.0f;
    for (auto* gain : { processor.filterEQ1_gain, processor.filterEQ2_gain, processor.filterEQ3_gain,
                        processor.filterEQ4_gain, processor.filterEQ5_gain, processor.filterEQ6_gain })
        *gain = 3.0f;
    processor.myLS_g = processor.myHS_g = 2.0f;
    processor.myEQ01_g = processor.myEQ02_g = processor.myEQ03_g = processor.myEQ04_g = processor.myEQ05_g = 1.0f;
    processor.myEQ06_g = processor.myEQ07_g = processor.myEQ08_g = processor.myEQ09_g = processor.myEQ10_g = 1.0f;

    auto buffer = noiseBlock (2, 512, 10, 0.3f);
    // Three runs, with guitar types 2 and 5 and amp type 2, give every filter listed below some
    // history.
    processor.runOutputChain (buffer);
    processor.guitarType = 5;
    processor.runOutputChain (buffer);
    *processor.ampType = 2;
    processor.runOutputChain (buffer);

    std::vector<const BiquadFilter*> chainFilters;
    // Pickup filters 2 to 7 belong to the chain list.
    for (int i = 2; i < 8; ++i)
        chainFilters.push_back (&processor.pickupFilters[i]);
    for (auto* f : { &processor.filterHP1, &processor.filterEQ1, &processor.filterEQ2, &processor.filterEQ3, &processor.filterLP1,
                     &processor.distortionFilter, &processor.filterHP2, &processor.filterEQ4, &processor.filterEQ5,
                     &processor.filterEQ6, &processor.filterLP2, &processor.cabinetHP })
        chainFilters.push_back (f);
    for (int i : { 0, 2, 4, 5, 7, 10, 11 })
        chainFilters.push_back (&processor.ampFilters[i]);
    for (const auto& band : processor.cabinetBands)
        chainFilters.push_back (&band.filter);

    for (auto* f : chainFilters)
    {
        ASSERT_FALSE (isConstructedState (*f)) << "every filter of the chain has run";
    }

    // Asked for from the message thread: nothing happens until the next block starts.
    processor.changeGuitarType (4);
    EXPECT_EQ (processor.guitarType, 4);
    EXPECT_FALSE (isConstructedState (processor.filterHP1));

    processor.applyPendingEffectResets();

    for (auto* f : chainFilters)
        EXPECT_TRUE (isConstructedState (*f));
    for (const auto& f : processor.ampFilters)
        EXPECT_TRUE (isConstructedState (f));
    for (const auto& f : processor.pickupFilters)
        EXPECT_TRUE (isConstructedState (f));
    // The body filter keeps its history through the reset.
    EXPECT_FALSE (isConstructedState (processor.bodyFilters[0]));

    // Carried out once.
    processor.runOutputChain (buffer);
    // A second call after another run leaves filterHP1 with history: the request was taken once.
    processor.applyPendingEffectResets();
    EXPECT_FALSE (isConstructedState (processor.filterHP1));
}

TEST_F (EffectChainTest, GuitarTypeChangeEmptiesTheResonanceReverb)
{
    // The reverb's first echo comes some 1200 samples after its input at this rate; the impulse
    // goes in at the end of a block.
    prepare (48000.0, 4096);
    processor.guitarType = 3;
    juce::AudioBuffer<float> buffer (2, 4096);
    buffer.clear();
    // The impulse is the last sample of the block, so the reverb's first echo would fall in the
    // next block.
    buffer.setSample (0, 4095, 1.0f);
    buffer.setSample (1, 4095, 1.0f);
    processor.applyResonanceStage (buffer);

    processor.changeGuitarType (4);
    // The reset between the two blocks empties the resonance reverb, so the next block is exactly
    // silent.
    processor.applyPendingEffectResets();
    buffer.clear();
    processor.applyResonanceStage (buffer);
    EXPECT_EQ (buffer.getMagnitude (0, 4096), 0.0f);

    // Without the reset the echo would have come.
    TaliqAudioProcessor twin;
    taliq::test::prepareChain (twin, 48000.0, 4096);
    twin.guitarType = 3;
    buffer.clear();
    buffer.setSample (0, 4095, 1.0f);
    buffer.setSample (1, 4095, 1.0f);
    // twin gets the same two blocks without a guitar type change; its second block holds the echo.
    twin.applyResonanceStage (buffer);
    buffer.clear();
    twin.applyResonanceStage (buffer);
    EXPECT_GT (buffer.getMagnitude (0, 4096), 1.0e-4f);
}

//==============================================================================
// Every stage on, with settings towards the ends of their ranges, at every rate a host may use:
// the output stays finite.
TEST_F (EffectChainTest, EveryStageOnStaysFiniteAtEveryRate)
{
    struct Settings
    {
        // One setting written alike to every equaliser band and every cabinet band.
        float freq, q, oct, gain;
    };

    // Three sets: 20 kHz with Q 4, 10 octaves and +12 dB; 20 Hz with Q 0.1, 0.1 octaves and -36
    // dB; and 15 kHz with Q 0.1, 3 octaves and +6 dB.
    for (const auto& s : { Settings { 20000.0f, 4.0f, 10.0f, 12.0f }, Settings { 20.0f, 0.1f, 0.1f, -36.0f },
                           Settings { 15000.0f, 0.1f, 3.0f, 6.0f } })
    {
        for (double rate : { 22050.0, 32000.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 })
        {
            SCOPED_TRACE (juce::String (rate) + " Hz, " + juce::String (s.freq) + " Hz bands");
            TaliqAudioProcessor p;
            taliq::test::prepareChain (p, rate, 512);

            for (auto* b : { p.is_preEQ, p.isDistortion, p.is_postEQ, p.is_stereo, p.is_delay, p.is_reverb })
                *b = true;
            for (auto* f : { p.filterHP1_freq, p.filterEQ1_freq, p.filterEQ2_freq, p.filterEQ3_freq, p.filterLP1_freq,
                             p.filterHP2_freq, p.filterEQ4_freq, p.filterEQ5_freq, p.filterEQ6_freq, p.filterLP2_freq })
                *f = s.freq;
            for (auto* q : { p.filterHP1_q, p.filterLP1_q, p.filterHP2_q, p.filterLP2_q })
                *q = s.q;
            for (auto* o : { p.filterEQ1_oct, p.filterEQ2_oct, p.filterEQ3_oct, p.filterEQ4_oct, p.filterEQ5_oct, p.filterEQ6_oct })
                *o = s.oct;
            for (auto* g : { p.filterEQ1_gain, p.filterEQ2_gain, p.filterEQ3_gain, p.filterEQ4_gain, p.filterEQ5_gain, p.filterEQ6_gain })
                *g = s.gain;
            *p.distortionVal = 100.0f;
            *p.cleanVal = 50.0f;
            *p.ampReverbWet = 1.0f;
            *p.ampReverbS = 1.0f;
            *p.ampVol = 6.0f;
            *p.reverbS = 1.0f;
            *p.reverbWet = 1.0f;
            *p.masterVol = 2.0f;
            // Full feedback with 2 and 3 ms delays.
            p.delay.feedback = 1.0f;
            p.delay.setDelayTime (0, 0.002f);
            p.delay.setDelayTime (1, 0.003f);

            for (auto* f : { &p.myHP_f, &p.myLS_f, &p.myEQ01_f, &p.myEQ02_f, &p.myEQ03_f, &p.myEQ04_f, &p.myEQ05_f, &p.myEQ06_f,
                             &p.myEQ07_f, &p.myEQ08_f, &p.myEQ09_f, &p.myEQ10_f, &p.myHS_f, &p.myLP_f })
                *f = s.freq;
            for (auto* q : { &p.myHP_q, &p.myLS_q, &p.myHS_q, &p.myLP_q })
                *q = s.q;
            for (auto* o : { &p.myEQ01_o, &p.myEQ02_o, &p.myEQ03_o, &p.myEQ04_o, &p.myEQ05_o, &p.myEQ06_o, &p.myEQ07_o,
                             &p.myEQ08_o, &p.myEQ09_o, &p.myEQ10_o })
                *o = s.oct;
            for (auto* g : { &p.myLS_g, &p.myEQ01_g, &p.myEQ02_g, &p.myEQ03_g, &p.myEQ04_g, &p.myEQ05_g, &p.myEQ06_g, &p.myEQ07_g,
                             &p.myEQ08_g, &p.myEQ09_g, &p.myEQ10_g, &p.myHS_g })
                *g = s.gain;

            // Denormals are flushed to zero while the blocks run.
            juce::ScopedNoDenormals noDenormals;

            // Each guitar type and amp type pair runs eight blocks. Block 3 carries a 30.0 spike
            // on channel 0 at sample 17.
            for (int type : { 2, 3, 5 })
            {
                p.guitarType = type;

                for (int ampType : { 1, 2, 3 })
                {
                    *p.ampType = ampType;

                    for (int block = 0; block < 8; ++block)
                    {
                        // The seed differs per block and per amp type.
                        auto buffer = noiseBlock (2, 512, block + 31 * ampType);
                        if (block == 3)
                            buffer.setSample (0, 17, 30.0f);

                        // Pending resets are taken before the chain runs, as a block does.
                        p.applyPendingEffectResets();
                        p.runOutputChain (buffer);

                        for (int c = 0; c < 2; ++c)
                            for (int n = 0; n < 512; ++n)
                                ASSERT_TRUE (std::isfinite (buffer.getSample (c, n))) << type << " " << ampType << " " << n;
                    }
                }
            }
        }
    }
}
} // namespace
