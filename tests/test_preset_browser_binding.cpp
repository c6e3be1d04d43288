/*
 * Drives the preset browser against the real processor, its preset operations, slot actions and
 * dialog panel, and checks both the processor's fields and the files left on disk. The fixture
 * builds its members in declaration order: the temporary home first, then the processor, then the
 * operations on it, then the slot actions and dialog panel on both. Each test drives a menu item,
 * a slot button, the factory reset panel or a direct file load, then reads back names, slot marks
 * and parameter values, often in a second processor.
 */
#include "PresetBrowserTestSupport.h"
#include "editor/PresetDialogs.h"
#include "editor/PresetMenus.h"
#include "editor/PresetSlots.h"
#include "editor/ProcessorPresetOperations.h"
#include "presets/PresetFiles.h"

#include <gtest/gtest.h>

// The browser on the preset kinds' real readers, writers and slots.
namespace
{
using namespace taliq::editor;

class PresetBrowserBindingTest : public ::testing::Test
{
protected:
    // Declared first, so the temporary home exists before any other member is built and is
    // destroyed after all of them.
    taliq::test::ScopedTempHome home;
    TaliqAudioProcessor processor;
    // Takes the processor, so it must be declared after it; slots and dialogs below take both and
    // come after this.
    ProcessorPresetOperations ops { processor };
    PresetSlotActions slots { processor, ops };
    PresetDialogPanel dialogs { processor, ops };

