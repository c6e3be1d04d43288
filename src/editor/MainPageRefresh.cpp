/*
 * Brings the main page's controls up to date with the processor's values. refreshMainPage re-shows
 * each bound slider that is not on the setting page, the chord-mode switch and play panel
 * placement, both switch tables, the slide/arming pair and the two toggles, and repaints when
 * edits are tracked. It then refreshes the key-switch display and the chord read-outs. The
 * key-switch display keeps shown* copies of the processor's key state and lays out again only when
 * a compared value differs from its copy, so a refresh with nothing new does no layout work.
 */
#include "editor/PluginEditor.h"

#include "editor/ControlValueTexts.h"
#include "editor/EditTracking.h"
#include "editor/EditorControls.h"
#include "editor/SliderTargets.h"
#include "editor/SwitchButtons.h"
#include "processor/PluginProcessor.h"

#include <variant>

using namespace taliq::editor;

namespace
{
// Text colours shared by the chord help lines and the position hint: lit for a held key or latched
// position, unlit otherwise.
constexpr uint32_t helpLineLit = 0xffff0000, helpLineUnlit = 0xffffffff;

// The setting page's sliders; every other slider the handler knows belongs to the main page.
bool isSettingPageSlider (TaliqAudioProcessorEditor& e, const juce::Slider* slider)
{
    // Only indices 1 to 8 of harmonicsVolSliders are compared; a slider at index 0 falls through
    // to the list below.
    for (int n = 1; n <= 8; ++n)
        if (slider == &e.harmonicsVolSliders[n])
            return true;

    for (auto* s : { &e.midiChannelSlider, &e.humanizerSoundSlider, &e.humanizerOffSetSlider,
                     &e.pickNoiseVolumeSlider, &e.pickingStrengthSlider, &e.legatoSampleOffSetPSlider,
                     &e.legatoSampleOffSetHSlider, &e.strummingNoiseVolSlider, &e.resonanceVolSlider,
                     &e.sustainOffSetSlider, &e.muteOffSetSlider, &e.brightnessSlider,
                     &e.chordMuteSampleReleaseSlider, &e.soloMuteSampleReleaseSlider, &e.apTempoSlider,
                     &e.apNoteSlider, &e.soundQualitySlider, &e.voicesPerGroupSlider })
        if (slider == s)
            return true;

    // Any slider not named above counts as main page, so a new setting-page slider must be listed
    // here or refreshMainPage will refresh it too.
    return false;
}

// Finds a help label by exact comparison with its name; an unknown name gives nullptr, which
// refreshChordReadouts passes over.
juce::Label* helpLabelNamed (TaliqAudioProcessorEditor& e, juce::StringRef name)
{
    const std::pair<const char*, juce::Label*> labels[] = {
        { "stopHelpLabel", &e.stopHelpLabel },
        { "lowStrumHelpLabel", &e.lowStrumHelpLabel },
        { "highStrumHelpLabel", &e.highStrumHelpLabel },
        { "middleStrumHelpLabel", &e.middleStrumHelpLabel },
        { "allStrumHelpLabel", &e.allStrumHelpLabel },
        { "muteLowestHelpLabel", &e.muteLowestHelpLabel },
        { "lowMuteStrumHelpLabel", &e.lowMuteStrumHelpLabel },
        { "highMuteStrumHelpLabel", &e.highMuteStrumHelpLabel },
        { "middleMuteStrumHelpLabel", &e.middleMuteStrumHelpLabel },
        { "lowestNoteHelpLabel", &e.lowestNoteHelpLabel },
        { "singleStringHelpLabel", &e.singleStringHelpLabel },
    };

    for (const auto& [labelName, label] : labels)
        if (juce::StringRef (labelName) == name)
            return label;

    return nullptr;
}
} // namespace

