/*
 * Saves and loads presets of the five kinds through one table, kinds, which holds for each kind
 * its extensions, dialog patterns, settings.ini line, the processor fields that mark its current
 * slot, and its writer and reader. Slot 0 opens a file dialog whose callback runs
 * handleSaveDialogResult or handleLoadDialogResult. Other slots go straight to a quick file or a
 * sample file in the kind's folder. A successful slot read or write sets one of the kind's two
 * slot fields to the slot and the other to -1, and a successful dialog save or load stores the
 * chosen folder in settings.ini. The file also clears temporary files left in the preset and
 * settings folders, and forwards the per-kind save and load calls.
 */
#include "presets/PresetStorage.h"

#include "platform/Files.h"
#include "platform/Platform.h"
#include "presets/FactoryPresets.h"
#include "presets/KeyValueText.h"
#include "presets/PresetDialog.h"
#include "presets/PresetFormat.h"
#include "presets/PresetFiles.h"
#include "presets/PresetFolders.h"
#include "presets/SettingsFile.h"
#include "processor/PluginProcessor.h"

#include <iterator>

namespace taliq::presets
{
namespace
{
    using P = TaliqAudioProcessor;

    // Everything that tells one kind's storage from another's, beside its folder and extension
    // (kindFolder).
    struct KindStorage
    {
        const char* siblingExtension; // files of the sibling family, in the same text format
        // savePattern names only the kind's own extension, while loadPatterns adds the sibling
        // extension after a semicolon.
        const char* savePattern;
        const char* loadPatterns;
        const char* settingsKey;  // the kind's dialog folder in settings.ini
        int settingsLine;         // and the line index it is rewritten at
        // These are member pointers into the processor's current-slot fields, where -1 means the
        // last load or save was not that kind of slot.
        int32_t P::* sampleSlot;
        int32_t P::* quickSlot;
        // This value is added to the slot number when a sample file is named, but not when a quick
        // file is named.
        int32_t P::* sampleOffset;
        bool (*write) (P&, const juce::File&);
        // Only the main reader uses the extension. The other kinds wrap their readers in
        // captureless lambdas that drop it, and such lambdas convert to this pointer type.
        bool (*read) (P&, const juce::File&, const juce::String& extension);
    };

    // The entries follow PresetKind's order (main, insert, amp, cabinet, effect), because
    // storageOf indexes by the enum's value and removeStaleTemporaryFiles casts each index back to
    // a kind.
    const KindStorage kinds[] = {
        { ".quelt", "*.taliq", "*.taliq;*.quelt", "presetDir", 3,
          &P::presetSampleButtonNum, &P::presetQuickButtonNum, &P::presetSampleOffset,
          writeMainPreset, readMainPreset },
        { ".queltmi", "*.taliqmi", "*.taliqmi;*.queltmi", "presetInsertDir", 5,
          &P::presetInsertSampleButtonNum, &P::presetInsertQuickButtonNum, &P::presetInsertSampleOffset,
          writeInsertPreset, [] (P& p, const juce::File& f, const juce::String&) { return readInsertPreset (p, f); } },
        { ".queltma", "*.taliqma", "*.taliqma;*.queltma", "presetAmpDir", 7,
          &P::presetAmpSampleButtonNum, &P::presetAmpQuickButtonNum, &P::presetAmpSampleOffset,
          writeAmpPreset, [] (P& p, const juce::File& f, const juce::String&) { return readAmpPreset (p, f); } },
        { ".queltmc", "*.taliqmc", "*.taliqmc;*.queltmc", "presetCabinetDir", 9,
          &P::presetCabinetSampleButtonNum, &P::presetCabinetQuickButtonNum, &P::presetCabinetSampleOffset,
          writeCabinetPreset, [] (P& p, const juce::File& f, const juce::String&) { return readCabinetPreset (p, f); } },
        { ".queltme", "*.taliqme", "*.taliqme;*.queltme", "presetEffectDir", 11,
          &P::presetEffectSampleButtonNum, &P::presetEffectQuickButtonNum, &P::presetEffectSampleOffset,
          writeEffectPreset, [] (P& p, const juce::File& f, const juce::String&) { return readEffectPreset (p, f); } },
    };

    const KindStorage& storageOf (PresetKind kind)
    {
        return kinds[(size_t) kind];
    }

