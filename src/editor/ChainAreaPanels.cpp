/*
 * Creates the components of the insert, amp, cabinet and effect panels and gives each its style,
 * range, look-and-feel and starting value; positions come later from the layout. Small style
 * makers, and helpers that add a caption, a parameter knob or a switch, keep each panel short. The
 * knob tables from ChainAreaRows.h drive the equaliser, cabinet and effect loops. Knobs bound to a
 * parameter go through setUpParameterSlider. The cabinet's bands and random ranges are plain
 * processor values, so they go through setUpSlider with a starting value read once here.
 */
#include "editor/ChainAreaRows.h"

#include "editor/ControlValueTexts.h"
#include "editor/EditorControls.h"
#include "processor/PluginProcessor.h"

using namespace taliq::editor;

namespace
{
constexpr float titleFontHeight = 28.0f;

// Frequency knobs show whole numbers in a 37-pixel box and pass their text through frequencyText
// and frequencyFromText.
SliderStyle frequencyKnob (double doubleClick, double skew)
{
    return { .doubleClickValue = doubleClick, .decimals = 0, .skewMidPoint = skew, .textBoxWidth = 37,
             .textFromValue = frequencyText, .valueFromText = frequencyFromText };
}

// Q and octave knobs both show two decimals; only the octave knob sets a skew midpoint, of 3.
SliderStyle qKnob (double doubleClick) { return { .doubleClickValue = doubleClick, .decimals = 2, .textBoxWidth = 37 }; }
SliderStyle octaveKnob (double doubleClick) { return { .doubleClickValue = doubleClick, .decimals = 2, .skewMidPoint = 3, .textBoxWidth = 37 }; }

SliderStyle gainKnob (double doubleClick)
{
    // Gain knobs put a wider 50-pixel box below and show one decimal. Typed text is read by
    // decibelsFromText, and no custom display text is set.
    return { .doubleClickValue = doubleClick, .decimals = 1, .textBox = juce::Slider::TextBoxBelow, .textBoxWidth = 50,
             .valueFromText = decibelsFromText };
}

SliderStyle largeKnob (double doubleClick, double skew)
{
    return { .doubleClickValue = doubleClick, .decimals = 0, .skewMidPoint = skew, .textBox = juce::Slider::TextBoxBelow,
             .textBoxWidth = 50 };
}

LabelStyle plainLabel (TaliqAudioProcessorEditor& e) { return { juce::Justification::centredTop, &e.plainLookAndFeel }; }
LabelStyle titleLabel (TaliqAudioProcessorEditor& e) { return { juce::Justification::centredTop, &e.plainLookAndFeel, titleFontHeight }; }

void addCaption (TaliqAudioProcessorEditor& e, juce::Label& label, const char* text, const LabelStyle& style)
{
    e.addAndMakeVisible (label);
    setUpLabel (label, text, style);
}

void addKnob (TaliqAudioProcessorEditor& e, const PanelKnob& knob, const SliderStyle& style,
              const juce::RangedAudioParameter& parameter, juce::LookAndFeel& look)
{
    addCaption (e, *knob.caption, knob.captionText, plainLabel (e));
    e.addAndMakeVisible (knob.slider);
    setUpParameterSlider (*knob.slider, style, parameter, look, e);
}

void addSwitch (TaliqAudioProcessorEditor& e, juce::TextButton& button, const char* caption, int width, int height, bool on)
{
    e.addAndMakeVisible (button);
    setUpButton (button, caption, width, height, switchColours (on));
}

// The pre and the post equaliser: frame, title, on/off switch, then column by column its heading
// and knobs.
void buildEqualiser (TaliqAudioProcessorEditor& e, bool post)
{
    auto& p = *e.audioProcessor;
    e.addAndMakeVisible (post ? e.postEQFrame : e.insertFrame);
    addCaption (e, post ? e.postEQTitleLabel : e.preEQTitleLabel, post ? "Post EQ" : "Pre EQ", titleLabel (e));
    // The on/off switch takes its starting colours from is_postEQ or is_preEQ, whichever equaliser
    // is being built.
    addSwitch (e, post ? e.postEQButton : e.preEQButton, "OFF", 40, 18, (post ? p.is_postEQ : p.is_preEQ)->get());

    for (const auto& column : equaliserColumnsOf (e, post))
    {
        addCaption (e, *column.heading, column.headingText, plainLabel (e));
        addKnob (e, column.frequency, frequencyKnob (column.frequency.doubleClickValue, column.frequencySkewMidPoint),
                 *column.frequencyParameter, e.knob36LookAndFeel);

        // A cut column has no gain slider, which is what tells it from a band. Cuts get a Q knob
        // and no gain, while bands get an octave-width knob and a larger gain knob.
        const bool isBand = column.gain.slider != nullptr;
        addKnob (e, column.second, isBand ? octaveKnob (column.second.doubleClickValue) : qKnob (column.second.doubleClickValue),
                 *column.secondParameter, e.knob36LookAndFeel);

        if (isBand)
            addKnob (e, column.gain, gainKnob (column.gain.doubleClickValue), *column.gainParameter, e.knob50LookAndFeel);
    }
}
} // namespace

