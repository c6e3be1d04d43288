// Texts the window shows for values: decibels, note values, tempi, frequencies and the key-switch
// captions; and every slider's text drawn whole in its box.

#include "EditorTestSupport.h"
#include "editor/ControlValueTexts.h"
#include "editor/SliderTargets.h"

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

// The decibel boxes show decibels, so what is typed there is decibels too: retyping the shown "0.0"
// keeps unity gain rather than silencing the instrument.
TEST (ValueTexts, TypedDecibelsGiveTheirGain)
{
    struct Case { const char* text; double gain; };
    const Case cases[] = {
        { "0.0", 1.0 }, { "0", 1.0 }, { "-6.0206", 0.5 }, { "+6.0206", 2.0 }, { " 6.0206 dB ", 2.0 },
        { "-20", 0.1 }, { "-inf", 0.0 }, { "-INF dB", 0.0 }, { "-6abc", 0.501187 },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (gainFromDecibelText (c.text).value_or (-1.0), c.gain, 1e-5) << c.text;

    for (double gain : { 0.0, 0.1, 0.5, 1.0, 2.0, 6.0 })
        EXPECT_NEAR (gainFromDecibelText (decibelText (gain)).value_or (-1.0), gain, gain * 0.012) << gain;
}

// A plain box reads the number its text starts with, as a plain slider does.
TEST (ValueTexts, TypedPlainNumbers)
{
    struct Case { const char* text; double value; };
    const Case cases[] = { { "12.5", 12.5 }, { " +3 ", 3.0 }, { "-0.25", -0.25 }, { "7 ms", 7.0 }, { "0", 0.0 }, { ".5", 0.5 } };

    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (numberFromText (c.text).value_or (-1.0), c.value) << c.text;
}

// Text that holds no number names no value in any box's reading, so the box keeps its own.
TEST (ValueTexts, TextWithoutANumberNamesNoValue)
{
    for (const char* text : { "abc", "", "  ", "-", "+", ".", "k", "dB", "Hz", "kHz", "- dB", "inf" })
    {
        EXPECT_FALSE (numberFromText (text).has_value()) << text;
        EXPECT_FALSE (gainFromDecibelText (text).has_value()) << text;
        EXPECT_FALSE (frequencyFromText (text).has_value()) << text;
    }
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

TEST (ValueTexts, FrequenciesFromTenKilohertzReadInKilohertz)
{
    struct Case { double hertz; const char* text; };
    const Case cases[] = {
        { 20.0, "20" }, { 440.4, "440" }, { 9999.0, "9999" }, { 9999.4, "9999" },
        { 9999.6, "10k" },   // the box would have shown 10000
        { 10000.0, "10k" }, { 10049.0, "10k" }, { 10050.0, "10.1k" }, { 12500.0, "12.5k" },
        { 19999.9, "20k" }, { 20000.0, "20k" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (frequencyText (c.hertz), juce::String (c.text)) << c.hertz;
}

TEST (ValueTexts, TypedFrequenciesInHertzOrKilohertz)
{
    struct Case { const char* text; double hertz; };
    const Case cases[] = {
        { "20000", 20000.0 }, { "20k", 20000.0 }, { "20K", 20000.0 }, { "12.5k", 12500.0 }, { " 12.5 k ", 12500.0 },
        { "440", 440.0 }, { "440 Hz", 440.0 }, { "2kHz", 2000.0 }, { "+1k", 1000.0 }, { "0.5k", 500.0 },
    };

    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (frequencyFromText (c.text).value_or (-1.0), c.hertz) << c.text;

    // What the box shows reads back to within the tenth of a kilohertz it was rounded to.
    for (double hertz : { 20.0, 999.0, 9999.0, 10000.0, 12345.6, 17777.0, 20000.0 })
        EXPECT_NEAR (frequencyFromText (frequencyText (hertz)).value_or (-1.0), hertz, 50.0) << hertz;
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
//==================================================================================================
// The window's sliders with the text boxes they are laid out with.
class ValueTextsInTheWindow : public taliq::test::HandDrivenEditorFixture
{
protected:
    static juce::Label* textBoxOf (juce::Slider& slider)
    {
        for (auto* child : slider.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                return label;

        return nullptr;
    }

    // The text as the label draws it: its look-and-feel's font in the width left inside the
    // label's border, squeezed as far as JUCE squeezes a line before it cuts it short with an
    // ellipsis. Empty when the text is drawn whole.
    static juce::String cutText (juce::Label& label)
    {
        auto& look = label.getLookAndFeel();
        const auto font = look.getLabelFont (label);
        const auto area = look.getLabelBorderSize (label).subtractedFrom (label.getLocalBounds()).toFloat();
        const auto text = label.getText().trim();

        juce::GlyphArrangement glyphs;
        glyphs.addFittedText (font, text, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                              label.getJustificationType(), juce::jmax (1, (int) (area.getHeight() / font.getHeight())),
                              label.getMinimumHorizontalScale());

        juce::String drawn;

        for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
            drawn << juce::String::charToString (glyphs.getGlyph (i).getCharacter());

        return drawn == text ? juce::String() : drawn;
    }

    // The slider's member name, for the messages.
    juce::String nameOf (const juce::Slider* slider)
    {
        for (const auto& row : sliderTargets())
            if (editor->sliderNamed (row.sliderName) == slider)
                return row.sliderName;

        return "slider " + juce::String (editor->getIndexOfChildComponent (slider));
    }
};

TEST_F (ValueTextsInTheWindow, EverySliderTextFitsItsBoxAtItsEndsAndItsDoubleClickValue)
{
    auto& e = openStill();
    int slidersWithText = 0;

    for (auto* child : e.getChildren())
    {
        auto* slider = dynamic_cast<juce::Slider*> (child);

        if (slider == nullptr || slider->getTextBoxPosition() == juce::Slider::NoTextBox)
            continue;

        auto* box = textBoxOf (*slider);
        ASSERT_NE (box, nullptr);
        ASSERT_GT (box->getWidth(), 0) << nameOf (slider) << " is laid out";
        ++slidersWithText;

        for (double value : { slider->getMinimum(), slider->getMaximum(), slider->getDoubleClickReturnValue() })
        {
            slider->setValue (value, juce::dontSendNotification);
            EXPECT_EQ (cutText (*box), juce::String())
                << nameOf (slider) << " at " << value << ": \"" << box->getText()
                << "\" in a box " << box->getWidth() << " wide";
        }
    }

    EXPECT_GT (slidersWithText, 100);
}

// The frequency knobs read and take kilohertz, and still take plain hertz.
TEST_F (ValueTextsInTheWindow, FrequencyBoxesTakeHertzAndKilohertz)
{
    auto& e = openStill();

    for (auto* slider : { &e.filterLP1FreqSlider, &e.filterEQ5FreqSlider, &e.myLPFreqSlider, &e.myEQ01FreqSlider })
    {
        auto* box = textBoxOf (*slider);
        ASSERT_NE (box, nullptr);

        struct Case { const char* typed; double value; const char* shown; };
        const Case cases[] = { { "12.5k", 12500.0, "12.5k" }, { "20000", 20000.0, "20k" }, { "440", 440.0, "440" },
                               { "20k", 20000.0, "20k" }, { "50k", 20000.0, "20k" } };

        for (const auto& c : cases)
        {
            box->setText (c.typed, juce::sendNotificationSync);
            EXPECT_DOUBLE_EQ (slider->getValue(), c.value) << c.typed;
            EXPECT_EQ (box->getText(), c.shown) << c.typed;
        }
    }

    EXPECT_FLOAT_EQ (processor.filterLP1_freq->get(), 20000.0f);
    EXPECT_FLOAT_EQ (processor.myLP_f.get(), 20000.0f);
}

// The two volume knobs read decibels and take them typed.
TEST_F (ValueTextsInTheWindow, DecibelBoxesTakeDecibels)
{
    auto& e = openStill();

    for (auto* slider : { &e.masterVolSlider, &e.ampVolSlider })
    {
        auto* box = textBoxOf (*slider);
        ASSERT_NE (box, nullptr);

        struct Case { const char* typed; double value; const char* shown; };
        const Case cases[] = { { "0.0", 1.0, "0.0" }, { "-6.0206", 0.5, "-6.1" }, { "-inf", 0.0, "-inf" } };

        for (const auto& c : cases)
        {
            box->setText (c.typed, juce::sendNotificationSync);
            EXPECT_NEAR (slider->getValue(), c.value, 0.01) << c.typed;
            EXPECT_EQ (box->getText(), c.shown) << c.typed;
        }
    }
}

// Typed text that holds no number leaves every box's value as it was: the box shows it again and
// the host hears nothing. (A slider reads such text as 0: the Master Vol box jumped to 0 dB, a
// frequency box to its lowest value.)
TEST_F (ValueTextsInTheWindow, TextWithoutANumberLeavesEveryValueAsItWas)
{
    auto& e = openStill();
    taliq::test::HostEar host (processor);
    int editableBoxes = 0;

    for (auto* child : e.getChildren())
    {
        auto* slider = dynamic_cast<juce::Slider*> (child);

        if (slider == nullptr || slider->getTextBoxPosition() == juce::Slider::NoTextBox || ! slider->isTextBoxEditable())
            continue;

        auto* box = textBoxOf (*slider);
        ASSERT_NE (box, nullptr);
        ++editableBoxes;

        // Away from 0 and from the lowest value, where a box that read the text as 0 would land.
        const double low = slider->getMinimum(), span = slider->getMaximum() - low;
        slider->setValue (low + 0.63 * span, juce::sendNotificationSync);
        const double value = slider->getValue();
        ASSERT_NE (value, 0.0) << nameOf (slider);
        const auto shown = box->getText();
        host.clear();

        for (const char* typed : { "abc", "", "-", "k", "dB" })
        {
            box->setText (typed, juce::sendNotificationSync);
            EXPECT_EQ (slider->getValue(), value) << nameOf (slider) << " given \"" << typed << "\"";
            EXPECT_EQ (box->getText(), shown) << nameOf (slider) << " given \"" << typed << "\"";
        }

        EXPECT_TRUE (host.begun.isEmpty() && host.changed.isEmpty()) << nameOf (slider);
    }

    EXPECT_GT (editableBoxes, 100);
}
} // namespace
