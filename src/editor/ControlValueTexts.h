#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// Texts the window shows for values: the text boxes of sliders that read in decibels, note values
// or tempi, and the captions of the key-switch display. None carries a unit; the labels beside
// the controls name it.
namespace taliq::editor
{
// A linear gain in decibels, rounded down to a tenth: "0.0" at 1, "-6.1" at 0.5, "6.0" at 2,
// "-inf" at 0.
juce::String decibelText (double gain);

// The note value of a note-length setting 1 to 12 ("1/2" ... "1/32"); the empty text for any
// value that is not exactly one of them.
juce::String noteValueText (double value);

// The alternate-picking tempo: the value itself, or the host's tempo while the value is 0.
juce::String tempoText (double value, float hostTempo);

// The caption above the playing-mode keys for playMode 36 to 44 ("< Solo >"); none for other
// values.
std::optional<juce::String> playModeCaption (int playMode);

// The chord-mode position hint for a chordPositionKey; none for a key it does not know, which
// leaves the hint as it was.
std::optional<juce::String> positionHintText (int chordPositionKey);
} // namespace taliq::editor
