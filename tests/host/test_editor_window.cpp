// End-to-end checks of the plug-in's window: the built bundle's editor is opened through JUCE's
// VST3 hosting under the X server, photographed from the screen and compared with the pictures it
// is drawn from; its page button and chain tabs are clicked as a user clicks them. The snapshots
// are kept in the build tree. The plug-in's timers and X events run on the host's message loop,
// through the run loop the VST3 hosting hands to the plug-in's window; every step waits for what
// it acts on, however busy the machine.

#include "GestureLog.h"
#include "HostedTaliq.h"
#include "HostedWaits.h"
#include "ScreenCapture.h"
#include "SignalAnalysis.h"
#include "WindowOnScreen.h"
#include "XErrors.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

namespace
{
using taliq::test::compareWithPicture;
using taliq::test::differingPixels;
using taliq::test::isClose;
using taliq::test::picture;
using taliq::test::pumpUntil;

// The hosted instance with its window open on the screen.
class HostedWindow : public taliq::test::HostedTaliq
{
protected:
    void SetUp() override
    {
        HostedTaliq::SetUp();
        ASSERT_NE (plugin, nullptr);
        constructedVolume = parameter ("masterVol").getValue();

        taliq::test::keepGoingOnXErrors();
        window = taliq::test::openWindowAt (*plugin, { 40, 40 });
        ASSERT_NE (window, nullptr);
        ASSERT_TRUE (taliq::test::waitUntilShown (*window));
    }

    void TearDown() override
    {
        window.reset();
        HostedTaliq::TearDown();
    }

    juce::Image capture() const { return taliq::test::screenImage (*window); }

    // The window once `ready` holds for what the screen shows, written to the build tree as
    // name.png; `what` names what never came if it does not. The plug-in paints on its own
    // timers, so a busy machine may take a while.
    juce::Image snapshot (const juce::String& name, const std::string& what, const std::function<bool (const juce::Image&)>& ready)
    {
        juce::Image image;
        EXPECT_TRUE (taliq::test::waitForScreen (*window, [&] (const juce::Image& shot)
        {
            image = shot;
            return ready (shot);
        }, what));

        const auto folder = juce::File (TALIQ_SNAPSHOT_DIR);
        folder.createDirectory();
        writePng (image, folder.getChildFile (name + ".png"));

        // A smaller copy of the main page for the README (docs/editor.png).
        if (name == "main")
            writePng (image.rescaled (480, 480, juce::Graphics::highResamplingQuality), folder.getChildFile ("main-small.png"));

        return image;
    }

    static void writePng (const juce::Image& image, const juce::File& file)
    {
        file.deleteFile();

        if (juce::FileOutputStream out (file); out.openedOk())
            juce::PNGImageFormat().writeImageToStream (image, out);
    }

    // The pointer events go to the X server at once and reach the plug-in, in their order, when
    // the message loop next runs; the caller waits for what they do.

    // Drags the pointer from one point of the window to another as a user does, step by step.
    void drag (juce::Point<int> from, juce::Point<int> to, int steps)
    {
        const auto origin = window->getScreenPosition();
        taliq::host::screen::pressAt (origin.x + from.x, origin.y + from.y);

        for (int step = 1; step <= steps; ++step)
        {
            const auto at = from + (to - from) * step / steps;
            taliq::host::screen::moveTo (origin.x + at.x, origin.y + at.y);
        }

        taliq::host::screen::releaseAt (origin.x + to.x, origin.y + to.y);
    }

    // Clicks a point of the window as a user does.
    void click (int x, int y)
    {
        const auto origin = window->getScreenPosition();
        taliq::host::screen::clickAt (origin.x + x, origin.y + y);
    }

    // Moves the pointer to a point of the window, without a click.
    void pointAt (int x, int y)
    {
        const auto origin = window->getScreenPosition();
        taliq::host::screen::moveTo (origin.x + x, origin.y + y);
    }

