#include "presets/PresetFiles.h"

#include "presets/KeyValueText.h"
#include "presets/PresetKeys.h"
#include "processor/PluginProcessor.h"

namespace
{
// The main preset now in use; no section preset counts as current any more. The names and slots
// are part of the host's project, as is what a load brought; only the start-up load, the
// instance's own, leaves the project as the host left it.
void recordMainPreset (TaliqAudioProcessor& p, const juce::String& presetName)
{
    p.nowPresetName = presetName;
    p.presetNameNum = 1;

    for (auto* name : { &p.nowPresetInsertName, &p.nowPresetAmpName, &p.nowPresetCabinetName, &p.nowPresetEffectName })
        name->clear();

    for (auto* number : { &p.presetInsertSampleButtonNum, &p.presetInsertQuickButtonNum, &p.presetInsertNameNum,
                          &p.presetAmpSampleButtonNum, &p.presetAmpQuickButtonNum, &p.presetAmpNameNum,
                          &p.presetCabinetSampleButtonNum, &p.presetCabinetQuickButtonNum, &p.presetCabinetNameNum,
                          &p.presetEffectSampleButtonNum, &p.presetEffectQuickButtonNum, &p.presetEffectNameNum })
        *number = -1;

    if (! p.parameterChangesUntold)
        p.markProjectModified();
}
} // namespace

bool writeMainPreset (TaliqAudioProcessor& processor, const juce::File& file)
{
    using namespace taliq;

    if (! text::replaceWholeFile (file, presets::presetText (processor, presets::mainPresetKeys())))
        return false;

    recordMainPreset (processor, file.getFileNameWithoutExtension());
    return true;
}

bool readMainPreset (TaliqAudioProcessor& processor, const juce::File& file, const juce::String& extension)
{
    using namespace taliq;

    const auto lines = text::readLines (file);

    if (! lines.has_value())
        return false;

    // Files of other extensions (".quelt") carry a chain that fits this instrument, but their
    // playing settings are not ours to take.
    const auto keys = extension == ".taliq" ? presets::mainPresetKeys() : presets::mainChainKeys();
    applyMainPresetLines (processor, *lines, keys, file.getFileNameWithoutExtension());
    return true;
}

void applyMainPresetLines (TaliqAudioProcessor& processor, const juce::StringArray& lines, taliq::presets::KeyTable keys,
                           const juce::String& name)
{
    taliq::presets::applyPresetLines (processor, lines, keys);
    processor.applyAutoChopRuleToLoad();
    recordMainPreset (processor, name);
}
