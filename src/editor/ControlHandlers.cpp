#include "editor/PluginEditor.h"

#include "editor/ButtonColours.h"
#include "editor/CabinetEqualiserActions.h"
#include "editor/EditorControls.h"
#include "editor/SliderTargets.h"
#include "editor/SwitchButtons.h"
#include "processor/PluginProcessor.h"

#include <optional>
#include <variant>

using namespace taliq::editor;

// What the window's controls do when the user moves or clicks them. Host parameters are written
// as gestures (ParameterGesture.h); what changes the playing state goes to the audio thread as a
// request for its next block (the processor's editor requests). A stored setting that is no host
// parameter marks the host's project modified when the user changes it. Message thread only.

namespace
{
// The value of a plain field that the host's project stores (the MIDI channel, the voice count,
// the cabinet values); none for a host parameter, which the host hears of by itself, and for the
// randomiser's ranges, which are the window's own.
std::optional<double> storedFieldValue (const TaliqAudioProcessor& p, const SliderTargetBinding& binding)
{
    if (const auto* floatField = std::get_if<target::FloatField> (&binding))
        return (double) (p.*floatField->field).get();

    if (const auto* intField = std::get_if<target::IntField> (&binding))
        return (double) (p.*intField->field).get();

    return std::nullopt;
}
} // namespace

void TaliqAudioProcessorEditor::sliderValueChanged (juce::Slider* slider)
{
    auto* bound = boundSliderFor (slider);

    if (bound == nullptr)
        return;

    const double value = slider->getValue();
    const bool userEdit = bound->refreshed.isUserEdit (value);
    const auto storedBefore = storedFieldValue (*audioProcessor, bound->target->binding);

    writeSliderValue (*audioProcessor, *bound->target, value, &bound->refreshed, &bound->drag);

    // The refresh's echo is no change of the user's, even where it lands the field elsewhere.
    if (userEdit && storedFieldValue (*audioProcessor, bound->target->binding) != storedBefore)
        audioProcessor->markProjectModified();

    // Until the refresh shows the slider again, every value it takes is the user's, also one
    // that happens to equal what the refresh showed last (a drag away and back).
    if (userEdit)
        bound->refreshed.forget();
}

// The slider reports every way the user changes it as a drag: the mouse from press to release,
// and, as a drag of their own, a double-click, a typed value, a turn of the wheel. The values of
// one drag are one gesture for the host.
void TaliqAudioProcessorEditor::sliderDragStarted (juce::Slider* slider)
{
    if (auto* bound = boundSliderFor (slider))
        bound->drag.start();
}

void TaliqAudioProcessorEditor::sliderDragEnded (juce::Slider* slider)
{
    if (auto* bound = boundSliderFor (slider))
        bound->drag.end();
}

void TaliqAudioProcessorEditor::comboBoxChanged (juce::ComboBox* box)
{
    if (box != &guitarTypeBox)
        return;

    auto& p = *audioProcessor;
    const int selected = guitarTypeBox.getSelectedId();

    if (selected == 0)
        return;

    // The echo of what the refresh showed takes in the type the processor holds now, which a load
    // may have changed since: the item shown is never written over it. "Electric" stands for types
    // 1 and 2: while the box shows the type in force, that type stays, so the refresh showing
    // type 1 never turns it into 2.
    const int current = p.guitarType.get();
    const bool userChoice = guitarTypeBoxShown.isUserEdit (selected);
    takeGuitarType (! userChoice || guitarTypeBoxItem (current) == selected ? current : selected);

    if (userChoice)
        guitarTypeBoxShown.forget();
}

void TaliqAudioProcessorEditor::electricChosen()
{
    if (audioProcessor->guitarType.get() != 1)
        return;

    // Type 1 may have come by a road that left the box on "Electric" (a load or a host's state
    // over type 2), so the type the window last took in says nothing here: the box shows type 1,
    // and the choice leaves it for type 2 with the resets of a new type.
    handledGuitarType = 1;
    takeGuitarType (2);
}

void TaliqAudioProcessorEditor::takeGuitarType (int type)
{
    const int typeBefore = audioProcessor->guitarType.get();

    // Only a type the window has not yet taken in stops the notes and resets the filters: the
    // box showing the type it opened with (or last handled) leaves the sound alone.
    if (type != handledGuitarType)
        audioProcessor->changeGuitarType (type);

    handledGuitarType = type;

    // The box also runs this when it shows a type a load or a state restore set: that type is
    // already the processor's, and changes nothing of the project.
    if (audioProcessor->guitarType.get() != typeBefore)
        audioProcessor->markProjectModified();

    // The pickup row and Auto Chop belong to the electric types; the page layout places them
    // by the type now set.
    repaintWholeWindow();
    showPage();
}

