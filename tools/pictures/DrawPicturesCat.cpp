// The cat theme's background: an illustrated tabby cat sitting in the dark, lit from the upper
// right, once plain and once wearing sunglasses. Opaque; only the top 720 rows show.

#include "DrawPictures.h"

namespace taliq::pictures
{
namespace
{
// The picture is 1198 rows tall so that the body's flat bottom at y 1150 still lands inside it (at
// 1190) after the 40-pixel downward shift applied in cat.
constexpr int width = 720;
constexpr int height = 1198;

// The one light: above and to the right of the cat.
constexpr juce::Point<float> light { 700.0f, 80.0f };

// Returns a radial gradient whose bright centre sits between the shape's centre and the light,
// nudged up and right, and whose dark edge reaches the bounds' bottom-left corner. For the head's
// bounds (237, 343, 310 × 250), the centre (392, 468) moves 18% toward (700, 80) to (447.4,
// 398.2). The bright point is then (524.9, 348.2), fading to dark at (237, 593).
juce::ColourGradient litFrom (juce::Colour bright, juce::Colour dark, juce::Rectangle<float> area)
{
    // Bright on the side facing the light, fading to dark away from it.
    const auto toward = area.getCentre() + (light - area.getCentre()) * 0.18f;
    juce::ColourGradient gradient (bright, toward.x + area.getWidth() * 0.25f, toward.y - area.getHeight() * 0.2f,
                                   dark, area.getX(), area.getBottom(), true);
    return gradient;
}

// Leaves the gradient as the current fill, so callers that want a flat colour afterwards set their
// own.
void fillLit (juce::Graphics& g, const juce::Path& shape, juce::Colour bright, juce::Colour dark)
{
    g.setGradientFill (litFrom (bright, dark, shape.getBounds()));
    g.fillPath (shape);
}

// A soft bright edge on the side of a shape that faces the light.
void rimLight (juce::Graphics& g, const juce::Path& shape, float alpha)
{
    // Clips to the shape and restores the clip on return. Only the strip of the shape lying up and
    // right of its copy shifted 7 left and 6 down gets painted. The 20-pixel margin keeps that
    // shifted copy inside the rectangle, so even-odd filling of rectangle plus copy leaves exactly
    // the rectangle minus the copy. The linear gradient then fades the strip from full alpha at
    // the top-right corner to nothing at the centre.
    juce::Graphics::ScopedSaveState state (g);
    const auto b = shape.getBounds();
    g.reduceClipRegion (shape);
    juce::Path edge (shape);
    edge.applyTransform (juce::AffineTransform::translation (-7.0f, 6.0f));
    juce::Path lit;
    lit.addRectangle (b.expanded (20.0f));
    lit.addPath (edge);
    lit.setUsingNonZeroWinding (false);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffd9c8b0).withAlpha (alpha), b.getRight(), b.getY(),
                                             juce::Colour (0x00d9c8b0), b.getCentreX(), b.getCentreY(), false));
    g.fillPath (lit);
}

// Short strands of fur over a shape: lighter towards the light, darker away from it.
void furStrokes (juce::Graphics& g, const juce::Path& shape, int count, int seed)
{
    // Seeded, so each call with the same seed and shape places the same strands. Start points are
    // uniform over the bounding box; the clip drops any part outside the shape.
    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (shape);
    const auto b = shape.getBounds();
    juce::Random random (seed);

    for (int i = 0; i < count; ++i)
    {
        const juce::Point<float> p { b.getX() + random.nextFloat() * b.getWidth(),
                                     b.getY() + random.nextFloat() * b.getHeight() };
        // Fur lies outward from the shape's middle and downward.
        const auto out = (p - b.getCentre()) / juce::jmax (b.getWidth(), b.getHeight());
        const juce::Point<float> dir { out.x * 0.8f, 1.0f };
        const float len = 6.0f + random.nextFloat() * 10.0f;
        // Weights 60% how far right and 40% how high the point is, giving 0 at the bottom-left and
        // 1 at the top-right. The exact centre gives 0.5, which falls to the dark branch with
        // alpha 0.125.
        const float lit = (p.x - b.getX()) / b.getWidth() * 0.6f + (1.0f - (p.y - b.getY()) / b.getHeight()) * 0.4f;

        g.setColour (lit > 0.5f ? juce::Colour (0xffcfc2b0).withAlpha (0.12f * lit)
                                : juce::Colour (0xff000000).withAlpha (0.25f * (1.0f - lit)));
        g.drawLine ({ p, p + dir / dir.getDistanceFromOrigin() * len }, 1.2f);
    }
}

