// The refresh's placement rules at the window's width of 720 and margin 15.

#include "editor/RefreshRules.h"

#include <gtest/gtest.h>

namespace
{
using namespace taliq::editor;
using Rect = juce::Rectangle<int>;

// The window width and margin that every expected value below is worked out for.
constexpr int width = 720, margin = 15;

TEST (RefreshRules, PresetNamesAndSlotMarkers)
{
    // The main name field is centred, since 195 is (720 - 300) / 2 - 15. The section field sits at
    // x 337, and both fields are 300 by 30 at the given y.
    EXPECT_EQ (presetNameBounds (true, 40, width, margin), Rect (195, 40, 300, 30));
    EXPECT_EQ (presetNameBounds (false, 180, width, margin), Rect (337, 180, 300, 30));
    // A slot of -1, the value used below for no slot, shows the name as edited; a real slot does
    // not.
    EXPECT_TRUE (nameShowsEdited (-1));
    EXPECT_FALSE (nameShowsEdited (1));

    struct Case { const char* what; bool main; int quick, sample; Rect expected; };
    const int quickRowY = 80, sampleRowY = 60;
    // A marker is always 24 by 21 and sits two pixels above its row. With a quick slot it goes on
    // the quick row even when a sample slot is also set. With neither it sits beyond x 2000 at y
    // -2, out past the 720 window.
    const Case cases[] = {
        { "quick 3 over sample 7", true, 3, 7, { 15 + 156 + 66, quickRowY - 2, 24, 21 } },
        { "sample 7 only", true, -1, 7, { 15 + 156 + 154, sampleRowY - 2, 24, 21 } },
        { "neither", true, -1, -1, { 2000 + 15 + 134, -2, 24, 21 } },
        { "section quick 10", false, 10, -1, { 15 + 138 + 160 + 220, quickRowY - 2, 24, 21 } },
        { "section neither", false, -1, -1, { 2000 + 15 + 138 + 160 - 22, -2, 24, 21 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (slotMarkerBounds (c.main, c.quick, c.sample, quickRowY, sampleRowY, width, margin), c.expected) << c.what;
}

TEST (RefreshRules, KeySwitchPlaces)
{
    // Key 29 is the fourth string key, so its u is 5. The expected values fit 41 pixels per unit
    // plus 26: u 5 gives 231, and u 7.5 gives 333 after rounding down.
    EXPECT_EQ (keyOverlayX (stringKeyPlace (29)->u, width), 231);
    EXPECT_EQ (stringKeyPlace (29)->level, 23);

    // The seven string keys take u 2 to 8 in order. Keys between them, like 25 and 27, and keys
    // outside them, like 0 and 36, have no place.
    const int32_t keys[] = { 24, 26, 28, 29, 31, 33, 35 };
    for (int s = 0; s < 7; ++s)
        EXPECT_EQ (stringKeyPlace (keys[s])->u, 2.0 + s);

    for (int32_t none : { 0, 25, 27, 36 })
        EXPECT_FALSE (stringKeyPlace (none).has_value()) << none;

    // Play-mode keys have places within 36 to 44; keys 35 and 45, just outside, have none.
    EXPECT_EQ (playModeKeyPlace (43)->u, 13.0);
    EXPECT_EQ (playModeKeyPlace (44)->level, 0);
    EXPECT_EQ (playModeKeyPlace (39)->u, 10.5);
    EXPECT_FALSE (playModeKeyPlace (35).has_value());
    EXPECT_FALSE (playModeKeyPlace (45).has_value());
    EXPECT_EQ (playModeCaptionX (width), 533);
    // The unlit key's place puts its overlay past the right edge of the window.
    EXPECT_GT (keyOverlayX (unlitKey.u, width), width);

    EXPECT_STREQ (pickDirectionCaption (1), "Down P");
    EXPECT_STREQ (pickDirectionCaption (2), "Up P");
    EXPECT_STREQ (pickDirectionCaption (0), "Auto P");
    EXPECT_EQ (keyOverlayX (7.5, width), 41 * 7 + 20 + 6 + 20);
}

TEST (RefreshRules, TempoNudgeOnlyWhileTheHostTempoShows)
{
    // A nudge is needed only while the first value is 0 and the other two differ. A NaN compares
    // unequal to 128, so it needs one too, and a nonzero first value such as 90 rules the nudge
    // out.
    EXPECT_TRUE (needsTempoNudge (0.0f, 128.0f, 120.0f));
    EXPECT_FALSE (needsTempoNudge (0.0f, 128.0f, 128.0f));
    EXPECT_FALSE (needsTempoNudge (90.0f, 128.0f, 120.0f));
    EXPECT_TRUE (needsTempoNudge (0.0f, 128.0f, std::numeric_limits<float>::quiet_NaN()));
}

TEST (RefreshRules, SoundingHighlights)
{
    const SettingRowYs rows { 360, 360, 465, 465, 360, 360 };

    // With nothing sounding, every highlight is parked at y 1997 or more, out of sight.
    const auto quiet = soundingHighlightBounds ({}, rows, width, margin);
    for (const auto& r : quiet)
        EXPECT_GE (r.getY(), 1997);

    const auto muteSounding = soundingHighlightBounds ({ false, false, false, true, false, false }, rows, width, margin);
    // A sounding highlight sits 3 pixels above its row, so row 465 gives 462. The first four
    // highlights are 108 wide and the last two 128. The sixth sits at 427, not 3 above its row of
    // 360.
    EXPECT_EQ (muteSounding[3], Rect (444, 462, 108, 100));
    EXPECT_EQ (muteSounding[2].getY(), 1997);

    const auto all = soundingHighlightBounds ({ true, true, true, true, true, true }, rows, width, margin);
    const int xs[] = { 444, 306, 306, 444, 572, 572 };
    const int ys[] = { 357, 357, 462, 462, 357, 427 };
    for (size_t i = 0; i < 6; ++i)
    {
        EXPECT_EQ (all[i].getX(), xs[i]) << i;
        EXPECT_EQ (all[i].getY(), ys[i]) << i;
        EXPECT_EQ (all[i].getWidth(), i < 4 ? 108 : 128) << i;
    }
}

TEST (RefreshRules, WaveformPreviewFollowsThePressedSliderAndHoldsOneSecond)
{
    // The preview keeps state between ticks, so each test uses one object throughout.
    WaveformPreview preview;
    WaveformPreview::Input input;
    input.nowMs = 50000;

    // Nothing pressed, nothing shown: the tick places nothing.
    EXPECT_FALSE (preview.tick (input).runs);

    // With sustain pressed at 0.15 s, the sustain image and the marker come to y 208 and the
    // marker to x 132. The mute image and the harmonics row stay at 2000.
    input.pressed[WaveformPreview::sustain] = true;
    input.seconds[WaveformPreview::sustain] = 0.15f;
    auto layout = preview.tick (input);
    EXPECT_TRUE (layout.runs);
    EXPECT_EQ (layout.sustainImageY, 208);
    EXPECT_EQ (layout.muteImageY, 2000);
    EXPECT_EQ (layout.markerX, 132);
    EXPECT_EQ (layout.markerY, 208);
    EXPECT_EQ (layout.harmonicsRowY, 2000);

    // Beyond the image: only the waveform shows.
    input.seconds[WaveformPreview::sustain] = 0.4f;
    // At 0.4 s the time lies past the image, so the marker goes to 2000.
    EXPECT_EQ (preview.tick (input).markerX, 2000);

    // Released: everything goes back, and the layout repeats until a second has passed.
    input.pressed = {};
    // After release the layout keeps running with the images gone and the harmonics row back at
    // 255, even 1000 ms after the last pressed tick.
    for (uint64_t later : { 20u, 500u, 1000u })
    {
        input.nowMs = 50000 + later;
        layout = preview.tick (input);
        EXPECT_TRUE (layout.runs) << later;
        EXPECT_EQ (layout.sustainImageY, 2000);
        EXPECT_EQ (layout.markerY, 2000);
        EXPECT_EQ (layout.harmonicsRowY, 255);
    }

    // The preview stops 1001 ms after the last tick with a slider pressed, which was at 50000. The
    // second therefore counts from that tick, not from the first unpressed tick at 50020.
    input.nowMs = 51001;
    EXPECT_FALSE (preview.tick (input).runs);
}

TEST (RefreshRules, LegatoPreviewsShareTheFifthImage)
{
    WaveformPreview preview;
    WaveformPreview::Input input;
    input.nowMs = 9000;

    // Hammer-on and pull-off each bring up the same legato image at y 208, with the marker at x 13
    // for 0.05 s.
    for (auto offset : { WaveformPreview::hammerOn, WaveformPreview::pullOff })
    {
        input.pressed = {};
        input.pressed[offset] = true;
        input.seconds[offset] = 0.05f;
        const auto layout = preview.tick (input);
        EXPECT_EQ (layout.legatoImageY, 208);
        EXPECT_EQ (layout.markerX, 13);
    }

    // Two pressed at once: the later in the order wins the marker.
    input.pressed = { false, true, false, true };
    // With two slots pressed, the mute and legato images both show, and the marker takes slot 3's
    // time of 0.5 s.
    input.seconds = { 0.0f, 0.03f, 0.0f, 0.5f };
    const auto layout = preview.tick (input);
    EXPECT_EQ (layout.muteImageY, 208);
    EXPECT_EQ (layout.legatoImageY, 208);
    EXPECT_EQ (layout.markerX, 132);
}
} // namespace

namespace
{
TEST (RefreshRules, GuitarTypeBoxAndElectricOnlyControls)
{
    struct Case { int type; std::optional<int> item; int pickupY, autoChopY; };
    // Types 1 and 2 share box item 2 and are the only types that show the two controls, at 375 and
    // 230. Types 3 to 5 select their own item, and 0 and 6 select none, with both controls at
    // 2000.
    const Case cases[] = {
        { 1, 2, 375, 230 }, { 2, 2, 375, 230 }, { 3, 3, 2000, 2000 }, { 4, 4, 2000, 2000 },
        { 5, 5, 2000, 2000 }, { 0, std::nullopt, 2000, 2000 }, { 6, std::nullopt, 2000, 2000 },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (guitarTypeBoxItem (c.type), c.item) << c.type;
        EXPECT_EQ (electricOnlyYs (c.type).pickupSlider, c.pickupY) << c.type;
        EXPECT_EQ (electricOnlyYs (c.type).autoChopButton, c.autoChopY) << c.type;
    }
}

TEST (RefreshRules, ChordHelpLinesLightWithTheirKeys)
{
    struct Case { int key; std::optional<int> index; };
    // Keys 64 to 84 map straight to indices 0 to 20. Above that only 86, 88, 89, 91 and 93 have
    // lines, so 85 and 87 have none, and 94 is past the end.
    const Case cases[] = { { 64, 0 }, { 84, 20 }, { 86, 21 }, { 88, 22 }, { 89, 23 }, { 91, 24 }, { 93, 25 },
                           { 63, std::nullopt }, { 85, std::nullopt }, { 87, std::nullopt }, { 94, std::nullopt } };

    for (const auto& c : cases)
        EXPECT_EQ (chordHelpKeyIndex (c.key), c.index) << c.key;

    std::array<bool, 26> held {};
    held[24] = true;  // key 91
    int lit = 0;

    // Holding key 91 alone must light exactly one line, the single-string help.
    for (const auto& line : chordHelpLines)
        if (isHelpLineLit (line, held))
        {
            EXPECT_STREQ (line.labelName, "singleStringHelpLabel");
            ++lit;
        }

    EXPECT_EQ (lit, 1);

    held = {};
    // Index 12 is key 76, which lights the first help line but not the second.
    held[76 - 64] = true;
    EXPECT_TRUE (isHelpLineLit (chordHelpLines[0], held));
    EXPECT_FALSE (isHelpLineLit (chordHelpLines[1], held));
}
} // namespace
