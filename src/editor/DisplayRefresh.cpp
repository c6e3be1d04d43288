#include "editor/PluginEditor.h"

#include "editor/EditTracking.h"
#include "editor/EditorControls.h"
#include "editor/SliderTargets.h"
#include "processor/PluginProcessor.h"

#include <variant>

using namespace taliq::editor;

// The 20 ms display tick: the only road by which the processor's state reaches the controls. It
// shows the five preset names and slot markers, then the page shown; the page steps set their
// controls and compare the tracked values with their Prev copies.

void TaliqAudioProcessorEditor::refreshFromProcessor()
{
    if (needsRepaint || lookOfProcessor() != lookLastRepainted)
    {
        needsRepaint = false;
        repaintWholeWindow();
    }

    showPresetMarks();

    if (audioProcessor->settingPage)
        refreshSettingPage();
    else
        refreshMainPage();
}

void TaliqAudioProcessorEditor::showPresetMarks()
{
    struct KindView
    {
        juce::Label& label;
        const int32_t& nameY;
        RectangleEditor& marker;
        const int32_t& quickRowY;
        const int32_t& sampleRowY;
    };

    // In the kinds' numbering: main, insert, amp, cabinet, effect.
    const KindView views[] = {
        { presetNameLabel, presetNameY, presetSlotMarker, quickLoadRowY, sampleRowY },
        { insertPresetNameLabel, insertNameY, insertSlotMarker, insertQuickLoadRowY, insertSampleRowY },
        { ampPresetNameLabel, ampNameY, ampSlotMarker, ampQuickLoadRowY, ampSampleRowY },
        { cabinetPresetNameLabel, cabinetNameY, cabinetSlotMarker, cabinetQuickLoadRowY, cabinetSampleRowY },
        { effectPresetNameLabel, effectNameY, effectSlotMarker, effectQuickLoadRowY, effectSampleRowY },
    };

    const auto& p = *audioProcessor;

    for (size_t kind = 0; kind < presetKinds.size(); ++kind)
    {
        const auto& fields = presetKinds[kind];
        const auto& view = views[kind];
        const bool mainKind = kind == 0;

        view.label.setText (p.*fields.name, juce::dontSendNotification);

        // A name whose settings were edited since the load shows in bold italic.
        const int style = nameShowsEdited (p.*fields.nameNumber) ? juce::Font::bold | juce::Font::italic
                                                                 : juce::Font::bold;
        view.label.setFont (juce::Font (24.0f, style));
        view.label.setBounds (presetNameBounds (mainKind, view.nameY, getWidth(), marginX));

        view.marker.setBounds (slotMarkerBounds (mainKind, p.*fields.quickSlot, p.*fields.sampleSlot,
                                                 view.quickRowY, view.sampleRowY, getWidth(), marginX));
    }
}

void TaliqAudioProcessorEditor::expireMainSlotMark()    { expireSlotMarks (*audioProcessor, mainKindBit); }
void TaliqAudioProcessorEditor::expireInsertSlotMark()  { expireSlotMarks (*audioProcessor, insertKindBit); }
void TaliqAudioProcessorEditor::expireAmpSlotMark()     { expireSlotMarks (*audioProcessor, ampKindBit); }
void TaliqAudioProcessorEditor::expireCabinetSlotMark() { expireSlotMarks (*audioProcessor, cabinetKindBit); }
void TaliqAudioProcessorEditor::expireEffectSlotMark()  { expireSlotMarks (*audioProcessor, effectKindBit); }

//==================================================================================================
void TaliqAudioProcessorEditor::showInSlider (juce::Slider& slider, double value)
{
    slider.setValue (value, juce::sendNotificationAsync);

    if (auto* bound = boundSliderFor (&slider))
        bound->refreshed.show (slider.getValue());
}

void TaliqAudioProcessorEditor::showGuitarTypeInBox()
{
    // A choice from the box's menu reaches the handler only after the menu has closed, with the
    // next turn of the message loop. A refresh in between would put the old type back over it and
    // the choice would be lost, so the box keeps the user's item until its handler took it in.
    if (guitarTypeBoxShown.holdsUserEdit (guitarTypeBox.getSelectedId()))
        return;

    // Type 1 has no item of its own and shows as the electric guitar.
    if (const auto item = guitarTypeBoxItem (audioProcessor->guitarType.get()))
    {
        guitarTypeBox.setSelectedId (*item, juce::sendNotificationAsync);
        guitarTypeBoxShown.show (*item);
    }
}

void TaliqAudioProcessorEditor::refreshSlider (juce::Slider& slider)
{
    const auto* bound = boundSliderFor (&slider);

    if (bound == nullptr)
        return;

    const auto& p = *audioProcessor;
    const auto& binding = bound->target->binding;

    if (const auto* floatParam = std::get_if<target::FloatParam> (&binding))
        showInSlider (slider, plainValueOf (*(p.*floatParam->parameter)));
    else if (const auto* intParam = std::get_if<target::IntParam> (&binding))
        showInSlider (slider, plainValueOf (*(p.*intParam->parameter)));
    else if (const auto* harmonic = std::get_if<target::Harmonic> (&binding))
        showInSlider (slider, plainValueOf (*p.harmonicsVol[harmonic->number]));
    else if (const auto* floatField = std::get_if<target::FloatField> (&binding))
        showInSlider (slider, (double) (p.*floatField->field).get());
    else if (const auto* intField = std::get_if<target::IntField> (&binding))
        showInSlider (slider, (double) (p.*intField->field).get());

    // The randomiser's ranges and the never-shown width slider are the window's own: no refresh.
}
