// The host's bypass switch, turned through JUCE's VST3 host as a host turns it: while bypassed the
// instrument sounds nothing, yet what the host sends meanwhile counts. A key or the pedal let go
// during the bypass holds nothing once it ends: before, the instrument read no MIDI while bypassed,
// and its note rang on after the bypass, its key counted as held (a later note let go brought it
// back as a pull-off), or the pedal it lifted still held what followed.

#include "HostedLevels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
using taliq::test::solo;
using taliq::test::Timed;
using taliq::test::timedOff;
using taliq::test::timedOn;
using taliq::test::timedPedal;
using taliq::test::with;

constexpr double bypassFrom = 0.5, bypassTo = 1.3;

// Below the instrument's release noise (-51 dB) nothing is left sounding; a note struck sounds far
// above this.
constexpr double silentLevel = 0.003, soundingLevel = 0.02;

class BypassHosted : public taliq::test::HostedTaliq
{
protected:
    // The first channel of `seconds` of the events, each at its own sample, in blocks of `blockSize`;
    // the blocks that start from `bypassFrom` to before `bypassTo` bypassed.
    static std::vector<float> render (const std::vector<Timed>& events, double seconds, int blockSize)
    {
        constexpr double rate = taliq::test::testSampleRate;
        juce::String error;
        auto instance = taliq::host::loadBundle (taliq::test::bundleUnderTest(), rate, blockSize, error);

        if (instance == nullptr)
        {
            ADD_FAILURE() << "loading failed: " << error;
            return {};
        }

        taliq::test::setHumanizerToItsLeast (*instance);
        instance->enableAllBuses();
        instance->prepareToPlay (rate, blockSize);

        std::vector<float> out;
        juce::AudioBuffer<float> buffer (2, blockSize);
        const auto total = (int) (seconds * rate);

        for (int start = 0; start < total; start += blockSize)
        {
            juce::MidiBuffer midi;

            for (const auto& e : events)
                if (const auto sample = (int) std::lround (e.seconds * rate); sample >= start && sample < start + blockSize)
                    midi.addEvent (e.message, sample - start);

            const double at = start / rate;

            if (at >= bypassFrom && at < bypassTo)
                instance->processBlockBypassed (buffer, midi);
            else
                instance->processBlock (buffer, midi);

            out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
        }

        instance->releaseResources();
        return out;
    }

    static double levelBetween (const std::vector<float>& out, double from, double to)
    {
        constexpr double rate = taliq::test::testSampleRate;
        return taliq::test::rms (std::vector<float> (out.begin() + (long) (from * rate), out.begin() + (long) (to * rate)));
    }
};

// "Solo": 60 rings, the bypass comes at 0.5 s and goes at 1.3 s; 62 is struck at 2.0 s and let go
// at 2.4 s. Silent after the bypass; 62 sounds, and its release brings nothing back.
TEST_F (BypassHosted, WhatIsLetGoDuringTheBypassHoldsNothingAfterIt)
{
    struct Case
    {
        const char* name;
        std::vector<Timed> events;
    };

    const Case cases[] = {
        { "60 let go during the bypass", with (solo(), { timedOn (0.1, 60), timedOff (0.8, 60) }) },
        { "the pedal holding 60 lifted during the bypass",
          with (solo(), { timedPedal (0.05, true), timedOn (0.1, 60), timedOff (0.3, 60), timedPedal (0.8, false) }) },
    };

    for (const auto blockSize : { 64, 512, 2048 })
        for (const auto& c : cases)
        {
            SCOPED_TRACE (std::string (c.name) + ", blocks of " + std::to_string (blockSize));
            const auto out = render (with (c.events, { timedOn (2.0, 62), timedOff (2.4, 62) }), 3.4, blockSize);
            ASSERT_FALSE (out.empty());

            EXPECT_GT (levelBetween (out, 0.15, 0.45), soundingLevel) << "60 before the bypass";
            EXPECT_LT (levelBetween (out, bypassFrom + 0.05, bypassTo), silentLevel) << "during the bypass";
            EXPECT_LT (levelBetween (out, bypassTo + 0.1, 1.95), silentLevel) << "after the bypass";
            EXPECT_GT (levelBetween (out, 2.05, 2.35), soundingLevel) << "62";
            EXPECT_LT (levelBetween (out, 3.0, 3.4), silentLevel) << "after 62's release";
        }
}
} // namespace
