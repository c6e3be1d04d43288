// Which of the window's changes mark the host's project modified: every change of a stored setting
// that is no host parameter (the host hears of its parameters by themselves), every preset loaded
// or saved, and nothing the window keeps to itself.

#include "EditorTestSupport.h"
#include "PresetTestSupport.h"
#include "ProjectChangeLog.h"
#include "presets/PresetStorage.h"

#include <functional>

namespace
{
class ProjectChanges : public taliq::test::HandDrivenEditorFixture
{
protected:
    // Serialises the processor's whole state through getStateInformation, in the form a host saves
    // with the project.
    juce::MemoryBlock storedState()
    {
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        return state;
    }

    // Decodes the binary state back into XML and returns its text, so that two snapshots can be
    // compared as plain strings.
    juce::String storedSettings()
    {
        const auto state = storedState();
        return juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize())->toString();
    }

    // Moves a slider as the user does, to the end of its range it is not at.
    static void moveToOtherEnd (juce::Slider& slider)
    {
        // At the maximum the slider goes to the minimum, and anywhere else to the maximum, so the
        // value changes unless the range is a single value.
        const double target = slider.getValue() != slider.getMaximum() ? slider.getMaximum() : slider.getMinimum();
        slider.setValue (target, juce::sendNotificationSync);
    }
};

