// Texts the window shows for values: decibels, note values, tempi, frequencies and the key-switch
// captions; and every slider's text drawn whole in its box.

#include "EditorTestSupport.h"
#include "editor/ControlValueTexts.h"
#include "editor/SliderTargets.h"

#include <gtest/gtest.h>

namespace
{
using namespace taliq::editor;
using taliq::switchFromText;   // the switches show no box; a host's field reads them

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
        { "-20", 0.1 }, { "-inf", 0.0 }, { "-INF dB", 0.0 }, { "-6,0206", 0.5 }, { "6.0206dB", 2.0 },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (gainFromDecibelText (c.text).value_or (-1.0), c.gain, 1e-5) << c.text;

    for (double gain : { 0.0, 0.1, 0.5, 1.0, 2.0, 6.0 })
        EXPECT_NEAR (gainFromDecibelText (decibelText (gain)).value_or (-1.0), gain, gain * 0.012) << gain;
}

// The equaliser gains show decibels as plain numbers and take them with the unit too, as the
// volume boxes do; "-inf" is no gain of theirs.
TEST (ValueTexts, TypedDecibelsInAPlainGainBox)
{
    struct Case { const char* text; double decibels; };
    const Case cases[] = { { "+3 dB", 3.0 }, { "-6,5dB", -6.5 }, { "3", 3.0 }, { " -0.5 DB ", -0.5 } };

    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (decibelsFromText (c.text).value_or (-100.0), c.decibels) << c.text;

    for (const char* text : { "-inf", "-inf dB", "3 dB dB", "dB 3", "3 Hz" })
        EXPECT_FALSE (decibelsFromText (text).has_value()) << text;
}

// A switch reads its own "On" and "Off" and the usual words for them, and no other number.
TEST (ValueTexts, TypedSwitchWords)
{
    for (const char* on : { "On", "on", " ON ", "true", "True", "yes", "YES", "1" })
        EXPECT_EQ (switchFromText (on), std::optional<bool> (true)) << on;

    for (const char* off : { "Off", "off", "FALSE", "no", "No", "0", " 0 " })
        EXPECT_EQ (switchFromText (off), std::optional<bool> (false)) << off;

    for (const char* text : { "2", "-1", "1.0", "+1", "00", "onn", "o n", "y", "n", "t", "Slide" })
        EXPECT_FALSE (switchFromText (text).has_value()) << text;
}

// A plain box reads one number, with a decimal point or a decimal comma, and its own unit after it.
TEST (ValueTexts, TypedPlainNumbers)
{
    struct Case { const char* text; const char* unit; double value; };
    const Case cases[] = {
        { "12.5", "", 12.5 }, { " +3 ", "", 3.0 }, { "-0.25", "", -0.25 }, { "0", "", 0.0 }, { ".5", "", 0.5 },
        { "5.", "", 5.0 }, { "1,5", "", 1.5 }, { "-6,5", "", -6.5 }, { "+,25", "", 0.25 }, { "-0", "", 0.0 },
        { "0.025 sec", " sec", 0.025 }, { "0,025sec", " sec", 0.025 }, { "2 SEC", " sec", 2.0 }, { "2", " sec", 2.0 },
    };

    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (numberFromText (c.text, c.unit).value_or (-1.0), c.value) << c.text;
}

