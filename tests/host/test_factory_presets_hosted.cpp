// The factory presets through the built bundle: a fresh instance installs them under the user's
// Documents folder and opens on the first sample slot, and every main preset it opens on plays
// the demo phrase below full scale.

#include "DemoPhrase.h"
#include "HostedTaliq.h"
#include "PluginHost.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <set>

namespace
{
using taliq::test::testBlockSize;
using taliq::test::testSampleRate;

struct KindFolder
{
    const char* folder;
    const char* extension;
    const char* versionLine;
    int files;
};

const KindFolder kindFolders[] = {
    { "Preset", ".taliq", "presetVersion=20221230", 37 },
    { "Preset MyInsert", ".taliqmi", "presetInsertVersion=20221230", 11 },
    { "Preset MyAmp", ".taliqma", "presetAmpVersion=20221230", 11 },
    { "Preset MyCabinet", ".taliqmc", "presetCabinetVersion=20221230", 11 },
    { "Preset MyEffect", ".taliqme", "presetEffectVersion=20221230", 11 },
};

juce::Array<juce::File> filesIn (const juce::File& folder, const juce::String& extension)
{
    auto files = folder.findChildFiles (juce::File::findFiles, false, "*" + extension);
    files.sort();
    return files;
}

std::unique_ptr<juce::AudioPluginInstance> loadTaliq()
{
    juce::String error;
    auto plugin = taliq::test::loadTaliq (error);
    EXPECT_NE (plugin, nullptr) << error;
    return plugin;
}

float storedValue (const juce::File& presetFile, const juce::String& key)
{
    juce::StringArray lines;
    lines.addLines (presetFile.loadFileAsString());

    for (const auto& line : lines)
        if (line.startsWith (key + "="))
            return line.fromFirstOccurrenceOf ("=", false, false).getFloatValue();

    return -1.0f;
}

// A setting as the plug-in itself holds it, read from the state it hands the host. (The host's
// own view of a parameter that the plug-in changed inside prepareToPlay may lag behind.)
float heldSetting (juce::AudioPluginInstance& plugin, const char* key)
{
    const auto state = taliq::test::settingsOf (plugin);
    return state != nullptr ? (float) state->getDoubleAttribute (key, -1.0) : -1.0f;
}

//==================================================================================================
TEST (HostedFactoryPresets, AFreshInstanceInstallsAll81AndOpensOnTheFirstSampleSlot)
{
    taliq::test::ScopedTempHome home;
    auto plugin = loadTaliq();
    ASSERT_NE (plugin, nullptr);

    juce::StringArray settingsLines;
    settingsLines.addLines (home.taliqFolder().getChildFile ("settings.ini").loadFileAsString());
    std::set<juce::String> guitarTypes;

    for (const auto& kind : kindFolders)
    {
        SCOPED_TRACE (kind.folder);
        const auto files = filesIn (home.taliqFolder().getChildFile (kind.folder), kind.extension);
        EXPECT_EQ (files.size(), kind.files);
        EXPECT_TRUE (settingsLines.contains (kind.versionLine));

        for (const auto& file : files)
        {
            juce::StringArray lines;
            lines.addLines (file.loadFileAsString());
            const bool isMain = juce::String (kind.extension) == ".taliq";
            EXPECT_EQ (lines[0], isMain ? "***** Do not rewrite this file! ***** v" : "***** Do not rewrite this file! *****") << file.getFileName();

            if (isMain)
                guitarTypes.insert (lines[1]);
        }

        if (juce::String (kind.extension) != ".taliq")
        {
            ASSERT_EQ (files.size(), 11);
            EXPECT_EQ (files[0].getFileName(), juce::String ("_Sample01") + kind.extension);
            EXPECT_EQ (files[10].getFileName(), juce::String ("_default") + kind.extension);
        }
    }

    // Electric, acoustic with fingers and with a pick, classical.
    EXPECT_EQ (guitarTypes, (std::set<juce::String> { "guitarType=2", "guitarType=3", "guitarType=4", "guitarType=5" }));

    // Main slot 1 has no quick file yet, so the first prepare opens the sample file of slot 1.
    plugin->enableAllBuses();
    plugin->prepareToPlay (testSampleRate, testBlockSize);
    const auto sample01 = home.taliqFolder().getChildFile ("Preset").getChildFile ("_Sample01.taliq");
    EXPECT_NE (storedValue (sample01, "masterVol"), 1.0f);
    EXPECT_NEAR (heldSetting (*plugin, "masterVol"), storedValue (sample01, "masterVol"), 1.0e-6f);
    plugin->releaseResources();
}

// Each main preset, put in quick slot 1, is the preset a fresh instance opens on, and it plays the
// demo phrase. The "_default" text keeps master volume 1, at which the phrase peaked between 0.70
// and 0.95 of full scale over thirty renders; it only has to stay below +6 dB. The loudest of the
// others, "PD_Metal04 Solo", peaked at 0.64 on average, at most 0.83: both bounds hold the
// humanized renders by many times their spread.
TEST (HostedFactoryPresets, EveryMainPresetPlaysBelowFullScale)
{
    taliq::test::ScopedTempHome home;
    auto installer = loadTaliq();
    ASSERT_NE (installer, nullptr);

    const auto folder = home.taliqFolder().getChildFile ("Preset");
    const auto files = filesIn (folder, ".taliq");
    ASSERT_EQ (files.size(), 37);

    for (const auto& file : files)
    {
        ASSERT_TRUE (file.copyFileTo (folder.getChildFile ("_Quick01.taliq")));
        auto plugin = loadTaliq();
        ASSERT_NE (plugin, nullptr);

        const auto sound = taliq::test::renderDemoPhrase (*plugin, storedValue (file, "isChordMode") != 0.0f);
        SCOPED_TRACE (file.getFileName() + ": peak " + juce::String (sound.peak) + ", rms " + juce::String (sound.rms));

        EXPECT_NEAR (heldSetting (*plugin, "masterVol"), storedValue (file, "masterVol"), 1.0e-6f);
        EXPECT_TRUE (sound.finite);
        EXPECT_LT (sound.peak, file.getFileName() == "_default.taliq" ? 2.0f : 1.0f);
        EXPECT_GT (sound.rms, 1.0e-3);
    }
}
} // namespace
