// The display refresh, ticked by hand: what host automation, preset loads and the playing state
// show in the window, the preset marks an edit clears, and the waveform preview while an offset
// slider is pressed.

#include "EditorTestSupport.h"
#include "PresetTestSupport.h"
#include "editor/ButtonColours.h"
#include "editor/RefreshRules.h"
#include "presets/FactoryPresets.h"
#include "presets/PresetStorage.h"

#include <thread>

namespace
{
using namespace taliq::editor;
using taliq::test::fillOf;
using taliq::test::textColourOf;
using P = TaliqAudioProcessor;

constexpr uint32_t darkCaption = 0xff222222, lightCaption = 0xffaaaaaa, red = 0xffff0000, white = 0xffffffff;

class EditorRefresh : public taliq::test::HandDrivenEditorFixture
{
protected:
    void automate (juce::RangedAudioParameter& parameter, float plainValue)
    {
        parameter.setValueNotifyingHost (parameter.convertTo0to1 (plainValue));
    }

    // After the first tick, which takes in whatever differs from the Prev copies of a processor
    // that no preset has been loaded into yet.
    void markAllKinds()
    {
        tick();

        for (auto number : { &P::presetNameNum, &P::presetInsertNameNum, &P::presetAmpNameNum,
                              &P::presetCabinetNameNum, &P::presetEffectNameNum })
            processor.*number = 1;

        processor.presetQuickButtonNum = 3;
        processor.presetAmpQuickButtonNum = 2;
        processor.presetInsertSampleButtonNum = 5;
    }
};

//==============================================================================
TEST_F (EditorRefresh, PresetNamesAndSlotMarkers)
{
    auto& e = openStill();
    tick();
    processor.nowPresetName = "Song";
    processor.nowPresetAmpName = "Crunch";
    processor.presetNameNum = 1;

    struct Case { int32_t quick, sample; juce::Rectangle<int> marker; };
    const Case cases[] = {
        { 3, 7, { 15 + 156 + 66, e.quickLoadRowY - 2, 24, 21 } },
        { -1, 7, { 15 + 156 + 154, e.sampleRowY - 2, 24, 21 } },
        { -1, -1, { 2000 + 15 + 134, -2, 24, 21 } },
    };

    for (const auto& c : cases)
    {
        processor.presetQuickButtonNum = c.quick;
        processor.presetSampleButtonNum = c.sample;
        tick();
        EXPECT_EQ (e.presetSlotMarker.getBounds(), c.marker) << c.quick << " " << c.sample;
    }

    EXPECT_EQ (e.presetNameLabel.getText(), "Song");
    EXPECT_EQ (e.presetNameLabel.getBounds(), juce::Rectangle<int> (195, e.presetNameY, 300, 30));
    EXPECT_TRUE (e.presetNameLabel.getFont().isBold());
    EXPECT_FALSE (e.presetNameLabel.getFont().isItalic());
    EXPECT_EQ (e.ampPresetNameLabel.getText(), "Crunch");
    EXPECT_EQ (e.ampPresetNameLabel.getX(), 337);

    // The amp kind's marks expire alone.
    processor.presetAmpNameNum = 1;
    e.expireAmpSlotMark();
    EXPECT_EQ (processor.presetAmpNameNum, -1);
    EXPECT_EQ (processor.presetNameNum, 1);

    // Edited since it was loaded: the name stays, in bold italic.
    e.expireMainSlotMark();
    tick();
    EXPECT_EQ (e.presetNameLabel.getText(), "Song");
    EXPECT_TRUE (e.presetNameLabel.getFont().isItalic());
}

//==============================================================================
// Host automation of an amp setting clears the main and amp marks within one tick, and no others.
TEST_F (EditorRefresh, AnEditClearsTheMarksOfItsKindsAgainstThePrevCopies)
{
    openStill();
    markAllKinds();
    tick();

    automate (*processor.filterEQ5_gain, 6.0f);
    tick();

    EXPECT_EQ (processor.presetNameNum, -1);
    EXPECT_EQ (processor.presetQuickButtonNum, -1);
    EXPECT_EQ (processor.presetAmpNameNum, -1);
    EXPECT_EQ (processor.presetAmpQuickButtonNum, -1);
    EXPECT_EQ (processor.presetInsertNameNum, 1);
    EXPECT_EQ (processor.presetInsertSampleButtonNum, 5);
    EXPECT_EQ (processor.presetCabinetNameNum, 1);
    EXPECT_FLOAT_EQ (processor.filterEQ5_gainPrev, 6.0f);
}

TEST_F (EditorRefresh, ALoadThatWritesThePrevCopiesKeepsItsMarks)
{
    openStill();
    markAllKinds();
    processor.myEQ03_g = 4.5f;
    processor.myEQ03_gPrev = 4.5f;
    tick();

    EXPECT_EQ (processor.presetNameNum, 1);
    EXPECT_EQ (processor.presetCabinetNameNum, 1);
}

// Every factory main preset, loaded by its sample slot or from the load menu (or restored with a
// host's state), shows its name unedited once the audio thread's next blocks have applied the
// guitar-type rules to it (the acoustic and classical presets hold Auto Chop on); a user's edit
// after it still marks the name edited.
TEST_F (EditorRefresh, EveryFactoryMainPresetLoadsUnedited)
{
    using taliq::presets::PresetKind;
    auto& e = openStill();
    juce::AudioBuffer<float> block (2, 512);
    juce::MidiBuffer midi;

    struct Load
    {
        juce::String how;
        std::function<void()> load;
    };

    std::vector<Load> loads;

    for (int slot = 1; slot <= 10; ++slot)
        loads.push_back ({ "sample slot " + juce::String (slot), [this, &e, slot] { click (e.sampleSlotButtons[slot]); } });

    for (const auto& preset : taliq::presets::factoryKind (PresetKind::main).presets)
    {
        const auto name = juce::String (preset.fileName).upToLastOccurrenceOf (".", false, false);
        loads.push_back ({ "menu item " + name, [&e, name]
                           {
                               const auto menu = e.loadMenuOf (0);
                               const auto* item = taliq::test::findItem (menu.items(), name);
                               ASSERT_NE (item, nullptr);
                               item->action();
                           } });
    }

    // A host's state of an acoustic guitar with Auto Chop on, as the state of a project saved
    // before the rules had run.
    processor.guitarType = 3;
    *processor.isAutoChop = true;
    processor.presetNameNum = 4;
    juce::MemoryBlock acousticState;
    processor.getStateInformation (acousticState);
    loads.push_back ({ "host state", [&] { processor.setStateInformation (acousticState.getData(), (int) acousticState.getSize()); } });

    for (const auto& load : loads)
    {
        SCOPED_TRACE (load.how);
        load.load();

        for (int i = 0; i < 3; ++i)
        {
            processor.processBlock (block, midi);
            tick();
        }

        EXPECT_NE (processor.presetNameNum, -1);
        EXPECT_FALSE (e.presetNameLabel.getFont().isItalic());

        e.masterVolSlider.setValue (e.masterVolSlider.getValue() * 0.5 + 0.1, juce::sendNotificationSync);
        tick();
        tick();
        EXPECT_EQ (processor.presetNameNum, -1) << "an edit";
        EXPECT_TRUE (e.presetNameLabel.getFont().isItalic());
    }
}

// A setting-page value is compared only while its page shows.
TEST_F (EditorRefresh, OnlyTheShownPageIsTracked)
{
    auto& e = openStill();
    markAllKinds();
    automate (*processor.brightness, 0.9f);
    tick();
    EXPECT_EQ (processor.presetNameNum, 1);

    e.togglePage();
    tick();
    EXPECT_EQ (processor.presetNameNum, -1);
}

//==============================================================================
// The host automates; the control follows within a tick, and its echo never drags the parameter
// back when the host has moved on before the echo arrives.
TEST_F (EditorRefresh, HostAutomationMovesTheControlAndIsNeverUndone)
{
    auto& e = openStill();
    automate (*processor.masterVol, 1.5f);
    e.refreshFromProcessor();
    EXPECT_DOUBLE_EQ (e.masterVolSlider.getValue(), 1.5);

    automate (*processor.masterVol, 0.5f);   // before the slider's echo is delivered
    taliq::test::pumpQueuedMessages();
    EXPECT_FLOAT_EQ (processor.masterVol->get(), 0.5f);

    tick();
    EXPECT_DOUBLE_EQ (e.masterVolSlider.getValue(), 0.5);
    EXPECT_FLOAT_EQ (processor.masterVol->get(), 0.5f);
}

TEST_F (EditorRefresh, ControlsFollowParametersAndFields)
{
    auto& e = openStill();
    automate (*processor.downTuning, -3.0f);
    automate (*processor.delayWet, 0.75f);
    automate (*processor.ampType, 3.0f);
    processor.myEQ03_g = 6.0f;
    tick();

    EXPECT_DOUBLE_EQ (e.downTuningSlider.getValue(), -3.0);
    EXPECT_DOUBLE_EQ (e.delayWetSlider.getValue(), 0.75);
    EXPECT_DOUBLE_EQ (e.ampTypeSlider.getValue(), 3.0);
    EXPECT_DOUBLE_EQ (e.myEQ03GainSlider.getValue(), 6.0);
    EXPECT_FLOAT_EQ (processor.myEQ03_g, 6.0f);
}

TEST_F (EditorRefresh, SwitchCaptionsAndColoursFollowTheirParameters)
{
    auto& e = openStill();

    struct Case { juce::AudioParameterBool* parameter; juce::Button& button; uint32_t fill; const char* caption; };
    const Case cases[] = {
        { processor.is_stereo, e.stereoButton, onColours.fill, "Stereo\nON" },
        { processor.is_reverb, e.reverbButton, onColours.fill, "Reverb ON" },
        { processor.is_insert_b, e.insertBypassButton, bypassColours.fill, nullptr },
        { processor.isAutoChop, e.autoChopButton, offColours.fill, nullptr },
    };

    for (const auto& c : cases)
        automate (*c.parameter, c.fill == offColours.fill ? 0.0f : 1.0f);

    tick();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.parameter->getParameterID().toStdString());
        EXPECT_EQ (fillOf (c.button), c.fill);

