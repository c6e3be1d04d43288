#pragma once

#include "presets/PresetKeys.h"

#include <juce_core/juce_core.h>

class TaliqAudioProcessor;

// Writing and reading one preset file of each kind. A writer replaces the whole file with the
// kind's text in one step; a reader applies every key of the kind it finds and leaves the others
// as they are. Both return whether the file was written or read, and only then do they record
// the preset's name (the file's name without folder and extension) and the kinds' bookkeeping:
// - main: its own name and name state; every section kind's name is emptied and its sample slot,
//   quick slot and name state become -1, as no section preset is current any more;
// - a section kind: its own name and name state; a read also sets the main kind's sample slot,
//   quick slot and name state to -1, as the instrument no longer matches the main preset.
// A reader runs on the message thread while the audio thread may play: parameters change as host
// automation does, a new guitar type or voice count through the editor's own paths.

// Every main key whatever the extension. `extension` (with its dot, as juce::File gives it)
// decides the read: exactly ".taliq" reads every key, any other (".quelt") only the chain keys.
bool writeMainPreset (TaliqAudioProcessor& processor, const juce::File& file);
bool readMainPreset (TaliqAudioProcessor& processor, const juce::File& file, const juce::String& extension);

// What a main read does with the lines it read, a file's or a built-in factory text's: applies the
// keys of `keys` found in them and the Auto Chop rule, and records `name` as the main preset's.
void applyMainPresetLines (TaliqAudioProcessor& processor, const juce::StringArray& lines, taliq::presets::KeyTable keys,
                           const juce::String& name);

// Section kinds read any file, whatever its extension (a main file gives its section's keys).
bool writeInsertPreset (TaliqAudioProcessor& processor, const juce::File& file);
bool readInsertPreset (TaliqAudioProcessor& processor, const juce::File& file);
bool writeAmpPreset (TaliqAudioProcessor& processor, const juce::File& file);
bool readAmpPreset (TaliqAudioProcessor& processor, const juce::File& file);
bool writeCabinetPreset (TaliqAudioProcessor& processor, const juce::File& file);
bool readCabinetPreset (TaliqAudioProcessor& processor, const juce::File& file);
bool writeEffectPreset (TaliqAudioProcessor& processor, const juce::File& file);
bool readEffectPreset (TaliqAudioProcessor& processor, const juce::File& file);