void TaliqAudioProcessorEditor::refreshMainPage()
{
    auto& p = *audioProcessor;

    showGuitarTypeInBox();

    // Setting-page sliders are skipped, so only main-page sliders are refreshed here.
    for (auto& bound : boundSliders)
        if (! isSettingPageSlider (*this, bound.slider))
            refreshSlider (*bound.slider);

    const bool chordMode = p.isChordMode.get();
    applyColourSet (chordModeButton, switchColours (chordMode));
    // In chord mode the play controls are shifted 2000 to the right; layoutPlayPanel moves the
    // chord read-outs the other way at the same time.
    layoutPlayPanel (chordMode ? 2000 : 0);

    // Generic over the row type, so the same loop serves playSwitches and chainSwitches. Each
    // row's button is looked up by name, and a name with no button is passed over. The state comes
    // from the processor member that the row's member pointer selects.
    auto showSwitches = [this, &p] (const auto& table)
    {
        for (const auto& row : table)
            if (auto* button = switchButtonNamed (row.buttonName))
                showSwitchState (*button, row, (p.*row.parameter)->get());
    };

    showSwitches (playSwitches);
    showSwitches (chainSwitches);

    showSlideOrArming();

    noGlassesToggle.setToggleState (p.noGlasses.get(), juce::dontSendNotification);
    catBgToggle.setToggleState (p.bgIsCat.get(), juce::dontSendNotification);

    // The whole window is repainted only when trackMainPageEdits reports needsRepaint.
    if (trackMainPageEdits (p).needsRepaint)
        repaintWholeWindow();

    refreshKeySwitchDisplay();
    refreshChordReadouts();
}

void TaliqAudioProcessorEditor::refreshKeySwitchDisplay()
{
    const auto& p = *audioProcessor;
    const bool chordMode = p.isChordMode.get();

    // The string-select keys keep what they showed while chord mode is on; the playing-mode keys
    // follow in and out of it.
    const bool panic = p.isPanicHeld.get(), slideHeld = p.isSlideKeyHeld.get(), forced = p.isStringForced.get(),
               noiseOff = p.isNoiseOffHeld.get();
    const int32_t direction = p.pickDirectionKey.get(), stringKey = p.stringKey.get(), mode = p.playMode.get();

    // In chord mode the string-select state is not compared at all, so its shown* copies keep
    // their pre-chord values. After leaving chord mode the comparison is against those, and a
    // layout follows only if something changed meanwhile.
    const bool stringsChanged = ! chordMode
                                && (panic != shownPanicHeld || slideHeld != shownSlideKeyHeld || forced != shownStringForced
                                    || noiseOff != shownNoiseOffHeld || direction != shownPickDirectionKey
                                    || stringKey != shownStringKey);
    const bool modeChanged = mode != shownPlayMode;

    // Nothing compared has changed, so the colour reset and the layout are both skipped.
    if (! stringsChanged && ! modeChanged)
        return;

    resetKeyCaptionColours();
    // Example: in chord mode the offset is 2000, so the key switches are moved 2000 to the right
    // together with the play controls.
    layoutKeySwitchDisplay (chordMode ? 2000 : 0, stringSelectKeysY);

    // Only compared values are stored, so the string-select copies stay frozen for as long as
    // chord mode lasts.
    if (stringsChanged)
    {
        shownPanicHeld = panic;
        shownSlideKeyHeld = slideHeld;
        shownStringForced = forced;
        shownNoiseOffHeld = noiseOff;
        shownPickDirectionKey = direction;
        shownStringKey = stringKey;
    }

    // The play mode is compared in and out of chord mode, so it is always recorded.
    shownPlayMode = mode;
}

void TaliqAudioProcessorEditor::refreshChordReadouts()
{
    const auto& p = *audioProcessor;

    // positionHintText gives no text for some keys; the label then keeps its previous text, while
    // its colour below is still updated.
    if (const auto hint = positionHintText (p.chordPositionKey.get()))
        positionHintLabel.setText (*hint, juce::dontSendNotification);

    positionHintLabel.setColour (juce::Label::textColourId,
                                 juce::Colour (p.isChordPositionLatched.get() ? helpLineLit : helpLineUnlit));
    chordNameLabel.setText (chordNameForDisplay(), juce::dontSendNotification);

    // Each help line is lit when isHelpLineLit matches it against the held help key; a line whose
    // label name is unknown is skipped.
    for (const auto& line : chordHelpLines)
        if (auto* label = helpLabelNamed (*this, line.labelName))
            label->setColour (juce::Label::textColourId,
                              juce::Colour (isHelpLineLit (line, p.chordHelpKeyHeld) ? helpLineLit : helpLineUnlit));
}
