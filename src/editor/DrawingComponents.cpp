/*
 * Paints the editor's three drawing components from their own fields. WaveImageEditor decodes its
 * three embedded waveform pictures once, in its constructor, and each paint picks one by mode or
 * draws the marker line. RectangleEditor fills one rounded rectangle at its stored size.
 * LineEditor looks its mode up in the fixed frame layouts and draws that entry's heading bars,
 * gapped frame and column dividers in that order, so later strokes lie over earlier fills.
 */
#include "editor/DrawingComponents.h"

#include "editor/EmbeddedImages.h"
#include "editor/LineEditorLayouts.h"

//==================================================================================================
WaveImageEditor::WaveImageEditor (int newMode)
    : waveImage1 (taliq::editor::embeddedImage ("wave_s0300_png")),
      waveImage2 (taliq::editor::embeddedImage ("wave_pm0300_png")),
      waveImage3 (taliq::editor::embeddedImage ("wave_s1000_png"))
{
    mode = newMode;
}

WaveImageEditor::~WaveImageEditor() = default;

void WaveImageEditor::paint (juce::Graphics& g)
{
    // Modes 0, 1 and 4 pass this test without choosing a picture, so they draw currentImage as it
    // stands, which is a null image unless it was set elsewhere.
    if (mode >= 0 && mode <= 5)
    {
        if (mode == 2)
            currentImage = waveImage1;
        else if (mode == 3)
            currentImage = waveImage2;
        else if (mode == 5)
            currentImage = waveImage3;

        // A null picture (none chosen, or one that did not decode) draws nothing.
        g.drawImageAt (currentImage, 0, 0);
    }
    else if (mode == 100)
    {
        // The marker is an opaque green vertical line at x = 100, running 132 pixels down from the
        // top.
        g.setColour (juce::Colour (0xff00ee00));
        g.drawLine (100.0f, 0.0f, 100.0f, 132.0f);
    }
}

//==================================================================================================
RectangleEditor::RectangleEditor (uint32_t newColour, int newWidth, int newHeight, int newCornerSize)
    : colour (newColour), width (newWidth), height (newHeight), cornerSize (newCornerSize)
{
}

RectangleEditor::~RectangleEditor() = default;

void RectangleEditor::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (colour));
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, (float) cornerSize);
}

//==================================================================================================
LineEditor::LineEditor (int newMode) : mode (newMode) {}

LineEditor::~LineEditor() = default;

void LineEditor::paint (juce::Graphics& g)
{
    // This guards the table lookup below, so a mode outside the table draws nothing instead of
    // indexing past its end.
    if (mode < 0 || mode >= (int) taliq::editor::frameLayouts.size())
        return;

    const auto& layout = taliq::editor::frameLayouts[(size_t) mode];

    // All three colours in this method share alpha 0xaa, so the bars, the frame and the dividers
    // are partly see-through over what lies behind them.
    g.setColour (juce::Colour (0xaa000000));

    // Only the first barCount entries are drawn; any further entries are ignored.
    for (int i = 0; i < layout.barCount; ++i)
    {
        const auto& bar = layout.bars[(size_t) i];
        g.fillRect (bar.x, bar.y, bar.width, bar.height);
    }

    // The frame runs from the gap round the rectangle and back to the gap's other end.
    const auto left = (float) layout.left, right = (float) layout.right;
    const auto top = (float) layout.top, bottom = (float) layout.bottom;

    g.setColour (juce::Colour (0xaaffffff));
    g.drawLine ((float) layout.gapStart, top, left, top);
    g.drawLine (left, top, left, bottom);
    g.drawLine (left, bottom, right, bottom);
    g.drawLine (right, bottom, right, top);
    g.drawLine (right, top, (float) layout.gapEnd, top);

    g.setColour (juce::Colour (0xaa888888));

    // With twoDividerRows the same dividers are drawn a second time 220 pixels lower. For example,
    // a divider from y 40 to y 60 repeats from 260 to 280.
    for (int row = 0; row < (layout.twoDividerRows ? 2 : 1); ++row)
    {
        const auto shift = (float) (220 * row);

        for (int i = 0; i < layout.dividerCount; ++i)
        {
            const auto x = (float) layout.dividerX[(size_t) i];
            g.drawLine (x, (float) layout.dividerTop + shift, x, (float) layout.dividerBottom + shift);
        }
    }
}
