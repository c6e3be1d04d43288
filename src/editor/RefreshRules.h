#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>
#include <optional>

// The display refresh's rules that depend only on numbers: where the preset marks, the key-switch
// lights, the sounding highlights and the waveform preview go, and when the tempo text needs a
// nudge. The editor's 20 ms tick feeds them the processor's state and its own layout values and
// places its components where they say. Positions follow the hiding convention: 2000 is off the
// window.
namespace taliq::editor
{
inline constexpr int hiddenY = 2000;

// The layout column: a fifth of the width inside the margins (138 at 720).
constexpr int columnWidth (int editorWidth, int marginX) noexcept { return (editorWidth - 2 * marginX) / 5; }

//==============================================================================
// Preset names and slot markers. The main kind's row starts further left than the four sections'.
juce::Rectangle<int> presetNameBounds (bool mainKind, int labelY, int editorWidth, int marginX);

// A name whose settings match no stored preset (name number -1) shows in bold italic.
constexpr bool nameShowsEdited (int32_t nameNumber) noexcept { return nameNumber == -1; }

// The green marker behind the slot button last used: the quick slot when there is one, else the
// sample slot; with neither it goes right of the window.
juce::Rectangle<int> slotMarkerBounds (bool mainKind, int32_t quickSlot, int32_t sampleSlot,
                                       int quickRowY, int sampleRowY, int editorWidth, int marginX);

//==============================================================================
// The key-switch display. A key's position u counts key widths from the PANIC key (black keys
// at .5); its lit overlay stands at this x.
int keyOverlayX (double u, int editorWidth);

// Where a lit overlay sits: its u and its level (23 for a white key, 0 for a black one).
struct KeyPlace
{
    double u;
    int level;
};

// The unlit place, far right of the window.
inline constexpr KeyPlace unlitKey { 100.0, 23 };

// The string-select key 24, 26, 28, 29, 31, 33 or 35 (strings 1 to 7); none for 0 or others.
std::optional<KeyPlace> stringKeyPlace (int32_t stringKey);

// The playing-mode key of playMode 36 to 44; none for others.
std::optional<KeyPlace> playModeKeyPlace (int32_t playMode);

// The x of the caption above the playing-mode keys (533 at 720).
int playModeCaptionX (int editorWidth);

// The picking-direction key: "Down P" (1), "Up P" (2), "Auto P" (0, unlit).
const char* pickDirectionCaption (int32_t pickDirectionKey) noexcept;

//==============================================================================
// The guitar-type box: item 2 ("Electric") stands for types 1 and 2, items 3 to 5 for types 3 to
// 5; none for any other type, which leaves the box as it is.
std::optional<int> guitarTypeBoxItem (int32_t guitarType) noexcept;

// The pickup row and the Auto Chop button belong to the electric types (1 and 2).
struct ElectricOnlyYs
{
    int pickupSlider, autoChopButton;
};

ElectricOnlyYs electricOnlyYs (int32_t guitarType) noexcept;

//==============================================================================
// The chord-mode help lines: each lights while one of its keys is held. Key 64 to 84 is held in
// chordHelpKeyHeld[key - 64], keys 86, 88, 89, 91 and 93 in entries 21 to 25.
std::optional<int> chordHelpKeyIndex (int key) noexcept;

struct HelpLine
{
    const char* labelName;
    std::array<int, 6> keys;   // 0 ends the list
};

extern const std::array<HelpLine, 11> chordHelpLines;

// True while a key of the line is held, given the held flags.
template <typename HeldFlags>
bool isHelpLineLit (const HelpLine& line, const HeldFlags& held)
{
    for (int key : line.keys)
        if (const auto index = chordHelpKeyIndex (key); index.has_value() && held[(size_t) *index])
            return true;

    return false;
}

//==============================================================================
// The alternate-picking tempo slider shows the host's tempo while its value is 0; a slider redraws
// its text only when its value moves, so the refresh nudges it when the shown tempo is stale.
constexpr bool needsTempoNudge (float apTempo, float hostTempo, float shownTempo) noexcept
{
    return apTempo == 0.0f && ! (shownTempo == hostTempo);
}

//==============================================================================
// The six sounding highlights of the setting page, in the order settingBackground1 to 6: hammer-on,
// pull-off, sustain, mute, chord mute, solo mute.
struct SoundingRows
{
    bool hammerOn, pullOff, sustain, mute, chordMute, soloMute;
};

struct SettingRowYs
{
    int hammerOn, pullOff, sustain, mute, chordMute, soloMute;
};

// Each highlight at its row while its kind sounds, else off the window.
std::array<juce::Rectangle<int>, 6> soundingHighlightBounds (const SoundingRows& sounding, const SettingRowYs& rows,
                                                             int editorWidth, int marginX);

//==============================================================================
// The waveform preview that replaces the harmonics row while one of the four offset sliders is
// pressed. Whether a slider is pressed comes from the editor, so tests drive it by hand.
class WaveformPreview
{
public:
    enum Offset
    {
        sustain,   // previewed on the second image
        mute,      // the third image
        hammerOn,  // the fifth image, as is
        pullOff,   // the pull-off
        numOffsets
    };

    struct Input
    {
        std::array<bool, numOffsets> pressed {};
        std::array<float, numOffsets> seconds {};  // the offsets' parameter values
        uint64_t nowMs = 0;
        int imageWidth = 264;
    };

    struct Layout
    {
        bool runs = false;             // false: the tick places nothing
        int sustainImageY = hiddenY;   // waveImage2
        int muteImageY = hiddenY;      // waveImage3
        int legatoImageY = hiddenY;    // waveImage5
        int markerX = 0;               // from the image's left edge; 2000 when beyond it
        int markerY = hiddenY;
        int harmonicsRowY = 255;
    };

    static constexpr int previewY = 208;
    static constexpr uint64_t holdMs = 1000;

    // One tick: the preview of every pressed slider, and the layout to place (also during the
    // second after the last press, which puts everything back).
    Layout tick (const Input& input);

private:
    bool shown = false;
    uint64_t shownAtMs = 0;
};
} // namespace taliq::editor
