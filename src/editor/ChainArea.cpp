/*
 * Builds and lays out the effect-chain area: the header with the Amplifier button, four tab
 * buttons with their bypass buttons, each tab's preset row, and the heights of every panel row.
 * Tab and area state lives in processor flags (chainAreaOpen, the four tab-selected flags,
 * settingPage). Every change to them ends in relayoutChainArea, which parks every row at hiddenY,
 * lets only the selected tab give its rows real heights, then applies the placement tables built
 * from those heights.
 */
#include "editor/ChainAreaRows.h"

#include "editor/EditorControls.h"
#include "editor/EditorLayout.h"
#include "processor/PluginProcessor.h"

using namespace taliq::editor;

namespace taliq::editor
{
// The returned record holds references into the editor, so even a copy of it writes the editor's
// own row positions. Kinds 1 to 3 pick insert, amp or cabinet, and every other kind falls to the
// effect row.
TabPresetRow tabPresetRowOf (TaliqAudioProcessorEditor& e, int kind)
{
    switch (kind)
    {
        case 1:
            return { "Insert", e.insertPresetNameLabel, e.insertNameY, e.loadInsertButton, e.saveInsertButton,
                     e.insertLoadSaveY, e.insertSlotMarker, e.insertSampleSlotButtons, e.insertSampleRowY,
                     e.insertSampleSlotLabel, e.insertQuickLoadButtons, e.insertQuickLoadRowY, e.insertQuickLoadLabel,
                     e.insertQuickSaveButtons, e.insertQuickSaveRowY, e.insertQuickSaveLabel };
        case 2:
            return { "Amp", e.ampPresetNameLabel, e.ampNameY, e.loadAmpButton, e.saveAmpButton, e.ampLoadSaveY,
                     e.ampSlotMarker, e.ampSampleSlotButtons, e.ampSampleRowY, e.ampSampleSlotLabel,
                     e.ampQuickLoadButtons, e.ampQuickLoadRowY, e.ampQuickLoadLabel, e.ampQuickSaveButtons,
                     e.ampQuickSaveRowY, e.ampQuickSaveLabel };
        case 3:
            return { "Cabinet", e.cabinetPresetNameLabel, e.cabinetNameY, e.loadCabinetButton, e.saveCabinetButton,
                     e.cabinetLoadSaveY, e.cabinetSlotMarker, e.cabinetSampleSlotButtons, e.cabinetSampleRowY,
                     e.cabinetSampleSlotLabel, e.cabinetQuickLoadButtons, e.cabinetQuickLoadRowY,
                     e.cabinetQuickLoadLabel, e.cabinetQuickSaveButtons, e.cabinetQuickSaveRowY, e.cabinetQuickSaveLabel };
        default:
            return { "Effect", e.effectPresetNameLabel, e.effectNameY, e.loadEffectButton, e.saveEffectButton,
                     e.effectLoadSaveY, e.effectSlotMarker, e.effectSampleSlotButtons, e.effectSampleRowY,
                     e.effectSampleSlotLabel, e.effectQuickLoadButtons, e.effectQuickLoadRowY, e.effectQuickLoadLabel,
                     e.effectQuickSaveButtons, e.effectQuickSaveRowY, e.effectQuickSaveLabel };
    }
}
} // namespace taliq::editor

void TaliqAudioProcessorEditor::buildChainHeader()
{
    const auto& p = *audioProcessor;

    addAndMakeVisible (amplifierButton);
    setUpButton (amplifierButton, "Amplifier", 120, 20, fixedTabColours);
    amplifierButton.onClick = [this] { toggleChainArea(); };
    addAndMakeVisible (ampAllBypassButton);
    setUpButton (ampAllBypassButton, "All Bypass", 120, 20, bypassButtonColours (p.is_ampAllBypass->get()));

    // Each entry ties a tab button to its caption, its select method, its bypass button and the
    // bool parameter that gives that bypass button its starting colour.
    const std::tuple<juce::TextButton*, const char*, void (TaliqAudioProcessorEditor::*)(), juce::TextButton*,
                     juce::AudioParameterBool*> tabs[] = {
        { &insertTabButton, "Insert", &TaliqAudioProcessorEditor::selectInsertTab, &insertBypassButton, p.is_insert_b },
        { &ampTabButton, "Amp", &TaliqAudioProcessorEditor::selectAmpTab, &ampBypassButton, p.is_amp_b },
        { &cabinetTabButton, "Cabinet", &TaliqAudioProcessorEditor::selectCabinetTab, &cabinetBypassButton, p.is_cabinet_b },
        { &effectTabButton, "Effect", &TaliqAudioProcessorEditor::selectEffectTab, &effectBypassButton, p.is_effect_b },
    };

    for (const auto& [tab, caption, select, bypass, parameter] : tabs)
    {
        addAndMakeVisible (tab);
        setUpButton (*tab, caption, 60, 20, fixedTabColours);
        // The member-function pointer is copied into the lambda because the table is local and is
        // gone once this method returns.
        tab->onClick = [this, select = select] { (this->*select)(); };
        addAndMakeVisible (bypass);
        setUpButton (*bypass, "B", 20, 20, bypassButtonColours (parameter->get()));
    }
}

