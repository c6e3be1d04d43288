// The window's controls, driven through the real sliders, boxes and buttons of an opened window:
// each writes exactly what it names, host parameters as one gesture, and the playing state only
// through requests for the audio thread's next block.

#include "EditorTestSupport.h"
#include "GestureLog.h"
#include "editor/CabinetEqualiserActions.h"
#include "editor/EditTracking.h"
#include "editor/PresetFileLists.h"
#include "editor/SliderTargets.h"
#include "editor/SwitchButtons.h"
#include "presets/PresetFiles.h"
#include "presets/PresetStorage.h"

#include <variant>

namespace
{
using namespace taliq::editor;
using taliq::test::GestureLog;
using taliq::test::HostEar;
using taliq::test::SliderHand;
using taliq::test::pumpQueuedMessages;
using taliq::test::fillOf;
using P = TaliqAudioProcessor;

class EditorControls : public taliq::test::HandDrivenEditorFixture
{
protected:
    // Every value a control could write: all host parameters, then the plain fields.
    std::vector<float> snapshot()
    {
        std::vector<float> values;

        for (auto* parameter : processor.getParameters())
            values.push_back (parameter->getValue());

        for (const auto& tracked : trackedValues (TrackedGroup::cabinet))
            if (const auto* field = std::get_if<binding::FloatField> (&tracked.binding))
                values.push_back (processor.*field->field);

        for (float v : { (float) processor.myChannelNum, (float) processor.mNumVoises, processor.freqRandomRange,
                         processor.octRandomRange, processor.gainRandomRange, (float) processor.guitarType,
                         (float) processor.noGlasses, (float) processor.bgIsCat, (float) processor.noBG,
                         (float) processor.relativeRandom, (float) processor.isChordMode })
            values.push_back (v);

        return values;
    }

    static int differences (const std::vector<float>& a, const std::vector<float>& b)
    {
        return taliq::test::countDifferences (a, b);
    }

    // The host parameter a slider writes, or nullptr for a plain field.
    juce::RangedAudioParameter* parameterOf (const SliderTargetBinding& binding)
    {
        if (const auto* f = std::get_if<target::FloatParam> (&binding))
            return processor.*f->parameter;
        if (const auto* i = std::get_if<target::IntParam> (&binding))
            return processor.*i->parameter;
        if (const auto* h = std::get_if<target::Harmonic> (&binding))
            return processor.harmonicsVol[h->number];
        return nullptr;
    }

