// The slider handler's table: every slider writes exactly its own target, with the delay link and
// the voice rebuild as extra work, and a refresh echo writes nothing.

#include "TestSupport.h"
#include "editor/EditTracking.h"
#include "editor/SliderTargets.h"

#include <gtest/gtest.h>

namespace
{
using namespace taliq::editor;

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

    // Plain fields are the window's and the presets' alone: the value always goes in.
    RefreshedControl knob;
    knob.show (200.0);
    EXPECT_TRUE (writeSliderValue (p(), *findSliderTarget ("myEQ01FreqSlider"), 200.0, &knob));
    EXPECT_EQ (p().myEQ01_f, 200.0f);
}
} // namespace
