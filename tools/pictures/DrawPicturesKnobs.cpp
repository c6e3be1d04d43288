// The knob pictures (bodies and pointers) and the title banner.

#include "DrawPictures.h"

#include "editor/TitleLettering.h"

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

// One line of the title, centred in its band with its shadow 2 pixels right and 3 down; the text is
// never cut, so a line too long for its band shows outside it.
void drawTitleLine (juce::Graphics& g, const taliq::title::LetteringBand& band, const juce::Font& font,
                    juce::Colour colour, juce::Colour shadow)
{
    const auto area = band.inPicture().withTrimmedRight (2).withTrimmedBottom (3).toFloat();
    const float baseline = area.getY() + (area.getHeight() - font.getHeight()) * 0.5f + font.getAscent();
    const int centreX = juce::roundToInt (area.getCentreX());

    g.setFont (font);
    g.setColour (shadow);
    g.drawSingleLineText (band.text, centreX + 2, juce::roundToInt (baseline) + 3, juce::Justification::horizontallyCentred);
    g.setColour (colour);
    g.drawSingleLineText (band.text, centreX, juce::roundToInt (baseline), juce::Justification::horizontallyCentred);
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
    using taliq::title::letteringBands;
    auto image = blankImage (taliq::title::pictureWidth, taliq::title::pictureHeight, true);
    juce::Graphics g (image);
    const auto shadow = juce::Colour (0x90000000);

    drawTitleLine (g, letteringBands[0], juce::Font ("DejaVu Serif", 26.0f, juce::Font::italic),
                   juce::Colour (0xffe9e1d2), shadow);
    drawTitleLine (g, letteringBands[1], juce::Font ("DejaVu Sans", 11.0f, juce::Font::plain).withExtraKerningFactor (0.35f),
                   juce::Colour (0xff8c8c8c), shadow);
    drawTitleLine (g, letteringBands[2], juce::Font ("DejaVu Serif", 52.0f, juce::Font::bold),
                   juce::Colour (0xff9a0c0c), shadow);
    out.push_back ({ "taliq_bg_title.png", image });
}
} // namespace taliq::pictures
