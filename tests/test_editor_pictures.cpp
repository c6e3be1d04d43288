// The editor's embedded pictures and the image knobs drawn from them.

#include "EditorTestSupport.h"
#include "editor/MyLookAndFeel.h"
#include "editor/NeckMarkerTables.h"
#include "editor/TitleLettering.h"

#include "BinaryData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
struct PictureCase
{
    const char* name;
    const char* data;
    int bytes;
    int width;
    int height;
    bool alpha;
};

#define TALIQ_PICTURE(id, w, h, a) PictureCase { #id, BinaryData::id, BinaryData::id##Size, w, h, a }

const std::vector<PictureCase> pictureCases {
    TALIQ_PICTURE (myKnob_50_png, 50, 50, true),
    TALIQ_PICTURE (myKnob_L_50_png, 50, 50, true),
    TALIQ_PICTURE (myKnob_36_png, 36, 36, true),
    TALIQ_PICTURE (myKnob_L_36_png, 36, 36, true),
    TALIQ_PICTURE (myKnob_30_png, 30, 30, true),
    TALIQ_PICTURE (myKnob_L_30_png, 30, 30, true),
    TALIQ_PICTURE (myKnob_18_png, 18, 18, true),
    TALIQ_PICTURE (myKnob_L_18_png, 18, 18, true),
    TALIQ_PICTURE (taliq_bg_1_png, 720, 730, true),
    TALIQ_PICTURE (taliq_bg_2_png, 720, 730, true),
    TALIQ_PICTURE (taliq_bg_c1_png, 720, 1198, false),
    TALIQ_PICTURE (taliq_bg_c1_g_png, 720, 1198, false),
    TALIQ_PICTURE (taliq_bg_title_png, 720, 200, true),
    TALIQ_PICTURE (taliq_body_png, 700, 340, true),
    TALIQ_PICTURE (taliq_body2_png, 700, 400, true),
    TALIQ_PICTURE (taliq_body3_png, 700, 500, true),
    TALIQ_PICTURE (taliq_body5_png, 700, 500, true),
    TALIQ_PICTURE (taliq_neck_png, 624, 90, true),
    TALIQ_PICTURE (taliq_neck_0_png, 624, 90, true),
    TALIQ_PICTURE (taliq_neck_1_png, 624, 90, true),
    TALIQ_PICTURE (taliq_neck_2_png, 624, 90, true),
    TALIQ_PICTURE (taliq_neck_3_png, 624, 90, true),
    TALIQ_PICTURE (taliq_neck_4_png, 624, 90, true),
    TALIQ_PICTURE (taliq_neck_5_png, 624, 90, true),
    TALIQ_PICTURE (taliq_neck_6_png, 624, 90, true),
    TALIQ_PICTURE (taliq_neck_7_png, 624, 90, true),
    TALIQ_PICTURE (taliq_neck_8_png, 624, 90, true),
    TALIQ_PICTURE (taliq_neck_9_png, 624, 90, true),
    TALIQ_PICTURE (taliq_neck_10_png, 624, 90, true),
    TALIQ_PICTURE (taliq_neck_11_png, 624, 90, true),
    TALIQ_PICTURE (taliq_neck_12_png, 624, 90, true),
    TALIQ_PICTURE (taliq_neck_13_png, 624, 90, true),
    TALIQ_PICTURE (taliq_neck_14_png, 624, 90, true),
    TALIQ_PICTURE (taliq_neck_15_png, 624, 90, true),
    TALIQ_PICTURE (taliq_neck_16_png, 624, 90, true),
    TALIQ_PICTURE (taliq_neck_17_png, 624, 90, true),
    TALIQ_PICTURE (taliq_neck_18_png, 624, 90, true),
    TALIQ_PICTURE (taliq_neck_19_png, 624, 90, true),
    TALIQ_PICTURE (taliq_neck_20_png, 624, 90, true),
    TALIQ_PICTURE (taliq_neck_1s_png, 624, 90, true),
    TALIQ_PICTURE (taliq_neck_2s_png, 624, 90, true),
    TALIQ_PICTURE (taliq_neck_3s_png, 624, 90, true),
    TALIQ_PICTURE (taliq_neck_4s_png, 624, 90, true),
    TALIQ_PICTURE (taliq_neck_5s_png, 624, 90, true),
    TALIQ_PICTURE (taliq_neck_6s_png, 624, 90, true),
    TALIQ_PICTURE (taliq_neck_7s_png, 624, 90, true),
    TALIQ_PICTURE (wave_s0300_png, 264, 132, false),
    TALIQ_PICTURE (wave_pm0300_png, 264, 132, false),
    TALIQ_PICTURE (wave_s1000_png, 264, 132, false),
    TALIQ_PICTURE (wave_p0300_png, 264, 132, false),
    TALIQ_PICTURE (wave_d0300_png, 264, 132, false),
    TALIQ_PICTURE (wave_u0300_png, 264, 132, false),
};

