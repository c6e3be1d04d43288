#pragma once

// Timed MIDI played into fresh instances of the built bundle, block by block as a host plays it,
// and the levels heard compared window by window with those of another run of events.

#include "HostedTaliq.h"
#include "SignalAnalysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

namespace taliq::test
{
struct Timed
{
    double seconds;
    juce::MidiMessage message;
};

inline Timed timedOn (double seconds, int key, int velocity = 100, int channel = 1)
{
    return { seconds, juce::MidiMessage::noteOn (channel, key, (juce::uint8) velocity) };
}

inline Timed timedOff (double seconds, int key, int channel = 1)
{
    return { seconds, juce::MidiMessage::noteOff (channel, key) };
}

inline Timed timedPedal (double seconds, bool down, int channel = 1)
{
    return { seconds, juce::MidiMessage::controllerEvent (channel, 64, down ? 127 : 0) };
}

inline std::vector<Timed> with (std::vector<Timed> events, std::initializer_list<Timed> more)
{
    events.insert (events.end(), more);
    return events;
}

// "Solo", chosen by its key and let go.
inline std::vector<Timed> solo()
{
    return { timedOn (0.0, 43), timedOff (0.02, 43) };
}

// Chord mode, switched on by its key and let go.
inline std::vector<Timed> chordMode()
{
    return { timedOn (0.0, 19, 40), timedOff (0.02, 19) };
}

// Levels over windows of four blocks, about 43 ms. Two runs of the same events differ by their
// noise and by each note's start jitter (up to 7 ms, drawn even at the humanizer's least): in one
// pair of runs out of forty, a window of one reached the bounds below against the other's at the
// same window or a neighbour. Each side is therefore the quadratic mean of four runs, which came
// at most three quarters of the way to the bounds. A note started, left sounding or stopped
// where the other run's is not moved a window by 0.014 or more beyond the same bounds, in every run.
inline constexpr int blocksPerWindow = 4;
inline constexpr int runsPerSide = 4;
inline constexpr double levelSpread = 0.5, levelFloor = 0.004;

// What is expected must sound, or a comparison of two silences would pass whatever the instrument
// did: its loudest window must pass this level. Over 20 runs of every case with every core busy,
// the quietest case's loudest window came to 0.058 to 0.073 (four runs' mean, as compared); notes
// lost leave silence, or at most their release noise (-51 dB, 0.003).
inline constexpr double soundingLevel = 0.02;

// What is compared, and on what instance: the settings each fresh instance takes before it is
// prepared, the levels measured from its first channel, the level below which a difference is not
// heard, and the level what is expected must reach somewhere.
struct LevelCheck
{
    std::function<void (juce::AudioPluginInstance&)> setUp;
    std::function<std::vector<double> (const std::vector<float>&)> levelsOf;
    double floor = levelFloor;
    double sounding = soundingLevel;
};

// The first channel of the output, events at the starts of their blocks, the humanizer at its
// least.
inline std::vector<float> renderFirstChannel (juce::AudioPluginInstance& instance, std::vector<Timed> events, double seconds,
                                              const std::function<void (juce::AudioPluginInstance&)>& setUp = {})
{
    if (setUp)
        setUp (instance);

    setHumanizerToItsLeast (instance);
    instance.enableAllBuses();
    instance.prepareToPlay (testSampleRate, testBlockSize);

    const auto blockOf = [] (double t) { return (int) (t * testSampleRate) / testBlockSize; };
    std::stable_sort (events.begin(), events.end(), [&] (const Timed& a, const Timed& b) { return blockOf (a.seconds) < blockOf (b.seconds); });

    std::vector<float> out;
    juce::AudioBuffer<float> buffer (2, testBlockSize);
    size_t next = 0;

    for (int block = 0; block <= blockOf (seconds); ++block)
    {
        juce::MidiBuffer midi;

        for (; next < events.size() && blockOf (events[next].seconds) == block; ++next)
            midi.addEvent (events[next].message, 0);

        instance.processBlock (buffer, midi);
        out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + testBlockSize);
    }

    instance.releaseResources();
    return out;
}

inline std::vector<double> windowLevels (const std::vector<float>& out)
{
    std::vector<double> levels;
    const size_t window = (size_t) (blocksPerWindow * testBlockSize);

    for (size_t start = 0; start + window <= out.size(); start += window)
        levels.push_back (rms (std::vector<float> (out.begin() + (long) start, out.begin() + (long) (start + window))));

    return levels;
}

