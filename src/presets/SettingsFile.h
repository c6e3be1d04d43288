#pragma once

#include "presets/KeyValueText.h"

#include <juce_core/juce_core.h>

#include <initializer_list>
#include <optional>
#include <utility>

class TaliqAudioProcessor;

// settings.ini, shared by every instance of one user: the format stamp on its first line, then
// the installed factory-preset version and the last dialog folder of each of the five preset kinds.
namespace taliq::settings
{
inline constexpr int lineCount = 12;

// Documents/Pendrake/Taliq, the product folder that also holds the preset folders; none, and so
// no file of its own, where the user's home is unknown.
juce::File productFolder();
juce::File settingsFile();

using text::splitKeyValue;
using text::splitLines;

// The value of the first line (from index 1) whose key is exactly `key`; the search stops at the
// first empty line or a line holding a single backslash.
std::optional<juce::String> lookup (const juce::String& key);

// Rewrites the whole file as 12 lines: each replacement at its index, the other lines as read,
// missing lines empty.
void rewriteLines (std::initializer_list<std::pair<int, juce::String>> replacements);

// Replaces the file with the 12 default lines carrying the given format stamp, making the product
// folder first where the user's home allows it (platform::makeFolderInHome).
void writeDefaults (int settingsVersion);

// Writes the defaults when the file is missing, cannot be read (a device, a pipe, a file larger
// than the readers take, one without read permission) or carries a stamp of 0 or older than
// settingsVersion; a folder in the file's place is left as it is.
void check (int settingsVersion);
} // namespace taliq::settings

void writeDefaultSettingsFile (TaliqAudioProcessor& processor);
void checkSettingsFile (TaliqAudioProcessor& processor);
