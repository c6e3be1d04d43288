/*
 * Keeps settings.ini in the product folder: it finds values in the file, rewrites chosen lines,
 * and replaces the file with defaults when its format stamp is missing or old. No contents are
 * cached, so each lookup and rewrite reads the file again, and a change made by another instance
 * is seen at once. writeDefaults makes the product folder before it writes.
 */
#include "presets/SettingsFile.h"

#include "platform/Platform.h"
#include "presets/PresetFolders.h"
#include "processor/PluginProcessor.h"

namespace taliq::settings
{
namespace
{
    // The eleven lines that follow the stamp line; writeDefaults writes the stamp line itself,
    // with the version number.
    const char* const defaultLines[lineCount - 1] = {
        "****=",
        "presetVersion=",
        "presetDir=",
        "presetInsertVersion=",
        "presetInsertDir=",
        "presetAmpVersion=",
        "presetAmpDir=",
        "presetCabinetVersion=",
        "presetCabinetDir=",
        "presetEffectVersion=",
        "presetEffectDir=",
    };

    juce::StringArray readLines (const juce::File& file)
    {
        // A file that cannot be read counts as empty, so lookups find nothing and rewriteLines
        // starts from empty lines.
        return text::readLines (file).value_or (juce::StringArray());
    }
} // namespace

juce::File productFolder()
{
    return platform::childOf (platform::documentsFolder(), presets::productFolderName);
}

juce::File settingsFile()
{
    return platform::childOf (productFolder(), presets::settingsFileName);
}

std::optional<juce::String> lookup (const juce::String& key)
{
    return text::KeyValues (readLines (settingsFile())).find (key);
}

void rewriteLines (std::initializer_list<std::pair<int, juce::String>> replacements)
{
    const auto file = settingsFile();
    const auto old = readLines (file);
    juce::StringArray lines;

    // Always exactly lineCount lines: StringArray gives an empty string past its end, so a short
    // file is padded with empty lines and lines past the twelfth are dropped.
    for (int i = 0; i < lineCount; ++i)
        lines.add (old[i]);

    // Indices outside 0 to 11 are ignored, and when two replacements name the same index the later
    // one wins.
    for (auto& [index, text] : replacements)
        if (index >= 0 && index < lineCount)
            lines.set (index, text);

    text::replaceWholeFile (file, text::joinLines (lines));
}

void writeDefaults (int settingsVersion)
{
    // With no product folder, nothing is written.
    if (! platform::makeFolderInHome (productFolder()))
        return;

    juce::StringArray lines;
    lines.add ("***** Do not rewrite this file! ***** v=" + juce::String (settingsVersion));

    for (auto* line : defaultLines)
        lines.add (line);

    text::replaceWholeFile (settingsFile(), text::joinLines (lines));
}

void check (int settingsVersion)
{
    const auto file = settingsFile();

    if (! file.existsAsFile())
    {
        writeDefaults (settingsVersion);
        return;
    }

    const auto lines = readLines (file);
    // The stamp line's only '=' comes just before the number that writeDefaults put after "v=".
    const auto stamp = platform::textToInt (splitKeyValue (lines[0]).second);

    // With settingsVersion 3, a stamp of 2 or 0 rewrites the defaults, while a stamp of 5 keeps
    // the file.
    if (stamp == 0 || stamp < settingsVersion)
        writeDefaults (settingsVersion);
}
} // namespace taliq::settings

void writeDefaultSettingsFile (TaliqAudioProcessor& processor)
{
    taliq::settings::writeDefaults (processor.settingsVersion);
}

void checkSettingsFile (TaliqAudioProcessor& processor)
{
    taliq::settings::check (processor.settingsVersion);
}
