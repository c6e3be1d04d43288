// The slider handler's table: every slider writes exactly its own target, with the delay link and
// the voice rebuild as extra work, and a refresh echo writes nothing, also when a preset load
// lands between the refresh and its echo in an opened window.

#include "EditorTestSupport.h"
#include "PresetTestSupport.h"
#include "TestSupport.h"
#include "editor/EditTracking.h"
#include "editor/SliderTargets.h"
#include "presets/PresetStorage.h"

#include <gtest/gtest.h>

namespace
{
using namespace taliq::editor;
using taliq::presets::PresetKind;

class SliderTargetsTest : public ::testing::Test
{
protected:
    taliq::test::ScopedTempHome home;
    std::unique_ptr<TaliqAudioProcessor> processor = std::make_unique<TaliqAudioProcessor>();

    TaliqAudioProcessor& p() { return *processor; }

    // Every value a slider could write: all host parameters, then the plain fields.
    std::vector<float> snapshot()
    {
        std::vector<float> values;

        for (auto* parameter : p().getParameters())
            values.push_back (parameter->getValue());

        for (const auto& tracked : trackedValues (TrackedGroup::cabinet))
            if (const auto* field = std::get_if<binding::FloatField> (&tracked.binding))
                values.push_back (p().*field->field);

        for (float v : { (float) p().myChannelNum, (float) p().mNumVoises, p().freqRandomRange,
                         p().octRandomRange, p().gainRandomRange })
            values.push_back (v);

        return values;
    }

