/*
 * Tests for the preset menus that buildSaveMenu and buildLoadMenu produce. Each test fills a
 * kind's preset folder through makePresetFile, builds a menu model and checks it in one of three
 * ways: as a text outline, by its column breaks and ids, or by running item actions and reading
 * what the operations recorded or which dialog the panel shows. PresetMenuTest wires a
 * PresetSlotActions and a PresetDialogPanel to the fixture's fake operations, so every action
 * lands in one shared ops.records. SlotNamedFilesTest uses real ProcessorPresetOperations instead
 * and identifies the file a menu item read by the setting value that file held.
 */
#include "PresetBrowserTestSupport.h"
#include "PresetTestSupport.h"
#include "editor/EditTracking.h"
#include "editor/PresetDialogs.h"
#include "editor/PresetMenus.h"
#include "editor/PresetSlots.h"
#include "editor/ProcessorPresetOperations.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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
            // The child count stands in for the submenu's contents, so a parent's outline checks
            // the submenu's size without listing its rows.
            case Type::subMenu:   line = "> " + item.text.toStdString() + " [" + std::to_string (item.subMenu.size()) + "]"; break;
            case Type::item:      line = item.text.isEmpty() ? "(blank)" : item.text.toStdString(); break;
        }

        // " |" marks the row after which the menu starts a new column.
        lines.push_back (line + (item.endsColumn ? " |" : ""));
    }

    return lines;
}

class PresetMenuTest : public taliq::test::PresetBrowserTest
{
protected:
    // Both helpers share the fixture's processor and fake ops, so a call made through either one
    // shows up in the same ops.records.
    PresetSlotActions slots { processor, ops };
    PresetDialogPanel dialogs { processor, ops };

    // Kind 0 is the main kind; its files in these tests end in ".taliq".
    static constexpr int mainKind = 0;

    // A quick file is listed only when it holds a key its slot's load reads.
    const juce::String quickText = taliq::test::presetTextOf ({ "masterVol=0.5" });

    // Returns the first item whose text matches. When nothing matches, it records a non-fatal
    // failure and returns an empty static item, so the test can go on to its next checks.
    static const PresetMenuItem& find (const std::vector<PresetMenuItem>& items, const juce::String& text)
    {
        for (const auto& item : items)
            if (item.text == text)
                return item;

        ADD_FAILURE() << "no item " << text;
        static const PresetMenuItem none;
        return none;
    }

    // The samples are written from 10 down to 1, so the submenu's ascending order cannot come from
    // creation order. "_Metal Solo" starts with an underscore but fits no slot name, so it is
    // listed among the user presets.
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
    // With no files, the save menu holds only its fixed rows, and the row after the third
    // separator is blank.
    EXPECT_EQ (outline (buildSaveMenu (mainKind, slots, dialogs).items()),
               (std::vector<std::string> { "Save File...", "-", "Save as New", "-", "(blank)", "-" }));

    const auto load = buildLoadMenu (mainKind, slots);
    EXPECT_EQ (outline (load.items()),
               (std::vector<std::string> { "Load File...", "-", "> Load Sample Preset [0]", "-", "Clear Preset name", "-" }));
    // The sample submenu is present but disabled while it has no items.
    EXPECT_FALSE (load.items()[2].enabled);
    // Building the menus does not create the kind's folder.
    EXPECT_FALSE (presetKindFolder (mainKind).exists());

    // The menu is kept: its items live only as long as it does.
    const auto save = buildSaveMenu (mainKind, slots, dialogs);
    const auto& blank = save.items()[4];
    EXPECT_TRUE (blank.enabled);
    // The blank row is enabled but carries no action.
    EXPECT_FALSE (blank.action);
}

