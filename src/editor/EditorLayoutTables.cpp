/*
 * Builds the editor's layout as data: each function returns a vector of Placement rows for one
 * area, and applyPlacements turns the rows into component bounds in table order. A row stores a
 * pointer to one of the editor's y members rather than its value, so the y is read only when the
 * table is applied; the same table, applied after the member has changed, moves the control. The
 * chain-area functions take their component groups from helpers in ChainAreaRows.h
 * (tabPresetRowOf, equaliserColumnsOf, cabinetBandsOf, delayKnobsOf, reverbKnobsOf) and lay each
 * group out with the same column arithmetic. Only bounds are set here; visibility and z-order are
 * not touched.
 */
#include "editor/ChainAreaRows.h"
#include "editor/EditorLayout.h"

// The window's bounds, one table per area, one row per control: x, the y member the row follows
// (or none for a fixed y), the offset from it, width and height. Values are on the 720-pixel
// grid: margin 15, column 138, half column 69; the effect-chain panel starts at x 157 and is 552
// wide (equaliser columns of 110, cabinet columns of 78).
namespace taliq::editor
{
// Rows are applied in order, so if a component appears in two rows of one table, the later row
// decides its bounds. Every row's component pointer is dereferenced, so a table must hold no null
// component.
void applyPlacements (const PlacementTable& table, int xOffset)
{
    for (const auto& row : table)
    {
        // The anchor is read now, not when the table was built. For example, an anchor holding 100
        // with dy 25 gives y 125; after the member is set to 2000, the same row gives 2025, below
        // the 720-high window. A row with no anchor always lands at dy.
        const int y = (row.anchorY != nullptr ? *row.anchorY : 0) + row.dy;
        // xOffset shifts only x. Applying chordReadoutPlacements with an offset of 2000 moves
        // positionHintPanel from 488 to 2488, off the window's right edge, with its y unchanged.
        row.component->setBounds (row.x + xOffset, y, row.width, row.height);
    }
}

namespace
{
// The panel is 552 wide, so it ends at 709 and leaves roughly one margin before the window's
// 720-pixel edge.
constexpr int chainLeft = 157;       // left edge of the chain panel
// 157 + 552 / 2 = 433. The equaliser titles centre on it: 433 - 132 with a width of 264 spans 301
// to 565.
constexpr int chainCentre = 433;     // its centre
// Five columns of 110 take 550 of the panel's 552 pixels.
constexpr int eqColumnWidth = 110;
} // namespace

//==================================================================================================
// Main page

PlacementTable playControlPlacements (TaliqAudioProcessorEditor& e)
{
    // Each label and its knob follow the same y member. The label sits at the member's value and
    // the 90-wide knob 10 below it, 19 to the right of the 138-wide label's x (15 to 34, 153 to
    // 172), which roughly centres it. The auto-release knobs use dy -15 so they stand beside and
    // above their button rather than under it.
    return {
        //  control                        x    y member                      dy   w    h
        { &e.soLockButton,                162, &e.soLockButtonY,             0,   120, 20 },
        { &e.autoChopButton,              300, &e.autoChopButtonY,           25,  120, 20 },
        { &e.autoUnisonBendButton,        438, &e.autoUnisonBendButtonY,     25,  120, 20 },
        { &e.pbDnLabel,                    15, &e.pbDnSliderY,               0,   138, 20 },
        { &e.pbDnSlider,                   34, &e.pbDnSliderY,               10,  90,  50 },
        { &e.pbUpLabel,                   153, &e.pbUpSliderY,               0,   138, 20 },
        { &e.pbUpSlider,                  172, &e.pbUpSliderY,               10,  90,  50 },
        { &e.vibValLabel,                 291, &e.vibValSliderY,             0,   138, 20 },
        { &e.vibValSlider,                310, &e.vibValSliderY,             10,  90,  50 },
        { &e.vibNoteValLabel,             429, &e.vibNoteValSliderY,         0,   138, 20 },
        { &e.vibNoteValSlider,            448, &e.vibNoteValSliderY,         10,  90,  50 },
        { &e.autoReleaseButton,           468, &e.autoReleaseButtonY,        0,   120, 20 },
        { &e.autoReleaseTimeSlider,       586, &e.autoReleaseTimeSliderY,    -15, 90,  50 },
        { &e.autoReleasePButton,          468, &e.autoReleasePButtonY,       0,   120, 20 },
        { &e.autoReleasePVeloSlider,      586, &e.autoReleasePVeloSliderY,   -15, 90,  50 },
        { &e.slideButton,                  34, &e.slideButtonY,              0,   46,  18 },
        { &e.armingButton,                 89, &e.armingButtonY,             0,   46,  18 },
    };
}

// The string-noise knob keeps its place in chord mode.
PlacementTable stringNoisePlacements (TaliqAudioProcessorEditor& e)
{
    // Kept apart from playControlPlacements so it can be applied on its own; label at 567 and knob
    // at 586 follow the same 19-pixel inset as the other knobs.
    return {
        { &e.stringNoiseVolLabel,         567, &e.stringNoiseVolSliderY,     0,   138, 20 },
        { &e.stringNoiseVolSlider,        586, &e.stringNoiseVolSliderY,     10,  90,  50 },
    };
}

// Shown in chord mode (x shift 0), else 2000 to the right.
PlacementTable chordReadoutPlacements (TaliqAudioProcessorEditor& e)
{
    // The first three rows have no anchor, so their y is fixed at 275, 293 and 350 whatever the
    // editor's members hold. The help lines follow the chord-mode button in 13-pixel steps, with
    // an empty 13-pixel line between groups: 23, then 49, 62, 75, then 101, 114, and so on to 205.
    // Each help label is 500 by 500, much taller than one line of text.
    return {
        { &e.positionHintPanel,           488, nullptr,                      275, 190, 88 },
        { &e.chordNameLabel,              488, nullptr,                      293, 190, 88 },
        { &e.positionHintLabel,            54, nullptr,                      350, 500, 20 },
        { &e.stopHelpLabel,                24, &e.chordModeButtonY,          23,  500, 500 },
        { &e.lowStrumHelpLabel,            24, &e.chordModeButtonY,          49,  500, 500 },
        { &e.highStrumHelpLabel,           24, &e.chordModeButtonY,          62,  500, 500 },
        { &e.middleStrumHelpLabel,         24, &e.chordModeButtonY,          75,  500, 500 },
        { &e.allStrumHelpLabel,            24, &e.chordModeButtonY,          101, 500, 500 },
        { &e.muteLowestHelpLabel,          24, &e.chordModeButtonY,          114, 500, 500 },
        { &e.lowMuteStrumHelpLabel,        24, &e.chordModeButtonY,          140, 500, 500 },
        { &e.highMuteStrumHelpLabel,       24, &e.chordModeButtonY,          153, 500, 500 },
        { &e.middleMuteStrumHelpLabel,     24, &e.chordModeButtonY,          166, 500, 500 },
        { &e.lowestNoteHelpLabel,          24, &e.chordModeButtonY,          192, 500, 500 },
        { &e.singleStringHelpLabel,        24, &e.chordModeButtonY,          205, 500, 500 },
    };
}

// The master knob is 80 by 80 at x 596, so it spans 596 to 676; the unit label at 656 with dy 72
// sits at its lower right. The guitar-type box is 20 below its label, so the two stack without
// overlap.
PlacementTable fixedMainPagePlacements (TaliqAudioProcessorEditor& e)
{
    return {
        { &e.masterVolLabel,              567, &e.masterVolSliderY,          0,   138, 20 },
        { &e.masterVolSlider,             596, &e.masterVolSliderY,          10,  80,  80 },
        { &e.masterVolUnitLabel,          656, &e.masterVolSliderY,          72,  40,  20 },
        { &e.chordModeButton,              24, &e.chordModeButtonY,          0,   120, 20 },
        { &e.downTuningLabel,              20, &e.downTuningSliderY,         0,   138, 20 },
        { &e.downTuningSlider,             39, &e.downTuningSliderY,         10,  90,  50 },
        { &e.fineTuningLabel,             128, &e.fineTuningSliderY,         0,   138, 20 },
        { &e.fineTuningSlider,            147, &e.fineTuningSliderY,         10,  90,  50 },
        { &e.pickupLabel,                 576, &e.pickupSliderY,             0,   120, 20 },
        { &e.pickupSlider,                576, &e.pickupSliderY,             15,  120, 20 },
        { &e.guitarTypeLabel,              15, &e.guitarTypeBoxY,            0,   138, 20 },
        { &e.guitarTypeBox,                24, &e.guitarTypeBoxY,            20,  120, 20 },
    };
}

// The reset-samples confirmation rows have no anchor and dy 2000, so applying this table always
// puts them below the window; no editor y member can bring them up through this table.
PlacementTable mainPresetRowPlacements (TaliqAudioProcessorEditor& e)
{
    PlacementTable table {
        { &e.loadPresetButton,             25, &e.loadPresetY,               0,   80,  20 },
        { &e.savePresetButton,            110, &e.savePresetY,               0,   80,  20 },
        { &e.forceUpdateSamplesButton,    195, &e.forceUpdateSamplesButtonY, 0,   218, 20 },
        { &e.resetSamplesMessageLabel,    195, nullptr,                      2000, 218, 20 },
        { &e.resetSamplesPanel,           195, nullptr,                      2000, 218, 68 },
        { &e.resetSamplesOkButton,        222, nullptr,                      2000, 60,  20 },
        { &e.resetSamplesCancelButton,    307, nullptr,                      2000, 60,  20 },
        { &e.sampleSlotLabel,              20, &e.sampleRowY,                0,   170, 20 },
        { &e.quickLoadLabel,               20, &e.quickLoadRowY,             0,   170, 20 },
        { &e.quickSaveLabel,               20, &e.quickSaveRowY,             0,   170, 20 },
    };

    // Slot button n of each row at x 173 + 22 n (195 to 393).
    for (int n = 1; n <= 10; ++n)
    {
        // 22 is the 20-wide button plus a 2-pixel gap. Index 0 of each array is skipped, matching
        // addSlotRows, which also fills buttons 1 to 10 only.
        table.push_back ({ &e.sampleSlotButtons[n], 173 + 22 * n, &e.sampleRowY, 0, 20, 17 });
        table.push_back ({ &e.quickLoadButtons[n], 173 + 22 * n, &e.quickLoadRowY, 0, 20, 17 });
        table.push_back ({ &e.quickSaveButtons[n], 173 + 22 * n, &e.quickSaveRowY, 0, 20, 17 });
    }

    // 10 fixed rows plus 3 × 10 slot buttons: 40 rows.
    return table;
}

// The four tab rows are 50 apart from tabRowY + 50 to tabRowY + 200. Each bypass button sits at
// 94, which is 24 + 60 + 10: a 10-pixel gap after its 60-wide tab.
PlacementTable tabColumnPlacements (TaliqAudioProcessorEditor& e)
{
    return {
        { &e.amplifierButton,              24, &e.amplifierButtonY,          0,   120, 20 },
        { &e.ampAllBypassButton,           24, &e.allBypassButtonY,          0,   120, 20 },
        { &e.insertTabButton,              24, &e.tabRowY,                   50,  60,  20 },
        { &e.insertBypassButton,           94, &e.tabRowY,                   50,  20,  20 },
        { &e.ampTabButton,                 24, &e.tabRowY,                   100, 60,  20 },
        { &e.ampBypassButton,              94, &e.tabRowY,                   100, 20,  20 },
        { &e.cabinetTabButton,             24, &e.tabRowY,                   150, 60,  20 },
        { &e.cabinetBypassButton,          94, &e.tabRowY,                   150, 20,  20 },
        { &e.effectTabButton,              24, &e.tabRowY,                   200, 60,  20 },
        { &e.effectBypassButton,           94, &e.tabRowY,                   200, 20,  20 },
    };
}

//==================================================================================================
// Setting page

PlacementTable settingPagePlacements (TaliqAudioProcessorEditor& e)
{
    // The title stands left of the first waveform preview's middle.
    const int titleX = windowWidth / 2 - e.waveImage2.waveImage1.getWidth() / 2 - 70;

    // windowWidth / 2 is 360. For a preview 200 wide, titleX is 360 - 100 - 70 = 190. The
    // preview's width is read when the table is built, so it must be set before this function
    // runs.
    PlacementTable table {
        { &e.settingFrame,                  0, &e.settingFrameY,             0,   720, 720 },
        { &e.soundSettingTitleLabel,   titleX, &e.soundSettingTitleLabelY,   0,   264, 132 },
        { &e.midiChannelLabel,            567, &e.midiChannelRowY,           0,   138, 20 },
        { &e.midiChannelSlider,           596, &e.midiChannelRowY,           20,  80,  20 },
        { &e.harmonicsVolLabel,           222, &e.harmonicsRowY,             0,   138, 20 },
    };

    // Eight harmonic faders 30 apart, from x 177 (n = 1) to 387 (n = 8). The number label is 15
    // below the row's y and the 20 × 80 fader 25 below. Index 0 is not placed.
    for (int n = 1; n <= 8; ++n)
    {
        table.push_back ({ &e.harmonicsNumberLabels[n], 177 + 30 * (n - 1), &e.harmonicsRowY, 15, 20, 20 });
        table.push_back ({ &e.harmonicsVolSliders[n], 177 + 30 * (n - 1), &e.harmonicsRowY, 25, 20, 80 });
    }

    // Appended after the faders so the table keeps the order title, MIDI channel, harmonics, then
    // the rest.
    table.insert (table.end(), {
        { &e.humanizerSoundLabel,          28, &e.humanizerSoundRowY,        0,   112, 20 },
        { &e.humanizerSoundSlider,         44, &e.humanizerSoundRowY,        10,  80,  80 },
        { &e.humanizerOffSetLabel,        442, &e.humanizerOffSetRowY,       0,   112, 20 },
        { &e.humanizerOffSetSlider,       458, &e.humanizerOffSetRowY,       10,  80,  80 },
        { &e.pickNoiseVolumeLabel,         28, &e.pickNoiseVolumeRowY,       0,   112, 20 },
        { &e.pickNoiseVolumeSlider,        44, &e.pickNoiseVolumeRowY,       10,  80,  80 },
        { &e.pickingStrengthLabel,        166, &e.pickingStrengthRowY,       0,   112, 20 },
        { &e.pickingStrengthSlider,       182, &e.pickingStrengthRowY,       10,  80,  80 },
        { &e.legatoSampleOffSetPLabel,    291, &e.legatoSampleOffSetPRowY,   0,   138, 20 },
        { &e.legatoSampleOffSetPSlider,   320, &e.legatoSampleOffSetPRowY,   10,  80,  80 },
        { &e.legatoSampleOffSetHLabel,    442, &e.legatoSampleOffSetHRowY,   0,   112, 20 },
        { &e.legatoSampleOffSetHSlider,   458, &e.legatoSampleOffSetHRowY,   10,  80,  80 },
        { &e.brightnessLabel,             567, &e.brightnessRowY,            0,   138, 20 },
        { &e.brightnessSlider,            591, &e.brightnessRowY,            10,  90,  50 },
        { &e.chordMuteSampleReleaseLabel, 567, &e.chordMuteSampleReleaseRowY, 0,  138, 20 },
        { &e.chordMuteSampleReleaseSlider, 591, &e.chordMuteSampleReleaseRowY, 10, 90, 50 },
        { &e.soloMuteSampleReleaseLabel,  567, &e.soloMuteSampleReleaseRowY, 0,   138, 20 },
        { &e.soloMuteSampleReleaseSlider, 591, &e.soloMuteSampleReleaseRowY, 10,  90,  50 },
        { &e.strummingNoiseVolLabel,       28, &e.strummingNoiseVolRowY,     0,   112, 20 },
        { &e.strummingNoiseVolSlider,      44, &e.strummingNoiseVolRowY,     10,  80,  80 },
        { &e.resonanceVolLabel,           166, &e.resonanceVolRowY,          0,   112, 20 },
        { &e.resonanceVolSlider,          182, &e.resonanceVolRowY,          10,  80,  80 },
        { &e.sustainOffSetLabel,          291, &e.sustainOffSetRowY,         0,   138, 20 },
        { &e.sustainOffSetSlider,         320, &e.sustainOffSetRowY,         10,  80,  80 },
        { &e.muteOffSetLabel,             429, &e.muteOffSetRowY,            0,   138, 20 },
        { &e.muteOffSetSlider,            458, &e.muteOffSetRowY,            10,  80,  80 },
        { &e.soundQualityLabel,           576, &e.soundQualityRowY,          0,   120, 20 },
        { &e.soundQualitySlider,          576, &e.soundQualityRowY,          20,  120, 20 },
    });

    // Rows reach setBounds in this order when applyPlacements runs.
    return table;
}

// Dark backdrops that light behind a setting while a note of its kind sounds.
PlacementTable settingBackdropPlacements (TaliqAudioProcessorEditor& e)
{
    // Each backdrop brackets the knob column it lights: 306 + 108 = 414 contains the 80-wide knob
    // at 320 to 400, 444 to 552 contains 458 to 538, and 572 to 700 contains the 90-wide release
    // knobs at 591 to 681. Each backdrop has its own y member, so moving a knob's row member does
    // not move its backdrop.
    return {
        { &e.settingBackground2,          306, &e.pullOffBackdropY,          0,   108, 100 },
        { &e.settingBackground1,          444, &e.hammerOnBackdropY,         0,   108, 100 },
        { &e.settingBackground3,          306, &e.sustainBackdropY,          0,   108, 100 },
        { &e.settingBackground4,          444, &e.muteBackdropY,             0,   108, 100 },
        { &e.settingBackground5,          572, &e.chordMuteBackdropY,        0,   128, 60 },
        { &e.settingBackground6,          572, &e.soloMuteBackdropY,         0,   128, 60 },
    };
}

PlacementTable settingLowerRowPlacements (TaliqAudioProcessorEditor& e)
{
    // The tempo and note sliders are 180 wide and start 21 pixels left of their labels' x, so each
    // is wider than its 138-wide label on both sides.
    return {
        { &e.pageButton,                   24, &e.pageButtonY,               0,   120, 20 },
        { &e.noGlassesToggle,              24, &e.noGlassesToggleY,          0,   80,  20 },
        { &e.catBgToggle,                 114, &e.catBgToggleY,              0,   50,  20 },
        { &e.voicesPerGroupLabel,         153, &e.voicesPerGroupRowY,        0,   138, 20 },
        { &e.voicesPerGroupSlider,        182, &e.voicesPerGroupRowY,        20,  80,  20 },
        { &e.apTempoLabel,                325, &e.apTempoRowY,               0,   138, 20 },
        { &e.apTempoSlider,               304, &e.apTempoRowY,               20,  180, 20 },
        { &e.apNoteLabel,                 531, &e.apNoteRowY,                0,   138, 20 },
        { &e.apNoteSlider,                510, &e.apNoteRowY,                20,  180, 20 },
    };
}

//==================================================================================================
// Effect-chain area

PlacementTable chainBackdropPlacements (TaliqAudioProcessorEditor& e)
{
    // The panel background starts at 158, one pixel right of chainLeft, while its frames start at
    // 157.
    return {
        { &e.chainBackground,               0, &e.chainBackgroundY,          0,   720, 720 },
        { &e.chainTabBackground,           15, &e.chainTabHighlightY,        0,   200, 50 },
        { &e.chainPanelBackground,        158, &e.chainPanelY,               0,   720, 720 },
    };
}

// All five rows and the thirty slot buttons come from the group tabPresetRowOf returns for this
// kind, including the y members they follow, so one function lays out whichever kind is asked for.
PlacementTable tabPresetRowPlacements (TaliqAudioProcessorEditor& e, int kind)
{
    const auto row = tabPresetRowOf (e, kind);

    PlacementTable table {
        { &row.loadButton,                167, &row.loadSaveY,               0,   80,  20 },
        { &row.saveButton,                252, &row.loadSaveY,               0,   80,  20 },
        { &row.sampleLabel,               162, &row.sampleRowY,              0,   170, 20 },
        { &row.quickLoadLabel,            162, &row.quickLoadRowY,           0,   170, 20 },
        { &row.quickSaveLabel,            162, &row.quickSaveRowY,           0,   170, 20 },
    };

    // Slot button n of each row at x 337 + 22 (n - 1) (337 to 535).
    for (int n = 1; n <= 10; ++n)
    {
        // Tied to chainLeft rather than a literal x, so the three rows move with the panel's left
        // edge; the 22-pixel pitch matches the main page's slot rows.
        const int x = chainLeft + 180 + 22 * (n - 1);
        table.push_back ({ &row.sampleButtons[n], x, &row.sampleRowY, 0, 20, 17 });
        table.push_back ({ &row.quickLoadButtons[n], x, &row.quickLoadRowY, 0, 20, 17 });
        table.push_back ({ &row.quickSaveButtons[n], x, &row.quickSaveRowY, 0, 20, 17 });
    }

    return table;
}

namespace
{
// The pre or post equaliser: title, switch and frame, then its five columns at x 157 + 110 j;
// frequency knobs on the first row, Q or width on the second, the bands' gains on the third.
void addEqualiserPlacements (PlacementTable& table, TaliqAudioProcessorEditor& e, bool post)
{
    // The pre equaliser goes with the insert frame and the post equaliser with its own frame. Each
    // reads three different y members, so the two can be placed at different heights with the same
    // code.
    const int32_t* frequencyRow = post ? &e.postEQFreqRowY : &e.preEQFreqRowY;
    const int32_t* secondRow = post ? &e.postEQOctRowY : &e.preEQOctRowY;
    const int32_t* gainRow = post ? &e.postEQGainRowY : &e.preEQGainRowY;

    // The title is 264 wide at chainCentre - 132, so it is centred on 433. The switch sits 55
    // right of centre at x 488, 9 pixels lower than the title's top (dy -56 against -65).
    table.insert (table.end(), {
        { post ? &e.postEQTitleLabel : &e.preEQTitleLabel, chainCentre - 132, frequencyRow, -65, 264, 132 },
        { post ? &e.postEQButton : &e.preEQButton,         chainCentre + 55,  frequencyRow, -56, 40,  18 },
        { post ? static_cast<juce::Component*> (&e.postEQFrame) : &e.insertFrame,
          chainLeft, post ? &e.postEQFrameY : &e.insertFrameY, 0, 720, 720 },
    });

    // j counts the columns as they arrive, so column j starts at 157 + 110 j: 157, 267, 377, 487,
    // 597.
    int j = 0;

    for (const auto& column : equaliserColumnsOf (e, post))
    {
        // j++ takes the current column number before counting up, so the first column is at
        // chainLeft itself.
        const int x = chainLeft + eqColumnWidth * j++;
        table.insert (table.end(), {
            { column.heading,             x,     frequencyRow, -30, eqColumnWidth, 20 },
            { column.frequency.caption,   x,     frequencyRow, -10, eqColumnWidth, 20 },
            { column.frequency.slider,    x + 5, frequencyRow, 0,   90, 50 },
            { column.second.caption,      x,     secondRow,    -10, eqColumnWidth, 20 },
            { column.second.slider,       x + 5, secondRow,    0,   90, 50 },
        });

        // Only the gain slider is checked: a column with a gain slider must also have a gain
        // caption, as both are dereferenced when the table is applied. The 80-wide knob at x + 15
        // ends at x + 95, the same right edge as the 90-wide knobs at x + 5.
        if (column.gain.slider != nullptr)
            table.insert (table.end(), {
                { column.gain.caption,    x,      gainRow,     -10, eqColumnWidth, 20 },
                { column.gain.slider,     x + 15, gainRow,     0,   80, 80 },
            });
    }
}
} // namespace

// The pre equaliser's rows come first, then the distortion block. The distortion knob at 392, 80
// wide, spans 392 to 472, close to the panel's centre line, and its title at 301 is aligned with
// the equaliser titles.
PlacementTable insertPanelPlacements (TaliqAudioProcessorEditor& e)
{
    PlacementTable table;
    addEqualiserPlacements (table, e, false);

    table.insert (table.end(), {
        { &e.distortionLabel,             301, &e.distortionRowY,            -25, 264, 132 },
        { &e.distortionButton,            505, &e.distortionRowY,            -16, 40,  18 },
        { &e.distortionSlider,            392, &e.distortionRowY,            0,   80,  80 },
        { &e.distortionFrame,             157, &e.distortionFrameY,          0,   720, 720 },
    });

    return table;
}

// The amp block comes first, then the post equaliser, then reverb and volume. The type slider's
// 100-pixel width at 272 spans 272 to 372, under the narrow 36-wide type label at 304.
PlacementTable ampPanelPlacements (TaliqAudioProcessorEditor& e)
{
    PlacementTable table {
        { &e.ampGainTitleLabel,           301, &e.ampRowY,                   -45, 264, 132 },
        { &e.ampFrame,                    157, &e.ampFrameY,                 0,   720, 720 },
        { &e.ampTypeLabel,                304, &e.ampRowY,                   10,  36,  20 },
        { &e.ampTypeSlider,               272, &e.ampRowY,                   30,  100, 20 },
        { &e.driveLabel,                  377, &e.ampRowY,                   -10, 110, 20 },
        { &e.driveSlider,                 392, &e.ampRowY,                   0,   80,  80 },
        { &e.cleanLabel,                  487, &e.ampRowY,                   -10, 110, 20 },
        { &e.cleanSlider,                 502, &e.ampRowY,                   0,   80,  80 },
    };

    // The post equaliser's rows sit between the amp block and the reverb block, following the
    // post-EQ y members rather than ampRowY.
    addEqualiserPlacements (table, e, true);

    table.insert (table.end(), {
        { &e.ampReverbFrame,              157, &e.ampReverbFrameY,           0,   720, 720 },
        { &e.ampReverbTitleLabel,         190, &e.ampReverbRowY,             -45, 264, 132 },
        { &e.ampReverbSizeLabel,          167, &e.ampReverbRowY,             -10, 110, 20 },
        { &e.ampReverbSizeSlider,         162, &e.ampReverbRowY,             0,   90,  50 },
        { &e.ampReverbDampLabel,          277, &e.ampReverbRowY,             -10, 110, 20 },
        { &e.ampReverbDampSlider,         272, &e.ampReverbRowY,             0,   90,  50 },
        { &e.ampReverbWetLabel,           387, &e.ampReverbRowY,             -10, 110, 20 },
        { &e.ampReverbWetSlider,          382, &e.ampReverbRowY,             0,   90,  50 },
        { &e.ampVolTitleLabel,            465, &e.ampVolRowY,                -45, 264, 132 },
        { &e.ampVolFrame,                 157, &e.ampVolFrameY,              0,   720, 720 },
        { &e.ampVolLabel,                 552, &e.ampVolRowY,                -10, 110, 20 },
        { &e.ampVolSlider,                547, &e.ampVolRowY,                0,   90,  50 },
        { &e.ampVolUnitLabel,             632, &e.ampVolRowY,                17,  40,  20 },
    });

    return table;
}

// Fourteen bands at most lay out in two rows of seven. Each band reads three y members, with d
// added to all of them for the lower row.
PlacementTable cabinetPanelPlacements (TaliqAudioProcessorEditor& e)
{
    PlacementTable table {
        { &e.cabinetTitleLabel,           283, &e.cabinetFreqRowY,           -65, 300, 150 },
        { &e.cabinetFrame,                157, &e.cabinetFrameY,             0,   720, 720 },
    };

    // Seven columns of 78 from x 164, the upper band row and the lower one 220 below it.
    int index = 0;

    for (const auto& band : cabinetBandsOf (e))
    {
        // Column index % 7 repeats across the two rows: index 9 gives x 164 + 78 × 2 = 320 in the
        // lower row. The rightmost column, 164 + 468 = 632, ends at 710.
        const int x = 164 + 78 * (index % 7);
        // The comparison uses the index before it is incremented: indices 0 to 6 get d 0 and
        // indices 7 and up get 220, so an eighth band starts the lower row.
        const int d = index++ < 7 ? 0 : 220;

        table.insert (table.end(), {
            { band.title,                 x,     &e.cabinetFreqRowY, d - 30, 78, 20 },
            { band.frequency.caption,     x,     &e.cabinetFreqRowY, d - 10, 78, 20 },
            { band.frequency.slider,      x + 4, &e.cabinetFreqRowY, d,      70, 50 },
            { band.second.caption,        x,     &e.cabinetQRowY,    d - 10, 78, 20 },
            { band.second.slider,         x + 4, &e.cabinetQRowY,    d,      70, 50 },
        });

        // As with the equaliser, only the gain slider is tested; its caption is assumed present
        // whenever the slider is.
        if (band.gain.slider != nullptr)
            table.insert (table.end(), {
                { band.gain.caption,      x,     &e.cabinetGainRowY, d - 10, 78, 20 },
                { band.gain.slider,       x + 4, &e.cabinetGainRowY, d,      70, 50 },
            });
    }

    return table;
}

PlacementTable effectPanelPlacements (TaliqAudioProcessorEditor& e)
{
    // The three blocks share one layout: title 45 above the row, a frame at the panel's left edge,
    // and a 100 × 40 switch at x 177.
    PlacementTable table {
        { &e.stereoTitleLabel,            301, &e.stereoRowY,                -45, 264, 132 },
        { &e.stereoFrame,                 157, &e.stereoFrameY,              0,   720, 720 },
        { &e.stereoButton,                177, &e.stereoRowY,                0,   100, 40 },
        { &e.delayTitleLabel,             301, &e.delayRowY,                 -45, 264, 132 },
        { &e.delayFrame,                  157, &e.delayFrameY,               0,   720, 720 },
        { &e.delayButton,                 177, &e.delayRowY,                 0,   100, 40 },
        { &e.delayLinkButton,             339, &e.delayRowY,                 -10, 46,  7 },
        { &e.reverbTitleLabel,            301, &e.reverbRowY,                -45, 264, 132 },
        { &e.reverbFrame,                 157, &e.reverbFrameY,              0,   720, 720 },
        { &e.reverbButton,                177, &e.reverbRowY,                0,   100, 40 },
    };

    // Knob columns at x 302, 362, 442 and 562.
    static constexpr int knobX[] = { 302, 362, 442, 562 };
    // Pairs each block's four knobs with the y member they follow, so both blocks go through the
    // same loop. Each array holds four knobs, matching the four entries of knobX.
    const std::pair<std::array<PanelKnob, 4>, const int32_t*> blocks[] = {
        { delayKnobsOf (e), &e.delayRowY },
        { reverbKnobsOf (e), &e.reverbRowY },
    };

    for (const auto& [knobs, rowY] : blocks)
    {
        for (size_t i = 0; i < knobs.size(); ++i)
        {
            // Captions are 15 above the row and knobs 5 above it, so a 20-high caption ends where
            // its knob begins.
            table.push_back ({ knobs[i].caption, knobX[i], rowY, -15, 60, 20 });
            table.push_back ({ knobs[i].slider, knobX[i], rowY, -5, 60, 65 });
        }
    }

    return table;
}

//==================================================================================================
PlacementTable dialogPlacements (TaliqAudioProcessorEditor& e)
{
    // The 218-wide panel at 251 spans 251 to 469, centred on 360, half the window. The 100-wide
    // name editor at 310 spans 310 to 410, centred on the same line. Every part follows its own y
    // member, so the dialog can be shown or hidden one part at a time.
    return {
        { &e.nameDialogPanel,             251, &e.nameDialogPanelY,          0,   218, 68 },
        { &e.nameDialogMessageLabel,      251, &e.nameDialogMessageLabelY,   0,   218, 68 },
        { &e.nameDialogNameLabel,         251, &e.nameDialogNameLabelY,      0,   218, 68 },
        { &e.nameDialogEditor,            310, &e.nameDialogEditorY,         0,   100, 20 },
        { &e.nameDialogOkButton,          251, &e.nameDialogOkButtonY,       0,   60,  20 },
        { &e.nameDialogCancelButton,      251, &e.nameDialogCancelButtonY,   0,   60,  20 },
    };
}
} // namespace taliq::editor