void TaliqAudioProcessorEditor::buildInsertPanel()
{
    auto& p = *audioProcessor;
    buildEqualiser (*this, false);

    addAndMakeVisible (distortionFrame);
    addCaption (*this, distortionLabel, "Distortion", titleLabel (*this));
    addAndMakeVisible (distortionSlider);
    // largeKnob (0, 25): a double-click returns the knob to 0, and its skew midpoint is 25.
    setUpParameterSlider (distortionSlider, largeKnob (0, 25), *p.distortionVal, knob50LookAndFeel, *this);
    addSwitch (*this, distortionButton, "ON", 40, 18, p.isDistortion->get());
}

void TaliqAudioProcessorEditor::buildAmpPanel()
{
    auto& p = *audioProcessor;

    addAndMakeVisible (ampFrame);
    addCaption (*this, ampGainTitleLabel, "Gain", titleLabel (*this));
    // Drive double-clicks back to 100 and Clean, below, back to 0. Both are large knobs, with skew
    // midpoints of 25 and 50.
    addKnob (*this, { &driveSlider, &driveLabel, "Drive", 100 }, largeKnob (100, 25), *p.driveVal, knob50LookAndFeel);
    addCaption (*this, ampTypeLabel, "Type", plainLabel (*this));
    addAndMakeVisible (ampTypeSlider);
    // The amp type is stepped with increment and decrement buttons, shows its value in a 60-pixel
    // box on the left, and has velocity mode off.
    setUpParameterSlider (ampTypeSlider,
                          { .style = juce::Slider::IncDecButtons, .doubleClickValue = 1, .decimals = 0,
                            .textBox = juce::Slider::TextBoxLeft, .textBoxWidth = 60, .velocityMode = false },
                          *p.ampType, plainLookAndFeel, *this);
    addKnob (*this, { &cleanSlider, &cleanLabel, "Clean", 0 }, largeKnob (0, 50), *p.cleanVal, knob50LookAndFeel);

    buildEqualiser (*this, true);

    addAndMakeVisible (ampReverbFrame);
    addAndMakeVisible (ampVolFrame);
    addCaption (*this, ampReverbTitleLabel, "Reverb", titleLabel (*this));
    addKnob (*this, { &ampReverbSizeSlider, &ampReverbSizeLabel, "Size", 0.3 }, qKnob (0.3), *p.ampReverbS, knob36LookAndFeel);
    addKnob (*this, { &ampReverbDampSlider, &ampReverbDampLabel, "Damp", 0.5 }, qKnob (0.5), *p.ampReverbD, knob36LookAndFeel);
    addKnob (*this, { &ampReverbWetSlider, &ampReverbWetLabel, "Wet", 0.3 }, qKnob (0.3), *p.ampReverbWet, knob36LookAndFeel);

    // The amp reverb has no width setting in the window: the knob exists but is never added.
    ampReverbWidthSlider.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    // Unlike the other amp knobs, this one is set up without a parameter: range 0 to 1,
    // double-click back to 1, and the editor as its listener.
    ampReverbWidthSlider.setRange (0.0, 1.0, 0.001);
    ampReverbWidthSlider.setDoubleClickReturnValue (true, 1.0, juce::ModifierKeys());
    ampReverbWidthSlider.setNumDecimalPlacesToDisplay (2);
    ampReverbWidthSlider.setTextBoxStyle (juce::Slider::TextBoxRight, false, 37, 20);
    ampReverbWidthSlider.setVelocityModeParameters (1.0, 1, 0.01, true);
    ampReverbWidthSlider.setLookAndFeel (&knob36LookAndFeel);
    ampReverbWidthSlider.addListener (this);
    setUpLabel (ampReverbWidthLabel, "Width", plainLabel (*this));

    addCaption (*this, ampVolTitleLabel, "Volume", titleLabel (*this));
    addCaption (*this, ampVolLabel, "Volume", plainLabel (*this));
    addCaption (*this, ampVolUnitLabel, "dB", plainLabel (*this));
    addAndMakeVisible (ampVolSlider);
    // The volume knob's text goes through decibelText and gainFromDecibelText next to its "dB"
    // caption. It has a skew midpoint of 1 and twoStepStart set.
    setUpParameterSlider (ampVolSlider,
                          { .doubleClickValue = 1, .decimals = 2, .skewMidPoint = 1, .textBoxWidth = 36, .twoStepStart = true,
                            .textFromValue = decibelText, .valueFromText = gainFromDecibelText },
                          *p.ampVol, knob36LookAndFeel, *this);
}