// The level of one key's fundamental over the same windows, as the quadratic mean of a sine of
// that amplitude (a Hann-windowed Goertzel). Losing one of two notes moves the overall level by
// only 3 dB; its own band falls by far more. A key an octave above another takes in the lower
// one's second harmonic, and keys less than two bins (about 50 Hz) apart leak into each other.
inline std::vector<double> windowBandLevels (const std::vector<float>& out, int key)
{
    std::vector<double> levels;
    const size_t window = (size_t) (blocksPerWindow * testBlockSize);
    const double w = 2.0 * juce::MathConstants<double>::pi * pitchRuleHz (key) / testSampleRate;
    const double coefficient = 2.0 * std::cos (w);

    for (size_t start = 0; start + window <= out.size(); start += window)
    {
        double s1 = 0.0, s2 = 0.0;

        for (size_t i = 0; i < window; ++i)
        {
            const double hann = 0.5 - 0.5 * std::cos (2.0 * juce::MathConstants<double>::pi * (double) i / (double) window);
            const double s0 = hann * out[start + i] + coefficient * s1 - s2;
            s2 = s1;
            s1 = s0;
        }

        const double magnitude = std::sqrt (std::max (0.0, s1 * s1 + s2 * s2 - coefficient * s1 * s2));
        levels.push_back (magnitude * 4.0 / (double) window / std::sqrt (2.0));
    }

    return levels;
}

// One partial's band is far quieter than the whole sound, and so is what a fault leaves in it.
// The key listened for, struck, peaked in its band at 0.0094 to 0.0134 over 20 runs of each of the
// quietest cases with every core busy (0.0114 on average, spread 0.0008); left out, with the other
// notes sounding, its band read at most 0.004 where no partial of theirs lies in it. The key must
// sound between the two.
inline constexpr double bandFloor = 0.0005, soundingBandLevel = 0.006;

inline LevelCheck bandOf (int key, std::function<void (juce::AudioPluginInstance&)> setUp = {})
{
    return { std::move (setUp), [key] (const std::vector<float>& out) { return windowBandLevels (out, key); }, bandFloor,
             soundingBandLevel };
}

// The levels a window may have when the notes start up to a window earlier or later.
inline std::pair<double, double> levelBand (const std::vector<double>& levels, size_t w)
{
    const auto from = levels.begin() + (long) (w == 0 ? 0 : w - 1);
    const auto to = levels.begin() + (long) std::min (levels.size(), w + 2);
    return { *std::min_element (from, to), *std::max_element (from, to) };
}

// Expects every window's level of `got` from `firstWindow` on within the band of `wanted`'s. What
// is wanted must sound there: a comparison of two silences would pass whatever the instrument did.
inline void expectLevelsWithin (const std::vector<double>& got, const std::vector<double>& wanted, const LevelCheck& check,
                                size_t firstWindow = 0)
{
    ASSERT_EQ (got.size(), wanted.size());
    ASSERT_LT (firstWindow, wanted.size());
    ASSERT_GT (*std::max_element (wanted.begin() + (long) firstWindow, wanted.end()), check.sounding);

    for (size_t w = firstWindow; w < got.size(); ++w)
    {
        const auto [low, high] = levelBand (wanted, w);
        EXPECT_GE (got[w], (1.0 - levelSpread) * low - check.floor) << "blocks from " << w * blocksPerWindow;
        EXPECT_LE (got[w], (1.0 + levelSpread) * high + check.floor) << "blocks from " << w * blocksPerWindow;
    }
}

// Plays `heard` and `expected` in fresh instances, each side the mean of runsPerSide runs, and
// expects every window's level of the one within the band of the other's.
inline void expectLevelsAgree (const std::vector<Timed>& heard, const std::vector<Timed>& expected, double seconds,
                               const LevelCheck& check = {})
{
    const auto levelsOf = [&] (const std::vector<Timed>& events)
    {
        return meanLevelsOfFreshInstances (runsPerSide, [&] (juce::AudioPluginInstance& instance)
        {
            const auto out = renderFirstChannel (instance, events, seconds, check.setUp);
            return check.levelsOf ? check.levelsOf (out) : windowLevels (out);
        });
    };

    expectLevelsWithin (levelsOf (heard), levelsOf (expected), check);
}
} // namespace taliq::test
