// Keys played on other MIDI channels, merged into the instrument's input, through the built
// bundle: the instrument sounds exactly as it does without them, while they are held and after.

#include "HostedTaliq.h"
#include "SignalAnalysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace
{
using taliq::test::HostedTaliq;
using taliq::test::testBlockSize;
using taliq::test::testSampleRate;

constexpr int own = 1, other = 2;

struct Timed
{
    double seconds;
    juce::MidiMessage message;
};

Timed on (double seconds, int key, int velocity = 100, int channel = own)
{
    return { seconds, juce::MidiMessage::noteOn (channel, key, (juce::uint8) velocity) };
}

Timed off (double seconds, int key, int channel = own)
{
    return { seconds, juce::MidiMessage::noteOff (channel, key) };
}

Timed pedal (double seconds, bool down)
{
    return { seconds, juce::MidiMessage::controllerEvent (own, 64, down ? 127 : 0) };
}

// Levels over windows of four blocks, about 43 ms. Two runs of the same events differ by their
// noise and by each note's start jitter (up to 7 ms, drawn even at the humanizer's least): in one
// pair of runs out of forty, a window of one reached the bounds below against the other's at the
// same window or a neighbour. Each side is therefore the quadratic mean of four runs, which came
// at most three quarters of the way to the bounds. A note another channel's keys start, leave
// sounding or stop moved a window by 0.014 or more beyond the same bounds, in every run.
constexpr int blocksPerWindow = 4;
constexpr int runsPerSide = 4;
constexpr double levelSpread = 0.5, levelFloor = 0.004;

class MidiChannelsHosted : public HostedTaliq
{
protected:
    // The first channel of the output, events at the starts of their blocks, the humanizer at
    // its least.
    static std::vector<float> render (juce::AudioPluginInstance& instance, std::vector<Timed> events, double seconds)
    {
        taliq::test::setHumanizerToItsLeast (instance);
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

    static std::vector<double> windowLevels (const std::vector<float>& out)
    {
        std::vector<double> levels;
        const size_t window = (size_t) (blocksPerWindow * testBlockSize);

        for (size_t start = 0; start + window <= out.size(); start += window)
            levels.push_back (taliq::test::rms (std::vector<float> (out.begin() + (long) start, out.begin() + (long) (start + window))));

        return levels;
    }
};

// The levels a window may have when the notes start up to a window earlier or later.
std::pair<double, double> band (const std::vector<double>& levels, size_t w)
{
    const auto from = levels.begin() + (long) (w == 0 ? 0 : w - 1);
    const auto to = levels.begin() + (long) std::min (levels.size(), w + 2);
    return { *std::min_element (from, to), *std::max_element (from, to) };
}

struct ChannelCase
{
    const char* name;
    std::vector<Timed> events;
    double seconds;
};

std::vector<Timed> withoutOtherChannels (const std::vector<Timed>& events)
{
    std::vector<Timed> result;

    for (const auto& e : events)
        if (e.message.getChannel() == own)
            result.push_back (e);

    return result;
}

// Each case is played in fresh instances, with the other channel's keys and without them. Every
// window's level must agree, to the last: a note the other channel left sounding shows there.
TEST_F (MidiChannelsHosted, KeysHeldOnAnotherChannelLeaveTheOwnChannelsPlayingAlone)
{
    const ChannelCase cases[] = {
        { "Solo with the pedal down: an own note played and released while another channel's key is held",
          { on (0.0, 43), off (0.02, 43), pedal (0.1, true), on (0.2, 64, 100, other), on (0.4, 60), off (1.0, 60),
            off (1.4, 64, other), pedal (1.6, false) },
          3.0 },
        { "a power chord released, the PC key held, while another channel's key is held",
          { on (0.0, 36), on (0.1, 52), on (0.3, 60, 100, other), off (0.45, 52), off (1.5, 60, other), off (1.6, 36) },
          2.5 },
        { "a chord key added while another channel's chord key is held",
          { on (0.0, 19, 40), off (0.02, 19), on (0.3, 45), on (0.3, 48), on (0.3, 52), on (0.6, 72), off (0.7, 72),
            on (0.9, 43, 100, other), on (1.0, 57), on (1.6, 73), off (1.7, 73), off (2.2, 45), off (2.2, 48),
            off (2.2, 52), off (2.2, 57), off (2.4, 43, other) },
          3.2 },
        { "a legato hammer-on while another channel's key is held",
          { on (0.0, 43), on (0.1, 55, 100, other), on (0.3, 60), on (0.8, 62), off (1.3, 62), off (1.5, 60),
            off (1.7, 55, other), off (1.8, 43) },
          2.8 },
        { "a slide while another channel's key is held",
          { on (0.0, 43), off (0.02, 43), on (0.1, 22), on (0.15, 55, 100, other), on (0.3, 60), on (0.8, 64),
            off (1.5, 64), off (1.6, 60), off (1.7, 22), off (1.8, 55, other) },
          2.8 },
        { "a pull-off while another channel's key was pressed last",
          { on (0.0, 43), on (0.2, 60), on (0.5, 64), on (0.7, 67, 100, other), off (1.0, 64), off (1.5, 60),
            off (1.7, 43), off (1.8, 67, other) },
          2.8 },
        { "a mode key held on another channel",
          { on (0.0, 41, 100, other), on (0.05, 43), off (0.07, 43), on (0.2, 60), on (0.5, 64), off (1.0, 64),
            off (1.3, 60), off (1.5, 41, other) },
          2.8 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        const auto levelsOf = [&c] (const std::vector<Timed>& events)
        {
            return taliq::test::meanLevelsOfFreshInstances (runsPerSide, [&] (juce::AudioPluginInstance& instance)
                                                            { return windowLevels (render (instance, events, c.seconds)); });
        };

        const auto expected = levelsOf (withoutOtherChannels (c.events));
        const auto heard = levelsOf (c.events);
        ASSERT_EQ (heard.size(), expected.size());
        ASSERT_GT (*std::max_element (expected.begin(), expected.end()), 0.05);

        for (size_t w = 0; w < heard.size(); ++w)
        {
            const auto [low, high] = band (expected, w);
            EXPECT_GE (heard[w], (1.0 - levelSpread) * low - levelFloor) << "blocks from " << w * blocksPerWindow;
            EXPECT_LE (heard[w], (1.0 + levelSpread) * high + levelFloor) << "blocks from " << w * blocksPerWindow;
        }
    }
}
} // namespace
