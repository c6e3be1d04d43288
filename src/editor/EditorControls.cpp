#include "editor/EditorControls.h"

#include "editor/ControlValueTexts.h"

#include <charconv>
#include <cstdlib>
#include <iterator>

namespace taliq::editor
{
void setUpButton (juce::Button& button, const juce::String& caption, int width, int height, const ButtonColourSet& colours)
{
    button.setButtonText (caption);
    button.setSize (width, height);
    applyColourSet (button, colours);
}

void setUpLabel (juce::Label& label, const juce::String& text, const LabelStyle& style)
{
    label.setText (text, juce::dontSendNotification);
    label.setJustificationType (style.justification);

    if (style.fontHeight > 0.0f)
        label.setFont (juce::Font (style.fontHeight, style.bold ? juce::Font::bold : juce::Font::plain));

    if (style.textColour != 0)
        label.setColour (juce::Label::textColourId, juce::Colour (style.textColour));

    if (style.lookAndFeel != nullptr)
        label.setLookAndFeel (style.lookAndFeel);
}

void addSlotRows (juce::Component& window, std::initializer_list<SlotRow> rows, juce::LookAndFeel& labelLook)
{
    for (const auto& row : rows)
    {
        window.addAndMakeVisible (row.label);
        setUpLabel (*row.label, row.caption, { juce::Justification::centredTop, &labelLook });

        for (int n = 1; n <= 10; ++n)
        {
            window.addAndMakeVisible (row.buttons[n]);
            setUpButton (row.buttons[n], juce::String (n), 20, 20, row.colours);
        }
    }
}

namespace
{
// The decimal number a float stands for (0.01f is 0.01, not 0.0099999998). A slider snaps in
// double precision, so a step taken over bit for bit would put a value of 1 at 0.99999998.
double decimalValueOf (float value)
{
    char text[32] = {};
    const auto written = std::to_chars (std::begin (text), std::end (text) - 1, value);
    return written.ec == std::errc() ? std::strtod (text, nullptr) : (double) value;
}

using ValueReader = std::function<std::optional<double> (const juce::String&)>;

// How many steps of the slider's grid lie between a text's number and a value that shows the text:
// the number lies inside or at the edge of the band of values that show it (a decibel text is
// rounded down, a frequency's to the hertz or the tenth of a kilohertz).
constexpr int stepsToAShownText = 2;

// The value a text typed into the slider's box names; none when the box reads no value from it.
// A text the box shows goes to a value that shows it, so retyping a text never moves the box to
// another one: the value the slider has if it shows the text, else the value on the slider's grid
// nearest to the number that does, else an end of the range (the tempo box shows the host's tempo
// at 0). Any other number is taken as it is, for the slider to snap and limit.
std::optional<double> valueNamedBy (juce::Slider& slider, const ValueReader& read, const juce::String& text)
{
    const auto number = read (text);

    if (! number.has_value())
        return std::nullopt;

    auto shows = [&] (double value) { return read (slider.getTextFromValue (value)) == number; };

    if (shows (slider.getValue()))
        return slider.getValue();

    const juce::NormalisableRange<double> grid (slider.getMinimum(), slider.getMaximum(), slider.getInterval());
    const double nearest = grid.snapToLegalValue (*number);

    for (int steps = 0; steps <= stepsToAShownText; ++steps)
        for (double candidate : { nearest - steps * grid.interval, nearest + steps * grid.interval })
            if (const double value = grid.snapToLegalValue (candidate); shows (value))
                return value;

    for (double end : { grid.start, grid.end })
        if (shows (end))
            return end;

    return number;
}
} // namespace

SliderRange rangeOf (const juce::RangedAudioParameter& parameter)
{
    const auto& range = parameter.getNormalisableRange();
    return { decimalValueOf (range.start), decimalValueOf (range.end), decimalValueOf (range.interval) };
}

double plainValueOf (const juce::RangedAudioParameter& parameter)
{
    return decimalValueOf (parameter.convertFrom0to1 (parameter.getValue()));
}

void setUpSlider (juce::Slider& slider, const SliderStyle& style, SliderRange range, double value,
                  juce::LookAndFeel& lookAndFeel, juce::Slider::Listener& listener)
{
    slider.setSliderStyle (style.style);
    slider.setRange (range.minimum, range.maximum, range.step);
    slider.setDoubleClickReturnValue (true, style.doubleClickValue, juce::ModifierKeys());

    if (style.skewMidPoint > 0.0)
        slider.setSkewFactorFromMidPoint (style.skewMidPoint);

    // The value text is in place before the value is set, so the text box shows it from the start.
    if (style.textFromValue)
        slider.textFromValueFunction = style.textFromValue;

    // The box takes back the value it showed for a text that names none, so neither the value
    // nor the host hears of it (a slider would read such a text as 0). A plain box reads a number
    // with its own unit, which the slider has already taken off when it is typed as shown.
    ValueReader read = style.valueFromText;

    if (! read)
        read = [unit = juce::String (style.suffix != nullptr ? style.suffix : "")] (const juce::String& text)
        {
            return numberFromText (text, unit);
        };

    slider.valueFromTextFunction = [&slider, read] (const juce::String& text)
    {
        return valueNamedBy (slider, read, text).value_or (slider.getValue());
    };

    if (style.twoStepStart && value == range.minimum)
    {
        // At the lower end the value would not change, so the text box would keep its first text:
        // moving it away and back (the range clamps) always leaves one change behind.
        slider.setValue (value + 1.0, juce::sendNotificationAsync);
        slider.setValue (value - 1.0, juce::sendNotificationAsync);
    }
    else
    {
        slider.setValue (value, juce::sendNotificationAsync);
    }

    slider.setNumDecimalPlacesToDisplay (style.decimals);

    if (style.suffix != nullptr)
        slider.setTextValueSuffix (style.suffix);

    slider.setTextBoxStyle (style.textBox, ! style.textBoxEditable, style.textBoxWidth, 20);

    if (style.velocityMode)
        slider.setVelocityModeParameters (1.0, 1, 0.01, true);

    if (style.trackColour != 0)
        slider.setColour (juce::Slider::trackColourId, juce::Colour (style.trackColour));

    slider.setLookAndFeel (&lookAndFeel);
    slider.addListener (&listener);
}
} // namespace taliq::editor
