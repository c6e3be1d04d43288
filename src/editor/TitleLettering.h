#pragma once

#include "editor/DrawingComponents.h"
#include "editor/LineEditorLayouts.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

// The title picture's lettering: three centred lines, each drawn inside its band, shadow
// included. The editor paints the 720 x 200 picture at y titleTop on both pages, and the bands
// lie in the strip that no control of either page takes: below the main preset rows and the
// forced-update button, above the tuning row and the setting page's title, between the play
// panel's left column and the master volume. The picture generator draws into these bands; the
// tests check the picture's pixels and both pages' controls against them.
namespace taliq::title
{
constexpr int pictureWidth = 720;
constexpr int pictureHeight = 200;
constexpr int titleTop = 45;

struct LetteringBand
{
    const char* text;
    int x, y, width, height;   // in the picture's pixels

    juce::Rectangle<int> inPicture() const { return { x, y, width, height }; }
    juce::Rectangle<int> inWindow() const { return inPicture().translated (0, titleTop); }
};

// Window rows 125 to 229: the maker's name, the subtitle, the product's name.
constexpr std::array<LetteringBand, 3> letteringBands { {
    { "Pendrake",            240,  80, 240, 32 },
    { "SEVEN-STRING GUITAR", 200, 112, 320, 16 },
    { "Taliq",               200, 128, 320, 57 },
} };

// What a child of the window can hide: its bounds, except for the frames that only draw lines
// round a group of controls, which hide no more than those lines and the bars behind headings.
inline juce::Rectangle<int> coverOf (const juce::Component& control)
{
    const auto bounds = control.getBounds();
    const auto* frame = dynamic_cast<const LineEditor*> (&control);

    if (frame == nullptr)
        return bounds;

    if (frame->mode < 0 || frame->mode >= (int) taliq::editor::frameLayouts.size())
        return {};

    const auto& layout = taliq::editor::frameLayouts[(size_t) frame->mode];
    // The one-pixel lines are centred on their coordinates: they touch the row or column before.
    juce::Rectangle<int> drawn (layout.left - 1, layout.top - 1, layout.right - layout.left + 2,
                                layout.bottom - layout.top + 2);

    for (int i = 0; i < layout.barCount; ++i)
    {
        const auto& bar = layout.bars[(size_t) i];
        drawn = drawn.getUnion ({ bar.x, bar.y, bar.width, bar.height });
    }

    return drawn.translated (bounds.getX(), bounds.getY()).getIntersection (bounds);
}

// The shown controls of a laid-out window whose cover meets a line of the title's lettering.
inline juce::Array<juce::Component*> controlsOverTheTitle (juce::Component& window)
{
    juce::Array<juce::Component*> covering;

    for (auto* child : window.getChildren())
    {
        if (! child->isVisible())
            continue;

        const auto cover = coverOf (*child).getIntersection (window.getLocalBounds());

        for (const auto& band : letteringBands)
            if (cover.intersects (band.inWindow()))
            {
                covering.add (child);
                break;
            }
    }

    return covering;
}
} // namespace taliq::title
