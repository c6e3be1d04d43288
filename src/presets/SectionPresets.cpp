/*
 * Writes and reads the four section preset kinds (insert, amp, cabinet, effect) through one shared
 * pair of routines. A Section entry is all that tells the kinds apart: the key table the kind's
 * text is built from or applied with, and the processor members that hold its current name and
 * name number. A kind's name is recorded only after its file was written or read, so a failed
 * attempt leaves the name as it was.
 */
#include "presets/PresetFiles.h"

#include "presets/KeyValueText.h"
#include "presets/PresetKeys.h"
#include "processor/PluginProcessor.h"

namespace
{
using P = TaliqAudioProcessor;

// What tells one section kind from another: its keys and its name bookkeeping.
struct Section
{
    // Called afresh on each write and read to get the kind's key table.
    taliq::presets::KeyTable (*keys)();
    // Member pointers let one routine set whichever of the processor's four name fields belongs to
    // the kind.
    juce::String P::* name;
    int32_t P::* nameNum;
};

const Section insertSection { taliq::presets::insertPresetKeys, &P::nowPresetInsertName, &P::presetInsertNameNum };
const Section ampSection { taliq::presets::ampPresetKeys, &P::nowPresetAmpName, &P::presetAmpNameNum };
const Section cabinetSection { taliq::presets::cabinetPresetKeys, &P::nowPresetCabinetName, &P::presetCabinetNameNum };
const Section effectSection { taliq::presets::effectPresetKeys, &P::nowPresetEffectName, &P::presetEffectNameNum };

// The section preset now in use. Its name is part of the host's project, as is what a load
// brought.
void recordSectionPreset (P& p, const Section& section, const juce::File& file)
{
    // The file name without its extension, so "Lead.taliqma" records "Lead".
    p.*section.name = file.getFileNameWithoutExtension();
    p.*section.nameNum = 1;
    p.markProjectModified();
}

bool writeSection (P& p, const Section& section, const juce::File& file)
{
    using namespace taliq;

    // When the whole-file replace fails, nothing is recorded and the caller gets false.
    if (! text::replaceWholeFile (file, presets::presetText (p, section.keys())))
        return false;

    recordSectionPreset (p, section, file);
    return true;
}

bool readSection (P& p, const Section& section, const juce::File& file)
{
    using namespace taliq;

    const auto lines = text::readLines (file);

    // A file that cannot be read changes no value and no mark.
    if (! lines.has_value())
        return false;

    presets::applyPresetLines (p, *lines, section.keys());

    // Reading a section changes state that the main preset's marks stood for. So its sample slot
    // mark, quick slot mark and name number are all set to -1 before the section's own name is
    // recorded.
    p.presetSampleButtonNum = -1;
    p.presetQuickButtonNum = -1;
    p.presetNameNum = -1;
    recordSectionPreset (p, section, file);
    return true;
}
} // namespace

bool writeInsertPreset (P& p, const juce::File& file)  { return writeSection (p, insertSection, file); }
bool readInsertPreset (P& p, const juce::File& file)   { return readSection (p, insertSection, file); }
bool writeAmpPreset (P& p, const juce::File& file)     { return writeSection (p, ampSection, file); }
bool readAmpPreset (P& p, const juce::File& file)      { return readSection (p, ampSection, file); }
bool writeCabinetPreset (P& p, const juce::File& file) { return writeSection (p, cabinetSection, file); }
bool readCabinetPreset (P& p, const juce::File& file)  { return readSection (p, cabinetSection, file); }
bool writeEffectPreset (P& p, const juce::File& file)  { return writeSection (p, effectSection, file); }
bool readEffectPreset (P& p, const juce::File& file)   { return readSection (p, effectSection, file); }