    static int differences (const std::vector<float>& a, const std::vector<float>& b)
    {
        return taliq::test::countDifferences (a, b);
    }
};

// A value inside the target's range that differs from what it holds.
double newValueFor (TaliqAudioProcessor& p, const SliderTargetBinding& binding)
{
    auto within = [] (const juce::RangedAudioParameter& parameter)
    {
        const auto& range = parameter.getNormalisableRange();
        const float current = range.convertFrom0to1 (parameter.getValue());
        const float candidate = range.snapToLegalValue (range.start + 0.37f * (range.end - range.start));
        return (double) (candidate != current ? candidate : range.snapToLegalValue (range.start + 0.81f * (range.end - range.start)));
    };

    if (const auto* f = std::get_if<target::FloatParam> (&binding))
        return within (*(p.*f->parameter));
    if (const auto* i = std::get_if<target::IntParam> (&binding))
        return within (*(p.*i->parameter));
    if (const auto* h = std::get_if<target::Harmonic> (&binding))
        return within (*p.harmonicsVol[h->number]);
    if (std::holds_alternative<target::IntField> (binding))
        return 7.0;

    return 123.5;
}

TEST_F (SliderTargetsTest, EachSliderWritesExactlyItsTarget)
{
    *p().is_delayLink = false;  // the link's own test follows

    for (const auto& row : sliderTargets())
    {
        SCOPED_TRACE (row.sliderName);
        const auto before = snapshot();
        const double value = newValueFor (p(), row.binding);
        const bool written = writeSliderValue (p(), row, value);
        const auto after = snapshot();

        if (std::holds_alternative<target::None> (row.binding))
        {
            EXPECT_FALSE (written);
            EXPECT_EQ (differences (before, after), 0);
            continue;
        }

        EXPECT_TRUE (written);
        EXPECT_EQ (differences (before, after), 1);
    }
}

TEST_F (SliderTargetsTest, TargetsByName)
{
    struct Case { const char* slider; std::function<bool (TaliqAudioProcessor&)> holds; double value; };
    const Case cases[] = {
        { "masterVolSlider",        [] (auto& p) { return p.masterVol->get() == 1.5f; }, 1.5 },
        { "downTuningSlider",       [] (auto& p) { return p.downTuning->get() == -3; }, -3.8 },
        { "harmonicsVolSliders[8]", [] (auto& p) { return p.harmonicsVol[8]->get() == 2.0f; }, 2.0 },
        { "midiChannelSlider",      [] (auto& p) { return p.myChannelNum == 9; }, 9.9 },
        { "myEQ07OctSlider",        [] (auto& p) { return p.myEQ07_o == 2.25f; }, 2.25 },
        { "myLSGainSlider",         [] (auto& p) { return p.myLS_g == -12.5f; }, -12.5 },
        { "myLPQSlider",            [] (auto& p) { return p.myLP_q == 3.0f; }, 3.0 },
        { "ampReverbSizeSlider",    [] (auto& p) { return p.ampReverbS->get() == 0.25f; }, 0.25 },
        { "octRandomRangeSlider",   [] (auto& p) { return p.octRandomRange == 4.5f; }, 4.5 },
        { "filterEQ5GainSlider",    [] (auto& p) { return p.filterEQ5_gain->get() == 6.0f; }, 6.0 },
        { "apNoteSlider",           [] (auto& p) { return p.apNote->get() == 3; }, 3.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.slider);
        const auto* row = findSliderTarget (c.slider);
        ASSERT_NE (row, nullptr);
        writeSliderValue (p(), *row, c.value);
        EXPECT_TRUE (c.holds (p()));
    }

    for (const char* none : { "harmonicsVolSliders[0]", "harmonicsVolSliders[9]", "harmonicsVolSliders[10]", "nosuchSlider" })
        EXPECT_EQ (findSliderTarget (none), nullptr) << none;

    EXPECT_EQ (sliderTargets().size(), 123u);
}

TEST_F (SliderTargetsTest, LinkedDelayTimesFollowEachOther)
{
    const auto& left = *findSliderTarget ("delayLSlider");
    const auto& right = *findSliderTarget ("delayRSlider");

    *p().is_delayLink = true;
    writeSliderValue (p(), left, 1.2);
    EXPECT_FLOAT_EQ (p().delayL->get(), 1.2f);
    EXPECT_FLOAT_EQ (p().delayR->get(), 1.2f);

    writeSliderValue (p(), right, 0.7);
    EXPECT_FLOAT_EQ (p().delayL->get(), 0.7f);

    *p().is_delayLink = false;
    writeSliderValue (p(), left, 2.0);
    EXPECT_FLOAT_EQ (p().delayL->get(), 2.0f);
    EXPECT_FLOAT_EQ (p().delayR->get(), 0.7f);
}

TEST_F (SliderTargetsTest, VoiceCountRebuildsOnlyWhenItChanges)
{
    const auto& voices = *findSliderTarget ("voicesPerGroupSlider");
    p().prepareToPlay (44100.0, 256);
    p().changeVoiceCount (2);

    EXPECT_FALSE (writeSliderValue (p(), voices, 2.0));
    EXPECT_TRUE (writeSliderValue (p(), voices, 3.7));
    EXPECT_EQ (p().mNumVoises, 3);

    for (int layer = 0; layer < TaliqAudioProcessor::numLayers; ++layer)
        EXPECT_EQ (p().stringSynths[layer][6].getNumVoices(), 3);
}

TEST_F (SliderTargetsTest, ARefreshEchoWritesNothingAndDoesNotMoveTheLinkedTime)
{
    const auto& left = *findSliderTarget ("delayLSlider");
    *p().is_delayLink = true;
    RefreshedControl slider;

    // The refresh showed 0.5; the host has since moved both times.
    slider.show (0.5);
    *p().delayL = 1.0f;
    *p().delayR = 1.5f;
    EXPECT_FALSE (writeSliderValue (p(), left, 0.5, &slider));
    EXPECT_FLOAT_EQ (p().delayL->get(), 1.0f);
    EXPECT_FLOAT_EQ (p().delayR->get(), 1.5f);
}

// A plain field's echo writes nothing either, whatever kind of field: a load may have set it after
// the refresh. The same value moved by the user is written.
TEST_F (SliderTargetsTest, APlainFieldsEchoWritesNothingItsUsersEditIsWritten)
{
    for (const char* name : { "myHPFreqSlider", "myEQ07GainSlider", "midiChannelSlider", "voicesPerGroupSlider",
                              "gainRandomRangeSlider" })
    {
        SCOPED_TRACE (name);
        const auto& row = *findSliderTarget (name);
        const double shown = newValueFor (p(), row.binding);
        RefreshedControl slider;
        slider.show (shown);

        const auto before = snapshot();
        EXPECT_FALSE (writeSliderValue (p(), row, shown, &slider));
        EXPECT_EQ (differences (before, snapshot()), 0);

        slider.forget();   // the user has moved it since
        EXPECT_TRUE (writeSliderValue (p(), row, shown, &slider));
        EXPECT_EQ (differences (before, snapshot()), 1);
    }
}

//==============================================================================
// The window's refresh sets a slider with a change notice that comes later, as a user's edit
// does; a preset load may land in between. The echo must leave the load's values and the load's
// unmarked preset name alone, for plain fields as for host parameters. (A section load marks the
// main preset edited by itself.)
class RefreshEchoAfterLoad : public taliq::test::HandDrivenEditorFixture
{
protected:
    // A sample slot, or a quick slot written with the given key line first.
    struct Load
    {
        int slot;
        const char* quickKeyLine = nullptr;
    };

    void load (PresetKind kind, const Load& what)
    {
        if (what.quickKeyLine == nullptr)
        {
            editor->presetSlots.sampleSlotClicked ((int) kind, what.slot);
            return;
        }

        taliq::test::writeTextFile (taliq::presets::quickSlotFile (kind, what.slot),
                                    taliq::test::presetTextOf ({ what.quickKeyLine }));
        editor->presetSlots.quickLoadClicked ((int) kind, what.slot);
    }

