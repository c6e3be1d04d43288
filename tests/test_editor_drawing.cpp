// The window's own drawing: the small drawing components and the background under the controls.

#include "EditorTestSupport.h"

#include <vector>

namespace
{
// Sets the size first so paint() reads the new bounds, then calls only the component's own
// paint(), not its children's. The image starts cleared to transparent, so any pixel with alpha
// above 0 was drawn by that paint().
juce::Image paintOf (juce::Component& c, int width, int height)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    c.setSize (width, height);
    c.paint (g);
    return image;
}

// Walks only a's width and height, so callers pass two images of the same size.
bool sameImage (const juce::Image& a, const juce::Image& b)
{
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}

// True when no pixel carries any alpha, i.e. paint() drew nothing on the cleared image; colour
// channels are not read.
bool isBlank (const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() != 0)
                return false;

    return true;
}

TEST (DrawingComponents, WaveformMarkerIsOneGreenLineAtItsMiddle)
{
    WaveImageEditor marker (100);
    const auto image = paintOf (marker, 200, 200);

    // Column 100 is the middle of the 200-wide marker. The line has ink at rows 66 and 131 but not
    // at row 140. Column 60 stays empty, and no wave picture is chosen for this mode.
    EXPECT_EQ (image.getPixelAt (100, 66).getGreen(), 0xee);
    EXPECT_GT (image.getPixelAt (100, 131).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (100, 140).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (60, 66).getAlpha(), 0);
    EXPECT_TRUE (marker.currentImage.isNull());
}

TEST (DrawingComponents, WaveformPicturesByMode)
{
    // Modes 2, 3 and 5 pick waveImage1, waveImage2 and waveImage3 when painted, while mode 4
    // paints nothing. The chosen picture takes the 264-pixel width it was painted at.
    WaveImageEditor sustain (2), mute (3), longSustain (5), none (4);

    paintOf (sustain, 264, 132);
    paintOf (mute, 264, 132);
    paintOf (longSustain, 264, 132);
    EXPECT_EQ (sustain.currentImage, sustain.waveImage1);
    EXPECT_EQ (mute.currentImage, mute.waveImage2);
    EXPECT_EQ (longSustain.currentImage, longSustain.waveImage3);
    EXPECT_EQ (sustain.waveImage1.getWidth(), 264);

    EXPECT_TRUE (isBlank (paintOf (none, 264, 132)));
}

TEST (DrawingComponents, RectangleFillsItsOwnSizeClippedToTheBounds)
{
    // A 200 by 200 fill in a 38 by 20 component is clipped to the bounds, so every pixel is solid,
    // even the far corner at (37, 19).
    RectangleEditor key (0xff1a0000, 200, 200, 0);
    const auto small = paintOf (key, 38, 20);
    EXPECT_EQ (small.getPixelAt (0, 0), juce::Colour (0xff1a0000));
    EXPECT_EQ (small.getPixelAt (20, 10), juce::Colour (0xff1a0000));
    EXPECT_GT (small.getPixelAt (37, 19).getAlpha(), 0xf0) << "square corners fill to the edge";

    // With a radius of 10 the corner at (0, 0) stays clear. The centre of a 190 by 88 fill is (95,
    // 44). Column 200 lies past the 190-pixel fill, inside the 250-pixel component, so it stays
    // clear.
    RectangleEditor panel (0xaaffffff, 190, 88, 10);
    const auto large = paintOf (panel, 250, 120);
    EXPECT_EQ (large.getPixelAt (0, 0).getAlpha(), 0) << "rounded corner";
    EXPECT_EQ (large.getPixelAt (95, 44).getAlpha(), 0xaa);
    EXPECT_EQ (large.getPixelAt (200, 44).getAlpha(), 0) << "the fill keeps its own width";
}

TEST (DrawingComponents, FrameLayoutsByMode)
{
    // Modes 1 and 2 draw the same frame, and mode 9 draws nothing. Mode 3 has its own layout,
    // checked below.
    LineEditor insert (1), post (2), cabinet (3), unknown (9);
    const auto insertImage = paintOf (insert, 720, 720);

    EXPECT_TRUE (sameImage (insertImage, paintOf (post, 720, 720)));
    EXPECT_TRUE (isBlank (paintOf (unknown, 720, 720)));

    EXPECT_GT (insertImage.getPixelAt (100, 10).getAlpha(), 0) << "top edge";
    EXPECT_EQ (insertImage.getPixelAt (300, 10).getAlpha(), 0) << "the title's gap";
    EXPECT_GT (insertImage.getPixelAt (8, 100).getAlpha(), 0) << "left edge";
    EXPECT_GT (insertImage.getPixelAt (113, 100).getAlpha(), 0) << "divider";
    EXPECT_GT (insertImage.getPixelAt (30, 35).getAlpha(), 0) << "heading bar";

    const auto cabinetImage = paintOf (cabinet, 720, 720);
    // Six columns 78 pixels apart, starting at 88, each carry ink at rows 100 and 330 but none at
    // row 230 between them.
    for (int x : { 88, 166, 244, 322, 400, 478 })
    {
        EXPECT_GT (cabinetImage.getPixelAt (x, 100).getAlpha(), 0) << x;
        EXPECT_GT (cabinetImage.getPixelAt (x, 330).getAlpha(), 0) << x;
        EXPECT_EQ (cabinetImage.getPixelAt (x, 230).getAlpha(), 0) << x;
    }
}