    // Two clicks in quick succession at one point.
    void doubleClick (int x, int y)
    {
        click (x, y);
        click (x, y);
    }

    // The start-up preset's values reach the host at the plug-in's first tick after the prepare;
    // a value the host sets before then may be told over.
    bool startUpValuesReachedTheHost() const { return parameter ("masterVol").getValue() != constructedVolume; }

    // The host sets the master volume, which the instrument takes at once; its knob shows it at
    // the next display tick.
    void setMasterVolumeFromTheHost (float normalised)
    {
        parameter ("masterVol").setValueNotifyingHost (normalised);
        EXPECT_TRUE (taliq::test::waitForSettings (*plugin, [normalised] (const juce::XmlElement& settings)
        {
            return std::abs (settings.getDoubleAttribute ("masterVol") - 2.0 * normalised) < 1.0e-4;
        }, "the host's master volume held by the instrument"));
    }

    const juce::Rectangle<int> masterVolKnobArea { 596, 20, 80, 80 };
    float constructedVolume = 0.0f;
    std::unique_ptr<juce::AudioProcessorEditor> window;
};

// Line pixels of the chain frames are a light grey over the panel's dark red: green shows them.
bool showsFrameLine (juce::Colour c) { return c.getGreen() > 25; }

TEST_F (HostedWindow, OpensAt720By720WithItsBackgroundTitleAndNeck)
{
    EXPECT_EQ (window->getWidth(), 720);
    EXPECT_EQ (window->getHeight(), 720);

    const auto main = snapshot ("main", "the title's lettering", taliq::test::showsTitle);

    // The title's lettering, drawn over everything below it.
    const auto title = taliq::test::titleMatch (main);
    EXPECT_GT (title.compared, 200);
    EXPECT_EQ (title.matching, title.compared);

    // The neck at hand position 0, drawn 3 pixels into the 624-wide fretboard at (45, 275), so its
    // last 3 columns fall outside the fretboard.
    const auto neck = compareWithPicture (main, picture ("taliq_neck_0.png"), { 48, 275 }, { 48, 275, 621, 90 });
    EXPECT_GT (neck.compared, 2000);
    EXPECT_EQ (neck.matching, neck.compared);

    // The main page's background below the guitar body, where no control stands.
    const auto background = compareWithPicture (main, picture ("taliq_bg_1.png"), { 0, 0 }, { 170, 592, 290, 98 });
    EXPECT_GT (background.compared, 500);
    EXPECT_EQ (background.matching, background.compared);
}

TEST_F (HostedWindow, PageButtonAndChainTabsShowEachPage)
{
    // Setting page: its own background, no neck.
    const auto settingPicture = picture ("taliq_bg_2.png");
    auto settingMatch = [&settingPicture] (const juce::Image& shot)
    {
        return compareWithPicture (shot, settingPicture, { 0, 0 }, { 170, 615, 290, 75 });
    };

    click (84, 650);
    const auto setting = snapshot ("setting", "the setting page's background", [&] (const juce::Image& shot)
    {
        const auto match = settingMatch (shot);
        return match.compared > 0 && match.matching == match.compared;
    });
    const auto settingBackground = settingMatch (setting);
    EXPECT_GT (settingBackground.compared, 500);
    EXPECT_EQ (settingBackground.matching, settingBackground.compared);

    const auto neckOnSetting = compareWithPicture (setting, picture ("taliq_neck_0.png"), { 48, 275 }, { 48, 275, 621, 90 });
    EXPECT_LT (neckOnSetting.matching, neckOnSetting.compared / 2);

    // Back to the main page, then open the effect-chain area and go through its tabs.
    click (84, 650);
    snapshot ("main-again", "the main page again", [&] (const juce::Image& shot) { return settingMatch (shot).matching == 0; });
    click (84, 180);

    struct TabCase
    {
        const char* name;
        juce::Point<int> tabButton;
        juce::Point<int> lineOnlyThisTabDraws;
    };

    const TabCase tabs[] = {
        { "chain-insert", { 54, 255 }, { 600, 312 } },    // the last equaliser column divider
        { "chain-amp", { 54, 305 }, { 712, 680 } },       // the volume frame's right edge
        { "chain-cabinet", { 54, 355 }, { 245, 580 } },   // a divider of the lower band row
        { "chain-effect", { 54, 405 }, { 700, 460 } },    // the reverb frame's top edge
    };

    auto showsLineAt = [] (const juce::Image& shot, juce::Point<int> point)
    {
        return showsFrameLine (shot.getPixelAt (point.x, point.y)) || showsFrameLine (shot.getPixelAt (point.x - 1, point.y))
            || showsFrameLine (shot.getPixelAt (point.x, point.y - 1));
    };

    juce::Image shots[4];

    for (int i = 0; i < 4; ++i)
    {
        click (tabs[i].tabButton.x, tabs[i].tabButton.y);
        shots[i] = snapshot (tabs[i].name, std::string ("the frame line of ") + tabs[i].name,
                             [&] (const juce::Image& shot) { return showsLineAt (shot, tabs[i].lineOnlyThisTabDraws); });

        EXPECT_EQ (shots[i].getPixelAt (5, 650), juce::Colour (0xff000000)) << tabs[i].name << ": the area's black cover";
        EXPECT_TRUE (isClose (shots[i].getPixelAt (700, 112), juce::Colour (0xff220000))) << tabs[i].name << ": the panel";
    }

    for (int i = 0; i < 4; ++i)
    {
        const auto near = [&] (const juce::Image& shot) { return showsLineAt (shot, tabs[i].lineOnlyThisTabDraws); };

        EXPECT_TRUE (near (shots[i])) << tabs[i].name;

        for (int other = 0; other < 4; ++other)
        {
            if (other != i)
            {
                EXPECT_FALSE (near (shots[other])) << tabs[i].name << " line in " << tabs[other].name;
            }
        }
    }
}

//==================================================================================================
// One second of the note A3 played solo, through the whole chain, four times over: the humanizer
// and the alternate picking make each note's level differ by a fifth or more, their mean by less.
double renderedLevel (juce::AudioPluginInstance& plugin)
{
    std::vector<float> out;
    juce::AudioBuffer<float> buffer (2, taliq::test::testBlockSize);

    for (int note = 0; note < 4; ++note)
    {
        for (int start = 0; start < (int) (1.5 * taliq::test::testSampleRate); start += taliq::test::testBlockSize)
        {
            juce::MidiBuffer midi;

            if (start == 0)
            {
                midi.addEvent (juce::MidiMessage::noteOn (1, 43, (juce::uint8) 100), 0);
                midi.addEvent (juce::MidiMessage::noteOff (1, 43), 10);
                midi.addEvent (juce::MidiMessage::noteOn (1, 57, (juce::uint8) 100), 20);
            }

            plugin.processBlock (buffer, midi);

            if (start >= (int) (0.5 * taliq::test::testSampleRate))
                out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + taliq::test::testBlockSize);
        }
    }

