// Keys played on other MIDI channels, merged into the instrument's input, through the built
// bundle: the instrument sounds exactly as it does without them, while they are held and after.

#include "HostedLevels.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using taliq::test::Timed;

constexpr int own = 1, other = 2;

Timed on (double seconds, int key, int velocity = 100, int channel = own)
{
    return taliq::test::timedOn (seconds, key, velocity, channel);
}

Timed off (double seconds, int key, int channel = own)
{
    return taliq::test::timedOff (seconds, key, channel);
}

Timed pedal (double seconds, bool down)
{
    return taliq::test::timedPedal (seconds, down, own);
}

// A fresh instance and a scratch home; each run loads instances of its own.
class MidiChannelsHosted : public taliq::test::HostedTaliq
{
};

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
        taliq::test::expectLevelsAgree (c.events, withoutOtherChannels (c.events), c.seconds);
    }
}
} // namespace