#undef TALIQ_PICTURE

juce::Image decode (const char* data, int bytes) { return juce::ImageCache::getFromMemory (data, bytes); }

juce::Image decodeNamed (const juce::String& identifier)
{
    int bytes = 0;
    const auto* data = BinaryData::getNamedResource (identifier.toRawUTF8(), bytes);
    return data != nullptr ? decode (data, bytes) : juce::Image();
}

float brightness (juce::Colour c) { return (c.getFloatRed() + c.getFloatGreen() + c.getFloatBlue()) / 3.0f; }
} // namespace

TEST (EmbeddedPictures, EveryPictureDecodesToItsSizeWithItsAlpha)
{
    // Nothing embedded besides the pictures listed here.
    EXPECT_EQ (BinaryData::namedResourceListSize, (int) pictureCases.size());
    EXPECT_EQ (pictureCases.size(), 52u);

    for (const auto& p : pictureCases)
    {
        SCOPED_TRACE (p.name);
        ASSERT_GT (p.bytes, 33);

        // PNG header: 8 bits per channel, colour type 6 (RGBA) or 2 (RGB).
        const auto* bytes = reinterpret_cast<const juce::uint8*> (p.data);
        EXPECT_EQ (bytes[24], 8);
        EXPECT_EQ (bytes[25], p.alpha ? 6 : 2);

        const auto image = decode (p.data, p.bytes);
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), p.width);
        EXPECT_EQ (image.getHeight(), p.height);
        EXPECT_EQ (image.hasAlphaChannel(), p.alpha);
    }
}

TEST (EmbeddedPictures, PointerLinesLieWhereTheKnobsTurnThem)
{
    // The pointer picture's line: columns and rows, and how bright it is drawn.
    struct Line
    {
        const char* name;
        const char* data;
        int bytes;
        int firstColumn, lastColumn, firstRow, lastRow;
        float minAlpha;
    };

    const Line lines[] {
        { "50", BinaryData::myKnob_L_50_png, BinaryData::myKnob_L_50_pngSize, 24, 25, 8, 19, 0.95f },
        { "36", BinaryData::myKnob_L_36_png, BinaryData::myKnob_L_36_pngSize, 17, 18, 6, 13, 0.95f },
        { "30", BinaryData::myKnob_L_30_png, BinaryData::myKnob_L_30_pngSize, 15, 16, 5, 11, 0.95f },
        { "18", BinaryData::myKnob_L_18_png, BinaryData::myKnob_L_18_pngSize, 9, 9, 3, 7, 0.45f },
    };

    for (const auto& l : lines)
    {
        SCOPED_TRACE (l.name);
        const auto image = decode (l.data, l.bytes);

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto c = image.getPixelAt (x, y);
                const bool onLine = x >= l.firstColumn && x <= l.lastColumn && y >= l.firstRow && y <= l.lastRow;
                const bool nearLine = x >= l.firstColumn - 1 && x <= l.lastColumn + 1 && y >= l.firstRow - 1
                                      && y <= l.lastRow + 1;

                if (onLine)
                {
                    EXPECT_GE (c.getFloatAlpha(), l.minAlpha) << x << ", " << y;
                    EXPECT_GT (brightness (c), 0.97f) << x << ", " << y;
                }
                else if (! nearLine)
                {
                    EXPECT_EQ (c.getAlpha(), 0) << x << ", " << y;
                }
            }
    }
}

namespace
{
// The neck's marker tables as the Fretboard places its "X": the glyph's middle, in the neck
// picture's pixels (the neck is drawn 3 pixels right of the Fretboard's origin; the box's "X" is
// centred 25 pixels into the box and 7 pixels below the string line's y).
using taliq::neck::markerBoxX;
using taliq::neck::markerLineY;

// How bright the string under the marker of (string, fret) is: the brightest pixel of the
// marker's column within two rows of the glyph's middle.
float stringBrightnessUnderMarker (const juce::Image& neck, int string, int fret)
{
    const int x = markerBoxX[fret] + 22;
    const int y = markerLineY[string - 1][fret] + 7;
    float best = 0.0f;

    for (int dy = -2; dy <= 2; ++dy)
        best = std::max (best, brightness (neck.getPixelAt (x, y + dy)) * neck.getPixelAt (x, y + dy).getFloatAlpha());

    return best;
}

constexpr float litString = 0.5f;
constexpr float dimString = 0.35f;
} // namespace