        if (c.caption != nullptr)
        {
            EXPECT_EQ (c.button.getButtonText(), c.caption);
        }
    }

    automate (*processor.slideOrArming, 1.0f);
    tick();
    EXPECT_EQ (fillOf (e.armingButton), onColours.fill);
    EXPECT_EQ (fillOf (e.slideButton), offColours.fill);
}

TEST_F (EditorRefresh, AutoReleasePlusNeverStaysOnAlone)
{
    openStill();
    automate (*processor.isAutoRelease, 0.0f);
    tick();
    EXPECT_FALSE (processor.isAutoReleaseP->get());
}

//==============================================================================
TEST_F (EditorRefresh, KeySwitchDisplayShowsThePlayingState)
{
    auto& e = openStill();
    const int keyY = e.stringSelectKeysY;

    processor.pickDirectionKey = 2;
    processor.stringKey = 29;
    processor.playMode = 43;
    tick();

    EXPECT_EQ (e.pickDirectionKeyLabel.getText(), "Up P");
    EXPECT_EQ (e.stringSelectKeyLit3.getPosition(), juce::Point<int> (keyOverlayX (7.5, 720), keyY));
    EXPECT_EQ (e.stringSelectKeyLit1.getPosition(), juce::Point<int> (231, keyY + 23));
    EXPECT_EQ (textColourOf (e.string4KeyLabel), lightCaption);
    EXPECT_EQ (e.playModeLabel.getText(), "< Solo >");
    EXPECT_EQ (textColourOf (e.soloKeyLabel), lightCaption);

    processor.pickDirectionKey = 0;
    processor.stringKey = 0;
    processor.playMode = 36;
    tick();

    EXPECT_EQ (e.pickDirectionKeyLabel.getText(), "Auto P");
    EXPECT_GT (e.stringSelectKeyLit3.getX(), 720);
    EXPECT_GT (e.stringSelectKeyLit1.getX(), 720);
    EXPECT_EQ (textColourOf (e.string4KeyLabel), darkCaption);
    EXPECT_EQ (textColourOf (e.soloKeyLabel), darkCaption);
    EXPECT_EQ (textColourOf (e.powerChordKeyLabel), lightCaption);
    EXPECT_EQ (e.playModeLabel.getText(), "< Power Chord >");
}

