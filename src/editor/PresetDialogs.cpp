#include "editor/PresetDialogs.h"

#include "editor/EditTracking.h"
#include "editor/PresetFileLists.h"
#include "editor/RefreshRules.h"
#include "platform/Platform.h"
#include "presets/KeyValueText.h"
#include "processor/PluginProcessor.h"

namespace taliq::editor
{
PresetDialogPanel::PresetDialogPanel (TaliqAudioProcessor& p, PresetOperations& operations)
    : processor (p), ops (operations)
{
}

void PresetDialogPanel::showSaveAsNewDialog (const juce::File& basePath, int k, const juce::String& ext)
{
    open (PresetDialog::saveAsNew, "Save the preset as a New file?", basePath, k, ext);
    nameLabel = {};
    nameText = {};
    announceShown();
}

void PresetDialogPanel::showOverwriteDialog (const juce::File& path, int k)
{
    open (PresetDialog::overwrite, "Are you sure to Overwrite the preset?", path, k, {});
    nameLabel = presetName (path);
    announceShown();
}

void PresetDialogPanel::showRenameDialog (const juce::File& path, int k, const juce::String& ext)
{
    open (PresetDialog::rename, "Are you sure to Rename the preset?", path, k, ext);
    nameLabel = presetName (path);
    nameText = nameLabel;
    announceShown();
}

void PresetDialogPanel::showDeleteDialog (const juce::File& path, int k)
{
    open (PresetDialog::remove, "Are you sure to Delete the preset?", path, k, {});
    nameLabel = presetName (path);
    announceShown();
}

void PresetDialogPanel::showSaveRefused (const juce::File& target)
{
    shown = PresetDialog::saveRefused;
    messageText = saveFailedMessage;
    nameLabel = presetName (target);
    file = juce::File();
    announceShown();
}

void PresetDialogPanel::announceShown()
{
    if (onShow != nullptr)
        onShow();
}

void PresetDialogPanel::open (PresetDialog dialog, const char* question, const juce::File& f, int k,
                              const juce::String& ext)
{
    jassert (isPresetKind (k));
    shown = dialog;
    messageText = question;
    file = f;
    kind = k;
    extension = ext;
}

bool PresetDialogPanel::ok()
{
    bool done = false;
    const char* failure = saveFailedMessage;

    switch (shown)
    {
        case PresetDialog::saveAsNew:   done = saveNewPreset(); break;
        case PresetDialog::overwrite:   done = overwritePreset(); break;
        case PresetDialog::rename:      done = renamePreset(); failure = renameFailedMessage; break;
        case PresetDialog::remove:      done = deletePreset(); failure = deleteFailedMessage; break;
        case PresetDialog::saveRefused: done = true; break;
        case PresetDialog::none:        return false;
    }

    if (done)
        shown = PresetDialog::none;
    else
        messageText = failure;

    return done;
}

// The new file goes beside the others of its kind under the cleaned name; a taken name is
// numbered, so no preset is ever replaced.
bool PresetDialogPanel::saveNewPreset()
{
    const auto wanted = file.getParentDirectory().getChildFile (cleanPresetName (nameText) + extension);
    return writeInsideKindFolder (freePresetPath (kind, file, wanted));
}

bool PresetDialogPanel::overwritePreset()
{
    return writeInsideKindFolder (file);
}

bool PresetDialogPanel::writeInsideKindFolder (const juce::File& target)
{
    if (! liesInsideFolder (target, presetKindFolder (kind)) || target.isDirectory()
        || ! text::fitsFileNameLimit (target))
        return false;

    // Made as the instrument makes its own folders: run as root in another user's home, theirs.
    if (! platform::makeFolderInHome (target.getParentDirectory()))
        return false;

    if (! ops.writeFile (kind, target))
        return false;

    forgetSlots();
    return true;
}

// Always to the kind's own extension, also from a sibling product's file. The processor's name
// is left as it was until the next save or load.
bool PresetDialogPanel::renamePreset()
{
    const auto folder = presetKindFolder (kind);
    const auto wanted = file.getSiblingFile (cleanPresetName (nameText) + extension);
    const auto target = freePresetPath (kind, file, wanted);

    // A name too long for the temporary of a later overwrite is refused here already.
    if (! liesInsideFolder (file, folder) || ! liesInsideFolder (target, folder) || ! text::fitsFileNameLimit (target))
        return false;

    if (! file.existsAsFile())
        return false;

    // The free path keeps an existing target only when it is this very file (a case-only
    // rename); anything else there now arrived since, and is never replaced.
    return renamePresetFile (file, target);
}

bool PresetDialogPanel::deletePreset()
{
    if (! liesInsideFolder (file, presetKindFolder (kind)) || file.isDirectory())
        return false;

    return file.deleteFile();
}

void PresetDialogPanel::forgetSlots()
{
    const auto& fields = presetKinds[(size_t) kind];
    processor.*fields.sampleSlot = -1;
    processor.*fields.quickSlot = -1;
}

PresetDialogPanel::Bounds PresetDialogPanel::bounds (int editorWidth, int baseY) const noexcept
{
    const int cx = editorWidth / 2;
    const int a = baseY;

    switch (shown)
    {
        case PresetDialog::overwrite:
        case PresetDialog::remove:
        case PresetDialog::saveRefused:
        {
            Bounds withName { { cx - 109, a, 218, 68 },
                              { cx - 109, a, 218, 20 },
                              { cx - 109, a + 18, 218, 24 },
                              { cx - 50, hiddenY, 100, 24 },
                              { cx - 73, a + 45, 60, 20 },
                              { cx + 12, a + 45, 60, 20 } };

            // A told refusal has nothing to cancel: OK alone, in the middle.
            if (shown == PresetDialog::saveRefused)
            {
                withName.okButton = { cx - 30, a + 45, 60, 20 };
                withName.cancelButton = { cx - 109, hiddenY, 60, 20 };
            }

            return withName;
        }

        case PresetDialog::rename:
        case PresetDialog::saveAsNew:
            return { { cx - 109, a, 218, 68 },
                     { cx - 109, a, 218, 20 },
                     { cx - 109, hiddenY, 218, 24 },
                     { cx - 75, a + 18, 150, 24 },
                     { cx - 73, a + 45, 60, 20 },
                     { cx + 12, a + 45, 60, 20 } };

        case PresetDialog::none:
            break;
    }

    return { { cx - 109, hiddenY, 218, 68 },
             { cx - 109, hiddenY, 218, 20 },
             { cx - 109, hiddenY, 218, 24 },
             { cx - 50, hiddenY, 100, 24 },
             { cx - 109, hiddenY, 60, 20 },
             { cx - 109, hiddenY, 60, 20 } };
}
} // namespace taliq::editor
