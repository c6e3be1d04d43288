// The host's project marked modified through the built bundle, as a VST3 host learns of it: the
// plug-in's setDirty, which JUCE's hosting passes to the instance's listeners as a change of the
// state beside the parameters. A guitar type chosen from the box's menu, a MIDI channel changed
// on the setting page and a preset loaded from a slot button mark it; the start-up preset, a
// state the host restores and the key switches of the MIDI the host plays do not. The window is
// driven through the X server, as a user drives it.

#include "HostedTaliq.h"
#include "ProjectChangeLog.h"
#include "ScreenCapture.h"
#include "WindowOnScreen.h"
#include "XErrors.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
namespace screen = taliq::host::screen;
using taliq::test::pumpUntil;
using taliq::test::settingsOf;

const juce::Point<int> windowOrigin { 40, 40 };

// Window areas: the guitar-type box, the room below it where its menu opens, the setting page's
// MIDI channel box and its "+" button, the second sample slot of the main preset row, the page
// button, the Auto Chop button (shown for the electric guitars only), the chord-mode button and
// a stretch of the main page's background where no control stands.
const juce::Rectangle<int> guitarTypeBox { 24, 140, 120, 20 };
const juce::Rectangle<int> belowGuitarTypeBox { 24, 165, 120, 60 };
const juce::Rectangle<int> midiChannelBox { 596, 248, 80, 20 };
const juce::Point<int> midiChannelUp { 632, 258 };
const juce::Point<int> secondSampleSlot { 227, 41 };
const juce::Point<int> pageButton { 84, 650 };
const juce::Rectangle<int> autoChopButton { 300, 255, 120, 20 };
const juce::Rectangle<int> chordModeButton { 24, 385, 120, 20 };
const juce::Rectangle<int> backgroundArea { 170, 592, 290, 98 };

// What the screen shows of an area of the window.
std::vector<uint32_t> shown (juce::Rectangle<int> area)
{
    return screen::capture (windowOrigin.x + area.getX(), windowOrigin.y + area.getY(), area.getWidth(), area.getHeight());
}

