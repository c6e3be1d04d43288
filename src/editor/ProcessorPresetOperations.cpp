#include "editor/ProcessorPresetOperations.h"

#include "editor/PresetKindTable.h"
#include "presets/FactoryPresets.h"
#include "presets/PresetFiles.h"
#include "presets/PresetStorage.h"
#include "processor/PluginProcessor.h"

namespace taliq::editor
{
namespace
{
    using P = TaliqAudioProcessor;

    struct KindFileOperations
    {
        bool (*write) (P&, const juce::File&);
        bool (*read) (P&, const juce::File&);
    };

    // A sibling product's main file gives only its chain keys; a file of our own gives every key,
    // whatever the case of its extension's letters, as the menus list it by the same rule.
    bool readMainFile (P& p, const juce::File& file)
    {
        return readMainPreset (p, file, presets::readingExtension (presets::PresetKind::main, file));
    }

    const KindFileOperations kindFileOperations[presetKindCount] = {
        { writeMainPreset,    readMainFile },
        { writeInsertPreset,  readInsertPreset },
        { writeAmpPreset,     readAmpPreset },
        { writeCabinetPreset, readCabinetPreset },
        { writeEffectPreset,  readEffectPreset },
    };

    presets::PresetKind presetKind (int kind)
    {
        jassert (isPresetKind (kind));
        return static_cast<presets::PresetKind> (kind);
    }
} // namespace

void ProcessorPresetOperations::loadSlot (int kind, int slot, bool quick)
{
    presets::loadPreset (processor, presetKind (kind), slot, quick);
}

void ProcessorPresetOperations::saveSlot (int kind, int slot, SaveReport report)
{
    presets::savePreset (processor, presetKind (kind), slot, std::move (report));
}

bool ProcessorPresetOperations::writeFile (int kind, const juce::File& file)
{
    return isPresetKind (kind) && kindFileOperations[kind].write (processor, file);
}

bool ProcessorPresetOperations::readFile (int kind, const juce::File& file)
{
    return isPresetKind (kind) && kindFileOperations[kind].read (processor, file);
}

// The sample slots it forgets are part of the host's project.
void ProcessorPresetOperations::resetFactoryPresets()
{
    resetFactoryPresetVersions (processor);
    processor.markProjectModified();
}
} // namespace taliq::editor
