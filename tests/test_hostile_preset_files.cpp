// Preset and settings files that are no plain files of a sensible size: a link to an endless
// device, a named pipe, a folder, a file over the size limit, one without read permission. Every
// reader (the start-up load, a slot load, a dialog load, the settings file) returns at once and
// takes such a file as one it cannot read: nothing applied, nothing recorded, and the settings
// file handled as a damaged one. A file at the limit, and an empty file, are read as usual.

#include "HostileFileSupport.h"
#include "PresetTestSupport.h"
#include "editor/PresetSlots.h"
#include "editor/ProcessorPresetOperations.h"
#include "presets/KeyValueText.h"
#include "presets/PresetStorage.h"
#include "presets/SettingsFile.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
namespace presets = taliq::presets;
namespace settings = taliq::settings;
using presets::PresetKind;
using taliq::test::Placement;
using taliq::test::placementCases;
using taliq::test::plainTextOf;
using P = TaliqAudioProcessor;

constexpr auto limit = taliq::text::largestReadableFile;

juce::String hostStateText (P& p)
{
    return taliq::test::hostStateOf (p)->toString();
}

// One way the instrument reads a preset file: where the file lies, how the reading is set off,
// and how its effect shows.
struct Reader
{
    const char* what;
    const char* keyLine; // changes a setting when the file is read
    std::function<juce::File (P&, const juce::File& home)> file;
    std::function<void (P&, const juce::File&)> read;
    std::function<bool (P&)> applied;
    std::function<bool (P&)> recorded;
};

const Reader readers[] = {
    { "the start-up load of main quick slot 1", "guitarType=3",
      [] (P&, const juce::File&) { return presets::quickSlotFile (PresetKind::main, 1); },
      [] (P& p, const juce::File&) { p.prepareToPlay (44100.0, 256); },
      [] (P& p) { return p.guitarType.get() == 3; },
      [] (P& p) { return p.nowPresetName == "_Quick01" && p.presetQuickButtonNum == 1; } },
    { "a cabinet quick slot load", "myHP_f=31",
      [] (P&, const juce::File&) { return presets::quickSlotFile (PresetKind::cabinet, 2); },
      [] (P& p, const juce::File&) { loadCabinetPreset (p, 2, true); },
      [] (P& p) { return p.myHP_f.get() == 31.0f; },
      [] (P& p) { return p.nowPresetCabinetName == "_Quick02" && p.presetCabinetQuickButtonNum == 2; } },
    { "an amp dialog load", "driveVal=55.5",
      [] (P&, const juce::File& home) { return home.getChildFile ("elsewhere").getChildFile ("Chosen.taliqma"); },
      [] (P& p, const juce::File& file) { presets::handleLoadDialogResult (p, PresetKind::amp, file.getFullPathName()); },
      [] (P& p) { return p.driveVal->get() == 55.5f; },
      [] (P& p) { return p.nowPresetAmpName == "Chosen" && settings::lookup ("presetAmpDir").value_or ("").endsWith ("/elsewhere/"); } },
};

TEST (HostilePresetFiles, EveryPresetReaderRefusesWhatIsNoPlainFileOfASensibleSize)
{
    bool skipped = false;

    for (const auto& reader : readers)
    {
        for (const auto& c : placementCases)
        {
            SCOPED_TRACE (juce::String (reader.what) + ", " + c.what);
            taliq::test::ScopedTempHome home;
            P p; // installs the factory presets and settings.ini

            // With a factory sample in its place, a slot whose quick file is missing or cannot be
            // read would load that.
            presets::sampleSlotFile (p, PresetKind::main, 1).deleteFile();
            presets::sampleSlotFile (p, PresetKind::cabinet, 2).deleteFile();

            const auto file = reader.file (p, home.home());
            ASSERT_TRUE (taliq::test::place (file, c.placement, taliq::test::presetTextOf ({ reader.keyLine }), limit));
            const auto settingsBefore = plainTextOf (settings::settingsFile());
            const auto stateBefore = hostStateText (p);

            {
                taliq::test::ScopedUnprivilegedFiles otherUser (c.placement == Placement::unreadable);

                if (! otherUser.works)
                {
                    skipped = true;
                    continue;
                }

                const taliq::test::HangGuard guard (std::string (reader.what) + " of " + c.what);
                reader.read (p, file);
            }

            EXPECT_EQ (reader.applied (p), c.keyed);
            EXPECT_EQ (reader.recorded (p), c.readable);

            if (! c.readable)
            {
                EXPECT_EQ (hostStateText (p), stateBefore);
                EXPECT_EQ (plainTextOf (settings::settingsFile()), settingsBefore);
            }
        }
    }

    if (skipped)
        GTEST_SKIP() << taliq::test::cannotMakeUnreadable;
}

