#pragma once

#include "editor/ButtonColours.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <functional>
#include <optional>

// How the editor sets up its sliders, labels and text buttons, written once for every area.
namespace taliq::editor
{
// The colour sets of the buttons that never change colour (the switches' sets are in ButtonColours.h).
//                                                   fill        caption     outline
inline constexpr ButtonColourSet fixedTabColours      { 0xff660000, 0xffffffff, 0xff666666 };
inline constexpr ButtonColourSet sampleSlotColours    { 0xffcccccc, 0xff000000, 0xffaa0000 };
inline constexpr ButtonColourSet quickLoadSlotColours { 0xff000066, 0xffffffff, 0xff666666 };
inline constexpr ButtonColourSet quickSaveSlotColours { 0xff660000, 0xffffffff, 0xff666666 };
inline constexpr ButtonColourSet pageButtonColours    { 0xff660000, 0xffffffff, 0xff8e989b };

inline const ButtonColourSet& switchColours (bool on) { return colourSetFor (SwitchKind::toggle, on); }
inline const ButtonColourSet& bypassButtonColours (bool bypassed) { return colourSetFor (SwitchKind::bypass, bypassed); }

// Captions a text button, gives it a size and its colours.
void setUpButton (juce::Button& button, const juce::String& caption, int width, int height, const ButtonColourSet& colours);

// The three slot rows of a preset kind (sample load, quick load, quick save): each a caption and
// buttons 1 to 10 captioned with their number, added to the window in that order. Element 0 of
// each button array is never used.
struct SlotRow
{
    juce::Label* label;
    juce::String caption;
    juce::TextButton* buttons;
    ButtonColourSet colours;
};

void addSlotRows (juce::Component& window, std::initializer_list<SlotRow> rows, juce::LookAndFeel& labelLook);

// A label's text (without notification), justification, look-and-feel (none: the window's) and,
// when given, its font height and text colour.
struct LabelStyle
{
    juce::Justification justification = juce::Justification::centredTop;
    juce::LookAndFeel* lookAndFeel = nullptr;
    float fontHeight = 0.0f;       // 0: the default font
    bool bold = false;
    uint32_t textColour = 0;       // 0: the look-and-feel's
};

void setUpLabel (juce::Label& label, const juce::String& text, const LabelStyle& style);

// What distinguishes one slider of the window from another, besides its range and value.
struct SliderStyle
{
    juce::Slider::SliderStyle style = juce::Slider::RotaryVerticalDrag;
    double doubleClickValue = 0.0;
    int decimals = 2;
    double skewMidPoint = 0.0;     // 0: linear
    juce::Slider::TextEntryBoxPosition textBox = juce::Slider::TextBoxRight;
    int textBoxWidth = 37;
    const char* suffix = nullptr;  // nullptr: none set
    bool velocityMode = true;
    bool textBoxEditable = true;
    uint32_t trackColour = 0;      // 0: the look-and-feel's
    bool twoStepStart = false;     // move away from the range's lower end and back (value-text sliders)
    std::function<juce::String (double)> textFromValue = {};   // empty: the plain number
    std::function<std::optional<double> (const juce::String&)> valueFromText = {};   // empty: a number with the suffix
};

struct SliderRange
{
    double minimum, maximum, step;
};

// The range a slider takes from its host parameter: the same ends and step, so that showing the
// parameter's value never rounds it; the parameter's float numbers are read as the decimals they
// stand for.
SliderRange rangeOf (const juce::RangedAudioParameter& parameter);
double plainValueOf (const juce::RangedAudioParameter& parameter);

// Sets the slider up in the order the window's sliders share: style, range, double-click value,
// skew, value (asynchronous notification), decimals, suffix, text box, velocity mode,
// look-and-feel, then the listener. A text typed into its box that the box shows gives a value that
// shows it; a text that names no value leaves the value as it was.
void setUpSlider (juce::Slider& slider, const SliderStyle& style, SliderRange range, double value,
                  juce::LookAndFeel& lookAndFeel, juce::Slider::Listener& listener);

inline void setUpParameterSlider (juce::Slider& slider, const SliderStyle& style, const juce::RangedAudioParameter& parameter,
                                  juce::LookAndFeel& lookAndFeel, juce::Slider::Listener& listener)
{
    setUpSlider (slider, style, rangeOf (parameter), plainValueOf (parameter), lookAndFeel, listener);
}
} // namespace taliq::editor