    juce::MidiBuffer release;
    release.addEvent (juce::MidiMessage::allNotesOff (1), 0);
    plugin.processBlock (buffer, release);
    return taliq::test::rms (out);
}

// The end of a gesture, which arrives through the message loop.
::testing::AssertionResult waitForTheEnd (const taliq::test::GestureLog& log, const std::string& what)
{
    return pumpUntil ([&] { return log.hasHeard ("end"); }, "the end of the gesture of " + what);
}

// The master volume knob, dragged upwards as a user turns it: the host hears the change as a
// gesture, the parameter takes the knob's value, and the instrument sounds louder.
TEST_F (HostedWindow, DraggingTheMasterVolumeKnobReachesTheHostAndTheSound)
{
    plugin->enableAllBuses();
    auto& masterVol = parameter ("masterVol");
    plugin->prepareToPlay (taliq::test::testSampleRate, taliq::test::testBlockSize);

    // The first block tells the start-up preset's volume; or a later one may tell it over the one
    // set below before that one has reached the plug-in.
    taliq::test::SilencePlayer player (*plugin);
    ASSERT_TRUE (player.playUntil ([this] { return startUpValuesReachedTheHost(); }, "the start-up preset's volume at the host"));

    setMasterVolumeFromTheHost (0.25f);   // 0.5, a gain the knob can double
    const double before = renderedLevel (*plugin);
    taliq::test::GestureLog host (*plugin, masterVol.getParameterIndex());

    drag ({ 636, 50 }, { 636, 0 }, 10);
    ASSERT_TRUE (waitForTheEnd (host, "the drag"));

    const float gain = 2.0f * masterVol.getValue();
    EXPECT_GT (gain, 0.6f);
    EXPECT_EQ (host.heard()[0], "begin") << host.heard().joinIntoString (" ");
    EXPECT_TRUE (host.hasHeard ("set")) << host.heard().joinIntoString (" ");

    const double after = renderedLevel (*plugin);
    EXPECT_GT (before, 1.0e-4);
    // Louder by the knob's gain, less what the chain after the volume (the start-up preset's
    // effects and their tails) makes of it.
    EXPECT_GT (after, before * (1.0 + 0.5 * (gain / 0.5 - 1.0))) << "gain " << gain << ", before " << before;
}