int differingPixels (const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
{
    int count = 0;

    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        count += a[i] != b[i] ? 1 : 0;

    return count;
}

// Waits until the screen shows something else over most of the area than it did.
::testing::AssertionResult waitUntilChanged (juce::Rectangle<int> area, const std::vector<uint32_t>& before,
                                             const std::string& what)
{
    return pumpUntil ([&] { return differingPixels (shown (area), before) > area.getWidth() * area.getHeight() / 3; }, what);
}

void clickAt (juce::Point<int> point)
{
    screen::clickAt (windowOrigin.x + point.x, windowOrigin.y + point.y);
}

class HostedProjectChanges : public taliq::test::HostedTaliq
{
protected:
    void SetUp() override
    {
        HostedTaliq::SetUp();
        ASSERT_NE (plugin, nullptr);

        // Listening from before the first prepare, which opens the start-up preset.
        host = std::make_unique<taliq::test::ProjectChangeLog> (*plugin);
        plugin->enableAllBuses();
        plugin->prepareToPlay (taliq::test::testSampleRate, taliq::test::testBlockSize);
    }

    void TearDown() override
    {
        window.reset();
        host.reset();
        HostedTaliq::TearDown();
    }

    // Opens the window where the clicks expect it and waits until the screen shows it.
    void openWindow()
    {
        taliq::test::keepGoingOnXErrors();
        const auto screenBefore = shown (backgroundArea);
        window = taliq::test::openWindowAt (*plugin, windowOrigin);
        ASSERT_NE (window, nullptr);
        ASSERT_TRUE (waitUntilChanged (backgroundArea, screenBefore, "the window on the screen"));
    }

    int settingHeld (const char* name) const
    {
        const auto settings = settingsOf (*plugin);
        return settings != nullptr ? settings->getIntAttribute (name, -1) : -1;
    }

    ::testing::AssertionResult waitForSetting (const char* name, int value)
    {
        return pumpUntil ([&] { return settingHeld (name) == value; }, std::string (name) + " " + std::to_string (value));
    }

    ::testing::AssertionResult waitForProjectMarked()
    {
        return pumpUntil ([this] { return host->marks > 0; }, "the project marked modified");
    }

    void play (const juce::MidiMessage& message)
    {
        juce::AudioBuffer<float> buffer (2, taliq::test::testBlockSize);
        juce::MidiBuffer midi;
        midi.addEvent (message, 0);
        plugin->processBlock (buffer, midi);
    }

    std::unique_ptr<taliq::test::ProjectChangeLog> host;
    std::unique_ptr<juce::AudioProcessorEditor> window;
};

TEST_F (HostedProjectChanges, TheStartUpPresetMarksNothing)
{
    ASSERT_TRUE (settingsOf (*plugin)->getStringAttribute ("nowPresetName").isNotEmpty()) << "the start-up preset loaded";
    taliq::test::pumpQueuedMessages();
    EXPECT_EQ (host->marks, 0);
}

TEST_F (HostedProjectChanges, AGuitarTypeChosenFromTheBoxsMenuMarksTheProject)
{
    openWindow();
    ASSERT_EQ (settingHeld ("guitarType"), 2);
    ASSERT_EQ (host->marks, 0);

    // The box's menu opens below it on the item it shows, highlighted; its items follow in type
    // order, a row each. A menu that finds the pointer resting on it highlights the item under the
    // pointer whatever the keys chose: the pointer leaves the box for the title, clear of the menu,
    // and each key waits for its row.
    const auto highlighted = [] (int row) { return [row] { return screen::highlightedMenuRow (4) == row; }; };
    const auto closed = shown (belowGuitarTypeBox);
    clickAt (guitarTypeBox.getCentre());
    screen::moveTo (windowOrigin.x + 360, windowOrigin.y + 200);
    ASSERT_TRUE (waitUntilChanged (belowGuitarTypeBox, closed, "the guitar-type menu"));
    ASSERT_TRUE (pumpUntil (highlighted (0), "the menu open on Electric"));

    for (const int row : { 1, 2 })
    {
        screen::pressKey ("Down");
        ASSERT_TRUE (pumpUntil (highlighted (row), "row " + std::to_string (row) + " of the menu highlighted"));
    }

    screen::pressKey ("Return");

    ASSERT_TRUE (waitForSetting ("guitarType", 4));
    EXPECT_TRUE (waitForProjectMarked());
}

TEST_F (HostedProjectChanges, AMidiChannelChangedOnTheSettingPageMarksTheProject)
{
    openWindow();
    ASSERT_EQ (settingHeld ("myChannelNum"), 1);
    ASSERT_EQ (host->marks, 0);

    const auto mainPage = shown (midiChannelBox);
    clickAt (pageButton);
    ASSERT_TRUE (waitUntilChanged (midiChannelBox, mainPage, "the MIDI channel box"));
    clickAt (midiChannelUp);

    ASSERT_TRUE (waitForSetting ("myChannelNum", 2));
    EXPECT_TRUE (waitForProjectMarked());
}

TEST_F (HostedProjectChanges, APresetLoadedFromASlotButtonMarksTheProject)
{
    openWindow();
    ASSERT_EQ (host->marks, 0);

    clickAt (secondSampleSlot);

    ASSERT_TRUE (waitForSetting ("presetSampleButtonNum", 2));
    EXPECT_TRUE (waitForProjectMarked());
}

// The window shows a restored state in its controls, whose handlers then run as for a user's
// edit: the box's for the restored guitar type takes the Auto Chop button away.
TEST_F (HostedProjectChanges, ARestoreShownInTheWindowMarksNothing)
{
    openWindow();
    ASSERT_EQ (settingHeld ("guitarType"), 2);
    const auto electric = shown (autoChopButton);

    const auto project = taliq::test::stateWith (*plugin, { { "guitarType", "5" }, { "myChannelNum", "3" },
                                                            { "mNumVoises", "4" }, { "noGlasses", "1" },
                                                            { "myEQ03_g", "4.567" }, { "myHP_f", "123.456" } });
    plugin->setStateInformation (project.getData(), (int) project.getSize());

    ASSERT_TRUE (waitUntilChanged (autoChopButton, electric, "the window's layout for the classical guitar"));
    taliq::test::pumpQueuedMessages();
    EXPECT_EQ (host->marks, 0);
    EXPECT_EQ (settingHeld ("guitarType"), 5);
}

TEST_F (HostedProjectChanges, AKeySwitchPlayedThroughTheHostMarksNothing)
{
    openWindow();
    const int channel = settingHeld ("myChannelNum");
    ASSERT_EQ (settingHeld ("isChordMode"), 0);
    const auto beforeChordMode = shown (chordModeButton);

    // A playing-mode key, then the chord-mode key played softly, which enters chord mode.
    play (juce::MidiMessage::noteOn (channel, 44, (juce::uint8) 100));
    play (juce::MidiMessage::noteOff (channel, 44));
    play (juce::MidiMessage::noteOn (channel, 19, (juce::uint8) 30));
    play (juce::MidiMessage::noteOff (channel, 19));

    ASSERT_EQ (settingHeld ("isChordMode"), 1);
    ASSERT_TRUE (waitUntilChanged (chordModeButton, beforeChordMode, "the chord-mode button lit"));
    taliq::test::pumpQueuedMessages();
    EXPECT_EQ (host->marks, 0);
}
} // namespace
