/*
 * Builds and places the sound-setting page. The build methods create and attach every knob,
 * slider, label and toggle once and bind each to a processor parameter or plain field.
 * placeSettingPage decides, on each layout pass, where every row goes. buildSettingPage ends by
 * calling the other two build methods, so one call builds the whole page. Placing works by first
 * setting the row Y fields and then applying the placement tables that read them; with the page
 * not shown every row gets hiddenY, so its components stay attached but sit off the window.
 */
#include "editor/PluginEditor.h"

#include "editor/ControlValueTexts.h"
#include "editor/EditorControls.h"
#include "editor/EditorLayout.h"
#include "processor/PluginProcessor.h"

using namespace taliq::editor;

void TaliqAudioProcessorEditor::buildSettingPage()
{
    auto& p = *audioProcessor;
    const LabelStyle plain { juce::Justification::centredTop, &plainLookAndFeel };

    // Children attached later are drawn over earlier ones. The frame goes first, and the highlight
    // backdrops and preview images come next, so they lie beneath the knobs and sliders added
    // after them.
    addAndMakeVisible (settingFrame);
    addAndMakeVisible (soundSettingTitleLabel);
    setUpLabel (soundSettingTitleLabel, "Sound Setting", { juce::Justification::centredTop, &plainLookAndFeel, 28.0f });

    for (auto* c : std::initializer_list<juce::Component*> { &waveImage2, &waveImage3, &waveImage5, &waveMarker,
                                                             &settingBackground3, &settingBackground4, &settingBackground1,
                                                             &settingBackground2, &settingBackground5, &settingBackground6 })
        addAndMakeVisible (c);

    // Harmonics 1 to 8 use indices 1 to 8 of the label, slider and parameter arrays; index 0 is
    // not touched here.
    for (int n = 1; n <= 8; ++n)
    {
        addAndMakeVisible (harmonicsNumberLabels[n]);
        setUpLabel (harmonicsNumberLabels[n], juce::String (n), plain);
        addAndMakeVisible (harmonicsVolSliders[n]);
        // Vertical sliders with no text box; a double-click returns each one to 1.
        setUpParameterSlider (harmonicsVolSliders[n],
                              { .style = juce::Slider::LinearVertical, .doubleClickValue = 1, .decimals = 1,
                                .skewMidPoint = 1, .textBox = juce::Slider::NoTextBox, .textBoxWidth = 0,
                                .suffix = "", .trackColour = 0xff273339 },
                              *p.harmonicsVol[n], plainLookAndFeel, *this);
    }

    addAndMakeVisible (harmonicsVolLabel);
    setUpLabel (harmonicsVolLabel, "Harmonics Volume", plain);

    // The large knobs of the page: value below, 80 wide.
    struct LargeKnob
    {
        // References let the table below name the editor's own members, so one loop sets up all
        // ten knobs without copying a component.
        juce::Slider& slider;
        juce::AudioParameterFloat* parameter;
        double doubleClick;
        int decimals;
        const char* suffix;
        juce::Label& label;
        const char* caption;
    };

    // Each row gives the double-click value and the decimals and suffix of the text box below the
    // knob; the offset knobs show seconds to three places.
    const LargeKnob largeKnobs[] = {
        { humanizerSoundSlider, p.humanizerSound, 0, 1, "", humanizerSoundLabel, "Sound Humanizer" },
        { humanizerOffSetSlider, p.humanizerOffSet, 0.01, 3, " sec", humanizerOffSetLabel, "Offset Humanizer" },
        { strummingNoiseVolSlider, p.strummingNoiseVol, 1, 2, "", strummingNoiseVolLabel, "Strumming Noise Vol" },
        { resonanceVolSlider, p.resonanceVol, 1, 2, "", resonanceVolLabel, "Resonance Volume" },
        { pickNoiseVolumeSlider, p.pickNoiseVolume, 1, 2, "", pickNoiseVolumeLabel, "Pick Noise Volume" },
        { pickingStrengthSlider, p.pickingStrength, 1, 2, "", pickingStrengthLabel, "Picking Strength" },
        { sustainOffSetSlider, p.sustainOffSet, 0, 3, " sec", sustainOffSetLabel, "Offset Sustain" },
        { muteOffSetSlider, p.muteOffSet, 0, 3, " sec", muteOffSetLabel, "Offset Mute" },
        { legatoSampleOffSetPSlider, p.legatoSampleOffSetP, 0.4, 3, " sec", legatoSampleOffSetPLabel, "Offset Pull Off" },
        { legatoSampleOffSetHSlider, p.legatoSampleOffSetH, 0.4, 3, " sec", legatoSampleOffSetHLabel, "Offset Hammer On" },
    };

    for (const auto& knob : largeKnobs)
    {
        addAndMakeVisible (knob.slider);
        setUpParameterSlider (knob.slider,
                              { .doubleClickValue = knob.doubleClick, .decimals = knob.decimals,
                                .textBox = juce::Slider::TextBoxBelow, .textBoxWidth = 80, .suffix = knob.suffix },
                              *knob.parameter, knob50LookAndFeel, *this);
        addAndMakeVisible (knob.label);
        setUpLabel (knob.label, knob.caption, plain);
    }

    // The three smaller knobs share two decimals, a 40-wide text box and the 36 look, and differ
    // only in these fields.
    const std::tuple<juce::Slider*, juce::AudioParameterFloat*, double, juce::Label*, const char*> smallKnobs[] = {
        { &brightnessSlider, p.brightness, 0.5, &brightnessLabel, "Brightness" },
        { &chordMuteSampleReleaseSlider, p.chordMuteSampleRelease, 0.4, &chordMuteSampleReleaseLabel, "Chord Mute Release" },
        { &soloMuteSampleReleaseSlider, p.soloMuteSampleRelease, 0.4, &soloMuteSampleReleaseLabel, "Solo Mute Release" },
    };

    for (const auto& [slider, parameter, doubleClick, label, caption] : smallKnobs)
    {
        addAndMakeVisible (slider);
        setUpParameterSlider (*slider, { .doubleClickValue = doubleClick, .decimals = 2, .textBoxWidth = 40 },
                              *parameter, knob36LookAndFeel, *this);
        addAndMakeVisible (label);
        setUpLabel (*label, caption, plain);
    }

    // The MIDI channel is a plain processor field, not a host parameter.
    addAndMakeVisible (midiChannelSlider);
    // Its range is 1 to 16 in steps of 1, and its start value is the processor's channel field as
    // read here. The slider-target table binds this slider to that plain field rather than to a
    // parameter.
    setUpSlider (midiChannelSlider,
                 { .style = juce::Slider::IncDecButtons, .doubleClickValue = 1, .decimals = 0, .textBoxWidth = 30,
                   .velocityMode = false },
                 { 1.0, 16.0, 1.0 }, (double) p.myChannelNum.get(), plainLookAndFeel, *this);
    addAndMakeVisible (midiChannelLabel);
    setUpLabel (midiChannelLabel, "MIDI CH", plain);

    addAndMakeVisible (soundQualitySlider);
    setUpParameterSlider (soundQualitySlider,
                          { .style = juce::Slider::LinearHorizontal, .doubleClickValue = 50, .decimals = 0,
                            .textBoxWidth = 40, .suffix = "", .trackColour = 0xff273339 },
                          *p.soundQuality, plainLookAndFeel, *this);
    addAndMakeVisible (soundQualityLabel);
    setUpLabel (soundQualityLabel, "Sound Quality", plain);

    buildPageButtonAndToggles();
    buildSettingPageLowerRow();
}

