/*
 * Builds and positions the key-switch strip for notes 21 to 47: one rectangle per key, a caption
 * on most, and lit overlays that move onto a key while the processor reports it held or chosen and
 * otherwise sit at the unlit place. switchKeysOf fixes the order the other methods index into:
 * keys 24 to 35 are entries 3 to 14, play-mode keys start at entry 15, and the three caption-less
 * keys come last. buildKeySwitchDisplay sets the stacking and styles, layoutKeySwitchDisplay sets
 * every bound from the processor's state, and resetKeyCaptionColours returns captions to their
 * unlit colours, which lighting alone never does.
 */
#include "editor/PluginEditor.h"

#include "editor/EditorControls.h"
#include "editor/ControlValueTexts.h"
#include "editor/EditorLayout.h"
#include "processor/PluginProcessor.h"

using namespace taliq::editor;

namespace
{
// The lit colour equals the black-key colour, so a lit caption on a black key looks unchanged.
constexpr uint32_t whiteCaptionColour = 0xff222222;
constexpr uint32_t blackCaptionColour = 0xffaaaaaa;
constexpr uint32_t litCaptionColour = 0xffaaaaaa;

struct SwitchKey
{
    int note;
    RectangleEditor* key;
    juce::Label* caption;     // nullptr: the key has none
    const char* text;
};

// Position of a key on the strip: white keys count 0 to 15 from the left, a black key sits half a
// step right of the white key before it.
double positionIndexOf (int note)
{
    static constexpr int whiteNotes[] = { 21, 23, 24, 26, 28, 29, 31, 33, 35, 36, 38, 40, 41, 43, 45, 47 };

    for (int i = 0; i < 16; ++i)
        if (whiteNotes[i] == note)
            return i;

    // A note one above a white key gets a half step, so 22 gives 0.5 and 25 gives 2.5; any other
    // note, such as 50, falls to the unlit place's position.
    for (int i = 0; i < 16; ++i)
        if (whiteNotes[i] == note - 1)
            return i + 0.5;

    return unlitKey.u;
}

bool isBlackKey (int note)
{
    // 22 % 12 is 10, so key 22 counts as black, while 24 % 12 is 0, which is white.
    const int inOctave = note % 12;
    return inOctave == 1 || inOctave == 3 || inOctave == 6 || inOctave == 8 || inOctave == 10;
}

// A caption's unlit colour: dark on a white key, light on a black one.
uint32_t captionColourOf (int note)
{
    return isBlackKey (note) ? blackCaptionColour : whiteCaptionColour;
}

} // namespace

// Keys 21 to 47 in order: panic, slide, string force, the string-select octave and the play-mode octave.
static std::vector<SwitchKey> switchKeysOf (TaliqAudioProcessorEditor& e)
{
    return {
        { 21, &e.panicKey, &e.panicKeyLabel, "PANIC" },
        { 22, &e.slideKey, &e.slideKeyLabel, "Slide" },
        { 23, &e.stringForceKey, &e.stringForceKeyLabel, "S Force" },
        { 24, &e.stringSelectKeyC, &e.string1KeyLabel, "S 1" },
        { 25, &e.stringSelectKeyCs, &e.noiseOffKeyLabel, "NS Off" },
        { 26, &e.stringSelectKeyD, &e.string2KeyLabel, "S 2" },
        { 27, &e.stringSelectKeyDs, &e.stringDsKeyLabel, "" },
        { 28, &e.stringSelectKeyE, &e.string3KeyLabel, "S 3" },
        { 29, &e.stringSelectKeyF, &e.string4KeyLabel, "S 4" },
        { 30, &e.stringSelectKeyFs, &e.stringFsKeyLabel, "" },
        { 31, &e.stringSelectKeyG, &e.string5KeyLabel, "S 5" },
        { 32, &e.stringSelectKeyGs, &e.stringGsKeyLabel, "" },
        { 33, &e.stringSelectKeyA, &e.string6KeyLabel, "S 6" },
        { 34, &e.stringSelectKeyAs, &e.pickDirectionKeyLabel, "Auto P" },
        { 35, &e.stringSelectKeyB, &e.string7KeyLabel, "S 7" },
        { 36, &e.playModeKeyC, &e.powerChordKeyLabel, "PC" },
        { 37, &e.playModeKeyCs, &e.powerChordMuteKeyLabel, "PC M" },
        { 38, &e.playModeKeyD, &e.powerChord5KeyLabel, "PC 5" },
        { 39, &e.playModeKeyDs, &e.powerChord5MuteKeyLabel, "PC 5 M" },
        { 40, &e.playModeKeyE, &e.noiseKeyLabel, "Noise" },
        { 41, &e.playModeKeyF, &e.powerChord4KeyLabel, "PC 4" },
        { 42, &e.playModeKeyFs, &e.powerChord4MuteKeyLabel, "PC 4 M" },
        { 43, &e.playModeKeyG, &e.soloKeyLabel, "Solo" },
        { 44, &e.playModeKeyGs, &e.soloMuteKeyLabel, "Solo M" },
        { 45, &e.playModeKeyA, nullptr, "" },
        { 46, &e.playModeKeyAs, nullptr, "" },
        { 47, &e.playModeKeyB, nullptr, "" },
    };
}

