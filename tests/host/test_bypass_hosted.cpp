// The host's bypass switch, turned through JUCE's VST3 host as a host turns it: while bypassed the
// instrument sounds nothing, yet what the host sends meanwhile counts. A key or the pedal let go
// during the bypass holds nothing once it ends: before, the instrument read no MIDI while bypassed,
// and its note rang on after the bypass, its key counted as held (a later note let go brought it
// back as a pull-off), or the pedal it lifted still held what followed. A switch key pressed or let
// go during the bypass switches as it would in a played block.

#include "HostedLevels.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// Each window's level as the quadratic mean of itself and the windows either side of it.
std::vector<double> overNeighbours (const std::vector<double>& levels)
{
    std::vector<double> smoothed;

    for (size_t w = 0; w < levels.size(); ++w)
    {
        const auto from = w == 0 ? 0 : w - 1, to = std::min (levels.size(), w + 2);
        double sum = 0.0;

        for (auto i = from; i < to; ++i)
            sum += levels[i] * levels[i];

        smoothed.push_back (std::sqrt (sum / (double) (to - from)));
    }

    return smoothed;
}

class BypassHosted : public taliq::test::HostedTaliq
{
protected:
    // The first channel of `seconds` of the events, each at its own sample, in blocks of `blockSize`;
    // the blocks that start from `bypassFrom` to before `bypassTo` bypassed.
    static std::vector<float> render (const std::vector<Timed>& events, double seconds, int blockSize)
    {
        juce::String error;
        auto instance = taliq::host::loadBundle (taliq::test::bundleUnderTest(), taliq::test::testSampleRate, blockSize, error);

        if (instance == nullptr)
        {
            ADD_FAILURE() << "loading failed: " << error;
            return {};
        }

        return play (*instance, events, seconds, blockSize, true);
    }

    // The same on an instance of the caller's, bypassed as above or never.
    static std::vector<float> play (juce::AudioPluginInstance& instance, const std::vector<Timed>& events, double seconds, int blockSize,
                                    bool bypasses)
    {
        constexpr double rate = taliq::test::testSampleRate;
        taliq::test::setHumanizerToItsLeast (instance);
        instance.enableAllBuses();
        instance.prepareToPlay (rate, blockSize);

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

            if (bypasses && at >= bypassFrom && at < bypassTo)
                instance.processBlockBypassed (buffer, midi);
            else
                instance.processBlock (buffer, midi);

            out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
        }

