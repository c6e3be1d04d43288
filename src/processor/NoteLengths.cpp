#include "processor/NoteLengths.h"

#include <iterator>

namespace taliq
{
namespace
{
// Settings 1 to 12, from the longest note to the shortest; "T" a triplet, "." dotted.
const char* const noteLengthTexts[] = {
    "1/2", "1/2 T", "1/4 .", "1/4", "1/8 .", "1/4 T",
    "1/8", "1/16 .", "1/8 T", "1/16", "1/16 T", "1/32"
};
} // namespace

juce::String noteLengthText (int value)
{
    if (value < 1 || value > (int) std::size (noteLengthTexts))
        return {};

    return noteLengthTexts[value - 1];
}

std::optional<int> noteLengthFromText (const juce::String& text)
{
    const auto typed = text.removeCharacters (" \t");

    for (int value = 1; value <= (int) std::size (noteLengthTexts); ++value)
        if (typed.equalsIgnoreCase (juce::String (noteLengthTexts[value - 1]).removeCharacters (" ")))
            return value;

    return std::nullopt;
}
} // namespace taliq
