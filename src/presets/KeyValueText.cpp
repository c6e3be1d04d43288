#include "presets/KeyValueText.h"

#include "platform/RegularFileRead.h"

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

std::pair<juce::String, juce::String> splitKeyValue (const juce::String& line)
{
    // The tokens are cut as juce::StringArray::addTokens cuts them, but only the first two: a
    // line of a million "=" costs no million tokens.
    const juce::StringRef breaks ("="), quotes ("\"");
    auto start = line.getCharPointer();
    auto end = juce::CharacterFunctions::findEndOfToken (start, breaks.text, quotes.text);
    juce::String key (start, end);

    if (end.isEmpty())
        return { key, {} };

    start = ++end;
    end = juce::CharacterFunctions::findEndOfToken (start, breaks.text, quotes.text);
    return { key, juce::String (start, end) };
}

KeyValues::KeyValues (const juce::StringArray& lines)
{
    for (int i = 1; i < lines.size(); ++i)
    {
        const auto& line = lines.getReference (i);

        if (line.isEmpty() || line == "\\")
            break;

        auto [key, value] = splitKeyValue (line);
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

    return splitLines (juce::String::createStringFromData (bytes->getData(), (int) bytes->getSize()));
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
