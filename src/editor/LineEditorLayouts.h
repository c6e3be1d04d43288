#pragma once

#include <array>

// The nine frame layouts of LineEditor, by mode. Coordinates are in the frame component's own space.
namespace taliq::editor
{
struct BarRect { int x, y, width, height; };

struct FrameLayout
{
    int barCount;
    std::array<BarRect, 2> bars;
    int left, right, top, bottom;   // the frame rectangle
    int gapStart, gapEnd;           // the opening in its top edge
    int dividerCount;
    std::array<int, 6> dividerX;
    int dividerTop, dividerBottom;  // the dividers' span; a second span lies 220 lower when twoDividerRows
    bool twoDividerRows;
};

extern const std::array<FrameLayout, 9> frameLayouts;
} // namespace taliq::editor
