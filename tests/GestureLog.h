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
            events.add (event);
    }

    juce::AudioProcessor& processor;
    const int index;
    juce::StringArray events;
};
} // namespace taliq::test
