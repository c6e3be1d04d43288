#pragma once

#include "presets/PresetKeys.h"

#include <juce_core/juce_core.h>

#include <array>

// Where the instrument keeps its files, named once for the plug-in and for the render tool, which
// looks at what the plug-in's install left there: the product folder in the user's documents folder
// holds settings.ini and one folder per preset kind.
namespace taliq::presets
{
inline constexpr const char* productFolderName = "Pendrake/Taliq";
inline constexpr const char* settingsFileName = "settings.ini";

// A kind's folder in the product folder, and the extension of its own files.
struct KindFolder
{
    const char* folder;
    const char* extension;
};

// By PresetKind: main, insert, amp, cabinet, effect.
inline constexpr std::array<KindFolder, 5> kindFolders { {
    { "Preset",           ".taliq" },
    { "Preset MyInsert",  ".taliqmi" },
    { "Preset MyAmp",     ".taliqma" },
    { "Preset MyCabinet", ".taliqmc" },
    { "Preset MyEffect",  ".taliqme" },
} };

constexpr const KindFolder& kindFolder (PresetKind kind)
{
    return kindFolders[(size_t) kind];
}

// A slot's file name: "_Quick" or "_Sample", then the number with a "0" in front below 10, then
// the kind's extension ("_Sample01.taliq").
inline juce::String slotFileName (const char* stem, int number, PresetKind kind)
{
    return stem + juce::String (number < 10 ? "0" : "") + juce::String (number) + kindFolder (kind).extension;
}
} // namespace taliq::presets