TEST_F (PresetMenuTest, EachKindHasItsOwnTexts)
{
    // One row per kind, in kind order. The letter case of "name" and "Name" differs between kinds
    // and must match exactly.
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
        // Rows 0, 2 and 4 are the fixed items; rows 1 and 3 are separators.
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
    makePresetFile (mainKind, "_Quick05.taliq", quickText);
    makePresetFile (mainKind, "_Quick02.taliq", quickText);
    makePresetFile (mainKind, "_Quick07.taliq"); // no key: its slot loads _Sample07, and no menu offers it

    const auto load = buildLoadMenu (mainKind, slots);
    // User presets follow the six fixed rows. The submenu count is 15: _default, a separator, ten
    // samples, a separator and two quick files.
    EXPECT_EQ (outline (load.items()),
               (std::vector<std::string> { "Load File...", "-", "> Load Sample Preset [15]", "-", "Clear Preset name", "-",
                                           "_Metal Solo", "Clean Chords" }));
    // Samples are listed by number, and the listed quick files come after a second separator.
    EXPECT_EQ (outline (load.items()[2].subMenu),
               (std::vector<std::string> { "_default", "-", "_Sample01", "_Sample02", "_Sample03", "_Sample04", "_Sample05",
                                           "_Sample06", "_Sample07", "_Sample08", "_Sample09", "_Sample10", "-",
                                           "_Quick02", "_Quick05" }));

    const auto save = buildSaveMenu (mainKind, slots, dialogs);
    EXPECT_EQ (outline (save.items()),
               (std::vector<std::string> { "Save File...", "-", "Save as New", "-", "(blank)", "-",
                                           "> _Metal Solo [3]", "> Clean Chords [3]" }));
    // Each user preset in the save menu is a three-action submenu.
    EXPECT_EQ (outline (save.items()[6].subMenu), (std::vector<std::string> { "Overwrite", "Rename", "Delete" }));
}

TEST_F (PresetMenuTest, WithoutDefaultTheSubmenuStartsWithTheSamples)
{
    makePresetFile (mainKind, "_Sample03.taliq");
    // Without _default there is no leading separator, but a separator still closes the samples
    // even when no quick file follows.
    EXPECT_EQ (outline (buildLoadMenu (mainKind, slots).items()[2].subMenu), (std::vector<std::string> { "_Sample03", "-" }));
}

TEST_F (PresetMenuTest, ItemIdsAreUniqueAndOnlyOnItems)
{
    installFactoryFiles();
    std::set<int> ids;

    // A std::function rather than a plain lambda, so that collect can call itself for submenus.
    const std::function<void (const std::vector<PresetMenuItem>&)> collect = [&] (const auto& items)
    {
        for (const auto& item : items)
        {
            // Plain items need a positive id that is unique within their menu; separators and
            // submenus carry 0.
            if (item.type == Type::item)
                EXPECT_TRUE (ids.insert (item.id).second && item.id > 0) << item.text;
            else
                EXPECT_EQ (item.id, 0);

            collect (item.subMenu);
        }
    };

    collect (buildSaveMenu (mainKind, slots, dialogs).items());
    // Ids are only required to be unique within one menu, so the set starts empty again for the
    // load menu.
    ids.clear();
    collect (buildLoadMenu (mainKind, slots).items());
}

