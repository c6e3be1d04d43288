/*
 * Tests the preset browser's file helpers against real folders under the test home, using the
 * fixture's processor, home and presetKindFolder. Covered are kindFileList's ordering and
 * filtering, how SlotFiles numbers slot files and how menuSelection splits a list into groups, and
 * cleanPresetName's handling of typed names. Also covered are freePresetPath's choice of an
 * untaken path, liesInsideFolder's containment check and renamePresetFile's behaviour when names
 * collide. Each test builds its files with makePresetFile and checks what the helpers return or
 * what stays on disk. Two pieces of state are shared: processor.presetSampleOffset, and the
 * platform same-file check that the rename test swaps and restores around every call.
 */
#include "PresetBrowserTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

#include <unistd.h>

namespace
{
using namespace taliq::editor;
using taliq::test::makePresetFile;
using taliq::test::namesOf;

// Empty kind folders; the processor only tells the slot files' numbering.
class PresetFileListTest : public taliq::test::PresetBrowserTest
{
protected:
    // Kind 0, whose folder is "Preset" and whose own extension is ".taliq" by the tables in the
    // tests below.
    static constexpr int mainKind = 0;

    juce::File mainFolder() const { return presetKindFolder (mainKind); }
    // A new SlotFiles is built on each call, so a change made to processor.presetSampleOffset is
    // seen by the next call.
    SlotFiles mainSlots() const { return SlotFiles (processor, mainKind); }
};

TEST_F (PresetFileListTest, KindFoldersLieUnderTheProductFolder)
{
    // Indexed by kind, so the order must follow the kind numbering.
    const char* const folders[] = { "Preset", "Preset MyInsert", "Preset MyAmp", "Preset MyCabinet", "Preset MyEffect" };

    for (int kind = 0; kind < presetKindCount; ++kind)
        EXPECT_EQ (presetKindFolder (kind), home.taliqFolder().getChildFile (folders[kind]));
}

// Case-sensitive order here is byte order: 'A'..'Z' sort before '_', which sorts before 'a'..'z',
// so "_x" lands between "B" and "a".
TEST_F (PresetFileListTest, OrdersByNameCaseSensitivelyAndGroupsUnderscoreNamesFirst)
{
    for (auto* name : { "b.taliq", "A.quelt", "a.taliq", "_x.taliq", "B.taliq" })
        makePresetFile (mainKind, name);

    // "A.quelt" carries the sibling extension yet is listed, and names come back without their
    // extension.
    const auto list = kindFileList (mainKind);
    EXPECT_EQ (namesOf (list), (std::vector<juce::String> { "A", "B", "_x", "a", "b" }));
    // true selects the underscore group and false the rest; each group keeps the list's order.
    EXPECT_EQ (namesOf (menuSelection (list, mainSlots(), true)), (std::vector<juce::String> { "_x" }));
    EXPECT_EQ (namesOf (menuSelection (list, mainSlots(), false)), (std::vector<juce::String> { "A", "B", "a", "b" }));
}

TEST_F (PresetFileListTest, EqualNamesAreOrderedByFolderIgnoringCase)
{
    // Case-sensitive, "Beta" would sort before "alpha2".
    const auto inBeta = makePresetFile (mainKind, "Beta/Funk.taliq");
    const auto inAlpha = makePresetFile (mainKind, "alpha2/Funk.taliq");
    const auto atTop = makePresetFile (mainKind, "Funk.taliq");

    // The top-level file comes first, then "alpha2" before "Beta" because folders are compared
    // ignoring case.
    const auto list = kindFileList (mainKind);
    ASSERT_EQ (list.size(), 3);
    EXPECT_EQ (list[0], atTop);
    EXPECT_EQ (list[1], inAlpha);
    EXPECT_EQ (list[2], inBeta);
    EXPECT_EQ (namesOf (list), (std::vector<juce::String> { "Funk", "Funk", "Funk" }));
}

// A slot's file is the one its load opens: the kind's folder itself, the own extension, the
// name exactly (on a folder that tells case apart). Other files bearing a slot's name are presets.
TEST_F (PresetFileListTest, SlotFilesAreTheFilesTheSlotLoadsOpen)
{
    // sample and quick give the expected slot number, with 0 meaning none; offered is checked
    // apart from them, so "_default" is offered with no number, even in a sub-folder with the
    // sibling extension. Numbers must be two digits from 01 to 10, the prefix must match case
    // exactly, and the extension must be the own one in lower case.
    const struct { const char* path; int sample, quick; bool offered; } cases[] = {
        { "_default.taliq",      0,  0,  true },
        { "Old/_default.quelt",  0,  0,  true },
        { "_Sample01.taliq",     1,  0,  true },
        { "_Sample10.taliq",     10, 0,  true },
        { "_Quick02.taliq",      0,  2,  true },
        { "_Quick10.taliq",      0,  10, true },
        { "_Sample11.taliq",     0,  0,  false },
        { "_Sample00.taliq",     0,  0,  false },
        { "_Sample1.taliq",      0,  0,  false },
        { "_Sample03x.taliq",    0,  0,  false },
        { "_sample04.taliq",     0,  0,  false },
        { "_Default.taliq",      0,  0,  false },
        { "_quick05.taliq",      0,  0,  false },
        { "Sample06.taliq",      0,  0,  false },
        { "_Sample07.quelt",     0,  0,  false },
        { "_Sample08.TALIQ",     0,  0,  false },
        { "_Quick09.Taliq",      0,  0,  false },
        { "Old/_Quick03.taliq",  0,  0,  false },
    };

    const auto slots = mainSlots();

    for (const auto& c : cases)
    {
        // Labels any failure with the case's path.
        SCOPED_TRACE (c.path);
        const auto file = makePresetFile (mainKind, c.path);
        EXPECT_EQ (slots.sampleSlotOf (file), c.sample);
        EXPECT_EQ (slots.quickSlotOf (file), c.quick);
        EXPECT_EQ (slots.isOfferedAsSlot (file), c.offered);
    }

    // The sample slots follow the kind's sample offset, as their loads do.
    processor.presetSampleOffset = 2;
    // With offset 2, "_Sample10" gives 10 - 2 = 8, and "_Sample01" would give -1, which is
    // reported as 0, no slot.
    EXPECT_EQ (mainSlots().sampleSlotOf (mainFolder().getChildFile ("_Sample10.taliq")), 8);
    EXPECT_EQ (mainSlots().sampleSlotOf (mainFolder().getChildFile ("_Sample01.taliq")), 0);
}

TEST_F (PresetFileListTest, SlotFilesAreInTheListButInNoGroup)
{
    // Only "_default" and "_Sample04" are slot files here; the other underscore names fail one
    // rule each (sibling extension, sub-folder, out of range, lower case).
    for (auto* name : { "_default.taliq", "_Sample03.quelt", "Old/_Quick02.taliq", "_Sample04.taliq", "_Sample11.taliq",
                        "_sample01.taliq", "Lead.taliq" })
        makePresetFile (mainKind, name);

    const auto list = kindFileList (mainKind);
    // All seven files are listed, slot files included.
    EXPECT_EQ (list.size(), 7);
    EXPECT_EQ (namesOf (menuSelection (list, mainSlots(), true)),
               (std::vector<juce::String> { "_Quick02", "_Sample03", "_Sample11", "_sample01" }));
    // The two slot files show up in neither group.
    EXPECT_EQ (namesOf (menuSelection (list, mainSlots(), false)), (std::vector<juce::String> { "Lead" }));
}

// The extensions in any letter case, by the rule the readers use; never a hidden file (what an
// interrupted write leaves) nor anything in a hidden folder.
TEST_F (PresetFileListTest, EachKindListsItsOwnAndSiblingExtensionsInAnyCaseAndNoHiddenFile)
{
    // Own and sibling extensions are indexed by kind, like the folders.
    const char* const own[] = { ".taliq", ".taliqmi", ".taliqma", ".taliqmc", ".taliqme" };
    const char* const sibling[] = { ".quelt", ".queltmi", ".queltma", ".queltmc", ".queltme" };

    for (int kind = 0; kind < presetKindCount; ++kind)
    {
        const juce::String ownExtension (own[kind]), siblingExtension (sibling[kind]);
        makePresetFile (kind, "Own" + ownExtension);
        makePresetFile (kind, "Upper" + ownExtension.toUpperCase());
        makePresetFile (kind, "Sibling" + siblingExtension);
        makePresetFile (kind, "Funk" + siblingExtension);
        makePresetFile (kind, "Funk" + ownExtension.toUpperCase());
        // Another kind's own extension, which this kind must not list.
        makePresetFile (kind, "Other" + juce::String (own[(kind + 1) % presetKindCount]));
        makePresetFile (kind, "Text.txt");
        makePresetFile (kind, ".Hidden" + ownExtension);
        // A hidden name shaped like a temporary file left by a write.
        makePresetFile (kind, ".Lead_temp0a1b2c3d" + ownExtension);
        makePresetFile (kind, ".git/Inside" + ownExtension);
        // A folder whose name carries the extension; only files are listed.
        presetKindFolder (kind).getChildFile ("Folder" + ownExtension).createDirectory();
    }

    for (int kind = 0; kind < presetKindCount; ++kind)
    {
        SCOPED_TRACE (kind);
        const auto list = kindFileList (kind);
        // "Funk" appears twice, as the sibling file and as the upper-case own file; "Other",
        // "Text", the hidden files, ".git" and "Folder" are all absent.
        EXPECT_EQ (namesOf (list), (std::vector<juce::String> { "Funk", "Funk", "Own", "Sibling", "Upper" }));

        // Of equal names, the kind's own file comes first.
        EXPECT_EQ (list[0].getFileExtension(), juce::String (own[kind]).toUpperCase());
        // The sibling file follows its same-named own file.
        EXPECT_EQ (list[1].getFileExtension(), sibling[kind]);
    }
}

TEST_F (PresetFileListTest, AMissingFolderGivesAnEmptyListAndStaysMissing)
{
    // Kind 3's folder is never created by this test, and listing it creates neither that folder
    // nor the folder above it.
    EXPECT_TRUE (kindFileList (3).isEmpty());
    EXPECT_FALSE (presetKindFolder (3).exists());
    EXPECT_FALSE (home.taliqFolder().exists());
}

TEST_F (PresetFileListTest, SymbolicLinksAreNotFollowedOutOfTheFolder)
{
    const auto outside = home.home().getChildFile ("elsewhere");
    outside.createDirectory();
    outside.getChildFile ("Stolen.taliq").replaceWithText ("x");
    const auto outsideFile = outside.getChildFile ("Secret.taliq");
    outsideFile.replaceWithText ("x");

    const auto real = makePresetFile (mainKind, "Real.taliq");
    // A folder link leading outside; "Stolen" inside it must not be listed.
    ASSERT_TRUE (outside.createSymbolicLink (mainFolder().getChildFile ("Linked"), true));
    // A file link pointing outside, which must not be listed.
    ASSERT_TRUE (outsideFile.createSymbolicLink (mainFolder().getChildFile ("Secret.taliq"), true));
    // A link to a file inside the folder, which is listed as "Alias".
    ASSERT_TRUE (real.createSymbolicLink (mainFolder().getChildFile ("Alias.taliq"), true));

    EXPECT_EQ (namesOf (kindFileList (mainKind)), (std::vector<juce::String> { "Alias", "Real" }));
}

TEST_F (PresetFileListTest, TypedNamesAreCleanedToOneFileName)
{
    // The cases show the rules: path separators, reserved characters and control characters are
    // dropped; runs of dots collapse to one; leading dots and tildes go, though a leading space
    // keeps the dot after it; an empty result becomes "_tmp".
    const struct { juce::String typed, cleaned; } cases[] = {
        { "My:Lead?",          "MyLead" },
        { "a/b\\c",            "abc" },
        { "///",               "_tmp" },
        { "",                  "_tmp" },
        { "<>|\"*",            "_tmp" },
        { " Lead 2.0 ",        " Lead 2.0 " },
        { "a.b.c",             "a.b.c" },
        { "a...b",             "a.b" },
        { "..",                "_tmp" },
        { "../../x",           "x" },
        { "..\\..\\x",         "x" },
        { "/etc/passwd",       "etcpasswd" },
        { "C:\\evil",          "Cevil" },
        { "~",                 "_tmp" },
        { "~/x",               "x" },
        { "~~root",            "root" },
        { "/~x",               "x" },
        { "a~b",               "a~b" },
        { ".",                 "_tmp" },
        { ".hidden",           "hidden" },
        { "..x",               "x" },
        { ".~.x",              "x" },
        { " .x",               " .x" },
        { "Lead.",             "Lead." },
        { "line\nbreak\t\r",   "linebreak" },
        { juce::String::fromUTF8 ("bell\x07" "del\x7f"), "belldel" },
        { juce::String::fromUTF8 ("Gr\xc3\xbc" "n"), juce::String::fromUTF8 ("Gr\xc3\xbc" "n") },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed.toStdString());
        EXPECT_EQ (cleanPresetName (c.typed), c.cleaned);
    }

