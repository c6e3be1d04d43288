/*
 * Tests for PresetSlotActions. Every slot button, dialog item and file load must make exactly one
 * call on the fixture's fake operations, with the expected kind, slot and quick flag. The tests
 * also check the slot markers each kind keeps and whether the play-state reset request is raised.
 * A last test checks the FactoryResetPanel's bounds when shown and hidden, and that confirming it
 * issues a factory reset.
 */
#include "PresetBrowserTestSupport.h"
#include "editor/EditTracking.h"
#include "editor/PresetSlots.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

namespace
{
using namespace taliq::editor;
using taliq::test::FakePresetOperations;
using taliq::test::makePresetFile;
using Call = FakePresetOperations::Call;

class PresetSlotTest : public taliq::test::PresetBrowserTest
{
protected:
    PresetSlotActions slots { processor, ops };

    bool playStateResetRequested()
    {
        // exchange(0) reads and clears the flags in one step, so each check sees only requests
        // raised since the previous one.
        return (processor.pendingEditorRequests.exchange (0) & TaliqAudioProcessor::playStateResetRequest) != 0;
    }
};

TEST_F (PresetSlotTest, SlotButtonsCallTheKindsOperationWithTheirSlot)
{
    enum Row { sample, quickLoad, quickSave };

    // Slot 10 is the highest slot and slot 1 the lowest; a quick load is a slot load with quick
    // set.
    const struct { Row row; int slot; Call call; bool quick; } rows[] = {
        { sample,    3,  Call::loadSlot, false },
        { quickLoad, 4,  Call::loadSlot, true },
        { quickSave, 10, Call::saveSlot, false },
        { sample,    1,  Call::loadSlot, false },
    };

    for (int kind = 0; kind < presetKindCount; ++kind)
    {
        for (const auto& r : rows)
        {
            SCOPED_TRACE ("kind " + std::to_string (kind) + " row " + std::to_string (r.row));
            ops.records.clear();
            processor.pendingEditorRequests = 0;

            switch (r.row)
            {
                case sample:    slots.sampleSlotClicked (kind, r.slot); break;
                case quickLoad: slots.quickLoadClicked (kind, r.slot); break;
                case quickSave: slots.quickSaveClicked (kind, r.slot); break;
            }

            ASSERT_EQ (ops.records.size(), 1u);
            EXPECT_EQ (ops.records[0].call, r.call);
            EXPECT_EQ (ops.records[0].kind, kind);
            EXPECT_EQ (ops.records[0].slot, r.slot);
            EXPECT_EQ (ops.records[0].quick, r.quick);

            // Only a load of the main kind resets the playing state.
            EXPECT_EQ (playStateResetRequested(), kind == 0 && r.row != quickSave);
        }
    }
}

TEST_F (PresetSlotTest, DialogItemsOpenTheKindsDialogs)
{
    // The file dialogs are slot 0 calls: a load for kind 2 and a save for kind 4.
    slots.openLoadDialog (2);
    slots.openSaveDialog (4);
    ASSERT_EQ (ops.records.size(), 2u);
    EXPECT_EQ (ops.records[0].call, Call::loadSlot);
    EXPECT_EQ (ops.records[0].kind, 2);
    EXPECT_EQ (ops.records[0].slot, 0);
    EXPECT_EQ (ops.records[1].call, Call::saveSlot);
    EXPECT_EQ (ops.records[1].kind, 4);
    EXPECT_EQ (ops.records[1].slot, 0);
}

TEST_F (PresetSlotTest, AListedFileIsReadAndShowsNoSlotMarker)
{
    const struct { int kind; const char* name; } cases[] = {
        { 0, "Clean.taliq" },
        { 0, "Old.quelt" },
        { 3, "Room.taliqmc" },
        { 1, "_default.taliqmi" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // As the checks below show, markAllKinds leaves every kind with sample marker 4 and quick
        // marker 7.
        markAllKinds();
        ops.records.clear();
        processor.pendingEditorRequests = 0;
        const auto file = makePresetFile (c.kind, c.name);

        slots.loadPresetFile (file, c.kind);

        ASSERT_EQ (ops.records.size(), 1u);
        EXPECT_EQ (ops.records[0].call, Call::readFile);
        EXPECT_EQ (ops.records[0].kind, c.kind);
        EXPECT_EQ (ops.records[0].file, file);

        for (int kind = 0; kind < presetKindCount; ++kind)
        {
            const auto& fields = presetKinds[(size_t) kind];
            // Only the loaded kind's markers drop to -1; the other kinds keep theirs.
            EXPECT_EQ (processor.*fields.sampleSlot, kind == c.kind ? -1 : 4) << "kind " << kind;
            EXPECT_EQ (processor.*fields.quickSlot, kind == c.kind ? -1 : 7) << "kind " << kind;
        }

        EXPECT_EQ (playStateResetRequested(), c.kind == 0);
    }
}

TEST_F (PresetSlotTest, AFileThatCouldNotBeReadKeepsTheMarker)
{
    markAllKinds();
    // The file does not exist, so the read fails and kind 2's markers stay at 4 and 7.
    slots.loadSampleFile (presetKindFolder (2).getChildFile ("Gone.taliqma"), 2);
    EXPECT_EQ (processor.presetAmpSampleButtonNum, 4);
    EXPECT_EQ (processor.presetAmpQuickButtonNum, 7);
}

TEST_F (PresetSlotTest, ClearingANameEmptiesItAndKeepsTheSlots)
{
    markAllKinds (-1);
    slots.clearPresetName (1);
    EXPECT_EQ (processor.nowPresetInsertName, "");
    EXPECT_EQ (processor.presetInsertNameNum, 1);
    EXPECT_EQ (processor.presetInsertSampleButtonNum, 4);
    EXPECT_EQ (processor.presetInsertQuickButtonNum, 7);
    // The main kind's name keeps its value, and no operation runs.
    EXPECT_EQ (processor.nowPresetName, "Current");
    EXPECT_TRUE (ops.records.empty());
}

TEST_F (PresetSlotTest, FactoryResetPanelConfirmsOrCancels)
{
    using R = juce::Rectangle<int>;
    FactoryResetPanel panel;

    const auto expectBounds = [&] (FactoryResetPanel::Bounds expected)
    {
        const auto b = panel.bounds (15);
        EXPECT_EQ (b.panel, expected.panel);
        EXPECT_EQ (b.messageLabel, expected.messageLabel);
        EXPECT_EQ (b.okButton, expected.okButton);
        EXPECT_EQ (b.cancelButton, expected.cancelButton);
    };

    // Hidden, the panel moves down to y 2000, its message label shrinks to a height of 20, and
    // both buttons sit 9 pixels further left than when shown.
    const FactoryResetPanel::Bounds shown { R (195, 31, 218, 68), R (195, 31, 218, 68), R (231, 77, 60, 20), R (316, 77, 60, 20) };
    const FactoryResetPanel::Bounds hidden { R (195, 2000, 218, 68), R (195, 2000, 218, 20), R (222, 2000, 60, 20), R (307, 2000, 60, 20) };

    expectBounds (hidden);
    panel.show();
    expectBounds (shown);
    panel.hide();
    EXPECT_TRUE (ops.records.empty());
    expectBounds (hidden);

    panel.show();
    // Confirming hides the panel and makes one resetFactory call on the operations it is given.
    panel.confirm (ops);
    EXPECT_FALSE (panel.isShown());
    ASSERT_EQ (ops.records.size(), 1u);
    EXPECT_EQ (ops.records[0].call, Call::resetFactory);
}
} // namespace
