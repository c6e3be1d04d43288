#include "processor/TypedValues.h"

#include <cmath>

namespace taliq
{
namespace
{
// The text without the unit at its end (any case) and the spaces around; as it was when it does not
// end in the unit.
juce::String withoutUnit (const juce::String& text, const juce::String& unit)
{
    auto number = text.trim();
    const auto trimmedUnit = unit.trim();

    if (trimmedUnit.isNotEmpty() && number.endsWithIgnoreCase (trimmedUnit))
        number = number.dropLastCharacters (trimmedUnit.length()).trimEnd();

    return number;
}

// The text as one number: an optional sign, then digits with at most one decimal point or comma.
std::optional<double> wholeNumber (const juce::String& text)
{
    const bool negative = text.startsWithChar ('-');
    const auto digits = negative || text.startsWithChar ('+') ? text.substring (1) : text;

    if (! digits.containsOnly ("0123456789.,") || ! digits.containsAnyOf ("0123456789")
        || digits.length() - digits.removeCharacters (".,").length() > 1)
        return std::nullopt;

    const double magnitude = digits.replaceCharacter (',', '.').getDoubleValue();

    if (! std::isfinite (magnitude))
        return std::nullopt;

    return negative ? -magnitude : magnitude;
}
} // namespace

std::optional<double> numberFromText (const juce::String& text, const juce::String& unit)
{
    return wholeNumber (withoutUnit (text, unit));
}

std::optional<double> decibelsFromText (const juce::String& text)
{
    return numberFromText (text, "dB");
}

std::optional<double> gainFromDecibelText (const juce::String& text)
{
    if (withoutUnit (text, "dB").equalsIgnoreCase ("-inf"))
        return 0.0;

    const auto decibels = decibelsFromText (text);

    if (! decibels.has_value())
        return std::nullopt;

    return std::pow (10.0, *decibels / 20.0);
}

std::optional<double> frequencyFromText (const juce::String& text)
{
    if (const auto hertz = numberFromText (text, "Hz"))
        return hertz;

    for (const char* unit : { "kHz", "k" })
        if (const auto kilohertz = numberFromText (text, unit))
            return *kilohertz * 1000.0;

    return std::nullopt;
}

std::optional<bool> switchFromText (const juce::String& text)
{
    const auto word = text.trim();

    for (const char* on : { "on", "true", "yes", "1" })
        if (word.equalsIgnoreCase (on))
            return true;

    for (const char* off : { "off", "false", "no", "0" })
        if (word.equalsIgnoreCase (off))
            return false;

    return std::nullopt;
}
} // namespace taliq