TEST (EmbeddedPictures, NeckStringsRunUnderTheFretboardMarkers)
{
    const auto neck = decode (BinaryData::taliq_neck_png, BinaryData::taliq_neck_pngSize);

    for (int s = 1; s <= 7; ++s)
        for (int f = 1; f <= 24; ++f)
            EXPECT_GT (stringBrightnessUnderMarker (neck, s, f), litString) << "string " << s << " fret " << f;

    // Between two strings, in the middle of a fret space, lies the dark board.
    for (int s = 1; s < 7; ++s)
        for (int f : { 2, 4, 6, 8, 10, 11, 13, 14, 16, 18, 20, 22 })
        {
            const int x = markerBoxX[f] + 22;
            const int y = (markerLineY[s - 1][f] + markerLineY[s][f]) / 2 + 7;
            EXPECT_LT (brightness (neck.getPixelAt (x, y)), 0.3f) << "strings " << s << "/" << s + 1 << " fret " << f;
        }
}

TEST (EmbeddedPictures, DimmedNecksLightTheirHandPositionOrTheirString)
{
    juce::Image positions[21];

    for (int p = 0; p <= 20; ++p)
        positions[p] = decodeNamed ("taliq_neck_" + juce::String (p) + "_png");

    for (int p = 0; p <= 20; ++p)
        for (int f = 1; f <= 24; ++f)
        {
            const float b = stringBrightnessUnderMarker (positions[p], 4, f);

            if (f >= p && f <= p + 4)
                EXPECT_GT (b, litString) << "position " << p << " fret " << f;
            else
                EXPECT_LT (b, dimString) << "position " << p << " fret " << f;
        }

    juce::Image strings[7];

    for (int n = 1; n <= 7; ++n)
        strings[n - 1] = decodeNamed ("taliq_neck_" + juce::String (n) + "s_png");

    for (int n = 1; n <= 7; ++n)
        for (int s = 1; s <= 7; ++s)
            for (int f : { 1, 6, 12, 18, 24 })
            {
                const float b = stringBrightnessUnderMarker (strings[n - 1], s, f);

                if (s == n)
                    EXPECT_GT (b, litString) << "picture " << n << " string " << s << " fret " << f;
                else
                    EXPECT_LT (b, dimString) << "picture " << n << " string " << s << " fret " << f;
            }
}

namespace
{
// How much of a column band of a waveform picture is lit: the share of its pixels brighter than
// mid-grey.
float litShare (const juce::Image& wave, int fromX, int toX)
{
    int lit = 0;

    for (int x = fromX; x < toX; ++x)
        for (int y = 0; y < wave.getHeight(); ++y)
            lit += brightness (wave.getPixelAt (x, y)) > 0.5f ? 1 : 0;

    return (float) lit / (float) ((toX - fromX) * wave.getHeight());
}

// How far the wave reaches from its middle line over a column band, in pixels: its envelope.
int reach (const juce::Image& wave, int fromX, int toX)
{
    const int mid = wave.getHeight() / 2;
    int furthest = 0;

    for (int x = fromX; x < toX; ++x)
        for (int y = 0; y < wave.getHeight(); ++y)
            if (brightness (wave.getPixelAt (x, y)) > 0.5f)
                furthest = std::max (furthest, std::abs (y - mid));

    return furthest;
}
} // namespace

