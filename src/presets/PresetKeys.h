#pragma once

#include "presets/PresetFormat.h"

// The key tables of the five preset kinds, pure data: each key's name in the order the kind's
// writer writes it, what the key holds and how it is read. The factory preset texts hold the same
// keys in the same order.
namespace taliq::presets
{
enum class PresetKind
{
    main,
    insert,
    amp,
    cabinet,
    effect
};

KeyTable presetKeysOf (PresetKind kind);

KeyTable mainPresetKeys();    // 142 keys
KeyTable mainChainKeys();     // the main keys from is_ampAllBypass on: the chain, 94 keys
KeyTable insertPresetKeys();  // 17 keys
KeyTable ampPresetKeys();     // 23 keys, "ampVol" twice
KeyTable cabinetPresetKeys(); // 41 keys
KeyTable effectPresetKeys();  // 13 keys
} // namespace taliq::presets