    // One display tick, then the change notices it posted.
    void tickAndDeliver()
    {
        editor->refreshFromProcessor();
        taliq::test::pumpQueuedMessages();
    }

    // The kind's name as the window shows it: bold italic once edited since the load.
    bool nameShownEdited (PresetKind kind)
    {
        juce::Label* labels[] = { &editor->presetNameLabel, &editor->insertPresetNameLabel, &editor->ampPresetNameLabel,
                                  &editor->cabinetPresetNameLabel, &editor->effectPresetNameLabel };
        return labels[(size_t) kind]->getFont().isItalic();
    }

    double fieldOf (const SliderTarget& row)
    {
        if (const auto* intField = std::get_if<target::IntField> (&row.binding))
            return (processor.*intField->field).get();

        return (processor.*std::get<target::FloatField> (row.binding).field).get();
    }
};

TEST_F (RefreshEchoAfterLoad, ALoadBeforeAPlainFieldSlidersEchoStands)
{
    auto& e = openStill();

    struct Case
    {
        const char* slider;
        PresetKind kind;
        Load shownFirst, landsBeforeTheEcho;
        double loaded;
        bool settingPage;
    };

    const Case cases[] = {
        { "myHPFreqSlider",       PresetKind::cabinet, { 5 }, { 1 }, 70.0, false },
        { "myLPFreqSlider",       PresetKind::cabinet, { 3 }, { 2 }, 5000.0, false },
        { "myEQ01GainSlider",     PresetKind::cabinet, { 2 }, { 5 }, 2.0, false },
        { "myHPFreqSlider",       PresetKind::main,    { 9 }, { 1 }, 20.0, false },
        { "midiChannelSlider",    PresetKind::main,    { 1, "myChannelNum=5" }, { 2, "myChannelNum=9" }, 9.0, true },
        { "voicesPerGroupSlider", PresetKind::main,    { 1, "mNumVoices=3" }, { 2, "mNumVoices=5" }, 5.0, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.slider) + " after a load of kind " + juce::String ((int) c.kind));

        if (processor.settingPage != c.settingPage)
            e.togglePage();

        auto& slider = *e.sliderNamed (c.slider);
        const auto& row = *findSliderTarget (c.slider);

        // The slider shows the first load; its change notice waits while the second load lands.
        load (c.kind, c.landsBeforeTheEcho);
        tickAndDeliver();
        load (c.kind, c.shownFirst);
        e.refreshFromProcessor();
        ASSERT_NE (slider.getValue(), c.loaded) << "the refresh showed the first load";
        load (c.kind, c.landsBeforeTheEcho);
        taliq::test::pumpQueuedMessages();

        tickAndDeliver();
        tickAndDeliver();
        EXPECT_EQ (fieldOf (row), c.loaded);
        EXPECT_EQ (slider.getValue(), c.loaded);
        EXPECT_FALSE (nameShownEdited (c.kind));
    }
}

// The guitar-type box's echo takes in the type a load set after the refresh, not the item shown.
TEST_F (RefreshEchoAfterLoad, ALoadBeforeTheGuitarTypeBoxsEchoStands)
{
    auto& e = openStill();
    load (PresetKind::main, { 7 });   // classical, type 5
    tickAndDeliver();

    load (PresetKind::main, { 3 });   // acoustic, type 3
    e.refreshFromProcessor();
    ASSERT_EQ (e.guitarTypeBox.getSelectedId(), 3);
    load (PresetKind::main, { 7 });
    taliq::test::pumpQueuedMessages();

    tickAndDeliver();
    tickAndDeliver();
    EXPECT_EQ (processor.guitarType.get(), 5);
    EXPECT_EQ (e.guitarTypeBox.getSelectedId(), 5);
    EXPECT_FALSE (nameShownEdited (PresetKind::main));
}

// The user's drag of a plain-field slider is still written, and marks the names it belongs to.
TEST_F (RefreshEchoAfterLoad, AUsersDragOfAPlainFieldSliderIsAnEdit)
{
    auto& e = openStill();
    load (PresetKind::cabinet, { 5 });
    tickAndDeliver();
    ASSERT_EQ (processor.myHP_f.get(), 60.0f);

    taliq::test::SliderHand { e.myHPFreqSlider }.drag (3);
    taliq::test::pumpQueuedMessages();
    EXPECT_NE (processor.myHP_f.get(), 60.0f);
    EXPECT_EQ (processor.myHP_f.get(), (float) e.myHPFreqSlider.getValue());

    tickAndDeliver();   // takes the edit in
    tickAndDeliver();   // shows it
    EXPECT_TRUE (nameShownEdited (PresetKind::cabinet));
}
} // namespace