        instance.releaseResources();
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

// A switch key held before the bypass and let go during it, or pressed during it, then notes after
// it: they sound as the same events without the bypass, within the renders' own spread (each side
// the mean of fresh instances). Switching nothing during the bypass, the instrument slid 67 up from
// 52 with the Slide key up (67's band silent until the slide got there), played a hammer-on
// and a pull-off with "Solo" let go (60 silenced under 67), forced a string with S Force up or
// with the string key up (80 on the wrong string, its band 4 to 8 dB off), played 48 alone where
// "PC" was chosen during the bypass, left 45 silent where "PC 4" was, and played the triad and
// 77 as notes where chord mode was switched on, and the strum after a chord changed during the
// bypass strummed the chord before it (E3's band, which C holds and G does not). A slide under way
// as the bypass began was cut where it stood, and the next slide, 67 to 72, started each step that
// much less far into its envelopes: 5.5 to 9 dB louder in 72's band. Through the host the release
// noise NS Off keeps back and the stroke Auto P forces are too quiet to tell by
// level, and a played key struck during the bypass sounds only without it, ringing under the
// notes it leads to; the processor's own test tells them by the voices started.
TEST_F (BypassHosted, ASwitchKeyPressedOrLetGoDuringTheBypassActsAsInAPlayedBlock)
{
    using taliq::test::bandOf;
    using taliq::test::LevelCheck;
    constexpr double seconds = 2.6;

    // The release noise (-51 dB) lies below the floor of a note's level: heard on its own once the
    // note's release has faded, it is compared down to a tenth of itself.
    const LevelCheck releaseNoise { {}, {}, 0.0003, taliq::test::soundingLevel };

    // 67 in its band, where a slide from 52 at 67's velocity would take more than half a second to
    // reach it. 52's partials, ringing beside it, leak up to 0.0015 into that band. The band beats at
    // about 8 Hz, in a phase each run's start jitter sets: one window reads from a twentieth to twice
    // its mean, and about one comparison in two hundred of four runs' means dipped below half of the
    // other side's. Over each window and its neighbours (128 ms) the beat evens out, and a slide
    // from 52 still falls below the bounds in two to five windows at every block size, as before.
    auto slideCheck = bandOf (67);
    slideCheck.floor = 0.0015;
    slideCheck.levelsOf = [] (const std::vector<float>& out) { return overNeighbours (taliq::test::windowBandLevels (out, 67)); };

    // The string 80 is played on, in its band. 64's attack, just before, reaches up to 0.003 there.
    auto stringKeyCheck = bandOf (80);
    stringKeyCheck.floor = 0.003;

    struct Case
    {
        const char* name;
        std::vector<Timed> events;
        LevelCheck check;
    };

    const Case cases[] = {
        { "Slide (22) let go during the bypass, in Solo",
          with (solo(), { timedOn (0.1, 22), timedOff (0.8, 22), timedOn (1.5, 52), timedOn (1.8, 67, 70), timedOff (2.3, 67), timedOff (2.3, 52) }),
          slideCheck },
        { "S Force (23) let go during the bypass, then S 7 tapped, in Solo",
          with (solo(), { timedOn (0.1, 23), timedOff (0.8, 23), timedOn (1.4, 35), timedOff (1.45, 35), timedOn (1.5, 64), timedOff (1.75, 64),
                          timedOn (1.8, 80), timedOff (2.3, 80) }),
          stringKeyCheck },
        { "S 7 (35) let go during the bypass, then S Force tapped, in Solo",
          with (solo(), { timedOn (0.1, 35), timedOff (0.8, 35), timedOn (1.4, 23), timedOff (1.45, 23), timedOn (1.5, 64), timedOff (1.75, 64),
                          timedOn (1.8, 80), timedOff (2.3, 80) }),
          stringKeyCheck },
        { "NS Off (25) let go during the bypass, in PC",
          { timedOn (0.1, 25), timedOff (0.8, 25), timedOn (1.5, 60), timedOff (1.8, 60) }, releaseNoise },
        { "Auto P (34) struck softly, let go during the bypass",
          { timedOn (0.1, 34, 40), timedOff (0.8, 34), timedOn (1.5, 60), timedOff (1.6, 60), timedOn (1.7, 62), timedOff (1.8, 62),
            timedOn (1.9, 64), timedOff (2.0, 64) },
          {} },
        { "Solo (43) held for legato, let go during the bypass",
          { timedOn (0.1, 43), timedOff (0.8, 43), timedOn (1.5, 60), timedOn (1.8, 67), timedOff (2.0, 67), timedOff (2.3, 60) }, bandOf (60) },
        { "PC (36) tapped during the bypass, from Solo",
          with (solo(), { timedOn (0.7, 36), timedOff (0.8, 36), timedOn (1.5, 48), timedOff (2.3, 48) }), bandOf (55) },
        { "PC 4 (41) tapped during the bypass, from Solo",
          with (solo(), { timedOn (0.7, 41), timedOff (0.8, 41), timedOn (1.5, 45), timedOff (2.3, 45) }), {} },
        { "in chord mode, C held and strummed, C let go and G struck and held during the bypass, then key 72",
          with (taliq::test::chordMode(), { timedOn (0.1, 36), timedOn (0.1, 40), timedOn (0.1, 43), timedOn (0.2, 72), timedOff (0.3, 72),
                                            timedOff (0.6, 36), timedOff (0.6, 40), timedOff (0.6, 43), timedOn (0.8, 43), timedOn (0.8, 47),
                                            timedOn (0.8, 50), timedOn (1.5, 72), timedOff (2.3, 72), timedOff (2.4, 43), timedOff (2.4, 47),
                                            timedOff (2.4, 50) }),
          bandOf (52) },
        { "Slide (22) and 60 held in Solo, 67 struck softly before the bypass, 72 after it",
          with (solo(), { timedOn (0.05, 22), timedOn (0.1, 60), timedOn (0.4, 67, 20), timedOn (1.5, 72), timedOff (2.3, 72), timedOff (2.3, 67),
                          timedOff (2.3, 60), timedOff (2.4, 22) }),
          bandOf (72) },
        { "chord mode (key 19, soft) struck during the bypass, then a triad and a muted strum",
          { timedOn (0.7, 19, 40), timedOff (0.8, 19), timedOn (1.5, 48), timedOn (1.5, 52), timedOn (1.5, 55), timedOn (1.6, 77),
            timedOff (2.3, 77), timedOff (2.4, 48), timedOff (2.4, 52), timedOff (2.4, 55) },
          {} },
    };

    constexpr auto windowSamples = (double) (taliq::test::blocksPerWindow * taliq::test::testBlockSize);
    const auto firstWindowAfter = (size_t) std::ceil (bypassTo * taliq::test::testSampleRate / windowSamples);

    for (const auto blockSize : { 64, 512, 2048 })
        for (const auto& c : cases)
        {
            SCOPED_TRACE (std::string (c.name) + ", blocks of " + std::to_string (blockSize));
            const auto levelsOf = [&] (bool bypasses)
            {
                return taliq::test::meanLevelsOfFreshInstances (taliq::test::runsPerSide, [&] (juce::AudioPluginInstance& instance)
                {
                    const auto out = play (instance, c.events, seconds, blockSize, bypasses);
                    return c.check.levelsOf ? c.check.levelsOf (out) : taliq::test::windowLevels (out);
                });
            };

            taliq::test::expectLevelsWithin (levelsOf (true), levelsOf (false), c.check, firstWindowAfter);
        }
}
} // namespace
