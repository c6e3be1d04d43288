#pragma once

#include "editor/PresetOperations.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>

class TaliqAudioProcessor;

// The save menu's four confirmations (save as new, overwrite, rename, delete) share one small
// panel inside the window: a question, the preset's name or an editor for a new name, and OK and
// Cancel. It blocks nothing; opening another dialog while one is shown replaces it, and the first
// one's action is dropped. OK carries out the action with the values the dialog was opened with.
//
// A name typed by the user can only name a file inside the kind's folder: it is cleaned first,
// and every path is checked to lie inside the folder before anything is written, moved or deleted.
// A name whose file, or the temporary file a write goes through, would not fit in 255 bytes is
// refused before anything is written. Nothing replaces another preset: a taken name gets "_2",
// "_3", ... , and a rename that changes only case keeps the file on folders that ignore case.
// An action that fails keeps the panel open with a short message (OK tries again, Cancel gives
// up); one that succeeds hides it. A save that failed on another road (the file dialog, a quick
// slot) is told on the same panel, with the same message and only OK to close it.
// Message thread only.
namespace taliq::editor
{
enum class PresetDialog
{
    none,
    saveAsNew,
    overwrite,
    rename,
    remove,
    saveRefused // tells of a save by another road that wrote nothing; OK closes it
};

class PresetDialogPanel
{
public:
    PresetDialogPanel (TaliqAudioProcessor& processor, PresetOperations& operations);

    // basePath is the kind folder's child named by the extension alone; only its folder is used.
    void showSaveAsNewDialog (const juce::File& basePath, int kind, const juce::String& extension);
    void showOverwriteDialog (const juce::File& path, int kind);
    void showRenameDialog (const juce::File& path, int kind, const juce::String& extension);
    void showDeleteDialog (const juce::File& path, int kind);

    // Tells that a save through the file dialog or into a quick slot wrote nothing, with the name
    // of the file it was to write; it replaces any dialog shown.
    void showSaveRefused (const juce::File& file);

    // Runs once a dialog has opened, with its question and names set: the window puts its
    // components in view from them.
    std::function<void()> onShow;

    // The name editor's text: set by the rename and save-as-new dialogs, then as the user types.
    void setNameEditorText (const juce::String& text) { nameText = text; }
    const juce::String& nameEditorText() const noexcept { return nameText; }

    // The OK button: the shown dialog's action. Returns true when it succeeded (and the panel hid);
    // a told refusal just hides.
    bool ok();

    // The Cancel button: hides the panel; nothing else changes.
    void cancel() noexcept { shown = PresetDialog::none; }

    PresetDialog shownDialog() const noexcept { return shown; }
    bool isShown() const noexcept { return shown != PresetDialog::none; }

    // The message label: the dialog's question, or what went wrong with its action.
    const juce::String& message() const noexcept { return messageText; }

    // The name label: the preset's name (shown by overwrite and delete only).
    const juce::String& nameLabelText() const noexcept { return nameLabel; }

    // Where the six components stand for the dialog shown (y 2000 when hidden); the panel is
    // centred on a window of editorWidth with its top at baseY.
    struct Bounds
    {
        juce::Rectangle<int> panel, messageLabel, nameLabel, nameEditor, okButton, cancelButton;
    };

    Bounds bounds (int editorWidth, int baseY) const noexcept;

    static constexpr const char* saveFailedMessage = "Could not save the preset.";
    static constexpr const char* renameFailedMessage = "Could not rename the preset.";
    static constexpr const char* deleteFailedMessage = "Could not delete the preset.";

private:
    void open (PresetDialog dialog, const char* question, const juce::File& file, int kind,
               const juce::String& extension);
    void announceShown();
    bool saveNewPreset();
    bool overwritePreset();
    bool renamePreset();
    bool deletePreset();
    bool writeInsideKindFolder (const juce::File& target);
    void forgetSlots();

    TaliqAudioProcessor& processor;
    PresetOperations& ops;

    PresetDialog shown = PresetDialog::none;
    juce::String messageText, nameLabel, nameText;

    // What the dialog was opened with, for its action.
    juce::File file;
    int kind = 0;
    juce::String extension;
};
} // namespace taliq::editor