    const char* const dialogTitle = "Please select Preset File.";

    void makeFolders (PresetKind kind)
    {
        // The product folder is made first, then the kind's folder, which presetFolder places
        // inside it.
        for (const auto& folder : { settings::productFolder(), presetFolder (kind) })
            platform::makeFolderInHome (folder);
    }

    // The folder the kind's dialog opens in: the one stored in settings.ini when it is an
    // existing absolute folder, else the kind's own folder.
    juce::File dialogStartFolder (PresetKind kind)
    {
        // A missing key gives an empty string, which is not absolute and so falls through to the
        // kind's own folder.
        const auto stored = settings::lookup (storageOf (kind).settingsKey).value_or (juce::String());

        if (juce::File::isAbsolutePath (stored))
            if (const juce::File folder (stored); folder.isDirectory())
                return folder;

        return presetFolder (kind);
    }

    void openDialog (P& processor, PresetKind kind, bool save, SaveReport report = {})
    {
        // This runs before dialogStartFolder looks up the kind's key, so the settings file exists
        // both for that lookup and for the line rewrite after a successful dialog.
        if (! settings::settingsFile().existsAsFile())
            writeDefaultSettingsFile (processor);

        const auto& storage = storageOf (kind);
        DialogRequest request;
        request.save = save;
        request.title = dialogTitle;
        request.startFolder = dialogStartFolder (kind);
        request.patterns = save ? storage.savePattern : storage.loadPatterns;

        // The dialog is created on first use and kept on the processor for every later dialog.
        if (processor.presetDialog == nullptr)
            processor.presetDialog = makeNativePresetDialog();

        auto* p = &processor;
        // The callback holds the processor by raw pointer, so the processor must outlive the open
        // dialog. The report is moved in and reaches handleSaveDialogResult only for saves.
        processor.presetDialog->open (processor, request, [p, kind, save, report = std::move (report)] (const juce::String& chosenPath)
        {
            if (save)
                handleSaveDialogResult (*p, kind, chosenPath, report);
            else
                handleLoadDialogResult (*p, kind, chosenPath);
        });
    }

    void markLoadedSlot (P& processor, PresetKind kind, int slot, bool quick)
    {
        const auto& storage = storageOf (kind);
        // Exactly one field names the slot: slot 4 loaded as quick gives sample -1 and quick 4.
        processor.*storage.sampleSlot = quick ? -1 : slot;
        processor.*storage.quickSlot = quick ? slot : -1;
    }

    // Slot n's file, as loadPreset reads it, and the slot marked where it was read.
    bool loadSlotFile (P& processor, PresetKind kind, int slot, bool quick)
    {
        // Slot files are read with the kind's own extension as presetExtension gives it.
        const auto read = [&] (const juce::File& file) { return storageOf (kind).read (processor, file, presetExtension (kind)); };

        // A quick file that holds no preset gives way to the slot's sample file, by the one check the
        // load menu lists quick files by. Should the file change after the check, the reader still
        // refuses what it cannot read before it applies anything.
        const bool loaded = (quick && quickSlotFileLoads (kind, slot) && read (quickSlotFile (kind, slot)))
                            || read (sampleSlotFile (processor, kind, slot));

        if (loaded)
            markLoadedSlot (processor, kind, slot, quick);

        return loaded;
    }

