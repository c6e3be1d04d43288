#pragma once

#include "editor/PresetFileLists.h"
#include "editor/PresetOperations.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>

class TaliqAudioProcessor;

// The preset row's actions that need no dialog: the three rows of ten slot buttons of each kind,
// the load menu's file and slot loads, clearing a kind's name, and the factory reset panel of the
// setting page. The kinds' own operations record the slot they loaded or saved; what is shown
// follows at the next display refresh. Message thread only.
namespace taliq::editor
{
class PresetSlotActions
{
public:
    PresetSlotActions (TaliqAudioProcessor& processor, PresetOperations& operations);

    // Slot n from 1 to 10 of the sample row, the quick-load row and the quick-save row. A load of
    // the main kind is followed by onMainLoaded.
    void sampleSlotClicked (int kind, int slot);
    void quickLoadClicked (int kind, int slot);
    void quickSaveClicked (int kind, int slot);

    // The kind's file dialogs (the first item of each menu).
    void openLoadDialog (int kind);
    void openSaveDialog (int kind);

    // The files the kind's slot loads read, for the menus to tell them from other files.
    SlotFiles slotFiles (int kind) const;

    // A listed preset file (a user preset or "_default"): read by the kind's reader, the main kind
    // by its extension. Once read, no slot marker is shown for it, as the file is no slot.
    void loadPresetFile (const juce::File& file, int kind);
    void loadSampleFile (const juce::File& file, int kind) { loadPresetFile (file, kind); }

    // Empties the kind's name; it then shows as a preset that matches its file. Slot marks stay.
    void clearPresetName (int kind);

    // What follows every main load these actions make: the window's own reset after a load, which
    // also repaints the whole window, as a main preset may change its background and guitar body.
    // Left empty (no window), the playing state is reset alone (chord selection, sounding notes).
    std::function<void()> onMainLoaded;

    // A quick save or a save through the file dialog that wrote nothing, with the file it was to
    // write (none when the dialog chose no local file): the window tells the user. It comes only
    // while these actions exist, also when the dialog answers after the window closed.
    std::function<void (const juce::File&)> onSaveRefused;

private:
    void afterMainLoad (int kind);
    PresetOperations::SaveReport refusalReport();

    TaliqAudioProcessor& processor;
    PresetOperations& ops;

    JUCE_DECLARE_WEAK_REFERENCEABLE (PresetSlotActions)
};

//==============================================================================
// The setting page's confirmation before every factory preset file is rewritten. It blocks
// nothing; a page switch hides it like Cancel.
class FactoryResetPanel
{
public:
    struct Bounds
    {
        juce::Rectangle<int> panel, messageLabel, okButton, cancelButton;
    };

    void show() noexcept { shown = true; }
    void hide() noexcept { shown = false; }
    bool isShown() const noexcept { return shown; }

    // OK: every factory preset of every kind is rewritten, then the panel hides.
    void confirm (PresetOperations& operations);

    // Where the four components stand, shown or out of sight (y 2000).
    Bounds bounds (int marginX) const noexcept;

private:
    bool shown = false;
};
} // namespace taliq::editor
