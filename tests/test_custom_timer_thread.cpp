/*
 * Checks that CustomTimer and CustomThread hand each tick or run to their stored function, passing
 * themselves, and that unstarted threads are destroyed without trouble.
 */
#include "processor/CustomThread.h"
#include "processor/CustomTimer.h"

#include <gtest/gtest.h>

TEST (CustomTimer, TickCallsTheStoredFunctionWithTheTimer)
{
    CustomTimer timer;
    timer.timerCallback(); // nothing assigned yet: nothing happens

    CustomTimer* seen = nullptr;
    int ticks = 0;
    timer.callback = [&] (CustomTimer& t)
    {
        seen = &t;
        ++ticks;
    };

    timer.timerCallback();
    timer.timerCallback();
    EXPECT_EQ (seen, &timer);
    EXPECT_EQ (ticks, 2);
    // Calling timerCallback directly does not start the timer.
    EXPECT_FALSE (timer.isTimerRunning());
}

TEST (CustomThread, RunCallsTheStoredFunctionWithTheThread)
{
    juce::WaitableEvent done;
    CustomThread* seen = nullptr;

    CustomThread thread ("P0");
    EXPECT_EQ (thread.getThreadName(), "P0");
    EXPECT_FALSE (thread.isThreadRunning());

    thread.function = [&] (CustomThread& t)
    {
        seen = &t;
        done.signal();
    };

    ASSERT_TRUE (thread.startThread());
    // Waits at most 10000 ms, so a function that never runs fails the test instead of hanging it.
    ASSERT_TRUE (done.wait (10000));
    // A timeout of -1 waits without limit for the thread to finish.
    thread.stopThread (-1);
    EXPECT_EQ (seen, &thread);
}

TEST (CustomThread, NeverStartedThreadIsDestroyedQuietly)
{
    CustomThread p0 ("P0"), p1 ("P1");
    EXPECT_FALSE (p0.isThreadRunning());
    EXPECT_FALSE (p1.isThreadRunning());
}