    void rememberDialogFolder (PresetKind kind, const juce::File& chosen)
    {
        const auto& storage = storageOf (kind);
        const auto folderText = juce::File::addTrailingSeparator (chosen.getParentDirectory().getFullPathName());
        settings::rewriteLines ({ { storage.settingsLine, juce::String (storage.settingsKey) + "=" + folderText } });
    }
} // namespace

//==============================================================================
juce::File presetFolder (PresetKind kind)
{
    return platform::childOf (settings::productFolder(), kindFolder (kind).folder);
}

juce::String presetExtension (PresetKind kind)
{
    return kindFolder (kind).extension;
}

juce::File quickSlotFile (PresetKind kind, int slot)
{
    // Quick files are named by the bare slot number, with no offset.
    return platform::childOf (presetFolder (kind), slotFileName ("_Quick", slot, kind));
}

juce::String sampleSlotFileName (const P& processor, PresetKind kind, int slot)
{
    // Slot 3 with an offset of 10 names sample file 13.
    const auto number = slot + processor.*storageOf (kind).sampleOffset;
    return slotFileName ("_Sample", number, kind);
}

juce::File sampleSlotFile (const P& processor, PresetKind kind, int slot)
{
    return platform::childOf (presetFolder (kind), sampleSlotFileName (processor, kind, slot));
}

bool isOwnKindFile (PresetKind kind, const juce::File& file)
{
    // The compare ignores case here, unlike the exact compare in fileToSave.
    return file.getFileExtension().equalsIgnoreCase (kindFolder (kind).extension);
}

bool isKindFile (PresetKind kind, const juce::File& file)
{
    return isOwnKindFile (kind, file) || file.getFileExtension().equalsIgnoreCase (storageOf (kind).siblingExtension);
}

juce::String readingExtension (PresetKind kind, const juce::File& file)
{
    // A file with the own extension in any case passes presetExtension's spelling to the reader.
    // Any other file, such as a sibling file, passes its own extension.
    return isOwnKindFile (kind, file) ? presetExtension (kind) : file.getFileExtension();
}

juce::File fileToSave (PresetKind kind, const juce::File& chosen)
{
    // Leading dots are stripped first, so ".taliq" typed for a main preset becomes "taliq" and
    // then "taliq.taliq", while "..." becomes "_tmp.taliq".
    auto name = chosen.getFileName();

    while (name.startsWithChar ('.'))
        name = name.substring (1);

    if (name.isEmpty())
        name = "_tmp";

    // Compared exactly: "Lead.TALIQ" becomes "Lead.TALIQ.taliq", as the dialogs' patterns and a
    // folder that tells case apart know only the extension in small letters.
    if (! name.endsWith (presetExtension (kind)))
        name += presetExtension (kind);

    return chosen.getSiblingFile (name);
}

void removeStaleTemporaryFiles()
{
    // Missing folders are skipped and symlinks are not followed. A file is removed only when its
    // name is temporary, belongsHere accepts it and it is no symlink, and then only if it is not
    // in use.
    const auto removeIn = [] (const juce::File& folder, bool searchBelow, auto&& belongsHere)
    {
        if (! folder.isDirectory())
            return;

        for (const auto& entry : juce::RangedDirectoryIterator (folder, searchBelow, ".*", juce::File::findFiles,
                                                                juce::File::FollowSymlinks::no))
        {
            const auto& file = entry.getFile();

            if (text::isTemporaryFileName (file.getFileName()) && belongsHere (file) && ! file.isSymbolicLink())
                platform::removeUnlessInUse (file);
        }
    };

    for (size_t k = 0; k < std::size (kinds); ++k)
    {
        const auto kind = (PresetKind) k;
        // Each kind's folder is searched with its subfolders, for temporary files with the kind's
        // own or sibling extension.
        removeIn (presetFolder (kind), true, [kind] (const juce::File& file) { return isKindFile (kind, file); });
    }

    const auto settingsFile = settings::settingsFile();
    // Only the settings folder itself is searched, with no subfolders. A file goes only if its
    // name starts with a dot, the settings file's stem and "_temp", and its extension matches the
    // settings file's exactly.
    removeIn (settingsFile.getParentDirectory(), false, [&] (const juce::File& file)
    {
        return file.getFileName().startsWith ("." + settingsFile.getFileNameWithoutExtension() + "_temp")
            && file.getFileExtension() == settingsFile.getFileExtension();
    });
}

bool quickSlotFileLoads (PresetKind kind, int slot)
{
    // A quick file bears the kind's own extension, for which the reader takes the kind's whole table.
    const auto lines = text::readLines (quickSlotFile (kind, slot));
    // This fails on an unreadable file or one holding none of the kind's keys. Nothing is applied
    // here.
    return lines.has_value() && holdsAnyKey (*lines, presetKeysOf (kind));
}

void savePreset (P& processor, PresetKind kind, int slot, SaveReport report)
{
    makeFolders (kind);

    if (slot == 0)
    {
        // The report travels with the dialog and is called only once a path is chosen, never on
        // cancel.
        openDialog (processor, kind, true, std::move (report));
        return;
    }

    const auto& storage = storageOf (kind);
    const auto file = quickSlotFile (kind, slot);
    // A failed write leaves both slot fields as they were, and the report hears either outcome.
    const bool written = storage.write (processor, file);

    if (written)
    {
        processor.*storage.sampleSlot = -1;
        processor.*storage.quickSlot = slot;
    }

    if (report != nullptr)
        report (file, written);
}

void loadPreset (P& processor, PresetKind kind, int slot, bool quick)
{
    makeFolders (kind);

    if (slot == 0)
    {
        openDialog (processor, kind, false);
        return;
    }

    // Whether the slot loaded is not passed on to the caller.
    loadSlotFile (processor, kind, slot, quick);
}

void loadStartupMainPreset (P& processor, int slot)
{
    makeFolders (PresetKind::main);

    // The quick file is tried first, and loadSlotFile itself falls back to the slot's sample file.
    if (loadSlotFile (processor, PresetKind::main, slot, true))
        return;

    // When neither file loads, the factory preset named like the slot's sample file is applied,
    // and on success the slot is marked as a quick slot.
    if (applyFactoryMainPreset (processor, sampleSlotFileName (processor, PresetKind::main, slot)))
        markLoadedSlot (processor, PresetKind::main, slot, true);
}

void handleSaveDialogResult (P& processor, PresetKind kind, const juce::String& chosenPath, const SaveReport& report)
{
    const auto tell = [&report] (const juce::File& file, bool written)
    {
        if (report != nullptr)
            report (file, written);
    };

    // An empty path means a cancelled dialog and is reported to no one.
    if (chosenPath.isEmpty())
        return;

    // A place that is no local file cannot be written.
    if (! juce::File::isAbsolutePath (chosenPath))
    {
        // It is reported as failed with an empty file.
        tell ({}, false);
        return;
    }

    // A name typed without the extension would be saved where the kind's menus never list it.
    const auto file = fileToSave (kind, juce::File (chosenPath));
    const bool written = storageOf (kind).write (processor, file);

    if (written)
        rememberDialogFolder (kind, file);

    tell (file, written);
}

void handleLoadDialogResult (P& processor, PresetKind kind, const juce::String& chosenPath)
{
    // An empty or relative path does nothing and leaves the settings untouched.
    if (! juce::File::isAbsolutePath (chosenPath))
        return;

    const juce::File file (chosenPath);

    // The dialog folder is remembered only when the read succeeds.
    if (storageOf (kind).read (processor, file, readingExtension (kind, file)))
        rememberDialogFolder (kind, file);
}
} // namespace taliq::presets

