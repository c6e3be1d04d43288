/*
 * Turns control values into the texts the window's boxes and captions show, and typed texts back
 * into values. Fixed rules decide the rounding and which values get a text at all.
 */
#include "editor/ControlValueTexts.h"
#include "processor/NoteLengths.h"

#include <cmath>

namespace taliq::editor
{
namespace
{
// Indexed by playMode - 36.
const char* const playModeCaptions[9] = {
    "< Power Chord >", "< Power Chord Mute >", "< Power Chord 5th >", "< Power Chord 5th Mute >",
    "< Slide and Noise >", "< Power Chord 4th >", "< Power Chord 4th Mute >", "< Solo >", "< Solo Mute >"
};
} // namespace

juce::String decibelText (double gain)
{
    // Floor in float, as the text has always been rounded; the floor leaves -inf as it is.
    const auto decibels = (float) (20.0 * std::log10 (gain));
    // Rounds toward minus infinity, not to nearest: gain 0.9 gives -0.915 dB, -9.15 tenths, floor
    // -10, so the box shows "-1.0", not "-0.9".
    const float tenths = std::floor (decibels * 10.0f) / 10.0f;
    auto text = juce::String ((double) tenths);

    // Gives whole results a decimal point; "-inf" stays bare.
    if (! text.contains ("-inf") && ! text.contains ("."))
        text << ".0";

    return text;
}

juce::String noteValueText (double value)
{
    return value == std::round (value) ? taliq::noteLengthText ((int) value) : juce::String();
}

std::optional<double> noteValueFromText (const juce::String& text)
{
    if (const auto value = taliq::noteLengthFromText (text))
        return (double) *value;

    return std::nullopt;
}

juce::String tempoText (double value, float hostTempo)
{
    return juce::String (value == 0.0 ? (double) hostTempo : value);
}

juce::String frequencyText (double hertz)
{
    // Decided on the whole hertz the box would show, so 9999.6 reads "10k", never "10000".
    if (juce::roundToInt (hertz) < 10000)
        return juce::String (juce::roundToInt (hertz));

    // From 10 kHz up, rounds to the nearest 100 Hz first: 12345 gives round (123.45) = 123, so
    // 12.3 and "12.3k".
    const double kilohertz = std::round (hertz / 100.0) / 10.0;
    auto text = juce::String (kilohertz, 1);

    // 20000 gives "20.0", shown as "20k".
    if (text.endsWith (".0"))
        text = text.dropLastCharacters (2);

    return text + "k";
}

std::optional<juce::String> playModeCaption (int playMode)
{
    // The range matches the nine captions, so the index runs 0 to 8.
    if (playMode < 36 || playMode > 44)
        return std::nullopt;

    return juce::String (playModeCaptions[playMode - 36]);
}

std::optional<juce::String> positionHintText (int chordPositionKey)
{
    switch (chordPositionKey)
    {
        case -1:
            return juce::String ("Moves to the nearest position from the current position.");

        case 10: case 12: case 15: case 18: case 21:
            // Key minus 10 is the fret: keys 10, 12, 15, 18, 21 give frets 0, 2, 5, 8, 11.
            return "Moves around the " + juce::String (chordPositionKey - 10) + " fret.";

        case 0: case 1: case 2: case 3:
            // Keys 0 to 3 name chord types 1 to 4.
            return "Move by Chord Type " + juce::String (chordPositionKey + 1) + ".";

        default:
            return std::nullopt;
    }
}
} // namespace taliq::editor