    // Linear search for the first item whose text matches exactly, or nullptr when none does; the
    // pointer is into the caller's vector, which must outlive it.
    static const PresetMenuItem* find (const std::vector<PresetMenuItem>& items, const juce::String& text)
    {
        for (const auto& item : items)
            if (item.text == text)
                return &item;

        return nullptr;
    }
};

TEST_F (PresetBrowserBindingTest, APresetSavedAsNewAppearsInTheLoadMenuAndLoadsIntoAFreshProcessor)
{
    *processor.masterVol = 0.5f;
    *processor.delayFB = 0.75f;

    // Runs the third item of the main kind's save menu; this test relies on it opening the
    // save-as-new dialog, which the next two lines fill in and confirm.
    buildSaveMenu (0, slots, dialogs).items()[2].action();
    dialogs.setNameEditorText ("Lead");
    ASSERT_TRUE (dialogs.ok());
    EXPECT_EQ (processor.nowPresetName, "Lead");
    // The header at the start of the file shows the real main writer produced it.
    EXPECT_TRUE (presetKindFolder (0).getChildFile ("Lead.taliq").loadFileAsString().startsWith ("***** Do not rewrite"));

    TaliqAudioProcessor fresh;
    ProcessorPresetOperations freshOps { fresh };
    PresetSlotActions freshSlots { fresh, freshOps };
    // A quick mark set beforehand, so the load can be seen to clear it to -1.
    fresh.presetQuickButtonNum = 3;

    const auto menu = buildLoadMenu (0, freshSlots);
    // The menu is kept in a local, so the item pointer stays valid while its action runs.
    const auto* item = find (menu.items(), "Lead");
    ASSERT_NE (item, nullptr);
    item->action();

    EXPECT_EQ (fresh.nowPresetName, "Lead");
    EXPECT_EQ (fresh.presetNameNum, 1);
    EXPECT_EQ (fresh.presetQuickButtonNum, -1);
    // Both values come from the saved file, since the fresh processor never had them set.
    EXPECT_FLOAT_EQ (fresh.masterVol->get(), 0.5f);
    EXPECT_FLOAT_EQ (fresh.delayFB->get(), 0.75f);
}

TEST_F (PresetBrowserBindingTest, SlotButtonsReadAndWriteTheKindsSlotFiles)
{
    // Effect quick-save 10 writes its quick file and marks it.
    slots.quickSaveClicked (4, 10);
    // Effect kind 4 names its quick file with a two-digit slot number and its own extension.
    EXPECT_TRUE (presetKindFolder (4).getChildFile ("_Quick10.taliqme").existsAsFile());
    EXPECT_EQ (processor.presetEffectQuickButtonNum, 10);
    EXPECT_EQ (processor.presetEffectSampleButtonNum, -1);

    // Amp quick-load 4 without a quick file falls back to the sample file and marks quick slot 4.
    *processor.ampVol = 2.0f;
    presetKindFolder (2).createDirectory();
    // Written with ampVol at 2 and then changed to 1, so reading back 2 proves the sample file was
    // read.
    ASSERT_TRUE (writeAmpPreset (processor, presetKindFolder (2).getChildFile ("_Sample04.taliqma")));
    *processor.ampVol = 1.0f;
    slots.quickLoadClicked (2, 4);
    EXPECT_FLOAT_EQ (processor.ampVol->get(), 2.0f);
    EXPECT_EQ (processor.presetAmpQuickButtonNum, 4);
    EXPECT_EQ (processor.presetAmpSampleButtonNum, -1);

    // Main sample 3 reads the main sample file, marks sample slot 3 and resets the playing state.
    *processor.masterVol = 0.25f;
    presetKindFolder (0).createDirectory();
    ASSERT_TRUE (writeMainPreset (processor, presetKindFolder (0).getChildFile ("_Sample03.taliq")));
    *processor.masterVol = 1.0f;
    // Cleared first, so the bit checked below can only have been raised by this click.
    processor.pendingEditorRequests = 0;
    slots.sampleSlotClicked (0, 3);
    EXPECT_FLOAT_EQ (processor.masterVol->get(), 0.25f);
    EXPECT_EQ (processor.presetSampleButtonNum, 3);
    EXPECT_EQ (processor.presetQuickButtonNum, -1);
    // The requests are a bit mask; only the play-state reset bit is tested.
    EXPECT_NE (processor.pendingEditorRequests.load() & TaliqAudioProcessor::playStateResetRequest, 0u);
}

TEST_F (PresetBrowserBindingTest, TheFactoryResetPanelRestoresTheFactoryFilesAndForgetsSampleSlots)
{
    // The factory file must already be in kind 1's folder before any action; the assertion stops
    // the test when it is not.
    const auto factoryFile = presetKindFolder (1).getChildFile ("_Sample02.taliqmi");
    const auto factoryText = factoryFile.loadFileAsString();
    ASSERT_TRUE (factoryText.isNotEmpty());
    factoryFile.replaceWithText ("overwritten by the user");
    const auto userFile = presetKindFolder (1).getChildFile ("Mine.taliqmi");
    userFile.replaceWithText ("mine");

    // Each kind descriptor holds member pointers to the processor's mark fields, applied with .*
    // to set and read them for every kind.
    for (const auto& kind : presetKinds)
    {
        processor.*kind.sampleSlot = 2;
        processor.*kind.quickSlot = 6;
    }

    FactoryResetPanel panel;
    panel.show();
    panel.confirm (ops);

    EXPECT_FALSE (panel.isShown());
    EXPECT_EQ (factoryFile.loadFileAsString(), factoryText);
    // A user file beside the factory files is left as it was.
    EXPECT_EQ (userFile.loadFileAsString(), "mine");

    for (const auto& kind : presetKinds)
    {
        EXPECT_EQ (processor.*kind.sampleSlot, -1);
        // The reset forgets only sample marks; quick marks keep their value.
        EXPECT_EQ (processor.*kind.quickSlot, 6);
    }
}

TEST_F (PresetBrowserBindingTest, ASiblingMainFileGivesOnlyItsChainAndACabinetFileClearsTheMainMarks)
{
    *processor.masterVol = 0.5f;
    *processor.delayFB = 0.75f;
    // A main-kind file with the sibling extension, written by the main writer.
    const auto sibling = presetKindFolder (0).getChildFile ("Old.quelt");
    sibling.getParentDirectory().createDirectory();
    ASSERT_TRUE (writeMainPreset (processor, sibling));

    TaliqAudioProcessor fresh;
    ProcessorPresetOperations freshOps { fresh };
    PresetSlotActions freshSlots { fresh, freshOps };
    freshSlots.loadPresetFile (sibling, 0);
    EXPECT_EQ (fresh.nowPresetName, "Old");
    // masterVol stays at the fresh processor's 1.0 while delayFB arrives, so a sibling file gives
    // only its chain settings.
    EXPECT_FLOAT_EQ (fresh.masterVol->get(), 1.0f);
    EXPECT_FLOAT_EQ (fresh.delayFB->get(), 0.75f);
    EXPECT_EQ (fresh.presetSampleButtonNum, -1);

    const auto room = presetKindFolder (3).getChildFile ("Room.taliqmc");
    room.getParentDirectory().createDirectory();
    ASSERT_TRUE (writeCabinetPreset (processor, room));
    // Marks set so the cabinet load below can be seen to clear the cabinet quick mark and the main
    // kind's marks.
    fresh.presetSampleButtonNum = 2;
    fresh.presetCabinetQuickButtonNum = 5;
    freshSlots.loadPresetFile (room, 3);
    EXPECT_EQ (fresh.nowPresetCabinetName, "Room");
    EXPECT_EQ (fresh.presetCabinetQuickButtonNum, -1);
    EXPECT_EQ (fresh.presetSampleButtonNum, -1);
    EXPECT_EQ (fresh.presetNameNum, -1);
}
} // namespace
