/*
 * Tests the preset dialog panel: what each dialog shows, its layout, save-as-new naming,
 * overwrite, rename, delete, cancel, failures, keeping every path inside the kind folder, name
 * length limits and case-only renames. Most tests run the panel over the fixture's ops, whose
 * records show each call and whose writesSucceed flag makes writes fail; later tests build the
 * real ProcessorPresetOperations and check real files. SetUp marks every kind, so slotsKept and
 * slotsForgotten show which kind an action touched. Each action follows the same order: a show
 * call, optionally typed text, then ok or cancel.
 */
#include "PresetBrowserTestSupport.h"
#include "PresetTestSupport.h"
#include "editor/EditTracking.h"
#include "editor/PresetDialogs.h"
#include "editor/PresetSlots.h"
#include "editor/ProcessorPresetOperations.h"
#include "presets/KeyValueText.h"
#include "presets/PresetKeys.h"
#include "presets/PresetStorage.h"
#include "presets/SettingsFile.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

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
    // Built on the fixture's processor and ops, so every action the panel takes is recorded.
    PresetDialogPanel panel { processor, ops };

    static constexpr int mainKind = 0;

    // Every kind starts marked; slotsKept below expects the values 4, 7, 1 and "Current" this
    // leaves in each kind.
    void SetUp() override { markAllKinds(); }

    // Forgotten means both the sample and quick slot are -1; the name and its number are not
    // checked here.
    bool slotsForgotten (int kind) const
    {
        const auto& fields = presetKinds[(size_t) kind];
        return processor.*fields.sampleSlot == -1 && processor.*fields.quickSlot == -1;
    }

    // Kept means all four mark fields still hold the values SetUp gave them.
    bool slotsKept (int kind) const
    {
        const auto& fields = presetKinds[(size_t) kind];
        return processor.*fields.sampleSlot == 4 && processor.*fields.quickSlot == 7
            && processor.*fields.nameNumber == 1 && processor.*fields.name == "Current";
    }

    // The kind folder joined with the bare extension, e.g. a child named ".taliq" for the main
    // kind, given to the save-as-new dialog as its base.
    static juce::File basePath (int kind)
    {
        return presetKindFolder (kind).getChildFile (presetKindExtension (kind));
    }

    // Returns what ok returns: true when the save went through and the panel closed.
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

    // The files of writeFile records in call order; other calls are skipped.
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
    // A sibling-extension file; the name label shows it without its extension.
    const auto lead = makePresetFile (mainKind, "Lead.quelt");

    // Per case: how the dialog is opened, the dialog it should show, its question, its name label
    // and the editor text afterwards.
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
        { "a save refused on another road", [&] { panel.showSaveRefused (lead); }, PresetDialog::saveRefused,
          "Could not save the preset.", "Lead", "typed" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        // Each case starts closed and with "typed" in the editor, so the table shows which dialogs
        // clear the text (save as new), replace it with the file's name (rename) or leave it.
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

    // Rectangles in order: panel, message, name label, name editor, OK, Cancel; parts a dialog
    // does not use keep y 2000, as when hidden.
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
        { "a save refused on another road", [&] { panel.showSaveRefused (lead); },
          { R (251, 285, 218, 68), R (251, 285, 218, 20), R (251, 303, 218, 24), R (310, 2000, 100, 24), R (330, 330, 60, 20), R (251, 2000, 60, 20) } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        c.open();
        // The rectangles fit centring in 720 with the panel's top at 285: 251 = (720 - 218) / 2,
        // 285 = (720 - 150) / 2 for the editor, and 330 = (720 - 60) / 2 for a lone OK button.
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
        // Marked again on each pass, since the previous kind's save forgot that kind's marks.
        markAllKinds();
        const auto extension = presetKindExtension (kind);
        const auto folder = presetKindFolder (kind);

        EXPECT_TRUE (saveAsNew (kind, "Lead"));
        EXPECT_FALSE (panel.isShown());
        // The same name again: the first file keeps the text the fixture's ops wrote for this
        // kind, and the second gets the "_2" suffix.
        EXPECT_TRUE (saveAsNew (kind, "Lead"));
        EXPECT_EQ (folder.getChildFile ("Lead" + extension).loadFileAsString(), "written as kind " + juce::String (kind) + "\n");
        EXPECT_TRUE (folder.getChildFile ("Lead_2" + extension).existsAsFile());

        // Only the kind saved loses its marks; every other kind keeps them.
        for (int other = 0; other < presetKindCount; ++other)
            EXPECT_TRUE (other == kind ? slotsForgotten (other) : slotsKept (other)) << "kind " << other;
    }
}

