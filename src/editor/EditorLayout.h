#pragma once

#include "editor/RefreshRules.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <vector>

class TaliqAudioProcessorEditor;

// The window's layouts are tables: one row per control with its bounds on the 720-pixel grid
// (margin 15, column 138, half column 69). A row's y is either fixed or taken from one of the
// editor's y members plus an offset, so writing 2000 into that member and laying out again hides
// the control below the window.
namespace taliq::editor
{
constexpr int windowWidth = 720;
constexpr int windowHeight = 720;

struct Placement
{
    juce::Component* component;
    int x;
    const int32_t* anchorY;   // nullptr: y is the offset itself
    int dy;
    int width, height;
};

using PlacementTable = std::vector<Placement>;

// Sets each row's bounds, every x moved by xOffset.
void applyPlacements (const PlacementTable& table, int xOffset = 0);

// One table per page area, tab and panel, in the order the window places them.
PlacementTable playControlPlacements (TaliqAudioProcessorEditor& e);
PlacementTable stringNoisePlacements (TaliqAudioProcessorEditor& e);
PlacementTable chordReadoutPlacements (TaliqAudioProcessorEditor& e);
PlacementTable fixedMainPagePlacements (TaliqAudioProcessorEditor& e);
PlacementTable mainPresetRowPlacements (TaliqAudioProcessorEditor& e);
PlacementTable settingPagePlacements (TaliqAudioProcessorEditor& e);
PlacementTable settingBackdropPlacements (TaliqAudioProcessorEditor& e);
PlacementTable settingLowerRowPlacements (TaliqAudioProcessorEditor& e);
PlacementTable tabColumnPlacements (TaliqAudioProcessorEditor& e);
PlacementTable chainBackdropPlacements (TaliqAudioProcessorEditor& e);
PlacementTable tabPresetRowPlacements (TaliqAudioProcessorEditor& e, int kind);
PlacementTable insertPanelPlacements (TaliqAudioProcessorEditor& e);
PlacementTable ampPanelPlacements (TaliqAudioProcessorEditor& e);
PlacementTable cabinetPanelPlacements (TaliqAudioProcessorEditor& e);
PlacementTable effectPanelPlacements (TaliqAudioProcessorEditor& e);
PlacementTable dialogPlacements (TaliqAudioProcessorEditor& e);
} // namespace taliq::editor