//==================================================================================================
void TaliqAudioProcessorEditor::wireControls()
{
    auto& p = *audioProcessor;

    auto wireSwitches = [this] (const auto& table)
    {
        for (const auto& row : table)
        {
            auto* button = switchButtonNamed (row.buttonName);
            jassert (button != nullptr);

            if (button == nullptr)
                continue;

            const bool isSoloLock = row.parameter == &TaliqAudioProcessor::isSoLock;
            button->onClick = [this, button, &row, isSoloLock]
            {
                const bool on = clickSwitch (*audioProcessor, *button, row);

                // Switching the lock on gives the power-chord modes to Solo at the next block.
                if (isSoloLock && on)
                    audioProcessor->requestSoloLock();
            };
        }
    };

    wireSwitches (playSwitches);
    wireSwitches (chainSwitches);

    slideButton.onClick = [this] { selectSlide(); };
    armingButton.onClick = [this] { selectArming(); };
    chordModeButton.onClick = [this] { toggleChordMode(); };

    noGlassesToggle.onClick = [this] { toggleOptionByName (&noGlassesToggle, "NG"); };
    noBgToggle.onClick = [this] { toggleOptionByName (&noBgToggle, "NoBG"); };
    catBgToggle.onClick = [this] { toggleOptionByName (&catBgToggle, "CatBG"); };
    relativeRandomToggle.onClick = [this] { toggleOptionByName (&relativeRandomToggle, "RelativeRand"); };

    guitarType1Button.onClick = [this] { selectGuitarTypeButton (1); };
    guitarType2Button.onClick = [this] { selectGuitarTypeButton (2); };
    guitarType3Button.onClick = [this] { selectGuitarTypeButton (3); };

    // The cabinet bands' reset and randomise: wired, though the window never shows their buttons.
    const auto changingCabinet = [&p] (auto action)
    {
        return [&p, action]
        {
            action();
            p.markProjectModified();
        };
    };

    resetFreqsButton.onClick = changingCabinet ([&p] { resetCabinetFreqs (p); });
    resetOctsButton.onClick = changingCabinet ([&p] { resetCabinetOcts (p); });
    resetGainsButton.onClick = changingCabinet ([&p] { resetCabinetGains (p); });
    freqRandomButton.onClick = changingCabinet ([&p] { randomiseCabinetFreqs (p); });
    octRandomButton.onClick = changingCabinet ([&p] { randomiseCabinetOcts (p); });
    gainRandomButton.onClick = changingCabinet ([&p] { randomiseCabinetGains (p); });
    allRandomButton.onClick = changingCabinet ([&p] { randomiseCabinetAll (p); });
}

//==================================================================================================
void TaliqAudioProcessorEditor::selectSlide()
{
    writeFromControl (*audioProcessor->slideOrArming, 0.0);
    showSlideOrArming();
}

void TaliqAudioProcessorEditor::selectArming()
{
    writeFromControl (*audioProcessor->slideOrArming, 1.0);
    showSlideOrArming();
}

void TaliqAudioProcessorEditor::showSlideOrArming()
{
    // Exactly one of the pair lights.
    const bool slide = isSlideSelected (audioProcessor->slideOrArming->get());
    applyColourSet (slideButton, switchColours (slide));
    applyColourSet (armingButton, switchColours (! slide));
}

void TaliqAudioProcessorEditor::toggleChordMode()
{
    // The mode flips at once; the notes stop and the performance fields reset at the next block.
    const bool on = audioProcessor->toggleChordMode();
    audioProcessor->markProjectModified();
    applyColourSet (chordModeButton, switchColours (on));
    layoutPlayPanel (on ? 2000 : 0);
}

void TaliqAudioProcessorEditor::resetPlayStateAfterLoad()
{
    audioProcessor->requestPlayStateReset();
    repaintWholeWindow();
}

void TaliqAudioProcessorEditor::repaintWholeWindow()
{
    lookLastRepainted = lookOfProcessor();
    ++wholeWindowRepaints;
    repaint();
}

TaliqAudioProcessorEditor::WindowLook TaliqAudioProcessorEditor::lookOfProcessor() const
{
    const auto& p = *audioProcessor;
    return { p.settingPage, p.bgIsCat.get(), p.noGlasses.get(), p.guitarType.get() };
}

void TaliqAudioProcessorEditor::toggleOptionByName (juce::Button* button, const juce::String& name)
{
    auto& p = *audioProcessor;
    const bool state = button->getToggleState();

    if (name == "RelativeRand")
    {
        p.relativeRandom = state;
        return;
    }

    // The background picture depends on these three.
    if (name == "NG")
        p.noGlasses = state;
    else if (name == "NoBG")
        p.noBG = state;
    else if (name == "CatBG")
        p.bgIsCat = state;
    else
        return;

    p.markProjectModified();
    repaintWholeWindow();
}

void TaliqAudioProcessorEditor::selectGuitarTypeButton (int type)
{
    auto& p = *audioProcessor;

    if (p.guitarType.get() == type)
        return;

    // Unlike the box, these buttons reset no filters.
    p.raiseEditorRequests (TaliqAudioProcessor::allNotesOffRequest);
    p.guitarType = type;
    p.markProjectModified();
    pickupSliderY = electricOnlyYs (type).pickupSlider;

    juce::TextButton* buttons[] = { &guitarType1Button, &guitarType2Button, &guitarType3Button };
    applyColourSet (*buttons[type - 1], onColours);
    repaintWholeWindow();
}
