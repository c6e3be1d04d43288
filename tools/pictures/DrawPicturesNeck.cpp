// The neck: a dark fingerboard with 24 frets and seven strings, fully lit, and its dimmed
// variants that leave one hand position (five frets) or one string lit.

#include "DrawPictures.h"

#include "editor/NeckMarkerTables.h"

#include <array>
#include <functional>

namespace taliq::pictures::neck
{
namespace
{
// The neck is drawn 3 pixels right of the Fretboard's origin and the "X" is centred in its
// 50-pixel box, so it stands 22 pixels right of the box's x in neck pixels; the glyph (15-pixel
// font, its box one pixel above the line's y) has its middle 7 pixels below the line's y.
constexpr float glyphOffsetX = 22.0f;
constexpr float glyphOffsetY = 7.0f;

// A straight line y = a + b x through the markers of one string (least squares): the table's
// values are whole pixels, the string is straight.
struct Line
{
    float a = 0.0f, b = 0.0f;
};

Line fitString (int string)
{
    double sx = 0.0, sy = 0.0, sxx = 0.0, sxy = 0.0;
    const int n = taliq::neck::numMarkerFrets;

    for (int f = 0; f < n; ++f)
    {
        const double x = markerCentreX (f);
        const double y = markerCentreY (string, f);
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }

    const double b = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    return { (float) ((sy - b * sx) / n), (float) b };
}

const std::array<Line, numStrings>& stringLines()
{
    static const auto lines = []
    {
        std::array<Line, numStrings> l;

        for (int s = 1; s <= numStrings; ++s)
            l[(size_t) s - 1] = fitString (s);

        return l;
    }();

    return lines;
}

constexpr float edgeMargin = 5.5f;
constexpr float headstockEnd = 0.0f;

float fingerboardEndX() { return fretWireX (numFrets) + 5.0f; }

juce::Path bandBetween (float x0, float x1, const std::function<float (float)>& top,
                        const std::function<float (float)>& bottom)
{
    juce::Path p;
    p.startNewSubPath (x0, top (x0));
    p.lineTo (x1, top (x1));
    p.lineTo (x1, bottom (x1));
    p.lineTo (x0, bottom (x0));
    p.closeSubPath();
    return p;
}

void drawFingerboard (juce::Graphics& g)
{
    const float end = fingerboardEndX();
    const float nut = fretWireX (0);

    // Headstock side of the nut, a little lighter wood, and the fingerboard.
    g.setColour (juce::Colour (0xff3b2a20));
    g.fillPath (bandBetween (headstockEnd, nut, edgeTopY, edgeBottomY));

    const auto board = bandBetween (nut, end, edgeTopY, edgeBottomY);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff3a2419), 0.0f, 0.0f,
                                             juce::Colour (0xff24150e), 0.0f, (float) height, false));
    g.fillPath (board);

    // Grain: long faint streaks along the board.
    {
        juce::Graphics::ScopedSaveState clip (g);
        g.reduceClipRegion (board);
        juce::Random random (17);

        for (int i = 0; i < 90; ++i)
        {
            const float t = random.nextFloat();
            const float x0 = nut + random.nextFloat() * (end - nut);
            const float len = 40.0f + random.nextFloat() * 160.0f;
            const float y0 = edgeTopY (x0) + t * (edgeBottomY (x0) - edgeTopY (x0));
            const float y1 = edgeTopY (x0 + len) + t * (edgeBottomY (x0 + len) - edgeTopY (x0 + len));
            const bool light = random.nextBool();
            g.setColour (light ? juce::Colour (0x16e0b090) : juce::Colour (0x22000000));
            g.drawLine (x0, y0, x0 + len, y1, 0.8f + random.nextFloat());
        }
    }

    // Neutral dots: single ones in the middle, pairs at the octaves.
    g.setColour (juce::Colour (0xffcfc8b8));
    const auto dot = [&g] (float x, float y) { g.fillEllipse (x - 3.5f, y - 3.5f, 7.0f, 7.0f); };

    for (int fret : { 3, 5, 7, 9, 15, 17, 19, 21 })
    {
        const float x = markerCentreX (fret);
        dot (x, stringY (4, x));
    }

    for (int fret : { 12, 24 })
    {
        const float x = markerCentreX (fret);
        dot (x, 0.5f * (stringY (2, x) + stringY (3, x)));
        dot (x, 0.5f * (stringY (5, x) + stringY (6, x)));
    }

    // Binding along both edges.
    g.setColour (juce::Colour (0x90d8ccb0));
    g.drawLine (nut, edgeTopY (nut) + 0.5f, end, edgeTopY (end) + 0.5f, 1.0f);
    g.drawLine (nut, edgeBottomY (nut) - 0.5f, end, edgeBottomY (end) - 0.5f, 1.0f);

    // Fret wires with a bright crest, and the bone nut.
    for (int k = 1; k <= numFrets; ++k)
    {
        const float x = fretWireX (k);
        const float top = edgeTopY (x), bottom = edgeBottomY (x);
        g.setColour (juce::Colour (0xff6d6f72));
        g.fillRect (x - 1.5f, top, 3.0f, bottom - top);
        g.setColour (juce::Colour (0xffd4d7da));
        g.fillRect (x - 0.5f, top, 1.0f, bottom - top);
    }

    g.setColour (juce::Colour (0xffe4dccb));
    g.fillRect (nut - 2.5f, edgeTopY (nut) - 0.5f, 5.0f, edgeBottomY (nut) - edgeTopY (nut) + 1.0f);
    g.setColour (juce::Colour (0x40000000));
    g.fillRect (nut + 1.5f, edgeTopY (nut), 1.0f, edgeBottomY (nut) - edgeTopY (nut));
}
} // namespace

