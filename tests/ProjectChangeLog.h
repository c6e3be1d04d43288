#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// What a host hears of a processor's stored settings beside its parameters: each time the
// processor marks the host's project modified (the change a VST3 host receives as setDirty).
namespace taliq::test
{
struct ProjectChangeLog : public juce::AudioProcessorListener
{
    explicit ProjectChangeLog (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~ProjectChangeLog() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (details.nonParameterStateChanged)
            ++marks;
    }

    juce::AudioProcessor& processor;
    int marks = 0;
};
} // namespace taliq::test