    // A name cut at a NUL keeps only what came before it.
    const char withNul[] = "ab\0/../../x";
    // sizeof minus one drops only the final terminator, so the NUL inside the string reaches
    // cleanPresetName.
    EXPECT_EQ (cleanPresetName (juce::String::fromUTF8 (withNul, (int) sizeof (withNul) - 1)), "ab");

    // No length limit: a long name stays whole, and a failed write reports it.
    EXPECT_EQ (cleanPresetName (juce::String::repeatedString ("a", 300)).length(), 300);
}

TEST_F (PresetFileListTest, FreePathNumbersTakenNamesWithTheOwnExtension)
{
    // The second argument is the current file; ".taliq" matches none of the wanted paths below, so
    // no case counts as keeping it.
    const auto base = mainFolder().getChildFile (".taliq");

    // Numbering counts on the wanted name: with "Lead_2" taken the result is "Lead_3", never
    // "Lead_2_2". A sibling extension becomes the own one, so "Funk.quelt" is turned into
    // "Funk.taliq", which is taken and so becomes "Funk_2.taliq". "Lead.taliq.bak" keeps
    // "Lead.taliq" as its stem.
    const struct { const char* label; std::vector<const char*> existing; const char* wanted; const char* expected; } cases[] = {
        { "free name",                    {},                                "Lead.taliq",  "Lead.taliq" },
        { "taken",                        { "Lead.taliq" },                  "Lead.taliq",  "Lead_2.taliq" },
        { "taken twice",                  { "Lead.taliq", "Lead_2.taliq" },  "Lead.taliq",  "Lead_3.taliq" },
        { "number on the wanted name",    { "Lead.taliq", "Lead_2.taliq", "Lead_2_2.taliq" }, "Lead.taliq", "Lead_3.taliq" },
        { "taken ignoring case",          { "Lead.taliq" },                  "lead.taliq",  "lead_2.taliq" },
        { "slot name",                    { "_default.taliq" },              "_default.taliq", "_default_2.taliq" },
        { "only a sibling file",          { "Funk.quelt" },                  "Funk.taliq",  "Funk.taliq" },
        { "same name in a sub-folder",    { "Old/Funk.taliq" },              "Funk.taliq",  "Funk.taliq" },
        { "wanted with sibling extension", { "Funk.quelt" },                 "Funk.quelt",  "Funk_2.taliq" },
        { "unlisted file in the way",     { "Lead.taliq.bak" },              "Lead.taliq.bak", "Lead.taliq_2.taliq" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        // Each case starts from an empty folder.
        mainFolder().deleteRecursively();

        for (auto* name : c.existing)
            makePresetFile (mainKind, name);

        EXPECT_EQ (freePresetPath (mainKind, base, mainFolder().getChildFile (c.wanted)),
                   mainFolder().getChildFile (c.expected));
    }

    // A folder in the way counts as taken, though it is never listed.
    mainFolder().deleteRecursively();
    mainFolder().getChildFile ("Dir.taliq").createDirectory();
    // The directory takes the name, so "_2" is added.
    EXPECT_EQ (freePresetPath (mainKind, base, mainFolder().getChildFile ("Dir.taliq")),
               mainFolder().getChildFile ("Dir_2.taliq"));
}

TEST_F (PresetFileListTest, FreePathKeepsTheCurrentFileForACaseOnlyRename)
{
    const auto lead = makePresetFile (mainKind, "Lead.taliq");
    // Only the case differs from the current file, so the wanted name is returned unchanged and no
    // number is added.
    EXPECT_EQ (freePresetPath (mainKind, lead, mainFolder().getChildFile ("LEAD.taliq")), mainFolder().getChildFile ("LEAD.taliq"));
    EXPECT_EQ (freePresetPath (mainKind, lead, lead), lead);
}

TEST_F (PresetFileListTest, FreePathNeverTakesADifferentFileForTheSameOne)
{
    const auto lead = makePresetFile (mainKind, "Lead.taliq", "mine");
    const auto upper = mainFolder().getChildFile ("LEAD.taliq");

    // On a file system that ignores case, "LEAD.taliq" is the same file as "Lead.taliq", so this
    // test cannot make two files.
    if (upper.existsAsFile())
        GTEST_SKIP() << "the file system ignores case";

    upper.replaceWithText ("another preset");
    ASSERT_EQ (lead.loadFileAsString(), "mine");

    // "LEAD.taliq" is another preset, so naming it would overwrite that file; a numbered name is
    // given instead.
    EXPECT_EQ (freePresetPath (mainKind, lead, upper), mainFolder().getChildFile ("LEAD_2.taliq"));
}

TEST_F (PresetFileListTest, OnlyPathsInsideTheFolderPass)
{
    const auto folder = mainFolder();
    folder.getChildFile ("sub").createDirectory();
    const auto green = folder.getChildFile (juce::String::fromUTF8 ("Gr\xc3\xbcn"));
    green.createDirectory();
    const auto outside = home.home().getChildFile ("outside");
    outside.createDirectory();
    ASSERT_TRUE (outside.createSymbolicLink (folder.getChildFile ("escape"), true));

    // A path in a sub-folder that does not exist yet still counts as inside. "folder2/x" shares
    // the folder's path as a string prefix yet lies outside, and "escape" leads outside through a
    // link.
    const struct { juce::File file; bool inside; } cases[] = {
        { folder.getChildFile ("x.taliq"),                true },
        { folder.getChildFile ("sub/x.taliq"),            true },
        { folder.getChildFile ("new/x.taliq"),            true },
        { green.getChildFile ("x.taliq"),                 true },
        { folder,                                         false },
        { folder.getParentDirectory().getChildFile ("x"), false },
        { juce::File ("/etc/passwd"),                     false },
        { juce::File (folder.getFullPathName() + "2/x"),  false },
        { folder.getChildFile ("escape/x.taliq"),         false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file.getFullPathName().toStdString());
        EXPECT_EQ (liesInsideFolder (c.file, folder), c.inside);
    }
}

// A rename never replaces another file, and when both names are one file it passes through a free
// name of the new one; should the second step fail, the file is back under its old name. The file
// system's answer to "are these one file" is taken as it is, or stood in for both ways: right or
// wrong, it never costs a file.
TEST_F (PresetFileListTest, RenamingKeepsEveryFile)
{
    // asTheFolderTells keeps the platform's own check, one installs CaseBlindSameFileCheck for the
    // case, and two installs a check that always answers false.
    enum class Sameness { asTheFolderTells, one, two };

    struct Case
    {
        const char* label;
        Sameness sameness;
        std::vector<std::pair<const char*, const char*>> before; // name and text
        const char* to;
        bool renamed;
        // Every file that must remain after the call, with its text; the folder must hold no
        // other.
        std::vector<std::pair<const char*, const char*>> after;
    };

    const Case cases[] = {
        { "to a free name", Sameness::asTheFolderTells, { { "Lead.taliq", "lead" } }, "Solo.taliq", true, { { "Solo.taliq", "lead" } } },
        { "onto another preset", Sameness::asTheFolderTells, { { "Lead.taliq", "lead" }, { "Solo.taliq", "solo" } }, "Solo.taliq", false,
          { { "Lead.taliq", "lead" }, { "Solo.taliq", "solo" } } },
        { "to its own name", Sameness::asTheFolderTells, { { "Lead.taliq", "lead" } }, "Lead.taliq", true, { { "Lead.taliq", "lead" } } },
        { "case only, one file", Sameness::one, { { "Lead.taliq", "lead" } }, "LEAD.taliq", true, { { "LEAD.taliq", "lead" } } },
        { "case only, told two files", Sameness::two, { { "Lead.taliq", "lead" } }, "LEAD.taliq", true, { { "LEAD.taliq", "lead" } } },
        { "case only, the passing name taken", Sameness::one, { { "Lead.taliq", "lead" }, { "LEAD_rename1.taliq", "other" } },
          "LEAD.taliq", true, { { "LEAD.taliq", "lead" }, { "LEAD_rename1.taliq", "other" } } },
        { "case only onto another file, told one", Sameness::one, { { "Lead.taliq", "lead" }, { "LEAD.taliq", "other" } },
          "LEAD.taliq", false, { { "Lead.taliq", "lead" }, { "LEAD.taliq", "other" } } },
        { "case only onto another file, told two", Sameness::two, { { "Lead.taliq", "lead" }, { "LEAD.taliq", "other" } },
          "LEAD.taliq", false, { { "Lead.taliq", "lead" }, { "LEAD.taliq", "other" } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        mainFolder().deleteRecursively();
        // Held in an optional so the check lasts only to the end of this case's loop body.
        std::optional<taliq::test::CaseBlindSameFileCheck> caseBlind;

        if (c.sameness == Sameness::one)
            caseBlind.emplace();
        else if (c.sameness == Sameness::two)
            taliq::platform::setSameFileCheckForTesting ([] (const juce::File&, const juce::File&) { return false; });

        for (const auto& [name, text] : c.before)
            makePresetFile (mainKind, name, text);

        // The first file in before is always the one renamed.
        EXPECT_EQ (renamePresetFile (mainFolder().getChildFile (c.before[0].first), mainFolder().getChildFile (c.to)), c.renamed);
        // Clears the hook set for Sameness::two, so later cases and tests get the default check.
        taliq::platform::setSameFileCheckForTesting ({});

        std::map<juce::String, juce::String> expected, found;

        for (const auto& [name, text] : c.after)
            expected[name] = text;

        // A recursive search over files and folders, so any lost, extra or moved file makes the
        // maps differ.
        for (const auto& file : mainFolder().findChildFiles (juce::File::findFilesAndDirectories, true))
            found[file.getFileName()] = file.loadFileAsString();

        EXPECT_EQ (found, expected);
    }

    // The second step cannot take the new name (something unforeseen stands there): the file goes
    // back to where it was.
    mainFolder().deleteRecursively();
    const taliq::test::CaseBlindSameFileCheck caseBlind;
    const auto lead = makePresetFile (mainKind, "Lead.taliq", "lead");
    // Makes "LEAD.taliq" a folder, so the second step of the rename cannot take that name.
    makePresetFile (mainKind, "LEAD.taliq/inside", "x");

    EXPECT_FALSE (renamePresetFile (lead, mainFolder().getChildFile ("LEAD.taliq")));
    EXPECT_EQ (lead.loadFileAsString(), "lead");
    // The passing name is not left behind after the file is moved back.
    EXPECT_FALSE (mainFolder().getChildFile ("LEAD_rename1.taliq").exists());
}
} // namespace