// A quick slot whose file cannot be read is taken as a slot without a file: the start-up load
// and the window's quick load open the slot's sample file instead and mark the quick slot, as for
// a missing file. A quick file that can be read (at the limit, empty) is read itself.
TEST (HostilePresetFiles, AQuickSlotThatCannotBeReadGivesWayToItsSampleFile)
{
    struct QuickLoad
    {
        const char* what;
        PresetKind kind;
        int slot;
        const char* key; // a setting the quick file and the sample file set apart
        float quickValue, sampleValue;
        std::function<void (P&)> load;
        std::function<float (P&)> value;
        std::function<juce::String (P&)> name;
        std::function<int (P&)> quickMark;
    };

    const auto windowQuickLoad = [] (int kind, int slot)
    {
        return [kind, slot] (P& p)
        {
            taliq::editor::ProcessorPresetOperations ops (p);
            taliq::editor::PresetSlotActions (p, ops).quickLoadClicked (kind, slot);
        };
    };

    const QuickLoad loads[] = {
        { "the start-up load", PresetKind::main, 1, "masterVol", 0.7f, 0.3f,
          [] (P& p) { p.prepareToPlay (44100.0, 256); },
          [] (P& p) { return p.masterVol->get(); },
          [] (P& p) { return p.nowPresetName; },
          [] (P& p) { return (int) p.presetQuickButtonNum; } },
        { "the window's main quick load", PresetKind::main, 1, "masterVol", 0.7f, 0.3f,
          windowQuickLoad (0, 1),
          [] (P& p) { return p.masterVol->get(); },
          [] (P& p) { return p.nowPresetName; },
          [] (P& p) { return (int) p.presetQuickButtonNum; } },
        { "the window's cabinet quick load", PresetKind::cabinet, 2, "myHP_f", 31.0f, 44.0f,
          windowQuickLoad (3, 2),
          [] (P& p) { return p.myHP_f.get(); },
          [] (P& p) { return p.nowPresetCabinetName; },
          [] (P& p) { return (int) p.presetCabinetQuickButtonNum; } },
    };

    const auto textSetting = [] (const char* key, float value)
    {
        return taliq::test::presetTextOf ({ (juce::String (key) + "=" + juce::String (value)).toRawUTF8() });
    };

    bool skipped = false;

    for (const auto& load : loads)
    {
        for (const auto& c : placementCases)
        {
            SCOPED_TRACE (juce::String (load.what) + ", " + c.what);
            taliq::test::ScopedTempHome home;
            P p;

            const auto sample = presets::sampleSlotFile (p, load.kind, load.slot);
            ASSERT_TRUE (sample.replaceWithText (textSetting (load.key, load.sampleValue)));
            const auto quick = presets::quickSlotFile (load.kind, load.slot);
            ASSERT_TRUE (taliq::test::place (quick, c.placement, textSetting (load.key, load.quickValue), limit));
            const auto valueBefore = load.value (p);

            {
                taliq::test::ScopedUnprivilegedFiles otherUser (c.placement == Placement::unreadable);

                if (! otherUser.works)
                {
                    skipped = true;
                    continue;
                }

                const taliq::test::HangGuard guard (std::string (load.what) + " of " + c.what);
                load.load (p);
            }

            EXPECT_FLOAT_EQ (load.value (p), ! c.readable ? load.sampleValue : c.keyed ? load.quickValue : valueBefore);
            EXPECT_EQ (load.name (p), (c.readable ? quick : sample).getFileNameWithoutExtension());
            EXPECT_EQ (load.quickMark (p), load.slot);
        }
    }

    if (skipped)
        GTEST_SKIP() << taliq::test::cannotMakeUnreadable;
}

// The settings file is read by key look-ups and by the check at construction. What cannot be
// read is handled as a damaged file: looked-up keys are missing, and the check writes the
// default file in its place (a folder stays, as the default writer cannot replace it).
TEST (HostilePresetFiles, TheSettingsFileIsReadOnlyWhenItIsAPlainFileOfASensibleSize)
{
    const juce::String keptText ("***** Do not rewrite this file! ***** v=20220718\n****=\npresetDir=/kept/\n");
    bool skipped = false;

    for (const auto& c : placementCases)
    {
        SCOPED_TRACE (c.what);
        taliq::test::ScopedTempHome home;
        const auto file = settings::settingsFile();
        ASSERT_TRUE (taliq::test::place (file, c.placement, keptText, limit));
        const auto before = plainTextOf (file);
        std::optional<juce::String> found;

        {
            // Run as another user, the check can write its default file only into a folder that
            // user may write to.
            if (c.placement == Placement::unreadable && ::geteuid() == 0)
                ::chmod (settings::productFolder().getFullPathName().toRawUTF8(), 0777);

            taliq::test::ScopedUnprivilegedFiles otherUser (c.placement == Placement::unreadable);

            if (! otherUser.works)
            {
                skipped = true;
                continue;
            }

            const taliq::test::HangGuard guard (std::string ("the settings file's look-up and check of ") + c.what);
            found = settings::lookup ("presetDir");
            settings::check (20220718);
        }

        EXPECT_EQ (found, c.keyed ? std::optional<juce::String> ("/kept/") : std::nullopt);

        if (c.placement == Placement::folder)
            EXPECT_TRUE (file.isDirectory());
        else if (c.keyed)
            EXPECT_EQ (plainTextOf (file), before);
        else
            EXPECT_TRUE (plainTextOf (file).startsWith ("***** Do not rewrite this file! ***** v=20220718\n****=\npresetVersion=\n"));
    }

    if (skipped)
        GTEST_SKIP() << taliq::test::cannotMakeUnreadable;
}

// A host's scan constructs the instrument: a settings file that never ends, or never opens,
// must not take the construction down with it.
TEST (HostilePresetFiles, ConstructionReplacesAnEndlessOrBlockingSettingsFile)
{
    for (const auto placement : { Placement::endlessDevice, Placement::namedPipe })
    {
        taliq::test::ScopedTempHome home;
        const auto file = settings::settingsFile();
        ASSERT_TRUE (taliq::test::place (file, placement, {}, limit));

        {
            const taliq::test::HangGuard guard ("constructing the instrument beside a hostile settings file");
            P p;
        }

        EXPECT_TRUE (plainTextOf (file).contains ("\npresetVersion=20221230\n"));
    }
}
} // namespace
