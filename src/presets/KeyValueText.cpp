#include "presets/KeyValueText.h"

namespace taliq::text
{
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

std::optional<juce::String> findValue (const juce::StringArray& lines, const juce::String& key)
{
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

std::optional<juce::StringArray> readLines (const juce::File& file)
{
    if (! file.existsAsFile())
        return std::nullopt;

    juce::FileInputStream in (file);

    if (! in.openedOk())
        return std::nullopt;

    return splitLines (in.readEntireStreamAsString());
}

bool replaceWholeFile (const juce::File& file, const juce::String& text)
{
    if (file.isDirectory())
        return false;

    // juce::File::replaceWithText moves the temporary file into place even when writing it
    // failed, so on a full disk it would swap a good file for a cut one; here a temporary file
    // that was not written whole is dropped and the old file stays.
    juce::TemporaryFile temporary (file, juce::TemporaryFile::useHiddenFile);

    {
        juce::FileOutputStream out (temporary.getFile());

        if (! out.openedOk() || ! out.writeText (text, false, false, nullptr))
            return false;

        out.flush();

        if (out.getStatus().failed())
            return false;
    }

    return temporary.overwriteTargetFileWithTemporary();
}

juce::String joinLines (const juce::StringArray& lines)
{
    juce::String text;

    for (auto& line : lines)
        text << line << "\n";

    return text;
}
} // namespace taliq::text
