// Several instances in one host, each with its window open. JUCE's VST3 hosting hands every
// plug-in window the same run loop, as Ardour does; the instrument's timers, X events and messages
// run on it while any of its windows is open. Closing one window must leave the others served, and
// the instances created afterwards too.

#include "HostedTaliq.h"
#include "HostedWaits.h"
#include "ScreenCapture.h"
#include "WindowOnScreen.h"
#include "XErrors.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace
{
using taliq::test::compareWithPicture;
using taliq::test::differingPixels;
using taliq::test::picture;

float masterVolumeAtTheHost (juce::AudioPluginInstance& instance)
{
    return taliq::host::findParameter (instance, "masterVol")->getValue();
}

// Two windows, the second opened over the first's title; the second is closed.
TEST (SeveralWindows, ClosingOneLeavesTheOtherAndNewInstancesServed)
{
    taliq::test::ScopedTempHome home;
    taliq::test::keepGoingOnXErrors();

    auto kept = taliq::test::loadTaliqOrReport();
    auto closed = taliq::test::loadTaliqOrReport();
    ASSERT_TRUE (kept != nullptr && closed != nullptr);

    auto keptWindow = taliq::test::openWindowAt (*kept, { 40, 40 });
    ASSERT_NE (keptWindow, nullptr);
    ASSERT_TRUE (taliq::test::waitUntilShown (*keptWindow));

    auto closedWindow = taliq::test::openWindowAt (*closed, { 300, 160 });
    ASSERT_NE (closedWindow, nullptr);
    ASSERT_TRUE (taliq::test::waitUntilShown (*closedWindow));
    ASSERT_FALSE (taliq::test::showsTitle (taliq::test::screenImage (*keptWindow))) << "the second window covers the first's title";

    closedWindow.reset();

    // What the closed window covered is painted again.
    EXPECT_TRUE (taliq::test::waitUntilShown (*keptWindow));

    // A value the host changes still shows: the master volume knob moves.
    const juce::Rectangle<int> knobArea { 596, 20, 80, 80 };
    const auto before = taliq::test::screenImage (*keptWindow).getClippedImage (knobArea);
    taliq::host::findParameter (*kept, "masterVol")->setValueNotifyingHost (0.0f);
    EXPECT_TRUE (taliq::test::waitForScreen (*keptWindow, [&] (const juce::Image& shot)
    {
        return differingPixels (shot.getClippedImage (knobArea), before) > 100;
    }, "the master volume knob turned by the host in the window left open"));

    // A click on the page button still acts: the setting page shows its own background.
    const auto origin = keptWindow->getScreenPosition();
    taliq::host::screen::clickAt (origin.x + 84, origin.y + 650);
    EXPECT_TRUE (taliq::test::waitForScreen (*keptWindow, [] (const juce::Image& shot)
    {
        const auto match = compareWithPicture (shot, picture ("taliq_bg_2.png"), { 0, 0 }, { 170, 615, 290, 75 });
        return match.compared > 0 && match.matching == match.compared;
    }, "the setting page in the window left open, after its page button was clicked"));

    // An instance created now tells the host its start-up values with its first blocks.
    auto added = taliq::test::loadTaliqOrReport();
    ASSERT_NE (added, nullptr);
    const float constructed = masterVolumeAtTheHost (*added);
    added->enableAllBuses();
    added->prepareToPlay (taliq::test::testSampleRate, taliq::test::testBlockSize);
    taliq::test::SilencePlayer player (*added);
    EXPECT_TRUE (player.playUntil ([&] { return masterVolumeAtTheHost (*added) != constructed; },
                                   "the start-up preset's master volume at the host, from an instance created after a window closed"));

    added->releaseResources();
    added.reset();
    keptWindow.reset();
    kept.reset();
    closed.reset();
}
} // namespace