void TaliqAudioProcessorEditor::buildTabPresetRow (int kind)
{
    const auto row = tabPresetRowOf (*this, kind);
    // Index 0 is empty so kind numbers index the names directly. The clamp keeps an out-of-range
    // kind on entry 1 or 4.
    const juce::String names[] = { {}, audioProcessor->nowPresetInsertName, audioProcessor->nowPresetAmpName,
                                   audioProcessor->nowPresetCabinetName, audioProcessor->nowPresetEffectName };
    const juce::String kindName (row.kindName);

    addAndMakeVisible (row.nameLabel);
    setUpLabel (row.nameLabel, names[juce::jlimit (1, 4, kind)],
                { juce::Justification::topLeft, &plainLookAndFeel, 24.0f, true });
    addAndMakeVisible (row.loadButton);
    row.loadButton.setButtonText ("Load " + kindName);
    addAndMakeVisible (row.saveButton);
    row.saveButton.setButtonText ("Save " + kindName);
    addAndMakeVisible (row.slotMarker);

    // Three labelled rows of slot buttons, each with its own colour set: load from a sample
    // preset, load from a quick preset, and save to a quick preset.
    addSlotRows (*this,
                 { { &row.sampleLabel, "Load from " + kindName + " Sample Preset", row.sampleButtons, sampleSlotColours },
                   { &row.quickLoadLabel, "Load from " + kindName + " Quick Preset", row.quickLoadButtons, quickLoadSlotColours },
                   { &row.quickSaveLabel, "Save to " + kindName + " Quick Preset", row.quickSaveButtons, quickSaveSlotColours } },
                 plainLookAndFeel);
}

//==================================================================================================
void TaliqAudioProcessorEditor::toggleChainArea()
{
    auto& p = *audioProcessor;
    p.chainAreaOpen = ! p.chainAreaOpen;
    // The tab row sits at the All Bypass button's height while the area is open and at hiddenY
    // while it is closed. The new height takes effect when the tab column's placements are applied
    // next.
    tabRowY = p.chainAreaOpen ? allBypassButtonY : hiddenY;
    applyPlacements (tabColumnPlacements (*this));
    relayoutChainArea();
}

namespace
{
void selectOnly (bool& chosen, TaliqAudioProcessor& p)
{
    // Selecting the tab already chosen changes nothing. The clearing must come before setting
    // chosen, because chosen is one of the four flags and the chained assignment would clear it
    // again.
    if (! chosen)
    {
        p.insertTabSelected = p.ampTabSelected = p.cabinetTabSelected = p.effectTabSelected = false;
        chosen = true;
    }
}
} // namespace

void TaliqAudioProcessorEditor::selectInsertTab()  { selectOnly (audioProcessor->insertTabSelected, *audioProcessor); relayoutChainArea(); }
void TaliqAudioProcessorEditor::selectAmpTab()     { selectOnly (audioProcessor->ampTabSelected, *audioProcessor); relayoutChainArea(); }
void TaliqAudioProcessorEditor::selectCabinetTab() { selectOnly (audioProcessor->cabinetTabSelected, *audioProcessor); relayoutChainArea(); }
void TaliqAudioProcessorEditor::selectEffectTab()  { selectOnly (audioProcessor->effectTabSelected, *audioProcessor); relayoutChainArea(); }

void TaliqAudioProcessorEditor::relayoutChainArea()
{
    // Four fifths of the width inside the margins, rounded down at each integer division. Both
    // layout methods below take this value but ignore it.
    const int panelWidth = 4 * ((getWidth() - 2 * marginX) / 5);

    // Hiding comes first because the place methods only give heights to the shown tab; without it,
    // a tab left earlier would keep its rows on screen.
    hideAllTabs();
    placeInsertTab();
    placeAmpTab();
    placeCabinetTab();
    placeEffectTab();
    layoutChainTabs (panelWidth);
    layoutCabinetTab (panelWidth);

    // The preset names and slot markers stand on the rows just placed.
    showPresetMarks();
}

