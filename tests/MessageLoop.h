#pragma once

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <memory>
#include <string>

namespace juce
{
// JUCE's own step of the message loop (juce_events); the test binaries have no modal loops.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace taliq::test
{
// How long a test waits for what it acts on before it fails: long enough for a machine whose
// every core is busy with other work, short enough that a thing that never comes is reported.
inline constexpr int waitDeadlineMs = 20000;

// Handles one pending message, or rests a millisecond when none is pending.
inline void dispatchOneMessage()
{
    if (! juce::dispatchNextMessageOnSystemQueue (true))
        juce::Thread::sleep (1);
}

// Runs the message loop for about the given time: timers, asynchronous updates and repaints.
// Only for letting time pass where time itself is the subject; to wait for something, use
// pumpUntil.
inline void pumpMessages (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

    while (juce::Time::getMillisecondCounter() < end)
        dispatchOneMessage();
}

// Runs the message loop until isDone() holds. Fails, naming what never came, when the deadline
// passes first; true when it came.
template <typename Condition>
::testing::AssertionResult pumpUntil (Condition&& isDone, const std::string& what, int deadlineMs = waitDeadlineMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) deadlineMs;

    while (! isDone())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return ::testing::AssertionFailure() << "waited " << deadlineMs << " ms, but " << what << " never came";

        dispatchOneMessage();
    }

    return ::testing::AssertionSuccess();
}

// Runs the message loop until every message queued now, and what those post in turn for a few
// rounds, has been handled, however busy the machine.
inline void pumpQueuedMessages (int rounds = 3)
{
    for (int round = 0; round < rounds; ++round)
    {
        auto handled = std::make_shared<bool> (false);
        juce::MessageManager::callAsync ([handled] { *handled = true; });
        EXPECT_TRUE (pumpUntil ([handled] { return *handled; }, "the message loop's turn", waitDeadlineMs));
    }
}
} // namespace taliq::test
