// Texts the window shows for values: decibels, note values, tempi, and the key-switch captions.

#include "editor/ControlValueTexts.h"

#include <gtest/gtest.h>

namespace
{
using namespace taliq::editor;

TEST (ValueTexts, DecibelsRoundDownToATenth)
{
    struct Case { double gain; const char* text; };
    const Case cases[] = {
        { 1.0, "0.0" }, { 0.5, "-6.1" }, { 2.0, "6.0" }, { 0.0, "-inf" },
        { 0.1, "-20.0" }, { 6.0, "15.5" }, { 1.01, "0.0" }, { 0.99, "-0.1" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (decibelText (c.gain), juce::String (c.text)) << c.gain;
}

TEST (ValueTexts, NoteValuesByExactValue)
{
    const char* const expected[] = { "", "1/2", "1/2 T", "1/4 .", "1/4", "1/8 .", "1/4 T",
                                     "1/8", "1/16 .", "1/8 T", "1/16", "1/16 T", "1/32", "" };

    for (int v = 0; v <= 13; ++v)
        EXPECT_EQ (noteValueText (v), juce::String (expected[v])) << v;

    EXPECT_EQ (noteValueText (3.5), juce::String());
    EXPECT_EQ (noteValueText (-1.0), juce::String());
}

TEST (ValueTexts, TempoShowsTheHostsWhileTheSettingIsZero)
{
    EXPECT_EQ (tempoText (0.0, 120.0f), "120");
    EXPECT_EQ (tempoText (0.0, 128.5f), "128.5");
    EXPECT_EQ (tempoText (90.0, 120.0f), "90");
}

TEST (ValueTexts, PlayModeCaptions)
{
    const char* const expected[] = {
        "< Power Chord >", "< Power Chord Mute >", "< Power Chord 5th >", "< Power Chord 5th Mute >",
        "< Slide and Noise >", "< Power Chord 4th >", "< Power Chord 4th Mute >", "< Solo >", "< Solo Mute >"
    };

    for (int mode = 36; mode <= 44; ++mode)
        EXPECT_EQ (playModeCaption (mode), juce::String (expected[mode - 36]));

    EXPECT_FALSE (playModeCaption (35).has_value());
    EXPECT_FALSE (playModeCaption (45).has_value());
}

TEST (ValueTexts, PositionHints)
{
    struct Case { int key; const char* text; };
    const Case cases[] = {
        { -1, "Moves to the nearest position from the current position." },
        { 10, "Moves around the 0 fret." }, { 15, "Moves around the 5 fret." }, { 21, "Moves around the 11 fret." },
        { 0, "Move by Chord Type 1." }, { 2, "Move by Chord Type 3." }, { 3, "Move by Chord Type 4." },
    };

    for (const auto& c : cases)
        EXPECT_EQ (positionHintText (c.key), juce::String (c.text)) << c.key;

    for (int key : { -2, 4, 9, 11, 13, 22 })
        EXPECT_FALSE (positionHintText (key).has_value()) << key;
}
} // namespace
