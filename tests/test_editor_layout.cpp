// Where every control stands on each page and chain tab, and what hides it: the window's bounds
// checked against the layout's numbers at its fixed width of 720.

#include "EditorTestSupport.h"

#include <functional>
#include <map>

namespace
{
using Editor = TaliqAudioProcessorEditor;
using taliq::test::EditorFixture;

// One row of a bounds table: a display name for failure messages, an accessor that reaches the
// member on whichever editor the test has open, and the rectangle expected for it. The accessor is
// a function rather than a pointer so that one static table can be checked against every editor
// instance, including one reopened later in the same test.
struct BoundsCase
{
    const char* name;
    // Returns a reference into the editor passed in, so the same row works after the fixture
    // closes and reopens the window.
    std::function<juce::Component& (Editor&)> component;
    juce::Rectangle<int> bounds;
};

// Builds a BoundsCase from a member expression: #member turns the whole expression, subscripts
// included (for example sampleSlotButtons[1]), into the name, and the captureless lambda returns
// e.member as a juce::Component reference.
#define TALIQ_AT(member, x, y, w, h) { #member, [] (Editor& e) -> juce::Component& { return e.member; }, { x, y, w, h } }

// Uses EXPECT rather than ASSERT, so a single run reports every misplaced control by name instead
// of stopping at the first one.
void expectBounds (Editor& e, const std::vector<BoundsCase>& cases)
{
    for (const auto& c : cases)
        EXPECT_EQ (c.component (e).getBounds(), c.bounds) << c.name;
}

// Every child's bounds, to compare a layout before and after a round trip.
std::map<juce::Component*, juce::Rectangle<int>> allBounds (Editor& e)
{
    // Keyed by component pointer, so two snapshots compare equal only when the editor has the same
    // set of direct children with the same rectangles; children nested inside those components are
    // not part of the comparison.
    std::map<juce::Component*, juce::Rectangle<int>> bounds;

    for (auto* child : e.getChildren())
        bounds[child] = child->getBounds();

    return bounds;
}

// Adds helpers that fire a click and then drain the message queue, so each layout check sees the
// state after the click has been handled.
struct EditorLayout : public EditorFixture
{
    void selectTab (Editor& e, int tab)
    {
        // Tab numbers match TabCase::tab: 1 insert, 2 amp, 3 cabinet, and any other value selects
        // the effect tab, which the tables call 4.
        switch (tab)
        {
            case 1: e.insertTabButton.triggerClick(); break;
            case 2: e.ampTabButton.triggerClick(); break;
            case 3: e.cabinetTabButton.triggerClick(); break;
            default: e.effectTabButton.triggerClick(); break;
        }

        taliq::test::pumpQueuedMessages();   // clicks are delivered asynchronously
    }

