#pragma once

#include <juce_events/juce_events.h>

#include <functional>

/** A juce::Timer that calls a stored function at every tick. Assign `callback` before
    starting the timer. */
class CustomTimer : public juce::Timer
{
public:
    CustomTimer() = default;

    ~CustomTimer() override
    {
        // No tick may reach a callback that is being destroyed.
        stopTimer();
    }

    void timerCallback() override
    {
        if (callback)
            callback (*this);
    }

    std::function<void (CustomTimer&)> callback;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomTimer)
};
