// Where presets live and how they are chosen: quick and sample slot files with their fall-backs,
// the file dialogs (through a stand-in that answers with a path or a cancel) and the folder each
// remembers in settings.ini, the start-up load of main slot 1, and a write that is killed midway.

#include "PresetTestSupport.h"
#include "editor/PresetFileLists.h"
#include "platform/Files.h"
#include "presets/FactoryPresets.h"
#include "presets/KeyValueText.h"
#include "presets/PresetDialog.h"
#include "presets/PresetFiles.h"
#include "presets/PresetStorage.h"
#include "presets/SettingsFile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <tuple>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

namespace
{
namespace presets = taliq::presets;
using presets::PresetKind;
using P = TaliqAudioProcessor;
using taliq::test::FakeDialog;
using taliq::test::presetTextOf;
using taliq::test::writeTextFile;

class PresetStorageTest : public ::testing::Test
{
protected:
    taliq::test::ScopedTempHome home;
    P processor;
    FakeDialog* dialog = nullptr;

    void SetUp() override
    {
        auto fake = std::make_unique<FakeDialog>();
        dialog = fake.get();
        processor.presetDialog = std::move (fake);
    }

    juce::File folderOf (PresetKind kind) const { return presets::presetFolder (kind); }
    juce::File settings() const { return home.taliqFolder().getChildFile ("settings.ini"); }

    static juce::String cabinetPreset (int highPass)
    {
        return presetTextOf ({ ("myHP_f=" + juce::String (highPass)).toRawUTF8() });
    }
};

//==============================================================================
TEST_F (PresetStorageTest, SlotFilesAreNamedWithTwoDigitsInTheKindsFolder)
{
    struct Case { PresetKind kind; int slot, offset; const char* folder; const char* quick; const char* sample; };
    const Case cases[] = {
        { PresetKind::main, 1, 0, "Preset", "_Quick01.taliq", "_Sample01.taliq" },
        { PresetKind::insert, 9, 0, "Preset MyInsert", "_Quick09.taliqmi", "_Sample09.taliqmi" },
        { PresetKind::amp, 10, 0, "Preset MyAmp", "_Quick10.taliqma", "_Sample10.taliqma" },
        { PresetKind::cabinet, 3, 2, "Preset MyCabinet", "_Quick03.taliqmc", "_Sample05.taliqmc" },
        { PresetKind::effect, 8, 4, "Preset MyEffect", "_Quick08.taliqme", "_Sample12.taliqme" },
    };

    for (const auto& c : cases)
    {
        processor.presetSampleOffset = processor.presetInsertSampleOffset = processor.presetAmpSampleOffset
            = processor.presetCabinetSampleOffset = processor.presetEffectSampleOffset = c.offset;

        const auto folder = home.taliqFolder().getChildFile (c.folder);
        EXPECT_EQ (presets::quickSlotFile (c.kind, c.slot), folder.getChildFile (c.quick));
        EXPECT_EQ (presets::sampleSlotFile (processor, c.kind, c.slot), folder.getChildFile (c.sample));
    }
}

// What a save tells its caller once it is over.
struct ReportedSave
{
    juce::File file;
    bool written = false;
    int count = 0;