//==================================================================================================
// The background the window paints under its controls.

using EditorPainting = taliq::test::EditorFixture;

// Paints straight into a fixed 720 by 720 image without resizing, which relies on the editor
// already being 720 by 720.
juce::Image backgroundOf (TaliqAudioProcessorEditor& e)
{
    juce::Image image (juce::Image::ARGB, 720, 720, true);
    juce::Graphics g (image);
    e.paint (g);
    return image;
}

TEST_F (EditorPainting, BackgroundFollowsPageThemeAndGuitarType)
{
    auto& e = open();
    const auto electric = backgroundOf (e);

    // The grey frame: a one-pixel line centred on pixel edges, so each side is half covered.
    auto isFrameGrey = [] (juce::Colour c) { return c.getRed() == c.getGreen() && c.getGreen() == c.getBlue() && c.getRed() > 0x30; };
    // Columns 1 and 719 sit on the frame line at the left and right edges.
    EXPECT_TRUE (isFrameGrey (electric.getPixelAt (1, 300)));
    EXPECT_TRUE (isFrameGrey (electric.getPixelAt (719, 500)));

    // Each flag is put back or set on purpose before the next image, because every comparison
    // below depends on the state left by the steps before it. Guitar types 3 and 4 draw the same,
    // and type 5 differs. On the setting page noGlasses no longer matters, and without the cat
    // neither does guitarType.
    processor.noBG = true;
    EXPECT_TRUE (sameImage (backgroundOf (e), electric)) << "noBG draws nothing different";
    processor.noBG = false;

    processor.guitarType = 3;
    const auto acoustic = backgroundOf (e);
    EXPECT_FALSE (sameImage (acoustic, electric));
    processor.guitarType = 4;
    EXPECT_TRUE (sameImage (backgroundOf (e), acoustic));
    processor.guitarType = 5;
    EXPECT_FALSE (sameImage (backgroundOf (e), acoustic));

    processor.bgIsCat = true;
    const auto catWithGlasses = backgroundOf (e);
    processor.noGlasses = true;
    const auto catWithout = backgroundOf (e);
    EXPECT_FALSE (sameImage (catWithGlasses, catWithout));

    // The setting page: the cat never wears glasses there, and no body is drawn.
    processor.settingPage = true;
    const auto settingCat = backgroundOf (e);
    processor.noGlasses = false;
    EXPECT_TRUE (sameImage (backgroundOf (e), settingCat));

    processor.bgIsCat = false;
    const auto settingPlain = backgroundOf (e);
    processor.guitarType = 2;
    EXPECT_TRUE (sameImage (backgroundOf (e), settingPlain));
}

TEST_F (EditorPainting, ResizedParksTheDialogAndLaysThePageOutAgain)
{
    auto& e = open();
    // The dialog is first put in view so the test can see resized() move it to y 2000, outside the
    // 720-pixel window. resized() keeps each x and size, and puts soLockButton back at (162, 385).
    e.nameDialogPanelY = 285;
    e.nameDialogPanel.setBounds (251, 285, 218, 68);
    e.soLockButton.setTopLeftPosition (0, 0);

    e.resized();
    EXPECT_EQ (e.nameDialogPanel.getBounds(), juce::Rectangle<int> (251, 2000, 218, 68));
    EXPECT_EQ (e.nameDialogEditor.getBounds(), juce::Rectangle<int> (310, 2000, 100, 20));
    EXPECT_EQ (e.nameDialogCancelButton.getBounds(), juce::Rectangle<int> (251, 2000, 60, 20));
    EXPECT_EQ (e.soLockButton.getPosition(), juce::Point<int> (162, 385));
}

//==================================================================================================
// The preset names: edited ones in bold italic, drawn bold and slanted with the fonts at hand.

// How much ink a drawing of text holds, and its slant: the shear (pixels across per pixel up)
// that, taken back out, stands its strokes most upright, found as the one that piles the ink into
// the fewest columns. About 0 for upright text, about 0.2 for a usual italic.
struct Ink
{
    // Sum of every pixel's alpha. It is the same for every shear tried, because each pixel is
    // counted once.
    double amount = 0.0;
    // The shear whose straightened drawing piled the ink highest.
    double slant = 0.0;
};