TEST (EmbeddedPictures, WaveformsAreWhiteOnBlackAndTheMutedNoteDiesSooner)
{
    for (const char* name : { "wave_s0300_png", "wave_pm0300_png", "wave_s1000_png", "wave_p0300_png",
                              "wave_d0300_png", "wave_u0300_png" })
    {
        SCOPED_TRACE (name);
        const auto wave = decodeNamed (name);
        ASSERT_TRUE (wave.isValid());

        for (int y = 0; y < wave.getHeight(); ++y)
            for (int x = 0; x < wave.getWidth(); ++x)
            {
                const auto c = wave.getPixelAt (x, y);
                ASSERT_TRUE (c.getRed() == c.getGreen() && c.getGreen() == c.getBlue()) << x << ", " << y;
            }

        // Black above and below the wave; the note is loudest at its start, in the first quarter,
        // where the picture is scaled to the loudest sample.
        EXPECT_LT (brightness (wave.getPixelAt (0, 0)), 0.1f);
        EXPECT_LT (brightness (wave.getPixelAt (wave.getWidth() - 1, wave.getHeight() - 1)), 0.1f);
        EXPECT_GE (reach (wave, 0, 66), 58);
    }

    // Rendered from the bare string, not through the amplifier's drive: over a second the
    // sustained note dies away instead of standing flat at full height.
    const auto second = decodeNamed ("wave_s1000_png");
    EXPECT_LT (reach (second, 198, 264), 0.7f * (float) reach (second, 0, 66));

    const auto sustained = decodeNamed ("wave_s0300_png");
    const auto muted = decodeNamed ("wave_pm0300_png");
    const float sustainedKeeps = litShare (sustained, 176, 264) / litShare (sustained, 0, 88);
    const float mutedKeeps = litShare (muted, 176, 264) / litShare (muted, 0, 88);
    EXPECT_LT (mutedKeeps, 0.8f * sustainedKeeps);
}

namespace
{
using taliq::title::letteringBands;

juce::Image titlePicture() { return decode (BinaryData::taliq_bg_title_png, BinaryData::taliq_bg_title_pngSize); }
} // namespace

TEST (EmbeddedPictures, TitleLetteringStaysInItsBandsEachLineCentred)
{
    const auto title = titlePicture();
    juce::Rectangle<int> inked[letteringBands.size()];

    for (int y = 0; y < title.getHeight(); ++y)
        for (int x = 0; x < title.getWidth(); ++x)
        {
            if (title.getPixelAt (x, y).getAlpha() == 0)
                continue;

            size_t band = 0;

            while (band < letteringBands.size() && ! letteringBands[band].inPicture().contains (x, y))
                ++band;

            ASSERT_LT (band, letteringBands.size()) << "lettering outside every band at " << x << ", " << y;
            inked[band] = inked[band].isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : inked[band].getUnion ({ x, y, 1, 1 });
        }

    // Each line is drawn, fills most of its band's height and stands in the middle of the window;
    // the shadow, 2 pixels to the right, moves the inked middle by one.
    for (size_t i = 0; i < letteringBands.size(); ++i)
    {
        SCOPED_TRACE (letteringBands[i].text);
        EXPECT_GT (inked[i].getHeight(), letteringBands[i].height / 2);
        EXPECT_GT (inked[i].getWidth(), 60);
        EXPECT_NEAR (inked[i].getX() + inked[i].getWidth() / 2.0, taliq::title::pictureWidth / 2.0, 3.0);
    }
}

namespace
{
// A window state whose layout could move a control onto the title.
struct TitleCase
{
    const char* name;
    bool settingPage;
    int guitarType;
    bool chordMode;
};

const TitleCase titleCases[] {
    { "main, type 1", false, 1, false },
    { "main, type 2", false, 2, false },
    { "main, type 3", false, 3, false },
    { "main, type 4", false, 4, false },
    { "main, type 5", false, 5, false },
    { "main, chord mode", false, 2, true },
    { "setting, type 1", true, 1, false },
    { "setting, type 2", true, 2, false },
    { "setting, type 3", true, 3, false },
    { "setting, type 5", true, 5, false },
};

using TitlePicture = taliq::test::HandDrivenEditorFixture;
} // namespace

TEST_F (TitlePicture, NoControlOfEitherPageCoversTheLetteringThatThePagePaints)
{
    auto& e = openStill();
    const auto title = titlePicture();

    for (const auto& c : titleCases)
    {
        SCOPED_TRACE (c.name);
        processor.settingPage = c.settingPage;
        processor.guitarType = c.guitarType;
        processor.isChordMode = c.chordMode;
        e.showPage();
        tick();   // places the preset name and the slot marker

        for (auto* control : taliq::title::controlsOverTheTitle (e))
            ADD_FAILURE() << "a control at " << control->getBounds().toString() << " covers the title";

        // The background shows the lettering's solid pixels where the bands say.
        juce::Image painted (juce::Image::ARGB, e.getWidth(), e.getHeight(), true);
        {
            juce::Graphics g (painted);
            e.paint (g);
        }

        int solid = 0;

        for (const auto& band : letteringBands)
            for (int y = band.y; y < band.y + band.height; ++y)
                for (int x = band.x; x < band.x + band.width; ++x)
                    if (const auto ink = title.getPixelAt (x, y); ink.getAlpha() == 255)
                    {
                        ++solid;
                        ASSERT_EQ (painted.getPixelAt (x, y + taliq::title::titleTop), ink) << x << ", " << y;
                    }

        EXPECT_GT (solid, 500);
    }
}

