#pragma once

#include "presets/PresetStorage.h"

#include <juce_core/juce_core.h>

// What the preset browser asks of the preset kinds: their slot loads and saves, their file dialogs,
// their readers and writers, and the factory reset. The browser decides which file and which slot;
// these do the reading and writing and keep each kind's name and slot bookkeeping as a load or save
// of that kind does. Kinds are numbered 0 main, 1 insert, 2 amp, 3 cabinet, 4 effect. Message
// thread only.
namespace taliq::editor
{
class PresetOperations
{
public:
    virtual ~PresetOperations() = default;

    // Slot 0 opens the kind's open dialog; slot n loads quick slot n (`quick`, falling back to
    // the sample file when the quick file is missing or cannot be read) or sample slot n, and
    // records the slot.
    virtual void loadSlot (int kind, int slot, bool quick) = 0;

    // Once a save is over: the file it was to write and whether it was written.
    using SaveReport = presets::SaveReport;

    // Slot 0 opens the kind's save dialog; slot n saves into quick slot n and records it. Either
    // road reports its outcome to `report`, the dialog's once the user has chosen.
    virtual void saveSlot (int kind, int slot, SaveReport report) = 0;

    // The kind's writer: replaces the file in one step (a temporary file, then a replace) with the
    // kind's current settings. False when nothing was written.
    virtual bool writeFile (int kind, const juce::File& file) = 0;

    // The kind's reader. The main kind reads every key of a ".taliq" file and only the chain keys
    // of any other extension. False when nothing could be read.
    virtual bool readFile (int kind, const juce::File& file) = 0;

    // Rewrites every factory preset file of every kind and forgets the sample slots.
    virtual void resetFactoryPresets() = 0;
};
} // namespace taliq::editor
