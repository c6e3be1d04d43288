#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Draws every rotary slider from two embedded pictures: a knob body that stands still and a
    pointer that turns with the value. The knob kind, fixed at construction, picks the picture
    pair and where it sits in the slider (50, 36, -36, 30 or 18; any other kind draws no knob).
    Everything that is not a rotary slider is drawn by LookAndFeel_V4 unchanged, except that
    linear-slider thumbs are dark red and a label's slanted text is drawn slanted with the fonts
    at hand (taliq::fonts). */
class MyLookAndFeel : public juce::LookAndFeel_V4
{
public:
    explicit MyLookAndFeel (int knobKind);
    ~MyLookAndFeel() override;

    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;

    juce::Font getLabelFont (juce::Label& label) override;
    void drawLabel (juce::Graphics& g, juce::Label& label) override;

    const juce::int32 knobKind;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyLookAndFeel)
};

namespace taliq::knobs
{
/** One knob kind: its embedded picture pair (square, both of `pictureSize`), where the body's
    top-left corner goes and where the pointer's centre goes, in the slider's own pixels. */
struct KnobKind
{
    int kind;
    const char* bodyData;
    int bodyBytes;
    const char* pointerData;
    int pointerBytes;
    int pictureSize;
    juce::Point<float> bodyCorner;
    juce::Point<float> pointerCentre;
};

/** The kind's pictures and placement, or nullptr for a kind that draws no knob. */
const KnobKind* findKnobKind (int kind);

/** The body at its corner, then the pointer turned by `angle` (radians, 0 straight up,
    clockwise) about its centre, placed on the kind's pointer point. A null picture draws nothing. */
void drawKnob (juce::Graphics& g, const KnobKind& kind, const juce::Image& body, const juce::Image& pointer,
               float angle);
} // namespace taliq::knobs

namespace taliq::fonts
{
/** The font as the fonts at hand draw it. JUCE asks the system for a slanted face by the names
    "Italic" and "Bold Italic" only, and falls back to the family's upright regular face, so a
    family that calls them "Oblique" and "Bold Oblique" (DejaVu Sans, Debian's default) would
    draw bold italic text plain and upright. A font asking for a slant gets the family's slanted
    face of its weight by either name; with none at hand, its upright face of that weight. */
juce::Font faceAtHand (const juce::Font& font);

/** True when the font asks for a slant that no face at hand has: the text is then drawn upright
    in faceAtHand and sheared by `synthesisedSlant`. */
bool needsSynthesisedSlant (const juce::Font& font);

/** The shear of a synthesised slant: x moves by this much of the height above the middle line. */
inline constexpr float synthesisedSlant = 0.2f;
} // namespace taliq::fonts
