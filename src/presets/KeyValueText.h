#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// The plain text files the instrument keeps (settings.ini and the preset files of every kind):
// a first line that no reader looks at, then key=value lines. Both kinds of file are read and
// written through these few functions, so they split, look up and replace files the same way.
namespace taliq::text
{
// Splits text into lines at LF, CR LF or a lone CR; the line ends are not kept.
juce::StringArray splitLines (const juce::String& text);

// Splits a key=value line at every "=" outside double quotes; the quotes stay in the tokens.
juce::StringArray splitKeyValue (const juce::String& line);

// The value of the first line, from index 1 on, whose key is exactly `key` (an empty value when
// that line has no "="). The search stops at the first empty line or a line holding a single
// backslash, so nothing below such a line is ever found.
std::optional<juce::String> findValue (const juce::StringArray& lines, const juce::String& key);

// The file's lines, or nothing when it is missing, a folder or cannot be opened. A byte-order
// mark selects UTF-8 or UTF-16; otherwise the text is taken as UTF-8.
std::optional<juce::StringArray> readLines (const juce::File& file);

// Replaces the whole file in one step: the text goes into a temporary file beside it, which then
// takes the file's place, so a crash, a kill or a full disk leaves either the old file or the new
// one, never half of either. UTF-8 without byte-order mark, line ends as given. False when the
// file could not be replaced (a folder in its place, a missing or read-only folder).
bool replaceWholeFile (const juce::File& file, const juce::String& text);

// Lines joined into one text, each followed by "\n".
juce::String joinLines (const juce::StringArray& lines);
} // namespace taliq::text
