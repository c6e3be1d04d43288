/*
 * Checks how constructing TaliqAudioProcessor installs the factory presets into a temporary home:
 * which factory files get written, which header each one gets, and how settings.ini records a
 * version for each preset kind. The fixture walks every (kind, preset) pair from factoryKinds().
 * It can overwrite all of those files with userText and then list the ones that no longer hold it,
 * so any write by the installer shows up as a name. Tests change a kind's version entry with
 * setSettingsLine. They then either construct another processor or call installFactoryPresets or
 * resetFactoryPresetVersions directly, and inspect the files and the settings entries.
 */
#include "presets/FactoryPresets.h"
#include "presets/PresetStorage.h"
#include "presets/SettingsFile.h"
#include "processor/PluginProcessor.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace presets = taliq::presets;
namespace settings = taliq::settings;

using presets::PresetKind;

namespace
{
// The value each kind's version entry holds after an install. The version test shows that recorded
// values below it trigger a rewrite, and equal or higher ones do not.
constexpr int builtInVersion = 20221230;
// Sum of preset counts over all kinds; the first-construction test compares the number of pairs
// forEachFactoryFile visits against it.
constexpr int factoryFileCount = 81;
// Compared whole, trailing newline included, so any rewritten file, or a missing one, differs from
// it.
const juce::String userText = "written by the user\n";

// Expected settings entry for a kind: key, '=', then the value with no padding added. The version
// test's "abc" case, for example, gives the kind's key followed by "=abc".
juce::String versionLine (const presets::FactoryKind& kind, const juce::String& value)
{
    return juce::String (kind.versionKey) + "=" + value;
}

class FactoryInstallTest : public ::testing::Test
{
protected:
    // Set up before each test body runs, so the product folder starts out absent and processors
    // built in the body use this home.
    taliq::test::ScopedTempHome home;

    juce::File folderOf (const presets::FactoryKind& kind) const { return presets::presetFolder (kind.kind); }
    juce::File fileOf (const presets::FactoryKind& kind, const presets::FactoryPreset& preset) const
    {
        return folderOf (kind).getChildFile (preset.fileName);
    }

    // settings.ini sits directly inside the product folder of the temporary home.
    juce::File settingsIni() const { return home.taliqFolder().getChildFile ("settings.ini"); }
    // Split with the same helper the settings code uses, so indices match kind.versionLine and
    // settings::lineCount.
    juce::StringArray settingsLines() const { return settings::splitLines (settingsIni().loadFileAsString()); }

    // Replaces one entry by index and keeps every other entry at its index.
    void setSettingsLine (int index, const juce::String& text) const { settings::rewriteLines ({ { index, text } }); }

    // Every factory file of every kind, as (kind, preset) pairs.
    template <typename Fn>
    void forEachFactoryFile (Fn&& fn) const
    {
        for (const auto& kind : presets::factoryKinds())
            for (const auto& preset : kind.presets)
                fn (kind, preset);
    }

    // Overwrites every factory file, as a user saving over them would; a file the installer writes
    // afterwards shows by losing this text.
    void overwriteAllAsUser() const
    {
        // ASSERT_TRUE inside the lambda returns only from the lambda, so a failed write is
        // recorded and the remaining files are still overwritten.
        forEachFactoryFile ([&] (auto& kind, auto& preset) { ASSERT_TRUE (fileOf (kind, preset).replaceWithText (userText, false, false, "\n")); });
    }

    // Expected content of a freshly written factory file: the header, a newline, then the expanded
    // preset text.
    static juce::String factoryText (const presets::FactoryKind& kind, const presets::FactoryPreset& preset, const char* header)
    {
        return juce::String (header) + "\n" + presets::expandFactoryText (kind, preset);
    }

    // The files that no longer hold the user's text.
    std::vector<juce::String> rewrittenFiles() const
    {
        std::vector<juce::String> names;
        forEachFactoryFile ([&] (auto& kind, auto& preset)
        {
            // Any difference counts, including a file that was deleted and not recreated, since
            // loading it yields an empty string.
            if (fileOf (kind, preset).loadFileAsString() != userText)
                names.push_back (preset.fileName);
        });
        return names;
    }

