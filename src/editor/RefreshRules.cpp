/*
 * Turns processor state and the editor's layout numbers into positions, captions and lit flags
 * without touching any component, so each rule can be checked with plain numbers. The editor's
 * tick calls these functions on every pass. Only WaveformPreview keeps state between calls: the
 * time its preview was last shown. Its tick must therefore be fed a rising clock. Anything to be
 * hidden gets hiddenY, which lies past the window's edge.
 */
#include "editor/RefreshRules.h"
#include "processor/PluginProcessor.h"

namespace taliq::editor
{
namespace
{
constexpr int slotPitch = 22;  // the slot buttons' step
}

juce::Rectangle<int> presetNameBounds (bool mainKind, int labelY, int editorWidth, int marginX)
{
    // With width 720 and margin 15 the column is 138, so a section's name starts at 15 + 138 + 184
    // = 337 and the main kind's at 195.
    const int x = mainKind ? marginX + 180 : marginX + columnWidth (editorWidth, marginX) + 184;
    return { x, labelY, 300, 30 };
}

juce::Rectangle<int> slotMarkerBounds (bool mainKind, int32_t quickSlot, int32_t sampleSlot,
                                       int quickRowY, int sampleRowY, int editorWidth, int marginX)
{
    // With neither slot set, slot stays -1 and rowY 0, and away adds hiddenY: x becomes rowStart -
    // 22 + 2000, far past the right edge.
    int slot = -1, rowY = 0, away = 0;

    // The quick slot wins whenever it is set, even when a sample slot is set too.
    if (quickSlot != -1)
    {
        slot = quickSlot;
        rowY = quickRowY;
    }
    else if (sampleSlot != -1)
    {
        slot = sampleSlot;
        rowY = sampleRowY;
    }
    else
    {
        away = hiddenY;
    }

    const int rowStart = mainKind ? marginX + 156 : marginX + columnWidth (editorWidth, marginX) + 160;
    return { rowStart + slotPitch * slot + away, rowY - 2, 24, 21 };
}

//==============================================================================
int keyOverlayX (double u, int editorWidth)
{
    // At width 720 a key is 670 / 16 = 41 wide and half is 20, so u = 2 gives 82 + 20 + 25 - 19 =
    // 108.
    const int keyWidth = (editorWidth - 50) / 16;
    const int half = keyWidth / 2;
    return (int) ((float) keyWidth * (float) u + (float) half + 25.0f - 19.0f);
}

std::optional<KeyPlace> stringKeyPlace (int32_t stringKey)
{
    const int32_t keys[] = { 24, 26, 28, 29, 31, 33, 35 };

    // The table's index is the string number less one, so string 1 stands at u 2 and string 7 at u
    // 8, all at the white-key level.
    for (int string = 0; string < 7; ++string)
        if (keys[string] == stringKey)
            return KeyPlace { 2.0 + string, 23 };

    return std::nullopt;
}

std::optional<KeyPlace> playModeKeyPlace (int32_t playMode)
{
    //                                36           37          38           39          40           41           42           43           44
    const KeyPlace places[] = { { 9, 23 }, { 9.5, 0 }, { 10, 23 }, { 10.5, 0 }, { 11, 23 }, { 12, 23 }, { 12.5, 0 }, { 13, 23 }, { 13.5, 0 } };

    // The range check keeps the index inside the nine-entry table; 37 maps to entry 1, {9.5, 0}, a
    // black key.
    if (playMode < 36 || playMode > 44)
        return std::nullopt;

    return places[playMode - 36];
}

int playModeCaptionX (int editorWidth)
{
    const int keyWidth = (editorWidth - 50) / 16;
    const int half = keyWidth / 2;
    // At 720: 41 * 13.5 = 553.5, plus 20 + 25 - 80 + 15, gives 533.5, truncated to 533.
    return (int) ((double) keyWidth * 13.5 + half + 25 - 80 + 15);
}

const char* pickDirectionCaption (int32_t pickDirectionKey) noexcept
{
    switch (pickDirectionKey)
    {
        case 1:  return "Down P";
        case 2:  return "Up P";
        // Every value but 1 and 2, including 0, lands here.
        default: return "Auto P";
    }
}

//==============================================================================
std::optional<int> guitarTypeBoxItem (int32_t guitarType) noexcept
{
    if (guitarType == 1 || guitarType == 2)
        return 2;

    if (guitarType >= 3 && guitarType <= 5)
        return (int) guitarType;

    return std::nullopt;
}

ElectricOnlyYs electricOnlyYs (int32_t guitarType) noexcept
{
    if (guitarType == 1 || guitarType == 2)
        return { 375, 230 };

    return { hiddenY, hiddenY };
}

//==============================================================================
std::optional<int> chordHelpKeyIndex (int key) noexcept
{
    const int index = TaliqAudioProcessor::chordHelpKeyIndex (key);
    // A negative index from the processor means the key has no held flag.
    return index >= 0 ? std::optional<int> (index) : std::nullopt;
}

// A line listing fewer than six keys has its remaining entries value-initialised to 0, which ends
// the list.
const std::array<HelpLine, 11> chordHelpLines { {
    { "stopHelpLabel",            { 64, 76 } },
    { "lowStrumHelpLabel",        { 65, 66 } },
    { "highStrumHelpLabel",       { 67, 68 } },
    { "middleStrumHelpLabel",     { 69, 70 } },
    { "allStrumHelpLabel",        { 72, 73 } },
    { "muteLowestHelpLabel",      { 74, 75 } },
    { "lowMuteStrumHelpLabel",    { 77, 78 } },
    { "highMuteStrumHelpLabel",   { 79, 80 } },
    { "middleMuteStrumHelpLabel", { 81, 82 } },
    { "lowestNoteHelpLabel",      { 83 } },
    { "singleStringHelpLabel",    { 84, 86, 88, 89, 91, 93 } },
} };

//==============================================================================
std::array<juce::Rectangle<int>, 6> soundingHighlightBounds (const SoundingRows& sounding, const SettingRowYs& rows,
                                                             int editorWidth, int marginX)
{
    const int p = columnWidth (editorWidth, marginX);
    const auto rowOrHidden = [] (bool on, int rowY) { return on ? rowY : hiddenY; };

    // Offsets in the third and fourth columns, releases in the fifth.
    const int narrow = p - 30, wide = p - 10;
    // Each highlight is centred in its column. With a column of 138, narrow is 108, so the third
    // column's box starts at margin + 276 + 69 - 54 = margin + 291.
    const int third = marginX + 2 * p + p / 2 - narrow / 2;
    const int fourth = marginX + 3 * p + p / 2 - narrow / 2;
    const int fifth = marginX + 4 * p + p / 2 - wide / 2;

    // Boxes rise 3 pixels to frame their row. A silent kind gets hiddenY - 3, which is still off
    // the window.
    return { {
        { fourth, rowOrHidden (sounding.hammerOn, rows.hammerOn) - 3, narrow, 100 },
        { third,  rowOrHidden (sounding.pullOff, rows.pullOff) - 3, narrow, 100 },
        { third,  rowOrHidden (sounding.sustain, rows.sustain) - 3, narrow, 100 },
        { fourth, rowOrHidden (sounding.mute, rows.mute) - 3, narrow, 100 },
        { fifth,  rowOrHidden (sounding.chordMute, rows.chordMute) - 3, wide, 60 },
        { fifth,  rowOrHidden (sounding.soloMute, rows.soloMute) + 67, wide, 60 },
    } };
}

//==============================================================================
WaveformPreview::Layout WaveformPreview::tick (const Input& input)
{
    Layout layout;
    bool anyPressed = false;

    // When several sliders are pressed, each sets its own image's y, but markerX is overwritten,
    // so the last pressed offset in enum order places the marker. Hammer-on and pull-off share one
    // image.
    for (int offset = 0; offset < numOffsets; ++offset)
    {
        if (! input.pressed[(size_t) offset])
            continue;

        anyPressed = true;
        layout.markerY = previewY;

        // The sustain and mute previews show 300 ms, the legato ones 1000 ms, across the image.
        const float shownMs = offset == sustain || offset == mute ? 300.0f : 1000.0f;
        auto& imageY = offset == sustain ? layout.sustainImageY
                     : offset == mute    ? layout.muteImageY
                                         : layout.legatoImageY;
        imageY = previewY;
        // A sustain offset of 0.15 s on a 264-wide image gives 150 * 264 / 300 = 132, the image's
        // middle.
        layout.markerX = (int) ((input.seconds[(size_t) offset] * 1000.0f) * ((float) input.imageWidth / shownMs));

        shown = true;
        // Every pressed tick restarts the hold, so the second is counted from the last press.
        shownAtMs = input.nowMs;
        layout.harmonicsRowY = hiddenY;
    }

    // Until the hold runs out, the default layout (images hidden, harmonics row at 255) is placed
    // on each tick, which puts the page back. After that, runs goes false and nothing is placed.
    if (input.nowMs - shownAtMs > holdMs)
        shown = false;

    layout.runs = anyPressed || shown;

    // A marker beyond the image's right edge is sent off the window instead of being drawn past
    // the image.
    if (layout.markerX > input.imageWidth)
        layout.markerX = hiddenY;

    return layout;
}
} // namespace taliq::editor
