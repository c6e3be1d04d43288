// The preset browser as the window runs it: the slot buttons, load and save buttons, name dialog
// and factory reset panel of an opened editor, acting on the real preset kinds in a scratch home.

#include "EditorTestSupport.h"
#include "PresetTestSupport.h"
#include "editor/EditTracking.h"
#include "editor/PresetFileLists.h"
#include "editor/PresetKindTable.h"
#include "presets/PresetStorage.h"

#include <gtest/gtest.h>

namespace
{
using namespace taliq::editor;
using taliq::test::pumpQueuedMessages;

juce::File kindFile (int kind, const juce::String& name)
{
    return presetKindFolder (kind).getChildFile (name + presetKindExtension (kind));
}

using taliq::test::findItem;

bool hasTopLevelEntry (const PresetMenu& menu, const juce::String& text)
{
    for (const auto& item : menu.items())
        if (item.text == text)
            return true;

    return false;
}

class EditorPresetBrowserTest : public taliq::test::EditorFixture
{
protected:
    TaliqAudioProcessorEditor& e = open();

    int displayTicks = 0;   // counted by the window's display timer as it ticks

    // The user acts once the window has opened and settled: its first display ticks take in
    // what the construction showed.
    EditorPresetBrowserTest()
    {
        e.displayTimer.callback = [this, refresh = std::move (e.displayTimer.callback)] (CustomTimer& timer)
        {
            refresh (timer);
            ++displayTicks;
        };

        pumpQueuedMessages();
        EXPECT_TRUE (taliq::test::pumpUntil ([this] { return displayTicks >= 2; }, "the window's first display ticks"));
        pumpQueuedMessages();
    }

    // A click as the user makes it: the button's own click message, handled by the message loop.
    static void click (juce::Button& button)
    {
        ASSERT_NE (button.onClick, nullptr) << button.getButtonText();
        button.triggerClick();
        pumpQueuedMessages();   // the click's own message, then what its handler posts
    }

    // Chooses an item of the kind's save menu: a fixed item by its text, or an action of a
    // preset's submenu.
    void chooseFromSaveMenu (int kind, const juce::String& text, const juce::String& presetName = {})
    {
        const auto menu = e.saveMenuOf (kind);
        const auto* item = findItem (menu.items(), presetName.isEmpty() ? text : presetName);
        ASSERT_NE (item, nullptr) << text;

        if (presetName.isNotEmpty())
            item = findItem (item->subMenu, text);

        ASSERT_NE (item, nullptr) << presetName << " / " << text;
        ASSERT_NE (item->action, nullptr);

        // As from the menu: the action runs from the message loop, which goes on before any typing.
        item->action();
        pumpQueuedMessages();
    }

    // Types into the name editor key by key, as from the keyboard, after emptying it.
    void typeName (const juce::String& name)
    {
        e.nameDialogEditor.selectAll();
        e.nameDialogEditor.keyPressed (juce::KeyPress (juce::KeyPress::deleteKey));

        for (auto c : name)
            e.nameDialogEditor.keyPressed (juce::KeyPress ((int) c, juce::ModifierKeys(), c));
    }

    bool dialogShown() const { return e.nameDialogPanel.getY() == e.nameDialogBaseY; }

    void markSlots (int kind, int32_t sample, int32_t quick)
    {
        processor.*presetKinds[(size_t) kind].sampleSlot = sample;
        processor.*presetKinds[(size_t) kind].quickSlot = quick;
    }

    std::pair<int32_t, int32_t> slotsOf (int kind) const
    {
        return { processor.*presetKinds[(size_t) kind].sampleSlot, processor.*presetKinds[(size_t) kind].quickSlot };
    }