    presets::SaveReport taker()
    {
        return [this] (const juce::File& f, bool w) { file = f; written = w; ++count; };
    }
};

TEST_F (PresetStorageTest, QuickSaveReplacesTheSlotFileAndMarksTheSlot)
{
    const auto file = folderOf (PresetKind::amp).getChildFile ("_Quick03.taliqma");
    writeTextFile (file, "old");
    processor.presetAmpSampleButtonNum = 4;
    taliq::test::setPlain (processor, "driveVal", 55.5f);

    ReportedSave reported;
    presets::savePreset (processor, PresetKind::amp, 3, reported.taker());
    EXPECT_EQ (reported.count, 1);
    EXPECT_EQ (reported.file, file);
    EXPECT_TRUE (reported.written);

    EXPECT_TRUE (file.loadFileAsString().contains ("\ndriveVal=55.5\n"));
    EXPECT_EQ (processor.presetAmpSampleButtonNum, -1);
    EXPECT_EQ (processor.presetAmpQuickButtonNum, 3);
    EXPECT_EQ (processor.nowPresetAmpName, "_Quick03");
}

TEST_F (PresetStorageTest, QuickSaveThatCannotWriteLeavesTheMarks)
{
    folderOf (PresetKind::effect).getChildFile ("_Quick02.taliqme").createDirectory();
    processor.presetEffectSampleButtonNum = 4;

    ReportedSave reported;
    presets::savePreset (processor, PresetKind::effect, 2, reported.taker());
    EXPECT_EQ (reported.count, 1);
    EXPECT_EQ (reported.file, folderOf (PresetKind::effect).getChildFile ("_Quick02.taliqme"));
    EXPECT_FALSE (reported.written);

    EXPECT_EQ (processor.presetEffectSampleButtonNum, 4);
    EXPECT_EQ (processor.presetEffectQuickButtonNum, -1);
    EXPECT_EQ (processor.presetEffectNameNum, -1);
}

// Which file a slot load reads, and the marks it leaves; 31 in the quick file, 32 in the sample
// file tell them apart, 20 is the construction value.
TEST_F (PresetStorageTest, SlotLoadsTakeTheQuickFileOrFallBackToTheSample)
{
    enum class Quick { file, missing, folder };
    struct Case { const char* what; Quick quickFile; bool sampleFile; bool quick; float highPass; int sampleMark, quickMark; };
    const Case cases[] = {
        { "quick file", Quick::file, true, true, 31, -1, 2 },
        { "quick missing: the sample", Quick::missing, true, true, 32, -1, 2 },
        { "a folder named like the quick file", Quick::folder, true, true, 32, -1, 2 },
        { "neither file: nothing", Quick::missing, false, true, 20, 7, 7 },
        { "sample slot", Quick::file, true, false, 32, 2, -1 },
        { "sample missing: nothing", Quick::file, false, false, 20, 7, 7 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        P p; // installs the factory presets, which each case then replaces by its own files
        folderOf (PresetKind::cabinet).deleteRecursively();
        const auto quickFile = folderOf (PresetKind::cabinet).getChildFile ("_Quick02.taliqmc");

        if (c.quickFile == Quick::file)
            writeTextFile (quickFile, cabinetPreset (31));
        else if (c.quickFile == Quick::folder)
            quickFile.createDirectory();

        if (c.sampleFile)
            writeTextFile (folderOf (PresetKind::cabinet).getChildFile ("_Sample02.taliqmc"), cabinetPreset (32));

        p.presetCabinetSampleButtonNum = p.presetCabinetQuickButtonNum = 7;
        loadCabinetPreset (p, 2, c.quick);

        EXPECT_EQ (p.myHP_f.get(), c.highPass);
        EXPECT_EQ (p.presetCabinetSampleButtonNum, c.sampleMark);
        EXPECT_EQ (p.presetCabinetQuickButtonNum, c.quickMark);
    }
}

TEST_F (PresetStorageTest, MainSlotLoadReadsEveryKey)
{
    writeTextFile (folderOf (PresetKind::main).getChildFile ("_Sample04.taliq"),
                   presetTextOf ({ "guitarType=3", "reverbWet=0.5" }));
    processor.presetSampleOffset = 1;

    loadMainPreset (processor, 3, false);

    EXPECT_EQ (processor.guitarType.get(), 3);
    EXPECT_EQ (processor.nowPresetName, "_Sample04");
    EXPECT_EQ (processor.presetSampleButtonNum, 3);
}

//==============================================================================
TEST_F (PresetStorageTest, DialogsOpenInTheStoredFolderOrTheKindsOwn)
{
    const auto stored = home.home().getChildFile ("My Presets");
    stored.createDirectory();

    struct Case { const char* what; juce::String storedValue; bool startsInStored; };
    const Case cases[] = {
        { "nothing stored", "", false },
        { "an existing folder", stored.getFullPathName() + "/", true },
        { "a folder that is gone", home.home().getChildFile ("gone").getFullPathName(), false },
        { "a relative path", "My Presets", false },
        { "a file, not a folder", settings().getFullPathName(), false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        settings().deleteFile();
        taliq::settings::check (processor.settingsVersion);
        taliq::settings::rewriteLines ({ { 9, "presetCabinetDir=" + c.storedValue } });

        loadCabinetPreset (processor, 0, true);
        const auto& request = dialog->requests.back();
        EXPECT_FALSE (request.save);
        EXPECT_EQ (request.title, "Please select Preset File.");
        EXPECT_EQ (request.patterns, "*.taliqmc;*.queltmc");
        EXPECT_EQ (request.startFolder, c.startsInStored ? stored : folderOf (PresetKind::cabinet));
    }

    saveCabinetPreset (processor, 0);
    EXPECT_TRUE (dialog->requests.back().save);
    EXPECT_EQ (dialog->requests.back().patterns, "*.taliqmc");
}

TEST_F (PresetStorageTest, OpeningADialogWritesAMissingSettingsFileFirst)
{
    settings().deleteFile();
    loadMainPreset (processor, 0, false);
    EXPECT_EQ (taliq::text::readLines (settings())->size(), 12);
    EXPECT_EQ (dialog->requests.back().patterns, "*.taliq;*.quelt");
}

// A completed save writes the chosen file, with the kind's extension added to a bare name, and
// stores the file's folder on the kind's line of settings.ini; the slot marks stay.
TEST_F (PresetStorageTest, SaveDialogWritesTheFileAndRemembersItsFolder)
{
    struct Case { int32_t P::* quickMark; void (*save) (P&, int, bool); const char* name; const char* file; int line; const char* key; };
    const Case cases[] = {
        { &P::presetQuickButtonNum, saveMainPreset, "Lead", "Lead.taliq", 3, "presetDir" },
        { &P::presetInsertQuickButtonNum, saveInsertPreset, "Lead.taliqmi", "Lead.taliqmi", 5, "presetInsertDir" },
        { &P::presetAmpQuickButtonNum, saveAmpPreset, "Lead.b", "Lead.b.taliqma", 7, "presetAmpDir" },
        { &P::presetCabinetQuickButtonNum, saveCabinetPreset, "Lead", "Lead.taliqmc", 9, "presetCabinetDir" },
        { &P::presetEffectQuickButtonNum, saveEffectPreset, "Lead", "Lead.taliqme", 11, "presetEffectDir" },
    };

    const auto chosenFolder = home.home().getChildFile ("chosen");
    chosenFolder.createDirectory();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.key);
        taliq::settings::writeDefaults (processor.settingsVersion);
        taliq::settings::rewriteLines ({ { 2, "presetVersion=20221230" } });
        processor.*c.quickMark = 5;

        c.save (processor, 0, false);
        dialog->answer (chosenFolder.getChildFile (c.name).getFullPathName());

        const auto written = chosenFolder.getChildFile (c.file);
        EXPECT_TRUE (written.loadFileAsString().startsWith ("***** Do not rewrite this file! *****\n"));
        EXPECT_FALSE (chosenFolder.getChildFile (juce::String (c.file) + juce::String (c.file).fromLastOccurrenceOf (".", true, false)).exists());

        const auto lines = *taliq::text::readLines (settings());
        ASSERT_EQ (lines.size(), 12);
        EXPECT_EQ (lines[c.line], juce::String (c.key) + "=" + chosenFolder.getFullPathName() + "/");
        EXPECT_EQ (lines[2], "presetVersion=20221230");
        EXPECT_EQ (processor.*c.quickMark, 5);
        written.deleteFile();
    }
}

// A main file of our own extension, in any letter case, gives every key; a sibling product's only
// its chain. The menus list the files by the same rule.
TEST_F (PresetStorageTest, LoadDialogReadsTheFileByItsExtensionAndRemembersItsFolder)
{
    const struct { const char* name; int guitarType; } cases[] = {
        { "Old.quelt", 2 }, { "Old.QUELT", 2 }, { "Lead.taliq", 4 }, { "Lead.TALIQ", 4 }, { "Lead.Taliq", 4 },
    };

    taliq::settings::check (processor.settingsVersion);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto chosen = home.home().getChildFile ("elsewhere").getChildFile (c.name);
        writeTextFile (chosen, presetTextOf ({ "guitarType=4", "reverbWet=0.5" }));
        processor.guitarType = 2;
        processor.reverbWet->setValueNotifyingHost (0.0f);

        loadMainPreset (processor, 0, false);
        dialog->answer (chosen.getFullPathName());

        EXPECT_EQ (processor.guitarType.get(), c.guitarType);
        EXPECT_EQ (processor.reverbWet->get(), 0.5f);
        EXPECT_EQ (processor.nowPresetName, chosen.getFileNameWithoutExtension());
        EXPECT_EQ ((*taliq::text::readLines (settings()))[3], "presetDir=" + chosen.getParentDirectory().getFullPathName() + "/");
        chosen.deleteFile();
    }
}