// The host automates the master volume; within a few ticks the knob and its text show it.
TEST_F (HostedWindow, HostAutomationMovesItsKnob)
{
    const auto shown = snapshot ("knob-before", "the window", [] (const juce::Image&) { return true; });

    parameter ("masterVol").setValueNotifyingHost (0.0f);

    auto knobChange = [&] (const juce::Image& shot)
    {
        return differingPixels (shot.getClippedImage (masterVolKnobArea), shown.getClippedImage (masterVolKnobArea));
    };

    const auto automated = snapshot ("knob-automated", "the knob turned by the host",
                                     [&] (const juce::Image& shot) { return knobChange (shot) > 100; });
    EXPECT_GT (knobChange (automated), 100);

    // Nothing else of the window moved.
    EXPECT_EQ (compareWithPicture (automated, picture ("taliq_bg_1.png"), { 0, 0 }, { 170, 592, 290, 98 }).matching,
               compareWithPicture (shown, picture ("taliq_bg_1.png"), { 0, 0 }, { 170, 592, 290, 98 }).matching);
}

// A drag of the master volume knob is one touch for the host: one begin, the drag's values, one
// end, so a host recording in touch or latch mode records one movement. A double-click on the
// knob is one gesture with its one value.
TEST_F (HostedWindow, ADragOrADoubleClickOnAKnobIsOneGestureForTheHost)
{
    auto& masterVol = parameter ("masterVol");

    setMasterVolumeFromTheHost (0.25f);   // 0.5 of 0 to 2
    taliq::test::GestureLog dragged (*plugin, masterVol.getParameterIndex());
    drag ({ 636, 50 }, { 636, 20 }, 6);
    ASSERT_TRUE (waitForTheEnd (dragged, "the drag"));

    const auto events = dragged.heard();
    EXPECT_EQ (events.size() - 2, (int) std::count (events.begin(), events.end(), "set")) << events.joinIntoString (" ");
    EXPECT_GE (events.size(), 5) << "several values";
    EXPECT_EQ (events[0], "begin");
    EXPECT_EQ (events[events.size() - 1], "end");
    EXPECT_GT (masterVol.getValue(), 0.3f);

    setMasterVolumeFromTheHost (0.25f);

    // A press within the double-click time of the drag's, at its point, would count as the
    // drag's second click.
    taliq::test::pumpMessages (juce::MouseEvent::getDoubleClickTimeout());

    taliq::test::GestureLog doubleClicked (*plugin, masterVol.getParameterIndex());
    doubleClick (636, 50);
    ASSERT_TRUE (waitForTheEnd (doubleClicked, "the double-click"));

    EXPECT_EQ (doubleClicked.heard().joinIntoString (" "), "begin set end");
    EXPECT_FLOAT_EQ (masterVol.getValue(), 0.5f) << "the knob's double-click value, 1";
}