void TaliqAudioProcessorEditor::hideAllTabs()
{
    chainBackgroundY = chainTabHighlightY = chainPanelY = hiddenY;

    for (int kind = 1; kind <= 4; ++kind)
    {
        auto row = tabPresetRowOf (*this, kind);
        // Through the row's references, this parks the editor's own name, button and slot-row
        // heights for all four kinds.
        row.nameY = row.loadSaveY = row.sampleRowY = row.quickLoadRowY = row.quickSaveRowY = hiddenY;
    }

    preEQFreqRowY = insertFrameY = preEQOctRowY = preEQGainRowY = distortionFrameY = distortionRowY = hiddenY;
    ampRowY = ampFrameY = postEQFrameY = postEQFreqRowY = postEQOctRowY = postEQGainRowY = hiddenY;
    ampReverbFrameY = ampVolFrameY = ampReverbRowY = ampVolRowY = hiddenY;
    cabinetFreqRowY = cabinetFrameY = cabinetQRowY = cabinetGainRowY = hiddenY;
    stereoRowY = stereoFrameY = delayFrameY = delayRowY = reverbFrameY = reverbRowY = hiddenY;

    // The panel top of 110 set here is what showTabPresetRow reads as its starting height, so this
    // must run before the place methods. With the area closed, everything stays hidden, backdrop
    // included.
    if (audioProcessor->chainAreaOpen)
    {
        chainBackgroundY = 0;
        chainTabHighlightY = 110;
        chainPanelY = 110;
    }
}

namespace
{
// Gives the tab's preset row its shown rows; false when the tab stays hidden.
bool showTabPresetRow (TaliqAudioProcessorEditor& e, int kind, bool selected, int highlightY)
{
    const auto& p = *e.audioProcessor;

    // A tab shows only when the settings page is closed, the chain area is open and the tab is
    // selected.
    if (p.settingPage || ! p.chainAreaOpen || ! selected)
        return false;

    // Each tab has its own highlight height: 230, 280, 330 or 380 for insert, amp, cabinet or
    // effect. With the area open and no tab shown, it stays at 110.
    e.chainTabHighlightY = highlightY;
    auto row = tabPresetRowOf (e, kind);
    const int top = e.chainPanelY;
    // With the panel top at 110, the buttons go to 115, the name to 109 and the slot rows to 138,
    // 158 and 183.
    row.loadSaveY = top + 5;
    row.nameY = top - 1;
    row.sampleRowY = top + 28;
    row.quickLoadRowY = top + 48;
    row.quickSaveRowY = top + 73;
    return true;
}
} // namespace

void TaliqAudioProcessorEditor::placeInsertTab()
{
    if (! showTabPresetRow (*this, 1, audioProcessor->insertTabSelected, 230))
        return;

    preEQFreqRowY = insertPanelTop;
    insertFrameY = insertPanelTop - 60;
    preEQOctRowY = insertPanelTop + 55;
    preEQGainRowY = insertPanelTop + 110;
    distortionFrameY = insertPanelTop + 207;
    distortionRowY = insertPanelTop + 227;
}

void TaliqAudioProcessorEditor::placeAmpTab()
{
    if (! showTabPresetRow (*this, 2, audioProcessor->ampTabSelected, 280))
        return;

    ampRowY = ampPanelTop;
    ampFrameY = ampPanelTop - 40;
    postEQFrameY = ampPanelTop + 98;
    postEQFreqRowY = ampPanelTop + 158;
    postEQOctRowY = ampPanelTop + 213;
    postEQGainRowY = ampPanelTop + 268;
    // Reverb and volume sit side by side, so their frames share one height and their rows share
    // another.
    ampReverbFrameY = ampVolFrameY = ampPanelTop + 365;
    ampReverbRowY = ampVolRowY = ampPanelTop + 405;
}

void TaliqAudioProcessorEditor::placeCabinetTab()
{
    if (! showTabPresetRow (*this, 3, audioProcessor->cabinetTabSelected, 330))
        return;

    cabinetFreqRowY = cabinetPanelTop;
    cabinetFrameY = cabinetPanelTop - 60;
    cabinetQRowY = cabinetPanelTop + 55;
    cabinetGainRowY = cabinetPanelTop + 110;
}

void TaliqAudioProcessorEditor::placeEffectTab()
{
    if (! showTabPresetRow (*this, 4, audioProcessor->effectTabSelected, 380))
        return;

    stereoRowY = effectPanelTop;
    stereoFrameY = effectPanelTop - 40;
    delayFrameY = effectPanelTop + 80;
    delayRowY = effectPanelTop + 120;
    reverbFrameY = effectPanelTop + 200;
    reverbRowY = effectPanelTop + 240;
}

// The window keeps its one width, so the placement tables hold the panel at that width (552).
void TaliqAudioProcessorEditor::layoutChainTabs (int)
{
    // The placement tables are built from the editor after the place methods have run, so they see
    // this pass's row heights.
    applyPlacements (chainBackdropPlacements (*this));
    applyPlacements (tabPresetRowPlacements (*this, 1));
    applyPlacements (insertPanelPlacements (*this));
    applyPlacements (tabPresetRowPlacements (*this, 2));
    applyPlacements (ampPanelPlacements (*this));
    applyPlacements (tabPresetRowPlacements (*this, 4));
    applyPlacements (effectPanelPlacements (*this));
}

void TaliqAudioProcessorEditor::layoutCabinetTab (int)
{
    // The cabinet's preset row (kind 3) and panel are laid out here, apart from the other three
    // tabs.
    applyPlacements (tabPresetRowPlacements (*this, 3));
    applyPlacements (cabinetPanelPlacements (*this));
}