namespace
{
// Where each kind puts its knob.
struct KnobCase
{
    int kind;
    juce::Rectangle<int> body;
    juce::Point<float> pointerCentre;
};

const KnobCase knobCases[] {
    { 50, { 15, 5, 50, 50 }, { 40, 30 } },
    { 36, { 12, 7, 36, 36 }, { 30, 25 } },
    { -36, { 0, 0, 36, 36 }, { 18, 18 } },
    { 30, { 3, 10, 30, 30 }, { 18, 25 } },
    { 18, { 0, 0, 18, 18 }, { 9, 9 } },
};

// A rotary slider of 80 x 60 pixels drawn by `lookAndFeel`, at the start (value 0) or the end
// (value 1) of the given angles.
juce::Image paintSlider (MyLookAndFeel& lookAndFeel, float start, float end, double value,
                         juce::Rectangle<int> bounds = { 0, 0, 80, 60 })
{
    juce::Slider slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    slider.setLookAndFeel (&lookAndFeel);
    slider.setRange (0.0, 1.0);
    slider.setRotaryParameters (start, end, true);
    slider.setValue (value, juce::dontSendNotification);
    slider.setBounds (bounds);

    // Painted through a parent, as in a window, so that the slider's bounds clip it.
    juce::Component parent;
    parent.setBounds (0, 0, 80, 60);
    parent.addAndMakeVisible (slider);

    juce::Image image (juce::Image::ARGB, 80, 60, true);
    {
        juce::Graphics g (image);
        parent.paintEntireComponent (g, true);
    }
    parent.removeChildComponent (&slider);
    slider.setLookAndFeel (nullptr);
    return image;
}

juce::Rectangle<int> drawnArea (const juce::Image& image)
{
    juce::Rectangle<int> area;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 0)
                area = area.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : area.getUnion ({ x, y, 1, 1 });

    return area;
}

// The angle (0 up, clockwise) of the pointer's line: the direction of what the pointer adds to
// the body alone, weighted by how much it brightens each pixel.
float pointerAngle (const juce::Image& image, const KnobCase& k)
{
    const auto* kind = taliq::knobs::findKnobKind (k.kind);
    juce::Image bodyOnly (juce::Image::ARGB, image.getWidth(), image.getHeight(), true);
    {
        juce::Graphics g (bodyOnly);
        taliq::knobs::drawKnob (g, *kind, juce::ImageCache::getFromMemory (kind->bodyData, kind->bodyBytes), {}, 0.0f);
    }

    juce::Point<float> sum;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const juce::Point<float> d { (float) x + 0.5f - k.pointerCentre.x, (float) y + 0.5f - k.pointerCentre.y };
            const float added = brightness (image.getPixelAt (x, y)) - brightness (bodyOnly.getPixelAt (x, y));

            if (added > 0.05f)
                sum += d * added;
        }

    return std::atan2 (sum.x, -sum.y);
}

float angleDifference (float a, float b)
{
    return std::abs (std::remainder (a - b, juce::MathConstants<float>::twoPi));
}
} // namespace

TEST (ImageKnobs, EachKindDrawsItsBodyInPlaceAndTurnsItsPointerToTheSlidersAngles)
{
    const float pi = juce::MathConstants<float>::pi;
    // JUCE's default rotary range, a full range from straight up, and one that turns back.
    const std::pair<float, float> ranges[] { { 1.2f * pi, 2.8f * pi }, { 0.0f, 2.0f * pi - 0.01f }, { 0.75f * pi, -0.5f * pi } };

    for (const auto& k : knobCases)
    {
        SCOPED_TRACE (k.kind);
        MyLookAndFeel lookAndFeel (k.kind);
        EXPECT_EQ (lookAndFeel.knobKind, k.kind);

        for (const auto& [start, end] : ranges)
            for (double value : { 0.0, 1.0 })
            {
                // JUCE keeps the rotary start angle below the end angle; ask for what it stores.
                juce::Slider probe;
                probe.setRotaryParameters (start, end, true);
                const auto stored = probe.getRotaryParameters();
                const float expected = value == 0.0 ? stored.startAngleRadians : stored.endAngleRadians;

                const auto image = paintSlider (lookAndFeel, start, end, value);
                // Pictures drawn at their natural size: the body's circle fills exactly its square.
                EXPECT_EQ (drawnArea (image), k.body);
                EXPECT_LT (angleDifference (pointerAngle (image, k), expected), 0.2f)
                    << "start " << start << " end " << end << " value " << value;
            }
    }
}

