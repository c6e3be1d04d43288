#include "editor/PluginEditor.h"

#include "editor/EditorControls.h"
#include "editor/EditorLayout.h"
#include "editor/EmbeddedImages.h"
#include "platform/WindowShowing.h"
#include "processor/PluginProcessor.h"

using taliq::editor::embeddedImage;

namespace
{
constexpr int displayTickMilliseconds = 20;
} // namespace

TaliqAudioProcessorEditor::TaliqAudioProcessorEditor (TaliqAudioProcessor& processorToEdit)
    : juce::AudioProcessorEditor (&processorToEdit),
      audioProcessor (&processorToEdit),
      mainBgImage (embeddedImage ("taliq_bg_1_png")),
      settingBgImage (embeddedImage ("taliq_bg_2_png")),
      catBgImage (embeddedImage ("taliq_bg_c1_png")),
      catGlassesBgImage (embeddedImage ("taliq_bg_c1_g_png")),
      titleImage (embeddedImage ("taliq_bg_title_png")),
      bodyImage1 (embeddedImage ("taliq_body_png")),
      bodyImage2 (embeddedImage ("taliq_body2_png")),
      bodyImage3 (embeddedImage ("taliq_body3_png")),
      bodyImage5 (embeddedImage ("taliq_body5_png"))
{
    fretboard.audioProcessor = audioProcessor;

    // Children are added in this order, so a later one lies above an earlier one where they meet.
    buildPlayPanel();
    buildSettingPage();
    buildPresetRow();
    buildGuitarTypeBox();
    buildChainHeader();
    buildTabPresetRow (1);
    buildInsertPanel();
    buildTabPresetRow (2);
    buildAmpPanel();
    buildTabPresetRow (3);
    buildCabinetPanel();
    buildTabPresetRow (4);
    buildEffectPanel();
    buildMasterVolume();
    buildVersionLabel();
    buildNameDialog();
    wirePresetBrowser();

    // The first size change lays out the page the processor last showed; every control already exists.
    setSize (taliq::editor::windowWidth, taliq::editor::windowHeight);

    // The handlers know each slider's target and take in the guitar type the window opens with,
    // so the echoes of what the construction showed leave the sound alone.
    bindSliders();
    wireControls();
    handledGuitarType = audioProcessor->guitarType.get();
    lookLastRepainted = lookOfProcessor();   // the window's first paint shows it whole
    isSliderPressed = [] (const juce::Slider& slider) { return slider.isMouseButtonDown(); };
    nowMilliseconds = [] { return (uint64_t) juce::Time::getMillisecondCounterHiRes(); };

    displayTimer.callback = [this] (CustomTimer&) { refreshFromProcessor(); };
    displayTimer.startTimer (displayTickMilliseconds);
    showingWatch.callback = [this] (CustomTimer&) { followShowing(); };
    showingWatch.startTimer (200);
}

TaliqAudioProcessorEditor::~TaliqAudioProcessorEditor()
{
    showingWatch.stopTimer();
    displayTimer.stopTimer();

    // A window closed while the mouse holds a slider ends the drag's gestures, so the host is
    // not left waiting for the touch to end; the slider's own end of the drag comes too late.
    for (auto& bound : boundSliders)
    {
        bound.slider->removeListener (this);
        bound.drag.end();
    }

    // Sliders let go of their look-and-feel first; the look-and-feels, declared before every
    // control, are destroyed after all of them.
    for (auto* slider : slidersWithLookAndFeel())
        slider->setLookAndFeel (nullptr);
}

void TaliqAudioProcessorEditor::visibilityChanged()      { followShowing(); }
void TaliqAudioProcessorEditor::parentHierarchyChanged() { followShowing(); }

void TaliqAudioProcessorEditor::followShowing()
{
    const bool onScreen = taliq::platform::isOnScreen (*this);
    hasBeenOnScreen = hasBeenOnScreen || onScreen;

    // A window not yet shown keeps its timers, as it was opened with them.
    if (! hasBeenOnScreen || resting == ! onScreen)
        return;

    resting = ! onScreen;

    if (resting)
    {
        displayTimer.stopTimer();
        fretboard.rest();
        return;
    }

    // What changed while the window rested, shown at once.
    repaintWholeWindow();
    refreshFromProcessor();
    fretboard.wake();
    displayTimer.startTimer (displayTickMilliseconds);
}

