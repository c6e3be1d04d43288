#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// Texts the window shows for values, and the values typed texts name: the text boxes of sliders that
// read in decibels, note values, tempi or frequencies, and the captions of the key-switch display.
// None carries a unit beyond the frequencies' "k"; the labels beside the controls name it.
namespace taliq::editor
{
// A linear gain in decibels, rounded down to a tenth: "0.0" at 1, "-6.1" at 0.5, "6.0" at 2,
// "-inf" at 0.
juce::String decibelText (double gain);

// The texts typed into value boxes give a value, or none when the box shows no such text: the box
// then keeps the value it had. A number is read only whole: an optional sign, then digits with at
// most one decimal point, or one decimal comma where there is no point ("-6,5" is -6.5), and after
// it nothing but the box's unit; "--5", "1.5.5", "12abc" and "abc" name no number.

// A number typed into a plain box ("12.5", "+3", ".5", "1,5"), followed by the box's unit when
// one is given ("0.25 sec" for "sec"), in any case, with or without a space before it.
std::optional<double> numberFromText (const juce::String& text, const juce::String& unit = {});

// A level typed into a decibel box, as the box shows it ("-6.1", "+3", "0 dB", "-6,5", "-inf"):
// the linear gain it names.
std::optional<double> gainFromDecibelText (const juce::String& text);

// The note value of a note-length setting 1 to 12 ("1/2" ... "1/32"); the empty text for any
// value that is not exactly one of them.
juce::String noteValueText (double value);

// The note-length setting whose note value the text is, looked up among the same texts
// ("1/16" is 10, "1/4 ." is 3; spaces and case aside); none for any other text, plain numbers
// included.
std::optional<double> noteValueFromText (const juce::String& text);

// The alternate-picking tempo: the value itself, or the host's tempo while the value is 0.
juce::String tempoText (double value, float hostTempo);

// A frequency knob's text: whole hertz below 10 kHz ("440", "9999"), and from 10 kHz up kilohertz
// to a tenth with a "k" ("12.5k", "20k"), which the knobs' narrow boxes hold where "20000" is cut.
juce::String frequencyText (double hertz);

// A frequency typed into a knob's box: hertz ("20000", "440 Hz"), or kilohertz with a "k" or "kHz"
// ("20k", "12,5 k", "2kHz").
std::optional<double> frequencyFromText (const juce::String& text);

// The caption above the playing-mode keys for playMode 36 to 44 ("< Solo >"); none for other
// values.
std::optional<juce::String> playModeCaption (int playMode);

// The chord-mode position hint for a chordPositionKey; none for a key it does not know, which
// leaves the hint as it was.
std::optional<juce::String> positionHintText (int chordPositionKey);
} // namespace taliq::editor