void TaliqAudioProcessorEditor::buildKeySwitchDisplay()
{
    const auto keys = switchKeysOf (*this);
    auto captionStyle = [] (int note)
    {
        return LabelStyle { juce::Justification::centredTop, nullptr, 12.0f, false, captionColourOf (note) };
    };

    // Overlays lie over their keys and under the captions.
    for (auto* c : std::initializer_list<juce::Component*> { &panicKey, &panicKeyLit, &slideKey, &slideKeyLit,
                                                             &stringForceKey, &stringForceKeyLit })
        addAndMakeVisible (c);

    // Entries 3 to 14 are the string-select keys 24 to 35; adding them before their three overlays
    // and the captions sets the stacking, since later children are drawn on top.
    for (size_t i = 3; i < 15; ++i)
        addAndMakeVisible (keys[i].key);

    for (auto* c : { &stringSelectKeyLit1, &stringSelectKeyLit2, &stringSelectKeyLit3 })
        addAndMakeVisible (c);

    // Captions of entries 0 to 14 go on after the overlays of the first three keys and of the
    // string-select octave.
    for (size_t i = 0; i < 15; ++i)
    {
        addAndMakeVisible (keys[i].caption);
        setUpLabel (*keys[i].caption, keys[i].text, captionStyle (keys[i].note));
    }

    // Play-mode keys, from 36 on, come after the string-select captions, followed by their
    // overlay, the mode label and their captions.
    for (size_t i = 15; i < keys.size(); ++i)
        addAndMakeVisible (keys[i].key);

    addAndMakeVisible (playModeKeyLit);
    addAndMakeVisible (playModeLabel);
    setUpLabel (playModeLabel, {}, { juce::Justification::centredTop, nullptr, 14.0f, false, 0xffdddddd });

    // Entries from 24 on are keys 45 to 47, which have no caption, so the loop stops before them.
    for (size_t i = 15; i < 24; ++i)
    {
        addAndMakeVisible (keys[i].caption);
        setUpLabel (*keys[i].caption, keys[i].text, captionStyle (keys[i].note));
    }

    for (auto* octaveLabel : { &chord0KeyLabel, &chord1KeyLabel })
        addAndMakeVisible (octaveLabel);

    setUpLabel (chord0KeyLabel, "C0", { juce::Justification::centredTop, nullptr, 10.0f, false, 0xffaaaaaa });
    setUpLabel (chord1KeyLabel, "C1", { juce::Justification::centredTop, nullptr, 10.0f, false, 0xffaaaaaa });
}

