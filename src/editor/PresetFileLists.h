#pragma once

#include "editor/PresetKindTable.h"

#include <juce_core/juce_core.h>

class TaliqAudioProcessor;

// The preset files of a kind as the browser's menus list them, and the file names its dialogs
// make from what the user types. Everything is read afresh on each use; nothing is cached, so a
// file added or removed shows in the next menu. Message thread only.
namespace taliq::editor
{
// Documents/Pendrake/Taliq/<kind folder>, as the kind's own load and save use it. Nothing is
// created.
juce::File presetKindFolder (int kind);

// The kind's own extension, with its dot (".taliq").
juce::String presetKindExtension (int kind);

// A preset's name: its file name without the extension.
juce::String presetName (const juce::File& file);

// The files a kind's slot loads read: "_SampleNN" (NN after the processor's sample offset) and
// "_QuickNN" with the kind's own extension, in the kind's folder itself. A listed file is one of
// them only when the slot load opens that very file: the same path, or, on a folder that ignores
// case, the same file under other letters. A file that only bears a slot's name (in a sub-folder,
// with the sibling extension, or with other letters where case counts) is an ordinary preset.
class SlotFiles
{
public:
    SlotFiles (const TaliqAudioProcessor& processor, int kind);

    // The slot 1 to 10 whose load reads the listed file; 0 for any other file.
    int sampleSlotOf (const juce::File& listed) const;
    int quickSlotOf (const juce::File& listed) const;

    // The quick slot whose item the load menu lists for the file: its quick slot when the slot's
    // load reads it (presets::quickSlotFileLoads), else 0. A quick file that load passes over for
    // the sample file is listed nowhere.
    int listedQuickSlotOf (const juce::File& listed) const;

    // What the menus offer in the sample submenu only, never among the user presets: the file of a
    // sample or quick slot, or a "_default" file (loaded as listed, wherever it lies).
    bool isOfferedAsSlot (const juce::File& listed) const;

private:
    static int slotOf (const juce::Array<juce::File>& slotFiles, const juce::File& listed);

    int kind;
    juce::Array<juce::File> sampleFiles, quickFiles; // slots 1 to 10 at indices 0 to 9
};

// Every file of the kind's own extension, then of its sibling extension (each in any letter case,
// the rule by which the readers take them), anywhere below the folder, ordered by preset name
// (code points, case-sensitive), then by folder path ignoring case. Hidden files and hidden
// folders are left out. Symbolic links are not followed out of the folder: a linked sub-folder is
// not entered, and a linked file whose target lies outside is left out. A missing folder gives an
// empty list.
juce::Array<juce::File> kindFileList (int kind);

// The files of one group that are not offered as slots, in list order: names beginning with "_",
// or all the others.
juce::Array<juce::File> menuSelection (const juce::Array<juce::File>& list, const SlotFiles& slots, bool underscoreGroup);

// A typed name made safe to join to a folder: control characters, the nine characters no file
// name may hold on some system (\ / : * ? " < > |), every "..", and leading "~" and "." are
// removed; what stays empty becomes "_tmp". Spaces, inner dots and length stay as typed (a name
// too long to save is refused by the write).
juce::String cleanPresetName (const juce::String& typedName);

// The file to write for `wanted` without touching another preset. When `wanted` is `current`
// itself (the same path ignoring case, and no other file there), it is kept: a rename may change
// only the letters' case. Otherwise a listed file of the same path ignoring case, or anything at
// all at that path, makes it <name>_2, <name>_3, ... with the kind's own extension, in the wanted
// file's folder.
juce::File freePresetPath (int kind, const juce::File& current, const juce::File& wanted);

// Moves a preset file to a new name in the same folder without ever replacing another file. When
// both names are one file on the disk (a rename that changes only case, on a folder that ignores
// case), it goes in two steps through a free name, and is put back under its old name should the
// second step fail. False when the file kept its old name.
bool renamePresetFile (const juce::File& from, const juce::File& to);

// True when `file` is below `folder`, both by its path and once every symbolic link of its parent
// folders is resolved. Checked before any write, rename or delete.
bool liesInsideFolder (const juce::File& file, const juce::File& folder);
} // namespace taliq::editor