// In chord mode the string-select keys keep what they showed; the first tick after it catches up.
TEST_F (EditorRefresh, ChordModeFreezesTheStringSelectKeys)
{
    auto& e = openStill();
    processor.isChordMode = true;
    processor.stringKey = 24;
    processor.playMode = 37;
    tick();

    EXPECT_EQ (e.shownStringKey, 0);
    EXPECT_EQ (e.shownPlayMode, 37);
    EXPECT_GE (e.soLockButton.getX(), 2000);

    processor.isChordMode = false;
    tick();
    EXPECT_EQ (e.shownStringKey, 24);
    EXPECT_LT (e.soLockButton.getX(), 720);
}

TEST_F (EditorRefresh, PositionHintChordNameAndHelpLines)
{
    auto& e = openStill();

    struct Case { int key; const char* hint; };
    const Case cases[] = {
        { -1, "Moves to the nearest position from the current position." },
        { 15, "Moves around the 5 fret." },
        { 2, "Move by Chord Type 3." },
        { 99, "Move by Chord Type 3." },   // unknown: the hint stays
    };

    for (const auto& c : cases)
    {
        processor.chordPositionKey = c.key;
        tick();
        EXPECT_EQ (e.positionHintLabel.getText(), c.hint) << c.key;
    }

    EXPECT_EQ (textColourOf (e.positionHintLabel), white);
    processor.isChordPositionLatched = true;
    processor.chordHelpKeyHeld[*chordHelpKeyIndex (91)] = true;
    tick();
    EXPECT_EQ (textColourOf (e.positionHintLabel), red);
    EXPECT_EQ (textColourOf (e.singleStringHelpLabel), red);
    EXPECT_EQ (textColourOf (e.stopHelpLabel), white);
    EXPECT_EQ (e.chordNameLabel.getText(), e.chordNameForDisplay());
}

