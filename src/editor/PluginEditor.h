#pragma once

#include "editor/DrawingComponents.h"
#include "editor/Fretboard.h"
#include "editor/MyLookAndFeel.h"
#include "editor/ParameterGesture.h"
#include "editor/RefreshRules.h"
#include "processor/CustomTimer.h"

// The preset browser's logic, which the window's preset rows and panels run.
#include "editor/PresetDialogs.h"
#include "editor/PresetMenus.h"
#include "editor/PresetSlots.h"
#include "editor/ProcessorPresetOperations.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

class TaliqAudioProcessor;

namespace taliq::editor
{
struct SliderTarget;
struct SwitchButton;
} // namespace taliq::editor

// The plug-in's window: 720 by 720 pixels, one object per opening. Every control is a direct member,
// built once in the constructor in the order declared here and never created or deleted later; a
// control is hidden by moving it below the window (y 2000) and never by setVisible. After a control
// or group come the ints that hold the y the layout places it at. The members are public so that
// the display refresh, the preset browser and the tests reach them by name.
//
// Threads: everything here runs on the message thread. Of the playing state the audio thread writes,
// the editor reads only Shared<> values.
class TaliqAudioProcessorEditor : public juce::AudioProcessorEditor,
                                  public juce::Slider::Listener,
                                  public juce::ComboBox::Listener
{
public:
    explicit TaliqAudioProcessorEditor (TaliqAudioProcessor& processorToEdit);
    ~TaliqAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    void sliderValueChanged (juce::Slider* slider) override;
    void sliderDragStarted (juce::Slider* slider) override;
    void sliderDragEnded (juce::Slider* slider) override;
    void comboBoxChanged (juce::ComboBox* box) override;

    // Page switching: flips the processor's page flag and lays the window out for the new page.
    void togglePage();
    void showPage();

    // Play section: xOffset 0 shows the play controls and the key-switch strip, 2000 moves them
    // aside and brings in the chord-mode help and read-outs.
    void layoutPlayPanel (int xOffset);
    void layoutKeySwitchDisplay (int xOffset, int keyY);

    // Effect-chain area.
    void toggleChainArea();
    void selectInsertTab();
    void selectAmpTab();
    void selectCabinetTab();
    void selectEffectTab();
    void hideAllTabs();
    void placeInsertTab();
    void placeAmpTab();
    void placeCabinetTab();
    void placeEffectTab();
    void layoutChainTabs (int panelWidth);
    void layoutCabinetTab (int panelWidth);
    void relayoutChainArea();

    // The 20 ms display tick: preset names and slot markers, then the steps of the page shown.
    void refreshFromProcessor();

    // A window that has been on the screen and is no longer there rests: the display tick and the
    // fretboard's timers stop. Back on the screen, it repaints and refreshes whole before they
    // run again. Called when the window's visibility or parents change, and by showingWatch, since
    // a host may hide its own window around ours without a word to ours.
    void followShowing();
    bool hasBeenOnScreen = false, resting = false;

    // A kind's settings no longer match its preset: no slot marked, the name in bold italic.
    void expireMainSlotMark();
    void expireInsertSlotMark();
    void expireAmpSlotMark();
    void expireCabinetSlotMark();
    void expireEffectSlotMark();

    //==============================================================================================
    // Control handlers (ControlHandlers.cpp). Every button's onClick is set once, by wireControls.
    void wireControls();
    void toggleChordMode();
    void selectSlide();
    void selectArming();
    void showSlideOrArming();
    void toggleOptionByName (juce::Button* button, const juce::String& name);
    void selectGuitarTypeButton (int type);

    // "Electric" chosen from the guitar-type box's menu. While the type is 1 the box already shows
    // "Electric", so the choice selects nothing new and no comboBoxChanged follows; the choice
    // itself then switches to type 2, however type 1 arrived.
    void electricChosen();

    // After every main preset load from the window: the chord selection is dropped and every
    // note stops (at the audio thread's next block); the whole window repaints.
    void resetPlayStateAfterLoad();

    // Every repaint of the whole window (its background theme, guitar body or layout changed)
    // goes through here, which counts them for the tests.
    void repaintWholeWindow();
    int wholeWindowRepaints = 0;

    // What the whole window's picture depends on: the page, the background theme and the guitar
    // body. The refresh repaints the whole window when these differ from what its last whole
    // repaint showed, so a load that comes by another road (the file dialog, a host's state)
    // leaves no patchwork either.
    struct WindowLook
    {
        bool settingPage = false, cat = false, noGlasses = false;
        int guitarType = 0;

        bool operator== (const WindowLook&) const = default;
    };

    WindowLook lookOfProcessor() const;
    WindowLook lookLastRepainted;

    // A slider the handler knows: what it writes, what the refresh last showed in it, and the
    // host gestures of the drag that holds it.
    struct BoundSlider
    {
        juce::Slider* slider;
        const taliq::editor::SliderTarget* target;
        taliq::editor::RefreshedControl refreshed;
        taliq::editor::DragGesture drag;
    };

    // The slider of a member name ("harmonicsVolSliders[3]" for an array element); nullptr when
    // the window has none of that name.
    juce::Slider* sliderNamed (juce::StringRef name);
    juce::Button* switchButtonNamed (juce::StringRef name);
    BoundSlider* boundSliderFor (const juce::Slider* slider);

    // Whether the mouse button is down on the slider; tests put their own answer in.
    std::function<bool (const juce::Slider&)> isSliderPressed;

    // The clock of the waveform preview, in milliseconds; tests put their own in.
    std::function<uint64_t()> nowMilliseconds;

    // The recognised chord's name as the display shows it, read safely while the audio thread plays.
    juce::String chordNameForDisplay() const;

    // The slider and every slider that was given a look-and-feel, in the order they are detached.
    juce::Array<juce::Slider*> slidersWithLookAndFeel();

    //==============================================================================================
    // Head of the class
    TaliqAudioProcessor* audioProcessor;
    CustomTimer displayTimer;
    CustomTimer showingWatch;   // five times a second; the one timer of a resting window
    bool needsRepaint = false;
    MyLookAndFeel plainLookAndFeel { 0 };
    MyLookAndFeel knob50LookAndFeel { 50 };
    MyLookAndFeel knob36LookAndFeel { 36 };
    MyLookAndFeel knob36AltLookAndFeel { -36 };
    MyLookAndFeel knob30LookAndFeel { 30 };
    MyLookAndFeel knob18LookAndFeel { 18 };
    int32_t marginX = 15;

    //==============================================================================================
    // Main preset row, forced sample update and the preset dialog
    juce::TextButton forceUpdateSamplesButton;
    int32_t forceUpdateSamplesButtonY = 2000;
    juce::TextButton resetSamplesOkButton, resetSamplesCancelButton;
    RectangleEditor resetSamplesPanel { 0xccaa0000, 220, 100, 0 };
    juce::Label resetSamplesMessageLabel, presetNameLabel;
    int32_t presetNameY = 4;
    juce::TextButton loadPresetButton, savePresetButton;
    int32_t loadPresetY = 10, savePresetY = 10;
    RectangleEditor presetSlotMarker { 0xff00aa00, 24, 21, 6 };
    juce::TextButton sampleSlotButtons[11];
    int32_t sampleRowY = 120;
    juce::Label sampleSlotLabel;
    juce::TextButton quickLoadButtons[11];
    int32_t quickLoadRowY = 120;
    juce::Label quickLoadLabel;
    juce::TextButton quickSaveButtons[11];
    int32_t quickSaveRowY = 120;
    juce::Label quickSaveLabel;
    RectangleEditor nameDialogPanel { 0xccaa0000, 220, 100, 0 };
    int32_t nameDialogPanelY = 2000, nameDialogBaseY = 285;
    juce::Label nameDialogMessageLabel;
    int32_t nameDialogMessageLabelY = 2000;
    juce::Label nameDialogNameLabel;
    int32_t nameDialogNameLabelY = 2000;
    juce::TextEditor nameDialogEditor { juce::String(), 0 };
    int32_t nameDialogEditorY = 2000;
    juce::TextButton nameDialogOkButton;
    int32_t nameDialogOkButtonY = 2000;
    juce::TextButton nameDialogCancelButton;
    int32_t nameDialogCancelButtonY = 2000;

    // The preset browser behind the preset rows of all five kinds, the name dialog and the factory
    // reset panel (EditorPresetBrowser.cpp): the kinds' operations on this processor, what the
    // slot buttons and menu items do, and what the two panels show.
    taliq::editor::ProcessorPresetOperations presetOperations { *audioProcessor };
    taliq::editor::PresetSlotActions presetSlots { *audioProcessor, presetOperations };
    taliq::editor::PresetDialogPanel presetDialogs { *audioProcessor, presetOperations };
    taliq::editor::FactoryResetPanel factoryResetPanel;

    // The load and save buttons: the kind's menu, built afresh from its folder, shown at the button.
    void showSaveMenu (int kind);
    void showLoadMenu (int kind);
    taliq::editor::PresetMenu saveMenuOf (int kind);
    taliq::editor::PresetMenu loadMenuOf (int kind);

    // Puts the name dialog's and the factory reset panel's components where their state says.
    void placePresetDialog();
    void placeFactoryResetPanel();

    //==============================================================================================
    // Master volume, guitar type and the upper play controls
    juce::Slider masterVolSlider;
    int32_t masterVolSliderY = 30;
    juce::Label masterVolLabel, masterVolUnitLabel;
    juce::ComboBox guitarTypeBox { "guitarType" };
    int32_t guitarTypeBoxY = 200;
    juce::Label guitarTypeLabel;
    juce::TextButton guitarType1Button, guitarType2Button, guitarType3Button;
    juce::Slider downTuningSlider;
    int32_t downTuningSliderY = 215;
    juce::Label downTuningLabel;
    juce::Slider fineTuningSlider;
    int32_t fineTuningSliderY = 215;
    juce::Label fineTuningLabel;
    juce::TextButton autoChopButton;
    int32_t autoChopButtonY = 215;
    juce::TextButton autoUnisonBendButton;
    int32_t autoUnisonBendButtonY = 215;
    juce::Slider pickupSlider;
    int32_t pickupSliderY = 2000;
    juce::Label pickupLabel;
    juce::TextButton soLockButton;
    int32_t soLockButtonY = 385, soLockButtonBaseY = 385;
    juce::TextButton chordModeButton;
    int32_t chordModeButtonY = 385;

    //==============================================================================================
    // Effect-chain header and tab column
    RectangleEditor chainBackground { 0xff000000, 1000, 1000, 0 };
    int32_t chainBackgroundY = 0;
    RectangleEditor chainPanelBackground { 0xff220000, 1000, 1000, 0 };
    int32_t chainPanelY = 0;
    RectangleEditor chainTabBackground { 0xff220000, 300, 300, 0 };
    int32_t chainTabHighlightY = 0;
    juce::TextButton amplifierButton;
    int32_t amplifierButtonY = 240;
    juce::TextButton ampAllBypassButton;
    int32_t allBypassButtonY = 240;
    juce::TextButton insertTabButton;
    int32_t tabRowY = 100;
    juce::TextButton insertBypassButton, ampTabButton, ampBypassButton, effectTabButton, effectBypassButton,
        cabinetTabButton, cabinetBypassButton;

    //==============================================================================================
    // Insert tab
    juce::Label insertPresetNameLabel;
    int32_t insertNameY = 0;
    juce::TextButton loadInsertButton, saveInsertButton;
    int32_t insertLoadSaveY = 0;
    RectangleEditor insertSlotMarker { 0xff00aa00, 24, 21, 6 };
    juce::TextButton insertSampleSlotButtons[11];
    int32_t insertSampleRowY = 120;
    juce::Label insertSampleSlotLabel;
    juce::TextButton insertQuickLoadButtons[11];
    int32_t insertQuickLoadRowY = 120;
    juce::Label insertQuickLoadLabel;
    juce::TextButton insertQuickSaveButtons[11];
    int32_t insertQuickSaveRowY = 120;
    juce::Label insertQuickSaveLabel;
    int32_t insertPanelTop = 270;
    LineEditor insertFrame { 1 };
    int32_t insertFrameY = 2000;
    juce::Label preEQTitleLabel;
    juce::TextButton preEQButton;
    juce::Label preHighCutLabel;
    juce::Slider filterLP1FreqSlider;
    juce::Label filterLP1FreqLabel;
    juce::Slider filterLP1QSlider;
    juce::Label filterLP1QLabel;
    juce::Label preLowLabel;
    juce::Slider filterEQ1FreqSlider;
    int32_t preEQFreqRowY = 0;
    juce::Label filterEQ1FreqLabel;
    juce::Slider filterEQ1OctSlider;
    int32_t preEQOctRowY = 60;
    juce::Label filterEQ1OctLabel;
    juce::Slider filterEQ1GainSlider;
    int32_t preEQGainRowY = 120;
    juce::Label filterEQ1GainLabel;
    juce::Label preMiddleLabel;
    juce::Slider filterEQ2FreqSlider;
    juce::Label filterEQ2FreqLabel;
    juce::Slider filterEQ2OctSlider;
    juce::Label filterEQ2OctLabel;
    juce::Slider filterEQ2GainSlider;
    juce::Label filterEQ2GainLabel;
    juce::Label preHighLabel;
    juce::Slider filterEQ3FreqSlider;
    juce::Label filterEQ3FreqLabel;
    juce::Slider filterEQ3OctSlider;
    juce::Label filterEQ3OctLabel;
    juce::Slider filterEQ3GainSlider;
    juce::Label filterEQ3GainLabel;
    juce::Label preLowCutLabel;
    juce::Slider filterHP1FreqSlider;
    juce::Label filterHP1FreqLabel;
    juce::Slider filterHP1QSlider;
    juce::Label filterHP1QLabel;
    LineEditor distortionFrame { 4 };
    int32_t distortionFrameY = 2000;
    juce::Slider distortionSlider;
    int32_t distortionRowY = 430;
    juce::Label distortionLabel;
    juce::TextButton distortionButton;

    //==============================================================================================
    // Amp tab
    juce::Label ampPresetNameLabel;
    int32_t ampNameY = 0;
    juce::TextButton loadAmpButton, saveAmpButton;
    int32_t ampLoadSaveY = 0;
    RectangleEditor ampSlotMarker { 0xff00aa00, 24, 21, 6 };
    juce::TextButton ampSampleSlotButtons[11];
    int32_t ampSampleRowY = 120;
    juce::Label ampSampleSlotLabel;
    juce::TextButton ampQuickLoadButtons[11];
    int32_t ampQuickLoadRowY = 120;
    juce::Label ampQuickLoadLabel;
    juce::TextButton ampQuickSaveButtons[11];
    int32_t ampQuickSaveRowY = 120;
    juce::Label ampQuickSaveLabel;
    LineEditor ampFrame { 5 };
    int32_t ampFrameY = 2000;
    juce::Label ampGainTitleLabel;
    juce::Slider driveSlider;
    int32_t ampPanelTop = 250, ampRowY = 250;
    juce::Label driveLabel;
    juce::Slider ampTypeSlider;
    juce::Label ampTypeLabel;
    juce::Slider cleanSlider;
    juce::Label cleanLabel;
    LineEditor postEQFrame { 2 };
    int32_t postEQFrameY = 2000;
    juce::Label postEQTitleLabel;
    juce::TextButton postEQButton;
    juce::Label postHighCutLabel;
    juce::Slider filterLP2FreqSlider;
    juce::Label filterLP2FreqLabel;
    juce::Slider filterLP2QSlider;
    juce::Label filterLP2QLabel;
    juce::Label postLowLabel;
    juce::Slider filterEQ4FreqSlider;
    int32_t postEQFreqRowY = 0;
    juce::Label filterEQ4FreqLabel;
    juce::Slider filterEQ4OctSlider;
    int32_t postEQOctRowY = 60;
    juce::Label filterEQ4OctLabel;
    juce::Slider filterEQ4GainSlider;
    int32_t postEQGainRowY = 120;
    juce::Label filterEQ4GainLabel;
    juce::Label postMiddleLabel;
    juce::Slider filterEQ5FreqSlider;
    juce::Label filterEQ5FreqLabel;
    juce::Slider filterEQ5OctSlider;
    juce::Label filterEQ5OctLabel;
    juce::Slider filterEQ5GainSlider;
    juce::Label filterEQ5GainLabel;
    juce::Label postHighLabel;
    juce::Slider filterEQ6FreqSlider;
    juce::Label filterEQ6FreqLabel;
    juce::Slider filterEQ6OctSlider;
    juce::Label filterEQ6OctLabel;
    juce::Slider filterEQ6GainSlider;
    juce::Label filterEQ6GainLabel;
    juce::Label postLowCutLabel;
    juce::Slider filterHP2FreqSlider;
    juce::Label filterHP2FreqLabel;
    juce::Slider filterHP2QSlider;
    juce::Label filterHP2QLabel;
    LineEditor ampReverbFrame { 6 };
    int32_t ampReverbFrameY = 2000;
    juce::Label ampReverbTitleLabel;
    juce::TextButton ampReverbButton;
    int32_t ampReverbRowY = 200;
    juce::Slider ampReverbSizeSlider;
    juce::Label ampReverbSizeLabel;
    juce::Slider ampReverbWidthSlider;
    juce::Label ampReverbWidthLabel;
    juce::Slider ampReverbDampSlider;
    juce::Label ampReverbDampLabel;
    juce::Slider ampReverbWetSlider;
    juce::Label ampReverbWetLabel;
    LineEditor ampVolFrame { 7 };
    int32_t ampVolFrameY = 2000;
    juce::Label ampVolTitleLabel;
    juce::Slider ampVolSlider;
    int32_t ampVolRowY = 593;
    juce::Label ampVolLabel, ampVolUnitLabel;

    //==============================================================================================
    // Cabinet tab
    juce::Label cabinetPresetNameLabel;
    int32_t cabinetNameY = 0;
    juce::TextButton loadCabinetButton, saveCabinetButton;
    int32_t cabinetLoadSaveY = 0;
    RectangleEditor cabinetSlotMarker { 0xff00aa00, 24, 21, 6 };
    juce::TextButton cabinetSampleSlotButtons[11];
    int32_t cabinetSampleRowY = 120;
    juce::Label cabinetSampleSlotLabel;
    juce::TextButton cabinetQuickLoadButtons[11];
    int32_t cabinetQuickLoadRowY = 120;
    juce::Label cabinetQuickLoadLabel;
    juce::TextButton cabinetQuickSaveButtons[11];
    int32_t cabinetQuickSaveRowY = 120;
    juce::Label cabinetQuickSaveLabel;
    LineEditor cabinetFrame { 3 };
    int32_t cabinetFrameY = 2000;
    juce::Label cabinetTitleLabel;
    int32_t cabinetPanelTop = 270;
    juce::Label myHPTitleLabel;
    juce::Slider myHPFreqSlider;
    juce::Label myHPFreqLabel;
    juce::Slider myHPQSlider;
    juce::Label myHPQLabel;
    juce::Label myLSTitleLabel;
    juce::Slider myLSFreqSlider;
    juce::Label myLSFreqLabel;
    juce::Slider myLSQSlider;
    juce::Label myLSQLabel;
    juce::Slider myLSGainSlider;
    juce::Label myLSGainLabel;
    juce::Label myEQ01TitleLabel;
    juce::Slider myEQ01FreqSlider;
    juce::Label myEQ01FreqLabel;
    juce::Slider myEQ01OctSlider;
    juce::Label myEQ01OctLabel;
    juce::Slider myEQ01GainSlider;
    juce::Label myEQ01GainLabel;
    juce::Label myEQ02TitleLabel;
    juce::Slider myEQ02FreqSlider;
    juce::Label myEQ02FreqLabel;
    juce::Slider myEQ02OctSlider;
    juce::Label myEQ02OctLabel;
    juce::Slider myEQ02GainSlider;
    juce::Label myEQ02GainLabel;
    juce::Label myEQ03TitleLabel;
    juce::Slider myEQ03FreqSlider;
    juce::Label myEQ03FreqLabel;
    juce::Slider myEQ03OctSlider;
    juce::Label myEQ03OctLabel;
    juce::Slider myEQ03GainSlider;
    juce::Label myEQ03GainLabel;
    juce::Label myEQ04TitleLabel;
    juce::Slider myEQ04FreqSlider;
    juce::Label myEQ04FreqLabel;
    juce::Slider myEQ04OctSlider;
    juce::Label myEQ04OctLabel;
    juce::Slider myEQ04GainSlider;
    juce::Label myEQ04GainLabel;
    juce::Label myEQ05TitleLabel;
    juce::Slider myEQ05FreqSlider;
    juce::Label myEQ05FreqLabel;
    juce::Slider myEQ05OctSlider;
    juce::Label myEQ05OctLabel;
    juce::Slider myEQ05GainSlider;
    juce::Label myEQ05GainLabel;
    juce::Label myEQ06TitleLabel;
    juce::Slider myEQ06FreqSlider;
    juce::Label myEQ06FreqLabel;
    juce::Slider myEQ06OctSlider;
    juce::Label myEQ06OctLabel;
    juce::Slider myEQ06GainSlider;
    juce::Label myEQ06GainLabel;
    juce::Label myEQ07TitleLabel;
    juce::Slider myEQ07FreqSlider;
    juce::Label myEQ07FreqLabel;
    juce::Slider myEQ07OctSlider;
    juce::Label myEQ07OctLabel;
    juce::Slider myEQ07GainSlider;
    juce::Label myEQ07GainLabel;
    juce::Label myEQ08TitleLabel;
    juce::Slider myEQ08FreqSlider;
    juce::Label myEQ08FreqLabel;
    juce::Slider myEQ08OctSlider;
    juce::Label myEQ08OctLabel;
    juce::Slider myEQ08GainSlider;
    juce::Label myEQ08GainLabel;
    juce::Label myEQ09TitleLabel;
    juce::Slider myEQ09FreqSlider;
    juce::Label myEQ09FreqLabel;
    juce::Slider myEQ09OctSlider;
    juce::Label myEQ09OctLabel;
    juce::Slider myEQ09GainSlider;
    juce::Label myEQ09GainLabel;
    juce::Label myEQ10TitleLabel;
    juce::Slider myEQ10FreqSlider;
    juce::Label myEQ10FreqLabel;
    juce::Slider myEQ10OctSlider;
    juce::Label myEQ10OctLabel;
    juce::Slider myEQ10GainSlider;
    juce::Label myEQ10GainLabel;
    juce::Label myHSTitleLabel;
    juce::Slider myHSFreqSlider;
    juce::Label myHSFreqLabel;
    juce::Slider myHSQSlider;
    juce::Label myHSQLabel;
    juce::Slider myHSGainSlider;
    juce::Label myHSGainLabel;
    juce::Label myLPTitleLabel;
    juce::Slider myLPFreqSlider;
    juce::Label myLPFreqLabel;
    juce::Slider myLPQSlider;
    juce::Label myLPQLabel;
    int32_t cabinetFreqRowY = 0, cabinetQRowY = 60, cabinetGainRowY = 120;
    juce::TextButton resetFreqsButton;
    juce::Slider freqRandomRangeSlider;
    juce::TextButton resetOctsButton;
    juce::Slider octRandomRangeSlider;
    juce::TextButton resetGainsButton;
    juce::Slider gainRandomRangeSlider;
    juce::TextButton freqRandomButton, octRandomButton, gainRandomButton, allRandomButton;
    juce::ToggleButton relativeRandomToggle;

    //==============================================================================================
    // Effect tab
    juce::Label effectPresetNameLabel;
    int32_t effectNameY = 0;
    juce::TextButton loadEffectButton, saveEffectButton;
    int32_t effectLoadSaveY = 0;
    RectangleEditor effectSlotMarker { 0xff00aa00, 24, 21, 6 };
    juce::TextButton effectSampleSlotButtons[11];
    int32_t effectSampleRowY = 120;
    juce::Label effectSampleSlotLabel;
    juce::TextButton effectQuickLoadButtons[11];
    int32_t effectQuickLoadRowY = 120;
    juce::Label effectQuickLoadLabel;
    juce::TextButton effectQuickSaveButtons[11];
    int32_t effectQuickSaveRowY = 120;
    juce::Label effectQuickSaveLabel;
    LineEditor stereoFrame { 8 };
    int32_t stereoFrameY = 2000;
    LineEditor delayFrame { 8 };
    int32_t delayFrameY = 2000;
    LineEditor reverbFrame { 8 };
    int32_t reverbFrameY = 2000;
    juce::Label stereoTitleLabel, reverbTitleLabel, delayTitleLabel;
    juce::TextButton stereoButton;
    int32_t effectPanelTop = 250, stereoRowY = 250;
    juce::TextButton delayButton;
    int32_t delayRowY = 200;
    juce::TextButton delayLinkButton;
    juce::Slider delayLSlider;
    juce::Label delayLLabel;
    juce::Slider delayRSlider;
    juce::Label delayRLabel;
    juce::Slider delayFBSlider;
    juce::Label delayFBLabel;
    juce::Slider delayWetSlider;
    juce::Label delayWetLabel;
    juce::TextButton reverbButton;
    int32_t reverbRowY = 200;
    juce::Slider reverbSSlider;
    juce::Label reverbSLabel;
    juce::Slider reverbWSlider;
    juce::Label reverbWLabel;
    juce::Slider reverbDSlider;
    juce::Label reverbDLabel;
    juce::Slider reverbWetSlider;
    juce::Label reverbWetLabel;

    //==============================================================================================
    // Pictures of the window's background
    juce::Image mainBgImage, settingBgImage, catBgImage, catGlassesBgImage, titleImage;
    juce::Image bodyImage1, bodyImage2, bodyImage3, bodyImage5;

    //==============================================================================================
    // Play panel and chord-mode help
    Fretboard fretboard;
    int32_t fretboardY = 400;
    RectangleEditor positionHintPanel { 0xaaffffff, 190, 88, 10 };
    int32_t positionHintPanelY = 275;
    juce::Label chordNameLabel, positionHintLabel;
    int32_t positionHintLabelY = 350;
    juce::Label stopHelpLabel, lowStrumHelpLabel, highStrumHelpLabel, middleStrumHelpLabel, allStrumHelpLabel,
        muteLowestHelpLabel, lowMuteStrumHelpLabel, highMuteStrumHelpLabel, middleMuteStrumHelpLabel,
        lowestNoteHelpLabel, singleStringHelpLabel;
    juce::Slider stringNoiseVolSlider;
    int32_t stringNoiseVolSliderY = 330;
    juce::Label stringNoiseVolLabel;
    juce::Slider pbDnSlider;
    int32_t pbDnSliderY = 2000;
    juce::Label pbDnLabel;
    RectangleEditor pbDnBackground { 0xff1a0000, 200, 200, 0 };
    juce::Slider pbUpSlider;
    int32_t pbUpSliderY = 2000;
    juce::Label pbUpLabel;
    RectangleEditor pbUpBackground { 0xff1a0000, 200, 200, 0 };
    juce::Slider vibValSlider;
    int32_t vibValSliderY = 2000;
    juce::Label vibValLabel;
    RectangleEditor vibValBackground { 0xff1a0000, 200, 200, 0 };
    juce::Slider vibNoteValSlider;
    int32_t vibNoteValSliderY = 2000;
    juce::Label vibNoteValLabel;
    RectangleEditor vibNoteValBackground { 0xff1a0000, 200, 200, 0 };
    juce::TextButton slideButton;
    int32_t slideButtonY = 2000;
    juce::TextButton armingButton;
    int32_t armingButtonY = 2000;
    juce::TextButton autoReleaseButton;
    int32_t autoReleaseButtonY = 610;
    juce::Slider autoReleaseTimeSlider;
    int32_t autoReleaseTimeSliderY = 610;
    juce::TextButton autoReleasePButton;
    int32_t autoReleasePButtonY = 654;
    juce::Slider autoReleasePVeloSlider;
    int32_t autoReleasePVeloSliderY = 654;

    //==============================================================================================
    // Setting page
    juce::Label soundSettingTitleLabel;
    int32_t soundSettingTitleLabelY = 2000;
    WaveImageEditor waveImage2 { 2 }, waveImage3 { 3 }, waveImage5 { 5 }, waveMarker { 100 };
    int32_t waveImage2Y = 2000, waveImage3Y = 2000, waveImage5Y = 2000, waveBaseY = 100, waveMarkerX = 0,
            waveMarkerY = 2000;
    LineEditor settingFrame { 0 };
    int32_t settingFrameY = 2000;
    juce::Slider harmonicsVolSliders[11];
    juce::Label harmonicsVolLabel;
    juce::Label harmonicsNumberLabels[11];
    int32_t harmonicsRowY = 2000;
    juce::Slider humanizerSoundSlider;
    juce::Label humanizerSoundLabel;
    juce::Slider humanizerOffSetSlider;
    juce::Label humanizerOffSetLabel;
    int32_t humanizerSoundRowY = 2000, humanizerOffSetRowY = 2000;
    juce::Slider pickNoiseVolumeSlider;
    juce::Label pickNoiseVolumeLabel;
    juce::Slider pickingStrengthSlider;
    juce::Label pickingStrengthLabel;
    int32_t pickNoiseVolumeRowY = 2000, pickingStrengthRowY = 2000;
    juce::Slider legatoSampleOffSetHSlider;
    juce::Label legatoSampleOffSetHLabel;
    RectangleEditor settingBackground1 { 0xff1a0000, 200, 200, 0 };
    juce::Slider legatoSampleOffSetPSlider;
    juce::Label legatoSampleOffSetPLabel;
    RectangleEditor settingBackground2 { 0xff1a0000, 200, 200, 0 };
    int32_t legatoSampleOffSetHRowY = 2000, legatoSampleOffSetPRowY = 2000;
    juce::Slider strummingNoiseVolSlider;
    juce::Label strummingNoiseVolLabel;
    juce::Slider resonanceVolSlider;
    juce::Label resonanceVolLabel;
    int32_t strummingNoiseVolRowY = 2000, resonanceVolRowY = 2000;
    juce::Slider sustainOffSetSlider;
    juce::Label sustainOffSetLabel;
    RectangleEditor settingBackground3 { 0xff1a0000, 200, 200, 0 };
    juce::Slider muteOffSetSlider;
    juce::Label muteOffSetLabel;
    RectangleEditor settingBackground4 { 0xff1a0000, 200, 200, 0 };
    int32_t sustainOffSetRowY = 2000, muteOffSetRowY = 2000;
    juce::Slider brightnessSlider;
    juce::Label brightnessLabel;
    juce::Slider chordMuteSampleReleaseSlider;
    juce::Label chordMuteSampleReleaseLabel;
    RectangleEditor settingBackground5 { 0xff1a0000, 200, 200, 0 };
    juce::Slider soloMuteSampleReleaseSlider;
    juce::Label soloMuteSampleReleaseLabel;
    RectangleEditor settingBackground6 { 0xff1a0000, 200, 200, 0 };
    int32_t brightnessRowY = 2000, chordMuteSampleReleaseRowY = 2000, soloMuteSampleReleaseRowY = 2000,
            chordMuteBackdropY = 2000, soloMuteBackdropY = 2000, sustainBackdropY = 2000, muteBackdropY = 2000,
            hammerOnBackdropY = 2000, pullOffBackdropY = 2000;
    bool waveShown = false;
    uint64_t waveShownTime = 0;

    //==============================================================================================
    // Key-switch strip: keys 21 to 47, their lit overlays and captions
    RectangleEditor panicKey { 0xffaaaaaa, 200, 200, 0 }, panicKeyLit { 0xff1a0000, 200, 200, 0 };
    RectangleEditor slideKey { 0xff222222, 200, 200, 0 }, slideKeyLit { 0xff1a0000, 200, 200, 0 };
    RectangleEditor stringForceKey { 0xffaaaaaa, 200, 200, 0 }, stringForceKeyLit { 0xff1a0000, 200, 200, 0 };
    juce::Label panicKeyLabel, slideKeyLabel, stringForceKeyLabel;
    RectangleEditor stringSelectKeyC { 0xffaaaaaa, 200, 200, 0 }, stringSelectKeyCs { 0xff222222, 200, 200, 0 },
        stringSelectKeyD { 0xffaaaaaa, 200, 200, 0 }, stringSelectKeyDs { 0xff222222, 200, 200, 0 },
        stringSelectKeyE { 0xffaaaaaa, 200, 200, 0 }, stringSelectKeyF { 0xffaaaaaa, 200, 200, 0 },
        stringSelectKeyFs { 0xff222222, 200, 200, 0 }, stringSelectKeyG { 0xffaaaaaa, 200, 200, 0 },
        stringSelectKeyGs { 0xff222222, 200, 200, 0 }, stringSelectKeyA { 0xffaaaaaa, 200, 200, 0 },
        stringSelectKeyAs { 0xff222222, 200, 200, 0 }, stringSelectKeyB { 0xffaaaaaa, 200, 200, 0 };
    RectangleEditor stringSelectKeyLit1 { 0xff1a0000, 200, 200, 0 }, stringSelectKeyLit2 { 0xff1a0000, 200, 200, 0 },
        stringSelectKeyLit3 { 0xff1a0000, 200, 200, 0 };
    juce::Label string1KeyLabel, noiseOffKeyLabel, string2KeyLabel, stringDsKeyLabel, string3KeyLabel,
        string4KeyLabel, stringFsKeyLabel, string5KeyLabel, stringGsKeyLabel, string6KeyLabel,
        pickDirectionKeyLabel, string7KeyLabel;
    RectangleEditor playModeKeyC { 0xffaaaaaa, 200, 200, 0 }, playModeKeyCs { 0xff222222, 200, 200, 0 },
        playModeKeyD { 0xffaaaaaa, 200, 200, 0 }, playModeKeyDs { 0xff222222, 200, 200, 0 },
        playModeKeyE { 0xffaaaaaa, 200, 200, 0 }, playModeKeyF { 0xffaaaaaa, 200, 200, 0 },
        playModeKeyFs { 0xff222222, 200, 200, 0 }, playModeKeyG { 0xffaaaaaa, 200, 200, 0 },
        playModeKeyGs { 0xff222222, 200, 200, 0 }, playModeKeyA { 0xffaaaaaa, 200, 200, 0 },
        playModeKeyAs { 0xff222222, 200, 200, 0 }, playModeKeyB { 0xffaaaaaa, 200, 200, 0 };
    RectangleEditor playModeKeyLit { 0xff1a0000, 200, 200, 0 };
    juce::Label playModeLabel, powerChordKeyLabel, powerChordMuteKeyLabel, powerChord5KeyLabel,
        powerChord5MuteKeyLabel, noiseKeyLabel, powerChord4KeyLabel, powerChord4MuteKeyLabel, soloKeyLabel,
        soloMuteKeyLabel, chord0KeyLabel, chord1KeyLabel;
    bool shownPanicHeld = false, shownSlideKeyHeld = false, shownStringForced = false, shownNoiseOffHeld = false;
    int32_t shownPickDirectionKey = 0, shownStringKey = 0, shownPlayMode = 36;
    int32_t stringSelectKeysY = 2000, playModeKeysY = 2000;

    //==============================================================================================
    // Setting page, second part
    juce::Slider midiChannelSlider;
    juce::Label midiChannelLabel;
    int32_t midiChannelRowY = 2000;
    juce::ToggleButton noGlassesToggle;
    int32_t noGlassesToggleY = 580;
    juce::ToggleButton catBgToggle;
    int32_t catBgToggleY = 580;
    juce::ToggleButton noBgToggle;
    int32_t noBgToggleY = 2000;
    juce::TextButton pageButton;
    int32_t pageButtonY = 560;
    juce::Slider voicesPerGroupSlider;
    juce::Label voicesPerGroupLabel;
    juce::Slider apTempoSlider;
    juce::Label apTempoValueLabel, apTempoLabel;
    juce::Slider soundQualitySlider;
    juce::Label soundQualityLabel;
    int32_t soundQualityRowY = 2000;
    juce::Slider apNoteSlider;
    juce::Label apNoteLabel;

    //==============================================================================================
    // Tail of the class
    juce::Label versionLabel;
    int32_t voicesPerGroupRowY = 2000, apTempoRowY = 2000, apNoteRowY = 2000, versionLabelY = 694;

private:
    // Display refresh steps (DisplayRefresh.cpp, MainPageRefresh.cpp, SettingPageRefresh.cpp).
    void showPresetMarks();
    void refreshMainPage();
    void refreshSettingPage();
    void refreshKeySwitchDisplay();
    void refreshChordReadouts();
    void showSoundingHighlights();
    void showWaveformPreview();
    void resetKeyCaptionColours();

    // Puts a value into a slider as the refresh does (the slider's handler runs afterwards) and
    // remembers it, so the handler can tell the echo from a user's edit.
    void showInSlider (juce::Slider& slider, double value);

    // Sets the slider from the value its target holds now.
    void refreshSlider (juce::Slider& slider);

    void bindSliders();

    std::vector<BoundSlider> boundSliders;
    std::unordered_map<const juce::Slider*, size_t> boundSliderIndex;

    // The guitar type the window last took in: an echo of the box showing it changes nothing.
    int32_t handledGuitarType = 0;

    // The processor's guitar type when the box last agreed with it (the refresh showed it, or
    // the box's handler took it). The refresh puts a type into the box only when it differs from
    // this: a choice from the box's menu reaches the handler a message after the box shows it,
    // and a refresh tick in between must not put the old type back over it.
    int32_t guitarTypeInBox = 0;
    void showGuitarTypeInBox();

    // Switches to a type chosen in the box, with the resets of a new type, and lays the page out.
    void takeGuitarType (int type);
    taliq::editor::WaveformPreview waveformPreview;

    // Construction, area by area, in the order the window adds its children.
    void buildPlayPanel();
    void buildKeySwitchDisplay();
    void buildPlayPanelLowerControls();
    void buildSettingPage();
    void buildPageButtonAndToggles();
    void buildSettingPageLowerRow();
    void buildPresetRow();
    void buildGuitarTypeBox();
    void buildChainHeader();
    void buildTabPresetRow (int kind);
    void buildInsertPanel();
    void buildAmpPanel();
    void buildCabinetPanel();
    void buildEffectPanel();
    void buildMasterVolume();
    void buildVersionLabel();
    void buildNameDialog();
    void wirePresetBrowser();

    void placeSettingPage();
    void placePresetRowAndFixedControls();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TaliqAudioProcessorEditor)
};
