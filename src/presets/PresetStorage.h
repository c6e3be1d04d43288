#pragma once

#include "presets/PresetKeys.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>

class TaliqAudioProcessor;

// Where the presets of each kind live and how a preset file is chosen: ten quick slots that the
// user saves into, ten sample slots holding factory presets, or a file dialog that opens in the
// folder last chosen for the kind. All run on the message thread, except the start-up load of the
// main kind, which prepareToPlay runs.
//
// Documents/Pendrake/Taliq holds settings.ini and one folder per kind:
//   main "Preset" (.taliq), insert "Preset MyInsert" (.taliqmi), amp "Preset MyAmp" (.taliqma),
//   cabinet "Preset MyCabinet" (.taliqmc), effect "Preset MyEffect" (.taliqme).
namespace taliq::presets
{
juce::File presetFolder (PresetKind kind);
juce::String presetExtension (PresetKind kind);

// Which files are a kind's: its own extension and the sibling family's, each in any letter case,
// as a file saved by name on a system that ignores case may carry it ("Lead.TALIQ"). The menus list
// these files and the readers take them, both by this one rule.
bool isOwnKindFile (PresetKind kind, const juce::File& file);
bool isKindFile (PresetKind kind, const juce::File& file);

// The extension a kind's reader is given for a file: the kind's own for a file of its own
// (whatever the case of its letters), else the file's own extension. The main reader reads every
// key of the first and only the chain keys of the second.
juce::String readingExtension (PresetKind kind, const juce::File& file);

// The file a name chosen for saving names: leading dots removed (a hidden file is never listed;
// nothing left gives "_tmp"), and the kind's extension added unless the name already ends in it
// exactly, case included ("Lead.TALIQ" gives "Lead.TALIQ.taliq").
juce::File fileToSave (PresetKind kind, const juce::File& chosen);

// Removes what writes that were killed or cut off by a power loss left behind: the hidden
// temporary files of our own naming (".Lead_temp0a1b2c3d.taliq") below every kind's folder and
// beside settings.ini, unless a write still holds one. No other file is touched. Runs at start-up.
void removeStaleTemporaryFiles();

// "_Quick" + NN(slot) and "_Sample" + NN(slot + the kind's sample offset), with the extension,
// in the kind's folder (none where the user's home is unknown); NN is the number with a "0" in
// front below 10.
juce::File quickSlotFile (PresetKind kind, int slot);
juce::String sampleSlotFileName (const TaliqAudioProcessor& processor, PresetKind kind, int slot);
juce::File sampleSlotFile (const TaliqAudioProcessor& processor, PresetKind kind, int slot);

// Whether quick slot n's load reads the slot's own file: one the readers can read (a regular
// file within their size limit, with read permission) holding at least one key the kind's reader
// takes. Any other quick file (missing, unreadable, empty, or other text only) holds no preset:
// the slot's load gives way to its sample file, and the load menu does not list the quick file.
// Reads the file, so it runs where the loads run, never on the audio thread.
bool quickSlotFileLoads (PresetKind kind, int slot);

// Once a save is over: the file it was to write (none for a dialog answer that is no local file)
// and whether it was written. A cancelled dialog reports nothing.
using SaveReport = std::function<void (const juce::File& file, bool written)>;

// Slot 0 opens the kind's save dialog; slot n saves into quick slot n, replacing its file. A
// save that could not write leaves the slot marks as they were. Either road tells `report` how
// it went, the dialog's once the user has chosen.
void savePreset (TaliqAudioProcessor& processor, PresetKind kind, int slot, SaveReport report = {});

// Slot 0 opens the kind's open dialog. Slot n with `quick` loads quick slot n, or the sample
// file of slot n when the quick file holds no preset (quickSlotFileLoads), and marks quick slot n;
// without `quick` it loads and marks sample slot n. When no file could be read, nothing changes.
void loadPreset (TaliqAudioProcessor& processor, PresetKind kind, int slot, bool quick);

// The start-up load: main slot n as loadPreset loads it with `quick`. Where neither file could be
// read (a home that is unknown, missing or cannot be written, so the factory files were never
// installed, or files that cannot be read), the built-in factory main preset of the sample file's
// name is applied instead, the same values its installed file holds, and quick slot n is marked.
void loadStartupMainPreset (TaliqAudioProcessor& processor, int slot);

// What a dialog's result does: the chosen path (empty when cancelled) is written or read, and
// after a success its folder becomes the kind's dialog folder in settings.ini. A saved name is
// taken as `fileToSave` gives it, and the save's outcome goes to `report` unless it was cancelled.
void handleSaveDialogResult (TaliqAudioProcessor& processor, PresetKind kind, const juce::String& chosenPath,
                             const SaveReport& report = {});
void handleLoadDialogResult (TaliqAudioProcessor& processor, PresetKind kind, const juce::String& chosenPath);
} // namespace taliq::presets

// The operations by kind, as the editor's menus and slot buttons call them.
void saveMainPreset (TaliqAudioProcessor& processor, int slot, bool = false);
void loadMainPreset (TaliqAudioProcessor& processor, int slot, bool quick);
void saveInsertPreset (TaliqAudioProcessor& processor, int slot, bool = false);
void loadInsertPreset (TaliqAudioProcessor& processor, int slot, bool quick);
void saveAmpPreset (TaliqAudioProcessor& processor, int slot, bool = false);
void loadAmpPreset (TaliqAudioProcessor& processor, int slot, bool quick);
void saveCabinetPreset (TaliqAudioProcessor& processor, int slot, bool = false);
void loadCabinetPreset (TaliqAudioProcessor& processor, int slot, bool quick);
void saveEffectPreset (TaliqAudioProcessor& processor, int slot, bool = false);
void loadEffectPreset (TaliqAudioProcessor& processor, int slot, bool quick);
