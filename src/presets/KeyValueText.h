#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <utility>

// The plain text files the instrument keeps (settings.ini and the preset files of every kind):
// a first line that no reader looks at, then key=value lines. Both kinds of file are read and
// written through these few functions, so they split, look up and replace files the same way.
namespace taliq::text
{
// Splits text into lines at LF, CR LF or a lone CR; the line ends are not kept.
juce::StringArray splitLines (const juce::String& text);

// A key=value line's key and value: the first two of its tokens when it is split at every "="
// outside double quotes (the quotes stay in the tokens), an empty value when it has no "=". So
// a value ends at the next "=" of its line.
std::pair<juce::String, juce::String> splitKeyValue (const juce::String& line);

// A text's key lines, split once, with the value each key's scan finds: the scan starts at line
// index 1 and stops at the first empty line or a line holding a single backslash, so nothing
// below such a line is ever found; of two lines with the same key the first one counts.
class KeyValues
{
public:
    explicit KeyValues (const juce::StringArray& lines);

    // The value of the line whose key is exactly `key`, or nothing when no line has that key.
    std::optional<juce::String> find (const juce::String& key) const;

private:
    struct Hash
    {
        size_t operator() (const juce::String& key) const noexcept { return (size_t) key.hashCode64(); }
    };

    std::unordered_map<juce::String, juce::String, Hash> values;
};

// The largest file the readers take, far above any real one (a main preset is about 3 KB, the
// settings file a few hundred bytes): a larger file is refused whole.
inline constexpr int64_t largestReadableFile = 1 << 20;

// The file's lines, or nothing when it is no regular file once links are followed (missing, a
// folder, a device, a pipe), cannot be read, or is larger than largestReadableFile; reading never
// waits on a pipe or device. A byte-order mark selects UTF-8 or UTF-16; otherwise the text is
// taken as UTF-8.
std::optional<juce::StringArray> readLines (const juce::File& file);

// Replaces the whole file in one step: the text goes into a temporary file beside it, which then
// takes the file's place, so a crash, a kill or a full disk leaves either the old file or the new
// one, never half of either. UTF-8 without byte-order mark, line ends as given. False when the
// file could not be replaced (a folder in its place, a missing or read-only folder).
bool replaceWholeFile (const juce::File& file, const juce::String& text);

// Lines joined into one text, each followed by "\n".
juce::String joinLines (const juce::StringArray& lines);
} // namespace taliq::text
