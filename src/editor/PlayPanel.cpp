/*
 * Builds the main page's play panel and its lower controls, the guitar type box and the master
 * volume knob, and lays out the play panel. Each control is added to the editor, then set up by a
 * shared helper. For a slider the helper ties it to its processor parameter; for a button it sets
 * text, size and colours. Switch buttons start lit or unlit from their parameter's current value.
 * layoutPlayPanel moves the play controls and the chord read-outs by opposite offsets of 0 and
 * 2000, so that one group stands where it is placed and the other lies 2000 to the right.
 */
#include "editor/PluginEditor.h"

#include "editor/ControlValueTexts.h"
#include "editor/EditorControls.h"
#include "editor/EditorLayout.h"
#include "editor/RefreshRules.h"
#include "processor/PluginProcessor.h"

using namespace taliq::editor;

namespace
{
// The chord-mode help lines, in the order they stand; each ends in a line feed.
constexpr const char* chordHelpTexts[] = {
    "(E3) and (E4) Stop\n",
    "(F3) Low strings Down stroke, (F#3) Low strings Up stroke\n",
    "(G3) High strings Down stroke, (G#3) High strings Up stroke\n",
    "(A3) Middle strings Down stroke, (A#3) Middle strings Up stroke\n",
    "(C4) All strings Down stroke, (C#4) All strings Up stroke\n",
    "(D4) Mute the lowest note Down, (D#4) Mute the lowest note Up\n",
    "(F4) Low strings Mute Down stroke, (F#4) Low strings Mute Up stroke\n",
    "(G4) High strings Mute Down stroke, (G#4) High strings Mute Up stroke\n",
    "(A4) Middle strings Mute Down stroke, (A#4) Middle strings Mute Up stroke\n",
    "(B4) Lowest note\n",
    "(C5) (D5) (E5) (F5) (G5) (A5) 6th string to 1st string\n",
};

} // namespace

void TaliqAudioProcessorEditor::buildPlayPanel()
{
    auto& p = *audioProcessor;
    const LabelStyle plain { juce::Justification::centredTop, &plainLookAndFeel };

    addAndMakeVisible (fretboard);
    // Set from the page shown when the window is built.
    fretboard.hidden = p.settingPage;

    addAndMakeVisible (positionHintPanel);
    addAndMakeVisible (chordNameLabel);
    // Shows the chord name at once in 42-point grey; refreshChordReadouts replaces the text on
    // each refresh.
    setUpLabel (chordNameLabel, chordNameForDisplay(),
                { juce::Justification::centredTop, &plainLookAndFeel, 42.0f, false, 0xff444444 });

    // The four knob backdrops are added before the knobs, so each knob is drawn in front of its
    // backdrop.
    for (auto* backdrop : { &pbDnBackground, &pbUpBackground, &vibValBackground, &vibNoteValBackground })
        addAndMakeVisible (backdrop);

    addAndMakeVisible (downTuningSlider);
    setUpParameterSlider (downTuningSlider, { .doubleClickValue = 0, .decimals = 0, .textBoxWidth = 30 },
                          *p.downTuning, knob36LookAndFeel, *this);
    addAndMakeVisible (downTuningLabel);
    setUpLabel (downTuningLabel, "Down Tuning", plain);
    addAndMakeVisible (fineTuningSlider);
    setUpParameterSlider (fineTuningSlider, { .doubleClickValue = 0, .decimals = 0, .textBoxWidth = 30 },
                          *p.fineTuning, knob36LookAndFeel, *this);
    addAndMakeVisible (fineTuningLabel);
    setUpLabel (fineTuningLabel, "Fine Tuning", plain);

    addAndMakeVisible (autoChopButton);
    // Each switch button starts lit or unlit from its parameter's value at build time;
    // refreshMainPage keeps it current afterwards.
    setUpButton (autoChopButton, "Auto Chop", 100, 20, switchColours (p.isAutoChop->get()));
    addAndMakeVisible (autoUnisonBendButton);
    setUpButton (autoUnisonBendButton, "Auto Unison Bend", 100, 20,
                 switchColours (p.isAutoUnisonBend->get()));

    addAndMakeVisible (pickupLabel);
    setUpLabel (pickupLabel, "Pickup", { juce::Justification::centredTop, nullptr, 0.0f, false, 0xffffffff });
    addAndMakeVisible (pickupSlider);
    // The pickup is a horizontal linear slider with no text box; a double-click sets it to 1.
    setUpParameterSlider (pickupSlider,
                          { .style = juce::Slider::LinearHorizontal, .doubleClickValue = 1, .decimals = 0,
                            .textBox = juce::Slider::NoTextBox, .textBoxWidth = 0, .suffix = "", .trackColour = 0xff273339 },
                          *p.pickup, plainLookAndFeel, *this);

    addAndMakeVisible (positionHintLabel);
    // Text shown until refreshChordReadouts finds a hint for the position key.
    setUpLabel (positionHintLabel, "The current position is at the 0 fret. Move to the nearest position.",
                { juce::Justification::left, &plainLookAndFeel, 13.0f, false, 0xffffffff });

    addAndMakeVisible (chordModeButton);
    setUpButton (chordModeButton, "Chord Mode (G-1)", 100, 20, switchColours (p.isChordMode.get()));

    // Label i gets chordHelpTexts[i], so this array and chordHelpTexts must keep the same order.
    // helpLabelNamed in the refresh lists the same eleven labels by name.
    juce::Label* helpLabels[] = { &stopHelpLabel, &lowStrumHelpLabel, &highStrumHelpLabel, &middleStrumHelpLabel,
                                  &allStrumHelpLabel, &muteLowestHelpLabel, &lowMuteStrumHelpLabel,
                                  &highMuteStrumHelpLabel, &middleMuteStrumHelpLabel, &lowestNoteHelpLabel,
                                  &singleStringHelpLabel };

    // The count comes from helpLabels, so chordHelpTexts must have at least as many entries.
    for (size_t i = 0; i < std::size (helpLabels); ++i)
    {
        addAndMakeVisible (helpLabels[i]);
        setUpLabel (*helpLabels[i], chordHelpTexts[i],
                    { juce::Justification::left, &plainLookAndFeel, 13.0f, false, 0xffffffff });
    }

    addAndMakeVisible (soLockButton);
    // SoLock starts with offColours and is switched to onColours only when its parameter is on,
    // instead of going through switchColours.
    setUpButton (soLockButton, "SoLock", 100, 20, offColours);

    if (p.isSoLock->get())
        applyColourSet (soLockButton, onColours);

    // Built after the help labels, so these later children lie in front of the earlier ones.
    buildKeySwitchDisplay();
    buildPlayPanelLowerControls();
}