    // For rewrites of already installed kinds: these carry headerLine even for the main kind,
    // unlike first creation, which gives main createdMainHeader.
    void expectKindRewrittenWithPlainHeader (const presets::FactoryKind& kind) const
    {
        for (const auto& preset : kind.presets)
            EXPECT_EQ (fileOf (kind, preset).loadFileAsString(), factoryText (kind, preset, presets::headerLine)) << preset.fileName;
    }
};

//==============================================================================
TEST_F (FactoryInstallTest, FirstConstructionCreatesTheTreeTheSettingsAndAll81Files)
{
    // The product folder must not exist yet, so the constructor has to create the whole tree and
    // settings.ini.
    ASSERT_FALSE (home.taliqFolder().exists());
    TaliqAudioProcessor processor;

    int count = 0;
    forEachFactoryFile ([&] (auto& kind, auto& preset)
    {
        ++count;
        // On first creation only the main kind's files start with createdMainHeader; every other
        // kind gets headerLine.
        const auto* header = kind.kind == PresetKind::main ? presets::createdMainHeader : presets::headerLine;
        EXPECT_EQ (fileOf (kind, preset).loadFileAsString(), factoryText (kind, preset, header)) << preset.fileName;
        EXPECT_TRUE (juce::String (preset.fileName).endsWith (presets::presetExtension (kind.kind))) << preset.fileName;
    });
    // A change to the preset tables has to be matched in factoryFileCount.
    EXPECT_EQ (count, factoryFileCount);

    const auto lines = settingsLines();
    ASSERT_EQ (lines.size(), settings::lineCount);
    // The first entry is a fixed header string, compared character for character.
    EXPECT_EQ (lines[0], "***** Do not rewrite this file! ***** v=20220718");

    for (const auto& kind : presets::factoryKinds())
    {
        EXPECT_EQ (lines[kind.versionLine], versionLine (kind, juce::String (builtInVersion)));
        // The entry after each version entry ends in an empty "Dir=" value, meaning no folder has
        // been recorded for that kind yet.
        EXPECT_TRUE (lines[kind.versionLine + 1].endsWith ("Dir=")) << lines[kind.versionLine + 1];
    }
}

TEST_F (FactoryInstallTest, LaterConstructionsWriteNothing)
{
    {
        // Scoped so the first processor is destroyed before the files are overwritten.
        TaliqAudioProcessor first;
    }
    overwriteAllAsUser();
    // Snapshot taken after the overwrite, so any settings write by the second processor would show
    // as a difference.
    const auto settingsBefore = settingsIni().loadFileAsString();

    TaliqAudioProcessor second;
    // With current versions recorded and every file present, the installer writes no file at all.
    EXPECT_TRUE (rewrittenFiles().empty());
    EXPECT_EQ (settingsIni().loadFileAsString(), settingsBefore);
}

TEST_F (FactoryInstallTest, ADeletedFileIsWrittenAgainAlone)
{
    struct Case { PresetKind kind; const char* name; const char* header; };
    // One case per header: an insert file gets headerLine back, while a recreated main file gets
    // createdMainHeader even though its kind was installed before.
    const Case cases[] = {
        { PresetKind::insert, "_Sample03.taliqmi", presets::headerLine },
        { PresetKind::main, "PD_Metal01.taliq", presets::createdMainHeader },
    };

    {
        TaliqAudioProcessor first;
    }

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Overwritten again each round so the file recreated in the previous round does not show
        // up in rewrittenFiles.
        overwriteAllAsUser();
        const auto& kind = presets::factoryKind (c.kind);
        const auto file = folderOf (kind).getChildFile (c.name);
        ASSERT_TRUE (file.deleteFile());

        TaliqAudioProcessor again;
        // Exactly the deleted file is recreated; its siblings still hold userText.
        EXPECT_EQ (rewrittenFiles(), std::vector<juce::String> { c.name });

        for (const auto& preset : kind.presets)
        {
            if (juce::String (preset.fileName) == c.name)
            {
                EXPECT_EQ (file.loadFileAsString(), factoryText (kind, preset, c.header));
            }
        }

        // Recreating one file leaves the kind's version entry at builtInVersion.
        EXPECT_EQ (settingsLines()[kind.versionLine], versionLine (kind, juce::String (builtInVersion)));
    }
}

// An empty, zero, unreadable or older version rewrites every existing file of its kind and no
// other; a current or newer one leaves them.
TEST_F (FactoryInstallTest, RecordedVersionDecidesWhetherAKindIsRewritten)
{
    struct Case { const char* value; bool rewritten; };
    // Older, empty, zero and non-numeric values all mean "rewrite". A value padded with spaces
    // around the current version still counts as current.
    const Case cases[] = {
        { "20221229", true },
        { "", true },
        { "0", true },
        { "abc", true },
        { "20221230", false },
        { "20230101", false },
        { "  20221230 ", false },
    };

    // Constructed once; after that, each round calls installFactoryPresets directly on it.
    TaliqAudioProcessor processor;

    for (const auto& kind : presets::factoryKinds())
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (kind.versionKey) + "=" + c.value);
            overwriteAllAsUser();
            // Only this kind's entry changes. The others stay at builtInVersion, so a rewrite of
            // another kind would break the size check below.
            setSettingsLine (kind.versionLine, versionLine (kind, c.value));

            installFactoryPresets (processor);

            if (c.rewritten)
            {
                expectKindRewrittenWithPlainHeader (kind);
                // The count matching this kind's presets shows that no file of another kind was
                // rewritten.
                EXPECT_EQ (rewrittenFiles().size(), kind.presets.size());
                EXPECT_EQ (settingsLines()[kind.versionLine], versionLine (kind, juce::String (builtInVersion)));
            }
            else
            {
                EXPECT_TRUE (rewrittenFiles().empty());
                // A value that does not trigger a rewrite is left as written, padding included.
                EXPECT_EQ (settingsLines()[kind.versionLine], versionLine (kind, c.value));
            }
        }
    }
}