// Tries 41 shears from -0.4 to 0.4 in steps of 0.02. Each pixel moves by shear times its distance
// from the middle row, plus width/2, into a buffer twice the image's width, and moves past either
// end are clamped. The pile is the sum of squared column totals, which grows as the ink gathers
// into fewer columns. The strict > keeps the lowest shear on a tie.
Ink inkOf (const juce::Image& image)
{
    Ink ink;
    double bestPile = -1.0;
    const double middle = image.getHeight() * 0.5;

    for (int step = -20; step <= 20; ++step)
    {
        const double shear = step * 0.02;
        std::vector<double> columns ((size_t) image.getWidth() * 2, 0.0);
        double total = 0.0;

        for (int y = 0; y < image.getHeight(); ++y)
        {
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const double a = image.getPixelAt (x, y).getFloatAlpha();
                const auto column = (size_t) juce::jlimit (0, (int) columns.size() - 1,
                                                           juce::roundToInt (x + shear * (y - middle)) + image.getWidth() / 2);
                columns[column] += a;
                total += a;
            }
        }

        double pile = 0.0;

        for (double c : columns)
            pile += c * c;

        if (pile > bestPile)
        {
            bestPile = pile;
            ink = { total, shear };
        }
    }

    return ink;
}

Ink inkOfLabel (juce::Label& label)
{
    // The snapshot takes in the label's whole local bounds, children included.
    return inkOf (label.createComponentSnapshot (label.getLocalBounds()));
}

using PresetNameDrawing = taliq::test::HandDrivenEditorFixture;

TEST_F (PresetNameDrawing, AnEditedNameIsDrawnBoldAndSlanted)
{
    auto& e = openStill();
    processor.nowPresetName = "Edited Name";
    processor.presetNameNum = 1;
    // Each tick() lets the still window take up the processor's changed name and number before the
    // label is measured.
    tick();
    const auto bold = inkOfLabel (e.presetNameLabel);

    processor.presetNameNum = -1;
    tick();
    ASSERT_TRUE (e.presetNameLabel.getFont().isItalic());
    const auto edited = inkOfLabel (e.presetNameLabel);

    e.presetNameLabel.setFont (juce::Font (24.0f, juce::Font::plain));
    const auto plain = inkOfLabel (e.presetNameLabel);

    // Asserted first: unless plain text is clearly lighter than bold, the ink amount cannot tell
    // the faces apart, and the next checks would prove nothing.
    ASSERT_LT (plain.amount, bold.amount * 0.85) << "the plain face is lighter than the bold one";
    EXPECT_GT (edited.amount, bold.amount * 0.9) << "as heavy as the unedited name";
    EXPECT_GT (edited.slant - bold.slant, 0.1) << "slanted where the bold name stands upright";
}

// A family with no slanted face at all is drawn sheared. The measure of slant reads serifs and
// stroke shapes too, so the drawing is held against the family's own upright face sheared by the
// intended amount rather than against a bare number.
juce::Image shearedSnapshot (juce::Label& label, float slant)
{
    juce::Image image (juce::Image::ARGB, label.getWidth(), label.getHeight(), true);
    juce::Graphics g (image);
    // The shear moves each point left by slant times y. The translation adds back slant times half
    // the height, so the middle row stays put, as in inkOf(). Example: slant 0.2 at height 24
    // moves the top row right by 2.4 and the bottom row left by 2.4.
    g.addTransform (juce::AffineTransform::shear (-slant, 0.0f).translated (slant * (float) label.getHeight() * 0.5f, 0.0f));
    label.paintEntireComponent (g, false);
    return image;
}

TEST_F (PresetNameDrawing, AFamilyWithoutASlantedFaceIsSlantedWhenDrawn)
{
    // Keeps each family whose bold italic font needsSynthesisedSlant() reports as having no
    // slanted face of its own.
    juce::StringArray families;

    for (const auto& name : juce::Font::findAllTypefaceNames())
        if (taliq::fonts::needsSynthesisedSlant (juce::Font (name, 24.0f, juce::Font::bold | juce::Font::italic)))
            families.add (name);

    if (families.isEmpty())
        GTEST_SKIP() << "every family at hand has a slanted face";

    auto& e = openStill();
    processor.nowPresetName = "Edited Name";
    tick();
    int measured = 0;

    for (const auto& family : families)
    {
        e.presetNameLabel.setFont (juce::Font (family, 24.0f, juce::Font::bold));
        const auto upright = inkOfLabel (e.presetNameLabel);
        // The label's upright bold, sheared by synthesisedSlant, is the drawing the bold italic
        // label is held against, with its slant within 0.03 and its ink within 10 percent.
        const auto intended = inkOf (shearedSnapshot (e.presetNameLabel, taliq::fonts::synthesisedSlant));
        e.presetNameLabel.setFont (juce::Font (family, 24.0f, juce::Font::bold | juce::Font::italic));
        const auto slanted = inkOfLabel (e.presetNameLabel);

        // A family without Latin letters (symbols, say) draws nothing the measure can read.
        if (intended.slant - upright.slant < 0.1)
            continue;

        ++measured;
        EXPECT_NEAR (slanted.slant, intended.slant, 0.03) << family;
        EXPECT_NEAR (slanted.amount, intended.amount, intended.amount * 0.1) << family;
    }

    // Fails if every family was skipped, because then nothing was measured.
    EXPECT_GT (measured, 0) << "no family without a slanted face drew letters: " << families.joinIntoString (", ");
}
} // namespace