TEST_F (ProjectChanges, EveryWindowChangeOfAStoredSettingMarksTheProjectAndNothingElseDoes)
{
    auto& e = openStill();
    // The processor takes ownership of the fake dialog, and the reference kept here lets the
    // file-dialog case answer it.
    auto fileDialog = std::make_unique<taliq::test::FakeDialog>();
    auto& dialog = *fileDialog;
    processor.presetDialog = std::move (fileDialog);
    // The main preset file of sample slot 4 is the path the file-dialog case gives as its answer.
    const auto mainSample = taliq::presets::sampleSlotFile (processor, taliq::presets::PresetKind::main, 4);

    // Each case pairs one window action with whether the host should see the project marked
    // modified by it.
    struct Case
    {
        const char* name;
        std::function<void()> change;
        bool marks;
    };

    // The cases run in order on one window, each starting from the state the previous one left.
    // Where a change could land on the current value, its target is picked from that value: for
    // example, the guitar type goes to 3 when it is 5 and to 5 otherwise. The reset case first
    // raises a cabinet gain so that the reset has something to restore. The page button is clicked
    // twice so that the window returns to the page it started on.
    const Case cases[] = {
        { "MIDI channel",             [&] { moveToOtherEnd (e.midiChannelSlider); }, true },
        { "voice count",              [&] { e.voicesPerGroupSlider.setValue (processor.mNumVoises + 1, juce::sendNotificationSync); }, true },
        { "cabinet band gain",        [&] { moveToOtherEnd (e.myEQ03GainSlider); }, true },
        { "cabinet high-pass Q",      [&] { moveToOtherEnd (e.myHPQSlider); }, true },
        { "guitar type from the box", [&] { taliq::test::chooseInBox (e.guitarTypeBox, processor.guitarType.get() == 5 ? 3 : 5); }, true },
        { "guitar type button",       [&] { click (processor.guitarType.get() == 3 ? e.guitarType2Button : e.guitarType3Button); }, true },
        { "chord mode button",        [&] { click (e.chordModeButton); }, true },
        { "No Glasses",               [&] { click (e.noGlassesToggle); }, true },
        { "cat background",           [&] { click (e.catBgToggle); }, true },
        { "no background",            [&] { click (e.noBgToggle); }, true },
        { "cabinet gains reset",      [&] { processor.myEQ05_g = 9.0f; click (e.resetGainsButton); }, true },
        { "main quick save",          [&] { click (e.quickSaveButtons[3]); }, true },
        { "main sample slot load",    [&] { click (e.sampleSlotButtons[2]); }, true },
        { "factory presets reset",    [&] { click (e.forceUpdateSamplesButton); click (e.resetSamplesOkButton); }, true },
        { "cabinet sample slot load", [&] { click (e.cabinetSampleSlotButtons[1]); }, true },
        { "main file dialog load",    [&] { e.presetSlots.openLoadDialog (0); dialog.answer (mainSample.getFullPathName()); }, true },
        { "preset name cleared",      [&] { e.presetSlots.clearPresetName (0); }, true },
        { "master volume knob",       [&] { moveToOtherEnd (e.masterVolSlider); }, false },
        { "randomiser range",         [&] { moveToOtherEnd (e.gainRandomRangeSlider); }, false },
        { "relative randomise",       [&] { click (e.relativeRandomToggle); }, false },
        { "page button",              [&] { click (e.pageButton); tick(); click (e.pageButton); tick(); }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Settles anything the last case left pending before the snapshot, so that it is not
        // counted against this case.
        tick();
        const auto before = storedSettings();
        // Each case gets a fresh log, created after the snapshot, so marks left by earlier cases
        // do not count.
        taliq::test::ProjectChangeLog host (processor);

        c.change();
        // Lets any work that the change defers to the next tick run before the marks are read.
        tick();

        // Any number of marks above zero passes; only whether the host heard of a change at all is
        // checked.
        EXPECT_EQ (host.marks > 0, c.marks);

        if (c.marks)
        {
            // A marking case must also change the stored state. Cases that should not mark are not
            // checked against the stored state.
            EXPECT_NE (storedSettings(), before) << "the change stored something";
        }
    }
}

// A restore changes every stored setting at once, and the window shows each in its controls, whose
// handlers then run as for a user's edit; the MIDI the host plays switches chord mode and the
// playing mode. Neither is a change of the user's to the project.
TEST_F (ProjectChanges, ARestoreOrAPlayedKeySwitchShownInTheWindowMarksNothing)
{
    auto& e = openStill();
    taliq::test::ProjectChangeLog host (processor);

    // The restore starts from the current state with chosen attributes overwritten, so every other
    // setting keeps its value.
    const auto stored = storedState();
    auto state = juce::AudioProcessor::getXmlFromBinary (stored.getData(), (int) stored.getSize());
    ASSERT_NE (state, nullptr);
    // Picks a type other than the current one, so that the restore really changes it.
    const auto type = processor.guitarType.get() == 5 ? 3 : 5;

    for (const auto& [name, value] : { std::pair<const char*, double> { "guitarType", type }, { "myChannelNum", 9 },
                                       { "mNumVoises", 5 }, { "isChordMode", 1 }, { "noGlasses", 1 },
                                       { "myEQ03_g", 4.567 }, { "myHP_f", 123.456 } })
        state->setAttribute (name, value);

    juce::MemoryBlock restored;
    juce::AudioProcessor::copyXmlToBinary (*state, restored);
    processor.setStateInformation (restored.getData(), (int) restored.getSize());
    tick();
    tick();
    // Switching pages is a window-only action, so it must not mark the project either.
    click (e.pageButton);
    tick();
    tick();

    ASSERT_EQ (e.guitarTypeBox.getSelectedId(), type) << "the window shows the restored type";
    ASSERT_EQ ((int) e.midiChannelSlider.getValue(), 9) << "and the restored channel";
    EXPECT_EQ (host.marks, 0);

    click (e.pageButton);
    tick();
    juce::AudioBuffer<float> buffer (2, 512);

    // The notes go on channel 9, the channel the restore set. Key 19, struck at velocity 127,
    // switches chord mode, which the restore had turned on, and key 44 picks the playing mode.
    for (const auto key : { 19, 44 })
    {
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (9, key, (juce::uint8) (key == 19 ? 127 : 100)), 0);
        midi.addEvent (juce::MidiMessage::noteOff (9, key), 100);
        processor.processBlock (buffer, midi);
        tick();
    }

    ASSERT_FALSE (processor.isChordMode.get()) << "the chord-mode key, played hard, left chord mode";
    ASSERT_EQ (processor.playMode.get(), 44);
    EXPECT_EQ (host.marks, 0);
}
} // namespace
