// Main presets through the built bundle: a preset saved from one instance's settings is opened by
// a fresh instance when it is first prepared, which then holds the same settings and plays alike;
// a state the host restores wins over that start-up preset, whatever the order; a main quick
// slot 1 that is an endless device or a named pipe gives way to the sample file of slot 1.

#include "ChildRun.h"
#include "GestureLog.h"
#include "HostedTaliq.h"
#include "HostedWaits.h"
#include "SignalAnalysis.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr double rate = taliq::test::testSampleRate;
constexpr int blockSize = taliq::test::testBlockSize;
using taliq::test::ownStateOf;
using taliq::test::settingsOf;
using taliq::test::Settings;
using taliq::test::stateWith;

std::unique_ptr<juce::AudioPluginInstance> loadTaliq()
{
    auto plugin = taliq::test::loadTaliqOrReport();

    if (plugin != nullptr)
        plugin->enableAllBuses();

    return plugin;
}

// Sets stored settings that are no host parameters, through the plug-in's own state.
void setSettings (juce::AudioPluginInstance& plugin, Settings settings)
{
    const auto hostState = stateWith (plugin, settings);
    plugin.setStateInformation (hostState.getData(), (int) hostState.getSize());
}

std::vector<float> playPhrase (juce::AudioPluginInstance& plugin)
{
    const int events[][3] = { { 0, 52, 100 }, { 24000, 59, 90 }, { 48000, 64, 110 }, { 72000, 52, 0 },
                              { 72000, 67, 80 }, { 96000, 59, 0 }, { 96000, 64, 0 }, { 100000, 67, 0 } };
    std::vector<float> out;
    juce::AudioBuffer<float> buffer (2, blockSize);

    for (int start = 0; start < (int) (2.5 * rate); start += blockSize)
    {
        juce::MidiBuffer midi;

        for (const auto& e : events)
            if (e[0] >= start && e[0] < start + blockSize)
                midi.addEvent (e[2] > 0 ? juce::MidiMessage::noteOn (1, e[1], (juce::uint8) e[2])
                                        : juce::MidiMessage::noteOff (1, e[1]), e[0] - start);

        plugin.processBlock (buffer, midi);
        out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
    }

    return out;
}

double decibels (double ratio) { return 20.0 * std::log10 (ratio); }

// How bright a signal is: the level of its sample-to-sample change against its own level.
double brightness (const std::vector<float>& x)
{
    std::vector<float> change (x.size() - 1);

    for (size_t i = 1; i < x.size(); ++i)
        change[i - 1] = x[i] - x[i - 1];

    return taliq::test::rms (change) / taliq::test::rms (x);
}

// The start-up preset is loaded while the host prepares the instance; the host must end up
// showing, and later sending back, the values the instrument plays with, not the defaults.
TEST (HostedPresets, TheHostReadsTheValuesOfTheStartUpPreset)
{
    taliq::test::ScopedTempHome home;
    auto plugin = loadTaliq();
    ASSERT_TRUE (plugin != nullptr);

    const auto quick01 = home.taliqFolder().getChildFile ("Preset").getChildFile ("_Quick01.taliq");
    ASSERT_TRUE (quick01.replaceWithText ("***** Do not rewrite this file! *****\nguitarType=5\nmasterVol=0.5\n"));

    auto& volume = *taliq::host::findParameter (*plugin, "masterVol");
    ASSERT_EQ (volume.getText (volume.getValue(), 16), "1.00");

    plugin->prepareToPlay (rate, blockSize);
    taliq::test::SilencePlayer host (*plugin);
    EXPECT_TRUE (host.playUntil ([&] { return volume.getText (volume.getValue(), 16) == "0.50"; },
                                 "the start-up preset's master volume, 0.50, at the host"));

    // What the host holds goes back to the instrument with the next block and changes nothing.
    host.playBlock();
    const auto settings = settingsOf (*plugin);
    ASSERT_TRUE (settings != nullptr);
    EXPECT_EQ (settings->getStringAttribute ("masterVol"), "0.5");
    EXPECT_EQ (settings->getIntAttribute ("guitarType"), 5);
    EXPECT_EQ (settings->getStringAttribute ("nowPresetName"), "_Quick01");

    plugin->releaseResources();
}

