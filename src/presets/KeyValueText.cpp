/*
 * Splits text into lines and key=value pairs, reads a file's lines under a size cap, and replaces
 * a file whole through a temporary beside it. KeyValues is built once from a file's lines and then
 * queried through find. replaceWholeFile checks the name with fitsFileNameLimit and names its
 * temporary with temporaryFileFor. isTemporaryFileName recognises those temporary names.
 */
#include "presets/KeyValueText.h"

#include "platform/Files.h"

#include <random>

namespace taliq::text
{
// A final line end adds no empty line: "a\n" gives {"a"}, "a\n\n" gives {"a", ""}, and empty text
// gives no lines.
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

            // A CR directly followed by LF is one break, so "a\r\nb" gives two lines, not three.
            if (c == '\r' && *p == '\n')
                ++p;

            start = p;
            continue;
        }

        ++p;
    }

    return lines;
}

std::pair<juce::String, juce::String> splitKeyValue (const juce::String& line)
{
    // The tokens are cut as juce::StringArray::addTokens cuts them, but only the first two: a
    // line of a million "=" costs no million tokens.
    const juce::StringRef breaks ("="), quotes ("\"");
    auto start = line.getCharPointer();
    auto end = juce::CharacterFunctions::findEndOfToken (start, breaks.text, quotes.text);
    juce::String key (start, end);

    // No "=" was found, so the whole line is the key: "gain" gives {"gain", ""}.
    if (end.isEmpty())
        return { key, {} };

    // Steps past the "=" itself; the value then stops at the next "=", so "a=b=c" gives {"a",
    // "b"}.
    start = ++end;
    end = juce::CharacterFunctions::findEndOfToken (start, breaks.text, quotes.text);
    return { key, juce::String (start, end) };
}

KeyValues::KeyValues (const juce::StringArray& lines)
{
    // Index 0 is the header line, which is never read as a key.
    for (int i = 1; i < lines.size(); ++i)
    {
        const auto& line = lines.getReference (i);

        if (line.isEmpty() || line == "\\")
            break;

        auto [key, value] = splitKeyValue (line);
        // try_emplace leaves an earlier line's value in place, so the first line with a key wins.
        values.try_emplace (std::move (key), std::move (value));
    }
}

std::optional<juce::String> KeyValues::find (const juce::String& key) const
{
    if (const auto found = values.find (key); found != values.end())
        return found->second;

    return std::nullopt;
}

std::optional<juce::StringArray> readLines (const juce::File& file)
{
    const auto bytes = platform::readRegularFile (file, largestReadableFile);

    if (! bytes.has_value())
        return std::nullopt;

    // The size is held to largestReadableFile, so it fits the int cast.
    return splitLines (juce::String::createStringFromData (bytes->getData(), (int) bytes->getSize()));
}

bool replaceWholeFile (const juce::File& file, const juce::String& text)
{
    // No file at all (one in the folder of an unknown home) would put its temporary at the root.
    if (file == juce::File() || file.isDirectory() || ! fitsFileNameLimit (file))
        return false;

    // The UTF-8 buffer must outlive every retry of the loop below.
    const auto utf8 = text.toUTF8();
    const auto size = text.getNumBytesAsUTF8();
    std::random_device randomSource;

    // A name is taken only when another write chose the same eight digits at the same moment.
    for (int attempt = 0; attempt < 8; ++attempt)
    {
        // Each attempt draws a fresh random number; only a taken temporary name leads to another
        // try.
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
    // For example, 0x1a becomes "0000001a", so every temporary name has the same length.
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

    // Requires at least one character between the leading dot and "_temp".
    if (marker < 2)
        return false;

    const auto digits = stem.substring (marker + 5);
    return digits.length() >= 1 && digits.length() <= 8 && digits.containsOnly ("0123456789abcdef");
}

bool fitsFileNameLimit (const juce::File& file)
{
    const auto bytes = [] (const juce::File& f) { return (int) f.getFileName().getNumBytesAsUTF8(); };
    // The temporary is 14 bytes longer, so a 241-byte name passes and a 242-byte name fails.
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