void TaliqAudioProcessorEditor::buildPageButtonAndToggles()
{
    auto& p = *audioProcessor;

    addAndMakeVisible (pageButton);
    // The caption names the page a click leads to, and is read from the page flag at build time.
    setUpButton (pageButton, p.settingPage ? "To Main" : "To Setting", 100, 20, pageButtonColours);
    pageButton.onClick = [this] { togglePage(); };

    // Each toggle starts from the processor's stored flag without sending a notification, so
    // building the page fires no change callbacks.
    auto setUpToggle = [this] (juce::ToggleButton& toggle, const char* caption, bool state)
    {
        addAndMakeVisible (toggle);
        toggle.setButtonText (caption);
        toggle.setToggleState (state, juce::dontSendNotification);

        // The text and both tick colours get the same grey, so a toggle looks the same whether it
        // is enabled or disabled.
        for (auto id : { juce::ToggleButton::textColourId, juce::ToggleButton::tickColourId,
                         juce::ToggleButton::tickDisabledColourId })
            toggle.setColour (id, juce::Colour (0xff888888));
    };

    setUpToggle (noGlassesToggle, "No Glasses", p.noGlasses.get());
    setUpToggle (catBgToggle, "?", p.bgIsCat.get());
}

void TaliqAudioProcessorEditor::buildSettingPageLowerRow()
{
    auto& p = *audioProcessor;
    const LabelStyle plain { juce::Justification::centredTop, &plainLookAndFeel };

    addAndMakeVisible (voicesPerGroupSlider);
    // Voices per group run 1 to 32. The slider-target table routes its edits through the
    // processor's voice-count change rather than a plain write.
    setUpSlider (voicesPerGroupSlider,
                 { .style = juce::Slider::IncDecButtons, .doubleClickValue = 2, .decimals = 0, .textBoxWidth = 30,
                   .velocityMode = false },
                 { 1.0, 32.0, 1.0 }, (double) p.mNumVoises.get(), plainLookAndFeel, *this);
    addAndMakeVisible (voicesPerGroupLabel);
    setUpLabel (voicesPerGroupLabel, "Voice of Group", plain);

    addAndMakeVisible (apTempoSlider);
    // The text lambda reads the host tempo each time it makes the text, so at value 0 it shows the
    // tempo of that moment. The refresh nudges the slider when that tempo has changed.
    setUpParameterSlider (apTempoSlider,
                          { .style = juce::Slider::LinearHorizontal, .doubleClickValue = 0, .decimals = 0,
                            .textBoxWidth = 50, .trackColour = 0xff273339, .twoStepStart = true,
                            .textFromValue = [&p] (double value) { return tempoText (value, p.bpm.get()); } },
                          *p.apTempo, plainLookAndFeel, *this);
    addAndMakeVisible (apTempoLabel);
    setUpLabel (apTempoLabel, "Alternate Picking Tempo", plain);

    addAndMakeVisible (apNoteSlider);
    // The text box cannot be edited; the value is shown and parsed through noteValueText and
    // noteValueFromText.
    setUpParameterSlider (apNoteSlider,
                          { .style = juce::Slider::LinearHorizontal, .doubleClickValue = 10, .decimals = 0,
                            .textBoxWidth = 50, .suffix = "", .velocityMode = false, .textBoxEditable = false,
                            .trackColour = 0xff273339, .twoStepStart = true, .textFromValue = noteValueText,
                            .valueFromText = noteValueFromText },
                          *p.apNote, plainLookAndFeel, *this);
    addAndMakeVisible (apNoteLabel);
    setUpLabel (apNoteLabel, "Alternate Picking Note", plain);
}