juce::Array<juce::Slider*> TaliqAudioProcessorEditor::slidersWithLookAndFeel()
{
    juce::Array<juce::Slider*> sliders {
        // play panel
        &masterVolSlider, &downTuningSlider, &fineTuningSlider, &pickupSlider, &stringNoiseVolSlider, &pbDnSlider,
        &pbUpSlider, &vibValSlider, &vibNoteValSlider, &autoReleaseTimeSlider, &autoReleasePVeloSlider
    };

    for (int n = 1; n <= 8; ++n)
        sliders.add (&harmonicsVolSliders[n]);

    sliders.addArray (juce::Array<juce::Slider*> {
        // setting page
        &humanizerSoundSlider, &humanizerOffSetSlider, &strummingNoiseVolSlider, &resonanceVolSlider,
        &pickNoiseVolumeSlider, &pickingStrengthSlider, &sustainOffSetSlider, &muteOffSetSlider,
        &legatoSampleOffSetPSlider, &legatoSampleOffSetHSlider, &brightnessSlider, &chordMuteSampleReleaseSlider,
        &soloMuteSampleReleaseSlider, &soundQualitySlider, &apTempoSlider, &apNoteSlider,
        // insert tab
        &filterHP1FreqSlider, &filterHP1QSlider, &filterEQ1FreqSlider, &filterEQ1OctSlider, &filterEQ1GainSlider,
        &filterEQ2FreqSlider, &filterEQ2OctSlider, &filterEQ2GainSlider, &filterEQ3FreqSlider, &filterEQ3OctSlider,
        &filterEQ3GainSlider, &filterLP1FreqSlider, &filterLP1QSlider, &distortionSlider,
        // amp tab: gain and post equaliser
        &driveSlider, &cleanSlider, &filterHP2FreqSlider, &filterHP2QSlider, &filterEQ4FreqSlider,
        &filterEQ4OctSlider, &filterEQ4GainSlider, &filterEQ5FreqSlider, &filterEQ5OctSlider, &filterEQ5GainSlider,
        &filterEQ6FreqSlider, &filterEQ6OctSlider, &filterEQ6GainSlider, &filterLP2FreqSlider, &filterLP2QSlider,
        // effect tab
        &delayLSlider, &delayRSlider, &delayFBSlider, &delayWetSlider, &reverbSSlider, &reverbWSlider,
        &reverbDSlider, &reverbWetSlider,
        // amp reverb and volume
        &ampReverbSizeSlider, &ampReverbWidthSlider, &ampReverbDampSlider, &ampReverbWetSlider, &ampVolSlider,
        // cabinet bands
        &myHPFreqSlider, &myHPQSlider, &myLSFreqSlider, &myLSQSlider, &myLSGainSlider,
        &myEQ01FreqSlider, &myEQ01OctSlider, &myEQ01GainSlider, &myEQ02FreqSlider, &myEQ02OctSlider, &myEQ02GainSlider,
        &myEQ03FreqSlider, &myEQ03OctSlider, &myEQ03GainSlider, &myEQ04FreqSlider, &myEQ04OctSlider, &myEQ04GainSlider,
        &myEQ05FreqSlider, &myEQ05OctSlider, &myEQ05GainSlider, &myEQ06FreqSlider, &myEQ06OctSlider, &myEQ06GainSlider,
        &myEQ07FreqSlider, &myEQ07OctSlider, &myEQ07GainSlider, &myEQ08FreqSlider, &myEQ08OctSlider, &myEQ08GainSlider,
        &myEQ09FreqSlider, &myEQ09OctSlider, &myEQ09GainSlider, &myEQ10FreqSlider, &myEQ10OctSlider, &myEQ10GainSlider,
        &myHSFreqSlider, &myHSQSlider, &myHSGainSlider, &myLPFreqSlider, &myLPQSlider,
        // cabinet random ranges
        &freqRandomRangeSlider, &octRandomRangeSlider, &gainRandomRangeSlider });

    return sliders;
}

void TaliqAudioProcessorEditor::togglePage()
{
    audioProcessor->settingPage = ! audioProcessor->settingPage;
    fretboard.hidden = audioProcessor->settingPage;
    factoryResetPanel.hide();
    showPage();
}

juce::String TaliqAudioProcessorEditor::chordNameForDisplay() const
{
    // The one place the window reads the recognised chord's name: one atomic word the audio
    // thread writes, turned into text here on the message thread.
    return audioProcessor->slashChordName.toString();
}


//==================================================================================================
void TaliqAudioProcessorEditor::buildVersionLabel()
{
    addAndMakeVisible (versionLabel);
    taliq::editor::setUpLabel (versionLabel, "Taliq - version " + audioProcessor->versionString,
                               { juce::Justification::topLeft, nullptr, 12.0f, false, 0xff888888 });
}

void TaliqAudioProcessorEditor::buildNameDialog()
{
    using namespace taliq::editor;

    addAndMakeVisible (nameDialogPanel);
    addAndMakeVisible (nameDialogMessageLabel);
    setUpLabel (nameDialogMessageLabel, {}, { juce::Justification::centredTop, nullptr, 0.0f, false, 0xffffffff });
    addAndMakeVisible (nameDialogNameLabel);
    setUpLabel (nameDialogNameLabel, {}, { juce::Justification::centredTop, nullptr, 20.0f, false, 0xffffffff });
    addAndMakeVisible (nameDialogOkButton);
    setUpButton (nameDialogOkButton, "OK", 80, 20, onColours);
    addAndMakeVisible (nameDialogCancelButton);
    setUpButton (nameDialogCancelButton, "Cancel", 80, 20, onColours);
    addAndMakeVisible (nameDialogEditor);
    nameDialogEditor.setMultiLine (false, false);
}
