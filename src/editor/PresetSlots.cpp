/*
 * Carries out the slot buttons' and menus' requests by forwarding them to PresetOperations.
 * Main-kind loads are then followed by onMainLoaded, or by a play-state reset when that callback
 * is empty. Saves pass a report that calls onSaveRefused only for a write that failed, and only
 * while this object still exists. The factory reset panel only keeps its shown flag and gives the
 * layout for each state.
 */
#include "editor/PresetSlots.h"

#include "editor/EditTracking.h"
#include "editor/PresetKindTable.h"
#include "editor/RefreshRules.h"
#include "processor/PluginProcessor.h"

namespace taliq::editor
{
namespace
{
    constexpr int mainKind = 0;
}

PresetSlotActions::PresetSlotActions (TaliqAudioProcessor& p, PresetOperations& operations)
    : processor (p), ops (operations)
{
}

void PresetSlotActions::sampleSlotClicked (int kind, int slot)
{
    // Loads go through loadSlot even for the main kind; afterMainLoad itself ignores other kinds.
    ops.loadSlot (kind, slot, false);
    afterMainLoad (kind);
}

void PresetSlotActions::quickLoadClicked (int kind, int slot)
{
    ops.loadSlot (kind, slot, true);
    afterMainLoad (kind);
}

void PresetSlotActions::quickSaveClicked (int kind, int slot)
{
    ops.saveSlot (kind, slot, refusalReport());
}

void PresetSlotActions::openLoadDialog (int kind)
{
    // Slot 0 means the file dialog, so no main-load follow-up is run here.
    ops.loadSlot (kind, 0, false);
}

void PresetSlotActions::openSaveDialog (int kind)
{
    ops.saveSlot (kind, 0, refusalReport());
}

SlotFiles PresetSlotActions::slotFiles (int kind) const
{
    return SlotFiles (processor, kind);
}

// The dialog's answer may come after the window, and these actions with it, are gone.
PresetOperations::SaveReport PresetSlotActions::refusalReport()
{
    // A weak reference: an answer that arrives after these actions are gone does nothing, and a
    // written file is never reported.
    return [self = juce::WeakReference<PresetSlotActions> (this)] (const juce::File& file, bool written)
    {
        if (! written && self != nullptr && self->onSaveRefused != nullptr)
            self->onSaveRefused (file);
    };
}

void PresetSlotActions::loadPresetFile (const juce::File& file, int kind)
{
    jassert (isPresetKind (kind));

    // Slot marks are cleared only on a successful read, but afterMainLoad runs either way.
    if (ops.readFile (kind, file))
    {
        const auto& fields = presetKinds[(size_t) kind];
        // -1 marks that no slot was loaded.
        processor.*fields.sampleSlot = -1;
        processor.*fields.quickSlot = -1;
    }

    afterMainLoad (kind);
}

void PresetSlotActions::clearPresetName (int kind)
{
    jassert (isPresetKind (kind));
    const auto& fields = presetKinds[(size_t) kind];
    processor.*fields.name = {};
    processor.*fields.nameNumber = 1;
    processor.markProjectModified();
}

void PresetSlotActions::afterMainLoad (int kind)
{
    if (kind != mainKind)
        return;

    // The window's callback takes the place of the bare play-state reset; it does not run in
    // addition to it.
    if (onMainLoaded)
        onMainLoaded();
    else
        processor.requestPlayStateReset();
}

//==============================================================================
void FactoryResetPanel::confirm (PresetOperations& operations)
{
    operations.resetFactoryPresets();
    hide();
}

FactoryResetPanel::Bounds FactoryResetPanel::bounds (int marginX) const noexcept
{
    if (shown)
        return { { marginX + 180, 31, 218, 68 },
                 { marginX + 180, 31, 218, 68 },
                 { marginX + 216, 77, 60, 20 },
                 { marginX + 301, 77, 60, 20 } };

    // Hidden, every component sits at hiddenY; the label is 20 high instead of 68, and the buttons
    // stand 9 further left.
    return { { marginX + 180, hiddenY, 218, 68 },
             { marginX + 180, hiddenY, 218, 20 },
             { marginX + 207, hiddenY, 60, 20 },
             { marginX + 292, hiddenY, 60, 20 } };
}
} // namespace taliq::editor