float markerCentreX (int fret) { return (float) taliq::neck::markerBoxX[fret] + glyphOffsetX; }

float markerCentreY (int string, int fret) { return (float) taliq::neck::markerLineY[string - 1][fret] + glyphOffsetY; }

float fretWireX (int wire)
{
    // Wires lie halfway between the markers of neighbouring frets; the nut and the last wire as
    // far before the first marker and after the last as their neighbours.
    const auto mid = [] (int k) { return 0.5f * (markerCentreX (k) + markerCentreX (k + 1)); };

    if (wire <= 0)
        return 2.0f * markerCentreX (1) - mid (1);

    if (wire >= numFrets)
        return 2.0f * markerCentreX (numFrets) - mid (numFrets - 1);

    return mid (wire);
}

float stringY (int string, float x)
{
    const auto& line = stringLines()[(size_t) string - 1];
    return line.a + line.b * x;
}

float stringThickness (int string) { return string <= 2 ? 1.2f : (string == 3 ? 1.5f : 1.6f + 0.25f * (float) (string - 4)); }

bool isWound (int string) { return string >= 4; }

float edgeTopY (float x) { return stringY (1, x) - edgeMargin; }

float edgeBottomY (float x) { return stringY (numStrings, x) + edgeMargin; }
} // namespace taliq::pictures::neck

namespace taliq::pictures
{
namespace
{
// Every pixel's colour scaled down, its alpha kept: the dimmed neck.
juce::Image dimmed (const juce::Image& lit)
{
    auto image = lit.createCopy();
    juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto c = data.getPixelColour (x, y);
            data.setPixelColour (x, y, juce::Colour::fromFloatRGBA (c.getFloatRed() * 0.33f, c.getFloatGreen() * 0.33f,
                                                                    c.getFloatBlue() * 0.35f, c.getFloatAlpha()));
        }

    return image;
}

juce::Image litThrough (const juce::Image& lit, const juce::Image& dim, const juce::Path& litArea)
{
    auto image = dim.createCopy();
    juce::Graphics g (image);
    g.reduceClipRegion (litArea);
    g.drawImageAt (lit, 0, 0);
    return image;
}
} // namespace

void drawStrings (juce::Graphics& g, float x0, float x1, juce::Point<float> origin)
{
    using namespace neck;

    for (int s = 1; s <= numStrings; ++s)
    {
        const float w = stringThickness (s);
        const float ya = origin.y + stringY (s, x0 - origin.x), yb = origin.y + stringY (s, x1 - origin.x);

        g.setColour (juce::Colour (0x60000000));
        g.drawLine (x0, ya + 1.5f, x1, yb + 1.5f, w);
        g.setColour (isWound (s) ? juce::Colour (0xffd2ccbe) : juce::Colour (0xffeaeaea));
        g.drawLine (x0, ya, x1, yb, w);

        if (isWound (s))
        {
            // The winding: a fine bright stipple along the string's crest.
            g.setColour (juce::Colour (0x70ffffff));
            const float dash[] { 1.0f, 1.0f };
            g.drawDashedLine ({ x0, ya - 0.3f, x1, yb - 0.3f }, dash, 2, 0.6f);
        }
    }
}

void addNecks (Pictures& out)
{
    using namespace neck;

    auto lit = blankImage (width, height, true);
    {
        juce::Graphics g (lit);
        drawFingerboard (g);
        drawStrings (g, 0.0f, (float) width, {});
    }

    const auto dim = dimmed (lit);
    out.push_back ({ "taliq_neck.png", lit });

    // Hand position p lights frets p to p + 4: the fret spaces from wire p - 1 to wire p + 4.
    for (int p = 0; p <= 20; ++p)
    {
        const float x0 = p == 0 ? 0.0f : fretWireX (p - 1) - 2.0f;
        const float x1 = fretWireX (p + 4) + 2.0f;
        juce::Path area;
        area.addRectangle (x0, 0.0f, x1 - x0, (float) height);
        out.push_back ({ "taliq_neck_" + juce::String (p) + ".png", litThrough (lit, dim, area) });
    }

    // String n stays lit with a thin band of the board around it.
    for (int s = 1; s <= numStrings; ++s)
    {
        const float h = stringThickness (s) * 0.5f + 2.5f;
        juce::Path area;
        area.startNewSubPath (0.0f, stringY (s, 0.0f) - h);
        area.lineTo ((float) width, stringY (s, (float) width) - h);
        area.lineTo ((float) width, stringY (s, (float) width) + h + 1.0f);
        area.lineTo (0.0f, stringY (s, 0.0f) + h + 1.0f);
        area.closeSubPath();
        out.push_back ({ "taliq_neck_" + juce::String (s) + "s.png", litThrough (lit, dim, area) });
    }
}
} // namespace taliq::pictures
