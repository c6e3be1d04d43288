#include "PresetBrowserTestSupport.h"
#include "editor/EditTracking.h"
#include "editor/PresetDialogs.h"
#include "editor/PresetMenus.h"
#include "editor/PresetSlots.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace
{
using namespace taliq::editor;
using taliq::test::FakePresetOperations;
using taliq::test::makePresetFile;
using Call = FakePresetOperations::Call;
using Type = PresetMenuItem::Type;

// A menu written as one line per item: "-" a separator, "> text [n]" a submenu of n items,
// "(blank)" the empty row; "|" after an item ends its column.
std::vector<std::string> outline (const std::vector<PresetMenuItem>& items)
{
    std::vector<std::string> lines;

    for (const auto& item : items)
    {
        std::string line;

        switch (item.type)
        {
            case Type::separator: line = "-"; break;
            case Type::subMenu:   line = "> " + item.text.toStdString() + " [" + std::to_string (item.subMenu.size()) + "]"; break;
            case Type::item:      line = item.text.isEmpty() ? "(blank)" : item.text.toStdString(); break;
        }

        lines.push_back (line + (item.endsColumn ? " |" : ""));
    }

    return lines;
}

class PresetMenuTest : public taliq::test::PresetBrowserTest
{
protected:
    PresetSlotActions slots { processor, ops };
    PresetDialogPanel dialogs { processor, ops };

    static constexpr int mainKind = 0;

    static const PresetMenuItem& find (const std::vector<PresetMenuItem>& items, const juce::String& text)
    {
        for (const auto& item : items)
            if (item.text == text)
                return item;

        ADD_FAILURE() << "no item " << text;
        static const PresetMenuItem none;
        return none;
    }

    void installFactoryFiles()
    {
        makePresetFile (mainKind, "_default.taliq");

        for (int n = 10; n >= 1; --n)
            makePresetFile (mainKind, juce::String::formatted ("_Sample%02d.taliq", n));

        makePresetFile (mainKind, "_Metal Solo.taliq");
        makePresetFile (mainKind, "Clean Chords.taliq");
    }
};

TEST_F (PresetMenuTest, AnEmptyFolderGivesOnlyTheFixedItems)
{
    EXPECT_EQ (outline (buildSaveMenu (mainKind, slots, dialogs).items()),
               (std::vector<std::string> { "Save File...", "-", "Save as New", "-", "(blank)", "-" }));

    const auto load = buildLoadMenu (mainKind, slots);
    EXPECT_EQ (outline (load.items()),
               (std::vector<std::string> { "Load File...", "-", "> Load Sample Preset [0]", "-", "Clear Preset name", "-" }));
    EXPECT_FALSE (load.items()[2].enabled);
    EXPECT_FALSE (presetKindFolder (mainKind).exists());

    // The menu is kept: its items live only as long as it does.
    const auto save = buildSaveMenu (mainKind, slots, dialogs);
    const auto& blank = save.items()[4];
    EXPECT_TRUE (blank.enabled);
    EXPECT_FALSE (blank.action);
}

TEST_F (PresetMenuTest, EachKindHasItsOwnTexts)
{
    const struct { const char* save; const char* saveAsNew; const char* load; const char* samples; const char* clear; } texts[] = {
        { "Save File...",         "Save as New",         "Load File...",         "Load Sample Preset",         "Clear Preset name" },
        { "Save Insert File...",  "Save as New Insert",  "Load Insert File...",  "Load Sample Insert Preset",  "Clear Insert Preset Name" },
        { "Save Amp File...",     "Save as New Amp",     "Load Amp File...",     "Load Sample Amp Preset",     "Clear Amp Preset Name" },
        { "Save Cabinet File...", "Save as New Cabinet", "Load Cabinet File...", "Load Sample Cabinet Preset", "Clear Cabinet Preset Name" },
        { "Save Effect File...",  "Save as New Effect",  "Load Effect File...",  "Load Sample Effect Preset",  "Clear Effect preset Name" },
    };

    for (int kind = 0; kind < presetKindCount; ++kind)
    {
        SCOPED_TRACE (kind);
        const auto save = buildSaveMenu (kind, slots, dialogs);
        const auto load = buildLoadMenu (kind, slots);
        EXPECT_EQ (save.items()[0].text, texts[kind].save);
        EXPECT_EQ (save.items()[2].text, texts[kind].saveAsNew);
        EXPECT_EQ (load.items()[0].text, texts[kind].load);
        EXPECT_EQ (load.items()[2].text, texts[kind].samples);
        EXPECT_EQ (load.items()[4].text, texts[kind].clear);
    }
}

TEST_F (PresetMenuTest, FactoryFilesFillTheSampleSubmenuAndUserPresetsFollowInGroups)
{
    installFactoryFiles();
    makePresetFile (mainKind, "_Quick05.taliq");
    makePresetFile (mainKind, "Old/_Quick02.taliq");

    const auto load = buildLoadMenu (mainKind, slots);
    EXPECT_EQ (outline (load.items()),
               (std::vector<std::string> { "Load File...", "-", "> Load Sample Preset [15]", "-", "Clear Preset name", "-",
                                           "_Metal Solo", "Clean Chords" }));
    EXPECT_EQ (outline (load.items()[2].subMenu),
               (std::vector<std::string> { "_default", "-", "_Sample01", "_Sample02", "_Sample03", "_Sample04", "_Sample05",
                                           "_Sample06", "_Sample07", "_Sample08", "_Sample09", "_Sample10", "-",
                                           "_Quick02", "_Quick05" }));

    const auto save = buildSaveMenu (mainKind, slots, dialogs);
    EXPECT_EQ (outline (save.items()),
               (std::vector<std::string> { "Save File...", "-", "Save as New", "-", "(blank)", "-",
                                           "> _Metal Solo [3]", "> Clean Chords [3]" }));
    EXPECT_EQ (outline (save.items()[6].subMenu), (std::vector<std::string> { "Overwrite", "Rename", "Delete" }));
}

TEST_F (PresetMenuTest, WithoutDefaultTheSubmenuStartsWithTheSamples)
{
    makePresetFile (mainKind, "_Sample03.taliq");
    EXPECT_EQ (outline (buildLoadMenu (mainKind, slots).items()[2].subMenu), (std::vector<std::string> { "_Sample03", "-" }));
}

TEST_F (PresetMenuTest, ItemIdsAreUniqueAndOnlyOnItems)
{
    installFactoryFiles();
    std::set<int> ids;

    const std::function<void (const std::vector<PresetMenuItem>&)> collect = [&] (const auto& items)
    {
        for (const auto& item : items)
        {
            if (item.type == Type::item)
                EXPECT_TRUE (ids.insert (item.id).second && item.id > 0) << item.text;
            else
                EXPECT_EQ (item.id, 0);

            collect (item.subMenu);
        }
    };

    collect (buildSaveMenu (mainKind, slots, dialogs).items());
    ids.clear();
    collect (buildLoadMenu (mainKind, slots).items());
}

TEST_F (PresetMenuTest, ColumnsHoldTwentyTwoThenTwentyFiveFiles)
{
    const struct { int files; std::vector<int> breaksAfter; } cases[] = {
        { 22, { 22 } },
        { 21, {} },
        { 30, { 22 } },
        { 47, { 22, 47 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.files);
        presetKindFolder (4).deleteRecursively();

        for (int i = 1; i <= c.files; ++i)
            makePresetFile (4, juce::String::formatted ("Delay %02d.taliqme", i));

        for (const auto& menu : { buildLoadMenu (4, slots), buildSaveMenu (4, slots, dialogs) })
        {
            std::vector<int> breaks;
            int entry = 0;

            for (const auto& item : menu.items())
            {
                if (item.text.startsWith ("Delay"))
                    ++entry;

                if (item.endsColumn)
                    breaks.push_back (entry);
            }

            EXPECT_EQ (entry, c.files);
            EXPECT_EQ (breaks, c.breaksAfter);
        }
    }
}

TEST_F (PresetMenuTest, FixedItemsRunTheKindsOperations)
{
    const auto save = buildSaveMenu (2, slots, dialogs);
    const auto load = buildLoadMenu (2, slots);

    save.items()[0].action();
    load.items()[0].action();
    ASSERT_EQ (ops.records.size(), 2u);
    EXPECT_EQ (ops.records[0].call, Call::saveSlot);
    EXPECT_EQ (ops.records[0].slot, 0);
    EXPECT_EQ (ops.records[1].call, Call::loadSlot);
    EXPECT_EQ (ops.records[1].slot, 0);
    EXPECT_FALSE (ops.records[1].quick);

    save.items()[2].action();
    EXPECT_EQ (dialogs.shownDialog(), PresetDialog::saveAsNew);
    dialogs.setNameEditorText ("Stack");
    EXPECT_TRUE (dialogs.ok());
    EXPECT_TRUE (presetKindFolder (2).getChildFile ("Stack.taliqma").existsAsFile());

    processor.nowPresetAmpName = "Stack";
    processor.presetAmpNameNum = -1;
    load.items()[4].action();
    EXPECT_EQ (processor.nowPresetAmpName, "");
    EXPECT_EQ (processor.presetAmpNameNum, 1);
}

TEST_F (PresetMenuTest, SampleSubmenuItemsLoadBySlotAndDefaultByFile)
{
    const auto defaultFile = makePresetFile (mainKind, "Old/_default.taliq");
    makePresetFile (mainKind, "_Sample03.quelt");
    makePresetFile (mainKind, "_Quick05.taliq");

    const auto samples = buildLoadMenu (mainKind, slots).items()[2].subMenu;

    const struct { const char* text; Call call; int slot; bool quick; } cases[] = {
        { "_default",  Call::readFile, -1, false },
        { "_Sample03", Call::loadSlot, 3,  false },
        { "_Quick05",  Call::loadSlot, 5,  true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        ops.records.clear();
        processor.pendingEditorRequests = 0;
        find (samples, c.text).action();

        ASSERT_EQ (ops.records.size(), 1u);
        EXPECT_EQ (ops.records[0].call, c.call);
        EXPECT_EQ (ops.records[0].kind, mainKind);
        EXPECT_EQ (ops.records[0].slot, c.slot);
        EXPECT_EQ (ops.records[0].quick, c.quick);

        if (c.call == Call::readFile)
        {
            EXPECT_EQ (ops.records[0].file, defaultFile);
        }

        EXPECT_NE (processor.pendingEditorRequests.load() & TaliqAudioProcessor::playStateResetRequest, 0u);
    }
}

TEST_F (PresetMenuTest, FileItemsLoadOrOpenTheirDialogs)
{
    const auto sibling = makePresetFile (mainKind, "Vintage.quelt");
    const auto load = buildLoadMenu (mainKind, slots);
    const auto save = buildSaveMenu (mainKind, slots, dialogs);

    find (load.items(), "Vintage").action();
    ASSERT_EQ (ops.records.size(), 1u);
    EXPECT_EQ (ops.records[0].call, Call::readFile);
    EXPECT_EQ (ops.records[0].file, sibling);

    const auto& fileMenu = find (save.items(), "Vintage").subMenu;

    find (fileMenu, "Overwrite").action();
    EXPECT_EQ (dialogs.shownDialog(), PresetDialog::overwrite);
    EXPECT_EQ (dialogs.nameLabelText(), "Vintage");

    find (fileMenu, "Delete").action();
    EXPECT_EQ (dialogs.shownDialog(), PresetDialog::remove);

    find (fileMenu, "Rename").action();
    EXPECT_EQ (dialogs.shownDialog(), PresetDialog::rename);
    dialogs.setNameEditorText ("Modern");
    EXPECT_TRUE (dialogs.ok());
    EXPECT_FALSE (sibling.exists());
    EXPECT_TRUE (presetKindFolder (mainKind).getChildFile ("Modern.taliq").existsAsFile());
}

TEST_F (PresetMenuTest, ThePopupMenuShowsTheSameItems)
{
    installFactoryFiles();

    for (int i = 1; i <= 30; ++i)
        makePresetFile (mainKind, "User " + juce::String (i) + ".taliq");

    const auto model = buildLoadMenu (mainKind, slots);
    const auto popup = model.toPopupMenu();

    juce::PopupMenu::MenuItemIterator it (popup);
    size_t index = 0;

    while (it.next())
    {
        ASSERT_LT (index, model.items().size());
        const auto& item = it.getItem();
        const auto& expected = model.items()[index++];
        SCOPED_TRACE (expected.text.toStdString());

        EXPECT_EQ (item.text, expected.text);
        EXPECT_EQ (item.isSeparator, expected.type == Type::separator);
        EXPECT_EQ (item.isEnabled, expected.enabled);
        EXPECT_EQ (item.shouldBreakAfter, expected.endsColumn);
        EXPECT_EQ (item.itemID, expected.id);
        EXPECT_EQ (item.subMenu != nullptr, expected.type == Type::subMenu);
        EXPECT_EQ (item.action != nullptr, expected.action != nullptr);

        if (item.subMenu != nullptr)
        {
            // getNumItems leaves the separators out.
            EXPECT_EQ (item.subMenu->getNumItems(),
                       std::count_if (expected.subMenu.begin(), expected.subMenu.end(),
                                      [] (const auto& sub) { return sub.type != Type::separator; }));
        }
    }

    EXPECT_EQ (index, model.items().size());
}
TEST_F (PresetMenuTest, ShownItemsActOnlyWhileTheirOwnerExists)
{
    makePresetFile (mainKind, "Lead.taliq");
    const auto model = buildLoadMenu (mainKind, slots);

    for (const bool alive : { false, true })
    {
        SCOPED_TRACE (alive ? "owner alive" : "owner gone");
        ops.records.clear();
        const auto popup = model.toPopupMenu ([alive] { return alive; });

        for (juce::PopupMenu::MenuItemIterator it (popup); it.next();)
            if (it.getItem().text == "Lead" && it.getItem().action != nullptr)
                it.getItem().action();

        EXPECT_EQ (ops.records.size(), alive ? 1u : 0u);
    }
}
} // namespace