TEST_F (PresetDialogTest, SaveAsNewNamesFromTheTable)
{
    // Empty names become "_tmp"; an existing factory name is numbered, not replaced; a sibling
    // extension is no clash; ':' and '?' are dropped; a name differing only in letter case counts
    // as taken.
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
        // Wiped on each pass, so the only existing files are the ones the case lists.
        presetKindFolder (mainKind).deleteRecursively();

        for (auto* name : c.existing)
            makePresetFile (mainKind, name, "untouched");

        // Cleared, so writtenFiles sees only this one save.
        ops.records.clear();
        EXPECT_TRUE (saveAsNew (mainKind, c.typed));
        // Exactly one write, and to the expected name.
        EXPECT_EQ (writtenFiles(), std::vector<juce::File> { mainFile (c.expected) });

        for (auto* name : c.existing)
            EXPECT_EQ (mainFile (name).loadFileAsString(), "untouched");
    }
}

TEST_F (PresetDialogTest, OverwriteReplacesTheFileWhateverItsName)
{
    // Overwrite writes in place whatever the file's name: an ordinary name, one starting with an
    // underscore, or a sibling-extension file keeping that extension.
    for (auto* name : { "Lead.taliq", "_Factory.taliq", "Old.quelt" })
    {
        SCOPED_TRACE (name);
        markAllKinds();
        const auto file = makePresetFile (mainKind, name, "old");
        panel.showOverwriteDialog (file, mainKind);
        EXPECT_TRUE (panel.ok());
        EXPECT_EQ (file.loadFileAsString(), "written as kind 0\n");
        // The overwritten kind's marks are forgotten, and kind 1's are left alone.
        EXPECT_TRUE (slotsForgotten (mainKind));
        EXPECT_TRUE (slotsKept (1));
    }
}

TEST_F (PresetDialogTest, RenameMovesTheFileToAFreeNameAndLeavesTheFieldsAlone)
{
    const auto old = makePresetFile (mainKind, "Old.quelt", "sibling text");
    // Renaming a sibling-extension file moves its content unchanged under the kind's own
    // extension.
    EXPECT_TRUE (rename (old, "New"));
    EXPECT_FALSE (old.exists());
    EXPECT_EQ (mainFile ("New.taliq").loadFileAsString(), "sibling text");

    const auto a = makePresetFile (mainKind, "A.taliq", "a");
    const auto b = makePresetFile (mainKind, "B.taliq", "b");
    // A clash with an existing file is numbered, and the existing file keeps its content.
    EXPECT_TRUE (rename (a, "B"));
    EXPECT_EQ (b.loadFileAsString(), "b");
    EXPECT_EQ (mainFile ("B_2.taliq").loadFileAsString(), "a");

    const auto lead = makePresetFile (mainKind, "Lead.taliq", "lead");
    // A case-only rename goes through to the new spelling.
    EXPECT_TRUE (rename (lead, "LEAD"));
    EXPECT_EQ (mainFile ("LEAD.taliq").loadFileAsString(), "lead");
    // The list shows the old name nowhere, only the renamed files.
    EXPECT_EQ (namesOf (kindFileList (mainKind)), (std::vector<juce::String> { "B", "B_2", "LEAD", "New" }));

    EXPECT_TRUE (slotsKept (mainKind));
    // Rename never writes a preset and never touches any kind's marks.
    EXPECT_TRUE (writtenFiles().empty());
}

