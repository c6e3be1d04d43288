#include "processor/PluginProcessor.h"
#include "FuzzSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

using taliq::test::fuzz::Driver;
using taliq::test::fuzz::Outcome;
using taliq::test::fuzz::StateAccess;

namespace
{
// The runs start from this seed; TALIQ_FUZZ_SEED replays a reported one.
juce::int64 baseSeed()
{
    if (const auto* text = std::getenv ("TALIQ_FUZZ_SEED"); text != nullptr && *text != 0)
        return std::atoll (text);

    return 20261212;
}

StateAccess accessTo (TaliqAudioProcessor& p)
{
    return { [&p]
             {
                 juce::MemoryBlock block;
                 p.getStateInformation (block);
                 return block;
             },
             [&p] (const juce::MemoryBlock& block) { p.setStateInformation (block.getData(), (int) block.getSize()); } };
}

// The loudest the chain may get with every gain control at unity. One voice stays below full
// scale; random MIDI stacks a few dozen over seven strings and four layers, and the resonant cuts
// of the equalisers (Q up to 4, about +12 dB at the corner), the amplifier reverb and the effect
// section's delay and reverb add to that. Over 480 such runs from 30 seeds the loudest peak was
// 6.6; 16 (+24 dB) leaves room for that and still catches a stage that multiplies where it
// should add (the faults this guards against went to 1e3 and far beyond). The rates from 8 to
// 22.05 kHz, added later, brought the loudest of these runs to 8 to 10.
constexpr float unityPeakBound = 16.0f;
} // namespace

TEST (Fuzz, HostileStatesLeaveTheOutputFinite)
{
    taliq::test::ScopedTempHome home;
    TaliqAudioProcessor processor;
    Driver driver (processor, accessTo (processor));

    const auto outcome = driver.restoreHostileStates (baseSeed(), 60);
    EXPECT_TRUE (outcome.finite) << "replay with TALIQ_FUZZ_SEED=" << baseSeed() << "\n" << outcome.replay;
}

TEST (Fuzz, RandomMidiAndParametersLeaveTheOutputFinite)
{
    taliq::test::ScopedTempHome home;
    float loudest = 0.0f;
    int run = 0;

    for (double rate : { 8000.0, 11025.0, 16000.0, 22050.0, 44100.0, 96000.0, 192000.0 })
    {
        TaliqAudioProcessor processor;
        Driver driver (processor, accessTo (processor));

        for (int guitarType : { 2, 3, 4, 5 })
        {
            for (bool gainsAtUnity : { false, true })
            {
                const auto seed = baseSeed() + ++run;
                const int blocks = rate > 100000.0 ? 24 : 48;
                const auto outcome = driver.playMidi (seed, rate, guitarType, blocks, gainsAtUnity);

                ASSERT_TRUE (outcome.finite) << "replay with TALIQ_FUZZ_SEED=" << baseSeed() << "\n" << outcome.replay;

                if (gainsAtUnity)
                {
                    EXPECT_LE (outcome.peak, unityPeakBound) << "replay with TALIQ_FUZZ_SEED=" << baseSeed() << "\n" << outcome.replay;
                    loudest = std::max (loudest, outcome.peak);
                }
            }
        }
    }

    std::printf ("loudest peak with the gains at unity: %.3f (bound %.1f)\n", loudest, unityPeakBound);
}
