#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The colour sets of the window's text buttons: fill, caption and outline (the outline that the
// version-4 look-and-feel draws around a text button). Handlers and the display refresh colour a
// button with the same sets, so a click and the next refresh agree.
namespace taliq::editor
{
struct ButtonColourSet
{
    juce::uint32 fill, caption, outline;
};

//                                            fill        caption     outline
inline constexpr ButtonColourSet onColours     { 0xffcccccc, 0xff000000, 0xffaa0000 };
inline constexpr ButtonColourSet bypassColours { 0xffc9c975, 0xff000000, 0xffaa0000 };
inline constexpr ButtonColourSet offColours    { 0xff283338, 0xffe9eaea, 0xff8e989b };

// A switch lights in the on set, a bypass button (its section bypassed) in the bypass set; both
// are dark in the off set.
enum class SwitchKind
{
    toggle,
    bypass
};

constexpr const ButtonColourSet& colourSetFor (SwitchKind kind, bool on) noexcept
{
    if (! on)
        return offColours;

    return kind == SwitchKind::bypass ? bypassColours : onColours;
}

// Sets all three colour ids of the button.
inline void applyColourSet (juce::Component& button, const ButtonColourSet& set)
{
    button.setColour (juce::TextButton::buttonColourId, juce::Colour (set.fill));
    button.setColour (juce::TextButton::textColourOffId, juce::Colour (set.caption));
    button.setColour (juce::ComboBox::outlineColourId, juce::Colour (set.outline));
}
} // namespace taliq::editor