void TaliqAudioProcessorEditor::buildPlayPanelLowerControls()
{
    auto& p = *audioProcessor;
    const LabelStyle plain { juce::Justification::centredTop, &plainLookAndFeel };

    addAndMakeVisible (stringNoiseVolSlider);
    // A double-click returns the knob to 0.5; its value is shown with two decimals.
    setUpParameterSlider (stringNoiseVolSlider, { .doubleClickValue = 0.5, .decimals = 2, .textBoxWidth = 40 },
                          *p.stringNoiseVol, knob36LookAndFeel, *this);
    addAndMakeVisible (stringNoiseVolLabel);
    setUpLabel (stringNoiseVolLabel, "String Noise Vol", plain);

    addAndMakeVisible (pbDnSlider);
    setUpParameterSlider (pbDnSlider, { .doubleClickValue = 6, .decimals = 0, .textBoxWidth = 30 },
                          *p.pbDn, knob36LookAndFeel, *this);
    addAndMakeVisible (pbDnLabel);
    setUpLabel (pbDnLabel, "PB Down", plain);
    addAndMakeVisible (pbUpSlider);
    setUpParameterSlider (pbUpSlider, { .doubleClickValue = 2, .decimals = 0, .textBoxWidth = 30 },
                          *p.pbUp, knob36LookAndFeel, *this);
    addAndMakeVisible (pbUpLabel);
    setUpLabel (pbUpLabel, "PB Up", plain);
    addAndMakeVisible (vibValSlider);
    setUpParameterSlider (vibValSlider, { .doubleClickValue = 2, .decimals = 1, .textBoxWidth = 30 },
                          *p.vibVal, knob36LookAndFeel, *this);
    addAndMakeVisible (vibValLabel);
    setUpLabel (vibValLabel, "Vibrato", plain);
    addAndMakeVisible (vibNoteValSlider);
    // The rate's text and typed values go through noteValueText and noteValueFromText, and a
    // double-click sets 9.
    setUpParameterSlider (vibNoteValSlider, { .doubleClickValue = 9, .decimals = 0, .textBoxWidth = 40, .twoStepStart = true,
                                              .textFromValue = noteValueText, .valueFromText = noteValueFromText },
                          *p.vibNoteVal, knob36LookAndFeel, *this);
    addAndMakeVisible (vibNoteValLabel);
    setUpLabel (vibNoteValLabel, "Vibrato Rate", plain);

    // Exactly one of the pair is lit, from the one parameter.
    const bool slideChosen = p.slideOrArming->get() == 0;
    // slideOrArming 0 lights Slide, and any other value lights Arming.
    addAndMakeVisible (slideButton);
    setUpButton (slideButton, "Slide", 46, 18, switchColours (slideChosen));
    addAndMakeVisible (armingButton);
    setUpButton (armingButton, "Arming", 46, 18, switchColours (! slideChosen));

    addAndMakeVisible (autoReleaseButton);
    setUpButton (autoReleaseButton, "Auto Release", 100, 20, switchColours (p.isAutoRelease->get()));
    addAndMakeVisible (autoReleaseTimeSlider);
    // The skew mid-point and the double-click value are both 1, so a double-click puts the knob at
    // the middle of its travel.
    setUpParameterSlider (autoReleaseTimeSlider,
                          { .doubleClickValue = 1, .decimals = 2, .skewMidPoint = 1, .textBoxWidth = 40, .suffix = "" },
                          *p.autoReleaseTime, knob36LookAndFeel, *this);
    addAndMakeVisible (autoReleasePButton);
    setUpButton (autoReleasePButton, "Auto Release Plus", 100, 20,
                 switchColours (p.isAutoReleaseP->get()));
    addAndMakeVisible (autoReleasePVeloSlider);
    // As with the release time, the mid-point and the double-click value are both 63.
    setUpParameterSlider (autoReleasePVeloSlider,
                          { .doubleClickValue = 63, .decimals = 0, .skewMidPoint = 63, .textBoxWidth = 40, .suffix = "" },
                          *p.autoReleasePVelo, knob36LookAndFeel, *this);
}