// An almond from the left corner (c.x − 30, c.y + 2) to the right corner (c.x + 30, c.y − 4),
// bowed up by one control point and down by the other. It is followed by a tall slit pupil in the
// outline's black and a small highlight up and to the right.
void drawEye (juce::Graphics& g, juce::Point<float> c)
{
    juce::Path eye;
    eye.startNewSubPath (c.x - 30.0f, c.y + 2.0f);
    eye.quadraticTo (c.x, c.y - 26.0f, c.x + 30.0f, c.y - 4.0f);
    eye.quadraticTo (c.x, c.y + 24.0f, c.x - 30.0f, c.y + 2.0f);
    eye.closeSubPath();

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffc9c24a), c.x + 10.0f, c.y - 10.0f,
                                             juce::Colour (0xff4c6a18), c.x - 20.0f, c.y + 14.0f, true));
    g.fillPath (eye);
    g.setColour (juce::Colour (0xff050505));
    g.strokePath (eye, juce::PathStrokeType (2.5f));
    g.fillEllipse (c.x - 4.5f, c.y - 16.0f, 9.0f, 31.0f);
    g.setColour (juce::Colour (0xd0ffffff));
    g.fillEllipse (c.x + 7.0f, c.y - 11.0f, 6.0f, 5.0f);
}

// Each lens is 92 × 54 around its eye. With the eyes 116 apart, the inner lens edges leave a
// 24-pixel gap, which the bridge spans from leftEye.x + 44 to rightEye.x − 44.
void drawSunglasses (juce::Graphics& g, juce::Point<float> leftEye, juce::Point<float> rightEye)
{
    const auto lens = [] (juce::Point<float> c)
    {
        juce::Path p;
        p.addRoundedRectangle (c.x - 46.0f, c.y - 26.0f, 92.0f, 54.0f, 22.0f);
        return p;
    };

    // Arms back to the ears, the bridge, the lenses with a glint from the light.
    g.setColour (juce::Colour (0xff121212));
    g.drawLine (leftEye.x - 44.0f, leftEye.y - 14.0f, leftEye.x - 92.0f, leftEye.y - 34.0f, 6.0f);
    g.drawLine (rightEye.x + 44.0f, rightEye.y - 14.0f, rightEye.x + 92.0f, rightEye.y - 34.0f, 6.0f);
    g.drawLine (leftEye.x + 44.0f, leftEye.y - 12.0f, rightEye.x - 44.0f, rightEye.y - 12.0f, 7.0f);

    for (auto c : { leftEye, rightEye })
    {
        const auto p = lens (c);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2a2e34), c.x + 40.0f, c.y - 26.0f,
                                                 juce::Colour (0xff050607), c.x - 30.0f, c.y + 26.0f, false));
        g.fillPath (p);
        g.setColour (juce::Colour (0xff1a1a1a));
        g.strokePath (p, juce::PathStrokeType (4.0f));

        // Declared inside the loop body, so each lens's glint clip is undone before the next lens
        // is drawn.
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (p);
        g.setColour (juce::Colour (0x38ffffff));
        g.drawLine (c.x + 6.0f, c.y + 30.0f, c.x + 40.0f, c.y - 30.0f, 9.0f);
        g.drawLine (c.x + 24.0f, c.y + 30.0f, c.x + 52.0f, c.y - 20.0f, 4.0f);
    }
}