//==============================================================================
class SettingPageRefresh : public EditorRefresh
{
protected:
    TaliqAudioProcessorEditor& openSettingPage()
    {
        processor.settingPage = true;
        auto& e = openStill();
        e.isSliderPressed = [this] (const juce::Slider& slider) { return &slider == pressed; };
        e.nowMilliseconds = [this] { return now; };
        return e;
    }

    const juce::Slider* pressed = nullptr;
    uint64_t now = 100000;
};

TEST_F (SettingPageRefresh, SoundingHighlightsFollowTheIndicators)
{
    auto& e = openSettingPage();
    processor.isMuteSounding = true;
    tick();
    EXPECT_EQ (e.settingBackground4.getBounds(), juce::Rectangle<int> (444, e.muteOffSetRowY - 3, 108, 100));

    processor.isMuteSounding = false;
    processor.indicatorsChanged = true;
    tick();
    EXPECT_EQ (e.settingBackground4.getY(), 1997);
    EXPECT_FALSE (processor.indicatorsChanged.get());
}

TEST_F (SettingPageRefresh, WaveformPreviewWhileAnOffsetSliderIsPressed)
{
    auto& e = openSettingPage();
    automate (*processor.sustainOffSet, 0.03f);   // 30 ms of the 300 ms the picture spans
    automate (*processor.legatoSampleOffSetH, 0.05f);

    pressed = &e.sustainOffSetSlider;
    tick();
    EXPECT_EQ (e.waveImage2.getBounds(), juce::Rectangle<int> (158, 208, 264, 132));
    EXPECT_EQ (e.waveMarkerX, 26);
    EXPECT_EQ (e.waveMarker.getPosition(), juce::Point<int> (360 + 26 - 132 - 170, 208));
    EXPECT_EQ (e.harmonicsVolSliders[1].getY(), 2025);

    pressed = &e.legatoSampleOffSetHSlider;
    now += 20;
    tick();
    EXPECT_EQ (e.waveImage5.getY(), 208);
    EXPECT_GE (e.waveImage2.getY(), 2000);
    EXPECT_EQ (e.waveMarkerX, 13);

    // Released: the next ticks of the following second put everything back, then stop.
    pressed = nullptr;
    now += 500;
    tick();
    EXPECT_GE (e.waveImage5.getY(), 2000);
    EXPECT_GE (e.waveMarker.getY(), 2000);
    EXPECT_EQ (e.harmonicsVolSliders[1].getY(), 280);

    now += 1500;
    e.harmonicsVolSliders[1].setTopLeftPosition (177, 5);
    tick();
    EXPECT_EQ (e.harmonicsVolSliders[1].getY(), 5);
}

