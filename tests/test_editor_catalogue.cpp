// What every member of the window is built with: slider ranges, steps, defaults and looks, the
// drawing components' arguments, the members that are never added, and the processor values
// the window adjusts when it opens.

#include "EditorTestSupport.h"

#include <functional>

namespace
{
using Editor = TaliqAudioProcessorEditor;
using taliq::test::EditorFixture;

// One row of the slider table: the member's name and accessor, followed by every property the
// opened window must have given that slider.
struct SliderCase
{
    const char* name;
    std::function<juce::Slider& (Editor&)> slider;
    // doubleClick is the value a double-click returns the slider to, checked together with
    // double-click return being enabled.
    double minimum, maximum, step, doubleClick;
    int decimals;
    juce::Slider::SliderStyle style;
    juce::Slider::TextEntryBoxPosition textBox;
    // Checked only when the slider has a text box; NoTextBox rows carry 0 here.
    int textBoxWidth;
    int knobKind;               // the MyLookAndFeel kind
    // A positive value is the slider value that must sit halfway along the travel; for example
    // 1000 on the 20 to 20000 high-pass knob puts 1000 at proportion 0.5.
    double skewMidPoint;        // 0: linear
    const char* suffix;
};

// Works like TALIQ_LOOK: a stringised name for the trace and a lambda returning the slider of the
// opened window.
#define TALIQ_SLIDER(member) #member, [] (Editor& e) -> juce::Slider& { return e.member; }

// Short aliases keep the table's columns aligned and narrow.
constexpr auto rotary = juce::Slider::RotaryVerticalDrag;
constexpr auto right = juce::Slider::TextBoxRight;
constexpr auto below = juce::Slider::TextBoxBelow;

// Rows are checked in order; the skew column doubles as the midpoint check, so 63 on the 1 to 127
// velocity knob must land exactly at half the travel, not at the linear 62/126.
const SliderCase sliderCases[] = {
    //  slider                                 min     max     step   dbl-click dec style                            text box                 w   kind skew  suffix
    { TALIQ_SLIDER (masterVolSlider),           0,      2,      0.01,  1,     2, rotary,                           below,                   50, 50, 0,    "" },
    { TALIQ_SLIDER (downTuningSlider),         -7,      0,      1,     0,     0, rotary,                           right,                   30, 36, 0,    "" },
    { TALIQ_SLIDER (fineTuningSlider),       -100,    100,      1,     0,     0, rotary,                           right,                   30, 36, 0,    "" },
    { TALIQ_SLIDER (pickupSlider),              0,      1,      0.01,  1,     0, juce::Slider::LinearHorizontal,   juce::Slider::NoTextBox,  0,  0, 0,    "" },
    { TALIQ_SLIDER (stringNoiseVolSlider),      0,      1,      0.001, 0.5,   2, rotary,                           right,                   40, 36, 0,    "" },
    { TALIQ_SLIDER (pbDnSlider),                0,     12,      1,     6,     0, rotary,                           right,                   30, 36, 0,    "" },
    { TALIQ_SLIDER (vibValSlider),              0,     12,      0.1,   2,     1, rotary,                           right,                   30, 36, 0,    "" },
    { TALIQ_SLIDER (vibNoteValSlider),          1,     12,      1,     9,     0, rotary,                           right,                   40, 36, 0,    "" },
    { TALIQ_SLIDER (autoReleaseTimeSlider),     0.2,    5,      0.01,  1,     2, rotary,                           right,                   40, 36, 1,    "" },
    { TALIQ_SLIDER (autoReleasePVeloSlider),    1,    127,      1,    63,     0, rotary,                           right,                   40, 36, 63,   "" },
    { TALIQ_SLIDER (harmonicsVolSliders[3]),    0.125,  8,      0.001, 1,     1, juce::Slider::LinearVertical,     juce::Slider::NoTextBox,  0,  0, 1,    "" },
    { TALIQ_SLIDER (humanizerOffSetSlider),     0,      0.05,   0.001, 0.01,  3, rotary,                           below,                   80, 50, 0,    " sec" },
    { TALIQ_SLIDER (legatoSampleOffSetHSlider), 0,      4,      0.001, 0.4,   3, rotary,                           below,                   80, 50, 0,    " sec" },
    { TALIQ_SLIDER (pickingStrengthSlider),     0,      2,      0.01,  1,     2, rotary,                           below,                   80, 50, 0,    "" },
    { TALIQ_SLIDER (brightnessSlider),          0,      1,      0.01,  0.5,   2, rotary,                           right,                   40, 36, 0,    "" },
    { TALIQ_SLIDER (soloMuteSampleReleaseSlider), 0.01, 1,      0.01,  0.4,   2, rotary,                           right,                   40, 36, 0,    "" },
    { TALIQ_SLIDER (midiChannelSlider),         1,     16,      1,     1,     0, juce::Slider::IncDecButtons,      right,                   30,  0, 0,    "" },
    { TALIQ_SLIDER (soundQualitySlider),        1,    100,      1,    50,     0, juce::Slider::LinearHorizontal,   right,                   40,  0, 0,    "" },
    { TALIQ_SLIDER (voicesPerGroupSlider),      1,     32,      1,     2,     0, juce::Slider::IncDecButtons,      right,                   30,  0, 0,    "" },
    { TALIQ_SLIDER (apTempoSlider),             0,    360,      1,     0,     0, juce::Slider::LinearHorizontal,   right,                   50,  0, 0,    "" },
    { TALIQ_SLIDER (apNoteSlider),              1,     12,      1,    10,     0, juce::Slider::LinearHorizontal,   right,                   50,  0, 0,    "" },
    { TALIQ_SLIDER (filterHP1FreqSlider),      20,  20000,      0.1,  20,     0, rotary,                           right,                   37, 36, 1000, "" },
    { TALIQ_SLIDER (filterEQ1OctSlider),        0.1,   10,      0.01,  1,     2, rotary,                           right,                   37, 36, 3,    "" },
    { TALIQ_SLIDER (filterEQ2GainSlider),     -36,     36,      0.1,   0,     1, rotary,                           below,                   50, 50, 0,    "" },
    { TALIQ_SLIDER (filterEQ3FreqSlider),      20,  20000,      0.1, 6000,    0, rotary,                           right,                   37, 36, 2000, "" },
    { TALIQ_SLIDER (filterLP1QSlider),          0.1,    4,      0.01,  0.7,   2, rotary,                           right,                   37, 36, 0,    "" },
    { TALIQ_SLIDER (distortionSlider),          0,    100,      0.1,   0,     0, rotary,                           below,                   50, 50, 25,   "" },
    { TALIQ_SLIDER (driveSlider),               0,    100,      0.1, 100,     0, rotary,                           below,                   50, 50, 25,   "" },
    { TALIQ_SLIDER (cleanSlider),               0,    100,      0.1,   0,     0, rotary,                           below,                   50, 50, 50,   "" },
    { TALIQ_SLIDER (ampTypeSlider),             1,      3,      1,     1,     0, juce::Slider::IncDecButtons,      juce::Slider::TextBoxLeft, 60, 0, 0,  "" },
    { TALIQ_SLIDER (filterEQ4FreqSlider),      20,  20000,      0.1, 110,     0, rotary,                           right,                   37, 36, 2000, "" },
    { TALIQ_SLIDER (filterEQ6FreqSlider),      20,  20000,      0.1, 8000,    0, rotary,                           right,                   37, 36, 2000, "" },
    { TALIQ_SLIDER (ampReverbSizeSlider),       0,      1,      0.001, 0.3,   2, rotary,                           right,                   37, 36, 0,    "" },
    { TALIQ_SLIDER (ampReverbWetSlider),        0,      1,      0.001, 0.3,   2, rotary,                           right,                   37, 36, 0,    "" },
    { TALIQ_SLIDER (ampReverbWidthSlider),      0,      1,      0.001, 1,     2, rotary,                           right,                   37, 36, 0,    "" },
    { TALIQ_SLIDER (ampVolSlider),              0,      6,      0.01,  1,     2, rotary,                           right,                   36, 36, 1,    "" },
    { TALIQ_SLIDER (myHPQSlider),               0.1,    4,      0.01,  0.7,   2, rotary,                           right,                   37, 30, 0,    "" },
    { TALIQ_SLIDER (myLSFreqSlider),           20,  20000,      0.1, 500,     0, rotary,                           right,                   37, 30, 1000, "" },
    { TALIQ_SLIDER (myLSGainSlider),          -36,     36,      0.1,   0,     1, rotary,                           right,                   37, 30, 0,    "" },
    { TALIQ_SLIDER (myEQ05FreqSlider),         20,  20000,      0.1, 3000,    0, rotary,                           right,                   37, 30, 1000, "" },
    { TALIQ_SLIDER (myEQ10OctSlider),           0.1,   10,      0.01,  1,     2, rotary,                           right,                   37, 30, 3,    "" },
    { TALIQ_SLIDER (myLPFreqSlider),           20,  20000,      0.1, 20000,   0, rotary,                           right,                   37, 30, 1000, "" },
    { TALIQ_SLIDER (delayLSlider),              0.001,  4,      0.001, 0.5,   2, rotary,                           below,                   37, 36, 0,    "" },
    { TALIQ_SLIDER (delayWetSlider),            0,      1,      0.01,  0.3,   2, rotary,                           below,                   37, 36, 0,    "" },
    { TALIQ_SLIDER (reverbWSlider),             0,      1,      0.001, 1,     2, rotary,                           below,                   37, 36, 0,    "" },
    { TALIQ_SLIDER (freqRandomRangeSlider),     0,   1000,      1,     0,     0, juce::Slider::LinearHorizontal,   right,                   37,  0, 0,    "" },
    { TALIQ_SLIDER (gainRandomRangeSlider),     0,     18,      0.1,   0,     1, juce::Slider::LinearHorizontal,   right,                   37,  0, 0,    "" },
};

using EditorCatalogue = EditorFixture;

TEST_F (EditorCatalogue, SlidersAreBuiltWithTheirRangesLooksAndDefaults)
{
    auto& e = open();

    for (const auto& c : sliderCases)
    {
        SCOPED_TRACE (c.name);
        auto& s = c.slider (e);
        // Tolerances absorb floating-point storage of values such as 0.01 or 0.001; the interval
        // is held to a tighter 1e-7.
        EXPECT_NEAR (s.getMinimum(), c.minimum, 1.0e-6);
        EXPECT_NEAR (s.getMaximum(), c.maximum, 1.0e-6);
        EXPECT_NEAR (s.getInterval(), c.step, 1.0e-7);
        // Every slider in the table must have double-click return enabled, not just a return value
        // stored.
        EXPECT_TRUE (s.isDoubleClickReturnEnabled());
        EXPECT_NEAR (s.getDoubleClickReturnValue(), c.doubleClick, 1.0e-6);
        EXPECT_EQ (s.getNumDecimalPlacesToDisplay(), c.decimals);
        EXPECT_EQ (s.getSliderStyle(), c.style);
        EXPECT_EQ (s.getTextBoxPosition(), c.textBox);

        // With NoTextBox the width the slider reports is not meaningful, so it is not compared.
        if (c.textBox != juce::Slider::NoTextBox)
        {
            EXPECT_EQ (s.getTextBoxWidth(), c.textBoxWidth);
        }

        // Every slider must use a MyLookAndFeel; ASSERT_NE returns from the whole test on failure,
        // so the rows after a failing one go unchecked.
        auto* look = dynamic_cast<MyLookAndFeel*> (&s.getLookAndFeel());
        ASSERT_NE (look, nullptr);
        EXPECT_EQ (look->knobKind, c.knobKind);

        // The midpoint is checked through valueToProportionOfLength instead of comparing skew
        // factors, so any skew that maps the given value to 0.5 passes.
        if (c.skewMidPoint > 0.0)
        {
            EXPECT_NEAR (s.valueToProportionOfLength (c.skewMidPoint), 0.5, 1.0e-6);
        }
        else
        {
            // Linear sliders must keep the default skew factor of exactly 1.
            EXPECT_DOUBLE_EQ (s.getSkewFactor(), 1.0);
        }

        // Only the two offset sliders carry " sec"; all other rows expect an empty suffix.
        EXPECT_EQ (s.getTextValueSuffix(), juce::String (c.suffix));
    }
}

// The sliders of host parameters take the parameter's own range and step, and its value.
TEST_F (EditorCatalogue, ParameterSlidersMatchTheirParameters)
{
    *processor.vibVal = 7.3f;
    *processor.filterEQ2_freq = 1234.5f;
    *processor.cleanVal = 12.3f;
    // myEQ07_g and myChannelNum are plain fields, not host parameters, so they are assigned
    // directly; they are set before open() so the window reads them while it is built.
    processor.myEQ07_g = -4.5f;
    processor.myChannelNum = 9;
    auto& e = open();

    // Each slider is paired with the host parameter it shows, so its range, step and value can be
    // compared with that parameter's own.
    const std::pair<juce::Slider*, juce::RangedAudioParameter*> pairs[] = {
        { &e.vibValSlider, processor.vibVal }, { &e.filterEQ2FreqSlider, processor.filterEQ2_freq },
        { &e.cleanSlider, processor.cleanVal }, { &e.stringNoiseVolSlider, processor.stringNoiseVol },
        { &e.reverbWetSlider, processor.reverbWet }, { &e.harmonicsVolSliders[8], processor.harmonicsVol[8] },
        { &e.autoReleasePVeloSlider, processor.autoReleasePVelo }, { &e.apNoteSlider, processor.apNote },
    };

    for (const auto& [slider, parameter] : pairs)
    {
        SCOPED_TRACE (parameter->getParameterID().toStdString());
        // The normalisable range's start, end and interval are the parameter's own range and step
        // that the slider must copy.
        const auto& range = parameter->getNormalisableRange();
        EXPECT_FLOAT_EQ ((float) slider->getMinimum(), range.start);
        EXPECT_FLOAT_EQ ((float) slider->getMaximum(), range.end);
        EXPECT_FLOAT_EQ ((float) slider->getInterval(), range.interval);
        // getValue() is normalised to 0..1; convertFrom0to1 maps it back into the range, so vibVal
        // set to 7.3 must show 7.3 within float precision.
        EXPECT_FLOAT_EQ ((float) slider->getValue(), parameter->convertFrom0to1 (parameter->getValue()));
    }

    // A value on the step shows as that decimal number, neither a hair below nor above it.
    EXPECT_EQ (e.masterVolSlider.getValue(), 1.0);
    // At 1.0 the master volume reads "0.0"; the lower-end test below shows 0.0 reading "-inf".
    EXPECT_EQ (e.masterVolSlider.getTextFromValue (e.masterVolSlider.getValue()), "0.0");
    EXPECT_EQ (e.ampVolSlider.getValue(), 1.0);
    EXPECT_DOUBLE_EQ (e.vibValSlider.getValue(), 7.3);
    EXPECT_DOUBLE_EQ (e.filterEQ2FreqSlider.getValue(), 1234.5);
    // Exact comparisons: 0.2f widened to double is 0.20000000298…, so a bound copied straight from
    // a float range would fail here.
    EXPECT_EQ (e.autoReleaseTimeSlider.getMinimum(), 0.2);
    EXPECT_EQ (e.humanizerOffSetSlider.getInterval(), 0.001);

    // Plain fields reach their sliders too: -4.5 from myEQ07_g and channel 9 from myChannelNum.
    EXPECT_FLOAT_EQ ((float) e.myEQ07GainSlider.getValue(), -4.5f);
    EXPECT_EQ (e.midiChannelSlider.getValue(), 9.0);
    // The note slider shows a note-length text, and its text box cannot be edited.
    EXPECT_FALSE (e.apNoteSlider.isTextBoxEditable());
}

// One row of the rectangle table: accessor, fill colour, size and corner radius the window built
// the RectangleEditor with.
struct RectangleCase
{
    const char* name;
    std::function<RectangleEditor& (Editor&)> rectangle;
    uint32_t colour;
    int width, height, corner;
};

// Generalises the earlier macros to any member type, here RectangleEditor.
#define TALIQ_MEMBER(type, member) #member, [] (Editor& e) -> type& { return e.member; }

// The top byte of each colour is alpha, so the 0xcc and 0xaa panels are drawn partly transparent
// and the 0xff ones opaque.
const RectangleCase rectangleCases[] = {
    { TALIQ_MEMBER (RectangleEditor, resetSamplesPanel),    0xccaa0000, 220,  100,  0 },
    { TALIQ_MEMBER (RectangleEditor, nameDialogPanel),      0xccaa0000, 220,  100,  0 },
    { TALIQ_MEMBER (RectangleEditor, presetSlotMarker),     0xff00aa00,  24,   21,  6 },
    { TALIQ_MEMBER (RectangleEditor, effectSlotMarker),     0xff00aa00,  24,   21,  6 },
    { TALIQ_MEMBER (RectangleEditor, chainBackground),      0xff000000, 1000, 1000, 0 },
    { TALIQ_MEMBER (RectangleEditor, chainPanelBackground), 0xff220000, 1000, 1000, 0 },
    { TALIQ_MEMBER (RectangleEditor, chainTabBackground),   0xff220000, 300,  300,  0 },
    { TALIQ_MEMBER (RectangleEditor, positionHintPanel),    0xaaffffff, 190,   88, 10 },
    { TALIQ_MEMBER (RectangleEditor, vibNoteValBackground), 0xff1a0000, 200,  200,  0 },
    { TALIQ_MEMBER (RectangleEditor, settingBackground6),   0xff1a0000, 200,  200,  0 },
    { TALIQ_MEMBER (RectangleEditor, panicKey),             0xffaaaaaa, 200,  200,  0 },
    { TALIQ_MEMBER (RectangleEditor, slideKey),             0xff222222, 200,  200,  0 },
    { TALIQ_MEMBER (RectangleEditor, stringSelectKeyFs),    0xff222222, 200,  200,  0 },
    { TALIQ_MEMBER (RectangleEditor, playModeKeyB),         0xffaaaaaa, 200,  200,  0 },
    { TALIQ_MEMBER (RectangleEditor, playModeKeyLit),       0xff1a0000, 200,  200,  0 },
};

// Compares the RectangleEditor's stored fields directly, not its painted pixels, so it checks what
// the window passed in.
TEST_F (EditorCatalogue, RectanglesAreBuiltWithTheirColourSizeAndCorner)
{
    auto& e = open();

    for (const auto& c : rectangleCases)
    {
        SCOPED_TRACE (c.name);
        auto& r = c.rectangle (e);
        EXPECT_EQ (r.colour, c.colour);
        EXPECT_EQ (r.width, c.width);
        EXPECT_EQ (r.height, c.height);
        EXPECT_EQ (r.cornerSize, c.corner);
    }
}

// Each frame's mode is fixed at construction; stereo, delay and reverb share mode 8.
TEST_F (EditorCatalogue, FramesAndWaveformsAreBuiltWithTheirModes)
{
    auto& e = open();
    const std::pair<LineEditor*, int> frames[] = {
        { &e.settingFrame, 0 }, { &e.insertFrame, 1 }, { &e.postEQFrame, 2 }, { &e.cabinetFrame, 3 },
        { &e.distortionFrame, 4 }, { &e.ampFrame, 5 }, { &e.ampReverbFrame, 6 }, { &e.ampVolFrame, 7 },
        { &e.stereoFrame, 8 }, { &e.delayFrame, 8 }, { &e.reverbFrame, 8 },
    };

    for (const auto& [frame, mode] : frames)
        EXPECT_EQ (frame->mode, mode);

    EXPECT_EQ (e.waveImage2.mode, 2);
    EXPECT_EQ (e.waveImage3.mode, 3);
    EXPECT_EQ (e.waveImage5.mode, 5);
    // The marker is a waveform component with mode 100, checked alongside the numbered wave
    // images.
    EXPECT_EQ (e.waveMarker.mode, 100);
    // The box is found by this component name, so renaming it would break any code that looks it
    // up by name.
    EXPECT_EQ (e.guitarTypeBox.getName(), "guitarType");
}

// Each listed member is built with the window but never given a parent, so a null parent shows it
// was never added.
TEST_F (EditorCatalogue, MembersNeverAddedToTheWindow)
{
    auto& e = open();
    juce::Component* neverShown[] = {
        &e.guitarType1Button, &e.guitarType2Button, &e.guitarType3Button, &e.ampReverbButton,
        &e.ampReverbWidthSlider, &e.ampReverbWidthLabel, &e.resetFreqsButton, &e.freqRandomRangeSlider,
        &e.resetOctsButton, &e.octRandomRangeSlider, &e.resetGainsButton, &e.gainRandomRangeSlider,
        &e.freqRandomButton, &e.octRandomButton, &e.gainRandomButton, &e.allRandomButton,
        &e.relativeRandomToggle, &e.apTempoValueLabel, &e.noBgToggle, &e.sampleSlotButtons[0],
        &e.quickSaveButtons[0], &e.cabinetQuickLoadButtons[0], &e.harmonicsVolSliders[0],
        &e.harmonicsVolSliders[9], &e.harmonicsVolSliders[10], &e.harmonicsNumberLabels[0],
    };

    for (auto* c : neverShown)
        EXPECT_EQ (c->getParentComponent(), nullptr);

    // Slots 1 to 10 are direct children of the window; slot 0 is not checked here.
    for (int n = 1; n <= 10; ++n)
        EXPECT_EQ (e.effectQuickSaveButtons[n].getParentComponent(), &e);

    // Hidden members still get their captions, which the controls tests depend on when they click
    // them directly.
    EXPECT_EQ (e.relativeRandomToggle.getButtonText(), "Relative Random");
    EXPECT_EQ (e.allRandomButton.getButtonText(), "All Random");
}

// Children lie in the order they were added: a later one above an earlier one where they meet.
TEST_F (EditorCatalogue, ChildrenAreStackedAreaByArea)
{
    auto& e = open();
    // getIndexOfChildComponent gives -1 for a component that is not a child, so a missing member
    // would rank below every child instead of failing on its own.
    auto indexOf = [&e] (juce::Component& c) { return e.getIndexOfChildComponent (&c); };

    // Only neighbours in this list are compared, so it fixes the order along this chain, not
    // between all children.
    const std::vector<juce::Component*> bottomToTop {
        &e.fretboard, &e.positionHintPanel, &e.chordNameLabel, &e.downTuningSlider, &e.pickupSlider,
        &e.positionHintLabel, &e.chordModeButton, &e.stopHelpLabel, &e.singleStringHelpLabel, &e.soLockButton,
        &e.panicKey, &e.panicKeyLit, &e.stringSelectKeyB, &e.stringSelectKeyLit3, &e.panicKeyLabel, &e.string7KeyLabel,
        &e.playModeKeyC, &e.playModeKeyLit, &e.playModeLabel, &e.soloMuteKeyLabel, &e.chord1KeyLabel,
        &e.stringNoiseVolSlider, &e.autoReleasePVeloSlider,
        &e.settingFrame, &e.waveMarker, &e.settingBackground3, &e.settingBackground6, &e.harmonicsNumberLabels[1],
        &e.harmonicsVolSliders[1], &e.harmonicsVolLabel, &e.humanizerSoundSlider, &e.soundQualityLabel,
        &e.pageButton, &e.catBgToggle, &e.voicesPerGroupSlider, &e.apNoteLabel,
        &e.chainBackground, &e.chainTabBackground, &e.chainPanelBackground, &e.presetNameLabel,
        &e.quickSaveButtons[10], &e.forceUpdateSamplesButton, &e.resetSamplesCancelButton,
        &e.guitarTypeLabel, &e.guitarTypeBox, &e.amplifierButton, &e.effectBypassButton,
        &e.insertPresetNameLabel, &e.insertFrame, &e.filterEQ1GainSlider, &e.distortionFrame, &e.distortionButton,
        &e.ampPresetNameLabel, &e.ampFrame, &e.postEQFrame, &e.ampVolSlider,
        &e.cabinetPresetNameLabel, &e.cabinetFrame, &e.myLPQSlider,
        &e.effectPresetNameLabel, &e.stereoFrame, &e.delayRSlider, &e.delayLinkButton, &e.reverbWetSlider,
        &e.masterVolLabel, &e.masterVolUnitLabel, &e.masterVolSlider, &e.versionLabel,
        &e.nameDialogPanel, &e.nameDialogOkButton, &e.nameDialogCancelButton, &e.nameDialogEditor,
    };

    // Starting at 1 compares each child with the one before it; the message names the later
    // child's position in the list.
    for (size_t i = 1; i < bottomToTop.size(); ++i)
        EXPECT_LT (indexOf (*bottomToTop[i - 1]), indexOf (*bottomToTop[i])) << "child " << i;
}

// Sliders that show their value as a text show it from the first paint, at the range's lower end too.
TEST_F (EditorCatalogue, ValueTextSlidersShowTheirTextFromTheStart)
{
    *processor.masterVol = 0.0f;
    *processor.vibNoteVal = 1;
    *processor.apNote = 12;
    *processor.ampVol = 1.0f;
    // Each value sits at an end of its range, so the text shown at the lower end, and the one
    // shown at the upper end of the note slider, are checked from the first paint.
    auto& e = open();

    EXPECT_EQ (e.masterVolSlider.getValue(), 0.0);
    EXPECT_EQ (e.masterVolSlider.getTextFromValue (e.masterVolSlider.getValue()), "-inf");
    EXPECT_EQ (e.vibNoteValSlider.getValue(), 1.0);
    // The note-length sliders show fractions: vibNoteVal 1 reads "1/2" and apNote 12 reads "1/32".
    EXPECT_EQ (e.vibNoteValSlider.getTextFromValue (1.0), "1/2");
    EXPECT_EQ (e.apNoteSlider.getTextFromValue (12.0), "1/32");
    EXPECT_EQ (e.ampVolSlider.getTextFromValue (1.0), "0.0");
    // Tempo 0 shows the processor's current bpm as text, not the number 0.
    EXPECT_EQ (e.apTempoSlider.getTextFromValue (0.0), juce::String (processor.bpm.get()));

    // The text box itself shows the text, not the bare number.
    auto* box = dynamic_cast<juce::Label*> (e.masterVolSlider.getChildComponent (0));
    // The test treats the slider's first child as its text box; if that child is not a Label, the
    // test stops.
    ASSERT_NE (box, nullptr);
    // The box already holds "-inf" without any refresh, so the value text is put in place when the
    // window opens.
    EXPECT_EQ (box->getText(), "-inf");
}

//==================================================================================================
// What opening the window changes in the processor.

TEST_F (EditorCatalogue, SoLockTurnsALeftoverPowerChordModeIntoSoloAtTheNextBlock)
{
    // Each pair is a play mode before and after one block with SoLock on: 36, 37, 39 and 42 become
    // 43, while 40, 43 and 44 stay as they are.
    const std::pair<int, int> cases[] = { { 36, 43 }, { 37, 43 }, { 39, 43 }, { 42, 43 }, { 40, 40 }, { 43, 43 }, { 44, 44 } };
    // prepareToPlay must come before processBlock; the two-channel buffer of 256 samples matches
    // the block size given here.
    processor.prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    *processor.isSoLock = true;

    for (const auto& [before, after] : cases)
    {
        processor.playMode = before;
        // A fresh window is opened for every case, so each case starts from a window built with
        // that play mode.
        open();
        EXPECT_EQ (processor.playMode.get(), before) << "the window leaves the playing mode to the audio thread";
        // Only the audio block applies the change, so the mode moves from before to after here and
        // not at open().
        processor.processBlock (buffer, midi);
        EXPECT_EQ (processor.playMode.get(), after) << "play mode " << before;
        // SoLock on shows the lit fill in every case, whatever the play mode.
        EXPECT_EQ (editor->soLockButton.findColour (juce::TextButton::buttonColourId).getARGB(), 0xffccccccu);
        // The window is closed so the next case opens a new one.
        close();
    }

    *processor.isSoLock = false;
    // With SoLock off, mode 37, which SoLock would turn into 43, must survive a block unchanged.
    processor.playMode = 37;
    open();
    processor.processBlock (buffer, midi);
    EXPECT_EQ (processor.playMode.get(), 37);
}

TEST_F (EditorCatalogue, ChordNameShowsTheRecognisedChord)
{
    // The label shows the processor's chord name as the window opens, whatever the fixture's
    // default chord is.
    EXPECT_EQ (open().chordNameLabel.getText(), processor.slashChordName.toString());
    close();

    // A ChordDisplay::no value with zero fields must read "No".
    processor.slashChordName.set ({ taliq::chords::ChordDisplay::no, 0, 0 });
    auto& e = open();
    EXPECT_EQ (e.chordNameLabel.getText(), processor.slashChordName.toString());
    EXPECT_EQ (e.chordNameLabel.getText(), "No");
}

TEST_F (EditorCatalogue, GuitarTypeOneShowsAsElectricAndKeepsItsSound)
{
    // Type 1 is shown as item 2, "Electric", and opening the window must leave the processor at
    // type 1.
    processor.guitarType = 1;
    auto& e = open();

    EXPECT_EQ (processor.guitarType.get(), 1);
    EXPECT_EQ (e.guitarTypeBox.getSelectedId(), 2);
    EXPECT_EQ (e.guitarTypeBox.getText(), "Electric");
    // The box holds four items, and zero-based index 3 is the fourth, "Classical".
    EXPECT_EQ (e.guitarTypeBox.getNumItems(), 4);
    EXPECT_EQ (e.guitarTypeBox.getItemText (3), "Classical");

    close();
    // Reopened at type 4, the window must show "Acoustic Pick".
    processor.guitarType = 4;
    EXPECT_EQ (open().guitarTypeBox.getText(), "Acoustic Pick");
}
} // namespace
