// The guitar bodies of the main page (the body at the right end, the strings' far ends at the
// left end, both continuing the neck picture laid over them) and the upright guitar silhouettes
// of the two page backgrounds.

#include "DrawPictures.h"

namespace taliq::pictures
{
namespace
{
// Where the neck picture's origin falls in a body picture: the editor draws the neck at window
// (48, 275), a body of guitar type 1 at (9, 170) and the others at (9, 79).
constexpr juce::Point<float> neckInBody1 { 39.0f, 105.0f };
constexpr juce::Point<float> neckInOtherBodies { 39.0f, 196.0f };

juce::Path polygon (std::initializer_list<juce::Point<float>> corners)
{
    juce::Path p;
    p.startNewSubPath (*corners.begin());

    for (const auto& c : corners)
        p.lineTo (c);

    p.closeSubPath();
    return p;
}

// The pointed body of guitar type 2, whole, in that body picture's pixels: the neck joins it at
// x 590 and its axis runs along y 241; the picture shows only its front part.
juce::Path pointedBody()
{
    return polygon ({ { 590.0f, 222.0f }, { 566.0f, 150.0f }, { 492.0f, 34.0f }, { 604.0f, 100.0f }, { 700.0f, 70.0f },
                      { 800.0f, 84.0f }, { 884.0f, 150.0f }, { 940.0f, 241.0f }, { 900.0f, 334.0f }, { 800.0f, 430.0f },
                      { 650.0f, 410.0f }, { 520.0f, 376.0f }, { 580.0f, 306.0f }, { 590.0f, 262.0f } });
}

float stringYIn (juce::Point<float> neckOrigin, int string, float x)
{
    return neckOrigin.y + neck::stringY (string, x - neckOrigin.x);
}

// The headstock end: the strings leave the nut and end at tuning posts on a headstock that
// runs out of the picture's left edge. A slotted headstock (classical) shows its two slots.
void drawHeadstock (juce::Graphics& g, juce::Point<float> o, juce::Colour wood, bool slotted)
{
    const float nutX = o.x + neck::fretWireX (0);
    const float top = o.y + neck::edgeTopY (0.0f), bottom = o.y + neck::edgeBottomY (0.0f);
    const float mid = 0.5f * (top + bottom);

    juce::Path head;
    head.startNewSubPath (nutX, top);
    head.lineTo (0.0f, top - 14.0f);
    head.lineTo (0.0f, bottom + 14.0f);
    head.lineTo (nutX, bottom);
    head.closeSubPath();
    g.setGradientFill (juce::ColourGradient (wood.brighter (0.25f), 0.0f, top - 14.0f, wood.darker (0.4f), 0.0f,
                                             bottom + 14.0f, false));
    g.fillPath (head);

    if (slotted)
    {
        g.setColour (juce::Colour (0xff140c08));
        g.fillRoundedRectangle (0.0f, mid - 15.0f, nutX - 14.0f, 9.0f, 4.0f);
        g.fillRoundedRectangle (0.0f, mid + 6.0f, nutX - 14.0f, 9.0f, 4.0f);
    }

    // Each string from the nut to its post, alternating between two rows of posts.
    for (int s = 1; s <= neck::numStrings; ++s)
    {
        const float yNut = stringYIn (o, s, nutX);
        const float postX = (s % 2 == 1) ? 10.0f : 24.0f;
        const float postY = mid + (yNut - mid) * 1.35f;
        g.setColour (juce::Colour (0xffc9ccd0));
        g.fillEllipse (postX - 3.0f, postY - 3.0f, 6.0f, 6.0f);
        g.setColour (juce::Colour (0xffe6e6e6));
        g.drawLine (postX, postY, nutX, yNut, neck::stringThickness (s));
    }
}

juce::Image bodyPicture (int height, juce::Point<float> neckOrigin, juce::Colour headWood, bool slotted,
                         const std::function<void (juce::Graphics&)>& drawBody)
{
    auto image = blankImage (700, height, true);
    juce::Graphics g (image);
    drawHeadstock (g, neckOrigin, headWood, slotted);
    drawBody (g);
    drawStrings (g, neckOrigin.x + (float) neck::width - 40.0f, 700.0f, neckOrigin);
    return image;
}

// A pickup cover across all seven strings at x, with one pole piece per string in each coil.
void drawPickup (juce::Graphics& g, juce::Point<float> o, float x, int coils, juce::Colour cover)
{
    const float coilWidth = 15.0f;
    const float width = coilWidth * (float) coils + 4.0f;
    const float top = stringYIn (o, 1, x) - 12.0f, bottom = stringYIn (o, 7, x) + 12.0f;

    g.setColour (juce::Colour (0xff2c2c2e));
    g.fillRoundedRectangle (x - width * 0.5f - 4.0f, top - 5.0f, width + 8.0f, bottom - top + 10.0f, 3.0f);
    g.setColour (cover);
    g.fillRoundedRectangle (x - width * 0.5f, top, width, bottom - top, 2.5f);

    for (int c = 0; c < coils; ++c)
    {
        const float cx = x - width * 0.5f + 2.0f + coilWidth * ((float) c + 0.5f);

        for (int s = 1; s <= neck::numStrings; ++s)
        {
            const float y = stringYIn (o, s, cx);
            g.setColour (juce::Colour (0xffa9adb2));
            g.fillEllipse (cx - 2.5f, y - 2.5f, 5.0f, 5.0f);
        }
    }
}

// A small control knob: black cap, grey rim, a pointer mark at its top.
void drawControlKnob (juce::Graphics& g, juce::Point<float> c)
{
    g.setColour (juce::Colour (0xff0c0c0c));
    g.fillEllipse (c.x - 11.0f, c.y - 11.0f, 22.0f, 22.0f);
    g.setColour (juce::Colour (0xff7a7c80));
    g.drawEllipse (c.x - 11.0f, c.y - 11.0f, 22.0f, 22.0f, 1.5f);
    g.drawLine (c.x, c.y - 10.0f, c.x, c.y - 4.0f, 1.5f);
}

void fillWithEdge (juce::Graphics& g, const juce::Path& shape, juce::Colour from, juce::Colour to, juce::Colour edge,
                   float edgeWidth)
{
    const auto b = shape.getBounds();
    // Light falls from the upper right.
    g.setGradientFill (juce::ColourGradient (from, b.getRight(), b.getY(), to, b.getX(), b.getBottom(), false));
    g.fillPath (shape);
    g.setColour (edge);
    g.strokePath (shape, juce::PathStrokeType (edgeWidth));
}

// Guitar type 1: a rounded double-cutaway body in very dark red-brown with one single-coil pickup.
juce::Image electricBody1()
{
    const auto o = neckInBody1;
    return bodyPicture (340, o, juce::Colour (0xff2a1612), false, [o] (juce::Graphics& g)
    {
        juce::Path body;
        body.startNewSubPath (590.0f, 130.0f);
        body.quadraticTo (586.0f, 62.0f, 548.0f, 30.0f);
        body.quadraticTo (602.0f, 4.0f, 700.0f, 22.0f);
        body.lineTo (700.0f, 326.0f);
        body.quadraticTo (626.0f, 334.0f, 572.0f, 304.0f);
        body.quadraticTo (596.0f, 244.0f, 590.0f, 174.0f);
        body.closeSubPath();
        fillWithEdge (g, body, juce::Colour (0xff3a1a1c), juce::Colour (0xff0e0708), juce::Colour (0x70c0a090), 1.5f);

        // A black pick guard with a light edge round the pickup, and two knobs below it.
        juce::Path guard;
        guard.startNewSubPath (598.0f, 112.0f);
        guard.quadraticTo (630.0f, 64.0f, 700.0f, 62.0f);
        guard.lineTo (700.0f, 236.0f);
        guard.quadraticTo (650.0f, 262.0f, 612.0f, 244.0f);
        guard.quadraticTo (598.0f, 200.0f, 598.0f, 112.0f);
        guard.closeSubPath();
        g.setColour (juce::Colour (0xff080808));
        g.fillPath (guard);
        g.setColour (juce::Colour (0x80e8e0d0));
        g.strokePath (guard, juce::PathStrokeType (1.2f));

        drawPickup (g, o, 652.0f, 1, juce::Colour (0xffd9d2bf));
        drawControlKnob (g, { 648.0f, 290.0f });
        drawControlKnob (g, { 684.0f, 274.0f });
    });
}

// Guitar type 2: a black pointed body with sharp horns and one twin-coil pickup.
juce::Image electricBody2()
{
    const auto o = neckInOtherBodies;
    return bodyPicture (400, o, juce::Colour (0xff1c1c1e), false, [o] (juce::Graphics& g)
    {
        const auto body = pointedBody();
        fillWithEdge (g, body, juce::Colour (0xff2a2a2e), juce::Colour (0xff050506), juce::Colour (0x90a8a8b0), 2.0f);
        drawPickup (g, o, 648.0f, 2, juce::Colour (0xff121214));

        // Pickup selector on the upper wing, volume and tone on the lower one.
        g.setColour (juce::Colour (0xff3a3a3e));
        g.fillEllipse (654.0f, 116.0f, 14.0f, 14.0f);
        g.setColour (juce::Colour (0xffd8d8d8));
        g.drawLine (661.0f, 123.0f, 668.0f, 104.0f, 2.5f);

        drawControlKnob (g, { 640.0f, 352.0f });
        drawControlKnob (g, { 682.0f, 330.0f });
    });
}

// An acoustic (steel-string, with pick guard) or classical (cedar, mosaic rosette) top.
juce::Image acousticBody (bool classical)
{
    const auto o = neckInOtherBodies;
    const auto headWood = classical ? juce::Colour (0xff5a3520) : juce::Colour (0xff3c2418);

    return bodyPicture (500, o, headWood, classical, [o, classical] (juce::Graphics& g)
    {
        const float cy = o.y + neck::stringY (4, 620.0f);
        juce::Path top;
        top.addEllipse (classical ? 578.0f : 566.0f, cy - 240.0f, 600.0f, 480.0f);

        const auto light = classical ? juce::Colour (0xffd08e52) : juce::Colour (0xffe0bb82);
        const auto dark = classical ? juce::Colour (0xff8a5026) : juce::Colour (0xffa87540);
        fillWithEdge (g, top, light, dark, juce::Colour (0xffeee4cc), 3.0f);

        {
            // Fine grain of the top, running along the strings.
            juce::Graphics::ScopedSaveState state (g);
            g.reduceClipRegion (top);
            juce::Random random (classical ? 5 : 3);

            for (float y = cy - 240.0f; y < cy + 240.0f; y += 2.0f + random.nextFloat() * 4.0f)
            {
                g.setColour (juce::Colour (0x00000000).withAlpha (0.05f + 0.06f * random.nextFloat()));
                g.drawLine (560.0f, y, 700.0f, y + random.nextFloat() * 2.0f - 1.0f, 0.8f);
            }
        }

        const juce::Point<float> hole { 690.0f, cy };

        if (! classical)
        {
            // Pick guard below the sound hole.
            juce::Path guard;
            guard.startNewSubPath (640.0f, cy + 40.0f);
            guard.quadraticTo (620.0f, cy + 110.0f, 680.0f, cy + 130.0f);
            guard.lineTo (700.0f, cy + 128.0f);
            guard.lineTo (700.0f, cy + 40.0f);
            guard.closeSubPath();
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xff4a2414), 700.0f, cy + 40.0f,
                                                     juce::Colour (0xff1e0c06), 630.0f, cy + 130.0f, false));
            g.fillPath (guard);
        }

