// The preset browser through the built bundle's window, driven as a user drives it: the save
// menu's "Save as New", a name typed into the window's name dialog and OK write a main preset,
// which a fresh instance's load menu lists and loads. The window runs on the bundle's own copy of
// JUCE, so everything goes through the X server: pointer clicks and key presses.

#include "GestureLog.h"
#include "HostedTaliq.h"
#include "HostedWaits.h"
#include "ScreenCapture.h"
#include "WindowOnScreen.h"
#include "XErrors.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

namespace
{
namespace screen = taliq::host::screen;

constexpr double rate = taliq::test::testSampleRate;
constexpr int blockSize = taliq::test::testBlockSize;
const juce::Point<int> windowOrigin { 40, 40 };

// Window points of the main page's preset row and of the name dialog (centred on the 720-pixel
// window, its top at y 285).
const juce::Point<int> loadPresetButton { 65, 20 };
const juce::Point<int> savePresetButton { 150, 20 };
const juce::Point<int> nameEditor { 360, 315 };
const juce::Point<int> nameDialogOk { 317, 340 };
const juce::Point<int> nameDialogCancel { 402, 340 };

using taliq::test::pumpUntil;
using taliq::test::settingsOf;
using taliq::test::waitForMenus;
using taliq::test::waitForSettings;

// The pointer and key events go to the X server at once and reach the plug-in, in their order,
// when the message loop next runs; the test waits for what they do.
void click (juce::Point<int> windowPoint)
{
    screen::clickAt (windowOrigin.x + windowPoint.x, windowOrigin.y + windowPoint.y);
}

void press (const char* key, int times = 1)
{
    for (int i = 0; i < times; ++i)
        screen::pressKey (key);
}

// The name dialog's OK and Cancel buttons, light grey, where the window draws them.
bool showsNameDialog (const juce::Image& shot)
{
    const auto light = [&shot] (juce::Point<int> point)
    {
        const auto c = shot.getPixelAt (point.x, point.y);
        return c.getRed() > 0xa0 && std::abs (c.getRed() - c.getGreen()) < 8 && std::abs (c.getRed() - c.getBlue()) < 8;
    };

    return light (nameDialogOk + juce::Point<int> (-22, -6)) && light (nameDialogOk + juce::Point<int> (-22, 6))
        && light (nameDialogCancel + juce::Point<int> (22, -6)) && light (nameDialogCancel + juce::Point<int> (22, 6));
}

// The first prepare opens the start-up preset.
void prepare (juce::AudioPluginInstance& plugin)
{
    plugin.enableAllBuses();
    plugin.prepareToPlay (rate, blockSize);
}

// Where the load menu lists a user preset: its file entries follow "Load File...", the sample
// submenu and "Clear Preset name", the names beginning with "_" first, each group in code-point
// order; slot files are not listed. -1 when the folder holds no such preset.
int loadMenuEntryOf (const juce::File& folder, const juce::String& name)
{
    juce::StringArray underscored, plain;

    for (const auto* pattern : { "*.taliq", "*.quelt" })
    {
        for (const auto& file : folder.findChildFiles (juce::File::findFiles, true, pattern))
        {
            const auto presetName = file.getFileNameWithoutExtension();
            const bool slot = presetName == "_default"
                           || (presetName.length() == 9 && presetName.startsWith ("_Sample") && presetName.substring (7).containsOnly ("0123456789"))
                           || (presetName.length() == 8 && presetName.startsWith ("_Quick") && presetName.substring (6).containsOnly ("0123456789"));

            if (! slot)
                (presetName.startsWith ("_") ? underscored : plain).add (presetName);
        }
    }

    auto inOrder = [] (juce::StringArray& names)
    {
        std::sort (names.begin(), names.end(), [] (const juce::String& a, const juce::String& b) { return a.compare (b) < 0; });
    };

    inOrder (underscored);
    inOrder (plain);
    underscored.addArray (plain);

    const int index = underscored.indexOf (name);
    return index < 0 ? -1 : 3 + index;
}

TEST (HostedPresetBrowser, APresetSavedAsNewFromTheWindowIsListedAndLoadsIntoAFreshInstance)
{
    taliq::test::ScopedTempHome home;
    taliq::test::keepGoingOnXErrors();
    const auto mainFolder = home.taliqFolder().getChildFile ("Preset");
    const auto saved = mainFolder.getChildFile ("mylead.taliq");

    auto source = taliq::test::loadTaliqOrReport();
    ASSERT_NE (source, nullptr);
    auto& masterVol = *taliq::host::findParameter (*source, "masterVol");
    const taliq::test::GestureLog masterVolTold (*source, masterVol.getParameterIndex());
    prepare (*source);

    // A setting the factory presets do not have, taken in with the next block (after the one that
    // opens the start-up preset).
    juce::AudioBuffer<float> silence (2, blockSize);
    juce::MidiBuffer noMidi;
    source->processBlock (silence, noMidi);

    // The host's value comes once the host has heard the start-up preset's. The plug-in tells its
    // values as edits at a tick of its own after the prepare, and no host promises which of an
    // edit and its own later setting lasts: JUCE's host hands an edit told off its message thread
    // to the plug-in at its next dispatch (a state read is one), which may come after its own.
    ASSERT_TRUE (pumpUntil ([&] { return masterVolTold.hasHeard ("end"); }, "the start-up preset's master volume told to the host"));
    ASSERT_TRUE (waitForSettings (*source, [] (const juce::XmlElement& settings)
                                  { return settings.getStringAttribute ("nowPresetName") == "_Sample01"; },
                                  "the start-up preset in place"));
    taliq::host::setPlainValue (masterVol, "0.37");
    source->processBlock (silence, noMidi);
    ASSERT_NEAR (settingsOf (*source)->getDoubleAttribute ("masterVol"), 0.37, 1.0e-4);

    {
        auto window = taliq::test::openWindowAt (*source, windowOrigin);
        ASSERT_NE (window, nullptr);
        ASSERT_TRUE (taliq::test::waitUntilShown (*window));

        // Save Preset, then the save menu's second item, "Save as New".
        click (savePresetButton);
        ASSERT_TRUE (waitForMenus (1, "the save menu open"));
        press ("Down", 2);
        press ("Return");
        ASSERT_TRUE (waitForMenus (0, "the save menu closed on \"Save as New\""));
        ASSERT_TRUE (taliq::test::waitForScreen (*window, showsNameDialog, "the name dialog shown"));

        // Into the name editor, which a window manager would give the keyboard focus.
        screen::focusWindowAt (windowOrigin.x + nameEditor.x, windowOrigin.y + nameEditor.y);
        click (nameEditor);

        for (const auto* key : { "m", "y", "l", "e", "a", "d" })
            press (key);

        click (nameDialogOk);
        ASSERT_TRUE (pumpUntil ([&] { return saved.existsAsFile(); }, "the preset file " + saved.getFullPathName().toStdString()));
    }

    source->releaseResources();
    EXPECT_TRUE (saved.loadFileAsString().contains ("masterVol=0.37"));

    // A fresh instance: its load menu lists the new preset among the others, in their order.
    auto fresh = taliq::test::loadTaliqOrReport();
    ASSERT_NE (fresh, nullptr);
    prepare (*fresh);
    ASSERT_NE (settingsOf (*fresh)->getStringAttribute ("nowPresetName"), "mylead");

    const int entry = loadMenuEntryOf (mainFolder, "mylead");
    ASSERT_GE (entry, 3);

    {
        auto window = taliq::test::openWindowAt (*fresh, windowOrigin);
        ASSERT_NE (window, nullptr);
        ASSERT_TRUE (taliq::test::waitUntilShown (*window));

        click (loadPresetButton);
        ASSERT_TRUE (waitForMenus (1, "the load menu open"));
        press ("Down", entry + 1);
        press ("Return");
        ASSERT_TRUE (waitForMenus (0, "the load menu closed on mylead"));
        EXPECT_TRUE (waitForSettings (*fresh, [] (const juce::XmlElement& settings)
        {
            return settings.getStringAttribute ("nowPresetName") == "mylead";
        }, "the preset mylead loaded"));
    }

    const auto loaded = settingsOf (*fresh);
    EXPECT_EQ (loaded->getStringAttribute ("nowPresetName"), "mylead");
    EXPECT_NEAR (loaded->getDoubleAttribute ("masterVol"), 0.37, 1.0e-4);
    EXPECT_EQ (loaded->getIntAttribute ("presetSampleButtonNum"), -1);
    fresh->releaseResources();
}
} // namespace
