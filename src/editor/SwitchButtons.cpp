/*
 * Holds the window's two switch tables, each row tying a button's member name to a bool parameter
 * of the processor, a kind and optional captions, and the functions that act on them.
 * findSwitchButton looks a name up in the play switches first, then in the chain switches.
 * clickSwitch flips the row's parameter and hands the state that comes back to showSwitchState,
 * which sets the caption where the row has one and the colours picked by kind and state.
 */
#include "editor/SwitchButtons.h"

#include "editor/ParameterGesture.h"

namespace taliq::editor
{
namespace
{
using P = TaliqAudioProcessor;
}

//  button                        parameter               kind                caption on       caption off
const std::array<SwitchButton, 5> playSwitches { {
    { "autoChopButton",         &P::isAutoChop,         SwitchKind::toggle, nullptr,         nullptr },
    { "autoUnisonBendButton",   &P::isAutoUnisonBend,   SwitchKind::toggle, nullptr,         nullptr },
    { "autoReleaseButton",      &P::isAutoRelease,      SwitchKind::toggle, nullptr,         nullptr },
    { "autoReleasePButton",     &P::isAutoReleaseP,     SwitchKind::toggle, nullptr,         nullptr },
    { "soLockButton",           &P::isSoLock,           SwitchKind::toggle, nullptr,         nullptr },
} };

// Bypass rows have no captions, so only their colours change. Among the toggles, only the section
// switches from preEQ to reverb have captions.
const std::array<SwitchButton, 12> chainSwitches { {
    { "ampAllBypassButton",     &P::is_ampAllBypass,    SwitchKind::bypass, nullptr,         nullptr },
    { "insertBypassButton",     &P::is_insert_b,        SwitchKind::bypass, nullptr,         nullptr },
    { "ampBypassButton",        &P::is_amp_b,           SwitchKind::bypass, nullptr,         nullptr },
    { "cabinetBypassButton",    &P::is_cabinet_b,       SwitchKind::bypass, nullptr,         nullptr },
    { "effectBypassButton",     &P::is_effect_b,        SwitchKind::bypass, nullptr,         nullptr },
    { "preEQButton",            &P::is_preEQ,           SwitchKind::toggle, "ON",            "OFF" },
    { "distortionButton",       &P::isDistortion,       SwitchKind::toggle, "ON",            "OFF" },
    { "postEQButton",           &P::is_postEQ,          SwitchKind::toggle, "ON",            "OFF" },
    { "stereoButton",           &P::is_stereo,          SwitchKind::toggle, "Stereo\nON",    "Stereo\nOFF" },
    { "delayButton",            &P::is_delay,           SwitchKind::toggle, "Delay ON",      "Delay OFF" },
    { "reverbButton",           &P::is_reverb,          SwitchKind::toggle, "Reverb ON",     "Reverb OFF" },
    { "delayLinkButton",        &P::is_delayLink,       SwitchKind::toggle, nullptr,         nullptr },
} };

const SwitchButton* findSwitchButton (juce::StringRef buttonName)
{
    // The lambda takes either array through auto. Comparing as StringRef matches the row's text by
    // content, not by pointer.
    auto findIn = [buttonName] (const auto& table) -> const SwitchButton*
    {
        for (const auto& row : table)
            if (juce::StringRef (row.buttonName) == buttonName)
                return &row;

        // nullptr here lets the caller go on to the next table.
        return nullptr;
    };

    // A name present in both tables would resolve to its play row.
    if (const auto* row = findIn (playSwitches))
        return row;

    return findIn (chainSwitches);
}

void showSwitchState (juce::Button& button, const SwitchButton& row, bool on)
{
    // The text is left untouched when the row's caption for this state is nullptr.
    if (const auto* caption = switchCaption (row, on))
        button.setButtonText (caption);

    applyColourSet (button, colourSetFor (row.kind, on));
}

bool clickSwitch (TaliqAudioProcessor& processor, juce::Button& button, const SwitchButton& row)
{
    // The state returned by the flip drives the display, not the button's own toggle state.
    const bool on = toggleFromWindow (*(processor.*row.parameter));
    showSwitchState (button, row, on);
    return on;
}
} // namespace taliq::editor