        // Rosette rings, then the hole.
        g.setColour (juce::Colour (0xff2a1a10));
        g.fillEllipse (hole.x - 58.0f, hole.y - 58.0f, 116.0f, 116.0f);

        if (classical)
        {
            for (int i = 0; i < 72; ++i)
            {
                const float a = juce::MathConstants<float>::twoPi * (float) i / 72.0f;
                g.setColour (i % 3 == 0 ? juce::Colour (0xff2f6b3a) : (i % 3 == 1 ? juce::Colour (0xffc9a46a)
                                                                                  : juce::Colour (0xff7a2418)));
                g.fillEllipse (hole.x + 51.0f * std::sin (a) - 3.0f, hole.y - 51.0f * std::cos (a) - 3.0f, 6.0f, 6.0f);
            }
        }
        else
        {
            g.setColour (juce::Colour (0xffe8dcc0));
            g.drawEllipse (hole.x - 54.0f, hole.y - 54.0f, 108.0f, 108.0f, 2.0f);
            g.drawEllipse (hole.x - 49.0f, hole.y - 49.0f, 98.0f, 98.0f, 1.0f);
        }

        g.setColour (juce::Colour (0xff060403));
        g.fillEllipse (hole.x - 44.0f, hole.y - 44.0f, 88.0f, 88.0f);
    });
}

