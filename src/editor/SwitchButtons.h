#pragma once

#include "editor/ButtonColours.h"
#include "processor/PluginProcessor.h"

#include <array>

// The window's switch buttons over bool host parameters: the play section's option switches and
// the effect chain's section switches and bypass buttons. A click flips the parameter; the button
// then shows the new state by its colours and, where it has one, its caption. The display refresh
// shows the same state from the parameter on every tick.
namespace taliq::editor
{
struct SwitchButton
{
    const char* buttonName;
    juce::AudioParameterBool* TaliqAudioProcessor::* parameter;
    SwitchKind kind;
    const char* captionOn;  // nullptr: the caption never changes
    const char* captionOff;
};

// The play section's option switches and the effect chain's switches, in the window's order.
extern const std::array<SwitchButton, 5> playSwitches;
extern const std::array<SwitchButton, 12> chainSwitches;

// The switch's row by its button's member name; nullptr when there is none.
const SwitchButton* findSwitchButton (juce::StringRef buttonName);

// The caption for a state, or nullptr when the switch keeps its caption.
inline const char* switchCaption (const SwitchButton& row, bool on) noexcept
{
    return on ? row.captionOn : row.captionOff;
}

// Shows a state on the button: caption (where the switch has one) and colours.
void showSwitchState (juce::Button& button, const SwitchButton& row, bool on);

// A click: flips the parameter as one host gesture and shows the new state. Returns it.
bool clickSwitch (TaliqAudioProcessor& processor, juce::Button& button, const SwitchButton& row);

// The Slide and Arming pair: Slide lights while slideOrArming is 0, Arming for any other value.
constexpr bool isSlideSelected (int slideOrArming) noexcept { return slideOrArming == 0; }
} // namespace taliq::editor
