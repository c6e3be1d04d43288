#pragma once

#include "processor/TypedValues.h"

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
// then keeps the value it had. They are read as a host's text fields read the same parameters.
using taliq::numberFromText;        // a plain box, with its own unit ("0.25 sec")
using taliq::decibelsFromText;      // a gain box that shows decibels plainly ("+3 dB")
using taliq::gainFromDecibelText;   // a decibel box ("-6.1", "-inf")
using taliq::frequencyFromText;     // a frequency knob ("440", "12.5k")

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

// The caption above the playing-mode keys for playMode 36 to 44 ("< Solo >"); none for other
// values.
std::optional<juce::String> playModeCaption (int playMode);

// The chord-mode position hint for a chordPositionKey; none for a key it does not know, which
// leaves the hint as it was.
std::optional<juce::String> positionHintText (int chordPositionKey);
} // namespace taliq::editor
