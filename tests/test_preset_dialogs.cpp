#include "PresetBrowserTestSupport.h"
#include "editor/EditTracking.h"
#include "editor/PresetDialogs.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

namespace
{
using namespace taliq::editor;
using taliq::test::FakePresetOperations;
using taliq::test::makePresetFile;
using taliq::test::namesOf;
using Call = FakePresetOperations::Call;

class PresetDialogTest : public taliq::test::PresetBrowserTest
{
protected:
    PresetDialogPanel panel { processor, ops };

    static constexpr int mainKind = 0;

    void SetUp() override { markAllKinds(); }

    bool slotsForgotten (int kind) const
    {
        const auto& fields = presetKinds[(size_t) kind];
        return processor.*fields.sampleSlot == -1 && processor.*fields.quickSlot == -1;
    }

    bool slotsKept (int kind) const
    {
        const auto& fields = presetKinds[(size_t) kind];
        return processor.*fields.sampleSlot == 4 && processor.*fields.quickSlot == 7
            && processor.*fields.nameNumber == 1 && processor.*fields.name == "Current";
    }

    static juce::File basePath (int kind)
    {
        return presetKindFolder (kind).getChildFile (presetKindExtension (kind));
    }

    bool saveAsNew (int kind, const juce::String& name)
    {
        panel.showSaveAsNewDialog (basePath (kind), kind, presetKindExtension (kind));
        panel.setNameEditorText (name);
        return panel.ok();
    }

    bool rename (const juce::File& file, const juce::String& name, int kind = mainKind)
    {
        panel.showRenameDialog (file, kind, presetKindExtension (kind));
        panel.setNameEditorText (name);
        return panel.ok();
    }

    juce::File mainFile (const juce::String& name) const { return presetKindFolder (mainKind).getChildFile (name); }