// A host may prepare a new instance before it restores the project's state, with blocks or
// message-loop ticks in between or none. Whatever the order, the instance ends with the restored
// values, the host reads them and a save keeps them: the start-up preset (brightness 0.3, master
// volume 0.55 and six more) never comes back over them.
TEST (HostedPresets, ARestoredStateWinsOverTheStartUpPresetWhateverTheOrder)
{
    taliq::test::ScopedTempHome home;

    // The project: the constructed settings with brightness 0.8, saved by the host.
    auto source = loadTaliq();
    ASSERT_TRUE (source != nullptr);
    setSettings (*source, { { "brightness", "0.8" } });
    juce::MemoryBlock project;
    source->getStateInformation (project);
    const auto expected = settingsOf (*source);
    ASSERT_TRUE (expected != nullptr);
    ASSERT_NEAR (expected->getDoubleAttribute ("brightness"), 0.8, 1.0e-6);

    enum Step { prepare, restore, block, tick };
    const std::vector<Step> orders[] = {
        { restore, prepare },
        { prepare, restore },
        { prepare, tick, restore },
        { prepare, block, restore },
        { prepare, block, tick, restore },
        { tick, prepare, tick, block, tick, restore },
    };

    for (const auto& order : orders)
    {
        static const char* const stepNames[] = { "prepare ", "restore ", "block ", "tick " };
        juce::String trace;

        for (auto step : order)
            trace << stepNames[step];

        SCOPED_TRACE (trace);
        auto plugin = loadTaliq();
        ASSERT_TRUE (plugin != nullptr);
        juce::AudioBuffer<float> buffer (2, blockSize);

        const auto runBlock = [&]
        {
            juce::MidiBuffer noMidi;
            plugin->processBlock (buffer, noMidi);
        };

        for (auto step : order)
        {
            switch (step)
            {
                case prepare: plugin->prepareToPlay (rate, blockSize); break;
                case restore: plugin->setStateInformation (project.getData(), (int) project.getSize()); break;
                case block:   runBlock(); break;
                case tick:    taliq::test::pumpMessages (120); break;
            }
        }

        // Playing on, with the plug-in's timer and the host's messages running between blocks.
        for (int i = 0; i < 6; ++i)
        {
            runBlock();
            taliq::test::pumpMessages (60);
        }

        const auto settings = settingsOf (*plugin);
        ASSERT_TRUE (settings != nullptr);

        for (int i = 0; i < expected->getNumAttributes(); ++i)
            EXPECT_EQ (settings->getStringAttribute (expected->getAttributeName (i)), expected->getAttributeValue (i))
                << expected->getAttributeName (i);

        for (auto* parameter : taliq::host::ownParameters (*plugin))
        {
            const auto id = taliq::test::parameterIdOf (*parameter);
            EXPECT_EQ (parameter->getValue(), taliq::host::findParameter (*source, id)->getValue()) << parameter->getName (64);
        }

        plugin->releaseResources();
    }
}