//==============================================================================
using taliq::presets::PresetKind;

// The save adapters ignore their flag and pass no report of their own, while the load adapters
// forward the quick flag.
void saveMainPreset (TaliqAudioProcessor& p, int slot, bool)       { taliq::presets::savePreset (p, PresetKind::main, slot); }
void loadMainPreset (TaliqAudioProcessor& p, int slot, bool quick) { taliq::presets::loadPreset (p, PresetKind::main, slot, quick); }
void saveInsertPreset (TaliqAudioProcessor& p, int slot, bool)       { taliq::presets::savePreset (p, PresetKind::insert, slot); }
void loadInsertPreset (TaliqAudioProcessor& p, int slot, bool quick) { taliq::presets::loadPreset (p, PresetKind::insert, slot, quick); }
void saveAmpPreset (TaliqAudioProcessor& p, int slot, bool)       { taliq::presets::savePreset (p, PresetKind::amp, slot); }
void loadAmpPreset (TaliqAudioProcessor& p, int slot, bool quick) { taliq::presets::loadPreset (p, PresetKind::amp, slot, quick); }
void saveCabinetPreset (TaliqAudioProcessor& p, int slot, bool)       { taliq::presets::savePreset (p, PresetKind::cabinet, slot); }
void loadCabinetPreset (TaliqAudioProcessor& p, int slot, bool quick) { taliq::presets::loadPreset (p, PresetKind::cabinet, slot, quick); }
void saveEffectPreset (TaliqAudioProcessor& p, int slot, bool)       { taliq::presets::savePreset (p, PresetKind::effect, slot); }
void loadEffectPreset (TaliqAudioProcessor& p, int slot, bool quick) { taliq::presets::loadPreset (p, PresetKind::effect, slot, quick); }