// Cancelling, or choosing a file that cannot be read, changes no setting, no mark and no byte of
// settings.ini.
TEST_F (PresetStorageTest, CancelledOrFailedDialogsChangeNothing)
{
    // A save tells its caller of a failure, never of a cancel.
    struct Case { const char* what; bool save; juce::String answer; int reports; };
    const Case cases[] = {
        { "save cancelled", true, "", 0 },
        { "load cancelled", false, "", 0 },
        { "load of a missing file", false, home.home().getChildFile ("missing.taliqma").getFullPathName(), 0 },
        { "save into a missing folder", true, home.home().getChildFile ("no").getChildFile ("x").getFullPathName(), 1 },
        { "a load result that is no local file", false, "https://example.invalid/x.taliqma", 0 },
        { "a save result that is no local file", true, "https://example.invalid/x.taliqma", 1 },
    };

    taliq::settings::check (processor.settingsVersion);
    taliq::settings::rewriteLines ({ { 7, "presetAmpDir=/somewhere/" } });
    const auto before = settings().loadFileAsString();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        processor.nowPresetAmpName = "kept";
        processor.presetNameNum = 1;
        ReportedSave reported;

        if (c.save)
            presets::savePreset (processor, PresetKind::amp, 0, reported.taker());
        else
            loadAmpPreset (processor, 0, false);

        dialog->answer (c.answer);
        EXPECT_EQ (reported.count, c.reports);
        EXPECT_FALSE (reported.written);

        EXPECT_EQ (settings().loadFileAsString(), before);
        EXPECT_EQ (processor.nowPresetAmpName, "kept");
        EXPECT_EQ (processor.presetNameNum, 1);
    }

    EXPECT_FALSE (home.home().getChildFile ("no").exists());
}