// The acoustic and classical guitars play without Auto Chop. After a start-up load or a restore
// of one with Auto Chop on, the host's value is off: the start-up load tells it with its other
// values by the next block, inside a gesture, so that a host told on its own thread records it; a
// restore is read with Auto Chop off at once and no edit follows it.
TEST (HostedPresets, TheHostEndsWithAutoChopOffAfterALoadOfAnAcousticGuitar)
{
    struct Case { const char* what; bool restore; int type; bool gesture; };
    const Case cases[] = {
        { "start-up load of Acoustic Finger", false, 3, true },
        { "start-up load of Classical",       false, 5, true },
        { "restore of Acoustic Pick",         true,  4, false },
        { "restore of Classical",             true,  5, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        taliq::test::ScopedTempHome home;
        const auto type = juce::String (c.type);

        auto plugin = loadTaliq();
        ASSERT_TRUE (plugin != nullptr);

        // Opened when the host first prepares the instance.
        if (! c.restore)
        {
            ASSERT_TRUE (home.taliqFolder().getChildFile ("Preset").getChildFile ("_Quick01.taliq")
                             .replaceWithText ("***** Do not rewrite this file! *****\nguitarType=" + type + "\nisAutoChop=1\n"));
        }

        auto& autoChop = *taliq::host::findParameter (*plugin, "isAutoChop");
        auto& volume = *taliq::host::findParameter (*plugin, "masterVol");
        const float constructedVolume = volume.getValue();
        taliq::test::GestureLog log (*plugin, autoChop.getParameterIndex());
        plugin->prepareToPlay (rate, blockSize);
        taliq::test::SilencePlayer host (*plugin);

        if (c.restore)
        {
            // The start-up preset (the factory sample file) told first, so that its telling
            // cannot come after the restore.
            ASSERT_TRUE (host.playUntil ([&] { return volume.getValue() != constructedVolume; },
                                         "the start-up preset's master volume at the host"));
            const auto project = stateWith (*plugin, { { "guitarType", type.toRawUTF8() }, { "isAutoChop", "1" } });
            plugin->setStateInformation (project.getData(), (int) project.getSize());
            EXPECT_EQ (autoChop.getValue(), 0.0f) << "what the host reads with the restore";
            log.forget();
        }
        else
        {
            ASSERT_TRUE (host.playUntil ([&] { return log.hasHeard ("end"); }, "the gesture that tells the host Auto Chop is off"));
        }

        // Playing on, with the plug-in's timer and the host's messages running between blocks:
        // no edit follows.
        for (int i = 0; i < 4; ++i)
        {
            host.playBlock();
            taliq::test::pumpMessages (60);
        }

        EXPECT_EQ (log.hasHeard ("begin"), c.gesture) << log.heard().joinIntoString (" ");
        EXPECT_EQ (autoChop.getValue(), 0.0f);
        const auto settings = settingsOf (*plugin);
        ASSERT_TRUE (settings != nullptr);
        EXPECT_EQ (settings->getIntAttribute ("guitarType"), c.type);
        EXPECT_EQ (settings->getIntAttribute ("isAutoChop"), 0);
        plugin->releaseResources();
    }
}

TEST (HostedPresets, MainPresetSavedFromOneInstanceOpensInAFreshOneAtStartUp)
{
    taliq::test::ScopedTempHome home;

    auto unchanged = loadTaliq();
    auto source = loadTaliq();
    ASSERT_TRUE (unchanged != nullptr && source != nullptr);

    // Both instances open on main slot 1's factory preset; the host then changes the source's.
    unchanged->prepareToPlay (rate, blockSize);

    const std::pair<const char*, const char*> changes[] = {
        { "masterVol", "0.25" }, { "downTuning", "-2" }, { "is_preEQ", "1" }, { "filterLP1_freq", "900" },
        { "filterLP1_q", "1.2" }, { "ampType", "3" }, { "is_reverb", "1" }, { "reverbWet", "0.45" },
        { "harmonicsVol2", "1.5" }, { "apTempo", "97" },
    };

    for (auto& [id, value] : changes)
        taliq::host::setPlainValue (*taliq::host::findParameter (*source, id), value);

    // A hosted parameter change reaches the plug-in with the next block it processes.
    source->prepareToPlay (rate, blockSize);
    juce::AudioBuffer<float> silence (2, blockSize);
    juce::MidiBuffer noMidi;
    source->processBlock (silence, noMidi);
    setSettings (*source, { { "guitarType", "4" }, { "myLP_f", "5000" }, { "myEQ02_g", "-7.5" } });

    // The source's settings saved as main quick slot 1 by the plug-in's own code.
    const auto stateFile = home.home().getChildFile ("source.state");
    const auto sourceState = ownStateOf (*source);
    ASSERT_TRUE (stateFile.replaceWithData (sourceState.getData(), sourceState.getSize()));
    const auto writer = taliq::bench::runToTheEnd ({ TALIQ_PRESET_WRITER, stateFile.getFullPathName() }, 60000);
    ASSERT_TRUE (writer.exitedWith (0)) << "the preset writer " << writer.howItEnded() << ": " << writer.output;
    ASSERT_TRUE (home.taliqFolder().getChildFile ("Preset").getChildFile ("_Quick01.taliq").existsAsFile());

    auto opened = loadTaliq();
    ASSERT_TRUE (opened != nullptr);
    opened->prepareToPlay (rate, blockSize);

    // Every setting the plug-in stores, parameter or not, as the source holds it.
    const auto sourceSettings = settingsOf (*source);
    const auto openedSettings = settingsOf (*opened);
    ASSERT_TRUE (sourceSettings != nullptr && openedSettings != nullptr);

    for (int i = 0; i < sourceSettings->getNumAttributes(); ++i)
    {
        const auto name = sourceSettings->getAttributeName (i);

        if (name.startsWith ("nowPreset") || name.startsWith ("preset"))
            continue;

        EXPECT_EQ (openedSettings->getStringAttribute (name), sourceSettings->getAttributeValue (i)) << name;
    }

    EXPECT_NE (settingsOf (*unchanged)->getStringAttribute ("masterVol"), sourceSettings->getStringAttribute ("masterVol"));
    EXPECT_EQ (openedSettings->getStringAttribute ("nowPresetName"), "_Quick01");
    EXPECT_EQ (openedSettings->getIntAttribute ("presetQuickButtonNum"), 1);

    // Each instance draws its own noise and timing jitter, so the phrases are compared by level
    // and brightness: the opened instance plays like the source (two instances of the same
    // settings differ by up to about 1 dB and 10 %), the unchanged one, on the factory preset, is
    // 7 to 9 dB louder and 1.6 to 1.9 times as bright.
    const auto expected = playPhrase (*source);
    const auto played = playPhrase (*opened);
    const auto plain = playPhrase (*unchanged);

    ASSERT_GT (taliq::test::rms (expected), 1.0e-3);
    EXPECT_NEAR (decibels (taliq::test::rms (played) / taliq::test::rms (expected)), 0.0, 2.5);
    EXPECT_NEAR (brightness (played) / brightness (expected), 1.0, 0.3);
    EXPECT_GT (decibels (taliq::test::rms (plain) / taliq::test::rms (expected)), 5.0);
    EXPECT_GT (brightness (plain) / brightness (expected), 1.3);

    for (auto* plugin : { source.get(), opened.get(), unchanged.get() })
        plugin->releaseResources();
}

// A save killed between writing its temporary file and putting it in place leaves the hidden
// temporary beside the presets, and no slot file; the next instance's start-up removes it and
// touches nothing else.
TEST (HostedPresets, TheNextStartUpRemovesWhatAKilledSaveLeft)
{
    taliq::test::ScopedTempHome home;
    const auto mainFolder = home.taliqFolder().getChildFile ("Preset");

    auto first = loadTaliq();
    ASSERT_TRUE (first != nullptr);
    const auto stateFile = home.home().getChildFile ("first.state");
    const auto firstState = ownStateOf (*first);
    ASSERT_TRUE (stateFile.replaceWithData (firstState.getData(), firstState.getSize()));
    first.reset();

    juce::ChildProcess writer;
    ASSERT_TRUE (writer.start (juce::StringArray { TALIQ_PRESET_WRITER, stateFile.getFullPathName(), "--killed-before-replace" }, 0));
    ASSERT_TRUE (writer.waitForProcessToFinish (60000));

    const auto hiddenFiles = [&] { return mainFolder.findChildFiles (juce::File::findFiles, true, ".*"); };
    ASSERT_EQ (hiddenFiles().size(), 1) << "the killed save left no temporary file";
    EXPECT_TRUE (hiddenFiles()[0].getFileName().startsWith ("._Quick01_temp"));
    EXPECT_FALSE (mainFolder.getChildFile ("_Quick01.taliq").exists());
    const auto presets = [&]
    {
        juce::StringArray names;

        for (const auto& file : mainFolder.findChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles, true))
            names.add (file.getFileName() + ":" + file.loadFileAsString());

        names.sort (false);
        return names;
    };
    const auto presetsBefore = presets();
    ASSERT_FALSE (presetsBefore.isEmpty());

    auto next = loadTaliq();
    ASSERT_TRUE (next != nullptr);
    EXPECT_TRUE (hiddenFiles().isEmpty());
    EXPECT_EQ (presets(), presetsBefore);
}