TEST_F (PresetMenuTest, ColumnsHoldTwentyTwoThenTwentyFiveFiles)
{
    // The first column ends after file 22 and the second 25 files later, after file 47. Exactly 22
    // files still marks a break on the last file, while 21 files make none.
    const struct { int files; std::vector<int> breaksAfter; } cases[] = {
        { 22, { 22 } },
        { 21, {} },
        { 30, { 22 } },
        { 47, { 22, 47 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.files);
        // The folder is emptied so that each case counts only its own files; kind 4's files here
        // end in ".taliqme".
        presetKindFolder (4).deleteRecursively();

        for (int i = 1; i <= c.files; ++i)
            makePresetFile (4, juce::String::formatted ("Delay %02d.taliqme", i));

        // The load and save menus follow the same column rule.
        for (const auto& menu : { buildLoadMenu (4, slots), buildSaveMenu (4, slots, dialogs) })
        {
            std::vector<int> breaks;
            int entry = 0;

            for (const auto& item : menu.items())
            {
                // Only file rows are counted, so each break is recorded as the number of files
                // listed up to and including its row.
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

    // "Save File..." and "Load File..." each go through slot 0 of kind 2's operations, not as
    // quick calls.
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
    // Typing a name and pressing OK in the save-as-new dialog writes the file with kind 2's
    // extension ".taliqma".
    dialogs.setNameEditorText ("Stack");
    EXPECT_TRUE (dialogs.ok());
    EXPECT_TRUE (presetKindFolder (2).getChildFile ("Stack.taliqma").existsAsFile());

    // The name and number are set to values the clear row must change: it empties the name and
    // sets the number to 1.
    processor.nowPresetAmpName = "Stack";
    processor.presetAmpNameNum = -1;
    load.items()[4].action();
    EXPECT_EQ (processor.nowPresetAmpName, "");
    EXPECT_EQ (processor.presetAmpNameNum, 1);
}

TEST_F (PresetMenuTest, SampleSubmenuItemsLoadBySlotAndDefaultByFile)
{
    // _default sits in a subfolder here, and the test expects its row to read that exact file by
    // path instead of going through a slot.
    const auto defaultFile = makePresetFile (mainKind, "Old/_default.taliq");
    makePresetFile (mainKind, "_Sample03.taliq");
    makePresetFile (mainKind, "_Quick05.taliq", quickText);

    const auto samples = buildLoadMenu (mainKind, slots).items()[2].subMenu;

    // A slot of -1 stands for a call that names no slot.
    const struct { const char* text; Call call; int slot; bool quick; } cases[] = {
        { "_default",  Call::readFile, -1, false },
        { "_Sample03", Call::loadSlot, 3,  false },
        { "_Quick05",  Call::loadSlot, 5,  true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        ops.records.clear();
        // The request flags are cleared so the check below sees only what this action raised.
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

        // Every row of the main kind's sample submenu raises the play-state reset request.
        EXPECT_NE (processor.pendingEditorRequests.load() & TaliqAudioProcessor::playStateResetRequest, 0u);
    }
}

TEST_F (PresetMenuTest, FileItemsLoadOrOpenTheirDialogs)
{
    // A ".quelt" file is listed as a user preset under its base name.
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
    // The overwrite dialog shows the chosen file's name.
    EXPECT_EQ (dialogs.nameLabelText(), "Vintage");

    find (fileMenu, "Delete").action();
    EXPECT_EQ (dialogs.shownDialog(), PresetDialog::remove);

    find (fileMenu, "Rename").action();
    EXPECT_EQ (dialogs.shownDialog(), PresetDialog::rename);
    dialogs.setNameEditorText ("Modern");
    // Renaming moves the file, and the new file takes the kind's own extension ".taliq", not the
    // ".quelt" it had.
    EXPECT_TRUE (dialogs.ok());
    EXPECT_FALSE (sibling.exists());
    EXPECT_TRUE (presetKindFolder (mainKind).getChildFile ("Modern.taliq").existsAsFile());
}

TEST_F (PresetMenuTest, ThePopupMenuShowsTheSameItems)
{
    installFactoryFiles();

    // Thirty user files plus the factory files are enough to make the top level break into
    // columns.
    for (int i = 1; i <= 30; ++i)
        makePresetFile (mainKind, "User " + juce::String (i) + ".taliq");

    const auto model = buildLoadMenu (mainKind, slots);
    const auto popup = model.toPopupMenu();

    // MenuItemIterator built this way walks only the top level, so the rows are compared one for
    // one with model.items().
    juce::PopupMenu::MenuItemIterator it (popup);
    size_t index = 0;

    while (it.next())
    {
        // Asserting first stops the test before a surplus popup row could index past the model.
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

    // The popup must not have fewer rows than the model either.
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
        // The predicate stands for whether the menu's owner still exists. Each popup row keeps its
        // action, but with false that action must reach no operation.
        const auto popup = model.toPopupMenu ([alive] { return alive; });

        for (juce::PopupMenu::MenuItemIterator it (popup); it.next();)
            if (it.getItem().text == "Lead" && it.getItem().action != nullptr)
                it.getItem().action();

        EXPECT_EQ (ops.records.size(), alive ? 1u : 0u);
    }
}

//==============================================================================
// What a menu lists under a slot's name is what its item loads, for every kind, on the kinds' real
// slots and readers. Each file holds a value of its own for one key of the kind, which tells the
// file that was read. A slot item lists the very file its slot's load reads; a file that only
// bears a slot's name is a user preset, listed and loaded as such; a hidden one is not listed.
class SlotNamedFilesTest : public taliq::test::PresetBrowserTest
{
protected:
    static constexpr int mainKind = 0;

    // Real operations over the fixture's processor, so choosing an item really changes the
    // settings the test reads back.
    ProcessorPresetOperations realOps { processor };
    PresetSlotActions realSlots { processor, realOps };
    PresetDialogPanel realDialogs { processor, realOps };

    // Where a file of the table is expected to appear: in the sample submenu, among the user
    // presets, or nowhere.
    enum class Listed { asSlot, asPreset, hidden };

    struct SlotNamed
    {
        juce::String path;
        Listed listed;
    };

    // A key of each kind's own, and the step between the files' values.
    struct KindKey { const char* key; double step; };
    // One entry per kind, indexed by kind. File i is written with (i + 1) × step, e.g. the kind-2
    // file at index 2 holds driveVal=15.
    static constexpr KindKey kindKeys[presetKindCount] = {
        { "reverbWet", 0.05 }, { "filterHP1_freq", 100.0 }, { "driveVal", 5.0 }, { "myHP_f", 100.0 }, { "delayL", 0.1 },
    };

    // The slot-named files of a kind; with `caseBlind`, on a folder that ignores case, where the
    // slot's own name with other letters is the slot's file itself.
    static std::vector<SlotNamed> slotNamedFiles (int kind, bool caseBlind)
    {
        // For kind 0, own is ".taliq".
        const auto own = presetKindExtension (kind);
        // The first letter after the dot is uppercased, e.g. ".taliq" becomes ".Taliq".
        const auto capitalised = "." + own.substring (1, 2).toUpperCase() + own.substring (2);
        // The sibling extension, e.g. ".taliq" becomes ".quelt".
        const auto sibling = own.replace (".taliq", ".quelt");

        // On a case-sensitive folder, names that differ from a slot's only in letter case are
        // separate files and count as user presets. Files in subfolders count as presets as well,
        // while names or folders starting with a dot are hidden.
        return {
            { "_default" + own, Listed::asSlot },
            { "_Quick02" + own, Listed::asSlot },
            { "_Quick03" + own.toUpperCase(), caseBlind ? Listed::asSlot : Listed::asPreset },
            { "Old/_Quick04" + own, Listed::asPreset },
            { "._Quick05" + own, Listed::hidden },
            { ".old/_Quick06" + own, Listed::hidden },
            { "_Sample07" + sibling, Listed::asPreset },
            { "_Sample08" + own, Listed::asSlot },
            { "_Sample09" + capitalised, caseBlind ? Listed::asSlot : Listed::asPreset },
            { "Deep/er/_Sample01" + own, Listed::asPreset },
        };
    }

    double valueOf (int kind) { return taliq::test::settingOf (processor, kindKeys[kind].key); }

    // A preset text holding the kind's key at `steps` times its step.
    static juce::String textWithValue (int kind, double steps)
    {
        // For kind 0 and 3 steps, the line is "reverbWet=0.15".
        const auto line = juce::String (kindKeys[kind].key) + "=" + juce::String (kindKeys[kind].step * steps);
        return taliq::test::presetTextOf ({ line.toRawUTF8() });
    }

    // Every slot-named file of the table, each with its own value, in the kind's emptied folder.
    std::vector<SlotNamed> writeSlotNamedFiles (int kind, bool caseBlind)
    {
        const auto files = slotNamedFiles (kind, caseBlind);

        // Subfolders are removed too, so no file left by an earlier kind or case can be listed.
        for (const auto& entry : presetKindFolder (kind).findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
            entry.deleteRecursively();

        for (size_t i = 0; i < files.size(); ++i)
            makePresetFile (kind, files[i].path, textWithValue (kind, (double) (i + 1)));

        return files;
    }

    void checkWhatIsListedLoads (int kind, bool caseBlind)
    {
        const auto files = writeSlotNamedFiles (kind, caseBlind);
        const auto load = buildLoadMenu (kind, realSlots);
        const auto& fields = presetKinds[(size_t) kind];

        // The items that bear a slot's name, in the submenu or among the user presets.
        std::vector<std::pair<const PresetMenuItem*, Listed>> items;

        // Every plain row of the sample submenu is expected to be a slot file.
        for (const auto& item : load.items()[2].subMenu)
            if (item.type == Type::item)
                items.emplace_back (&item, Listed::asSlot);

        // Top-level rows starting with "_" are files that bear a slot's name but were listed as
        // user presets.
        for (const auto& item : load.items())
            if (item.type == Type::item && item.text.startsWith ("_"))
                items.emplace_back (&item, Listed::asPreset);

        // Read before each item, so an item that reads nothing is seen: a value of no file's.
        const auto noFilesValue = home.home().getChildFile ("none" + presetKindExtension (kind));
        // Twenty steps lies outside the table's 1 to 10, so an item that reads nothing leaves a
        // value no file holds.
        noFilesValue.replaceWithText (textWithValue (kind, 20.0));

        std::vector<int> loadedBy (files.size(), 0);

        for (const auto& [item, where] : items)
        {
            SCOPED_TRACE (item->text.toStdString() + (where == Listed::asSlot ? " in the sample submenu" : " among the presets"));
            ASSERT_TRUE (realOps.readFile (kind, noFilesValue));
            // Both markers are set to 9 first, so a load that leaves them untouched is caught.
            processor.*fields.sampleSlot = processor.*fields.quickSlot = 9;
            item->action();

            // For example, reverbWet 0.4 gives 8 − 1 = 7, which is "_Sample08". A value of 0 would
            // wrap to the largest size_t, which the next check also rejects.
            const auto index = (size_t) std::lround (valueOf (kind) / kindKeys[kind].step) - 1;
            ASSERT_LT (index, files.size()) << "no file of the table was read";
            ++loadedBy[index];

            EXPECT_EQ (juce::File (files[index].path).getFileNameWithoutExtension(), item->text);
            EXPECT_EQ (files[index].listed, where);
            EXPECT_EQ (processor.*fields.name, item->text);

            // A slot item marks its slot as the slot's button does; "_default" and the presets none.
            const auto slotNumber = item->text.getTrailingIntValue();
            const bool slotItem = where == Listed::asSlot && item->text != "_default";
            EXPECT_EQ (processor.*fields.sampleSlot, slotItem && item->text.startsWith ("_Sample") ? slotNumber : -1);
            EXPECT_EQ (processor.*fields.quickSlot, slotItem && item->text.startsWith ("_Quick") ? slotNumber : -1);
        }

        // Every listed file loads through one item, a hidden one through none.
        for (size_t i = 0; i < files.size(); ++i)
            EXPECT_EQ (loadedBy[i], files[i].listed == Listed::hidden ? 0 : 1) << files[i].path;

        // The save menu offers what the load menu lists as presets, for overwrite, rename and delete.
        std::vector<juce::String> offered, expected;

        const auto save = buildSaveMenu (kind, realSlots, realDialogs);

        // In the save menu, the user presets are the submenu rows.
        for (const auto& item : save.items())
            if (item.type == Type::subMenu)
                offered.push_back (item.text);

        for (const auto& file : files)
            if (file.listed == Listed::asPreset)
                expected.push_back (juce::File (file.path).getFileNameWithoutExtension());

        // Sorted with compare, because offered is compared with this list row for row in the save
        // menu's order.
        std::sort (expected.begin(), expected.end(), [] (const auto& a, const auto& b) { return a.compare (b) < 0; });
        EXPECT_EQ (offered, expected);
    }
};

TEST_F (SlotNamedFilesTest, EveryKindLoadsWhatItsMenusList)
{
    for (int kind = 0; kind < presetKindCount; ++kind)
    {
        SCOPED_TRACE ("kind " + std::to_string (kind));
        // Each kind runs on the temporary home's ordinary folder, where letter case matters.
        checkWhatIsListedLoads (kind, false);
    }
}

class SlotNamedFilesOnACaseBlindFolderTest : public SlotNamedFilesTest,
                                             public ::testing::WithParamInterface<taliq::test::CaseBlindMount::Kind>
{
};

TEST_P (SlotNamedFilesOnACaseBlindFolderTest, TheSlotFileUnderOtherLettersIsTheSlots)
{
    // The case-insensitive folder is mounted over the main kind's folder for as long as mount
    // exists.
    const taliq::test::CaseBlindMount mount (GetParam(), presetKindFolder (mainKind));

    // Where this mount kind cannot be made, the test is skipped rather than failed.
    if (! mount.isMounted())
        GTEST_SKIP() << "no such folder to list here (" << mount.whyNot() << ")";

    checkWhatIsListedLoads (mainKind, true);
}

// One instance per mount kind from everyCaseBlindMount, each named by nameOfMount.
INSTANTIATE_TEST_SUITE_P (Folders, SlotNamedFilesOnACaseBlindFolderTest,
                          taliq::test::everyCaseBlindMount(), taliq::test::nameOfMount);
} // namespace