TEST_F (SettingPageRefresh, AnOffsetBeyondThePictureHidesTheMarker)
{
    auto& e = openSettingPage();
    automate (*processor.legatoSampleOffSetP, 2.0f);   // the picture spans one second
    pressed = &e.legatoSampleOffSetPSlider;
    tick();
    EXPECT_EQ (e.waveImage5.getY(), 208);
    EXPECT_GE (e.waveMarker.getX(), 2000);
}

TEST_F (SettingPageRefresh, TempoTextFollowsTheHostWhileTheSettingIsZero)
{
    auto& e = openSettingPage();
    processor.bpm = 128.0f;
    tick();

    EXPECT_FLOAT_EQ (processor.bpmDisplay.get(), 128.0f);
    EXPECT_EQ (e.apTempoSlider.getTextFromValue (e.apTempoSlider.getValue()), "128");
    EXPECT_DOUBLE_EQ (e.apTempoSlider.getValue(), 0.0);
    EXPECT_FLOAT_EQ (processor.apTempo->get(), 0.0f);
}

TEST_F (SettingPageRefresh, SlidersFollowAndAVoiceCountFromALoadIsBuilt)
{
    auto& e = openSettingPage();
    automate (*processor.brightness, 0.8f);
    automate (*processor.harmonicsVol[4], 2.0f);
    const auto quickFile = taliq::presets::quickSlotFile (taliq::presets::PresetKind::main, 1);
    taliq::test::writeTextFile (quickFile, taliq::test::presetTextOf ({ "mNumVoices=6" }));
    e.presetSlots.quickLoadClicked (0, 1);
    tick();

    EXPECT_DOUBLE_EQ (e.brightnessSlider.getValue(), 0.8);
    EXPECT_DOUBLE_EQ (e.harmonicsVolSliders[4].getValue(), 2.0);
    EXPECT_DOUBLE_EQ (e.voicesPerGroupSlider.getValue(), 6.0);
    EXPECT_EQ (processor.stringSynths[0][0].getNumVoices(), 6);
}
} // namespace

namespace
{
// The window ticking and its controls moving while the audio thread plays notes, key switches and
// chord-mode keys: the shared state goes through atomics and requests only. Under a thread
// sanitizer this is the race check of the refresh and the handlers.
TEST_F (SettingPageRefresh, RefreshAndControlsWhileTheAudioThreadPlays)
{
    auto& e = openSettingPage();
    std::atomic<bool> playing { true };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;

        for (int n = 0; playing; ++n)
        {
            midi.clear();
            const int keySwitch = 24 + n % 21;   // string keys, force, direction, playing modes
            midi.addEvent (juce::MidiMessage::noteOn (1, keySwitch, (juce::uint8) 100), 0);
            midi.addEvent (juce::MidiMessage::noteOn (1, 50 + n % 20, (juce::uint8) 100), 16);
            midi.addEvent (juce::MidiMessage::noteOff (1, 50 + (n + 19) % 20), 200);
            midi.addEvent (juce::MidiMessage::noteOff (1, keySwitch), 400);
            processor.processBlock (buffer, midi);
        }
    });

    for (int i = 0; i < 150; ++i)
    {
        e.refreshFromProcessor();

        if (i % 10 == 0)
            click (e.chordModeButton);

        if (i % 25 == 0)
            e.togglePage();

        // The voice rebuild stops the notes of the channel the audio thread last played.
        if (i % 50 == 0)
            e.voicesPerGroupSlider.setValue (3 + (i / 50) % 2, juce::sendNotificationSync);

        e.masterVolSlider.setValue (0.5 + (i % 10) / 10.0, juce::sendNotificationSync);
        e.myEQ04GainSlider.setValue ((i % 7) - 3.0, juce::sendNotificationSync);
        taliq::test::pumpMessages (2);
    }

    playing = false;
    audio.join();

    // Whatever was asked for is carried out by the next block.
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer none;
    processor.processBlock (buffer, none);
    EXPECT_EQ (processor.pendingEditorRequests.load(), 0u);
}
} // namespace