//==============================================================================
// The start-up load runs inside the host's first prepare, so a quick file that never ends or
// never opens would take the host down or hold it for good. Each instrument starts in a child
// process, so that a crash or a hang fails the test instead of ending or stalling the run. A quick
// file without a main key (empty, or other text) holds no preset either: the instrument starts on
// the sample file, not on bare defaults.
const char* const startupHomeVariable = "TALIQ_HOSTILE_STARTUP_HOME";
const char* const startupQuickVariable = "TALIQ_HOSTILE_STARTUP_QUICK";

TEST (HostedPresets, ChildStartsBesideTheQuickFileItFinds)
{
    const auto* homePath = std::getenv (startupHomeVariable);
    const auto* quick = std::getenv (startupQuickVariable);

    if (homePath == nullptr || quick == nullptr)
        GTEST_SKIP() << "runs only as the child of StartsOnTheSampleFileWhenQuickSlotOneHoldsNoPreset";

    ::setenv ("HOME", homePath, 1);
    auto plugin = loadTaliq();
    ASSERT_TRUE (plugin != nullptr);

    plugin->prepareToPlay (rate, blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 52, (juce::uint8) 100), 0);
    plugin->processBlock (buffer, midi);

    const auto settings = settingsOf (*plugin);
    ASSERT_TRUE (settings != nullptr);
    // Slot 1's factory sample: the Electric type at master volume 0.55.
    const bool plain = juce::String (quick) == "plain";
    EXPECT_EQ (settings->getStringAttribute ("nowPresetName"), plain ? "_Quick01" : "_Sample01");
    EXPECT_EQ (settings->getIntAttribute ("presetQuickButtonNum"), 1);
    EXPECT_EQ (settings->getIntAttribute ("guitarType"), plain ? 3 : 2);
    EXPECT_NEAR (settings->getDoubleAttribute ("masterVol"), plain ? 1.0 : 0.55, 1.0e-6);

    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < blockSize; ++i)
            ASSERT_TRUE (std::isfinite (buffer.getSample (channel, i)));

    plugin->releaseResources();
}