void TaliqAudioProcessorEditor::buildCabinetPanel()
{
    addAndMakeVisible (cabinetFrame);
    addCaption (*this, cabinetTitleLabel, "Cabinet Setting", titleLabel (*this));

    // The cabinet bands are plain processor values with the ranges of the insert's equaliser.
    auto addCabinetKnob = [this] (const PanelKnob& knob, SliderStyle style, SliderRange range, const Shared<float>& value)
    {
        addCaption (*this, *knob.caption, knob.captionText, plainLabel (*this));
        addAndMakeVisible (knob.slider);
        // style is a copy, so forcing the right-hand 37-pixel box here applies to every cabinet
        // knob, gain included, whatever style the caller passed.
        style.textBox = juce::Slider::TextBoxRight;
        style.textBoxWidth = 37;
        // The knob starts from the shared value read once here and is not tied to a parameter.
        setUpSlider (*knob.slider, style, range, (double) value.get(), knob30LookAndFeel, *this);
    };

    for (const auto& band : cabinetBandsOf (*this))
    {
        addCaption (*this, *band.title, band.titleText, plainLabel (*this));
        // Frequency knobs run from 20 to 20000 Hz in 0.1 steps with a skew midpoint of 1000,
        // though a randomise limits frequencies to 8000 Hz.
        addCabinetKnob (band.frequency, frequencyKnob (band.frequency.doubleClickValue, 1000), { 20.0, 20000.0, 0.1 },
                        *band.frequencyValue);

        // Bands flagged secondIsOctaves get a width of 0.1 to 10, matching the limits a randomise
        // keeps; the rest get a Q of 0.1 to 4.
        if (band.secondIsOctaves)
            addCabinetKnob (band.second, octaveKnob (band.second.doubleClickValue), { 0.1, 10.0, 0.01 }, *band.secondValue);
        else
            addCabinetKnob (band.second, qKnob (band.second.doubleClickValue), { 0.1, 4.0, 0.01 }, *band.secondValue);

        // Bands without a gain slider get no gain knob. Gains run from -36 to 36 dB in 0.1 steps,
        // the same as the randomise limits.
        if (band.gain.slider != nullptr)
            addCabinetKnob (band.gain, { .doubleClickValue = band.gain.doubleClickValue, .decimals = 1,
                                         .valueFromText = decibelsFromText },
                            { -36.0, 36.0, 0.1 }, *band.gainValue);
    }

    // Reset and randomise controls for the bands: built, never added to the window.
    const auto& p = *audioProcessor;

    for (auto* reset : { &resetFreqsButton, &resetOctsButton, &resetGainsButton })
    {
        reset->setButtonText ("R");
        reset->setSize (20, 20);
        reset->setLookAndFeel (&plainLookAndFeel);
    }

    // Each range slider starts from the processor's current range: frequencies 0 to 1000 in whole
    // Hz, widths 0 to 7 and gains 0 to 18 in tenths. For example, a width range of 0.5 gives 5
    // steps and offsets of -0.4 to 0.4, and the negative side is then cut to a tenth, down to
    // -0.04.
    const std::tuple<juce::Slider*, SliderRange, int, float> ranges[] = {
        { &freqRandomRangeSlider, { 0.0, 1000.0, 1.0 }, 0, p.freqRandomRange },
        { &octRandomRangeSlider, { 0.0, 7.0, 0.1 }, 1, p.octRandomRange },
        { &gainRandomRangeSlider, { 0.0, 18.0, 0.1 }, 1, p.gainRandomRange },
    };

    for (const auto& [slider, range, decimals, value] : ranges)
        setUpSlider (*slider,
                     { .style = juce::Slider::LinearHorizontal, .doubleClickValue = 0, .decimals = decimals,
                       .textBoxWidth = 37, .velocityMode = false },
                     range, value, plainLookAndFeel, *this);

    const std::pair<juce::TextButton*, const char*> randomButtons[] = {
        { &freqRandomButton, "Freq Random" }, { &octRandomButton, "Oct Random" },
        { &gainRandomButton, "Gain Random" }, { &allRandomButton, "All Random" } };

    for (const auto& [button, caption] : randomButtons)
    {
        button->setButtonText (caption);
        button->setSize (100, 20);
        button->setLookAndFeel (&plainLookAndFeel);
    }

    relativeRandomToggle.setButtonText ("Relative Random");
    // dontSendNotification keeps setting the starting state from firing the toggle's click
    // handlers.
    relativeRandomToggle.setToggleState (p.relativeRandom, juce::dontSendNotification);
    relativeRandomToggle.setLookAndFeel (&plainLookAndFeel);
}

