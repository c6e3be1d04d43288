/*
 * Builds the preset row with its slot rows and sample-reset dialog, and lays out whichever page
 * the processor's settingPage flag selects. showPage first assigns every Y field, sending
 * main-page ones to hiddenY while the setting page is shown. It then applies the placement tables,
 * which read those fields. The assignments must therefore come before the applyPlacements calls,
 * and a new control's Y field must be set in the first block or it keeps its old place.
 */
#include "editor/PluginEditor.h"

#include "editor/EditorControls.h"
#include "editor/EditorLayout.h"
#include "processor/PluginProcessor.h"

using namespace taliq::editor;

void TaliqAudioProcessorEditor::buildPresetRow()
{
    // The effect-chain backdrops lie under the preset row and every later control.
    addAndMakeVisible (chainBackground);
    addAndMakeVisible (chainTabBackground);
    addAndMakeVisible (chainPanelBackground);

    addAndMakeVisible (presetNameLabel);
    setUpLabel (presetNameLabel, audioProcessor->nowPresetName,
                { juce::Justification::topLeft, &plainLookAndFeel, 24.0f, true });

    addAndMakeVisible (loadPresetButton);
    loadPresetButton.setButtonText ("Load Preset");
    loadPresetButton.setSize (100, 20);
    addAndMakeVisible (savePresetButton);
    savePresetButton.setButtonText ("Save Preset");
    savePresetButton.setSize (100, 20);
    addAndMakeVisible (presetSlotMarker);

    // Three rows built the same way, each from a caption label and its text, a button array and
    // that row's colour set.
    addSlotRows (*this,
                 { { &sampleSlotLabel, "Load from Sample Preset", sampleSlotButtons, sampleSlotColours },
                   { &quickLoadLabel, "Load from Quick Preset", quickLoadButtons, quickLoadSlotColours },
                   { &quickSaveLabel, "Save to Quick Preset", quickSaveButtons, quickSaveSlotColours } },
                 plainLookAndFeel);

    addAndMakeVisible (forceUpdateSamplesButton);
    // Built on both pages, but its Y is set by showPage so that it stands only on the setting
    // page.
    setUpButton (forceUpdateSamplesButton, "Forced updating of sample files.", 200, 20, quickSaveSlotColours);
    addAndMakeVisible (resetSamplesPanel);
    addAndMakeVisible (resetSamplesMessageLabel);
    setUpLabel (resetSamplesMessageLabel, "Reset the Sample Preset Files to default settings.\nAre you sure?",
                { juce::Justification::centredTop, nullptr, 0.0f, false, 0xffffffff });
    addAndMakeVisible (resetSamplesOkButton);
    setUpButton (resetSamplesOkButton, "OK", 80, 20, onColours);
    addAndMakeVisible (resetSamplesCancelButton);
    setUpButton (resetSamplesCancelButton, "Cancel", 80, 20, onColours);
}

void TaliqAudioProcessorEditor::showPage()
{
    const auto& p = *audioProcessor;
    // Every main-page Y goes through mainY, so on the setting page each of them becomes hiddenY.
    const bool main = ! p.settingPage;
    const int type = p.guitarType.get();
    // Guitar types 1 and 2 count as electric; only those show Auto Chop and the pickup slider.
    const bool electric = type == 1 || type == 2;
    auto mainY = [main] (int y) { return main ? y : hiddenY; };

    // These rows keep the same place on both pages.
    marginX = 15;
    pageButtonY = 640;
    loadPresetY = savePresetY = 10;
    sampleRowY = 33;
    quickLoadRowY = 53;
    quickSaveRowY = 78;

    pageButton.setButtonText (main ? "To Setting" : "To Main");
    // The sample update button shows only on the setting page, one row below quick save: 78 + 25 =
    // 103.
    forceUpdateSamplesButtonY = main ? hiddenY : quickSaveRowY + 25;
    masterVolSliderY = mainY (10);
    guitarTypeBoxY = mainY (120);
    downTuningSliderY = fineTuningSliderY = mainY (230);
    autoChopButtonY = mainY (electric ? 230 : hiddenY);
    autoUnisonBendButtonY = mainY (230);
    pickupSliderY = mainY (electric ? 375 : hiddenY);
    soLockButtonY = mainY (soLockButtonBaseY);
    chordModeButtonY = mainY (385);
    amplifierButtonY = mainY (170);
    allBypassButtonY = mainY (195);
    // The tab row needs the chain area open as well as the main page.
    tabRowY = main && p.chainAreaOpen ? 195 : hiddenY;
    fretboardY = mainY (275);
    stringNoiseVolSliderY = pbDnSliderY = pbUpSliderY = vibValSliderY = vibNoteValSliderY = mainY (510);
    slideButtonY = armingButtonY = mainY (568);
    autoReleaseButtonY = autoReleaseTimeSliderY = mainY (610);
    autoReleasePButtonY = autoReleasePVeloSliderY = mainY (654);
    stringSelectKeysY = playModeKeysY = mainY (440);
    noGlassesToggleY = catBgToggleY = mainY (666);

    // Set on each page switch, since paint draws a different background for each page.
    needsRepaint = true;

    // The placement tables read the Y fields set above, so they must run after those assignments.
    applyPlacements (mainPresetRowPlacements (*this));
    applyPlacements (fixedMainPagePlacements (*this));
    applyPlacements (tabColumnPlacements (*this));

    relayoutChainArea();
    // The play panel is shifted out only on the main page in chord mode; on the setting page its
    // controls are already at hiddenY.
    layoutPlayPanel (main && p.isChordMode.get() ? 2000 : 0);

    placeSettingPage();
    applyPlacements (settingLowerRowPlacements (*this));

    // Centres the fretboard on the first neck picture's width, 3 to the left of the window's
    // middle. For example, a width of 600 in a 720-wide window gives x = 360 - 300 - 3 = 57.
    const int neckWidth = fretboard.positionNeckImages[0].getWidth();
    fretboard.setBounds (getWidth() / 2 - neckWidth / 2 - 3, fretboardY, neckWidth, 100);
}