// Without its version key a kind keeps its existing files; a missing one is still created, and
// the key comes back at its line.
TEST_F (FactoryInstallTest, AMissingVersionKeyLeavesExistingFiles)
{
    const auto& main = presets::factoryKind (PresetKind::main);

    {
        TaliqAudioProcessor first;
    }

    // An emptied entry and an entry holding a different key both leave main without its version
    // key.
    for (const juce::String replacement : { "", "somethingElse=0" })
    {
        SCOPED_TRACE ("line 2: " + replacement);
        overwriteAllAsUser();
        setSettingsLine (main.versionLine, replacement);

        {
            TaliqAudioProcessor again;
        }
        EXPECT_TRUE (rewrittenFiles().empty());
        // The replacement stays in place, because nothing was installed.
        EXPECT_EQ (settingsLines()[main.versionLine], replacement);

        // Deleting one main file makes the next construction install exactly that file.
        ASSERT_TRUE (fileOf (main, main.presets[5]).deleteFile());

        TaliqAudioProcessor withOneMissing;
        EXPECT_EQ (rewrittenFiles(), std::vector<juce::String> { main.presets[5].fileName });
        // Installing that one file also writes main's version key back at its index.
        EXPECT_EQ (settingsLines()[main.versionLine], versionLine (main, juce::String (builtInVersion)));
        // Written explicitly, so the next round starts from a known entry even if the check above
        // failed.
        setSettingsLine (main.versionLine, versionLine (main, juce::String (builtInVersion)));
    }
}

TEST_F (FactoryInstallTest, ResetRewritesAll81FilesAndForgetsTheSampleSlots)
{
    TaliqAudioProcessor processor;
    overwriteAllAsUser();
    setSettingsLine (3, "presetDir=/my/presets/");
    // These folder entries must come through the reset unchanged.
    setSettingsLine (11, "presetEffectDir=/my/effects/");

    // The sample-slot fields get values other than -1, so the reset setting them to -1 is visible.
    processor.presetSampleButtonNum = processor.presetInsertSampleButtonNum = processor.presetAmpSampleButtonNum = 3;
    processor.presetCabinetSampleButtonNum = processor.presetEffectSampleButtonNum = 4;
    // The quick-slot fields are set too, and they must keep their values through the reset.
    processor.presetQuickButtonNum = processor.presetEffectQuickButtonNum = 2;

    resetFactoryPresetVersions (processor);

    for (const auto& kind : presets::factoryKinds())
    {
        expectKindRewrittenWithPlainHeader (kind);
        EXPECT_EQ (settingsLines()[kind.versionLine], versionLine (kind, juce::String (builtInVersion)));
    }

    for (auto field : { processor.presetSampleButtonNum, processor.presetInsertSampleButtonNum, processor.presetAmpSampleButtonNum,
                        processor.presetCabinetSampleButtonNum, processor.presetEffectSampleButtonNum })
        EXPECT_EQ (field, -1);

    EXPECT_EQ (processor.presetQuickButtonNum, 2);
    EXPECT_EQ (processor.presetEffectQuickButtonNum, 2);
    EXPECT_EQ (settingsLines()[3], "presetDir=/my/presets/");
    EXPECT_EQ (settingsLines()[11], "presetEffectDir=/my/effects/");
}

// User presets, quick slots and anything else in the preset folders are neither read nor written,
// not even by a reset.
TEST_F (FactoryInstallTest, OtherFilesAreNeverTouched)
{
    TaliqAudioProcessor processor;

    std::vector<juce::File> others;
    for (const auto& kind : presets::factoryKinds())
    {
        // Names that sit beside the factory files in each folder, each given that kind's preset
        // extension; none of them is a factory file name.
        for (const auto& name : { juce::String ("_Quick01"), juce::String ("_Quick10"), juce::String ("My Lead"), juce::String ("_sample01") })
            others.push_back (folderOf (kind).getChildFile (name + presets::presetExtension (kind.kind)));

        // A file with a foreign extension, in every kind's folder.
        others.push_back (folderOf (kind).getChildFile ("notes.txt"));
    }

    for (auto& file : others)
        ASSERT_TRUE (file.replaceWithText (userText, false, false, "\n"));

    // Both a reset and a fresh construction run before the check.
    resetFactoryPresetVersions (processor);
    TaliqAudioProcessor another;

    for (auto& file : others)
        EXPECT_EQ (file.loadFileAsString(), userText) << file.getFullPathName();
}

