// Preset and settings files that are no plain files of a sensible size: a link to an endless
// device, a named pipe, a folder, a file over the size limit, one without read permission. Every
// reader (the start-up load, a slot load, a dialog load, the settings file) returns at once and
// takes such a file as one it cannot read: nothing applied, nothing recorded (the start-up load
// opens the slot's built-in factory preset instead), and the settings file handled as a damaged
// one. A file at the limit is read as usual; so are an empty file and
// one of other text by a dialog load, while a quick slot takes neither as a preset.

#include "HostileFileSupport.h"
#include "PresetTestSupport.h"
#include "editor/EditTracking.h"
#include "editor/PresetMenus.h"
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
    bool quickSlot; // takes a readable file only when it holds a key of its kind
    const char* refusedName; // the preset a refusal opens instead: none but the start-up's
};

const Reader readers[] = {
    { "the start-up load of main quick slot 1", "guitarType=3",
      [] (P&, const juce::File&) { return presets::quickSlotFile (PresetKind::main, 1); },
      [] (P& p, const juce::File&) { p.prepareToPlay (44100.0, 256); },
      [] (P& p) { return p.guitarType.get() == 3; },
      [] (P& p) { return p.nowPresetName == "_Quick01" && p.presetQuickButtonNum == 1; }, true, "_Sample01" },
    { "a cabinet quick slot load", "myHP_f=31",
      [] (P&, const juce::File&) { return presets::quickSlotFile (PresetKind::cabinet, 2); },
      [] (P& p, const juce::File&) { loadCabinetPreset (p, 2, true); },
      [] (P& p) { return p.myHP_f.get() == 31.0f; },
      [] (P& p) { return p.nowPresetCabinetName == "_Quick02" && p.presetCabinetQuickButtonNum == 2; }, true, nullptr },
    { "an amp dialog load", "driveVal=55.5",
      [] (P&, const juce::File& home) { return home.getChildFile ("elsewhere").getChildFile ("Chosen.taliqma"); },
      [] (P& p, const juce::File& file) { presets::handleLoadDialogResult (p, PresetKind::amp, file.getFullPathName()); },
      [] (P& p) { return p.driveVal->get() == 55.5f; },
      [] (P& p) { return p.nowPresetAmpName == "Chosen" && settings::lookup ("presetAmpDir").value_or ("").endsWith ("/elsewhere/"); }, false, nullptr },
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

            const bool taken = reader.quickSlot ? c.keyed : c.readable;
            EXPECT_EQ (reader.applied (p), c.keyed);
            EXPECT_EQ (reader.recorded (p), taken);

            if (! taken)
            {
                if (reader.refusedName != nullptr)
                    EXPECT_EQ (p.nowPresetName, reader.refusedName);
                else
                    EXPECT_EQ (hostStateText (p), stateBefore);

                EXPECT_EQ (plainTextOf (settings::settingsFile()), settingsBefore);
            }
        }
    }

    if (skipped)
        GTEST_SKIP() << taliq::test::cannotMakeUnreadable;
}

// A quick slot whose file holds no preset, because it cannot be read or holds no key of its kind
// (empty, other text), is taken as a slot without a file: the start-up load and the window's quick
// load open the slot's sample file instead and mark the quick slot, as for a missing file, and
// the load menu does not list the quick file. A quick file holding a key of its kind (one at the
// limit) is listed and read itself.
TEST (HostilePresetFiles, AQuickSlotFileThatHoldsNoPresetGivesWayToItsSampleFile)
{
    struct QuickLoad
    {
        const char* what;
        PresetKind kind;
        int slot;
        const char* key; // a setting the quick file and the sample file set apart
        float quickValue, sampleValue;
        std::function<bool (P&)> load; // false when the load was not offered
        std::function<float (P&)> value;
        bool fromMenu;
    };

    const auto windowQuickLoad = [] (PresetKind kind, int slot)
    {
        return [kind, slot] (P& p)
        {
            taliq::editor::ProcessorPresetOperations ops (p);
            taliq::editor::PresetSlotActions (p, ops).quickLoadClicked ((int) kind, slot);
            return true;
        };
    };

    // The quick slot's item of the load menu's sample submenu, chosen when it is listed.
    const auto menuQuickLoad = [] (PresetKind kind, int slot)
    {
        return [kind, slot] (P& p)
        {
            taliq::editor::ProcessorPresetOperations ops (p);
            taliq::editor::PresetSlotActions actions (p, ops);
            const auto menu = taliq::editor::buildLoadMenu ((int) kind, actions);

            for (const auto& item : menu.items()[2].subMenu)
            {
                if (item.text == presets::quickSlotFile (kind, slot).getFileNameWithoutExtension())
                {
                    item.action();
                    return true;
                }
            }

            return false;
        };
    };

    const auto masterVol = [] (P& p) { return p.masterVol->get(); };
    const auto highPass = [] (P& p) { return p.myHP_f.get(); };

    const QuickLoad loads[] = {
        { "the start-up load", PresetKind::main, 1, "masterVol", 0.7f, 0.3f,
          [] (P& p) { p.prepareToPlay (44100.0, 256); return true; }, masterVol, false },
        { "the window's main quick load", PresetKind::main, 1, "masterVol", 0.7f, 0.3f,
          windowQuickLoad (PresetKind::main, 1), masterVol, false },
        { "the window's cabinet quick load", PresetKind::cabinet, 2, "myHP_f", 31.0f, 44.0f,
          windowQuickLoad (PresetKind::cabinet, 2), highPass, false },
        { "the main load menu's quick item", PresetKind::main, 5, "masterVol", 0.7f, 0.3f,
          menuQuickLoad (PresetKind::main, 5), masterVol, true },
        { "the cabinet load menu's quick item", PresetKind::cabinet, 2, "myHP_f", 31.0f, 44.0f,
          menuQuickLoad (PresetKind::cabinet, 2), highPass, true },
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
            const auto& fields = taliq::editor::presetKinds[(size_t) load.kind];

            const auto sample = presets::sampleSlotFile (p, load.kind, load.slot);
            ASSERT_TRUE (sample.replaceWithText (textSetting (load.key, load.sampleValue)));
            const auto quick = presets::quickSlotFile (load.kind, load.slot);
            ASSERT_TRUE (taliq::test::place (quick, c.placement, textSetting (load.key, load.quickValue), limit));
            const auto valueBefore = load.value (p);
            const auto nameBefore = p.*fields.name;
            const auto markBefore = p.*fields.quickSlot;
            bool offered = false;

            {
                taliq::test::ScopedUnprivilegedFiles otherUser (c.placement == Placement::unreadable);

                if (! otherUser.works)
                {
                    skipped = true;
                    continue;
                }

                const taliq::test::HangGuard guard (std::string (load.what) + " of " + c.what);
                offered = load.load (p);
            }

            // The menu lists the quick file only when the slot's load would read that file.
            if (load.fromMenu)
            {
                EXPECT_EQ (offered, c.keyed);
            }

            if (! offered)
            {
                EXPECT_FLOAT_EQ (load.value (p), valueBefore);
                EXPECT_EQ (p.*fields.name, nameBefore);
                EXPECT_EQ (p.*fields.quickSlot, markBefore);
                continue;
            }

            EXPECT_FLOAT_EQ (load.value (p), c.keyed ? load.quickValue : load.sampleValue);
            EXPECT_EQ (p.*fields.name, (c.keyed ? quick : sample).getFileNameWithoutExtension());
            EXPECT_EQ (p.*fields.quickSlot, load.slot);
        }
    }

    if (skipped)
        GTEST_SKIP() << taliq::test::cannotMakeUnreadable;
}

