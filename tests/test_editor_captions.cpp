// The captions, texts and colours of the window's controls, and the lights of the key-switch strip.

#include "EditorTestSupport.h"

#include <functional>

namespace
{
using Editor = TaliqAudioProcessorEditor;
using EditorLooks = taliq::test::EditorFixture;

// One row of the caption table: the member's name for failure messages, an accessor that reaches
// that member in the opened window, the text it should carry, and the colour ids it should resolve
// with their expected ARGB values.
struct LookCase
{
    const char* name;
    // Taking the editor by reference lets one row reach any member of the freshly opened window,
    // array elements included, without holding a pointer across windows.
    std::function<juce::Component& (Editor&)> component;
    const char* text;                      // caption or label text; nullptr: not checked
    // Each pair is a colour id and its expected ARGB value; an empty list means the row checks
    // only its text.
    std::vector<std::pair<int, uint32_t>> colours;
};

// Expands to two initialisers, the stringised member and a lambda returning it, so TALIQ_LOOK
// (sampleSlotButtons[4]) yields the name "sampleSlotButtons[4]" and an accessor to that element.
#define TALIQ_LOOK(member) #member, [] (Editor& e) -> juce::Component& { return e.member; }

// findColour looks an id up on any component, so these four ids can be checked on buttons and
// labels alike; outline is a ComboBox id but is still read from the text buttons.
constexpr int fill = juce::TextButton::buttonColourId;
constexpr int caption = juce::TextButton::textColourOffId;
constexpr int outline = juce::ComboBox::outlineColourId;
constexpr int labelText = juce::Label::textColourId;

// Expected looks of a window opened with the fixture's processor defaults, apart from the insert B
// switch set in the test; the lit fill of the play switches is 0xffcccccc and the unlit one
// 0xff283338.
const std::vector<LookCase> lookCases {
    // play section switches: lit and unlit
    { TALIQ_LOOK (autoChopButton), "Auto Chop", { { fill, 0xffcccccc }, { caption, 0xff000000 }, { outline, 0xffaa0000 } } },
    { TALIQ_LOOK (soLockButton), "SoLock", { { fill, 0xff283338 }, { caption, 0xffe9eaea }, { outline, 0xff8e989b } } },
    { TALIQ_LOOK (chordModeButton), "Chord Mode (G-1)", { { fill, 0xff283338 } } },
    { TALIQ_LOOK (slideButton), "Slide", { { fill, 0xffcccccc } } },
    { TALIQ_LOOK (armingButton), "Arming", { { fill, 0xff283338 } } },
    { TALIQ_LOOK (autoReleasePButton), "Auto Release Plus", { { fill, 0xffcccccc } } },
    // page button, preset rows
    { TALIQ_LOOK (pageButton), "To Setting", { { fill, 0xff660000 }, { caption, 0xffffffff }, { outline, 0xff8e989b } } },
    { TALIQ_LOOK (loadPresetButton), "Load Preset", {} },
    { TALIQ_LOOK (sampleSlotButtons[4]), "4", { { fill, 0xffcccccc }, { caption, 0xff000000 }, { outline, 0xffaa0000 } } },
    { TALIQ_LOOK (quickLoadButtons[7]), "7", { { fill, 0xff000066 }, { caption, 0xffffffff }, { outline, 0xff666666 } } },
    { TALIQ_LOOK (quickSaveButtons[10]), "10", { { fill, 0xff660000 }, { caption, 0xffffffff }, { outline, 0xff666666 } } },
    { TALIQ_LOOK (forceUpdateSamplesButton), "Forced updating of sample files.", { { fill, 0xff660000 } } },
    { TALIQ_LOOK (resetSamplesMessageLabel), "Reset the Sample Preset Files to default settings.\nAre you sure?", { { labelText, 0xffffffff } } },
    { TALIQ_LOOK (nameDialogOkButton), "OK", { { fill, 0xffcccccc }, { caption, 0xff000000 }, { outline, 0xffaa0000 } } },
    // chain area
    { TALIQ_LOOK (amplifierButton), "Amplifier", { { fill, 0xff660000 }, { caption, 0xffffffff }, { outline, 0xff666666 } } },
    { TALIQ_LOOK (cabinetTabButton), "Cabinet", { { fill, 0xff660000 } } },
    { TALIQ_LOOK (ampAllBypassButton), "All Bypass", { { fill, 0xff283338 }, { caption, 0xffe9eaea }, { outline, 0xff8e989b } } },
    { TALIQ_LOOK (insertBypassButton), "B", { { fill, 0xffc9c975 }, { caption, 0xff000000 }, { outline, 0xffaa0000 } } },
    { TALIQ_LOOK (loadCabinetButton), "Load Cabinet", {} },
    { TALIQ_LOOK (effectSampleSlotLabel), "Load from Effect Sample Preset", {} },
    { TALIQ_LOOK (ampQuickSaveLabel), "Save to Amp Quick Preset", {} },
    { TALIQ_LOOK (insertQuickLoadButtons[2]), "2", { { fill, 0xff000066 } } },
    { TALIQ_LOOK (preEQButton), "OFF", { { fill, 0xff283338 } } },
    { TALIQ_LOOK (distortionButton), "ON", { { fill, 0xff283338 } } },
    { TALIQ_LOOK (stereoButton), "Stereo\nOFF", { { fill, 0xff283338 } } },
    { TALIQ_LOOK (delayButton), "Delay OFF", {} },
    { TALIQ_LOOK (reverbButton), "Reverb OFF", {} },
    { TALIQ_LOOK (delayLinkButton), "", { { fill, 0xffcccccc } } },
    { TALIQ_LOOK (postHighCutLabel), "HighCut", {} },
    { TALIQ_LOOK (preHighCutLabel), "High Cut", {} },
    { TALIQ_LOOK (filterEQ5OctLabel), "Oct", {} },
    { TALIQ_LOOK (myEQ07OctLabel), "Oct", {} },
    { TALIQ_LOOK (myLSQLabel), "Q", {} },
    { TALIQ_LOOK (myEQ10TitleLabel), "EQ10", {} },
    { TALIQ_LOOK (cabinetTitleLabel), "Cabinet Setting", {} },
    { TALIQ_LOOK (ampVolUnitLabel), "dB", {} },
    // labels of the play section, chord mode and key strip
    { TALIQ_LOOK (pickupLabel), "Pickup", { { labelText, 0xffffffff } } },
    { TALIQ_LOOK (vibNoteValLabel), "Vibrato Rate", {} },
    { TALIQ_LOOK (chordNameLabel), nullptr, { { labelText, 0xff444444 } } },
    { TALIQ_LOOK (positionHintLabel), "The current position is at the 0 fret. Move to the nearest position.", { { labelText, 0xffffffff } } },
    { TALIQ_LOOK (middleMuteStrumHelpLabel), "(A4) Middle strings Mute Down stroke, (A#4) Middle strings Mute Up stroke\n", { { labelText, 0xffffffff } } },
    { TALIQ_LOOK (panicKeyLabel), "PANIC", { { labelText, 0xff222222 } } },
    { TALIQ_LOOK (noiseOffKeyLabel), "NS Off", { { labelText, 0xffaaaaaa } } },
    { TALIQ_LOOK (powerChord5MuteKeyLabel), "PC 5 M", { { labelText, 0xffaaaaaa } } },
    { TALIQ_LOOK (powerChordKeyLabel), "PC", { { labelText, 0xffaaaaaa } } },   // play mode 36: lit
    { TALIQ_LOOK (soloKeyLabel), "Solo", { { labelText, 0xff222222 } } },
    { TALIQ_LOOK (playModeLabel), "< Power Chord >", { { labelText, 0xffdddddd } } },
    { TALIQ_LOOK (chord1KeyLabel), "C1", { { labelText, 0xffaaaaaa } } },
    // setting page
    { TALIQ_LOOK (soundSettingTitleLabel), "Sound Setting", {} },
    { TALIQ_LOOK (harmonicsNumberLabels[8]), "8", {} },
    { TALIQ_LOOK (legatoSampleOffSetHLabel), "Offset Hammer On", {} },
    { TALIQ_LOOK (voicesPerGroupLabel), "Voice of Group", {} },
    { TALIQ_LOOK (noGlassesToggle), "No Glasses", { { juce::ToggleButton::textColourId, 0xff888888 }, { juce::ToggleButton::tickColourId, 0xff888888 } } },
    { TALIQ_LOOK (catBgToggle), "?", { { juce::ToggleButton::tickDisabledColourId, 0xff888888 } } },
};

TEST_F (EditorLooks, CaptionsAndColours)
{
    *processor.is_insert_b = true;
    // The parameter is written before open() so the window is built from it; the
    // insertBypassButton row, with caption "B" and fill 0xffc9c975, depends on this state.
    auto& e = open();

    for (const auto& c : lookCases)
    {
        // Tags every failure inside this iteration with the row's member name.
        SCOPED_TRACE (c.name);
        auto& component = c.component (e);

        // A null text skips the text check; chordNameLabel's text comes from the processor's
        // recognised chord, so the row checks only its colour.
        if (c.text != nullptr)
        {
            // Toggle and text buttons both pass as juce::Button; a component that is neither a
            // button nor a label gets no text check, even with a text in its row.
            if (auto* button = dynamic_cast<juce::Button*> (&component))
            {
                EXPECT_EQ (button->getButtonText(), juce::String (c.text));
            }
            else if (auto* label = dynamic_cast<juce::Label*> (&component))
            {
                EXPECT_EQ (label->getText(), juce::String (c.text));
            }
        }

        // Each listed id is checked; on failure the id is printed in hex so it can be matched
        // against the juce colour id constants.
        for (const auto& [id, colour] : c.colours)
            EXPECT_EQ (component.findColour (id).getARGB(), colour) << std::hex << id;
    }

    // Font sizes, boldness and justification are checked one member at a time, outside the table.
    EXPECT_FLOAT_EQ (e.chordNameLabel.getFont().getHeight(), 42.0f);
    EXPECT_FLOAT_EQ (e.preEQTitleLabel.getFont().getHeight(), 28.0f);
    EXPECT_TRUE (e.presetNameLabel.getFont().isBold());
    EXPECT_EQ (e.versionLabel.getJustificationType(), juce::Justification (juce::Justification::topLeft));
    EXPECT_EQ (e.stopHelpLabel.getJustificationType(), juce::Justification (juce::Justification::left));
}

// The parameters are set to the opposite of the table's states before opening, so each fill must
// follow its parameter rather than a fixed colour.
TEST_F (EditorLooks, SwitchesTakeTheirColoursFromTheirParameters)
{
    *processor.isAutoChop = false;
    *processor.isSoLock = true;
    *processor.slideOrArming = 1;
    *processor.is_ampAllBypass = true;
    *processor.isDistortion = true;
    *processor.is_delayLink = false;
    auto& e = open();

    // autoChop off gives the unlit 0xff283338, while the table's default state shows 0xffcccccc.
    EXPECT_EQ (e.autoChopButton.findColour (fill).getARGB(), 0xff283338u);
    EXPECT_EQ (e.soLockButton.findColour (fill).getARGB(), 0xffccccccu);
    // slideOrArming 1 lights arming and leaves slide unlit, so exactly one of the pair carries
    // 0xffcccccc.
    EXPECT_EQ (e.slideButton.findColour (fill).getARGB(), 0xff283338u);
    EXPECT_EQ (e.armingButton.findColour (fill).getARGB(), 0xffccccccu);
    // The all-bypass switch uses its own lit colour, 0xffc9c975, rather than the play switches'
    // grey.
    EXPECT_EQ (e.ampAllBypassButton.findColour (fill).getARGB(), 0xffc9c975u);
    EXPECT_EQ (e.distortionButton.findColour (fill).getARGB(), 0xffccccccu);
    EXPECT_EQ (e.delayLinkButton.findColour (fill).getARGB(), 0xff283338u);
}

// A held key gets its light rectangle placed over the strip, and its label text colour changes; a
// light whose key is not held stays at an x of 4126 or more.
TEST_F (EditorLooks, HeldKeysLightTheKeySwitchStrip)
{
    // These are plain processor fields, not host parameters, so they are assigned directly rather
    // than through the parameter's operator.
    processor.isPanicHeld = true;
    processor.pickDirectionKey = 1;
    processor.stringKey = 29;
    processor.playMode = 44;
    auto& e = open();

    // A held panic key puts its light at (26, 463), 38 by 20, and turns its label to 0xffaaaaaa;
    // the caption table, with panic not held, expects 0xff222222.
    EXPECT_EQ (e.panicKeyLit.getBounds(), juce::Rectangle<int> (26, 463, 38, 20));
    EXPECT_EQ (e.panicKeyLabel.findColour (labelText).getARGB(), 0xffaaaaaau);
    // pickDirectionKey 1 shows "Down P"; the second half of the test shows 0 giving "Auto P".
    EXPECT_EQ (e.pickDirectionKeyLabel.getText(), "Down P");
    // stringKey 29 lights two of the string-select lights, Lit3 and Lit1, at different places,
    // while Lit2 stays parked at x 4126 or more.
    EXPECT_EQ (e.stringSelectKeyLit3.getBounds(), juce::Rectangle<int> (333, 440, 38, 20));
    EXPECT_EQ (e.stringSelectKeyLit1.getBounds(), juce::Rectangle<int> (231, 463, 38, 20));
    EXPECT_EQ (e.string4KeyLabel.findColour (labelText).getARGB(), 0xffaaaaaau);
    // Play mode 44 moves its light to (579, 440) and names the mode "< Solo Mute >", where the
    // table's default shows "< Power Chord >".
    EXPECT_EQ (e.playModeKeyLit.getBounds(), juce::Rectangle<int> (579, 440, 38, 20));
    EXPECT_EQ (e.playModeLabel.getText(), "< Solo Mute >");
    // Slide is not held here, so its light stays parked at x 4126 or more.
    EXPECT_GE (e.slideKeyLit.getX(), 4126);
    EXPECT_GE (e.stringSelectKeyLit2.getX(), 4126);

    processor.isPanicHeld = false;
    processor.pickDirectionKey = 0;
    processor.stringKey = 0;
    // The play panel is laid out again straight after the fields change, without reopening, so the
    // lights must move back out and the pick label must return to "Auto P".
    e.layoutPlayPanel (0);
    EXPECT_GE (e.panicKeyLit.getX(), 4126);
    EXPECT_EQ (e.pickDirectionKeyLabel.getText(), "Auto P");
    EXPECT_GE (e.stringSelectKeyLit3.getX(), 4126);
    EXPECT_GE (e.stringSelectKeyLit1.getX(), 4126);
}
} // namespace
