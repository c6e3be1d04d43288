#include "editor/MyLookAndFeel.h"

#include "BinaryData.h"

namespace taliq::knobs
{
namespace
{
// clang-format off
const KnobKind knobKinds[] {
    // kind body picture                                             pointer picture                                              size  body corner  pointer centre
    { 50,  BinaryData::myKnob_50_png, BinaryData::myKnob_50_pngSize, BinaryData::myKnob_L_50_png, BinaryData::myKnob_L_50_pngSize, 50,  { 15, 5 },   { 40, 30 } },
    { 36,  BinaryData::myKnob_36_png, BinaryData::myKnob_36_pngSize, BinaryData::myKnob_L_36_png, BinaryData::myKnob_L_36_pngSize, 36,  { 12, 7 },   { 30, 25 } },
    { -36, BinaryData::myKnob_36_png, BinaryData::myKnob_36_pngSize, BinaryData::myKnob_L_36_png, BinaryData::myKnob_L_36_pngSize, 36,  { 0, 0 },    { 18, 18 } },
    { 30,  BinaryData::myKnob_30_png, BinaryData::myKnob_30_pngSize, BinaryData::myKnob_L_30_png, BinaryData::myKnob_L_30_pngSize, 30,  { 3, 10 },   { 18, 25 } },
    { 18,  BinaryData::myKnob_18_png, BinaryData::myKnob_18_pngSize, BinaryData::myKnob_L_18_png, BinaryData::myKnob_L_18_pngSize, 18,  { 0, 0 },    { 9, 9 } },
};
// clang-format on
} // namespace

const KnobKind* findKnobKind (int kind)
{
    for (const auto& k : knobKinds)
        if (k.kind == kind)
            return &k;

    return nullptr;
}

void drawKnob (juce::Graphics& g, const KnobKind& kind, const juce::Image& body, const juce::Image& pointer, float angle)
{
    // drawImageTransformed draws nothing for a null image, so either picture may be missing.
    g.drawImageTransformed (body, juce::AffineTransform::translation (kind.bodyCorner));

    const float c = (float) kind.pictureSize * 0.5f;
    g.drawImageTransformed (pointer, juce::AffineTransform::translation (-c, -c)
                                         .rotated (angle)
                                         .translated (kind.pointerCentre));
}
} // namespace taliq::knobs

namespace taliq::fonts
{
namespace
{
// The family's own name for a slanted face of the weight, if it has one.
juce::String slantedStyleAtHand (const juce::Font& font)
{
    const auto typeface = font.getTypefacePtr();

    if (typeface == nullptr)
        return {};

    const auto styles = juce::Font::findAllTypefaceStyles (typeface->getName());
    const char* const names[2][2] = { { "Italic", "Oblique" }, { "Bold Italic", "Bold Oblique" } };

    for (const auto* name : names[font.isBold() ? 1 : 0])
        if (styles.contains (name, true))
            return name;

    return {};
}
} // namespace

juce::Font faceAtHand (const juce::Font& font)
{
    if (! font.isItalic())
        return font;

    if (const auto style = slantedStyleAtHand (font); style.isNotEmpty())
        return font.withTypefaceStyle (style);

    return font.withStyle (font.getStyleFlags() & ~juce::Font::italic);
}

bool needsSynthesisedSlant (const juce::Font& font)
{
    return font.isItalic() && slantedStyleAtHand (font).isEmpty();
}
} // namespace taliq::fonts

MyLookAndFeel::MyLookAndFeel (int kind)
    : knobKind (kind)
{
    setColour (juce::Slider::thumbColourId, juce::Colour (0xffa20000));
}

MyLookAndFeel::~MyLookAndFeel() = default;

void MyLookAndFeel::drawRotarySlider (juce::Graphics& g, int, int, int, int, float sliderPosProportional,
                                      float rotaryStartAngle, float rotaryEndAngle, juce::Slider&)
{
    // JUCE's rotary convention: 0 points straight up, positive turns clockwise.
    const float angle = rotaryStartAngle + sliderPosProportional * (rotaryEndAngle - rotaryStartAngle);
    g.setOpacity (1.0f);

    const auto* kind = taliq::knobs::findKnobKind (knobKind);

    if (kind == nullptr)
        return;

    // Fetched on every paint: the cache decodes each picture once and a picture that fails to
    // decode comes back null.
    const auto body = juce::ImageCache::getFromMemory (kind->bodyData, kind->bodyBytes);
    const auto pointer = juce::ImageCache::getFromMemory (kind->pointerData, kind->pointerBytes);
    taliq::knobs::drawKnob (g, *kind, body, pointer, angle);
}

juce::Font MyLookAndFeel::getLabelFont (juce::Label& label)
{
    return taliq::fonts::faceAtHand (label.getFont());
}

void MyLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    if (! taliq::fonts::needsSynthesisedSlant (label.getFont()))
    {
        LookAndFeel_V4::drawLabel (g, label);
        return;
    }

    // Sheared about the label's middle line, so the slanted text keeps its place.
    const float slant = taliq::fonts::synthesisedSlant;
    juce::Graphics::ScopedSaveState state (g);
    g.addTransform (juce::AffineTransform::shear (-slant, 0.0f).translated (slant * (float) label.getHeight() * 0.5f, 0.0f));
    LookAndFeel_V4::drawLabel (g, label);
}
