#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** A juce::Thread whose run() calls a stored function with the thread. Assign `function`
    before starting the thread; the function should watch threadShouldExit(). */
class CustomThread : public juce::Thread
{
public:
    explicit CustomThread (const juce::String& name)
        : juce::Thread (name)
    {
    }

    ~CustomThread() override
    {
        // Stop before `function` is destroyed, in case the owner left the thread running.
        stopThread (-1);
    }

    void run() override
    {
        if (function)
            function (*this);
    }

    std::function<void (CustomThread&)> function;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomThread)
};