//==============================================================================
class StartupPresetTest : public ::testing::Test
{
protected:
    taliq::test::ScopedTempHome home;

    juce::File mainFolder() const { return home.taliqFolder().getChildFile ("Preset"); }
};

TEST_F (StartupPresetTest, FirstPrepareLoadsMainSlotOneQuickOrSample)
{
    struct Case { const char* what; bool quickFile, sampleFile; int guitarType; const char* name; int quickMark; };
    const Case cases[] = {
        { "the quick file", true, true, 3, "_Quick01", 1 },
        { "the sample file when the quick one is missing", false, true, 4, "_Sample01", 1 },
        { "the factory preset of the sample file's name when neither exists", false, false, 2, "_Sample01", 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        P p; // installs the factory presets, which each case then replaces by its own files
        mainFolder().deleteRecursively();

        if (c.quickFile)
            writeTextFile (mainFolder().getChildFile ("_Quick01.taliq"), presetTextOf ({ "guitarType=3" }));

        if (c.sampleFile)
            writeTextFile (mainFolder().getChildFile ("_Sample01.taliq"), presetTextOf ({ "guitarType=4" }));

        p.prepareToPlay (44100.0, 256);

        EXPECT_EQ (p.guitarType.get(), c.guitarType);
        EXPECT_EQ (p.nowPresetName, c.name);
        EXPECT_EQ (p.presetQuickButtonNum, c.quickMark);
        EXPECT_EQ (p.presetSampleButtonNum, -1);
        EXPECT_FALSE (p.startupPresetPending);
    }
}

TEST_F (StartupPresetTest, OnlyTheFirstPrepareLoadsAndNotAfterARestoredState)
{
    const auto quick = mainFolder().getChildFile ("_Quick01.taliq");
    writeTextFile (quick, presetTextOf ({ "guitarType=3" }));

    P restored;
    restored.setStateInformation (nullptr, 0);
    restored.prepareToPlay (44100.0, 256);
    EXPECT_EQ (restored.guitarType.get(), 2);

    P prepared;
    prepared.prepareToPlay (44100.0, 256);
    ASSERT_EQ (prepared.guitarType.get(), 3);
    writeTextFile (quick, presetTextOf ({ "guitarType=5" }));
    prepared.prepareToPlay (48000.0, 256);
    EXPECT_EQ (prepared.guitarType.get(), 3);
}

// HOME set to another value for the life of the object; the one before it again afterwards.
class ScopedHome
{
public:
    explicit ScopedHome (const juce::String& value) : previous (juce::SystemStats::getEnvironmentVariable ("HOME", {}))
    {
        ::setenv ("HOME", value.toRawUTF8(), 1);
    }

    ~ScopedHome() { ::setenv ("HOME", previous.toRawUTF8(), 1); }

private:
    juce::String previous;

    JUCE_DECLARE_NON_COPYABLE (ScopedHome)
};

// JUCE's documents folder of an unknown home, at the root; a fault that makes it there has it
// removed at the end, so that a failing run leaves the machine's root as it found it.
class RootDocumentsFolder
{
public:
    RootDocumentsFolder() = default;

    ~RootDocumentsFolder()
    {
        if (! wasThere && folder.exists())
            folder.deleteRecursively();
    }

    const juce::File folder { "/Documents" };
    const bool wasThere = folder.exists();

    JUCE_DECLARE_NON_COPYABLE (RootDocumentsFolder)
};

// A processor's host state (every parameter and plain field, the preset names and slot marks)
// after its first prepare, which opens the start-up preset.
std::unique_ptr<juce::XmlElement> stateAfterStartup()
{
    P p;
    p.prepareToPlay (44100.0, 256);
    return taliq::test::hostStateOf (p);
}

// The attributes in which two host states differ, as "name: value / value".
juce::StringArray differences (const juce::XmlElement& a, const juce::XmlElement& b)
{
    juce::StringArray differing;

    for (int i = 0; i < a.getNumAttributes(); ++i)
        if (const auto name = a.getAttributeName (i); a.getAttributeValue (i) != b.getStringAttribute (name, "(none)"))
            differing.add (name + ": " + a.getAttributeValue (i) + " / " + b.getStringAttribute (name, "(none)"));

    if (a.getNumAttributes() != b.getNumAttributes())
        differing.add ("attribute counts: " + juce::String (a.getNumAttributes()) + " / " + juce::String (b.getNumAttributes()));

    return differing;
}

// Where main slot 1's files cannot be installed or read, the start-up load applies the built-in
// factory preset the sample file would hold: every value exactly as the installed _Sample01.taliq
// gives it, its name and quick slot 1 marked. It played the parameters' bare defaults, 15 dB louder
// and clipping. The home is unknown (HOME set empty) or missing, or is there with the files' places
// taken.
TEST_F (StartupPresetTest, WithoutReadablePresetFilesTheStartUpOpensOnTheSlotsFactoryPreset)
{
    const RootDocumentsFolder rootDocuments;
    const auto installed = stateAfterStartup();
    ASSERT_EQ (installed->getStringAttribute ("nowPresetName"), "_Sample01");

    const auto homeFile = home.home().getChildFile ("file");
    ASSERT_TRUE (homeFile.replaceWithText ("a file"));

    struct Case { const char* what; juce::String home; std::function<void()> takePlace; };
    const Case cases[] = {
        { "an unknown home", "", [] {} },
        { "a home that does not exist", home.home().getChildFile ("missing").getFullPathName(), [] {} },
        { "a home that is a file", homeFile.getFullPathName(), [] {} },
        { "a file in the main preset folder's place", home.home().getFullPathName(),
          [this] { writeTextFile (mainFolder(), "not a folder"); } },
        { "a folder in the sample file's place", home.home().getFullPathName(),
          [this] { mainFolder().getChildFile ("_Sample01.taliq").createDirectory(); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        mainFolder().deleteRecursively();
        mainFolder().deleteFile();
        c.takePlace();

        const ScopedHome scoped (c.home);
        const auto opened = stateAfterStartup();
        const auto differing = differences (*installed, *opened);
        EXPECT_TRUE (differing.isEmpty()) << differing.joinIntoString ("\n");
    }
}

// The preset and settings folders are made only inside a home that exists: JUCE makes every
// folder of a path, and made a missing home with Documents/Pendrake/Taliq in it, and from an
// unknown home, as root, /Documents/Pendrake/Taliq at the root. Saves there write nothing.
TEST_F (StartupPresetTest, NoFolderIsMadeOutsideAnExistingHome)
{
    const RootDocumentsFolder rootDocuments;
    const auto missing = home.home().getChildFile ("missing");

    for (const auto& [what, value, made] : { std::tuple { "an unknown home", juce::String(), rootDocuments.folder },
                                             std::tuple { "a home that does not exist", missing.getFullPathName(), missing } })
    {
        SCOPED_TRACE (what);
        const ScopedHome scoped (value);
        P p;
        p.prepareToPlay (44100.0, 256);

        ReportedSave reported;
        presets::savePreset (p, PresetKind::main, 1, reported.taker());
        writeDefaultSettingsFile (p);
        resetFactoryPresetVersions (p);

        EXPECT_EQ (reported.count, 1);
        EXPECT_FALSE (reported.written);

        if (made != rootDocuments.folder || ! rootDocuments.wasThere)
        {
            EXPECT_FALSE (made.exists());
        }
    }
}

//==============================================================================
// Every write, of a preset or of settings.ini, has its whole text on the disk in the temporary
// file before that takes the file's place, and leaves no temporary behind.
TEST_F (PresetStorageTest, WritesPutTheirWholeTextInTheTemporaryBeforeItTakesThePlace)
{
    struct Seen { juce::File temporary; juce::String temporaryText, targetText; };
    std::vector<Seen> seen;
    juce::File target;
    taliq::platform::setBeforeReplaceHookForTesting ([&] (const juce::File& temporary)
    {
        seen.push_back ({ temporary, temporary.loadFileAsString(), target.loadFileAsString() });
    });

    const auto preset = folderOf (PresetKind::cabinet).getChildFile ("Lead.taliqmc");
    const struct { const char* what; juce::File file; std::function<void()> write; } writes[] = {
        { "a preset", preset, [&] { EXPECT_TRUE (writeCabinetPreset (processor, preset)); } },
        { "settings.ini", settings(), [&] { taliq::settings::rewriteLines ({ { 9, "presetCabinetDir=/x/" } }); } },
    };

    for (const auto& w : writes)
    {
        SCOPED_TRACE (w.what);
        writeTextFile (w.file, "old text\n");
        target = w.file;
        seen.clear();

        w.write();

        ASSERT_EQ (seen.size(), 1u);
        EXPECT_EQ (seen[0].temporary.getParentDirectory(), w.file.getParentDirectory());
        EXPECT_TRUE (taliq::text::isTemporaryFileName (seen[0].temporary.getFileName()));
        EXPECT_EQ (seen[0].temporaryText, w.file.loadFileAsString());
        EXPECT_EQ (seen[0].targetText, "old text\n");
        EXPECT_FALSE (seen[0].temporary.exists());
    }

    taliq::platform::setBeforeReplaceHookForTesting ({});
}

TEST (PresetFileReplacement, TemporaryNamesAreOursAndFitTheNameLimit)
{
    const auto folder = taliq::test::scratchRoot();
    EXPECT_EQ (taliq::text::temporaryFileFor (folder.getChildFile ("Lead.taliq"), 0x0a1b2c3d),
               folder.getChildFile (".Lead_temp0a1b2c3d.taliq"));
    EXPECT_EQ (taliq::text::temporaryFileFor (folder.getChildFile ("settings.ini"), 0xffffffff),
               folder.getChildFile (".settings_tempffffffff.ini"));

    const struct { const char* name; bool temporary; } names[] = {
        { ".Lead_temp0a1b2c3d.taliq", true },
        { ".Lead_tempa.taliq", true },         // as writers before this one named them
        { ".Lead.TALIQ_temp12345678.taliq", true },
        { "Lead_temp0a1b2c3d.taliq", false },  // not hidden: a preset of that name
        { ".Lead_temp.taliq", false },
        { ".Lead_temp123456789.taliq", false },
        { ".Lead_temp0A1B2C3D.taliq", false },
        { ".Lead_tempo.taliq", false },
        { "._temp1.taliq", false },
        { ".hidden.taliq", false },
    };

    for (const auto& n : names)
        EXPECT_EQ (taliq::text::isTemporaryFileName (n.name), n.temporary) << n.name;

    // The temporary adds 14 bytes, so a file name of 241 bytes of UTF-8 is the longest.
    const auto euro = juce::String::fromUTF8 ("\xe2\x82\xac");
    const struct { juce::String name; bool fits; } lengths[] = {
        { juce::String::repeatedString ("a", 235) + ".taliq", true },
        { juce::String::repeatedString ("a", 236) + ".taliq", false },
        { juce::String::repeatedString (euro, 78) + "a.taliq", true },
        { juce::String::repeatedString (euro, 78) + "aa.taliq", false },
        { juce::String::repeatedString (euro, 80) + ".taliq", false },  // 80 characters, 246 bytes
    };

    for (const auto& l : lengths)
        EXPECT_EQ (taliq::text::fitsFileNameLimit (folder.getChildFile (l.name)), l.fits) << l.name.getNumBytesAsUTF8();
}

// At start-up the temporaries of interrupted writes go, in every kind's folder and beside
// settings.ini; a file of any other name, and a temporary a write still holds, stay.
TEST (StaleTemporaries, StartUpRemovesOnlyOurOwnThatNoWriteHolds)
{
    taliq::test::ScopedTempHome home;
    const auto taliqFolder = home.taliqFolder();

    const char* const removed[] = {
        "Preset/.Lead_temp0a1b2c3d.taliq",
        "Preset/.Old_tempff.quelt",
        "Preset/Sub/.Deep_temp1.taliq",
        "Preset MyEffect/.Echo_temp12345678.taliqme",
        "Preset MyAmp/.Crunch_temp9.TALIQMA",
        ".settings_temp0a1b2c3d.ini",
    };
    const char* const kept[] = {
        "Preset/Lead_temp0a1b2c3d.taliq",
        "Preset/.Lead_temp0a1b2c3d.txt",
        "Preset/.Lead_temp0a1b2c3d.taliqma",
        "Preset/.hidden.taliq",
        "Preset/.Lead_tempxyz.taliq",
        "Preset MyEffect/.Held_temp0a1b2c3d.taliqme",
        ".Lead_temp0a1b2c3d.taliq",
        ".other_temp0a1b2c3d.ini",
    };

    for (auto* name : removed)
        writeTextFile (taliqFolder.getChildFile (name), "left by a killed write");

    for (auto* name : kept)
        writeTextFile (taliqFolder.getChildFile (name), "kept");

    const auto outside = home.documents().getChildFile (".Lead_temp0a1b2c3d.taliq");
    writeTextFile (outside, "kept");

    // A write in progress holds its temporary locked.
    const auto held = taliqFolder.getChildFile ("Preset MyEffect/.Held_temp0a1b2c3d.taliqme");
    const int heldFd = ::open (held.getFullPathName().toRawUTF8(), O_RDONLY);
    ASSERT_GE (heldFd, 0);
    ASSERT_EQ (::flock (heldFd, LOCK_EX), 0);

    { P startUp; }
    ::close (heldFd);

    for (auto* name : removed)
        EXPECT_FALSE (taliqFolder.getChildFile (name).exists()) << name;

    for (auto* name : kept)
        EXPECT_EQ (taliqFolder.getChildFile (name).loadFileAsString(), "kept") << name;

    EXPECT_TRUE (outside.existsAsFile());
}

//==============================================================================
// A writer killed while it writes leaves the file it was replacing whole: either the old text
// or the new one, never a cut. The writer is this test program run again as a child process,
// rewriting one file in a loop until it is killed.
const char* const loopFileVariable = "TALIQ_PRESET_WRITE_LOOP_FILE";

juce::String longPresetText (char value)
{
    juce::MemoryOutputStream text;
    text << "***** Do not rewrite this file! *****\n";

    for (int i = 0; i < 200000; ++i)
        text << "filterEQ" << i << "_gain=" << juce::String::charToString (value) << "\n";

    return text.toString();
}

TEST (PresetFileReplacement, ChildRewritesOneFileUntilKilled)
{
    const auto* path = std::getenv (loopFileVariable);

    if (path == nullptr)
        GTEST_SKIP() << "runs only as the child of KilledWriterLeavesTheFileWhole";

    // It is killed, so its own scratch folder (it writes only the parent's file) goes first.
    taliq::test::scratchRoot().deleteRecursively();
    const juce::File file (juce::String::fromUTF8 (path));
    const juce::String texts[] = { longPresetText ('1'), longPresetText ('2') };

    for (int i = 0;; ++i)
        taliq::text::replaceWholeFile (file, texts[i % 2]);
}

// The child of KilledWriterLeavesNoMenuEntry: in the parent's home, saves main quick slot 1 and is
// killed with its temporary file written, right before the rename.
const char* const killedSaveHomeVariable = "TALIQ_PRESET_KILLED_SAVE_HOME";

TEST (PresetFileReplacement, ChildIsKilledBeforeItsSaveTakesThePlace)
{
    const auto* parentHome = std::getenv (killedSaveHomeVariable);

    if (parentHome == nullptr)
        GTEST_SKIP() << "runs only as the child of KilledWriterLeavesNoMenuEntry";

    ::setenv ("HOME", parentHome, 1);
    P processor;
    taliq::platform::setBeforeReplaceHookForTesting ([] (const juce::File&)
    {
        taliq::test::scratchRoot().deleteRecursively();
        ::kill (::getpid(), SIGKILL);
    });
    saveMainPreset (processor, 1);
}

TEST (PresetFileReplacement, KilledWriterLeavesNoMenuEntryAndTheNextStartUpRemovesItsTemporary)
{
    taliq::test::ScopedTempHome home;
    const auto folder = presets::presetFolder (PresetKind::main);
    const auto program = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
    { P firstStart; }  // the factory presets in place, as a user has them

    ::setenv (killedSaveHomeVariable, home.home().getFullPathName().toRawUTF8(), 1);
    juce::ChildProcess writer;
    const bool started = writer.start (juce::StringArray { program, "--gtest_filter=PresetFileReplacement.ChildIsKilledBeforeItsSaveTakesThePlace" }, 0);
    ::unsetenv (killedSaveHomeVariable);
    ASSERT_TRUE (started);
    ASSERT_TRUE (writer.waitForProcessToFinish (60000));

    const auto left = folder.findChildFiles (juce::File::findFiles, true, ".*");
    ASSERT_EQ (left.size(), 1) << "the child left no temporary file";
    EXPECT_TRUE (taliq::text::isTemporaryFileName (left[0].getFileName()));
    EXPECT_FALSE (presets::quickSlotFile (PresetKind::main, 1).exists());

    // The list the menus are built from does not show it: it holds the factory presets alone.
    const auto list = taliq::editor::kindFileList (0);

    for (const auto& file : list)
        EXPECT_FALSE (file.getFileName().startsWithChar ('.')) << file.getFullPathName();

    EXPECT_EQ (list.size(), (int) presets::factoryKind (PresetKind::main).presets.size());

    { P nextStart; }
    EXPECT_TRUE (folder.findChildFiles (juce::File::findFiles, true, ".*").isEmpty());
}

TEST (PresetFileReplacement, KilledWriterLeavesTheFileWhole)
{
    const auto file = taliq::test::scratchRoot().getChildFile ("killed writer").getChildFile ("victim.taliq");
    file.getParentDirectory().createDirectory();
    const auto oldText = longPresetText ('0');
    const juce::StringArray whole { oldText, longPresetText ('1'), longPresetText ('2') };
    const auto program = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();

    for (int round = 0; round < 3; ++round)
    {
        ASSERT_TRUE (taliq::text::replaceWholeFile (file, oldText));

        ::setenv (loopFileVariable, file.getFullPathName().toRawUTF8(), 1);
        juce::ChildProcess writer;
        const bool started = writer.start (juce::StringArray { program, "--gtest_filter=PresetFileReplacement.ChildRewritesOneFileUntilKilled" }, 0);
        ::unsetenv (loopFileVariable);
        ASSERT_TRUE (started);

        // Let the child replace the file a few times, then kill it at some point of a write.
        const auto deadline = juce::Time::getMillisecondCounter() + 30000;

        while (file.loadFileAsString() == oldText && juce::Time::getMillisecondCounter() < deadline)
            juce::Thread::sleep (5);

        juce::Thread::sleep (40 + 37 * round);
        writer.kill();
        writer.waitForProcessToFinish (5000);

        const auto text = file.loadFileAsString();
        EXPECT_FALSE (text == oldText) << "the child never replaced the file";
        EXPECT_TRUE (whole.contains (text)) << "a cut file of " << text.length() << " characters";
    }
}
} // namespace
