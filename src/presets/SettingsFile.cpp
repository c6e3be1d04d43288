#include "presets/SettingsFile.h"

#include "platform/Platform.h"
#include "processor/PluginProcessor.h"

namespace taliq::settings
{
namespace
{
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
        if (! file.existsAsFile())
            return {};

        return splitLines (file.loadFileAsString());
    }

    // The whole text goes to a temporary file that then replaces the target, so a crash mid-write
    // never leaves half a file behind. A folder in the file's place is left alone.
    void replaceWithLines (const juce::File& file, const juce::StringArray& lines)
    {
        if (file.isDirectory())
            return;

        juce::String text;

        for (auto& line : lines)
            text << line << "\n";

        file.replaceWithText (text, false, false, "\n");
    }
} // namespace

juce::File productFolder()
{
    return platform::documentsFolder().getChildFile ("Pendrake").getChildFile ("Taliq");
}

juce::File settingsFile()
{
    return productFolder().getChildFile ("settings.ini");
}

juce::StringArray splitLines (const juce::String& text)
{
    juce::StringArray lines;
    auto p = text.getCharPointer();
    auto start = p;

    for (;;)
    {
        const auto c = *p;

        if (c == 0)
        {
            if (p != start)
                lines.add (juce::String (start, p));
            break;
        }

        if (c == '\n' || c == '\r')
        {
            lines.add (juce::String (start, p));
            ++p;

            if (c == '\r' && *p == '\n')
                ++p;

            start = p;
            continue;
        }

        ++p;
    }

    return lines;
}

juce::StringArray splitKeyValue (const juce::String& line)
{
    juce::StringArray tokens;
    tokens.addTokens (line, "=", "\"");
    return tokens;
}

std::optional<juce::String> lookup (const juce::String& key)
{
    const auto lines = readLines (settingsFile());

    for (int i = 1; i < lines.size(); ++i)
    {
        const auto& line = lines[i];

        if (line.isEmpty() || line == "\\")
            return std::nullopt;

        const auto tokens = splitKeyValue (line);

        if (tokens[0] == key)
            return tokens[1];
    }

    return std::nullopt;
}

void rewriteLines (std::initializer_list<std::pair<int, juce::String>> replacements)
{
    const auto file = settingsFile();
    const auto old = readLines (file);
    juce::StringArray lines;

    for (int i = 0; i < lineCount; ++i)
        lines.add (old[i]);

    for (auto& [index, text] : replacements)
        if (index >= 0 && index < lineCount)
            lines.set (index, text);

    replaceWithLines (file, lines);
}

void writeDefaults (int settingsVersion)
{
    const auto folder = productFolder();

    if (folder.getFullPathName().isEmpty() || ! folder.exists())
        folder.createDirectory();

    juce::StringArray lines;
    lines.add ("***** Do not rewrite this file! ***** v=" + juce::String (settingsVersion));

    for (auto* line : defaultLines)
        lines.add (line);

    replaceWithLines (settingsFile(), lines);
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
    const auto stamp = platform::textToInt (splitKeyValue (lines[0])[1]);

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