//==============================================================================
// Places nothing can be written to: the installer gives up there quietly, and a kind that got no
// file keeps its recorded version so the next start tries again.
TEST_F (FactoryInstallTest, AKindFolderThatIsAFileGetsNothingAndKeepsItsVersion)
{
    // Creates only the product folder; a plain file then takes the path of main's preset folder.
    home.taliqFolder().createDirectory();
    const auto& main = presets::factoryKind (PresetKind::main);
    ASSERT_TRUE (folderOf (main).replaceWithText ("in the way"));

    TaliqAudioProcessor processor;

    // The blocking file is left with its content.
    EXPECT_EQ (folderOf (main).loadFileAsString(), "in the way");
    // Main's entry keeps the empty value it had from creation, so the next start tries the install
    // again.
    EXPECT_EQ (settingsLines()[main.versionLine], "presetVersion=");

    // The other kinds install normally despite main's failure.
    for (const auto& kind : presets::factoryKinds())
    {
        if (kind.kind != PresetKind::main)
        {
            EXPECT_EQ (settingsLines()[kind.versionLine], versionLine (kind, juce::String (builtInVersion)));
        }
    }
}

TEST_F (FactoryInstallTest, AFolderOfAFactoryFilesNameIsLeftAlone)
{
    {
        TaliqAudioProcessor first;
    }
    overwriteAllAsUser();

    const auto& insert = presets::factoryKind (PresetKind::insert);
    // A directory replaces one insert file.
    const auto inTheWay = folderOf (insert).getChildFile ("_Sample03.taliqmi");
    ASSERT_TRUE (inTheWay.deleteFile());
    ASSERT_TRUE (inTheWay.createDirectory().wasOk());
    // Insert's version is set older so that the whole kind is due for a rewrite.
    setSettingsLine (insert.versionLine, versionLine (insert, "20221229"));

    TaliqAudioProcessor again;

    // The directory is neither removed nor replaced.
    EXPECT_TRUE (inTheWay.isDirectory());

    for (const auto& preset : insert.presets)
    {
        if (fileOf (insert, preset) != inTheWay)
        {
            EXPECT_EQ (fileOf (insert, preset).loadFileAsString(), factoryText (insert, preset, presets::headerLine)) << preset.fileName;
        }
    }

    // The version still advances, because the kind's other files were written; a kind that got no
    // file at all keeps its old version.
    EXPECT_EQ (settingsLines()[insert.versionLine], versionLine (insert, juce::String (builtInVersion)));
}

TEST_F (FactoryInstallTest, AProductFolderThatIsAFileStopsNothing)
{
    // Only the parent is created, so that a plain file can stand at the product folder's path.
    home.taliqFolder().getParentDirectory().createDirectory();
    ASSERT_TRUE (home.taliqFolder().replaceWithText ("in the way"));

    // Construction must still complete, and the blocking file must keep its content.
    TaliqAudioProcessor processor;
    EXPECT_EQ (home.taliqFolder().loadFileAsString(), "in the way");
}

TEST_F (FactoryInstallTest, AReadOnlyFolderChangesNothing)
{
    {
        TaliqAudioProcessor first;
    }
    overwriteAllAsUser();

    const auto& amp = presets::factoryKind (PresetKind::amp);
    // Version 0 marks amp as due for a rewrite; its folder is then made read-only so the rewrite
    // cannot happen.
    setSettingsLine (amp.versionLine, versionLine (amp, "0"));
    ASSERT_TRUE (folderOf (amp).setReadOnly (true));

    // Probe write: if a file can still be created there, permissions do not bind this user. The
    // folder is restored and the test skipped.
    if (folderOf (amp).getChildFile ("probe").create().wasOk())
    {
        folderOf (amp).setReadOnly (false);
        GTEST_SKIP() << "folder permissions do not bind this user (running as root)";
    }

    {
        TaliqAudioProcessor again;
    }
    // Write access is restored before the checks, so later cleanup of the temporary home is not
    // blocked.
    folderOf (amp).setReadOnly (false);

    EXPECT_TRUE (rewrittenFiles().empty());
    // Nothing was written, so amp keeps version 0 and would be tried again on the next start.
    EXPECT_EQ (settingsLines()[amp.versionLine], versionLine (amp, "0"));
}
} // namespace