TEST_F (PresetDialogTest, RenameInASubFolderStaysThere)
{
    const auto old = makePresetFile (2, "Mine/Crunch.taliqma", "amp");
    // The renamed file stays in the subfolder it was in.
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
    // Deleting a file named like the current preset still keeps the marks.
    EXPECT_TRUE (slotsKept (mainKind));
}

TEST_F (PresetDialogTest, ANewDialogReplacesTheOneShown)
{
    const auto first = makePresetFile (mainKind, "First.taliq");
    const auto second = makePresetFile (mainKind, "Second.taliq");

    panel.showRenameDialog (first, mainKind, ".taliq");
    panel.setNameEditorText ("Renamed");
    // Opening delete throws away the rename and its typed name; OK then runs only the delete.
    panel.showDeleteDialog (second, mainKind);
    EXPECT_TRUE (panel.ok());

    EXPECT_TRUE (first.existsAsFile());
    EXPECT_FALSE (second.exists());
    EXPECT_FALSE (mainFile ("Renamed.taliq").exists());
}

TEST_F (PresetDialogTest, CancelChangesNoFileAndNoField)
{
    const auto file = makePresetFile (mainKind, "Keep.taliq", "keep");
    // A snapshot of the whole home, compared after every dialog has been opened and cancelled.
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

    // No call reached the operations at all.
    EXPECT_TRUE (ops.records.empty());
    EXPECT_EQ (taliq::test::snapshotTree (home.home()), before);
    EXPECT_TRUE (slotsKept (mainKind));
}

TEST_F (PresetDialogTest, AFailedActionKeepsThePanelOpenWithAMessage)
{
    // Every write through ops fails until this is set back.
    ops.writesSucceed = false;

    EXPECT_FALSE (saveAsNew (mainKind, "Lead"));
    // A failed save leaves the same dialog open, showing the failure message instead of its
    // question.
    EXPECT_EQ (panel.shownDialog(), PresetDialog::saveAsNew);
    EXPECT_EQ (panel.message(), PresetDialogPanel::saveFailedMessage);
    EXPECT_TRUE (slotsKept (mainKind));

    // OK tries again with what the dialog was opened with.
    ops.writesSucceed = true;
    EXPECT_TRUE (panel.ok());
    EXPECT_TRUE (mainFile ("Lead.taliq").existsAsFile());
    // The save that went through on the retry forgets the main kind's marks.
    EXPECT_TRUE (slotsForgotten (mainKind));

    markAllKinds();
    ops.writesSucceed = false;
    panel.showOverwriteDialog (mainFile ("Lead.taliq"), mainKind);
    EXPECT_FALSE (panel.ok());
    EXPECT_EQ (panel.message(), PresetDialogPanel::saveFailedMessage);
    EXPECT_TRUE (slotsKept (mainKind));

    const auto gone = mainFile ("Gone.taliq");
    // Renaming a file that is not there fails and creates nothing.
    EXPECT_FALSE (rename (gone, "Back"));
    EXPECT_EQ (panel.shownDialog(), PresetDialog::rename);
    EXPECT_EQ (panel.message(), PresetDialogPanel::renameFailedMessage);
    EXPECT_FALSE (mainFile ("Back.taliq").exists());

    // A folder where the preset was: delete refuses rather than removing a folder.
    const auto folder = mainFile ("Folder.taliq");
    ASSERT_TRUE (folder.createDirectory());
    folder.getChildFile ("inner").replaceWithText ("x");
    // A folder with a file inside stands at the preset's path.
    panel.showDeleteDialog (folder, mainKind);
    EXPECT_FALSE (panel.ok());
    EXPECT_EQ (panel.message(), PresetDialogPanel::deleteFailedMessage);
    EXPECT_TRUE (folder.getChildFile ("inner").existsAsFile());

    panel.cancel();
    EXPECT_FALSE (panel.isShown());
}

