#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

// The editor's own drawing components. Each draws only from what it was constructed with; the
// editor changes nothing of them afterwards but their bounds.

// One of the three waveform previews of the setting page (modes 2, 3 and 5), or the green marker
// line that stands over a preview at the offset being edited (mode 100). Other modes draw nothing.
class WaveImageEditor : public juce::Component
{
public:
    explicit WaveImageEditor (int mode);
    ~WaveImageEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override {}

    int32_t mode = 0;
    juce::Image currentImage;
    juce::Image waveImage1, waveImage2, waveImage3;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WaveImageEditor)
};

// A filled rectangle of fixed colour and size with rounded corners, its top-left corner at the
// component's own; what lies outside the bounds is cut off, so a large fill covers small bounds.
class RectangleEditor : public juce::Component
{
public:
    RectangleEditor (uint32_t colour, int width, int height, int cornerSize);
    ~RectangleEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override {}

    uint32_t colour;
    int32_t width, height;
    int32_t cornerSize;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RectangleEditor)
};

// A thin frame around a group of controls, with a gap in its top edge for the group's title, dark
// bars behind column headings and vertical dividers between columns; the mode picks one of nine
// fixed layouts (0 to 8), any other mode draws nothing.
class LineEditor : public juce::Component
{
public:
    explicit LineEditor (int mode);
    ~LineEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override {}

    int32_t mode;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LineEditor)
};
