#pragma once

#include "HostedTaliq.h"
#include "MessageLoop.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <string>

// What the host-side tests wait for besides the screen: the settings the instance holds, with or
// without a host playing on meanwhile.
namespace taliq::test
{
// A condition too costly to check after every message (a look at the screen, a read of the
// instance's state), checked at most once in the given time while the message loop runs on.
template <typename Condition>
auto checkedEvery (int milliseconds, Condition condition)
{
    return [condition, milliseconds, next = juce::uint32 (0)]() mutable
    {
        const auto now = juce::Time::getMillisecondCounter();

        if (now < next)
            return false;

        next = now + (juce::uint32) milliseconds;
        return (bool) condition();
    };
}

// Runs the message loop until the instance's own settings satisfy the condition; fails naming
// `what` when the deadline passes first.
template <typename Condition>
::testing::AssertionResult waitForSettings (juce::AudioPluginInstance& plugin, Condition condition, const std::string& what)
{
    return pumpUntil (checkedEvery (20, [&plugin, condition]
    {
        const auto settings = settingsOf (plugin);
        return settings != nullptr && (bool) condition (*settings);
    }), what);
}

// A host that keeps playing a prepared instance while its message loop runs: what the
// instrument takes in or tells "at its next block" comes only with blocks.
class SilencePlayer
{
public:
    explicit SilencePlayer (juce::AudioPluginInstance& instance) : plugin (instance) {}

    void playBlock()
    {
        juce::MidiBuffer noMidi;
        plugin.processBlock (buffer, noMidi);
    }

    // Runs the message loop with a block of silence every 10 ms, about as a host plays, until
    // isDone holds; fails naming `what` when the deadline passes first.
    template <typename Condition>
    ::testing::AssertionResult playUntil (Condition isDone, const std::string& what)
    {
        return pumpUntil (checkedEvery (10, [this, isDone]
        {
            playBlock();
            return (bool) isDone();
        }), what);
    }

    // A stored setting as the instrument holds it, from its own state; -1 when it has none.
    int held (const char* name) const
    {
        const auto settings = settingsOf (plugin);
        return settings != nullptr ? settings->getIntAttribute (name, -1) : -1;
    }

private:
    juce::AudioPluginInstance& plugin;
    juce::AudioBuffer<float> buffer { 2, testBlockSize };
};
} // namespace taliq::test