TEST_F (PresetDialogTest, HostileNamesNeverReachOutsideTheKindFolder)
{
    // sizeof minus 1 drops only the final terminator, so the inner NUL and the climb after it stay
    // in the string.
    const char withNul[] = "ab\0/../../x";
    // Names that climb, are absolute, hold separators, start with '~', use backslashes or a drive,
    // run to 300 characters, hold a line break or an inner NUL.
    const juce::String names[] = {
        "../../x", "/etc/passwd", "a/b", "..", "../", "~", "~/evil", "..\\..\\x", "C:\\evil",
        juce::String::repeatedString ("a", 300), juce::String::repeatedString ("../", 100),
        "line\nbreak", juce::String::fromUTF8 (withNul, (int) sizeof (withNul) - 1),
    };

    const auto folder = presetKindFolder (mainKind);
    makePresetFile (mainKind, "Victim.taliq", "victim");
    // Files outside the kind folder, where a climbing name could land; any change to them shows in
    // the snapshot.
    home.home().getChildFile ("x.taliq").replaceWithText ("outside");
    home.taliqFolder().getChildFile ("x.taliq").replaceWithText ("outside");

    // Snapshot of the home without anything under the preset folders, so only changes outside the
    // preset tree count.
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
        // Made again on each pass, since a rename may have moved it.
        const auto victim = makePresetFile (mainKind, "Victim.taliq", "victim");

        // Results are ignored: only where files land matters, and cancel closes any dialog a
        // refusal left open.
        saveAsNew (mainKind, name);
        panel.cancel();
        rename (victim, name);
        panel.cancel();

        // Records are never cleared in this loop, so each pass also checks the writes of all
        // earlier names.
        for (const auto& written : writtenFiles())
            EXPECT_EQ (written.getParentDirectory(), folder) << written.getFullPathName();

        // The listing is recursive, so no file or folder may sit below the kind folder's direct
        // children.
        for (const auto& file : folder.findChildFiles (juce::File::findFilesAndDirectories, true))
            EXPECT_EQ (file.getParentDirectory(), folder) << file.getFullPathName();

        EXPECT_EQ (outsideBefore(), before);
    }

    // The system file at that absolute path holds none of the text the fixture's ops write.
    EXPECT_EQ (juce::File ("/etc/passwd").loadFileAsString().contains ("written as kind"), false);
}