// Text that is not one number, with the box's unit, names no value in any box's reading, so the
// box keeps its own. A slider read "--5" as 0 and "1.5.5" as 1.5.
TEST (ValueTexts, TextThatIsNotOneNumberNamesNoValue)
{
    for (const char* text : { "abc", "", "  ", "-", "+", ".", ",", "k", "dB", "Hz", "kHz", "- dB", "inf", "--5", "++5",
                              "+-5", "5-", "- 5", "1.5.5", "1,5.5", "1,000.5", "1 5", "1e3", "12abc", "7 ms", "1/2x",
                              "0x10", "5 5 dB" })
    {
        EXPECT_FALSE (numberFromText (text).has_value()) << text;
        EXPECT_FALSE (numberFromText (text, " sec").has_value()) << text;
        EXPECT_FALSE (gainFromDecibelText (text).has_value()) << text;
        EXPECT_FALSE (frequencyFromText (text).has_value()) << text;
        EXPECT_FALSE (noteValueFromText (text).has_value()) << text;
        EXPECT_FALSE (decibelsFromText (text).has_value()) << text;
        EXPECT_FALSE (switchFromText (text).has_value()) << text;
    }

    // A note value is a text of the note-value boxes only.
    EXPECT_FALSE (numberFromText ("1/16").has_value());
    EXPECT_FALSE (gainFromDecibelText ("1/16").has_value());
    EXPECT_FALSE (frequencyFromText ("1/16").has_value());

    // Another box's unit is no unit of this one.
    EXPECT_FALSE (numberFromText ("5 dB").has_value());
    EXPECT_FALSE (numberFromText ("5 sec", "%").has_value());
    EXPECT_FALSE (gainFromDecibelText ("5 sec").has_value());
    EXPECT_FALSE (frequencyFromText ("5 dB").has_value());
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

// A note value reads back to the setting that shows it, whatever spaces and case it is typed
// with; numbers are no note values.
TEST (ValueTexts, NoteValuesReadBackToTheirSetting)
{
    for (int v = 1; v <= 12; ++v)
        EXPECT_EQ (noteValueFromText (noteValueText (v)), std::optional<double> (v)) << v;

    struct Case { const char* text; double value; };
    const Case cases[] = { { " 1/16 ", 10 }, { "1/4.", 3 }, { "1/16t", 11 }, { "1 / 8 T", 9 } };

    for (const auto& c : cases)
        EXPECT_EQ (noteValueFromText (c.text), std::optional<double> (c.value)) << c.text;

    for (const char* text : { "10", "1", "1/3", "1/64", "1/4 ..", "1/16 TT", "2/4" })
        EXPECT_FALSE (noteValueFromText (text).has_value()) << text;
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
        { "12,5k", 12500.0 }, { "1,5 kHz", 1500.0 }, { "440hz", 440.0 },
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

    // The window's sliders that show their value in a box, editable or not.
    static std::vector<juce::Slider*> slidersWithATextBox (juce::Component& window)
    {
        std::vector<juce::Slider*> sliders;

        for (auto* child : window.getChildren())
            if (auto* slider = dynamic_cast<juce::Slider*> (child))
                if (slider->getTextBoxPosition() != juce::Slider::NoTextBox)
                    sliders.push_back (slider);

        return sliders;
    }

    // Types the text into the box and presses return. A box that cannot be edited by typing
    // (the alternate-picking note) is given the value it reads from the text, which is what its
    // value text stands for to anyone who reads it.
    static void enterText (juce::Slider& slider, juce::Label& box, const juce::String& text)
    {
        if (slider.isTextBoxEditable())
            box.setText (text, juce::sendNotificationSync);
        else
            slider.setValue (slider.getValueFromText (text), juce::sendNotificationSync);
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

// Every text a box shows, typed back, gives a value that shows the same text, and the very value
// where no neighbour on the slider's grid shows that text too. A box that read only the leading
// number of "1/16" landed on "1/2"; the Master Vol box read the rounded-down "-2.7" back as the
// lower edge of its band and landed a step below it, on "-2.8".
TEST_F (ValueTextsInTheWindow, EveryTextABoxShowsTypedBackGivesItsValue)
{
    processor.bpm = 128.5f;   // the tempo box at 0 shows the host's tempo, which no other value shows
    auto& e = openStill();
    int boxes = 0;

    for (auto* slider : slidersWithATextBox (e))
    {
        auto* box = textBoxOf (*slider);
        ASSERT_NE (box, nullptr);
        ++boxes;

        const double low = slider->getMinimum(), high = slider->getMaximum();
        const juce::NormalisableRange<double> grid (low, high, slider->getInterval());
        std::vector<double> values { low, high, slider->getDoubleClickReturnValue() };

        for (double proportion : { 0.1, 0.37, 0.5, 0.63, 0.9 })
            values.push_back (grid.snapToLegalValue (slider->proportionOfLengthToValue (proportion)));

        for (double value : values)
        {
            slider->setValue (value, juce::sendNotificationSync);
            const auto shown = box->getText();
            // From the far end, so the box reads the text rather than keeping the value it shows.
            slider->setValue (value - low < high - value ? high : low, juce::sendNotificationSync);

            enterText (*slider, *box, shown);
            EXPECT_EQ (box->getText(), shown) << nameOf (slider) << " at " << value;

            const auto step = slider->getInterval();
            const bool textNamesOneValue = slider->getTextFromValue (grid.snapToLegalValue (value - step)) != shown
                                        && slider->getTextFromValue (grid.snapToLegalValue (value + step)) != shown;

            if (textNamesOneValue)
            {
                EXPECT_EQ (slider->getValue(), value) << nameOf (slider) << " given \"" << shown << "\"";
            }
        }
    }

    EXPECT_GT (boxes, 100);
}

// Typed text that is not one number, with the box's unit and an optional sign, or one of the box's
// own texts, leaves every box's value as it was: the box shows it again and the host hears
// nothing. A decimal comma reads as a point. (A slider reads "abc" and "--5" as 0: the Master Vol
// box jumped to 0 dB, a frequency box to its lowest value; "1,5" read 1.)
TEST_F (ValueTextsInTheWindow, TypedTextsThatNameNoValueLeaveItAndACommaIsAPoint)
{
    auto& e = openStill();
    taliq::test::HostEar host (processor);
    int boxes = 0;

    struct Typed { const char* text; const char* sameAs; };   // sameAs nullptr: the value stays
    const Typed cases[] = {
        { "abc", nullptr }, { "", nullptr }, { "-", nullptr }, { "k", nullptr }, { "dB", nullptr },
        { "--5", nullptr }, { "+-5", nullptr }, { "5-", nullptr }, { "1.5.5", nullptr }, { "1,5.5", nullptr },
        { "1 5", nullptr }, { "-6abc", nullptr }, { "1/2x", nullptr },
        { "1,5", "1.5" }, { "-6,5", "-6.5" }, { "+0,25", "0.25" }, { "1/16", "1/16" },
    };

    for (auto* slider : slidersWithATextBox (e))
    {
        auto* box = textBoxOf (*slider);
        ASSERT_NE (box, nullptr);
        ++boxes;

        // Away from 0 and from the lowest value, where a box that read the text as 0 would land.
        const double low = slider->getMinimum(), span = slider->getMaximum() - low;
        const double start = low + 0.63 * span;
        slider->setValue (start, juce::sendNotificationSync);
        const double value = slider->getValue();
        ASSERT_NE (value, 0.0) << nameOf (slider);
        const auto shown = box->getText();
        // The note-value boxes read their "1/16"; every other box shows no such text.
        const bool showsNoteValues = slider->getTextFromValue (10.0) == "1/16";

        for (const auto& c : cases)
        {
            const auto context = nameOf (slider) + " given \"" + c.text + "\"";
            const bool keeps = c.sameAs == nullptr || (juce::String (c.sameAs) == "1/16" && ! showsNoteValues);

            if (keeps)
            {
                host.clear();
                enterText (*slider, *box, c.text);
                EXPECT_EQ (slider->getValue(), value) << context;
                EXPECT_EQ (box->getText(), shown) << context;
                EXPECT_TRUE (host.begun.isEmpty() && host.changed.isEmpty()) << context;
                continue;
            }

            // What the same box does with the text written as it shows it, from the same value.
            host.clear();
            enterText (*slider, *box, c.sameAs);
            const double expectedValue = slider->getValue();
            const auto expectedText = box->getText();
            const auto expectedBegun = host.begun, expectedChanged = host.changed, expectedEnded = host.ended;
            slider->setValue (value, juce::sendNotificationSync);

            host.clear();
            enterText (*slider, *box, c.text);
            EXPECT_EQ (slider->getValue(), expectedValue) << context;
            EXPECT_EQ (box->getText(), expectedText) << context;
            EXPECT_EQ (host.begun, expectedBegun) << context;
            EXPECT_EQ (host.changed, expectedChanged) << context;
            EXPECT_EQ (host.ended, expectedEnded) << context;

            if (showsNoteValues && juce::String (c.text) == "1/16")
            {
                EXPECT_EQ (slider->getValue(), 10.0) << context;
            }

            slider->setValue (value, juce::sendNotificationSync);
        }
    }

    EXPECT_GT (boxes, 100);
}

// The cases the boxes were seen to misread, with what the host hears of them.
TEST_F (ValueTextsInTheWindow, SeenMisreadingsReadAsShown)
{
    auto& e = openStill();
    taliq::test::HostEar host (processor);

    struct Case { juce::Slider* slider; double start; const char* typed; double value; const char* shown; };
    const Case cases[] = {
        { &e.vibNoteValSlider, 7, "1/16", 10, "1/16" },
        { &e.vibNoteValSlider, 7, "1/4 .", 3, "1/4 ." },
        { &e.apNoteSlider, 7, "1/16", 10, "1/16" },
        { &e.masterVolSlider, 0.5, "--5", 0.5, "-6.1" },
        { &e.masterVolSlider, 1, "-6,5", 0.47, "-6.6" },   // no step of 0.01 shows -6.5 dB
        { &e.masterVolSlider, 1, "1,5", 1.19, "1.5" },
        { &e.filterHP1FreqSlider, 440, "--5", 440, "440" },
        { &e.filterHP1FreqSlider, 440, "1,5k", 1500, "1500" },
        { &e.myEQ01GainSlider, 0, "-6,5", -6.5, "-6.5" },
        { &e.myEQ01GainSlider, 0, "-2,5 dB", -2.5, "-2.5" },   // as the volume boxes take their unit
        { &e.filterEQ4GainSlider, 0, "+3 dB", 3, "3.0" },
        { &e.humanizerOffSetSlider, 0.01, "0,025 sec", 0.025, "0.025 sec" },
    };

    for (const auto& c : cases)
    {
        c.slider->setValue (c.start, juce::sendNotificationSync);
        host.clear();
        enterText (*c.slider, *textBoxOf (*c.slider), c.typed);

        const auto context = nameOf (c.slider) + " given \"" + c.typed + "\"";
        EXPECT_NEAR (c.slider->getValue(), c.value, 1e-9) << context;
        EXPECT_EQ (textBoxOf (*c.slider)->getText(), c.shown) << context;
    }

    // Only the typed changes that name a value reach the host, each as one gesture.
    e.vibNoteValSlider.setValue (7, juce::sendNotificationSync);
    e.masterVolSlider.setValue (0.5, juce::sendNotificationSync);
    host.clear();
    enterText (e.masterVolSlider, *textBoxOf (e.masterVolSlider), "--5");
    enterText (e.vibNoteValSlider, *textBoxOf (e.vibNoteValSlider), "1/16");
    const int vibNoteIndex = processor.vibNoteVal->getParameterIndex();
    EXPECT_EQ (host.begun, juce::Array<int> { vibNoteIndex });
    EXPECT_EQ (host.ended, juce::Array<int> { vibNoteIndex });
    EXPECT_EQ (host.changed, juce::Array<int> { vibNoteIndex });
    EXPECT_EQ (processor.vibNoteVal->get(), 10);
    EXPECT_FLOAT_EQ (processor.masterVol->get(), 0.5f);
}
} // namespace