void TaliqAudioProcessorEditor::buildGuitarTypeBox()
{
    addAndMakeVisible (guitarTypeLabel);
    setUpLabel (guitarTypeLabel, "Guitar Type", { juce::Justification::centredTop, &plainLookAndFeel });

    addAndMakeVisible (guitarTypeBox);
    // Ids run from 2 to 5, since a ComboBox keeps 0 for no selection. Type 1, which showPage also
    // treats as electric, has no item of its own.
    guitarTypeBox.addItem ("Electric", 2);
    guitarTypeBox.addItem ("Acoustic Finger", 3);
    guitarTypeBox.addItem ("Acoustic Pick", 4);
    guitarTypeBox.addItem ("Classical", 5);
    guitarTypeBox.setEditableText (false);
    // The editor hears the box's changes through its comboBoxChanged callback.
    guitarTypeBox.addListener (this);

    // Besides selecting its item, the box's menu runs the item's action once it has closed: the
    // one way to see "Electric" chosen while the box already shows it.
    for (juce::PopupMenu::MenuItemIterator items (*guitarTypeBox.getRootMenu()); items.next();)
        if (auto& item = items.getItem(); item.itemID == 2)
            item.action = [safeThis = juce::Component::SafePointer<TaliqAudioProcessorEditor> (this)]
            {
                // The SafePointer is null once the editor is deleted, so a menu closing after that
                // calls nothing.
                if (safeThis != nullptr)
                    safeThis->electricChosen();
            };

    // Opening the window changes no sound: the echo of the box showing the type is no choice, so
    // the processor keeps its type.
    showGuitarTypeInBox();
}

void TaliqAudioProcessorEditor::buildMasterVolume()
{
    const LabelStyle plain { juce::Justification::centredTop, &plainLookAndFeel };

    addAndMakeVisible (masterVolLabel);
    setUpLabel (masterVolLabel, "Master Vol", plain);
    addAndMakeVisible (masterVolUnitLabel);
    setUpLabel (masterVolUnitLabel, "dB", plain);
    addAndMakeVisible (masterVolSlider);
    // The knob's value is a gain, shown and typed in decibels through decibelText and
    // gainFromDecibelText; a double-click sets gain 1.
    setUpParameterSlider (masterVolSlider,
                          { .doubleClickValue = 1, .decimals = 2, .textBox = juce::Slider::TextBoxBelow,
                            .textBoxWidth = 50, .twoStepStart = true, .textFromValue = decibelText, .valueFromText = gainFromDecibelText },
                          *audioProcessor->masterVol, knob50LookAndFeel, *this);
}

//==================================================================================================
void TaliqAudioProcessorEditor::layoutPlayPanel (int xOffset)
{
    // Only the play controls and the chord read-outs take the offset; the string noise placements
    // always stand where their Y fields put them.
    applyPlacements (playControlPlacements (*this), xOffset);
    applyPlacements (stringNoisePlacements (*this));

    // The read-outs come in exactly when the play controls go out.
    applyPlacements (chordReadoutPlacements (*this), xOffset == 2000 ? 0 : 2000);

    // The key switches move with the play controls, by the same offset, at stringSelectKeysY.
    layoutKeySwitchDisplay (xOffset, stringSelectKeysY);
}
