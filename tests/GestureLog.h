#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// What a host hears of one parameter of a processor, in order: "begin" and "end" of its change
// gestures and "set" for each value, for the checks that a user's movement is one gesture.
namespace taliq::test
{
struct GestureLog : public juce::AudioProcessorListener
{
    GestureLog (juce::AudioProcessor& p, int parameterIndex) : processor (p), index (parameterIndex)
    {
        processor.addListener (this);
    }

    ~GestureLog() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int i, float) override { note (i, "set"); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int i) override { note (i, "begin"); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int i) override { note (i, "end"); }

    void note (int i, const char* event)
    {
        if (i == index)
        {
            const juce::ScopedLock sl (lock);
            events.add (event);
        }
    }

    // A copy of what was heard so far. A plug-in tells some changes from a thread of its own, so
    // the log is read only through a copy taken under its lock.
    juce::StringArray heard() const
    {
        const juce::ScopedLock sl (lock);
        return events;
    }

    bool hasHeard (const char* event) const { return heard().contains (event); }

    void forget()
    {
        const juce::ScopedLock sl (lock);
        events.clear();
    }

    juce::AudioProcessor& processor;
    const int index;

private:
    juce::CriticalSection lock;
    juce::StringArray events;
};
} // namespace taliq::test