TEST_F (PresetDialogTest, PathsOutsideTheKindFolderAreRefused)
{
    const auto outside = home.home().getChildFile ("outside.taliq");
    outside.replaceWithText ("outside");
    // A path under the kind folder that climbs out of it with "..".
    const auto sneaky = presetKindFolder (mainKind).getChildFile ("../outside.taliq");

    // A file outside the home's preset tree, a climbing path, and a file of another kind's folder;
    // overwrite, delete and rename must each refuse all three.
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
//==============================================================================
// Hidden files of a folder and everything below it: what an interrupted or failed write leaves.
juce::Array<juce::File> hiddenFilesBelow (const juce::File& folder)
{
    // Recursive, matching every file whose name starts with a dot.
    return folder.findChildFiles (juce::File::findFiles, true, ".*");
}

// A name of the given length in bytes of UTF-8: three-byte characters ("\u20ac"), then as many
// ASCII letters as the length leaves.
juce::String nameOfBytes (int bytes, bool threeByteCharacters)
{
    if (! threeByteCharacters)
        return juce::String::repeatedString ("a", bytes);

    return juce::String::repeatedString (juce::String::fromUTF8 ("\xe2\x82\xac"), bytes / 3)
         + juce::String::repeatedString ("a", bytes % 3);
}

// A name typed into "Save as New", and one typed into the save dialog, saved by the real writer:
// either a file that the kind's list shows, holding every key and read back in full, or refused
// with nothing written; never a temporary file left behind, and never a file no menu lists.
TEST_F (PresetDialogTest, TypedSaveNamesSaveAsListedReloadableFilesOrAreRefused)
{
    // Real operations and a second panel on the same processor, so files are really written and
    // read.
    taliq::editor::ProcessorPresetOperations realOps (processor);
    PresetDialogPanel realPanel (processor, realOps);
    const auto folder = presetKindFolder (mainKind);

    // What each name is saved as ("" when it is refused): by "Save as New", which always adds the
    // extension, and by the save dialog, which adds it unless the name ends in it exactly.
    struct Case { juce::String typed, asNew, fromDialog; };
    std::vector<Case> cases = {
        { "Lead",       "Lead.taliq",       "Lead.taliq" },
        { "Lead.taliq", "Lead.taliq.taliq", "Lead.taliq" },
        { "Lead.TALIQ", "Lead.TALIQ.taliq", "Lead.TALIQ.taliq" },
        { "Lead.Taliq", "Lead.Taliq.taliq", "Lead.Taliq.taliq" },
        { "Lead.b",     "Lead.b.taliq",     "Lead.b.taliq" },
        { ".",          "_tmp.taliq",       "_tmp.taliq" },
        { ".hidden",    "hidden.taliq",     "hidden.taliq" },
        { "..x",        "x.taliq",          "x.taliq" },
    };

    // ".taliq" takes 6 bytes and the temporary's additions 14: 235 bytes is the longest name.
    for (const bool threeByte : { false, true })
    {
        const auto longest = nameOfBytes (235, threeByte);
        // 235 + 6 + 14 = 255 bytes is saved; one byte more, 236, is the first length refused, in
        // both encodings.
        cases.push_back ({ longest, longest + ".taliq", longest + ".taliq" });

        for (const int bytes : { 236, 241, 249, 255, 256 })
            cases.push_back ({ nameOfBytes (bytes, threeByte), "", "" });
    }

    for (const auto& c : cases)
    {
        for (const bool dialog : { false, true })
        {
            SCOPED_TRACE ((dialog ? "save dialog: " : "save as new: ") + c.typed.toStdString() + " ("
                          + std::to_string (c.typed.getNumBytesAsUTF8()) + " bytes)");
            // A fresh, empty folder for each case and road.
            folder.deleteRecursively();
            folder.createDirectory();
            processor.guitarType = 3;  // a playing setting, which a main file read only in its chain would miss
            bool saved = false;

            if (dialog)
            {
                // The save dialog's result arrives as a full path string of folder and typed name;
                // the callback reports whether the write happened.
                taliq::presets::handleSaveDialogResult (processor, taliq::presets::PresetKind::main,
                                                        folder.getFullPathName() + "/" + c.typed,
                                                        [&saved] (const juce::File&, bool written) { saved = written; });
            }
            else
            {
                realPanel.showSaveAsNewDialog (basePath (mainKind), mainKind, presetKindExtension (mainKind));
                realPanel.setNameEditorText (c.typed);
                saved = realPanel.ok();
            }

            const auto expected = dialog ? c.fromDialog : c.asNew;
            // No dot-file remains, whether the name was saved or refused.
            EXPECT_TRUE (hiddenFilesBelow (folder).isEmpty());

            if (expected.isEmpty())
            {
                // A refusal leaves the folder empty, not even a folder inside it.
                EXPECT_TRUE (folder.findChildFiles (juce::File::findFilesAndDirectories, true).isEmpty());
                EXPECT_FALSE (saved);

                if (! dialog)
                {
                    EXPECT_EQ (realPanel.message(), "Could not save the preset.");
                }

                continue;
            }

            const auto file = folder.getChildFile (expected);
            EXPECT_TRUE (saved);
            ASSERT_TRUE (file.existsAsFile());
            // The kind's list shows exactly this one preset, so no file is saved under a name no
            // menu lists.
            EXPECT_EQ (namesOf (kindFileList (mainKind)), std::vector<juce::String> { presetName (file) });

            const auto lines = taliq::text::readLines (file);
            ASSERT_TRUE (lines.has_value());

            // Every main preset key must be present in the saved file.
            const taliq::text::KeyValues values (*lines);

            for (const auto& key : taliq::presets::mainPresetKeys())
                EXPECT_TRUE (values.find (key.name).has_value()) << key.name;

            // Changed before reading, so getting 3 back proves the whole main file was read, not
            // only its chain.
            processor.guitarType = 1;
            EXPECT_TRUE (realOps.readFile (mainKind, file));
            EXPECT_EQ (processor.guitarType.get(), 3);
            EXPECT_EQ (processor.nowPresetName, presetName (file));
        }
    }
}

// A case-only rename from the dialog, with the file system's answer to "are these one file"
// stood in for both ways: the preset keeps its content, under the new name when it can, and no
// other file is ever replaced.
// Every road by which a preset is saved, renamed or deleted tells when it was refused, with the
// panel's message, and leaves every file as it was. A save by another road than the panel's own
// (the file dialog, a quick slot) is told on the panel with the name it was to have and only OK.
TEST_F (PresetDialogTest, EveryRefusalOfEveryRoadSaysSoAndWritesNothing)
{
    taliq::editor::ProcessorPresetOperations realOps (processor);
    PresetDialogPanel realPanel (processor, realOps);
    PresetSlotActions slots (processor, realOps);
    // Refusals from the slot actions reach the panel through this callback.
    slots.onSaveRefused = [&realPanel] (const juce::File& file) { realPanel.showSaveRefused (file); };  // as the window does

    // The file dialog is handed to the processor; fileDialog keeps a reference for answering it,
    // valid while the processor owns it.
    auto dialog = std::make_unique<taliq::test::FakeDialog>();
    auto& fileDialog = *dialog;
    processor.presetDialog = std::move (dialog);

    const auto folder = presetKindFolder (mainKind);
    const auto tooLong = nameOfBytes (236, false);
    // Makes a folder named like the preset with a file inside, so the preset's path is a folder.
    const auto folderInPlaceOf = [] (const char* name) { makePresetFile (mainKind, juce::String (name) + "/inside", "x"); };
    const auto renameTo = [&] (const juce::File& file, const juce::String& name)
    {
        realPanel.showRenameDialog (file, mainKind, ".taliq");
        realPanel.setNameEditorText (name);
        realPanel.ok();
    };

    struct Case
    {
        const char* road;
        std::function<void()> setUp, act;
        const char* message;
        // Set only for roads other than the panel's; "" when the answer is no local file and so
        // has no name.
        std::optional<juce::String> nameTold; // by a refusal of another road than the panel's own
    };

    const Case cases[] = {
        { "save as new: a name too long", {},
          [&] { realPanel.showSaveAsNewDialog (basePath (mainKind), mainKind, ".taliq"); realPanel.setNameEditorText (tooLong); realPanel.ok(); },
          PresetDialogPanel::saveFailedMessage, std::nullopt },
        { "overwrite: a folder in the preset's place", [&] { folderInPlaceOf ("Lead.taliq"); },
          [&] { realPanel.showOverwriteDialog (mainFile ("Lead.taliq"), mainKind); realPanel.ok(); },
          PresetDialogPanel::saveFailedMessage, std::nullopt },
        { "save dialog: a name too long", {},
          [&] { slots.openSaveDialog (mainKind); fileDialog.answer (folder.getChildFile (tooLong).getFullPathName()); },
          PresetDialogPanel::saveFailedMessage, tooLong },
        { "save dialog: a folder in the file's place", [&] { folderInPlaceOf ("Lead.taliq"); },
          [&] { slots.openSaveDialog (mainKind); fileDialog.answer (mainFile ("Lead").getFullPathName()); },
          PresetDialogPanel::saveFailedMessage, "Lead" },
        { "save dialog: a folder that is not there", {},
          [&] { slots.openSaveDialog (mainKind); fileDialog.answer (folder.getChildFile ("gone/Lead.taliq").getFullPathName()); },
          PresetDialogPanel::saveFailedMessage, "Lead" },
        { "save dialog: a place that is no local file", {},
          [&] { slots.openSaveDialog (mainKind); fileDialog.answer ("https://example.invalid/Lead.taliq"); },
          PresetDialogPanel::saveFailedMessage, "" },
        { "quick save: a folder in the slot file's place", [&] { folderInPlaceOf ("_Quick03.taliq"); },
          [&] { slots.quickSaveClicked (mainKind, 3); },
          PresetDialogPanel::saveFailedMessage, "_Quick03" },
        { "rename: a name too long", [&] { makePresetFile (mainKind, "Lead.taliq", "lead"); },
          [&] { renameTo (mainFile ("Lead.taliq"), tooLong); },
          PresetDialogPanel::renameFailedMessage, std::nullopt },
        { "rename: the file is gone", {},
          [&] { renameTo (mainFile ("Gone.taliq"), "Back"); },
          PresetDialogPanel::renameFailedMessage, std::nullopt },
        { "delete: a folder in the preset's place", [&] { folderInPlaceOf ("Lead.taliq"); },
          [&] { realPanel.showDeleteDialog (mainFile ("Lead.taliq"), mainKind); realPanel.ok(); },
          PresetDialogPanel::deleteFailedMessage, std::nullopt },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.road);
        // The whole app folder is wiped, the preset folder made again and the settings checked
        // again, so each case starts from the same tree.
        home.taliqFolder().deleteRecursively();
        folder.createDirectory();
        taliq::settings::check (processor.settingsVersion);
        // No dialog is shown at the start of a case.
        realPanel.cancel();
        markAllKinds();

        if (c.setUp != nullptr)
            c.setUp();

        // Taken after setUp, so the case's own files count as the state to keep.
        const auto before = taliq::test::snapshotTree (home.home());
        c.act();

        // The refusal changed nothing on disk, and the marks stay.
        EXPECT_EQ (taliq::test::snapshotTree (home.home()), before);
        EXPECT_TRUE (slotsKept (mainKind));
        EXPECT_TRUE (realPanel.isShown());
        EXPECT_EQ (realPanel.message(), c.message);

        // Only refusals on another road show the saveRefused dialog with the name told; its OK
        // just closes it.
        if (c.nameTold.has_value())
        {
            EXPECT_EQ (realPanel.shownDialog(), PresetDialog::saveRefused);
            EXPECT_EQ (realPanel.nameLabelText(), *c.nameTold);
            EXPECT_TRUE (realPanel.ok());
            EXPECT_FALSE (realPanel.isShown());
        }
    }
}