void TaliqAudioProcessorEditor::placeSettingPage()
{
    const auto& p = *audioProcessor;
    const bool shown = p.settingPage;
    // Every row passes through this lambda, so the one page flag moves the whole page into or out
    // of view.
    auto rowY = [shown] (int y) { return shown ? y : hiddenY; };

    settingFrameY = rowY (0);
    soundSettingTitleLabelY = rowY (230);
    midiChannelRowY = rowY (228);
    harmonicsRowY = rowY (p.guitarType.get() == 1 ? hiddenY : 255);   // type 1 has no harmonic sliders
    humanizerSoundRowY = humanizerOffSetRowY = rowY (255);
    pickNoiseVolumeRowY = pickingStrengthRowY = rowY (360);
    legatoSampleOffSetPRowY = legatoSampleOffSetHRowY = rowY (360);
    brightnessRowY = rowY (290);
    chordMuteSampleReleaseRowY = rowY (360);
    soloMuteSampleReleaseRowY = rowY (430);
    strummingNoiseVolRowY = resonanceVolRowY = sustainOffSetRowY = muteOffSetRowY = rowY (465);
    soundQualityRowY = rowY (505);
    voicesPerGroupRowY = apTempoRowY = apNoteRowY = rowY (570);

    // A backdrop lights behind a setting while a note of its kind sounds; leaving the page puts
    // every one out of sight.
    if (! shown)
    {
        pullOffBackdropY = hammerOnBackdropY = sustainBackdropY = muteBackdropY = hiddenY;
        chordMuteBackdropY = soloMuteBackdropY = hiddenY;
    }
    else
    {
        // Only kinds already sounding are lifted into view here. Lowering a backdrop when its kind
        // stops is done by showSoundingHighlights, which sets all six from the sounding flags on
        // each refresh.
        if (p.isPullOffSounding.get()) pullOffBackdropY = 357;
        if (p.isHammerOnSounding.get()) hammerOnBackdropY = 357;
        if (p.isSustainSounding.get()) sustainBackdropY = 462;
        if (p.isMuteSounding.get()) muteBackdropY = 462;
        if (p.isChordMuteSounding.get()) chordMuteBackdropY = 357;
        if (p.isSoloMuteSounding.get()) soloMuteBackdropY = 427;
    }

    // The placement tables find components through the Y fields set above (the refresh matches
    // rows by their anchorY pointer), so they are applied only after every field is assigned.
    applyPlacements (settingPagePlacements (*this));
    applyPlacements (settingBackdropPlacements (*this));
}