    // The same click-then-pump sequence as selectTab, for buttons that are not tabs, such as the
    // page or amplifier buttons.
    void click (juce::Button& button)
    {
        // triggerClick alone leaves the click handler pending in the queue; without the pump that
        // follows, the bounds would still show the previous layout.
        button.triggerClick();
        taliq::test::pumpQueuedMessages();
    }
};

// Expected main-page layout with the processor in its default state: chain area closed, not in
// chord mode. Rows of repeated buttons are sampled at their ends; slot 1 sits at x 195 and slot 10
// at 393, which is 22 px per slot ((393 - 195) / 9 = 22), and the quick-load and quick-save rows
// repeat that spacing at y 53 and 78. Each key label sits 3 px below its key, e.g. panicKey at y
// 463 and panicKeyLabel at 466.
const std::vector<BoundsCase> mainPageCases {
    TALIQ_AT (loadPresetButton,          25,  10,  80,  20),
    TALIQ_AT (savePresetButton,         110,  10,  80,  20),
    TALIQ_AT (sampleSlotLabel,           20,  33, 170,  20),
    TALIQ_AT (sampleSlotButtons[1],     195,  33,  20,  17),
    TALIQ_AT (sampleSlotButtons[10],    393,  33,  20,  17),
    TALIQ_AT (quickLoadButtons[1],      195,  53,  20,  17),
    TALIQ_AT (quickSaveButtons[10],     393,  78,  20,  17),
    TALIQ_AT (masterVolLabel,           567,  10, 138,  20),
    TALIQ_AT (masterVolSlider,          596,  20,  80,  80),
    TALIQ_AT (masterVolUnitLabel,       656,  82,  40,  20),
    TALIQ_AT (guitarTypeLabel,           15, 120, 138,  20),
    TALIQ_AT (guitarTypeBox,             24, 140, 120,  20),
    TALIQ_AT (amplifierButton,           24, 170, 120,  20),
    TALIQ_AT (ampAllBypassButton,        24, 195, 120,  20),
    TALIQ_AT (downTuningLabel,           20, 230, 138,  20),
    TALIQ_AT (downTuningSlider,          39, 240,  90,  50),
    TALIQ_AT (fineTuningLabel,          128, 230, 138,  20),
    TALIQ_AT (fineTuningSlider,         147, 240,  90,  50),
    TALIQ_AT (autoChopButton,           300, 255, 120,  20),
    TALIQ_AT (autoUnisonBendButton,     438, 255, 120,  20),
    TALIQ_AT (fretboard,                 45, 275, 624, 100),
    TALIQ_AT (pickupLabel,              576, 375, 120,  20),
    TALIQ_AT (pickupSlider,             576, 390, 120,  20),
    TALIQ_AT (chordModeButton,           24, 385, 120,  20),
    TALIQ_AT (soLockButton,             162, 385, 120,  20),
    TALIQ_AT (pbDnLabel,                 15, 510, 138,  20),
    TALIQ_AT (pbDnSlider,                34, 520,  90,  50),
    TALIQ_AT (pbUpSlider,               172, 520,  90,  50),
    TALIQ_AT (vibValSlider,             310, 520,  90,  50),
    TALIQ_AT (vibNoteValLabel,          429, 510, 138,  20),
    TALIQ_AT (vibNoteValSlider,         448, 520,  90,  50),
    TALIQ_AT (stringNoiseVolLabel,      567, 510, 138,  20),
    TALIQ_AT (stringNoiseVolSlider,     586, 520,  90,  50),
    TALIQ_AT (slideButton,               34, 568,  46,  18),
    TALIQ_AT (armingButton,              89, 568,  46,  18),
    TALIQ_AT (autoReleaseButton,        468, 610, 120,  20),
    TALIQ_AT (autoReleaseTimeSlider,    586, 595,  90,  50),
    TALIQ_AT (autoReleasePButton,       468, 654, 120,  20),
    TALIQ_AT (autoReleasePVeloSlider,   586, 639,  90,  50),
    TALIQ_AT (pageButton,                24, 640, 120,  20),
    TALIQ_AT (noGlassesToggle,           24, 666,  80,  20),
    TALIQ_AT (catBgToggle,              114, 666,  50,  20),
    TALIQ_AT (versionLabel,              17, 694, 250,  20),
    // key-switch strip: white keys at keyY + 23, black keys at keyY, keyY 440
    TALIQ_AT (panicKey,                  26, 463,  38,  20),
    TALIQ_AT (slideKey,                  46, 440,  38,  20),
    TALIQ_AT (stringSelectKeyF,         231, 463,  38,  20),
    TALIQ_AT (stringSelectKeyAs,        333, 440,  38,  20),
    TALIQ_AT (playModeKeyGs,            579, 440,  38,  20),
    TALIQ_AT (playModeKeyB,             641, 463,  38,  20),
    TALIQ_AT (panicKeyLabel,             26, 466,  38,  20),
    TALIQ_AT (pickDirectionKeyLabel,    333, 443,  38,  20),
    TALIQ_AT (chord0KeyLabel,           108, 486,  38,  20),
    TALIQ_AT (chord1KeyLabel,           395, 486,  38,  20),
    TALIQ_AT (playModeLabel,            533, 410, 160,  20),
};

// Expected setting-page layout under the default guitar type. loadPresetButton,
// quickSaveButtons[1] and pageButton are listed here and on the main page at the same place, and
// the hiding test skips exactly those three. Harmonics sliders step 30 px, from slider 1 at x 177
// to slider 8 at 387 ((387 - 177) / 7 = 30).
const std::vector<BoundsCase> settingPageCases {
    TALIQ_AT (loadPresetButton,          25,  10,  80,  20),
    TALIQ_AT (quickSaveButtons[1],      195,  78,  20,  17),
    TALIQ_AT (forceUpdateSamplesButton, 195, 103, 218,  20),
    TALIQ_AT (settingFrame,               0,   0, 720, 720),
    TALIQ_AT (soundSettingTitleLabel,   158, 230, 264, 132),
    TALIQ_AT (midiChannelLabel,         567, 228, 138,  20),
    TALIQ_AT (midiChannelSlider,        596, 248,  80,  20),
    TALIQ_AT (harmonicsVolLabel,        222, 255, 138,  20),
    TALIQ_AT (harmonicsNumberLabels[1], 177, 270,  20,  20),
    TALIQ_AT (harmonicsVolSliders[1],   177, 280,  20,  80),
    TALIQ_AT (harmonicsVolSliders[8],   387, 280,  20,  80),
    TALIQ_AT (humanizerSoundLabel,       28, 255, 112,  20),
    TALIQ_AT (humanizerSoundSlider,      44, 265,  80,  80),
    TALIQ_AT (humanizerOffSetLabel,     442, 255, 112,  20),
    TALIQ_AT (humanizerOffSetSlider,    458, 265,  80,  80),
    TALIQ_AT (pickNoiseVolumeLabel,      28, 360, 112,  20),
    TALIQ_AT (pickNoiseVolumeSlider,     44, 370,  80,  80),
    TALIQ_AT (pickingStrengthLabel,     166, 360, 112,  20),
    TALIQ_AT (pickingStrengthSlider,    182, 370,  80,  80),
    TALIQ_AT (legatoSampleOffSetPLabel, 291, 360, 138,  20),
    TALIQ_AT (legatoSampleOffSetPSlider, 320, 370, 80,  80),
    TALIQ_AT (legatoSampleOffSetHLabel, 442, 360, 112,  20),
    TALIQ_AT (legatoSampleOffSetHSlider, 458, 370, 80,  80),
    TALIQ_AT (brightnessLabel,          567, 290, 138,  20),
    TALIQ_AT (brightnessSlider,         591, 300,  90,  50),
    TALIQ_AT (chordMuteSampleReleaseLabel, 567, 360, 138, 20),
    TALIQ_AT (chordMuteSampleReleaseSlider, 591, 370, 90, 50),
    TALIQ_AT (soloMuteSampleReleaseLabel, 567, 430, 138, 20),
    TALIQ_AT (soloMuteSampleReleaseSlider, 591, 440, 90, 50),
    TALIQ_AT (strummingNoiseVolLabel,    28, 465, 112,  20),
    TALIQ_AT (strummingNoiseVolSlider,   44, 475,  80,  80),
    TALIQ_AT (resonanceVolLabel,        166, 465, 112,  20),
    TALIQ_AT (resonanceVolSlider,       182, 475,  80,  80),
    TALIQ_AT (sustainOffSetLabel,       291, 465, 138,  20),
    TALIQ_AT (sustainOffSetSlider,      320, 475,  80,  80),
    TALIQ_AT (muteOffSetLabel,          429, 465, 138,  20),
    TALIQ_AT (muteOffSetSlider,         458, 475,  80,  80),
    TALIQ_AT (soundQualityLabel,        576, 505, 120,  20),
    TALIQ_AT (soundQualitySlider,       576, 525, 120,  20),
    TALIQ_AT (voicesPerGroupLabel,      153, 570, 138,  20),
    TALIQ_AT (voicesPerGroupSlider,     182, 590,  80,  20),
    TALIQ_AT (apTempoLabel,             325, 570, 138,  20),
    TALIQ_AT (apTempoSlider,            304, 590, 180,  20),
    TALIQ_AT (apNoteLabel,              531, 570, 138,  20),
    TALIQ_AT (apNoteSlider,             510, 590, 180,  20),
    TALIQ_AT (pageButton,                24, 640, 120,  20),
};

// Shared by every open tab: the backdrops and the tab column.
const std::vector<BoundsCase> openAreaCases {
    TALIQ_AT (chainBackground,            0,   0, 720, 720),
    TALIQ_AT (chainPanelBackground,     158, 110, 720, 720),
    TALIQ_AT (insertTabButton,           24, 245,  60,  20),
    TALIQ_AT (insertBypassButton,        94, 245,  20,  20),
    TALIQ_AT (ampTabButton,              24, 295,  60,  20),
    TALIQ_AT (cabinetBypassButton,       94, 345,  20,  20),
    TALIQ_AT (effectTabButton,           24, 395,  60,  20),
    TALIQ_AT (amplifierButton,           24, 170, 120,  20),
    TALIQ_AT (ampAllBypassButton,        24, 195, 120,  20),
};

// One chain tab: which tab to select, where its highlight strip must land, and the controls it
// alone shows. The same list doubles as the set that must be parked while any other tab is
// selected.
struct TabCase
{
    int tab;
    // Always 15 px above that tab's button, whose rows sit 50 px apart: insert button at 245 gives
    // 230, amp at 295 gives 280, cabinet 330, effect 380.
    int highlightY;
    std::vector<BoundsCase> shown;
};

// Frames and title labels are 720 wide or 132 tall, so they reach past the window edge; the checks
// compare exact rectangles, so those sizes are expected as they are.
const std::vector<TabCase> tabCases {
    { 1, 230, {
        TALIQ_AT (loadInsertButton,         167, 115,  80,  20),
        TALIQ_AT (saveInsertButton,         252, 115,  80,  20),
        TALIQ_AT (insertSampleSlotLabel,    162, 138, 170,  20),
        TALIQ_AT (insertSampleSlotButtons[1], 337, 138, 20, 17),
        TALIQ_AT (insertSampleSlotButtons[10], 535, 138, 20, 17),
        TALIQ_AT (insertQuickLoadButtons[1], 337, 158, 20, 17),
        TALIQ_AT (insertQuickSaveButtons[1], 337, 183, 20, 17),
        TALIQ_AT (preEQTitleLabel,          301, 205, 264, 132),
        TALIQ_AT (preEQButton,              488, 214,  40,  18),
        TALIQ_AT (insertFrame,              157, 210, 720, 720),
        TALIQ_AT (preLowCutLabel,           157, 240, 110,  20),
        TALIQ_AT (filterHP1FreqLabel,       157, 260, 110,  20),
        TALIQ_AT (filterHP1FreqSlider,      162, 270,  90,  50),
        TALIQ_AT (filterHP1QSlider,         162, 325,  90,  50),
        TALIQ_AT (preLowLabel,              267, 240, 110,  20),
        TALIQ_AT (filterEQ1OctSlider,       272, 325,  90,  50),
        TALIQ_AT (filterEQ1GainLabel,       267, 370, 110,  20),
        TALIQ_AT (filterEQ1GainSlider,      282, 380,  80,  80),
        TALIQ_AT (filterEQ3GainSlider,      502, 380,  80,  80),
        TALIQ_AT (preHighCutLabel,          597, 240, 110,  20),
        TALIQ_AT (filterLP1FreqSlider,      602, 270,  90,  50),
        TALIQ_AT (distortionLabel,          301, 472, 264, 132),
        TALIQ_AT (distortionButton,         505, 481,  40,  18),
        TALIQ_AT (distortionSlider,         392, 497,  80,  80),
        TALIQ_AT (distortionFrame,          157, 477, 720, 720),
    } },
    { 2, 280, {
        TALIQ_AT (ampPresetNameLabel,       337, 109, 300,  30),
        TALIQ_AT (loadAmpButton,            167, 115,  80,  20),
        TALIQ_AT (ampQuickSaveLabel,        162, 183, 170,  20),
        TALIQ_AT (ampGainTitleLabel,        301, 205, 264, 132),
        TALIQ_AT (ampFrame,                 157, 210, 720, 720),
        TALIQ_AT (driveLabel,               377, 240, 110,  20),
        TALIQ_AT (driveSlider,              392, 250,  80,  80),
        TALIQ_AT (ampTypeLabel,             304, 260,  36,  20),
        TALIQ_AT (ampTypeSlider,            272, 280, 100,  20),
        TALIQ_AT (cleanSlider,              502, 250,  80,  80),
        TALIQ_AT (postEQTitleLabel,         301, 343, 264, 132),
        TALIQ_AT (postEQButton,             488, 352,  40,  18),
        TALIQ_AT (postEQFrame,              157, 348, 720, 720),
        TALIQ_AT (filterEQ4FreqSlider,      272, 408,  90,  50),
        TALIQ_AT (filterEQ4OctSlider,       272, 463,  90,  50),
        TALIQ_AT (filterEQ4GainSlider,      282, 518,  80,  80),
        TALIQ_AT (postHighCutLabel,         597, 378, 110,  20),
        TALIQ_AT (ampReverbFrame,           157, 615, 720, 720),
        TALIQ_AT (ampReverbTitleLabel,      190, 610, 264, 132),
        TALIQ_AT (ampReverbSizeLabel,       167, 645, 110,  20),
        TALIQ_AT (ampReverbSizeSlider,      162, 655,  90,  50),
        TALIQ_AT (ampReverbDampSlider,      272, 655,  90,  50),
        TALIQ_AT (ampReverbWetLabel,        387, 645, 110,  20),
        TALIQ_AT (ampReverbWetSlider,       382, 655,  90,  50),
        TALIQ_AT (ampVolTitleLabel,         465, 610, 264, 132),
        TALIQ_AT (ampVolFrame,              157, 615, 720, 720),
        TALIQ_AT (ampVolLabel,              552, 645, 110,  20),
        TALIQ_AT (ampVolSlider,             547, 655,  90,  50),
        TALIQ_AT (ampVolUnitLabel,          632, 672,  40,  20),
    } },
    { 3, 330, {
        TALIQ_AT (loadCabinetButton,        167, 115,  80,  20),
        TALIQ_AT (cabinetTitleLabel,        283, 205, 300, 150),
        TALIQ_AT (cabinetFrame,             157, 210, 720, 720),
        TALIQ_AT (myHPTitleLabel,           164, 240,  78,  20),
        TALIQ_AT (myHPFreqLabel,            164, 260,  78,  20),
        TALIQ_AT (myHPFreqSlider,           168, 270,  70,  50),
        TALIQ_AT (myHPQSlider,              168, 325,  70,  50),
        TALIQ_AT (myLSGainLabel,            242, 370,  78,  20),
        TALIQ_AT (myLSGainSlider,           246, 380,  70,  50),
        TALIQ_AT (myEQ01TitleLabel,         320, 240,  78,  20),
        TALIQ_AT (myEQ05FreqSlider,         636, 270,  70,  50),
        TALIQ_AT (myEQ06TitleLabel,         164, 460,  78,  20),
        TALIQ_AT (myEQ06FreqSlider,         168, 490,  70,  50),
        TALIQ_AT (myEQ06OctSlider,          168, 545,  70,  50),
        TALIQ_AT (myEQ06GainSlider,         168, 600,  70,  50),
        TALIQ_AT (myHSGainSlider,           558, 600,  70,  50),
        TALIQ_AT (myLPTitleLabel,           632, 460,  78,  20),
        TALIQ_AT (myLPQSlider,              636, 545,  70,  50),
    } },
    { 4, 380, {
        TALIQ_AT (loadEffectButton,         167, 115,  80,  20),
        TALIQ_AT (effectQuickLoadLabel,     162, 158, 170,  20),
        TALIQ_AT (stereoTitleLabel,         301, 205, 264, 132),
        TALIQ_AT (stereoFrame,              157, 210, 720, 720),
        TALIQ_AT (stereoButton,             177, 250, 100,  40),
        TALIQ_AT (delayTitleLabel,          301, 325, 264, 132),
        TALIQ_AT (delayFrame,               157, 330, 720, 720),
        TALIQ_AT (delayButton,              177, 370, 100,  40),
        TALIQ_AT (delayLLabel,              302, 355,  60,  20),
        TALIQ_AT (delayLSlider,             302, 365,  60,  65),
        TALIQ_AT (delayRSlider,             362, 365,  60,  65),
        TALIQ_AT (delayLinkButton,          339, 360,  46,   7),
        TALIQ_AT (delayFBSlider,            442, 365,  60,  65),
        TALIQ_AT (delayWetSlider,           562, 365,  60,  65),
        TALIQ_AT (reverbTitleLabel,         301, 445, 264, 132),
        TALIQ_AT (reverbFrame,              157, 450, 720, 720),
        TALIQ_AT (reverbButton,             177, 490, 100,  40),
        TALIQ_AT (reverbSLabel,             302, 475,  60,  20),
        TALIQ_AT (reverbWetSlider,          562, 485,  60,  65),
    } },
};

TEST_F (EditorLayout, MainPagePlacesEveryControl)
{
    // open() builds the editor from the fixture's processor, whose default state puts the window
    // on the main page with the chain area closed.
    auto& e = open();
    expectBounds (e, mainPageCases);
}

// Hidden controls are not made invisible here: the checks read only positions, so hiding means
// moving a control far outside the 720 by 720 window.
TEST_F (EditorLayout, MainPageKeepsTheSettingPageTheClosedChainAreaAndTheChordHelpOutOfSight)
{
    auto& e = open();

    for (const auto& c : settingPageCases)
    {
        auto& component = c.component (e);

        // These three controls stay on screen on both pages, so they are the only setting-page
        // entries exempt from parking.
        if (&component != &e.loadPresetButton && &component != &e.quickSaveButtons[1] && &component != &e.pageButton)
        {
            EXPECT_GE (component.getY(), 2000) << c.name;
        }
    }

    // The closed chain area is parked by its y; the looser 1935 bound accepts every group in it,
    // not just those at 2000 or more.
    for (juce::Component* c : { static_cast<juce::Component*> (&e.insertTabButton), static_cast<juce::Component*> (&e.effectBypassButton),
                                static_cast<juce::Component*> (&e.chainBackground), static_cast<juce::Component*> (&e.chainPanelBackground),
                                static_cast<juce::Component*> (&e.filterEQ1GainSlider), static_cast<juce::Component*> (&e.myEQ05FreqSlider),
                                static_cast<juce::Component*> (&e.reverbButton) })
        EXPECT_GE (c->getY(), 1935);

    // The tab column moves as one block by adding 1805 to each y: insert 245 + 1805 = 2050, effect
    // 395 + 1805 = 2200, and cabinet 345 + 1805 = 2150 in the reopening test.
    EXPECT_EQ (e.insertTabButton.getY(), 2050);
    EXPECT_EQ (e.effectTabButton.getY(), 2200);
    // The help lines and the read-outs are parked sideways instead, beyond x 2024, well past the
    // window's right edge at 720.
    EXPECT_GE (e.stopHelpLabel.getX(), 2024);
    EXPECT_GE (e.positionHintPanel.getX(), 2024);
    EXPECT_GE (e.chordNameLabel.getX(), 2024);
    EXPECT_GE (e.forceUpdateSamplesButton.getY(), 2000);
    EXPECT_GE (e.resetSamplesPanel.getY(), 2000);
    EXPECT_GE (e.nameDialogPanel.getY(), 2000);
    EXPECT_GE (e.panicKeyLit.getX(), 4126);
}

TEST_F (EditorLayout, SettingPagePlacesEveryControlAndHidesTheMainPage)
{
    // Set before open() because the editor takes its starting page from the processor when it is
    // built.
    processor.settingPage = true;
    auto& e = open();
    expectBounds (e, settingPageCases);

    // The page button's text names the page the click leads to, not the page shown.
    EXPECT_EQ (e.pageButton.getButtonText(), "To Main");
    // With hidden set, the fretboard's paint draws nothing and leaves its neck image null, as the
    // fretboard tests check.
    EXPECT_TRUE (e.fretboard.hidden);

    for (juce::Component* c : { static_cast<juce::Component*> (&e.masterVolSlider), static_cast<juce::Component*> (&e.guitarTypeBox),
                                static_cast<juce::Component*> (&e.soLockButton), static_cast<juce::Component*> (&e.chordModeButton),
                                static_cast<juce::Component*> (&e.pbDnSlider), static_cast<juce::Component*> (&e.autoReleasePVeloSlider),
                                static_cast<juce::Component*> (&e.fretboard), static_cast<juce::Component*> (&e.amplifierButton),
                                static_cast<juce::Component*> (&e.panicKey), static_cast<juce::Component*> (&e.playModeLabel),
                                static_cast<juce::Component*> (&e.stopHelpLabel), static_cast<juce::Component*> (&e.noGlassesToggle),
                                static_cast<juce::Component*> (&e.settingBackground2), static_cast<juce::Component*> (&e.autoReleaseTimeSlider) })
        EXPECT_GE (c->getY(), 1935) << "below the window, at 2000 plus the group's offset";

    EXPECT_GE (e.positionHintPanel.getX(), 2024) << "read-outs stay beyond the right edge";
}

TEST_F (EditorLayout, GuitarTypeDecidesHarmonicsPickupAndAutoChop)
{
    processor.settingPage = true;
    processor.guitarType = 2;
    auto& e = open();
    // Guitar type 2 shows the harmonics sliders at their table place.
    EXPECT_EQ (e.harmonicsVolSliders[4].getY(), 280);

    processor.guitarType = 1;   // shown as electric, but the setting page has no harmonics for it
    // showPage re-lays out the current page from the processor's present state without switching
    // pages, which lets the guitar type change take effect in place.
    e.showPage();
    EXPECT_GE (e.harmonicsVolSliders[4].getY(), 2000);
    EXPECT_GE (e.harmonicsVolLabel.getY(), 2000);

    // Switches to the main page, where the pickup slider and the auto-chop button live.
    e.togglePage();

    // For types 3, 4 and 5 the pickup slider and auto-chop are parked while auto-unison-bend keeps
    // its on-screen y of 255.
    for (int type : { 3, 4, 5 })
    {
        processor.guitarType = type;
        e.showPage();
        EXPECT_GE (e.pickupSlider.getY(), 2000) << type;
        EXPECT_GE (e.autoChopButton.getY(), 2000) << type;
        EXPECT_EQ (e.autoUnisonBendButton.getY(), 255) << type;
    }

    // Going back to type 2 must restore both controls, so the hiding is recomputed on each
    // showPage rather than kept.
    processor.guitarType = 2;
    e.showPage();
    EXPECT_EQ (e.pickupSlider.getY(), 390);
    EXPECT_EQ (e.autoChopButton.getY(), 255);
}

TEST_F (EditorLayout, SoundingArticulationsLightTheirBackdropsOnTheSettingPage)
{
    // Both flags and the page are set before open(), so the lit backdrops come from the editor's
    // first layout.
    processor.isPullOffSounding = true;
    processor.isSoloMuteSounding = true;
    processor.settingPage = true;
    auto& e = open();

    // Only the backdrops of the sounding articulations come on screen: 2 and 6 for pull-off and
    // solo-mute, while 1 and 5 stay parked.
    EXPECT_EQ (e.settingBackground2.getBounds(), juce::Rectangle<int> (306, 357, 108, 100));
    EXPECT_EQ (e.settingBackground6.getBounds(), juce::Rectangle<int> (572, 427, 128, 60));
    EXPECT_GE (e.settingBackground1.getY(), 2000);
    EXPECT_GE (e.settingBackground5.getY(), 2000);

    // Leaving the setting page parks the lit backdrops as well, though both articulations are
    // still flagged as sounding.
    e.togglePage();
    EXPECT_GE (e.settingBackground2.getY(), 2000);
    EXPECT_GE (e.settingBackground6.getY(), 2000);
}

TEST_F (EditorLayout, EachChainTabShowsItsControlsAndHidesTheOthers)
{
    auto& e = open();
    // The amplifier button toggles the chain area; the ASSERT stops the test early, because none
    // of the tab checks mean anything while the area is closed.
    click (e.amplifierButton);
    ASSERT_TRUE (processor.chainAreaOpen);

    for (const auto& tab : tabCases)
    {
        SCOPED_TRACE ("tab " + std::to_string (tab.tab));
        selectTab (e, tab.tab);

        expectBounds (e, openAreaCases);
        // The highlight strip keeps x 15 and size 200 by 50 on every tab; only its y follows the
        // selected tab.
        EXPECT_EQ (e.chainTabBackground.getBounds(), juce::Rectangle<int> (15, tab.highlightY, 200, 50));
        expectBounds (e, tab.shown);

        // Every other tab's controls must be parked while this one is shown, which catches a
        // control that a tab switch forgets to move away.
        for (const auto& other : tabCases)
        {
            if (other.tab == tab.tab)
                continue;

            for (const auto& c : other.shown)
            {
                // Only entries with a positive expected y are checked; every entry in the current
                // tables passes this guard.
                if (c.bounds.getY() > 0)
                {
                    EXPECT_GE (c.component (e).getY(), 1935) << c.name;
                }
            }
        }
    }
}

TEST_F (EditorLayout, TheAreaOpensOnTheAmpTabAndKeepsItsTabAcrossClosingAndReopening)
{
    auto& e = open();
    // Opening the area the first time selects the amp tab, which puts the highlight at 280, the
    // amp row.
    click (e.amplifierButton);
    EXPECT_TRUE (processor.ampTabSelected);
    EXPECT_EQ (e.chainTabBackground.getY(), 280);

    selectTab (e, 3);
    // Closing the area with the cabinet tab selected parks its sliders and the whole tab column.
    click (e.amplifierButton);
    EXPECT_FALSE (processor.chainAreaOpen);
    EXPECT_GE (e.myHPFreqSlider.getY(), 1935);
    EXPECT_EQ (e.cabinetTabButton.getY(), 2150);

    click (e.amplifierButton);
    // Reopening returns to the cabinet tab rather than to the default amp tab, so the chosen tab
    // is kept on the processor across closing.
    EXPECT_TRUE (processor.cabinetTabSelected);
    EXPECT_EQ (e.myHPFreqSlider.getY(), 270);

    // A new window shows the area and tab the last one left.
    close();
    // The processor is a fixture member and outlives the window, so a freshly built editor reads
    // the open area and the cabinet tab from it.
    auto& reopened = open();
    EXPECT_EQ (reopened.myHPFreqSlider.getY(), 270);
    // The cabinet tab button back at 345, its on-screen row, confirms the tab column came back
    // with the area.
    EXPECT_EQ (reopened.cabinetTabButton.getY(), 345);
}

TEST_F (EditorLayout, PageAndTabRoundTripsRestoreEveryBound)
{
    auto& e = open();
    // Snapshot of every direct child on the main page with the area closed, the reference the
    // round trips must return to.
    const auto closedMain = allBounds (e);

    click (e.pageButton);
    EXPECT_TRUE (processor.settingPage);
    click (e.pageButton);
    // Going to the setting page and back must return every child to its exact rectangle, not
    // merely to somewhere on screen.
    EXPECT_EQ (allBounds (e), closedMain);

    click (e.amplifierButton);
    selectTab (e, 4);
    const auto effectTab = allBounds (e);

    // Clicking the tab already selected must leave every bound as it is.
    selectTab (e, 4);   // clicking the selected tab changes nothing
    EXPECT_EQ (allBounds (e), effectTab);

    // Visiting each of the other tabs and then the effect tab again must reproduce the effect-tab
    // snapshot, so no tab leaves a control behind.
    for (int tab : { 1, 2, 3 })
        selectTab (e, tab);

    selectTab (e, 4);
    EXPECT_EQ (allBounds (e), effectTab);

    // The page switch through the open area: the tab column and the tab come back as they were.
    e.togglePage();
    // While the setting page is shown, the open area's tab column and the effect tab's controls
    // are parked with the rest of the main page.
    EXPECT_GE (e.effectTabButton.getY(), 2000);
    EXPECT_GE (e.reverbButton.getY(), 2000);
    e.togglePage();
    EXPECT_EQ (allBounds (e), effectTab);

    // Closing the area returns to the very first snapshot, so the closed main layout does not
    // depend on which tab was last open.
    click (e.amplifierButton);
    EXPECT_EQ (allBounds (e), closedMain);
}

TEST_F (EditorLayout, ChordModeMovesThePlayControlsAsideForTheHelpLines)
{
    // Set before open() so the editor lays out the play panel in chord mode from the start.
    processor.isChordMode = true;
    auto& e = open();

    // Play controls are parked sideways by adding 2000 to x: soLockButton 162 to 2162, pbDnSlider
    // 34 to 2034, autoReleasePVeloSlider 586 to 2586, armingButton 89 to 2089, panicKey 26 to
    // 2026.
    EXPECT_EQ (e.soLockButton.getX(), 2162);
    EXPECT_EQ (e.pbDnSlider.getX(), 2034);
    EXPECT_EQ (e.autoReleasePVeloSlider.getX(), 2586);
    EXPECT_EQ (e.armingButton.getX(), 2089);
    EXPECT_EQ (e.panicKey.getX(), 2026);
    // Not every play control moves: the string noise slider and the chord mode button keep their
    // main-page rectangles.
    EXPECT_EQ (e.stringNoiseVolSlider.getBounds(), juce::Rectangle<int> (586, 520, 90, 50));
    EXPECT_EQ (e.chordModeButton.getBounds(), juce::Rectangle<int> (24, 385, 120, 20));

    // The chord name label sits 18 px below the position hint panel's top, with the same size and
    // x.
    EXPECT_EQ (e.positionHintPanel.getBounds(), juce::Rectangle<int> (488, 275, 190, 88));
    EXPECT_EQ (e.chordNameLabel.getBounds(), juce::Rectangle<int> (488, 293, 190, 88));
    EXPECT_EQ (e.positionHintLabel.getBounds(), juce::Rectangle<int> (54, 350, 500, 20));

    // Help lines are at x 24, 13 px apart, with an extra 13 px gap between groups: 408, then 434
    // (26 below), 447, 460, 486, 499, 525, 538, 551, 577, 590.
    const std::pair<juce::Label*, int> helpLines[] = {
        { &e.stopHelpLabel, 408 }, { &e.lowStrumHelpLabel, 434 }, { &e.highStrumHelpLabel, 447 },
        { &e.middleStrumHelpLabel, 460 }, { &e.allStrumHelpLabel, 486 }, { &e.muteLowestHelpLabel, 499 },
        { &e.lowMuteStrumHelpLabel, 525 }, { &e.highMuteStrumHelpLabel, 538 }, { &e.middleMuteStrumHelpLabel, 551 },
        { &e.lowestNoteHelpLabel, 577 }, { &e.singleStringHelpLabel, 590 },
    };

    // The failure message uses each label's text, so a wrong line is named by what it says.
    for (const auto& [label, y] : helpLines)
        EXPECT_EQ (label->getBounds(), juce::Rectangle<int> (24, y, 500, 500)) << label->getText();

    // Leaving chord mode brings the play controls back and sends the help away again.
    processor.isChordMode = false;
    // Lays out the play panel again after the flag change, without reopening the editor.
    e.layoutPlayPanel (0);
    EXPECT_EQ (e.soLockButton.getX(), 162);
    EXPECT_EQ (e.stopHelpLabel.getX(), 2024);
    // Back out of chord mode the position hint panel parks at 2488, its chord-mode x of 488 plus
    // the same 2000 sideways offset.
    EXPECT_EQ (e.positionHintPanel.getX(), 2488);
}
} // namespace