    uint32_t pendingRequests() const { return processor.pendingEditorRequests.load(); }
};

// A value of the slider's own range that differs from the one it shows.
double otherValueOf (juce::Slider& slider)
{
    const double low = slider.getMinimum(), span = slider.getMaximum() - low;
    const double candidate = slider.snapValue (low + 0.37 * span, juce::Slider::notDragging);
    return candidate != slider.getValue() ? candidate : low + 0.81 * span;
}

TEST_F (EditorControls, EachSliderWritesExactlyItsTargetAsOneGesture)
{
    auto& e = openStill();
    *processor.is_delayLink = false;   // the link has its own test
    HostEar host (processor);

    for (const auto& row : sliderTargets())
    {
        SCOPED_TRACE (row.sliderName);
        auto* slider = e.sliderNamed (row.sliderName);
        ASSERT_NE (slider, nullptr);

        const auto before = snapshot();
        host.clear();
        slider->setValue (otherValueOf (*slider), juce::sendNotificationSync);
        const auto after = snapshot();

        if (std::holds_alternative<target::None> (row.binding))
        {
            EXPECT_EQ (differences (before, after), 0);
            continue;
        }

        EXPECT_EQ (differences (before, after), 1);

        if (auto* parameter = parameterOf (row.binding))
        {
            EXPECT_NEAR (parameter->convertFrom0to1 (parameter->getValue()), slider->getValue(), 1.0e-3);
            const int index = parameter->getParameterIndex();
            EXPECT_EQ (host.begun, juce::Array<int> { index });
            EXPECT_EQ (host.ended, juce::Array<int> { index });
        }
        else
        {
            EXPECT_TRUE (host.changed.isEmpty());   // plain fields are no host parameters
        }
    }
}

TEST_F (EditorControls, LinkedDelayTimesFollowEitherSlider)
{
    auto& e = openStill();

    e.delayLSlider.setValue (1.2, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (processor.delayL->get(), 1.2f);
    EXPECT_FLOAT_EQ (processor.delayR->get(), 1.2f);

    e.delayRSlider.setValue (0.7, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (processor.delayL->get(), 0.7f);

    *processor.is_delayLink = false;
    e.delayLSlider.setValue (2.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (processor.delayL->get(), 2.0f);
    EXPECT_FLOAT_EQ (processor.delayR->get(), 0.7f);
}

TEST_F (EditorControls, VoiceCountRebuildsOnlyOnAChange)
{
    auto& e = openStill();
    const int count = processor.mNumVoises;

    processor.pendingEditorRequests = 0;
    e.voicesPerGroupSlider.setValue (count, juce::sendNotificationSync);
    EXPECT_EQ (processor.stringSynths[0][0].getNumVoices(), count);
    EXPECT_EQ (pendingRequests(), 0u);   // nothing rebuilt, so no held key forgotten

    e.voicesPerGroupSlider.setValue (count + 1, juce::sendNotificationSync);
    EXPECT_EQ (processor.mNumVoises, count + 1);
    EXPECT_EQ (processor.stringSynths[4][7].getNumVoices(), count + 1);
}

// The user drags away and back to the value the refresh showed last: the way back is an edit too.
TEST_F (EditorControls, ADragBackToTheShownValueIsWritten)
{
    auto& e = openStill();
    const double shown = e.masterVolSlider.getValue();

    e.masterVolSlider.setValue (1.5, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (processor.masterVol->get(), 1.5f);
    e.masterVolSlider.setValue (shown, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (processor.masterVol->get(), (float) shown);
}

//==============================================================================
// However the user moves a slider, the host hears one gesture: a drag's values all lie between
// one begin and one end, and a double-click's two clicks tell the host nothing of their own.
TEST_F (EditorControls, EachWayOfMovingASliderIsOneGesture)
{
    auto& e = openStill();
    const SliderHand hand { e.masterVolSlider };

    struct Case
    {
        const char* how;
        std::function<void()> move;
        const char* heard;
    };

    const Case cases[] = {
        { "drag", [&] { hand.drag (5); }, "begin set set set set set end" },
        { "press without moving", [&] { hand.drag (0); }, "" },
        { "double-click", [&] { hand.doubleClick(); }, "begin set end" },
        { "mouse wheel", [&] { hand.turnWheel(); }, "begin set end" },
        { "typed value", [&] { hand.type ("1.5"); }, "begin set end" },
        { "arrow key", [&] { hand.pressUpKey(); }, "begin set end" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.how);
        processor.masterVol->setValueNotifyingHost (processor.masterVol->convertTo0to1 (0.5f));
        tick();

        GestureLog host (processor, processor.masterVol->getParameterIndex());
        c.move();
        pumpQueuedMessages();

        EXPECT_EQ (host.heard().joinIntoString (" "), c.heard);
        EXPECT_EQ (processor.masterVol->get() != 0.5f, host.heard().size() > 0);
    }
}

// The linked delay time moves with the dragged one, in a gesture of its own that lasts the drag.
TEST_F (EditorControls, ADragOfALinkedDelayTimeIsOneGestureForEachTime)
{
    auto& e = openStill();
    GestureLog left (processor, processor.delayL->getParameterIndex()), right (processor, processor.delayR->getParameterIndex());

    SliderHand { e.delayLSlider }.drag (3);

    EXPECT_EQ (left.heard().joinIntoString (" "), "begin set set set end");
    EXPECT_EQ (right.heard().joinIntoString (" "), "begin set set set end");
    EXPECT_EQ (processor.delayR->get(), processor.delayL->get());
}

// A window closed while the mouse still holds a slider ends the drag's gesture.
TEST_F (EditorControls, ClosingTheWindowMidDragEndsTheGesture)
{
    auto& e = openStill();
    GestureLog host (processor, processor.masterVol->getParameterIndex());
    const SliderHand hand { e.masterVolSlider };

    e.masterVolSlider.mouseDown (hand.mouse (hand.centre(), 1, true));
    e.masterVolSlider.mouseDrag (hand.mouse (hand.centre().translated (0.0f, 30.0f), 1, true, true));
    close();

    EXPECT_EQ (host.heard().joinIntoString (" "), "begin set end");
}

//==============================================================================
// Guitar type 1 (an electric) shows as "Electric", item 2, and stays 1: opening the window and the
// refresh's echoes leave the type and the sound alone; only a user's choice changes them.
TEST_F (EditorControls, OpeningOnType1KeepsTheTypeAndTheSound)
{
    processor.prepareToPlay (44100.0, 512);   // the start-up preset loads here
    processor.guitarType = 1;
    processor.guitarTypePrev = 1;
    processor.pendingEditorRequests = 0;
    processor.effectFilterResetPending = false;
    processor.resonanceReverbResetPending = false;
    auto& e = openStill();
    tick();
    tick();

    EXPECT_EQ (e.guitarTypeBox.getSelectedId(), 2);
    EXPECT_EQ (processor.guitarType.get(), 1);
    EXPECT_EQ (pendingRequests(), 0u);
    EXPECT_FALSE (processor.effectFilterResetPending.load());
    EXPECT_FALSE (processor.resonanceReverbResetPending.load());
}

TEST_F (EditorControls, TheBoxSwitchesTheGuitarWithItsResets)
{
    auto& e = openStill();

    struct Case { int item; int type; bool electric; };
    const Case cases[] = { { 5, 5, false }, { 3, 3, false }, { 4, 4, false }, { 2, 2, true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.item);
        processor.pendingEditorRequests = 0;
        processor.effectFilterResetPending = false;
        processor.resonanceReverbResetPending = false;

        e.guitarTypeBox.setSelectedId (c.item, juce::sendNotificationSync);

        EXPECT_EQ (processor.guitarType.get(), c.type);
        EXPECT_NE (pendingRequests() & P::allNotesOffRequest, 0u);
        EXPECT_TRUE (processor.effectFilterResetPending.load());
        EXPECT_TRUE (processor.resonanceReverbResetPending.load());
        EXPECT_EQ (e.pickupSlider.getY() < 2000, c.electric);
        EXPECT_EQ (e.autoChopButton.getY() < 2000, c.electric);
    }
}

// With type 1 the box already shows "Electric", so choosing it selects nothing new: the choice
// itself switches to type 2, with the resets of a new type. With type 2 the same choice does
// nothing; from another type it switches to 2 as any choice does.
TEST_F (EditorControls, ChoosingElectricFromType1SwitchesTo2)
{
    processor.prepareToPlay (44100.0, 512);   // the start-up preset loads here
    processor.guitarType = 1;
    processor.guitarTypePrev = 1;
    auto& e = openStill();
    tick();

    struct Case { const char* from; int item; int type; bool resets; };
    const Case cases[] = {
        { "type 1", 2, 2, true }, { "type 2", 2, 2, false }, { "type 2", 5, 5, true }, { "type 5", 2, 2, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.from) + ", item " + juce::String (c.item));
        processor.pendingEditorRequests = 0;
        processor.effectFilterResetPending = false;

        taliq::test::chooseInBox (e.guitarTypeBox, c.item);

        EXPECT_EQ (processor.guitarType.get(), c.type);
        EXPECT_EQ ((pendingRequests() & P::allNotesOffRequest) != 0, c.resets);
        EXPECT_EQ (processor.effectFilterResetPending.load(), c.resets);
        EXPECT_EQ (e.pickupSlider.getY() < 2000, c.type == 2);
    }
}

// The display ticks on while the user chooses, and a tick may fall due just as the menu closes,
// before the box has told the window of its new item (on a busy machine, often): the tick shows
// the type still in force, and the choice must neither be undone by it nor lost.
TEST_F (EditorControls, ARefreshAsTheMenuClosesKeepsTheChosenType)
{
    auto& e = openStill();

    for (const int type : { 5, 3, 2, 4 })
    {
        SCOPED_TRACE (type);
        processor.effectFilterResetPending = false;
        taliq::test::chooseInBox (e.guitarTypeBox, type, [&e] { e.refreshFromProcessor(); });
        tick();

        EXPECT_EQ (processor.guitarType.get(), type);
        EXPECT_EQ (e.guitarTypeBox.getSelectedId(), type);
        EXPECT_TRUE (processor.effectFilterResetPending.load()) << "the resets of a new type";
    }
}

// After a choice the box follows the processor again: a type that arrives from outside, also the
// one the box showed before the choice, is shown and taken with its resets.
TEST_F (EditorControls, ATypeFromOutsideAfterAChoiceIsShown)
{
    auto& e = openStill();
    tick();

    taliq::test::chooseInBox (e.guitarTypeBox, 5, [&e] { e.refreshFromProcessor(); });
    ASSERT_EQ (processor.guitarType.get(), 5);

    for (const int type : { 2, 4, 5 })
    {
        SCOPED_TRACE (type);
        processor.guitarType = type;   // as a preset load or a host's state sets it
        processor.effectFilterResetPending = false;
        tick();
        tick();

        EXPECT_EQ (e.guitarTypeBox.getSelectedId(), type);
        EXPECT_EQ (processor.guitarType.get(), type);
        EXPECT_TRUE (processor.effectFilterResetPending.load());
    }
}

// Type 1 may arrive by a road that leaves the box on "Electric" (a load or a host's state over
// type 2), or the window may open at it: choosing "Electric" then switches to type 2 all the same,
// with the resets of a new type, while the refresh showing type 1 keeps it.
TEST_F (EditorControls, ElectricChosenAtType1GivesType2HoweverType1Arrived)
{
    using taliq::presets::PresetKind;
    processor.prepareToPlay (44100.0, 512);   // the start-up preset loads here, once

    // A main preset in each place a load reads from, and a host's state, all holding type 1.
    processor.guitarType = 1;
    const auto listedFile = taliq::editor::presetKindFolder (0).getChildFile ("Type One.taliq");

    for (const auto& file : { taliq::presets::sampleSlotFile (processor, PresetKind::main, 3),
                              taliq::presets::quickSlotFile (PresetKind::main, 4), listedFile })
        ASSERT_TRUE (writeMainPreset (processor, file));

    juce::MemoryBlock typeOneState;
    processor.getStateInformation (typeOneState);

    struct Road
    {
        const char* how;
        std::function<void (TaliqAudioProcessorEditor&)> bringTypeOne;   // empty: the window opens at it
    };

    const Road roads[] = {
        { "the window opened at it", {} },
        { "sample slot", [this] (TaliqAudioProcessorEditor& e) { click (e.sampleSlotButtons[3]); } },
        { "quick slot", [this] (TaliqAudioProcessorEditor& e) { click (e.quickLoadButtons[4]); } },
        { "load menu", [] (TaliqAudioProcessorEditor& e)
          {
              const auto menu = e.loadMenuOf (0);
              const auto* item = taliq::test::findItem (menu.items(), "Type One");
              ASSERT_NE (item, nullptr);
              item->action();
          } },
        { "file dialog", [&] (TaliqAudioProcessorEditor&)
          { taliq::presets::handleLoadDialogResult (processor, PresetKind::main, listedFile.getFullPathName()); } },
        { "host state", [&] (TaliqAudioProcessorEditor&)
          { processor.setStateInformation (typeOneState.getData(), (int) typeOneState.getSize()); } },
    };

    for (const auto& road : roads)
    {
        for (int start : { 1, 2, 3, 5 })
        {
            const bool opensAtTypeOne = road.bringTypeOne == nullptr;

            if (opensAtTypeOne && start != 1)
                continue;

            SCOPED_TRACE (juce::String (road.how) + ", from type " + juce::String (start));
            close();
            processor.guitarType = start;
            processor.guitarTypePrev = start;
            auto& e = openStill();
            tick();

            if (! opensAtTypeOne)
                road.bringTypeOne (e);

            tick();
            tick();
            ASSERT_EQ (processor.guitarType.get(), 1) << "the refresh showing type 1 keeps it";
            ASSERT_EQ (e.guitarTypeBox.getSelectedId(), 2);

            processor.pendingEditorRequests = 0;
            processor.effectFilterResetPending = false;
            taliq::test::chooseInBox (e.guitarTypeBox, 2);
            tick();

            EXPECT_EQ (processor.guitarType.get(), 2);
            EXPECT_NE (pendingRequests() & P::allNotesOffRequest, 0u);
            EXPECT_TRUE (processor.effectFilterResetPending.load());
            EXPECT_LT (e.pickupSlider.getY(), 2000);
        }
    }
}

// A type that arrives from outside (a preset load) runs the resets once, when the box shows it.
TEST_F (EditorControls, ATypeFromAPresetRunsTheResetsOnce)
{
    openStill();
    processor.guitarType = 3;
    tick();

    EXPECT_EQ (processor.guitarType.get(), 3);
    EXPECT_NE (pendingRequests() & P::allNotesOffRequest, 0u);
    EXPECT_TRUE (processor.effectFilterResetPending.exchange (false));

    processor.pendingEditorRequests = 0;
    tick();
    EXPECT_EQ (pendingRequests(), 0u);
    EXPECT_FALSE (processor.effectFilterResetPending.load());
}

//==============================================================================
// Every switch of the window: its click flips exactly its parameter, as one gesture.
TEST_F (EditorControls, EachSwitchFlipsExactlyItsParameter)
{
    auto& e = openStill();
    HostEar host (processor);

    auto check = [&] (const SwitchButton& row)
    {
        SCOPED_TRACE (row.buttonName);
        auto* button = e.switchButtonNamed (row.buttonName);
        ASSERT_NE (button, nullptr);
        auto& parameter = *(processor.*row.parameter);
        const bool was = parameter.get();
        const auto before = snapshot();
        host.clear();

        click (*button);

        EXPECT_EQ (parameter.get(), ! was);
        EXPECT_EQ (differences (before, snapshot()), 1);
        EXPECT_EQ (host.begun, juce::Array<int> { parameter.getParameterIndex() });
        EXPECT_EQ (fillOf (*button), colourSetFor (row.kind, ! was).fill);

        if (const auto* caption = switchCaption (row, ! was))
        {
            EXPECT_EQ (button->getButtonText(), juce::String (caption));
        }
    };

    for (const auto& row : playSwitches)
        check (row);

    for (const auto& row : chainSwitches)
        check (row);
}

TEST_F (EditorControls, SoloLockGivesTheChordModesToSoloAtTheNextBlock)
{
    auto& e = openStill();
    processor.playMode = 38;

    click (e.soLockButton);
    EXPECT_TRUE (processor.isSoLock->get());
    EXPECT_NE (pendingRequests() & P::soloLockRequest, 0u);
    EXPECT_EQ (processor.playMode.get(), 38);   // the audio thread changes it, not the window

    processor.pendingEditorRequests = 0;
    click (e.soLockButton);
    EXPECT_FALSE (processor.isSoLock->get());
    EXPECT_EQ (pendingRequests(), 0u);
}

TEST_F (EditorControls, SlideAndArmingLightOneOfThePair)
{
    auto& e = openStill();

    click (e.armingButton);
    EXPECT_EQ (processor.slideOrArming->get(), 1);
    EXPECT_EQ (fillOf (e.armingButton), onColours.fill);
    EXPECT_EQ (fillOf (e.slideButton), offColours.fill);

    click (e.slideButton);
    EXPECT_EQ (processor.slideOrArming->get(), 0);
    EXPECT_EQ (fillOf (e.slideButton), onColours.fill);
    EXPECT_EQ (fillOf (e.armingButton), offColours.fill);
}

TEST_F (EditorControls, ChordModeButtonRequestsItsResetsAndMovesThePlayPanel)
{
    auto& e = openStill();

    click (e.chordModeButton);
    EXPECT_TRUE (processor.isChordMode.get());
    EXPECT_NE (pendingRequests() & P::enterChordModeRequest, 0u);
    EXPECT_EQ (fillOf (e.chordModeButton), onColours.fill);
    EXPECT_GE (e.soLockButton.getX(), 2000);

    click (e.chordModeButton);
    EXPECT_FALSE (processor.isChordMode.get());
    EXPECT_NE (pendingRequests() & P::leaveChordModeRequest, 0u);
    EXPECT_EQ (fillOf (e.chordModeButton), offColours.fill);
    EXPECT_LT (e.soLockButton.getX(), 720);
}

TEST_F (EditorControls, OptionTogglesWriteTheirField)
{
    auto& e = openStill();

    struct Case { juce::ToggleButton& toggle; std::function<bool()> field; };
    const Case cases[] = {
        { e.noGlassesToggle, [this] { return processor.noGlasses.get(); } },
        { e.catBgToggle, [this] { return processor.bgIsCat.get(); } },
        { e.noBgToggle, [this] { return processor.noBG.get(); } },
        { e.relativeRandomToggle, [this] { return processor.relativeRandom; } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.toggle.getButtonText());
        const auto before = snapshot();
        click (c.toggle);
        EXPECT_TRUE (c.field());
        EXPECT_EQ (differences (before, snapshot()), 1);
        click (c.toggle);
        EXPECT_FALSE (c.field());
    }
}

TEST_F (EditorControls, ResetAfterALoadIsRequestedForTheNextBlock)
{
    auto& e = openStill();
    processor.pendingEditorRequests = 0;
    e.resetPlayStateAfterLoad();
    EXPECT_EQ (pendingRequests(), (uint32_t) P::playStateResetRequest);
}

// The band buttons the window builds but never shows still do their work.
TEST_F (EditorControls, CabinetResetAndRandomiseButtons)
{
    auto& e = openStill();
    processor.myEQ01_f = 12000.0f;
    processor.myEQ10_o = 3.0f;
    processor.myEQ05_g = 9.0f;

    click (e.resetFreqsButton);
    click (e.resetOctsButton);
    click (e.resetGainsButton);
    EXPECT_FLOAT_EQ (processor.myEQ01_f, 400.0f);
    EXPECT_FLOAT_EQ (processor.myEQ10_o, 0.7f);
    EXPECT_FLOAT_EQ (processor.myEQ05_g, 0.0f);

    e.octRandomRangeSlider.setValue (7.0, juce::sendNotificationSync);
    e.gainRandomRangeSlider.setValue (18.0, juce::sendNotificationSync);
    click (e.allRandomButton);

    for (const auto& band : cabinetPeakBands)
    {
        EXPECT_GE ((float) (processor.*band.width), e.myEQ01OctSlider.getMinimum());
        EXPECT_LE (std::abs ((float) (processor.*band.gain)), 18.0f);
    }
}
} // namespace