    bool playStateResetRequested()
    {
        return (processor.pendingEditorRequests.exchange (0) & TaliqAudioProcessor::playStateResetRequest) != 0;
    }
};

//==================================================================================================
TEST_F (EditorPresetBrowserTest, SlotButtonsOfEveryKindLoadAndSaveTheirOwnSlots)
{
    struct Row
    {
        juce::TextButton* buttons;
        int slot;
        std::pair<int32_t, int32_t> recorded; // sample, quick
        bool isLoad;
    };

    // Sample, quick-load and quick-save rows by kind.
    juce::TextButton* const rows[5][3] = {
        { e.sampleSlotButtons, e.quickLoadButtons, e.quickSaveButtons },
        { e.insertSampleSlotButtons, e.insertQuickLoadButtons, e.insertQuickSaveButtons },
        { e.ampSampleSlotButtons, e.ampQuickLoadButtons, e.ampQuickSaveButtons },
        { e.cabinetSampleSlotButtons, e.cabinetQuickLoadButtons, e.cabinetQuickSaveButtons },
        { e.effectSampleSlotButtons, e.effectQuickLoadButtons, e.effectQuickSaveButtons },
    };

    for (int kind = 0; kind < presetKindCount; ++kind)
    {
        SCOPED_TRACE ("kind " + std::to_string (kind));

        // The quick save first, so that the quick load below finds its own file.
        const Row cases[] = {
            { rows[kind][2], 10, { -1, 10 }, false },
            { rows[kind][0], 3, { 3, -1 }, true },
            { rows[kind][1], 10, { -1, 10 }, true },
            { rows[kind][0], 1, { 1, -1 }, true },
        };

        ASSERT_FALSE (kindFile (kind, "_Quick10").exists());

        for (const auto& c : cases)
        {
            markSlots (kind, 6, 6);
            processor.pendingEditorRequests = 0;
            click (c.buttons[c.slot]);

            EXPECT_EQ (slotsOf (kind), c.recorded) << "slot " << c.slot;
            EXPECT_EQ (playStateResetRequested(), kind == 0 && c.isLoad) << "slot " << c.slot;
        }

        EXPECT_TRUE (kindFile (kind, "_Quick10").existsAsFile());

        // The kinds still to come have no quick file yet: each row saves its own kind only.
        for (int later = kind + 1; later < presetKindCount; ++later)
        {
            EXPECT_FALSE (kindFile (later, "_Quick10").exists()) << "kind " << later;
        }
    }
}

TEST_F (EditorPresetBrowserTest, LoadAndSaveButtonsOfferTheKindsOwnFiles)
{
    juce::TextButton* const loadSaveButtons[5][2] = {
        { &e.loadPresetButton, &e.savePresetButton },   { &e.loadInsertButton, &e.saveInsertButton },
        { &e.loadAmpButton, &e.saveAmpButton },         { &e.loadCabinetButton, &e.saveCabinetButton },
        { &e.loadEffectButton, &e.saveEffectButton },
    };

    for (int kind = 0; kind < presetKindCount; ++kind)
    {
        SCOPED_TRACE ("kind " + std::to_string (kind));
        ASSERT_TRUE (e.presetOperations.writeFile (kind, kindFile (kind, "Lead")));

        // Their clicks show the menus below (a shown menu cannot be read back; the end-to-end
        // test opens them on the screen).
        for (auto* button : loadSaveButtons[kind])
        {
            EXPECT_NE (button->onClick, nullptr) << button->getButtonText();
        }
        const auto& texts = presetMenuTexts[(size_t) kind];

        const auto save = e.saveMenuOf (kind);
        ASSERT_FALSE (save.items().empty());
        EXPECT_EQ (save.items().front().text, texts.saveDialog);
        const auto* lead = findItem (save.items(), "Lead");
        ASSERT_NE (lead, nullptr);
        ASSERT_EQ (lead->subMenu.size(), 3u);
        EXPECT_EQ (lead->subMenu[2].text, "Delete");
        EXPECT_FALSE (hasTopLevelEntry (save, "_Sample01")) << "slot files are not offered";

        const auto load = e.loadMenuOf (kind);
        EXPECT_EQ (load.items().front().text, texts.loadDialog);
        EXPECT_TRUE (hasTopLevelEntry (load, "Lead"));
        EXPECT_NE (findItem (load.items(), "_Sample01"), nullptr) << "in the sample submenu";

        // The next kind has no Lead of its own yet: this kind's file is no preset of it.
        if (kind + 1 < presetKindCount)
        {
            EXPECT_FALSE (hasTopLevelEntry (e.loadMenuOf (kind + 1), "Lead"));
        }

        // Choosing the listed file reads it: the kind's name is the file's, and no slot is marked.
        markSlots (kind, 4, 7);
        processor.*presetKinds[(size_t) kind].name = "Before";
        const auto* item = findItem (load.items(), "Lead");
        ASSERT_NE (item, nullptr);
        item->action();
        EXPECT_EQ (processor.*presetKinds[(size_t) kind].name, "Lead");
        EXPECT_EQ (slotsOf (kind), std::make_pair (-1, -1));
    }
}

//==================================================================================================
TEST_F (EditorPresetBrowserTest, SaveAsNewWritesTheTypedNameAndNumbersATakenOne)
{
    const auto lead = kindFile (0, "Lead");
    const auto lead2 = kindFile (0, "Lead_2");

    for (const auto& expected : { lead, lead2 })
    {
        markSlots (0, 4, 7);
        chooseFromSaveMenu (0, "Save as New");

        ASSERT_TRUE (dialogShown());
        EXPECT_EQ (e.nameDialogMessageLabel.getText(), "Save the preset as a New file?");
        EXPECT_EQ (e.nameDialogEditor.getBounds(), juce::Rectangle<int> (285, 303, 150, 24));
        EXPECT_EQ (e.nameDialogEditorY, 303);
        EXPECT_GE (e.nameDialogNameLabel.getY(), 2000);
        EXPECT_TRUE (e.nameDialogEditor.isEmpty());

        typeName ("Lead");
        click (e.nameDialogOkButton);

        EXPECT_TRUE (expected.existsAsFile()) << expected.getFileName();
        EXPECT_FALSE (dialogShown());
        EXPECT_EQ (e.nameDialogPanelY, 2000);
        EXPECT_GE (e.nameDialogOkButton.getY(), 2000);
        EXPECT_EQ (slotsOf (0), std::make_pair (-1, -1));
    }

    EXPECT_EQ (lead.loadFileAsString(), lead2.loadFileAsString()) << "both hold the current settings";

    const auto load = e.loadMenuOf (0);
    EXPECT_TRUE (hasTopLevelEntry (load, "Lead"));
    EXPECT_TRUE (hasTopLevelEntry (load, "Lead_2"));
}

TEST_F (EditorPresetBrowserTest, RenameOverwriteAndDeleteActOnTheChosenPreset)
{
    ASSERT_TRUE (e.presetOperations.writeFile (3, kindFile (3, "Old")));

    // Rename: the editor starts with the old name; the name label stays out of sight.
    chooseFromSaveMenu (3, "Rename", "Old");
    ASSERT_TRUE (dialogShown());
    EXPECT_EQ (e.nameDialogMessageLabel.getText(), "Are you sure to Rename the preset?");
    EXPECT_EQ (e.nameDialogEditor.getText(), "Old");
    EXPECT_GE (e.nameDialogNameLabel.getY(), 2000);
    typeName ("New");
    click (e.nameDialogOkButton);
    EXPECT_FALSE (kindFile (3, "Old").exists());
    ASSERT_TRUE (kindFile (3, "New").existsAsFile());
    EXPECT_FALSE (dialogShown());

    // Overwrite: the name is shown, the editor is not; OK writes the current settings.
    kindFile (3, "New").replaceWithText ("not a preset\n");
    chooseFromSaveMenu (3, "Overwrite", "New");
    ASSERT_TRUE (dialogShown());
    EXPECT_EQ (e.nameDialogNameLabel.getText(), "New");
    EXPECT_EQ (e.nameDialogNameLabel.getBounds(), juce::Rectangle<int> (251, 303, 218, 24));
    EXPECT_GE (e.nameDialogEditor.getY(), 2000);
    click (e.nameDialogOkButton);
    EXPECT_NE (kindFile (3, "New").loadFileAsString(), "not a preset\n");
    EXPECT_FALSE (dialogShown());

    // Delete, after Cancel left the file alone.
    chooseFromSaveMenu (3, "Delete", "New");
    click (e.nameDialogCancelButton);
    EXPECT_FALSE (dialogShown());
    EXPECT_TRUE (kindFile (3, "New").existsAsFile());

    chooseFromSaveMenu (3, "Delete", "New");
    EXPECT_EQ (e.nameDialogMessageLabel.getText(), "Are you sure to Delete the preset?");
    click (e.nameDialogOkButton);
    EXPECT_FALSE (kindFile (3, "New").exists());
    EXPECT_FALSE (dialogShown());
}

TEST_F (EditorPresetBrowserTest, AFailedActionKeepsThePanelOpenWithItsMessage)
{
    const auto old = kindFile (1, "Old");
    ASSERT_TRUE (e.presetOperations.writeFile (1, old));

    chooseFromSaveMenu (1, "Rename", "Old");
    old.deleteFile(); // gone before OK, as when another program moved it
    typeName ("New");
    click (e.nameDialogOkButton);

    EXPECT_TRUE (dialogShown());
    EXPECT_EQ (e.nameDialogMessageLabel.getText(), PresetDialogPanel::renameFailedMessage);
    EXPECT_EQ (e.nameDialogOkButton.getY(), e.nameDialogBaseY + 45);
    EXPECT_FALSE (kindFile (1, "New").exists());

    click (e.nameDialogCancelButton);
    EXPECT_FALSE (dialogShown());
    EXPECT_GE (e.nameDialogEditor.getY(), 2000);
}

// A quick save and a file dialog's save that could not write say so on the name dialog's panel,
// with the name they were to write and OK alone; a dialog that answers once the window has gone
// tells no one.
TEST_F (EditorPresetBrowserTest, ARefusedQuickOrDialogSaveIsToldOnThePanel)
{
    auto dialog = std::make_unique<taliq::test::FakeDialog>();
    auto& fileDialog = *dialog;
    processor.presetDialog = std::move (dialog);
    kindFile (2, "_Quick05").getChildFile ("inside").create();

    const std::pair<const char*, std::function<void()>> roads[] = {
        { "quick save", [&] { click (e.ampQuickSaveButtons[5]); } },
        { "save dialog", [&] { chooseFromSaveMenu (2, "Save Amp File...");
                               fileDialog.answer (kindFile (2, "_Quick05").getFullPathName()); pumpQueuedMessages(); } },
    };

    for (const auto& [road, save] : roads)
    {
        SCOPED_TRACE (road);
        save();

        ASSERT_TRUE (dialogShown());
        EXPECT_EQ (e.nameDialogMessageLabel.getText(), PresetDialogPanel::saveFailedMessage);
        EXPECT_EQ (e.nameDialogNameLabel.getText(), "_Quick05");
        EXPECT_EQ (e.nameDialogNameLabel.getY(), e.nameDialogBaseY + 18);
        EXPECT_EQ (e.nameDialogOkButton.getBounds(), juce::Rectangle<int> (330, 330, 60, 20));
        EXPECT_GE (e.nameDialogCancelButton.getY(), 2000);
        EXPECT_GE (e.nameDialogEditor.getY(), 2000);

        click (e.nameDialogOkButton);
        EXPECT_FALSE (dialogShown());
        EXPECT_TRUE (kindFile (2, "_Quick05").isDirectory());
    }

    chooseFromSaveMenu (2, "Save Amp File...");
    close();
    fileDialog.answer (kindFile (2, "_Quick05").getFullPathName());
    EXPECT_TRUE (kindFile (2, "_Quick05").isDirectory());
}

//==================================================================================================
TEST_F (EditorPresetBrowserTest, FactoryResetPanelRestoresTheFactoryFilesOnlyOnOk)
{
    const auto mainSample = kindFile (0, "_Sample01");
    const auto ampSample = kindFile (2, "_Sample02");
    ASSERT_TRUE (mainSample.existsAsFile());
    // The installer heads a main file it creates differently from one it rewrites: compare keys.
    auto keyLines = [] (const juce::File& file) { return file.loadFileAsString().fromFirstOccurrenceOf ("\n", false, false); };
    const auto factoryKeys = keyLines (mainSample);
    ASSERT_TRUE (factoryKeys.contains ("guitarType="));

    struct Case
    {
        juce::TextButton* answer;
        bool restores;
    };

    for (const auto& c : { Case { &e.resetSamplesCancelButton, false }, Case { &e.resetSamplesOkButton, true } })
    {
        SCOPED_TRACE (c.restores ? "OK" : "Cancel");
        mainSample.replaceWithText ("mine");
        ampSample.replaceWithText ("mine");

        for (int kind = 0; kind < presetKindCount; ++kind)
            markSlots (kind, 4, 7);

        click (e.forceUpdateSamplesButton);
        EXPECT_EQ (e.resetSamplesPanel.getBounds(), juce::Rectangle<int> (195, 31, 218, 68));
        EXPECT_EQ (e.resetSamplesOkButton.getBounds(), juce::Rectangle<int> (231, 77, 60, 20));
        EXPECT_EQ (e.resetSamplesCancelButton.getBounds(), juce::Rectangle<int> (316, 77, 60, 20));

        click (*c.answer);
        EXPECT_GE (e.resetSamplesPanel.getY(), 2000);
        EXPECT_GE (e.resetSamplesOkButton.getY(), 2000);
        EXPECT_EQ (keyLines (mainSample) == factoryKeys, c.restores);
        EXPECT_EQ (ampSample.loadFileAsString() != "mine", c.restores);

        // OK forgets every sample slot; quick slots stay.
        for (int kind = 0; kind < presetKindCount; ++kind)
        {
            EXPECT_EQ (slotsOf (kind), std::make_pair (c.restores ? -1 : 4, 7)) << "kind " << kind;
        }
    }
}

TEST_F (EditorPresetBrowserTest, ASwitchOfPagesHidesTheFactoryResetPanel)
{
    click (e.forceUpdateSamplesButton);
    ASSERT_TRUE (e.factoryResetPanel.isShown());

    e.togglePage();
    e.togglePage();

    EXPECT_FALSE (e.factoryResetPanel.isShown());
    EXPECT_GE (e.resetSamplesPanel.getY(), 2000);
}
//==================================================================================================
// A main preset loaded from the window may bring another background or guitar body; the load's
// bookkeeping leaves the edit tracking nothing to notice, so the load itself repaints the window.
class MainLoadRepaintTest : public taliq::test::HandDrivenEditorFixture
{
protected:
    struct Change
    {
        const char* what;
        std::function<void (TaliqAudioProcessor&, bool target)> set;
        std::function<bool (TaliqAudioProcessor&)> isTarget;
    };

