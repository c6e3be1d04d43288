#pragma once

#include <array>

// The five preset kinds as the browser sees them: the texts of their menus (the kinds' folders,
// extensions and file patterns are the presets' own). Indexed by kind number: 0 main,
// 1 insert, 2 amp, 3 cabinet, 4 effect.
namespace taliq::editor
{
inline constexpr int presetKindCount = 5;

struct PresetMenuTexts
{
    const char* saveDialog;
    const char* saveAsNew;
    const char* loadDialog;
    const char* sampleSubMenu;
    const char* clearName;
};

inline constexpr std::array<PresetMenuTexts, presetKindCount> presetMenuTexts { {
    //  save dialog              save as new             load dialog              sample submenu                 clear name
    { "Save File...",         "Save as New",          "Load File...",          "Load Sample Preset",          "Clear Preset name"         },
    { "Save Insert File...",  "Save as New Insert",   "Load Insert File...",   "Load Sample Insert Preset",   "Clear Insert Preset Name"  },
    { "Save Amp File...",     "Save as New Amp",      "Load Amp File...",      "Load Sample Amp Preset",      "Clear Amp Preset Name"     },
    { "Save Cabinet File...", "Save as New Cabinet",  "Load Cabinet File...",  "Load Sample Cabinet Preset",  "Clear Cabinet Preset Name" },
    { "Save Effect File...",  "Save as New Effect",   "Load Effect File...",   "Load Sample Effect Preset",   "Clear Effect preset Name"  },
} };

constexpr bool isPresetKind (int kind) noexcept { return kind >= 0 && kind < presetKindCount; }
} // namespace taliq::editor
