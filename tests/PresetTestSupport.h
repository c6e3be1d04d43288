#pragma once

#include "processor/PluginProcessor.h"
#include "TestSupport.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

// Helpers for the preset tests: the processor's settings read back through its host state (so a
// test does not depend on the preset code's own bindings), and preset texts and files.
namespace taliq::test
{
inline std::unique_ptr<juce::XmlElement> hostStateOf (TaliqAudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
}

inline void restoreHostState (TaliqAudioProcessor& p, const juce::XmlElement& state)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (state, block);
    p.setStateInformation (block.getData(), (int) block.getSize());
}

// The host-state attribute that carries a preset key: the same name, but for the voice count,
// whose key is spelled "mNumVoices" and whose attribute "mNumVoises".
inline juce::String attributeForKey (const juce::String& key)
{
    return key == "mNumVoices" ? juce::String ("mNumVoises") : key;
}

// A setting's current value by its preset key.
inline double settingOf (TaliqAudioProcessor& p, const juce::String& key)
{
    return hostStateOf (p)->getDoubleAttribute (attributeForKey (key));
}

inline juce::RangedAudioParameter* parameterById (TaliqAudioProcessor& p, const juce::String& id)
{
    for (auto* parameter : p.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter); ranged != nullptr && ranged->getParameterID() == id)
            return ranged;

    return nullptr;
}

inline void setPlain (TaliqAudioProcessor& p, const juce::String& id, float plainValue)
{
    auto* parameter = parameterById (p, id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

// The header line, then the given lines, each ending in "\n".
inline juce::String presetTextOf (std::initializer_list<const char*> keyLines)
{
    juce::String text ("***** Do not rewrite this file! *****\n");

    for (auto* line : keyLines)
        text << line << "\n";

    return text;
}

// Stands in for the preset operations' file dialog: records what it was opened with and answers
// the way a user would, when the test says so.
class FakeDialog : public presets::PresetDialog
{
public:
    void open (TaliqAudioProcessor&, const presets::DialogRequest& request, ResultHandler handler) override
    {
        requests.push_back (request);
        pending = std::move (handler);
    }

    void answer (const juce::String& chosenPath)
    {
        ASSERT_TRUE (pending != nullptr);
        auto handler = std::move (pending);
        pending = nullptr;
        handler (chosenPath);
    }

    std::vector<presets::DialogRequest> requests;
    ResultHandler pending;
};

inline void writeTextFile (const juce::File& file, const juce::String& text)
{
    file.getParentDirectory().createDirectory();
    file.replaceWithText (text, false, false, nullptr);
}
} // namespace taliq::test
