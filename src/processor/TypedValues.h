#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// The values that texts typed into the window's boxes and into a host's parameter fields name, read
// by one rule in both places: a text names a value, or none, and then the value stays as it was.
//
// A number is read only whole: an optional sign, then digits with at most one decimal point, or
// one decimal comma where there is no point ("-6,5" is -6.5), and after it nothing but the unit of
// the place it is typed into; "--5", "1.5.5", "12abc" and "abc" name no number.
namespace taliq
{
// A plain number ("12.5", "+3", ".5", "1,5"), followed by the unit when one is given ("0.25 sec"
// for "sec"), in any case, with or without a space before it.
std::optional<double> numberFromText (const juce::String& text, const juce::String& unit = {});

// Decibels where they are shown as a plain number ("+3", "-6,5", "3 dB").
std::optional<double> decibelsFromText (const juce::String& text);

// The linear gain a level in decibels names ("-6.1", "+3", "0 dB", "-6,5", "-inf").
std::optional<double> gainFromDecibelText (const juce::String& text);

// A frequency in hertz ("20000", "440 Hz"), or in kilohertz with a "k" or "kHz" ("20k", "12,5 k",
// "2kHz").
std::optional<double> frequencyFromText (const juce::String& text);

// A switch's state: its own "On" and "Off", and on/off, true/false, yes/no and 1/0, in any case.
std::optional<bool> switchFromText (const juce::String& text);
} // namespace taliq