    std::vector<juce::File> writtenFiles() const
    {
        std::vector<juce::File> files;

        for (const auto& r : ops.records)
            if (r.call == Call::writeFile)
                files.push_back (r.file);

        return files;
    }
};

TEST_F (PresetDialogTest, OpeningSetsQuestionNameAndEditor)
{
    const auto lead = makePresetFile (mainKind, "Lead.quelt");

    const struct { const char* label; std::function<void()> open; PresetDialog dialog; const char* question;
                   const char* nameLabel; const char* editorText; } cases[] = {
        { "save as new", [&] { panel.showSaveAsNewDialog (basePath (0), 0, ".taliq"); }, PresetDialog::saveAsNew,
          "Save the preset as a New file?", "", "" },
        { "overwrite", [&] { panel.showOverwriteDialog (lead, 0); }, PresetDialog::overwrite,
          "Are you sure to Overwrite the preset?", "Lead", "typed" },
        { "rename", [&] { panel.showRenameDialog (lead, 0, ".taliq"); }, PresetDialog::rename,
          "Are you sure to Rename the preset?", "Lead", "Lead" },
        { "delete", [&] { panel.showDeleteDialog (lead, 0); }, PresetDialog::remove,
          "Are you sure to Delete the preset?", "Lead", "typed" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        panel.cancel();
        panel.setNameEditorText ("typed");
        c.open();
        EXPECT_EQ (panel.shownDialog(), c.dialog);
        EXPECT_EQ (panel.message(), c.question);
        EXPECT_EQ (panel.nameLabelText(), c.nameLabel);
        EXPECT_EQ (panel.nameEditorText(), c.editorText);
    }
}

TEST_F (PresetDialogTest, BoundsFollowTheDialogShown)
{
    using R = juce::Rectangle<int>;
    const auto lead = makePresetFile (mainKind, "Lead.taliq");

    const struct { const char* label; std::function<void()> open; PresetDialogPanel::Bounds expected; } cases[] = {
        { "hidden", [&] { panel.cancel(); },
          { R (251, 2000, 218, 68), R (251, 2000, 218, 20), R (251, 2000, 218, 24), R (310, 2000, 100, 24), R (251, 2000, 60, 20), R (251, 2000, 60, 20) } },
        { "delete", [&] { panel.showDeleteDialog (lead, 0); },
          { R (251, 285, 218, 68), R (251, 285, 218, 20), R (251, 303, 218, 24), R (310, 2000, 100, 24), R (287, 330, 60, 20), R (372, 330, 60, 20) } },
        { "overwrite", [&] { panel.showOverwriteDialog (lead, 0); },
          { R (251, 285, 218, 68), R (251, 285, 218, 20), R (251, 303, 218, 24), R (310, 2000, 100, 24), R (287, 330, 60, 20), R (372, 330, 60, 20) } },
        { "rename", [&] { panel.showRenameDialog (lead, 0, ".taliq"); },
          { R (251, 285, 218, 68), R (251, 285, 218, 20), R (251, 2000, 218, 24), R (285, 303, 150, 24), R (287, 330, 60, 20), R (372, 330, 60, 20) } },
        { "save as new", [&] { panel.showSaveAsNewDialog (basePath (0), 0, ".taliq"); },
          { R (251, 285, 218, 68), R (251, 285, 218, 20), R (251, 2000, 218, 24), R (285, 303, 150, 24), R (287, 330, 60, 20), R (372, 330, 60, 20) } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        c.open();
        const auto b = panel.bounds (720, 285);
        EXPECT_EQ (b.panel, c.expected.panel);
        EXPECT_EQ (b.messageLabel, c.expected.messageLabel);
        EXPECT_EQ (b.nameLabel, c.expected.nameLabel);
        EXPECT_EQ (b.nameEditor, c.expected.nameEditor);
        EXPECT_EQ (b.okButton, c.expected.okButton);
        EXPECT_EQ (b.cancelButton, c.expected.cancelButton);
    }
}

TEST_F (PresetDialogTest, SaveAsNewWritesAFreshFileOfEachKind)
{
    for (int kind = 0; kind < presetKindCount; ++kind)
    {
        SCOPED_TRACE (kind);
        markAllKinds();
        const auto extension = presetKindExtension (kind);
        const auto folder = presetKindFolder (kind);

        EXPECT_TRUE (saveAsNew (kind, "Lead"));
        EXPECT_FALSE (panel.isShown());
        EXPECT_TRUE (saveAsNew (kind, "Lead"));
        EXPECT_EQ (folder.getChildFile ("Lead" + extension).loadFileAsString(), "written as kind " + juce::String (kind) + "\n");
        EXPECT_TRUE (folder.getChildFile ("Lead_2" + extension).existsAsFile());

        for (int other = 0; other < presetKindCount; ++other)
            EXPECT_TRUE (other == kind ? slotsForgotten (other) : slotsKept (other)) << "kind " << other;
    }
}

TEST_F (PresetDialogTest, SaveAsNewNamesFromTheTable)
{
    const struct { const char* label; std::vector<const char*> existing; const char* typed; const char* expected; } cases[] = {
        { "empty name",               {},                      "",         "_tmp.taliq" },
        { "empty name again",         { "_tmp.taliq" },        "",         "_tmp_2.taliq" },
        { "factory default's name",   { "_default.taliq" },    "_default", "_default_2.taliq" },
        { "beside a sibling file",    { "Funk.quelt" },        "Funk",     "Funk.taliq" },
        { "typed with a colon",       {},                      "My:Lead?", "MyLead.taliq" },
        { "other letter case",        { "Lead.taliq" },        "lead",     "lead_2.taliq" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        presetKindFolder (mainKind).deleteRecursively();

        for (auto* name : c.existing)
            makePresetFile (mainKind, name, "untouched");

        ops.records.clear();
        EXPECT_TRUE (saveAsNew (mainKind, c.typed));
        EXPECT_EQ (writtenFiles(), std::vector<juce::File> { mainFile (c.expected) });

        for (auto* name : c.existing)
            EXPECT_EQ (mainFile (name).loadFileAsString(), "untouched");
    }
}

TEST_F (PresetDialogTest, OverwriteReplacesTheFileWhateverItsName)
{
    for (auto* name : { "Lead.taliq", "_Factory.taliq", "Old.quelt" })
    {
        SCOPED_TRACE (name);
        markAllKinds();
        const auto file = makePresetFile (mainKind, name, "old");
        panel.showOverwriteDialog (file, mainKind);
        EXPECT_TRUE (panel.ok());
        EXPECT_EQ (file.loadFileAsString(), "written as kind 0\n");
        EXPECT_TRUE (slotsForgotten (mainKind));
        EXPECT_TRUE (slotsKept (1));
    }
}

TEST_F (PresetDialogTest, RenameMovesTheFileToAFreeNameAndLeavesTheFieldsAlone)
{
    const auto old = makePresetFile (mainKind, "Old.quelt", "sibling text");
    EXPECT_TRUE (rename (old, "New"));
    EXPECT_FALSE (old.exists());
    EXPECT_EQ (mainFile ("New.taliq").loadFileAsString(), "sibling text");

    const auto a = makePresetFile (mainKind, "A.taliq", "a");
    const auto b = makePresetFile (mainKind, "B.taliq", "b");
    EXPECT_TRUE (rename (a, "B"));
    EXPECT_EQ (b.loadFileAsString(), "b");
    EXPECT_EQ (mainFile ("B_2.taliq").loadFileAsString(), "a");

    const auto lead = makePresetFile (mainKind, "Lead.taliq", "lead");
    EXPECT_TRUE (rename (lead, "LEAD"));
    EXPECT_EQ (mainFile ("LEAD.taliq").loadFileAsString(), "lead");
    EXPECT_EQ (namesOf (kindFileList (mainKind)), (std::vector<juce::String> { "B", "B_2", "LEAD", "New" }));

    EXPECT_TRUE (slotsKept (mainKind));
    EXPECT_TRUE (writtenFiles().empty());
}

TEST_F (PresetDialogTest, RenameInASubFolderStaysThere)
{
    const auto old = makePresetFile (2, "Mine/Crunch.taliqma", "amp");
    EXPECT_TRUE (rename (old, "Drive", 2));
    EXPECT_EQ (presetKindFolder (2).getChildFile ("Mine/Drive.taliqma").loadFileAsString(), "amp");
}

TEST_F (PresetDialogTest, DeleteRemovesTheFileAndLeavesTheFieldsAlone)
{
    const auto file = makePresetFile (mainKind, "Current.taliq");
    panel.showDeleteDialog (file, mainKind);
    EXPECT_TRUE (panel.ok());
    EXPECT_FALSE (file.exists());
    EXPECT_FALSE (panel.isShown());
    EXPECT_TRUE (slotsKept (mainKind));
}

TEST_F (PresetDialogTest, ANewDialogReplacesTheOneShown)
{
    const auto first = makePresetFile (mainKind, "First.taliq");
    const auto second = makePresetFile (mainKind, "Second.taliq");

    panel.showRenameDialog (first, mainKind, ".taliq");
    panel.setNameEditorText ("Renamed");
    panel.showDeleteDialog (second, mainKind);
    EXPECT_TRUE (panel.ok());

    EXPECT_TRUE (first.existsAsFile());
    EXPECT_FALSE (second.exists());
    EXPECT_FALSE (mainFile ("Renamed.taliq").exists());
}

TEST_F (PresetDialogTest, CancelChangesNoFileAndNoField)
{
    const auto file = makePresetFile (mainKind, "Keep.taliq", "keep");
    const auto before = taliq::test::snapshotTree (home.home());

    const std::function<void()> opens[] = {
        [&] { panel.showSaveAsNewDialog (basePath (0), 0, ".taliq"); panel.setNameEditorText ("New"); },
        [&] { panel.showOverwriteDialog (file, 0); },
        [&] { panel.showRenameDialog (file, 0, ".taliq"); panel.setNameEditorText ("Other"); },
        [&] { panel.showDeleteDialog (file, 0); },
    };

    for (const auto& open : opens)
    {
        open();
        panel.cancel();
        EXPECT_FALSE (panel.isShown());
        EXPECT_FALSE (panel.ok()); // OK after Cancel runs nothing
    }

    EXPECT_TRUE (ops.records.empty());
    EXPECT_EQ (taliq::test::snapshotTree (home.home()), before);
    EXPECT_TRUE (slotsKept (mainKind));
}

TEST_F (PresetDialogTest, AFailedActionKeepsThePanelOpenWithAMessage)
{
    ops.writesSucceed = false;

    EXPECT_FALSE (saveAsNew (mainKind, "Lead"));
    EXPECT_EQ (panel.shownDialog(), PresetDialog::saveAsNew);
    EXPECT_EQ (panel.message(), PresetDialogPanel::saveFailedMessage);
    EXPECT_TRUE (slotsKept (mainKind));

    // OK tries again with what the dialog was opened with.
    ops.writesSucceed = true;
    EXPECT_TRUE (panel.ok());
    EXPECT_TRUE (mainFile ("Lead.taliq").existsAsFile());
    EXPECT_TRUE (slotsForgotten (mainKind));

    markAllKinds();
    ops.writesSucceed = false;
    panel.showOverwriteDialog (mainFile ("Lead.taliq"), mainKind);
    EXPECT_FALSE (panel.ok());
    EXPECT_EQ (panel.message(), PresetDialogPanel::saveFailedMessage);
    EXPECT_TRUE (slotsKept (mainKind));

    const auto gone = mainFile ("Gone.taliq");
    EXPECT_FALSE (rename (gone, "Back"));
    EXPECT_EQ (panel.shownDialog(), PresetDialog::rename);
    EXPECT_EQ (panel.message(), PresetDialogPanel::renameFailedMessage);
    EXPECT_FALSE (mainFile ("Back.taliq").exists());

    // A folder where the preset was: delete refuses rather than removing a folder.
    const auto folder = mainFile ("Folder.taliq");
    ASSERT_TRUE (folder.createDirectory());
    folder.getChildFile ("inner").replaceWithText ("x");
    panel.showDeleteDialog (folder, mainKind);
    EXPECT_FALSE (panel.ok());
    EXPECT_EQ (panel.message(), PresetDialogPanel::deleteFailedMessage);
    EXPECT_TRUE (folder.getChildFile ("inner").existsAsFile());

    panel.cancel();
    EXPECT_FALSE (panel.isShown());
}

TEST_F (PresetDialogTest, HostileNamesNeverReachOutsideTheKindFolder)
{
    const char withNul[] = "ab\0/../../x";
    const juce::String names[] = {
        "../../x", "/etc/passwd", "a/b", "..", "../", "~", "~/evil", "..\\..\\x", "C:\\evil",
        juce::String::repeatedString ("a", 300), juce::String::repeatedString ("../", 100),
        "line\nbreak", juce::String::fromUTF8 (withNul, (int) sizeof (withNul) - 1),
    };

    const auto folder = presetKindFolder (mainKind);
    makePresetFile (mainKind, "Victim.taliq", "victim");
    home.home().getChildFile ("x.taliq").replaceWithText ("outside");
    home.taliqFolder().getChildFile ("x.taliq").replaceWithText ("outside");

    const auto outsideBefore = [&]
    {
        auto tree = taliq::test::snapshotTree (home.home());
        std::erase_if (tree, [] (const auto& entry) { return entry.first.startsWith ("Documents/Pendrake/Taliq/Preset/"); });
        return tree;
    };

    const auto before = outsideBefore();

    for (const auto& name : names)
    {
        SCOPED_TRACE (name.toStdString());
        const auto victim = makePresetFile (mainKind, "Victim.taliq", "victim");

        saveAsNew (mainKind, name);
        panel.cancel();
        rename (victim, name);
        panel.cancel();

        for (const auto& written : writtenFiles())
            EXPECT_EQ (written.getParentDirectory(), folder) << written.getFullPathName();

        for (const auto& file : folder.findChildFiles (juce::File::findFilesAndDirectories, true))
            EXPECT_EQ (file.getParentDirectory(), folder) << file.getFullPathName();

        EXPECT_EQ (outsideBefore(), before);
    }

    EXPECT_EQ (juce::File ("/etc/passwd").loadFileAsString().contains ("written as kind"), false);
}

TEST_F (PresetDialogTest, PathsOutsideTheKindFolderAreRefused)
{
    const auto outside = home.home().getChildFile ("outside.taliq");
    outside.replaceWithText ("outside");
    const auto sneaky = presetKindFolder (mainKind).getChildFile ("../outside.taliq");

    for (const auto& path : { outside, sneaky, presetKindFolder (1).getChildFile ("Insert.taliqmi") })
    {
        SCOPED_TRACE (path.getFullPathName().toStdString());
        panel.showOverwriteDialog (path, mainKind);
        EXPECT_FALSE (panel.ok());
        panel.showDeleteDialog (path, mainKind);
        EXPECT_FALSE (panel.ok());
        EXPECT_FALSE (rename (path, "Moved"));
    }

    EXPECT_EQ (outside.loadFileAsString(), "outside");
    EXPECT_TRUE (writtenFiles().empty());
}
} // namespace
