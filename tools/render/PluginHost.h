#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <optional>

// Loading a VST3 bundle the way a host does, shared by the render tool and the host tests.
// Everything here runs on the message thread (a ScopedJuceInitialiser_GUI must be alive).
namespace taliq::host
{
// How the host hands a plug-in the controllers, pitch-wheel moves and channel pressure of the MIDI
// it plays, for the whole process, set before the first block. By default as JUCE's VST3 host does,
// and the host tests load the bundle so: as changes of the parameters the plug-in maps them to, one
// value of each per processBlock call, read at the block's first sample ahead of its notes. As
// events (the render tool's way), each goes in the block's event list beside the notes, at its own
// sample and in its order among them, every value kept (cmake/PatchedVst3Host.cmake).
void handControllersAsEvents (bool asEvents) noexcept;
bool handsControllersAsEvents() noexcept;

// The plug-in descriptions the VST3 format finds in a bundle (empty when it is not a loadable one).
juce::OwnedArray<juce::PluginDescription> describeBundle (const juce::File& bundle);

// Creates an instance of the first plug-in in the bundle; null with a message in `error` on failure.
std::unique_ptr<juce::AudioPluginInstance> loadBundle (const juce::File& bundle,
                                                       double sampleRate,
                                                       int blockSize,
                                                       juce::String& error);

// The plug-in's own automatable parameters in the order the host sees them, without the bypass
// parameter and the hidden MIDI controller parameters that JUCE's VST3 client adds.
juce::Array<juce::AudioProcessorParameter*> ownParameters (juce::AudioPluginInstance& instance);

// The names of the programs in the plug-in's program lists, read from its VST3 component as a
// host's preset menu reads them (JUCE's own program calls show no list of a single program).
juce::StringArray programNames (juce::AudioPluginInstance& instance);

// The parameter ID a host sees for a plug-in parameter ID string: JUCE's VST3 client turns the
// string into a 31-bit hash, so hosts (and automation data) know parameters by that number.
juce::String hostParameterIdFor (const juce::String& parameterId);

// A hosted parameter by its plug-in ID string, its host ID number or its display name (in that
// order of preference, names compared without case); null when none matches.
juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& instance, const juce::String& key);

// The value (from 0 to 1, as the host holds it) that a plain value's text names for a hosted
// parameter, read by the plug-in's own rule for a host's text field; none when the plug-in cannot
// read the text. The parameter is left at the value it had, but the host now holds that value as
// one it set (it reaches the plug-in with the next block), so read only a parameter about to be set.
std::optional<float> readPlainValue (juce::AudioProcessorParameter& parameter, const juce::String& plainValue);

// Sets a hosted parameter from a plain value in the parameter's own range (for example "0.5",
// "220", "1" or "true"), the way a host sets it from typed text, and tells the plug-in.
void setPlainValue (juce::AudioProcessorParameter& parameter, const juce::String& plainValue);
} // namespace taliq::host