// Auto Chop on, then an acoustic or classical guitar chosen from the guitar-type box's menu: the
// instrument turns Auto Chop off at its next block, and the host hears that as a gesture of its
// own, so that a host records it. Electric chosen again leaves Auto Chop off.
TEST_F (HostedWindow, AGuitarTypeThatDropsAutoChopTellsTheHostAsAnEdit)
{
    plugin->enableAllBuses();
    plugin->prepareToPlay (taliq::test::testSampleRate, taliq::test::testBlockSize);
    auto& autoChop = parameter ("isAutoChop");
    taliq::test::SilencePlayer host (*plugin);

    ASSERT_TRUE (host.playUntil ([this] { return startUpValuesReachedTheHost(); }, "the start-up preset (Electric) told to the host"));

    // The box's menu opens below it on the item it shows, highlighted; its items follow in type
    // order, a row each. A menu that finds the pointer resting on it, as it looks on its own timer,
    // highlights the item under the pointer whatever the keys chose: the pointer leaves the box for
    // the title, clear of the menu, before the menu is there, and each key waits for its row.
    const auto highlights = [] (int type)
    {
        return [type] { return taliq::host::screen::highlightedMenuRow (4) == type - 2; };
    };

    const auto chooseType = [&] (int from, int to)
    {
        click (84, 150);
        pointAt (360, 200);
        ASSERT_TRUE (host.playUntil ([] { return taliq::host::screen::openMenus() == 1; }, "the guitar-type box's menu open"));
        ASSERT_TRUE (host.playUntil (highlights (from), "the menu open on guitar type " + std::to_string (from)));

        for (int type = from; type != to;)
        {
            type += to > from ? 1 : -1;
            taliq::host::screen::pressKey (to > from ? "Down" : "Up");
            ASSERT_TRUE (host.playUntil (highlights (type), "guitar type " + std::to_string (type) + " highlighted"));
        }

        taliq::host::screen::pressKey ("Return");
        ASSERT_TRUE (host.playUntil ([] { return taliq::host::screen::openMenus() == 0; }, "the menu closed on its item"));
        ASSERT_TRUE (host.playUntil ([&] { return host.held ("guitarType") == to; }, "guitar type " + std::to_string (to) + " taken"));
    };

    for (const int type : { 3, 4, 5 })
    {
        SCOPED_TRACE (type);
        autoChop.setValueNotifyingHost (1.0f);
        ASSERT_TRUE (host.playUntil ([&] { return host.held ("isAutoChop") == 1; }, "the host's Auto Chop taken in"));

        taliq::test::GestureLog log (*plugin, autoChop.getParameterIndex());
        ASSERT_NO_FATAL_FAILURE (chooseType (2, type));
        ASSERT_TRUE (host.playUntil ([&] { return log.hasHeard ("end"); }, "the gesture that tells the host Auto Chop is off"));

        EXPECT_TRUE (log.hasHeard ("begin")) << log.heard().joinIntoString (" ");
        EXPECT_EQ (log.heard()[log.heard().size() - 1], "end") << log.heard().joinIntoString (" ");
        EXPECT_EQ (autoChop.getValue(), 0.0f);

        ASSERT_NO_FATAL_FAILURE (chooseType (type, 2));
        host.playBlock();   // where the rule would act
        EXPECT_EQ (host.held ("isAutoChop"), 0) << "Electric leaves Auto Chop as it is";
        EXPECT_EQ (autoChop.getValue(), 0.0f);
    }
}
} // namespace
