#include "presets/FactoryPresets.h"

#include "platform/Platform.h"
#include "presets/KeyValueText.h"
#include "presets/PresetFiles.h"
#include "presets/PresetStorage.h"
#include "presets/SettingsFile.h"
#include "processor/PluginProcessor.h"

#include <map>
#include <optional>
#include <vector>

namespace taliq::presets
{
namespace
{
    using namespace factory;

    const char* const mainDefaults[] = { mainDefaultText, insertDefaultText, ampDefaultText, cabinetDefaultText, effectDefaultText };
    const char* const insertDefaults[] = { insertDefaultText };
    const char* const ampDefaults[] = { ampDefaultText };
    const char* const cabinetDefaults[] = { cabinetDefaultText };
    const char* const effectDefaults[] = { effectDefaultText };

    const FactoryKind kinds[] = {
        { PresetKind::main,    "presetVersion",        2,  &P::presetVersion,        mainDefaults,    factoryPresetsOf (PresetKind::main) },
        { PresetKind::insert,  "presetInsertVersion",  4,  &P::presetInsertVersion,  insertDefaults,  factoryPresetsOf (PresetKind::insert) },
        { PresetKind::amp,     "presetAmpVersion",     6,  &P::presetAmpVersion,     ampDefaults,     factoryPresetsOf (PresetKind::amp) },
        { PresetKind::cabinet, "presetCabinetVersion", 8,  &P::presetCabinetVersion, cabinetDefaults, factoryPresetsOf (PresetKind::cabinet) },
        { PresetKind::effect,  "presetEffectVersion",  10, &P::presetEffectVersion,  effectDefaults,  factoryPresetsOf (PresetKind::effect) },
    };

    // The values of "key=value" lines by key; blank lines and blanks around a line are passed over,
    // and where a key stands twice its first line holds. Read once per text, so that expanding a
    // preset costs a lookup per key rather than a pass over the text.
    using KeyValues = std::map<juce::String, juce::String>;

    KeyValues keyValuesOf (const char* keyLines)
    {
        KeyValues values;

        for (auto line : text::splitLines (keyLines))
        {
            line = line.trim();

            if (line.containsChar ('='))
                values.emplace (line.upToFirstOccurrenceOf ("=", false, false),
                                line.fromFirstOccurrenceOf ("=", false, false));
        }

        return values;
    }

    bool writeFactoryFile (const juce::File& file, const char* header, const FactoryKind& kind, const FactoryPreset& preset)
    {
        return text::replaceWholeFile (file, factoryFileText (header, kind, preset));
    }

    // A recorded version asks for the kind's existing files to be rewritten when it is empty, 0 or
    // older than the built-in one; a missing version key leaves them as they are.
    bool recordedVersionAsksForRewrite (const juce::String& versionKey, int32_t builtInVersion)
    {
        const auto recorded = settings::lookup (versionKey);

        if (! recorded.has_value())
            return false;

        const auto version = platform::textToInt (*recorded);
        return version == 0 || version < builtInVersion;
    }

    void installKind (TaliqAudioProcessor& processor, const FactoryKind& kind)
    {
        const auto folder = presetFolder (kind.kind);

        if (! platform::makeFolderInHome (folder))
            return;

        const auto builtInVersion = processor.*kind.builtInVersion;
        std::optional<bool> rewriteExisting; // looked up at the first existing file only
        bool written = false;

        for (const auto& preset : kind.presets)
        {
            const auto file = folder.getChildFile (preset.fileName);

            if (file.existsAsFile())
            {
                if (! rewriteExisting.has_value())
                    rewriteExisting = recordedVersionAsksForRewrite (kind.versionKey, builtInVersion);

                if (*rewriteExisting)
                    written |= writeFactoryFile (file, headerLine, kind, preset);
            }
            else
            {
                const auto* header = kind.kind == PresetKind::main ? createdMainHeader : headerLine;
                written |= writeFactoryFile (file, header, kind, preset);
            }
        }

        // Only a kind that got at least one file records its version, so a kind whose writes all
        // failed tries again at the next start.
        if (written)
            settings::rewriteLines ({ { kind.versionLine, juce::String (kind.versionKey) + "=" + juce::String (builtInVersion) } });
    }
} // namespace

std::span<const FactoryKind> factoryKinds()
{
    return kinds;
}

const FactoryKind& factoryKind (PresetKind kind)
{
    for (const auto& k : kinds)
        if (k.kind == kind)
            return k;

    jassertfalse;
    return kinds[0];
}

juce::String expandFactoryText (const FactoryKind& kind, const FactoryPreset& preset)
{
    std::vector<KeyValues> sources { keyValuesOf (preset.changes) };

    for (const auto* defaults : kind.defaultTexts)
        sources.push_back (keyValuesOf (defaults));

    juce::String text;

    for (const auto& key : presetKeysOf (kind.kind))
    {
        const juce::String* value = nullptr;

        for (const auto& source : sources)
        {
            if (auto found = source.find (key.name); found != source.end())
            {
                value = &found->second;
                break;
            }
        }

        text << key.name << "=" << (value != nullptr ? *value : juce::String()) << "\n";
    }

    return text;
}

juce::String factoryFileText (const char* header, const FactoryKind& kind, const FactoryPreset& preset)
{
    return juce::String (header) + "\n" + expandFactoryText (kind, preset);
}

bool applyFactoryMainPreset (TaliqAudioProcessor& processor, const juce::String& fileName)
{
    const auto& kind = factoryKind (PresetKind::main);

    for (const auto& preset : kind.presets)
    {
        if (fileName == preset.fileName)
        {
            // The very lines the installer writes into a main file it creates, read as that file is.
            const auto lines = text::splitLines (factoryFileText (createdMainHeader, kind, preset));
            applyMainPresetLines (processor, lines, mainPresetKeys(), fileName.upToLastOccurrenceOf (".", false, false));
            return true;
        }
    }

    return false;
}
} // namespace taliq::presets

void installFactoryPresets (TaliqAudioProcessor& processor)
{
    namespace settings = taliq::settings;

    if (! taliq::platform::makeFolderInHome (settings::productFolder()))
        return;

    if (! settings::settingsFile().existsAsFile())
        writeDefaultSettingsFile (processor);

    taliq::presets::removeStaleTemporaryFiles();

    for (const auto& kind : taliq::presets::factoryKinds())
        taliq::presets::installKind (processor, kind);
}

void resetFactoryPresetVersions (TaliqAudioProcessor& processor)
{
    taliq::settings::rewriteLines ({ { 2, "presetVersion=0" },
                                     { 4, "presetInsertVersion=0" },
                                     { 6, "presetAmpVersion=0" },
                                     { 8, "presetCabinetVersion=0" },
                                     { 10, "presetEffectVersion=0" } });

    installFactoryPresets (processor);

    processor.presetSampleButtonNum = -1;
    processor.presetInsertSampleButtonNum = -1;
    processor.presetAmpSampleButtonNum = -1;
    processor.presetCabinetSampleButtonNum = -1;
    processor.presetEffectSampleButtonNum = -1;
}
