// The knob pictures (bodies and pointers) and the title banner.

#include "DrawPictures.h"

namespace taliq::pictures
{
namespace
{
// A round dark grey knob with a dark red rim, lit from above; the corners stay transparent.
juce::Image knobBody (int size)
{
    auto image = blankImage (size, size, true);
    juce::Graphics g (image);
    const float s = (float) size;
    const float rim = juce::jmax (1.5f, s * 0.07f);

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff8a1010), s * 0.5f, 0.0f,
                                             juce::Colour (0xff4a0404), s * 0.5f, s, false));
    g.fillEllipse (0.5f, 0.5f, s - 1.0f, s - 1.0f);

    juce::ColourGradient face (juce::Colour (0xff5c6266), s * 0.5f, s * 0.5f,
                               juce::Colour (0xff33373a), s * 0.5f, s * 0.05f, true);
    face.addColour (0.55, juce::Colour (0xff52585c));
    g.setGradientFill (face);
    const float inner = s - 2.0f * rim;
    g.fillEllipse (rim, rim, inner, inner);

    // A soft highlight on the upper half and a thin shadow ring inside the rim.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0x30ffffff), s * 0.5f, rim,
                                             juce::Colour (0x00ffffff), s * 0.5f, s * 0.55f, false));
    g.fillEllipse (rim + 1.0f, rim + 1.0f, inner - 2.0f, inner * 0.6f);
    g.setColour (juce::Colour (0x50000000));
    g.drawEllipse (rim, rim, inner, inner, 0.8f);
    return image;
}

// The pointer: a near-white upright line above the picture's centre, soft-edged, in the given
// columns and rows; the smallest one is half-transparent and hard.
juce::Image knobPointer (int size, int firstColumn, int columns, int firstRow, int lastRow, bool soft, float alpha)
{
    auto image = blankImage (size, size, true);
    juce::Graphics g (image);
    const juce::Rectangle<float> line ((float) firstColumn, (float) firstRow, (float) columns,
                                       (float) (lastRow - firstRow + 1));
    const auto white = juce::Colour (253, 253, 253);

    if (soft)
    {
        g.setColour (white.withAlpha (0.22f));
        g.fillRoundedRectangle (line.expanded (0.5f), 1.0f);
    }

    g.setColour (white.withAlpha (alpha));
    g.fillRect (line);
    return image;
}

void drawCentredText (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Colour colour,
                      juce::Rectangle<int> area, juce::Colour shadow)
{
    g.setFont (font);
    g.setColour (shadow);
    g.drawText (text, area.translated (2, 3), juce::Justification::centred, false);
    g.setColour (colour);
    g.drawText (text, area, juce::Justification::centred, false);
}
} // namespace

juce::Image blankImage (int width, int height, bool withAlpha)
{
    // Both formats start cleared: transparent, or opaque black.
    return juce::Image (withAlpha ? juce::Image::ARGB : juce::Image::RGB, width, height, true);
}

void addKnobs (Pictures& out)
{
    out.push_back ({ "myKnob_50.png", knobBody (50) });
    out.push_back ({ "myKnob_L_50.png", knobPointer (50, 24, 2, 8, 19, true, 1.0f) });
    out.push_back ({ "myKnob_36.png", knobBody (36) });
    out.push_back ({ "myKnob_L_36.png", knobPointer (36, 17, 2, 6, 13, true, 1.0f) });
    out.push_back ({ "myKnob_30.png", knobBody (30) });
    out.push_back ({ "myKnob_L_30.png", knobPointer (30, 15, 2, 5, 11, true, 1.0f) });
    out.push_back ({ "myKnob_18.png", knobBody (18) });
    out.push_back ({ "myKnob_L_18.png", knobPointer (18, 9, 1, 3, 7, false, 0.5f) });
}

void addTitle (Pictures& out)
{
    auto image = blankImage (720, 200, true);
    juce::Graphics g (image);
    const auto shadow = juce::Colour (0x90000000);

    drawCentredText (g, "Pendrake", juce::Font ("DejaVu Serif", 34.0f, juce::Font::italic),
                     juce::Colour (0xffe9e1d2), { 0, 8, 720, 44 }, shadow);
    drawCentredText (g, "SEVEN-STRING GUITAR", juce::Font ("DejaVu Sans", 14.0f, juce::Font::plain).withExtraKerningFactor (0.35f),
                     juce::Colour (0xff8c8c8c), { 0, 54, 720, 20 }, shadow);
    drawCentredText (g, "Taliq", juce::Font ("DejaVu Serif", 96.0f, juce::Font::bold),
                     juce::Colour (0xff9a0c0c), { 0, 74, 720, 116 }, shadow);
    out.push_back ({ "taliq_bg_title.png", image });
}
} // namespace taliq::pictures