TEST_F (PresetDialogTest, ACaseOnlyRenameKeepsEveryFileWhicheverWayTheSamenessCheckAnswers)
{
    using Files = std::map<juce::String, juce::String>;

    // Per case: whether sameness is answered as one file, whether a separate "LEAD.taliq" exists,
    // whether the rename succeeds, and every file expected afterwards.
    const struct { const char* label; bool toldOne, otherSpelled; bool renamed; Files after; } cases[] = {
        { "one file, told one", true, false, true, { { "LEAD.taliq", "lead" }, { "LEAD_rename1.taliq", "in the way" } } },
        { "one file, told two", false, false, true, { { "LEAD.taliq", "lead" }, { "LEAD_rename1.taliq", "in the way" } } },
        { "another file so spelled, told one", true, true, false,
          { { "Lead.taliq", "lead" }, { "LEAD.taliq", "other" }, { "LEAD_rename1.taliq", "in the way" } } },
        { "another file so spelled, told two", false, true, true,
          { { "LEAD_2.taliq", "lead" }, { "LEAD.taliq", "other" }, { "LEAD_rename1.taliq", "in the way" } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        presetKindFolder (mainKind).deleteRecursively();
        const auto lead = makePresetFile (mainKind, "Lead.taliq", "lead");
        // A file under a name a rename could pass through; every case expects it never replaced.
        makePresetFile (mainKind, "LEAD_rename1.taliq", "in the way");

        if (c.otherSpelled)
            makePresetFile (mainKind, "LEAD.taliq", "other");

        // Emplaced only when sameness should be answered as one file; it is destroyed at the end
        // of each pass.
        std::optional<taliq::test::CaseBlindSameFileCheck> caseBlind;

        if (c.toldOne)
            caseBlind.emplace();
        else
            taliq::platform::setSameFileCheckForTesting ([] (const juce::File&, const juce::File&) { return false; });

        EXPECT_EQ (rename (lead, "LEAD"), c.renamed);
        // Reset at once, so everything after the rename uses the platform's own check.
        taliq::platform::setSameFileCheckForTesting ({});
        // A refused rename keeps the panel open with its message; a successful one closes it.
        EXPECT_EQ (panel.isShown(), ! c.renamed);

        if (! c.renamed)
        {
            EXPECT_EQ (panel.message(), PresetDialogPanel::renameFailedMessage);
        }

        Files found;

        // Every file below the kind folder, name to content, compared with the expected map.
        for (const auto& file : presetKindFolder (mainKind).findChildFiles (juce::File::findFiles, true))
            found[file.getFileName()] = file.loadFileAsString();

        EXPECT_EQ (found, c.after);
        panel.cancel();
    }
}

TEST_F (PresetDialogTest, RenameToANameTooLongToSaveIsRefused)
{
    const auto lead = makePresetFile (mainKind, "Lead.taliq", "lead");

    // The limit counts bytes, so 236 ASCII bytes are refused and the file keeps its content.
    EXPECT_FALSE (rename (lead, nameOfBytes (236, false)));
    EXPECT_EQ (panel.message(), PresetDialogPanel::renameFailedMessage);
    EXPECT_EQ (lead.loadFileAsString(), "lead");

    // 235 bytes of mostly three-byte characters is within the limit and is accepted.
    EXPECT_TRUE (rename (lead, nameOfBytes (235, true)));
    EXPECT_EQ (namesOf (kindFileList (mainKind)), (std::vector<juce::String> { nameOfBytes (235, true) }));
}

// On a real folder that ignores case, of either kind: one that gives both spellings one inode
// (vfat) and one that gives each its own (exFAT through FUSE, as some network shares do too).
class CaseBlindFolderTest : public PresetDialogTest,
                            public ::testing::WithParamInterface<taliq::test::CaseBlindMount::Kind>
{
};

TEST_P (CaseBlindFolderTest, ACaseOnlyRenameKeepsTheFileAndAClashIsNumbered)
{
    // The mount lies over the main kind's folder for the whole test.
    const taliq::test::CaseBlindMount mount (GetParam(), presetKindFolder (mainKind));

    if (! mount.isMounted())
        GTEST_SKIP() << "no such folder to rename on here (" << mount.whyNot()
                     << "); the rename is tested against a stand-in check instead";

    const auto lead = makePresetFile (mainKind, "lead.taliq", "lead");
    // The folder must ignore case, or the test means nothing.
    ASSERT_TRUE (mainFile ("LEAD.taliq").existsAsFile()) << "the folder tells case apart";
    // Both spellings must be one file to the platform's check, and a different preset must not.
    EXPECT_TRUE (taliq::platform::isSameFile (lead, mainFile ("LEAD.taliq")));
    EXPECT_FALSE (taliq::platform::isSameFile (lead, makePresetFile (mainKind, "Solo.taliq", "solo")));

    // A case-only rename on this folder keeps the content under the new spelling.
    EXPECT_TRUE (rename (lead, "Lead"));
    EXPECT_EQ (mainFile ("Lead.taliq").loadFileAsString(), "lead");
    EXPECT_EQ (namesOf (kindFileList (mainKind)), (std::vector<juce::String> { "Lead", "Solo" }));

    // Another preset under other letters is another file: the new name is numbered.
    EXPECT_TRUE (rename (mainFile ("Solo.taliq"), "lead"));
    EXPECT_EQ (namesOf (kindFileList (mainKind)), (std::vector<juce::String> { "Lead", "lead_2" }));
    EXPECT_EQ (mainFile ("Lead.taliq").loadFileAsString(), "lead");
    EXPECT_EQ (mainFile ("lead_2.taliq").loadFileAsString(), "solo");
    // Neither rename left a dot-file behind.
    EXPECT_TRUE (hiddenFilesBelow (presetKindFolder (mainKind)).isEmpty());
}

// One instance for each case-blind mount kind, each named by nameOfMount.
INSTANTIATE_TEST_SUITE_P (Folders, CaseBlindFolderTest,
                          taliq::test::everyCaseBlindMount(), taliq::test::nameOfMount);
} // namespace
