#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// Texts the window shows for values: the text boxes of sliders that read in decibels, note values,
// tempi or frequencies, and the captions of the key-switch display. None carries a unit beyond the
// frequencies' "k"; the labels beside the controls name it.
namespace taliq::editor
{
// A linear gain in decibels, rounded down to a tenth: "0.0" at 1, "-6.1" at 0.5, "6.0" at 2,
// "-inf" at 0.
juce::String decibelText (double gain);

// The texts typed into value boxes give a value, or none when they hold no number ("abc", "",
// "-", "dB"): the box then keeps the value it had.

// A number typed into a plain box, read as a plain slider reads it: spaces and leading "+" signs
// dropped, then the number the text starts with ("12.5", "-3", "7 ms").
std::optional<double> numberFromText (const juce::String& text);

// A level typed into a decibel box, as the box shows it ("-6.1", "+3", "0 dB", "-inf"): the linear
// gain it names, so retyping the shown text keeps the level.
std::optional<double> gainFromDecibelText (const juce::String& text);

// The note value of a note-length setting 1 to 12 ("1/2" ... "1/32"); the empty text for any
// value that is not exactly one of them.
juce::String noteValueText (double value);

// The alternate-picking tempo: the value itself, or the host's tempo while the value is 0.
juce::String tempoText (double value, float hostTempo);

// A frequency knob's text: whole hertz below 10 kHz ("440", "9999"), and from 10 kHz up kilohertz
// to a tenth with a "k" ("12.5k", "20k"), which the knobs' narrow boxes hold where "20000" is cut.
juce::String frequencyText (double hertz);

// A frequency typed into a knob's box: hertz ("20000"), or kilohertz with a "k" ("20k", "12.5 k");
// a trailing "Hz" is allowed.
std::optional<double> frequencyFromText (const juce::String& text);

// The caption above the playing-mode keys for playMode 36 to 44 ("< Solo >"); none for other
// values.
std::optional<juce::String> playModeCaption (int playMode);

// The chord-mode position hint for a chordPositionKey; none for a key it does not know, which
// leaves the hint as it was.
std::optional<juce::String> positionHintText (int chordPositionKey);
} // namespace taliq::editor