juce::Image cat (bool sunglasses)
{
    // Opaque RGB, so the background fill below must cover every pixel.
    auto image = blankImage (width, height, false);
    juce::Graphics g (image);

    // The dark room, faintly brighter towards the light.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff1a1614), light.x, light.y,
                                             juce::Colour (0xff000000), 200.0f, 900.0f, true));
    // Drawn before the translation, so the room is not shifted with the cat.
    g.fillAll();

    const auto fur = juce::Colour (0xff6e6256);
    const auto shade = juce::Colour (0xff0c0a09);

    // The cat sits a little low, so that its head clears the neck of the main page.
    g.addTransform (juce::AffineTransform::translation (0.0f, 40.0f));

    // Tail curled round the front, body, chest.
    juce::Path tail;
    // The tail is a centre line stroked 46 wide into an outline, so it can be gradient-filled and
    // rim-lit like the other shapes. It is drawn only after the body's fur so it lies on top.
    tail.startNewSubPath (560.0f, 1080.0f);
    tail.cubicTo (700.0f, 1040.0f, 650.0f, 1180.0f, 470.0f, 1170.0f);
    tail.cubicTo (340.0f, 1162.0f, 250.0f, 1150.0f, 230.0f, 1120.0f);
    juce::Path tailShape;
    juce::PathStrokeType (46.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded).createStrokedPath (tailShape, tail);

    juce::Path body;
    body.startNewSubPath (300.0f, 560.0f);
    body.cubicTo (150.0f, 700.0f, 150.0f, 1000.0f, 200.0f, 1150.0f);
    body.lineTo (580.0f, 1150.0f);
    body.cubicTo (640.0f, 980.0f, 640.0f, 700.0f, 480.0f, 560.0f);
    body.closeSubPath();
    fillLit (g, body, fur, shade);
    rimLight (g, body, 0.45f);

    juce::Path chest;
    chest.addEllipse (320.0f, 600.0f, 150.0f, 300.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0x40c8beb2), 430.0f, 620.0f,
                                             juce::Colour (0x00c8beb2), 360.0f, 880.0f, false));
    g.fillPath (chest);

    // Front legs and paws, lit along their right edges.
    juce::Path legs;
    legs.addRoundedRectangle (318.0f, 900.0f, 64.0f, 220.0f, 30.0f);
    legs.addRoundedRectangle (404.0f, 900.0f, 64.0f, 220.0f, 30.0f);
    fillLit (g, legs, fur.brighter (0.15f), shade);
    rimLight (g, legs, 0.3f);
    g.setColour (juce::Colour (0x60000000));
    g.drawLine (392.0f, 920.0f, 392.0f, 1120.0f, 3.0f);

    // Clipped to the body, not the legs, so strands also cross the parts of the legs inside the
    // body.
    furStrokes (g, body, 700, 11);

    fillLit (g, tailShape, fur.darker (0.2f), shade);
    rimLight (g, tailShape, 0.35f);

    // Ears, then the head over their bases.
    const juce::Point<float> headCentre { 392.0f, 468.0f };
    juce::Path ears;
    // Drawn before the head, whose ellipse covers the ears' lower corners.
    ears.addTriangle (252.0f, 446.0f, 276.0f, 276.0f, 356.0f, 368.0f);
    ears.addTriangle (428.0f, 362.0f, 514.0f, 268.0f, 532.0f, 440.0f);
    fillLit (g, ears, fur, shade);
    rimLight (g, ears, 0.5f);
    juce::Path innerEars;
    innerEars.addTriangle (276.0f, 420.0f, 284.0f, 310.0f, 334.0f, 372.0f);
    innerEars.addTriangle (450.0f, 366.0f, 506.0f, 302.0f, 514.0f, 414.0f);
    g.setColour (juce::Colour (0xff4a302c));
    g.fillPath (innerEars);

    juce::Path head;
    head.addEllipse (headCentre.x - 155.0f, headCentre.y - 125.0f, 310.0f, 250.0f);
    fillLit (g, head, fur.brighter (0.1f), shade);
    rimLight (g, head, 0.55f);
    furStrokes (g, head, 260, 12);

    // Tabby marks on the forehead and the cheeks.
    g.setColour (juce::Colour (0x50140e0a));
    // Five strokes 16 apart at x 360…424 fanning outward. The outer ones end lower: for i = 2,
    // from (424, 350) to (428, 420).
    for (int i = -2; i <= 2; ++i)
    {
        const float x = headCentre.x + 16.0f * (float) i;
        g.drawLine (x, headCentre.y - 118.0f, x + 2.0f * (float) i, headCentre.y - 64.0f + 8.0f * std::abs ((float) i), 5.0f);
    }
    for (int i = 0; i < 3; ++i)
    {
        // Rows at y 478, 494 and 510, each running from the head's edge 46 pixels inward and
        // rising 6.
        const float y = headCentre.y + 10.0f + 16.0f * (float) i;
        g.drawLine (headCentre.x - 150.0f, y, headCentre.x - 104.0f, y - 6.0f, 4.0f);
        g.drawLine (headCentre.x + 150.0f, y, headCentre.x + 104.0f, y - 6.0f, 4.0f);
    }

    // Muzzle, nose, mouth.
    g.setColour (juce::Colour (0x22d8cec4));
    // Two ellipses overlapping by 4 pixels at the centre line form the two muzzle pads.
    g.fillEllipse (headCentre.x - 62.0f, headCentre.y + 28.0f, 64.0f, 52.0f);
    g.fillEllipse (headCentre.x - 2.0f, headCentre.y + 28.0f, 64.0f, 52.0f);
    juce::Path nose;
    nose.addTriangle (headCentre.x - 13.0f, headCentre.y + 30.0f, headCentre.x + 13.0f, headCentre.y + 30.0f,
                      headCentre.x, headCentre.y + 46.0f);
    g.setColour (juce::Colour (0xff7e4a48));
    g.fillPath (nose);
    g.setColour (juce::Colour (0xff1a1210));
    g.drawLine (headCentre.x, headCentre.y + 46.0f, headCentre.x, headCentre.y + 58.0f, 2.0f);
    juce::Path mouth;
    mouth.startNewSubPath (headCentre.x - 22.0f, headCentre.y + 62.0f);
    mouth.quadraticTo (headCentre.x - 8.0f, headCentre.y + 68.0f, headCentre.x, headCentre.y + 58.0f);
    mouth.quadraticTo (headCentre.x + 8.0f, headCentre.y + 68.0f, headCentre.x + 22.0f, headCentre.y + 62.0f);
    g.strokePath (mouth, juce::PathStrokeType (2.0f));

    const juce::Point<float> leftEye { headCentre.x - 58.0f, headCentre.y - 8.0f };
    const juce::Point<float> rightEye { headCentre.x + 58.0f, headCentre.y - 8.0f };
    drawEye (g, leftEye);
    drawEye (g, rightEye);

    // Whiskers, brighter on the lit side.
    for (int i = 0; i < 3; ++i)
    {
        // The three whiskers per side start at y 516, 524 and 532 and end at 492, 522 and 552, so
        // they fan apart. The right-hand set uses a brighter, more opaque colour.
        const float y = headCentre.y + 48.0f + 8.0f * (float) i;
        g.setColour (juce::Colour (0x60e0d8cc));
        g.drawLine (headCentre.x - 40.0f, y, headCentre.x - 200.0f, y - 24.0f + 22.0f * (float) i, 1.2f);
        g.setColour (juce::Colour (0xa0f0e8dc));
        g.drawLine (headCentre.x + 40.0f, y, headCentre.x + 200.0f, y - 24.0f + 22.0f * (float) i, 1.2f);
    }

    // Drawn after the eyes so the lenses cover them.
    if (sunglasses)
        drawSunglasses (g, leftEye, rightEye);

    // Darkened overall, so the controls above it stay readable.
    g.setColour (juce::Colour (0x50000000));
    g.fillAll();
    return image;
}
} // namespace

void addCats (Pictures& out)
{
    // Each picture is drawn from scratch. Because the fur seeds are fixed, the two differ only by
    // the sunglasses.
    out.push_back ({ "taliq_bg_c1.png", cat (false) });
    out.push_back ({ "taliq_bg_c1_g.png", cat (true) });
}
} // namespace taliq::pictures
