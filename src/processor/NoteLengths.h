#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace taliq
{
/** The note-length texts ("1/2" to "1/32") of settings 1 to 12, empty for any other. The window's
    boxes and the host's parameter texts both show these. */
juce::String noteLengthText (int value);

/** The note-length setting a text names, spaces and case aside; nothing for any other text. */
std::optional<int> noteLengthFromText (const juce::String& text);
} // namespace taliq