// The pointed electric guitar of type 2 whole (headstock, neck and body), stood upright and
// filled with one flat colour.
juce::Image uprightSilhouette (juce::Colour colour)
{
    auto image = blankImage (720, 730, true);
    juce::Graphics g (image);
    const auto o = neckInOtherBodies;

    const float nut = o.x + neck::fretWireX (0);
    const float top = o.y + neck::edgeTopY (nut - o.x), bottom = o.y + neck::edgeBottomY (nut - o.x);
    const auto head = polygon ({ { nut + 2.0f, top }, { 14.0f, top - 16.0f }, { -8.0f, top - 34.0f },
                                 { 2.0f, bottom - 30.0f }, { 24.0f, bottom + 2.0f }, { nut + 2.0f, bottom } });
    const float joint = 600.0f;
    const auto neckBand = polygon ({ { nut, top }, { joint, o.y + neck::edgeTopY (joint - o.x) },
                                     { joint, o.y + neck::edgeBottomY (joint - o.x) }, { nut, bottom } });

    // Lying guitar to upright: the headstock up, the body down, the upper horn to the right.
    const auto upright = juce::AffineTransform::translation (8.0f, -241.0f)
                             .rotated (juce::MathConstants<float>::halfPi)
                             .scaled (0.72f)
                             .translated (360.0f, 24.0f);

    g.setColour (colour);

    // Each part filled on its own: overlapping outlines of opposite turn must not cut holes.
    for (auto part : { head, neckBand, pointedBody() })
    {
        part.applyTransform (upright);
        g.fillPath (part);
    }

    return image;
}
} // namespace

void addBodies (Pictures& out)
{
    out.push_back ({ "taliq_body.png", electricBody1() });
    out.push_back ({ "taliq_body2.png", electricBody2() });
    out.push_back ({ "taliq_body3.png", acousticBody (false) });
    out.push_back ({ "taliq_body5.png", acousticBody (true) });
}

void addBackgrounds (Pictures& out)
{
    out.push_back ({ "taliq_bg_1.png", uprightSilhouette (juce::Colour (42, 0, 0)) });
    out.push_back ({ "taliq_bg_2.png", uprightSilhouette (juce::Colour (22, 22, 22)) });
}
} // namespace taliq::pictures