    struct Load
    {
        const char* how;
        std::function<juce::File (TaliqAudioProcessor&)> file;   // where the load reads from
        std::function<void (TaliqAudioProcessorEditor&)> load;
    };

    // The item of the main load menu with that text, chosen as from the menu.
    static void choose (TaliqAudioProcessorEditor& e, const juce::String& text)
    {
        const auto menu = e.loadMenuOf (0);
        const auto* item = findItem (menu.items(), text);
        ASSERT_NE (item, nullptr) << text;
        item->action();
    }
};

TEST_F (MainLoadRepaintTest, EveryMainLoadFromTheWindowRepaintsTheWholeWindowOnce)
{
    auto& e = openStill();
    const auto folder = presetKindFolder (0);

    const Change changes[] = {
        { "background theme", [] (TaliqAudioProcessor& p, bool t) { p.bgIsCat = t; }, [] (TaliqAudioProcessor& p) { return p.bgIsCat.get(); } },
        { "glasses", [] (TaliqAudioProcessor& p, bool t) { p.noGlasses = t; }, [] (TaliqAudioProcessor& p) { return p.noGlasses.get(); } },
        { "guitar type 1 to 2", [] (TaliqAudioProcessor& p, bool t) { p.guitarType = t ? 2 : 1; }, [] (TaliqAudioProcessor& p) { return p.guitarType.get() == 2; } },
        { "guitar type 2 to 1", [] (TaliqAudioProcessor& p, bool t) { p.guitarType = t ? 1 : 2; }, [] (TaliqAudioProcessor& p) { return p.guitarType.get() == 1; } },
    };

    const Load loads[] = {
        { "sample slot 3", [] (TaliqAudioProcessor& p) { return taliq::presets::sampleSlotFile (p, taliq::presets::PresetKind::main, 3); },
          [this] (TaliqAudioProcessorEditor& w) { click (w.sampleSlotButtons[3]); } },
        { "quick slot 4", [] (TaliqAudioProcessor&) { return taliq::presets::quickSlotFile (taliq::presets::PresetKind::main, 4); },
          [this] (TaliqAudioProcessorEditor& w) { click (w.quickLoadButtons[4]); } },
        { "menu item", [folder] (TaliqAudioProcessor&) { return folder.getChildFile ("Target.taliq"); },
          [] (TaliqAudioProcessorEditor& w) { choose (w, "Target"); } },
        { "_default", [folder] (TaliqAudioProcessor&) { return folder.getChildFile ("_default.taliq"); },
          [] (TaliqAudioProcessorEditor& w) { choose (w, "_default"); } },
    };

    for (const auto& load : loads)
    {
        for (const auto& change : changes)
        {
            SCOPED_TRACE (juce::String (load.how) + ", " + change.what);

            change.set (processor, true);
            const auto file = load.file (processor);
            ASSERT_TRUE (e.presetOperations.writeFile (0, file));
            change.set (processor, false);
            tick();

            const int before = e.wholeWindowRepaints;
            processor.pendingEditorRequests = 0;
            load.load (e);

            EXPECT_TRUE (change.isTarget (processor));
            EXPECT_EQ (e.wholeWindowRepaints - before, 1);
            EXPECT_NE (processor.pendingEditorRequests.load() & TaliqAudioProcessor::playStateResetRequest, 0u);

            tick();
            EXPECT_EQ (e.wholeWindowRepaints - before, 1) << "the refresh repaints nothing more";
        }
    }
}

// A background or body brought by another road than the window's own loads (the file dialog's
// answer, a host restoring its state) is repainted whole at the next refresh, once.
TEST_F (MainLoadRepaintTest, ALookChangedByAnotherRoadIsRepaintedWholeAtTheNextRefresh)
{
    auto& e = openStill();
    const auto file = presetKindFolder (0).getChildFile ("Other.taliq");

    struct Road
    {
        const char* how;
        std::function<void()> load;
    };

    juce::MemoryBlock state;
    const Road roads[] = {
        { "file dialog", [&] { taliq::presets::handleLoadDialogResult (processor, taliq::presets::PresetKind::main, file.getFullPathName()); } },
        { "host state", [&] { processor.setStateInformation (state.getData(), (int) state.getSize()); } },
    };

    for (const auto& road : roads)
    {
        SCOPED_TRACE (road.how);
        // Types 1 and 2 share the box's "Electric", so only the painting tells them apart.
        processor.bgIsCat = true;
        processor.guitarType = 1;
        ASSERT_TRUE (e.presetOperations.writeFile (0, file));
        processor.getStateInformation (state);
        processor.bgIsCat = false;
        processor.guitarType = 2;
        tick();

        const int before = e.wholeWindowRepaints;
        road.load();
        ASSERT_TRUE (processor.bgIsCat.get());
        ASSERT_EQ (processor.guitarType.get(), 1);

        tick();
        EXPECT_EQ (e.wholeWindowRepaints - before, 1);
        tick();
        EXPECT_EQ (e.wholeWindowRepaints - before, 1);
    }
}
} // namespace
