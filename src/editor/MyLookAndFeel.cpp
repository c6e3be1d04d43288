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
