#pragma once

#include "presets/PresetFormat.h"
#include "presets/PresetKeys.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <span>

class TaliqAudioProcessor;

// The 81 presets the plug-in carries and installs into the preset folders: 37 main presets and
// 11 of each section kind. Each is kept as the kind's "_default" text plus the lines in which it
// differs, so a reviewer reads only what makes a preset what it is; the full file text is put
// together when it is written.
namespace taliq::presets
{
struct FactoryPreset
{
    const char* fileName;  // with its extension
    const char* changes;   // "key=value" lines, one per changed key, in any order
};

struct FactoryKind
{
    PresetKind kind;
    const char* versionKey;     // the settings-file key recording the installed version
    int versionLine;            // and the line index it is written to
    int32_t TaliqAudioProcessor::* builtInVersion;
    // "key=value" texts searched in turn for a key the preset does not change; together they give
    // every key of the kind a value
    std::span<const char* const> defaultTexts;
    std::span<const FactoryPreset> presets;
};

// main, insert, amp, cabinet, effect: the order in which they are installed.
std::span<const FactoryKind> factoryKinds();

const FactoryKind& factoryKind (PresetKind kind);

// The key lines of a preset's file, each ending in "\n": every key of its kind in writer order,
// with the preset's own value where it has one and the kind's "_default" value elsewhere.
juce::String expandFactoryText (const FactoryKind& kind, const FactoryPreset& preset);

// The header the installer writes above the key lines of a main file it creates; every other file
// it writes gets the header of every preset file.
inline constexpr const char* createdMainHeader = "***** Do not rewrite this file! ***** v";

// A factory file's whole text as the installer writes it: the header line, then the key lines.
juce::String factoryFileText (const char* header, const FactoryKind& kind, const FactoryPreset& preset);

// Applies the built-in main preset installed under this file name ("_Sample01.taliq") as reading
// its installed file does, the name recorded without the extension; false, changing nothing,
// where no factory main preset bears that name. For a start-up whose files cannot be read.
bool applyFactoryMainPreset (TaliqAudioProcessor& processor, const juce::String& fileName);

namespace factory
{
    extern const char* const mainDefaultText;
    extern const char* const insertDefaultText;
    extern const char* const ampDefaultText;
    extern const char* const cabinetDefaultText;
    extern const char* const effectDefaultText;

    extern const FactoryPreset mainPresets[37];
    extern const FactoryPreset insertPresets[11];
    extern const FactoryPreset ampPresets[11];
    extern const FactoryPreset cabinetPresets[11];
    extern const FactoryPreset effectPresets[11];
} // namespace factory

// The factory presets of a kind, each installed into the kind's folder under its file name.
constexpr std::span<const FactoryPreset> factoryPresetsOf (PresetKind kind)
{
    switch (kind)
    {
        case PresetKind::main:    return factory::mainPresets;
        case PresetKind::insert:  return factory::insertPresets;
        case PresetKind::amp:     return factory::ampPresets;
        case PresetKind::cabinet: return factory::cabinetPresets;
        case PresetKind::effect:  return factory::effectPresets;
    }

    return {};
}
} // namespace taliq::presets

// Writes every missing factory file, and rewrites a kind's existing ones when the settings file
// records for it an empty, zero or older version than the built-in one. Files of other names are
// never touched. Runs in every processor construction, right after the settings check, and first
// clears away the temporary files that interrupted writes left in the preset folders.
void installFactoryPresets (TaliqAudioProcessor& processor);

// Records version 0 for every kind and installs again, so every factory file is rewritten from its
// built-in text; no sample slot then counts as loaded. Loads nothing and changes no sound.
void resetFactoryPresetVersions (TaliqAudioProcessor& processor);
