#include "presets/KeyValueText.h"

#include "platform/Files.h"

#include <random>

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
    if (file.isDirectory() || ! fitsFileNameLimit (file))
        return false;

    const auto utf8 = text.toUTF8();
    const auto size = text.getNumBytesAsUTF8();
    std::random_device randomSource;

    // A name is taken only when another write chose the same eight digits at the same moment.
    for (int attempt = 0; attempt < 8; ++attempt)
    {
        switch (platform::replaceFileThroughTemporary (file, temporaryFileFor (file, randomSource()), utf8.getAddress(), size))
        {
            case platform::ReplaceResult::replaced:       return true;
            case platform::ReplaceResult::failed:         return false;
            case platform::ReplaceResult::temporaryTaken: break;
        }
    }

    return false;
}

juce::File temporaryFileFor (const juce::File& file, uint32_t number)
{
    const auto digits = juce::String::toHexString (number).paddedLeft ('0', 8);
    return file.getSiblingFile ("." + file.getFileNameWithoutExtension() + "_temp" + digits + file.getFileExtension());
}

bool isTemporaryFileName (const juce::String& fileName)
{
    if (! fileName.startsWithChar ('.'))
        return false;

    const auto lastDot = fileName.lastIndexOfChar ('.');
    const auto stem = lastDot > 0 ? fileName.substring (0, lastDot) : fileName;
    const auto marker = stem.lastIndexOf ("_temp");

    if (marker < 2)
        return false;

    const auto digits = stem.substring (marker + 5);
    return digits.length() >= 1 && digits.length() <= 8 && digits.containsOnly ("0123456789abcdef");
}

bool fitsFileNameLimit (const juce::File& file)
{
    const auto bytes = [] (const juce::File& f) { return (int) f.getFileName().getNumBytesAsUTF8(); };
    return bytes (file) <= maxFileNameBytes && bytes (temporaryFileFor (file, 0)) <= maxFileNameBytes;
}

juce::String joinLines (const juce::StringArray& lines)
{
    juce::String text;

    for (auto& line : lines)
        text << line << "\n";

    return text;
}
} // namespace taliq::text
