#pragma once

// The instrument's parameters and stored settings as taliq-render reads and sets them: the list
// of parameters, what a refused value should have been, the plug-in's saved state, and the
// command line's values applied over the start-up preset.

#include "RenderOptions.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace taliq::render
{
// Prints the plug-in's own parameters, numbered as a host lists them, with their IDs, names and
// the values they hold now.
void listParameters (juce::AudioPluginInstance& plugin);

// What a parameter takes, for a refusal: true or false for a switch, the texts it shows when they
// are a few names (note lengths, "Slide" or "Arming"), else the range of its plain values.
juce::String valuesTaken (juce::AudioProcessorParameter& parameter);

// Whether a parameter plays whole numbers only (a count, a number of semitones, a choice of names):
// every text it shows across its range is a whole number or a name.
bool takesWholeNumbers (juce::AudioProcessorParameter& parameter);

// A stored setting's text as the tool shows it: a number at the precision the state keeps it (the
// six significant digits of a float: "0.37", not "0.3700000047683716"), any other text as it is.
juce::String settingText (const juce::String& stored);

// The plug-in's own saved state, the only way in for the settings that are not host parameters:
// a VST3 host keeps it base64-encoded inside its component state.
struct SavedState
{
    std::unique_ptr<juce::XmlElement> hostState;
    juce::XmlElement* component = nullptr; // in hostState, holding the plug-in's own state
    std::unique_ptr<juce::XmlElement> own;
};

// The plug-in's saved state as it stands now; none when its own state cannot be found in it.
std::optional<SavedState> readSavedState (juce::AudioPluginInstance& plugin);

// Restores a saved state, with its own state as it stands in `own`, as a host restores a project.
void restoreSavedState (juce::AudioPluginInstance& plugin, SavedState& state);

// Why the tool stops when the plug-in's saved state cannot be read.
Failure stateUnreadable();

// A parameter, the value (from 0 to 1, as the host holds it) the command line gives it, and the
// text it gave.
struct ParameterValue
{
    juce::AudioProcessorParameter* parameter;
    float value;
    juce::String text;
};

// Sets the parameters and the settings over the start-up preset the instrument opened on: the
// parameters through the host and into the instrument with a block of no samples, then the
// instrument's state, which now holds the start-up preset and those values, restored once with the
// settings changed and read back. A setting the instrument does not keep as given is refused,
// naming what it takes, which further restores find out; a parameter the host does not hold after
// the restore is one the instrument does not play with the rest. Every read-back must be the
// restore's own: the instrument must have opened with the start-up preset's state restored before
// its first prepare, which leaves it no values to tell the host from its own timer (a value told
// during a restore can reach it after the restore, over the restored one).
std::optional<Failure> applyOverStartupPreset (juce::AudioPluginInstance& plugin,
                                               const std::vector<ParameterValue>& parameterValues,
                                               const std::vector<std::pair<juce::String, juce::String>>& settings);
} // namespace taliq::render