// Whether a quick file holds a preset is told by the keys its own kind's reader takes, for every
// kind: a file holding only another kind's keys, or its kind's keys only below the empty line
// where every reader stops, is no preset, and a key of its kind among other lines makes it one.
TEST (HostilePresetFiles, AQuickFileIsAPresetOnlyWithAKeyItsKindsReaderTakes)
{
    struct KindCase
    {
        PresetKind kind;
        const char* ownKeyLine;
        const char* otherKindsLine; // a key this kind's reader does not take
    };

    // Every section key is a main key too: what main does not take is the settings file's.
    const KindCase kinds[] = {
        { PresetKind::main,    "reverbWet=0.25",     "presetDir=/elsewhere/" },
        { PresetKind::insert,  "filterHP1_freq=300", "driveVal=55.5" },
        { PresetKind::amp,     "driveVal=55.5",      "myHP_f=31" },
        { PresetKind::cabinet, "myHP_f=31",          "delayL=0.3" },
        { PresetKind::effect,  "delayL=0.3",         "filterHP1_freq=300" },
    };

    struct TextCase
    {
        const char* what;
        bool isPreset;
        std::function<juce::String (const KindCase&)> text;
    };

    const TextCase texts[] = {
        { "a key of its kind among other lines", true,
          [] (const KindCase& k) { return taliq::test::presetTextOf ({ "Lead, second take", k.otherKindsLine, k.ownKeyLine }); } },
        { "another kind's key only", false,
          [] (const KindCase& k) { return taliq::test::presetTextOf ({ k.otherKindsLine }); } },
        { "its kind's key below an empty line", false,
          [] (const KindCase& k) { return taliq::test::presetTextOf ({ k.otherKindsLine, "", k.ownKeyLine }); } },
    };

    constexpr int slot = 3;

    for (const auto& k : kinds)
    {
        for (const auto& t : texts)
        {
            SCOPED_TRACE (juce::String (t.what) + ", kind " + juce::String ((int) k.kind));
            taliq::test::ScopedTempHome home;
            P p;
            taliq::editor::ProcessorPresetOperations ops (p);
            taliq::editor::PresetSlotActions actions (p, ops);
            const auto& fields = taliq::editor::presetKinds[(size_t) k.kind];

            const auto quick = presets::quickSlotFile (k.kind, slot);
            const auto sample = presets::sampleSlotFile (p, k.kind, slot);
            ASSERT_TRUE (sample.existsAsFile());
            ASSERT_TRUE (quick.replaceWithText (t.text (k)));

            const auto menu = taliq::editor::buildLoadMenu ((int) k.kind, actions);
            bool listed = false;

            for (const auto& item : menu.items()[2].subMenu)
                listed = listed || item.text == quick.getFileNameWithoutExtension();

            EXPECT_EQ (listed, t.isPreset);

            actions.quickLoadClicked ((int) k.kind, slot);
            EXPECT_EQ (p.*fields.name, (t.isPreset ? quick : sample).getFileNameWithoutExtension());
            EXPECT_EQ (p.*fields.quickSlot, slot);
        }
    }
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
