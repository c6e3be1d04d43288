// The preset browser in the window: the load and save buttons and the three slot rows of every
// preset kind, the in-window name dialog and the factory reset panel. What each click does is the
// browser's logic (PresetSlots, PresetDialogs, PresetMenus); here it is bound to the components.
// Both panels are shown and hidden by position, as every control of the window is.

#include "editor/ChainAreaRows.h"
#include "editor/EditorLayout.h"
#include "editor/PresetKindTable.h"
#include "processor/PluginProcessor.h"

using namespace taliq::editor;

namespace
{
constexpr int mainKind = 0;

struct KindButtons
{
    juce::TextButton& load;
    juce::TextButton& save;
    juce::TextButton* sampleSlots;
    juce::TextButton* quickLoadSlots;
    juce::TextButton* quickSaveSlots;
};

KindButtons buttonsOf (TaliqAudioProcessorEditor& e, int kind)
{
    jassert (isPresetKind (kind));

    if (kind == mainKind)
        return { e.loadPresetButton, e.savePresetButton, e.sampleSlotButtons, e.quickLoadButtons, e.quickSaveButtons };

    const auto row = tabPresetRowOf (e, kind);
    return { row.loadButton, row.saveButton, row.sampleButtons, row.quickLoadButtons, row.quickSaveButtons };
}

std::function<bool()> whileWindowExists (juce::Component* window)
{
    return [window = juce::Component::SafePointer<juce::Component> (window)] { return window != nullptr; };
}

void place (juce::Component& component, int32_t& storedY, juce::Rectangle<int> bounds)
{
    storedY = bounds.getY();
    component.setBounds (bounds);
}
} // namespace

void TaliqAudioProcessorEditor::wirePresetBrowser()
{
    for (int kind = 0; kind < presetKindCount; ++kind)
    {
        const auto buttons = buttonsOf (*this, kind);
        buttons.load.onClick = [this, kind] { showLoadMenu (kind); };
        buttons.save.onClick = [this, kind] { showSaveMenu (kind); };

        // Element 0 of each row is never shown.
        for (int slot = 1; slot <= 10; ++slot)
        {
            buttons.sampleSlots[slot].onClick = [this, kind, slot] { presetSlots.sampleSlotClicked (kind, slot); };
            buttons.quickLoadSlots[slot].onClick = [this, kind, slot] { presetSlots.quickLoadClicked (kind, slot); };
            buttons.quickSaveSlots[slot].onClick = [this, kind, slot] { presetSlots.quickSaveClicked (kind, slot); };
        }
    }

    // A main preset loaded from the window may bring another background and guitar body.
    presetSlots.onMainLoaded = [this] { resetPlayStateAfterLoad(); };

    // A quick save or a file dialog's save that wrote nothing is told on the name dialog's panel.
    presetSlots.onSaveRefused = [this] (const juce::File& file) { presetDialogs.showSaveRefused (file); };

    // The name editor shows the dialog's starting name; OK takes what has been typed since.
    presetDialogs.onShow = [this]
    {
        nameDialogEditor.setText (presetDialogs.nameEditorText(), true);
        placePresetDialog();
    };

    nameDialogOkButton.onClick = [this]
    {
        presetDialogs.setNameEditorText (nameDialogEditor.getText());
        presetDialogs.ok();
        placePresetDialog();
    };

    nameDialogCancelButton.onClick = [this]
    {
        presetDialogs.cancel();
        placePresetDialog();
    };

    forceUpdateSamplesButton.onClick = [this]
    {
        factoryResetPanel.show();
        placeFactoryResetPanel();
    };

    resetSamplesOkButton.onClick = [this]
    {
        factoryResetPanel.confirm (presetOperations);
        placeFactoryResetPanel();
    };

    resetSamplesCancelButton.onClick = [this]
    {
        factoryResetPanel.hide();
        placeFactoryResetPanel();
    };
}

//==================================================================================================
PresetMenu TaliqAudioProcessorEditor::saveMenuOf (int kind)
{
    return buildSaveMenu (kind, presetSlots, presetDialogs);
}

PresetMenu TaliqAudioProcessorEditor::loadMenuOf (int kind)
{
    return buildLoadMenu (kind, presetSlots);
}

// No completion callback: every item carries its own action, which runs after the menu closed,
// and only while this window still exists (a host may close it in between).
void TaliqAudioProcessorEditor::showSaveMenu (int kind)
{
    saveMenuOf (kind).toPopupMenu (whileWindowExists (this)).showMenuAsync (
        juce::PopupMenu::Options().withTargetComponent (&buttonsOf (*this, kind).save));
}

void TaliqAudioProcessorEditor::showLoadMenu (int kind)
{
    loadMenuOf (kind).toPopupMenu (whileWindowExists (this)).showMenuAsync (
        juce::PopupMenu::Options().withTargetComponent (&buttonsOf (*this, kind).load));
}

//==================================================================================================
// A failed action keeps the panel in view with its message in place of the question.
void TaliqAudioProcessorEditor::placePresetDialog()
{
    nameDialogMessageLabel.setText (presetDialogs.message(), juce::dontSendNotification);
    nameDialogNameLabel.setText (presetDialogs.nameLabelText(), juce::dontSendNotification);

    const auto bounds = presetDialogs.bounds (getWidth(), nameDialogBaseY);
    place (nameDialogPanel, nameDialogPanelY, bounds.panel);
    place (nameDialogMessageLabel, nameDialogMessageLabelY, bounds.messageLabel);
    place (nameDialogNameLabel, nameDialogNameLabelY, bounds.nameLabel);
    place (nameDialogEditor, nameDialogEditorY, bounds.nameEditor);
    place (nameDialogOkButton, nameDialogOkButtonY, bounds.okButton);
    place (nameDialogCancelButton, nameDialogCancelButtonY, bounds.cancelButton);
}

void TaliqAudioProcessorEditor::placeFactoryResetPanel()
{
    const auto bounds = factoryResetPanel.bounds (marginX);
    resetSamplesPanel.setBounds (bounds.panel);
    resetSamplesMessageLabel.setBounds (bounds.messageLabel);
    resetSamplesOkButton.setBounds (bounds.okButton);
    resetSamplesCancelButton.setBounds (bounds.cancelButton);
}