void TaliqAudioProcessorEditor::layoutKeySwitchDisplay (int xOffset, int keyY)
{
    const int width = getWidth();
    auto xOf = [&] (double index) { return xOffset + keyOverlayX (index, width); };
    // Black keys sit on the strip's top row and white keys 23 pixels lower; each key, caption and
    // overlay is 38 by 20.
    auto levelOf = [] (int note) { return isBlackKey (note) ? 0 : 23; };
    const auto keys = switchKeysOf (*this);

    for (const auto& k : keys)
    {
        const int x = xOf (positionIndexOf (k.note));
        k.key->setBounds (x, keyY + levelOf (k.note), 38, 20);

        if (k.caption != nullptr)
            k.caption->setBounds (x, keyY + levelOf (k.note) + 3, 38, 20);
    }

    // Index 2 is note 24 and index 9 is note 36, so C0 and C1 sit below the first keys of the
    // string-select and play-mode octaves.
    chord0KeyLabel.setBounds (xOf (2), keyY + 46, 38, 20);
    chord1KeyLabel.setBounds (xOf (9), keyY + 46, 38, 20);
    playModeLabel.setBounds (xOffset + playModeCaptionX (width), keyY - 30, 160, 20);

    // An overlay lies over its key while that key is held or chosen, else beyond the strip; a
    // lit key's caption turns light.
    auto light = [&] (RectangleEditor& overlay, std::optional<KeyPlace> place, juce::Label* caption)
    {
        // With no place the overlay goes to unlitKey; only a place lights the caption, so turning
        // a caption back is left to resetKeyCaptionColours.
        const auto at = place.value_or (unlitKey);
        overlay.setBounds (xOf (at.u), keyY + at.level, 38, 20);

        if (place.has_value() && caption != nullptr)
            caption->setColour (juce::Label::textColourId, juce::Colour (litCaptionColour));
    };

    auto heldKey = [] (int note, bool held) -> std::optional<KeyPlace>
    {
        if (! held)
            return std::nullopt;

        return KeyPlace { positionIndexOf (note), isBlackKey (note) ? 0 : 23 };
    };

    // Returns nullptr for a note with no entry or a caption-less one, such as string key 0 or
    // modes 45 to 47.
    auto captionOf = [&keys] (int note) -> juce::Label*
    {
        for (const auto& k : keys)
            if (k.note == note)
                return k.caption;

        return nullptr;
    };

    // Requires audioProcessor to be set, since it is dereferenced without a check.
    const auto& p = *audioProcessor;
    light (panicKeyLit, heldKey (21, p.isPanicHeld.get()), &panicKeyLabel);
    light (slideKeyLit, heldKey (22, p.isSlideKeyHeld.get()), &slideKeyLabel);
    light (stringForceKeyLit, heldKey (23, p.isStringForced.get()), &stringForceKeyLabel);
    light (stringSelectKeyLit2, heldKey (25, p.isNoiseOffHeld.get()), &noiseOffKeyLabel);

    // The pick-direction caption always gets its text and the lit colour; only directions 1 and 2
    // also move the overlay onto key 34.
    const int direction = p.pickDirectionKey.get();
    pickDirectionKeyLabel.setText (pickDirectionCaption (direction), juce::dontSendNotification);
    pickDirectionKeyLabel.setColour (juce::Label::textColourId, juce::Colour (litCaptionColour));
    light (stringSelectKeyLit3, heldKey (34, direction == 1 || direction == 2), nullptr);

    const int stringKey = p.stringKey.get();
    light (stringSelectKeyLit1, stringKeyPlace (stringKey), captionOf (stringKey));

    // Modes 45 to 47 have a key but no caption: only the overlay moves.
    const int mode = p.playMode.get();
    // A mode outside 36 to 47 parks the overlay at the unlit place.
    light (playModeKeyLit, mode >= 36 && mode <= 47 ? heldKey (mode, true) : std::nullopt, captionOf (mode));

    // When the mode has no caption, the label keeps its previous text.
    if (const auto caption = playModeCaption (mode))
        playModeLabel.setText (*caption, juce::dontSendNotification);
}

void TaliqAudioProcessorEditor::resetKeyCaptionColours()
{
    // Keys 45 to 47 are skipped because they have no caption.
    for (const auto& k : switchKeysOf (*this))
        if (k.caption != nullptr)
            k.caption->setColour (juce::Label::textColourId, juce::Colour (captionColourOf (k.note)));
}