TEST (ImageKnobs, AtAngleZeroThePointerStandsStraightUpAboveItsPoint)
{
    MyLookAndFeel lookAndFeel (50);
    juce::Image image (juce::Image::ARGB, 80, 60, true);
    juce::Slider slider;
    {
        juce::Graphics g (image);
        lookAndFeel.drawRotarySlider (g, 0, 0, 80, 60, 0.5f, -1.0f, 1.0f, slider);
    }

    // Columns 39 and 40 from row 13 to row 24 carry the line; beside and below it is the body.
    for (int y = 13; y <= 24; ++y)
        for (int x : { 39, 40 })
            EXPECT_GT (brightness (image.getPixelAt (x, y)), 0.95f) << x << ", " << y;

    for (int y : { 13, 18, 24 })
        for (int x : { 36, 43 })
            EXPECT_LT (brightness (image.getPixelAt (x, y)), 0.6f) << x << ", " << y;

    EXPECT_LT (brightness (image.getPixelAt (40, 36)), 0.6f);
}

TEST (ImageKnobs, KindsOutsideTheTableDrawNothing)
{
    for (int kind : { 0, 1, -50, 35, 100 })
    {
        MyLookAndFeel lookAndFeel (kind);
        EXPECT_TRUE (drawnArea (paintSlider (lookAndFeel, 1.2f * juce::MathConstants<float>::pi,
                                             2.8f * juce::MathConstants<float>::pi, 0.5)).isEmpty())
            << kind;
    }
}

TEST (ImageKnobs, SmallSlidersClipTheKnobInsteadOfShrinkingIt)
{
    MyLookAndFeel lookAndFeel (50);
    const auto full = paintSlider (lookAndFeel, 0.0f, 1.0f, 0.0);
    const auto small = paintSlider (lookAndFeel, 0.0f, 1.0f, 0.0, { 0, 0, 30, 20 });
    EXPECT_FALSE (drawnArea (small).isEmpty());

    // Inside its bounds the small slider shows the knob pixel for pixel; outside, nothing.
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 80; ++x)
            if (x < 30 && y < 20)
                EXPECT_EQ (small.getPixelAt (x, y), full.getPixelAt (x, y)) << x << ", " << y;
            else
                EXPECT_EQ (small.getPixelAt (x, y).getAlpha(), 0) << x << ", " << y;
}

TEST (ImageKnobs, APictureThatFailsToDecodeDrawsNothingAndTheOtherStillDraws)
{
    const char garbage[] = "this is not a picture";
    const auto broken = juce::ImageCache::getFromMemory (garbage, (int) sizeof (garbage));
    ASSERT_FALSE (broken.isValid());

    const auto* kind = taliq::knobs::findKnobKind (50);
    ASSERT_NE (kind, nullptr);
    const auto body = decode (kind->bodyData, kind->bodyBytes);
    const auto pointer = decode (kind->pointerData, kind->pointerBytes);

    const auto draw = [kind] (const juce::Image& b, const juce::Image& p)
    {
        juce::Image image (juce::Image::ARGB, 80, 60, true);
        juce::Graphics g (image);
        taliq::knobs::drawKnob (g, *kind, b, p, 0.0f);
        return image;
    };

    EXPECT_TRUE (drawnArea (draw (broken, broken)).isEmpty());

    // The pointer alone: only its line, standing up above (40, 30).
    const auto pointerOnly = draw (broken, pointer);
    EXPECT_EQ (drawnArea (pointerOnly).getCentreX(), 40);
    EXPECT_LE (drawnArea (pointerOnly).getWidth(), 4);
    EXPECT_LE (drawnArea (pointerOnly).getBottom(), 30);

    EXPECT_EQ (drawnArea (draw (body, broken)), juce::Rectangle<int> (15, 5, 50, 50));
}

TEST (ImageKnobs, LinearSliderThumbsAreDarkRedUnderEveryKind)
{
    for (int kind : { 0, 50, 36, -36, 30, 18 })
        EXPECT_EQ (MyLookAndFeel (kind).findColour (juce::Slider::thumbColourId), juce::Colour (0xffa20000)) << kind;
}
