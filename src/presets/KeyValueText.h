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

// Replaces the whole file in one step: the text goes into a temporary file beside it, which is
// flushed to the disk and then takes the file's place, so a crash, a kill, a full disk or a power
// cut leaves either the old file or the new one, never half of either. UTF-8 without byte-order
// mark, line ends as given. False, with nothing written, when the file could not be replaced (no
// file named, a folder in its place, a missing or read-only folder, a name too long for its
// temporary).
bool replaceWholeFile (const juce::File& file, const juce::String& text);

// The longest file name, in bytes of UTF-8, that the file systems presets are kept on accept.
inline constexpr int maxFileNameBytes = 255;

// The temporary file that `replaceWholeFile` writes first: hidden, beside the file, named
// "." + name + "_temp" + 8 hex digits + extension (".Lead_temp0a1b2c3d.taliq" for "Lead.taliq"),
// so it is 14 bytes longer than the file's own name.
juce::File temporaryFileFor (const juce::File& file, uint32_t number);

// Whether a file's name has the form of such a temporary (1 to 8 hex digits, as writers before
// this one also left them).
bool isTemporaryFileName (const juce::String& fileName);

// Whether the file's name and the name of its temporary both fit in maxFileNameBytes.
bool fitsFileNameLimit (const juce::File& file);

// Lines joined into one text, each followed by "\n".
juce::String joinLines (const juce::StringArray& lines);
} // namespace taliq::text