TEST (HostedPresets, StartsOnTheSampleFileWhenQuickSlotOneHoldsNoPreset)
{
    // A plain quick file shows that the child does load what it can read.
    const char* const quicks[] = { "plain", "endless device", "named pipe", "empty", "other text" };
    const auto program = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();

    for (const auto* quick : quicks)
    {
        SCOPED_TRACE (quick);
        taliq::test::ScopedTempHome home;
        const auto file = home.taliqFolder().getChildFile ("Preset").getChildFile ("_Quick01.taliq");
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        const auto path = file.getFullPathName().toRawUTF8();

        if (juce::String (quick) == "plain")
            ASSERT_TRUE (file.replaceWithText ("***** Do not rewrite this file! *****\nguitarType=3\n", false, false, nullptr));
        else if (juce::String (quick) == "endless device")
            ASSERT_EQ (::symlink ("/dev/zero", path), 0);
        else if (juce::String (quick) == "named pipe")
            ASSERT_EQ (::mkfifo (path, 0644), 0);
        else if (juce::String (quick) == "empty")
            ASSERT_TRUE (file.create().wasOk());
        else
            ASSERT_TRUE (file.replaceWithText ("***** Do not rewrite this file! *****\nLead, take 2\npresetDir=/x/\n", false, false, nullptr));

        ::setenv (startupHomeVariable, home.home().getFullPathName().toRawUTF8(), 1);
        ::setenv (startupQuickVariable, quick, 1);
        // Far longer than a start takes. A child a signal ended has failed, though JUCE's
        // ChildProcess reads it as exit code 0.
        const auto child = taliq::bench::runToTheEnd ({ program, "--gtest_filter=HostedPresets.ChildStartsBesideTheQuickFileItFinds" }, 120000);
        ::unsetenv (startupHomeVariable);
        ::unsetenv (startupQuickVariable);
        ASSERT_TRUE (child.started) << child.output;
        ASSERT_FALSE (child.timedOut) << "the instrument's start-up hung";
        const auto& output = child.output;
        EXPECT_TRUE (child.exitedWith (0)) << "the child " << child.howItEnded() << ": " << output;
        EXPECT_TRUE (output.contains ("[  PASSED  ] 1 test")) << output;
    }
}
} // namespace
