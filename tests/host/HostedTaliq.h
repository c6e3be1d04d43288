#pragma once

#include "MessageLoop.h"
#include "PluginHost.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// The built bundle loaded as a host loads it, for the end-to-end tests.
namespace taliq::test
{
inline constexpr double testSampleRate = 48000.0;
inline constexpr int testBlockSize = 512;

// The bundle under test: TALIQ_VST3_BUNDLE when set (to check an installed copy), else the one
// this build tree produced.
inline juce::File bundleUnderTest()
{
    if (const auto* overridden = std::getenv ("TALIQ_VST3_BUNDLE"); overridden != nullptr && *overridden != 0)
        return juce::File (juce::String::fromUTF8 (overridden));

    return juce::File (juce::String (TALIQ_BUILT_VST3_BUNDLE));
}

inline std::unique_ptr<juce::AudioPluginInstance> loadTaliq (juce::String& error)
{
    return taliq::host::loadBundle (bundleUnderTest(), testSampleRate, testBlockSize, error);
}

// The bundle loaded, or a failure that names it and why, and null.
inline std::unique_ptr<juce::AudioPluginInstance> loadTaliqOrReport()
{
    juce::String error;
    auto instance = loadTaliq (error);
    EXPECT_NE (instance, nullptr) << "loading " << bundleUnderTest().getFullPathName() << " failed: " << error;
    return instance;
}

inline juce::String parameterIdOf (juce::AudioProcessorParameter& parameter)
{
    if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (&parameter))
        return hosted->getParameterID();

    return {};
}

// The plug-in's own saved state, which the VST3 host keeps base64-encoded in its component state.
inline juce::MemoryBlock ownStateOf (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock hostState, own;
    plugin.getStateInformation (hostState);
    const auto wrapper = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());

    if (auto* component = wrapper != nullptr ? wrapper->getChildByName ("IComponent") : nullptr)
        own.fromBase64Encoding (component->getAllSubText());

    return own;
}

// The settings the plug-in itself holds, as its own state stores them (null when none can be
// read). The host's view of a parameter the plug-in changed on its own may lag behind.
inline std::unique_ptr<juce::XmlElement> settingsOf (juce::AudioPluginInstance& plugin)
{
    const auto own = ownStateOf (plugin);
    return juce::AudioProcessor::getXmlFromBinary (own.getData(), (int) own.getSize());
}

using Settings = std::initializer_list<std::pair<const char*, const char*>>;

// The host's state of the plug-in with some of its stored settings changed.
inline juce::MemoryBlock stateWith (juce::AudioPluginInstance& plugin, Settings settings)
{
    juce::MemoryBlock hostState;
    plugin.getStateInformation (hostState);
    auto wrapper = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    auto* component = wrapper->getChildByName ("IComponent");
    auto own = settingsOf (plugin);

    for (auto& [name, value] : settings)
        own->setAttribute (name, value);

    juce::MemoryBlock changed;
    juce::AudioProcessor::copyXmlToBinary (*own, changed);
    component->deleteAllChildElements();
    component->addTextElement (changed.toBase64Encoding());
    juce::AudioProcessor::copyXmlToBinary (*wrapper, hostState);
    return hostState;
}

// The humanizer's sound and time offset at their least, for renders whose levels are compared
// where the humanizer is not what is tested.
inline void setHumanizerToItsLeast (juce::AudioPluginInstance& instance)
{
    for (const auto* id : { "humanizerSound", "humanizerOffSet" })
        if (auto* parameter = taliq::host::findParameter (instance, id))
            taliq::host::setPlainValue (*parameter, "0");
        else
            ADD_FAILURE() << "no parameter " << id;
}

// The levels of several renders, each from a fresh instance, as their quadratic mean. Every
// instance draws its own noise, humanize values and note start jitter, which a host cannot seed
// and which even the humanizer's least amounts leave in: one render's level strays from the next
// by some tenths. A level held against a fixed bound is the mean of enough renders that this
// spread shrinks well inside the bound, while a fault, the same in every render, stays whole.
inline std::vector<double> meanLevelsOfFreshInstances (int renders,
                                                       const std::function<std::vector<double> (juce::AudioPluginInstance&)>& levelsOf)
{
    std::vector<double> squares;

    for (int r = 0; r < renders; ++r)
    {
        juce::String error;
        auto instance = loadTaliq (error);

        if (instance == nullptr)
        {
            ADD_FAILURE() << "loading " << bundleUnderTest().getFullPathName() << " failed: " << error;
            return {};
        }

        const auto levels = levelsOf (*instance);
        squares.resize (levels.size(), 0.0);

        for (size_t i = 0; i < levels.size(); ++i)
            squares[i] += levels[i] * levels[i] / renders;
    }

    for (auto& level : squares)
        level = std::sqrt (level);

    return squares;
}

// Each test gets a fresh instance and its own scratch HOME (the plug-in keeps its settings and
// presets under ~/Documents); the home outlives the instance.
class HostedTaliq : public ::testing::Test
{
protected:
    void SetUp() override
    {
        juce::String error;
        plugin = loadTaliq (error);
        ASSERT_NE (plugin, nullptr) << "loading " << bundleUnderTest().getFullPathName() << " failed: " << error;
    }

    void TearDown() override
    {
        if (plugin != nullptr)
            plugin->releaseResources();

        plugin.reset();
    }

    juce::AudioProcessorParameter& parameter (const char* id) const
    {
        auto* found = taliq::host::findParameter (*plugin, id);

        if (found == nullptr)
            throw std::runtime_error (std::string ("no parameter ") + id);

        return *found;
    }

    taliq::test::ScopedTempHome home;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
};
} // namespace taliq::test