void TaliqAudioProcessorEditor::buildEffectPanel()
{
    auto& p = *audioProcessor;
    // This style is shared by all eight effect knobs; each copy gets its own double-click value
    // below.
    const SliderStyle effectKnob { .decimals = 2, .textBox = juce::Slider::TextBoxBelow, .textBoxWidth = 37 };

    auto addEffectKnobs = [&] (const std::array<PanelKnob, 4>& knobs, const std::array<juce::AudioParameterFloat*, 4>& parameters)
    {
        for (size_t i = 0; i < knobs.size(); ++i)
        {
            auto style = effectKnob;
            style.doubleClickValue = knobs[i].doubleClickValue;
            addKnob (*this, knobs[i], style, *parameters[i], knob36LookAndFeel);

            // The link bar lies between the two delay times, above their captions.
            if (knobs[i].slider == &delayRSlider)
                addSwitch (*this, delayLinkButton, "", 46, 7, p.is_delayLink->get());
        }
    };

    addAndMakeVisible (stereoFrame);
    addCaption (*this, stereoTitleLabel, "Stereo", titleLabel (*this));
    // The stereo, delay and reverb switches start with OFF captions and take their starting
    // colours from their bool parameters.
    addSwitch (*this, stereoButton, "Stereo\nOFF", 100, 40, p.is_stereo->get());

    addAndMakeVisible (delayFrame);
    addCaption (*this, delayTitleLabel, "Delay", titleLabel (*this));
    addSwitch (*this, delayButton, "Delay OFF", 100, 40, p.is_delay->get());
    // The parameters are listed in the same left-to-right order in which delayKnobsOf and
    // reverbKnobsOf return their knobs, since the loop pairs them by index.
    addEffectKnobs (delayKnobsOf (*this), { p.delayL, p.delayR, p.delayFB, p.delayWet });

    addAndMakeVisible (reverbFrame);
    addCaption (*this, reverbTitleLabel, "Reverb", titleLabel (*this));
    addSwitch (*this, reverbButton, "Reverb OFF", 100, 40, p.is_reverb->get());
    addEffectKnobs (reverbKnobsOf (*this), { p.reverbS, p.reverbW, p.reverbD, p.reverbWet });
}
