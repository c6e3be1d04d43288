// End-to-end checks of the plug-in's window: the built bundle's editor is opened through JUCE's
// VST3 hosting under the X server, photographed from the screen and compared with the pictures it
// is drawn from; its page button and chain tabs are clicked as a user clicks them. The snapshots
// are kept in the build tree.

#include "GestureLog.h"
#include "HostedTaliq.h"
#include "ScreenCapture.h"
#include "XErrors.h"
#include "SignalAnalysis.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace
{
// The plug-in's timers and X events run on the host's message loop, through the run loop the
// VST3 hosting hands to the plug-in's window.
using taliq::test::pumpMessages;

juce::Image picture (const char* name)
{
    return juce::ImageFileFormat::loadFrom (juce::File (TALIQ_PICTURE_DIR).getChildFile (name));
}

bool isClose (juce::Colour a, juce::Colour b, int tolerance = 3)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
        && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}

struct PictureMatch
{
    int compared = 0, matching = 0;
};

// Compares the snapshot with the picture drawn at `origin` over `region` (window pixels), at the
// picture's fully opaque pixels, which nothing else can have drawn.
PictureMatch compareWithPicture (const juce::Image& snapshot, const juce::Image& drawn, juce::Point<int> origin,
                                 juce::Rectangle<int> region)
{
    PictureMatch match;

    for (int y = region.getY(); y < region.getBottom(); y += 2)
    {
        for (int x = region.getX(); x < region.getRight(); x += 2)
        {
            const auto source = drawn.getPixelAt (x - origin.x, y - origin.y);

            if (source.getAlpha() != 255)
                continue;

            ++match.compared;

            if (isClose (snapshot.getPixelAt (x, y), source))
                ++match.matching;
        }
    }

    return match;
}

// The hosted instance with its window open on the screen.
class HostedWindow : public taliq::test::HostedTaliq
{
protected:
    void SetUp() override
    {
        HostedTaliq::SetUp();
        ASSERT_NE (plugin, nullptr);

        taliq::test::keepGoingOnXErrors();
        window.reset (plugin->createEditorIfNeeded());
        ASSERT_NE (window, nullptr);
        window->setTopLeftPosition (40, 40);
        window->addToDesktop (0);
        window->setVisible (true);
        pumpMessages (500);
    }

    void TearDown() override
    {
        window.reset();
        HostedTaliq::TearDown();
    }

    // What the screen shows of the window.
    juce::Image capture() const
    {
        const auto area = window->getScreenBounds();
        const auto pixels = taliq::host::screen::capture (area.getX(), area.getY(), area.getWidth(), area.getHeight());
        juce::Image image (juce::Image::RGB, area.getWidth(), area.getHeight(), true);

        if ((int) pixels.size() == area.getWidth() * area.getHeight())
            for (int y = 0; y < area.getHeight(); ++y)
                for (int x = 0; x < area.getWidth(); ++x)
                    image.setPixelAt (x, y, juce::Colour ((juce::uint32) pixels[(size_t) (y * area.getWidth() + x)]));

        return image;
    }

    // The window once `ready` holds for what the screen shows (or after 10 s, for the assertions
    // to report), written to the build tree as name.png. The plug-in paints on its own timers, so
    // a busy machine may take a while.
    juce::Image snapshot (const juce::String& name, const std::function<bool (const juce::Image&)>& ready)
    {
        auto image = capture();

        for (int waited = 0; ! ready (image) && waited < 10000; waited += 100)
        {
            pumpMessages (100);
            image = capture();
        }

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

    // Drags the pointer from one point of the window to another as a user does, step by step.
    void drag (juce::Point<int> from, juce::Point<int> to, int steps)
    {
        const auto origin = window->getScreenPosition();
        taliq::host::screen::pressAt (origin.x + from.x, origin.y + from.y);
        pumpMessages (50);

        for (int step = 1; step <= steps; ++step)
        {
            const auto at = from + (to - from) * step / steps;
            taliq::host::screen::moveTo (origin.x + at.x, origin.y + at.y);
            pumpMessages (30);
        }

        taliq::host::screen::releaseAt (origin.x + to.x, origin.y + to.y);
        pumpMessages (100);
    }

    // Clicks a point of the window as a user does and lets the window react.
    void click (int x, int y)
    {
        const auto origin = window->getScreenPosition();
        taliq::host::screen::clickAt (origin.x + x, origin.y + y);
        pumpMessages (100);
    }

    // Two clicks in quick succession at one point.
    void doubleClick (int x, int y)
    {
        const auto origin = window->getScreenPosition();
        taliq::host::screen::clickAt (origin.x + x, origin.y + y);
        pumpMessages (30);
        taliq::host::screen::clickAt (origin.x + x, origin.y + y);
        pumpMessages (100);
    }

    std::unique_ptr<juce::AudioProcessorEditor> window;
};

// Line pixels of the chain frames are a light grey over the panel's dark red: green shows them.
bool showsFrameLine (juce::Colour c) { return c.getGreen() > 25; }

TEST_F (HostedWindow, OpensAt720By720WithItsBackgroundTitleAndNeck)
{
    EXPECT_EQ (window->getWidth(), 720);
    EXPECT_EQ (window->getHeight(), 720);

    const auto titlePicture = picture ("taliq_bg_title.png");
    auto titleMatch = [&titlePicture] (const juce::Image& shot)
    {
        return compareWithPicture (shot, titlePicture, { 0, 45 }, { 160, 100, 400, 125 });
    };

    const auto main = snapshot ("main", [&] (const juce::Image& shot)
    {
        const auto match = titleMatch (shot);
        return match.compared > 0 && match.matching == match.compared;
    });

    // The title's lettering, drawn over everything below it.
    const auto title = titleMatch (main);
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
    const auto setting = snapshot ("setting", [&] (const juce::Image& shot)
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
    snapshot ("main-again", [&] (const juce::Image& shot) { return settingMatch (shot).matching == 0; });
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
        shots[i] = snapshot (tabs[i].name, [&] (const juce::Image& shot) { return showsLineAt (shot, tabs[i].lineOnlyThisTabDraws); });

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
// What a host hears of the hosted instance's parameters.
struct HostEar : public juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { changed.addIfNotAlreadyThere (index); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { begun.addIfNotAlreadyThere (index); }

    juce::Array<int> changed, begun;
};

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

// The master volume knob, dragged upwards as a user turns it: the host hears the change as a
// gesture, the parameter takes the knob's value, and the instrument sounds louder.
TEST_F (HostedWindow, DraggingTheMasterVolumeKnobReachesTheHostAndTheSound)
{
    plugin->enableAllBuses();
    auto& masterVol = parameter ("masterVol");
    const float constructed = masterVol.getValue();
    plugin->prepareToPlay (taliq::test::testSampleRate, taliq::test::testBlockSize);

    // The start-up preset's values reach the host at the plug-in's next tick. Wait for them (up to
    // 5 s on a busy machine), or the tick may tell the preset's volume over the one set below
    // before that one has reached the plug-in.
    for (int waited = 0; waited < 5000 && masterVol.getValue() == constructed; waited += 20)
        pumpMessages (20);

    ASSERT_NE (masterVol.getValue(), constructed) << "the start-up preset's volume reached the host";
    HostEar host;
    plugin->addListener (&host);

    masterVol.setValueNotifyingHost (0.25f);   // 0.5, a gain the knob can double
    pumpMessages (200);
    const double before = renderedLevel (*plugin);
    host.changed.clear();

    drag ({ 636, 50 }, { 636, 0 }, 10);

    // The drag's last moves and the host's notification arrive through the message loop, later
    // on a busy machine: wait for them (up to 5 s) rather than for a fixed time.
    for (int waited = 0; waited < 5000 && ! host.changed.contains (masterVol.getParameterIndex()); waited += 50)
        pumpMessages (50);

    pumpMessages (200);
    plugin->removeListener (&host);

    const float gain = 2.0f * masterVol.getValue();
    EXPECT_GT (gain, 0.6f);
    EXPECT_TRUE (host.begun.contains (masterVol.getParameterIndex()));
    EXPECT_TRUE (host.changed.contains (masterVol.getParameterIndex()));

    const double after = renderedLevel (*plugin);
    EXPECT_GT (before, 1.0e-4);
    // Louder by the knob's gain, less what the chain after the volume (the start-up preset's
    // effects and their tails) makes of it.
    EXPECT_GT (after, before * (1.0 + 0.5 * (gain / 0.5 - 1.0))) << "gain " << gain << ", before " << before;
}

// The host automates the master volume; within a few ticks the knob and its text show it.
TEST_F (HostedWindow, HostAutomationMovesItsKnob)
{
    const juce::Rectangle<int> knob { 596, 20, 80, 80 };
    const auto shown = snapshot ("knob-before", [] (const juce::Image&) { return true; });

    parameter ("masterVol").setValueNotifyingHost (0.0f);

    auto differingPixels = [&] (const juce::Image& shot)
    {
        int count = 0;

        for (int y = knob.getY(); y < knob.getBottom(); ++y)
            for (int x = knob.getX(); x < knob.getRight(); ++x)
                count += isClose (shot.getPixelAt (x, y), shown.getPixelAt (x, y)) ? 0 : 1;

        return count;
    };

    const auto automated = snapshot ("knob-automated", [&] (const juce::Image& shot) { return differingPixels (shot) > 100; });
    EXPECT_GT (differingPixels (automated), 100);

    // Nothing else of the window moved.
    EXPECT_EQ (compareWithPicture (automated, picture ("taliq_bg_1.png"), { 0, 0 }, { 170, 592, 290, 98 }).matching,
               compareWithPicture (shown, picture ("taliq_bg_1.png"), { 0, 0 }, { 170, 592, 290, 98 }).matching);
}

// The end of a gesture arrives through the message loop, later on a busy machine: up to 5 s.
void waitForTheEnd (const taliq::test::GestureLog& log)
{
    for (int waited = 0; waited < 5000 && ! log.events.contains ("end"); waited += 50)
        pumpMessages (50);

    pumpMessages (200);
}

// A drag of the master volume knob is one touch for the host: one begin, the drag's values, one
// end, so a host recording in touch or latch mode records one movement. A double-click on the
// knob is one gesture with its one value.
TEST_F (HostedWindow, ADragOrADoubleClickOnAKnobIsOneGestureForTheHost)
{
    auto& masterVol = parameter ("masterVol");

    auto startAtHalf = [&]
    {
        masterVol.setValueNotifyingHost (0.25f);   // 0.5 of 0 to 2
        pumpMessages (300);
    };

    startAtHalf();
    taliq::test::GestureLog dragged (*plugin, masterVol.getParameterIndex());
    drag ({ 636, 50 }, { 636, 20 }, 6);
    waitForTheEnd (dragged);

    EXPECT_EQ (dragged.events.size() - 2, (int) std::count (dragged.events.begin(), dragged.events.end(), "set"))
        << dragged.events.joinIntoString (" ");
    EXPECT_GE (dragged.events.size(), 5) << "several values";
    EXPECT_EQ (dragged.events[0], "begin");
    EXPECT_EQ (dragged.events[dragged.events.size() - 1], "end");
    EXPECT_GT (masterVol.getValue(), 0.3f);

    startAtHalf();
    taliq::test::GestureLog doubleClicked (*plugin, masterVol.getParameterIndex());
    doubleClick (636, 50);
    waitForTheEnd (doubleClicked);

    EXPECT_EQ (doubleClicked.events.joinIntoString (" "), "begin set end");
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
    juce::AudioBuffer<float> buffer (2, taliq::test::testBlockSize);

    const auto play = [&] (int milliseconds)
    {
        for (int waited = 0; waited < milliseconds; waited += 20)
        {
            juce::MidiBuffer noMidi;
            plugin->processBlock (buffer, noMidi);
            pumpMessages (20);
        }
    };

    // The start-up preset (Electric) and its telling first.
    play (500);

    // The guitar type the instrument holds, from its own state.
    const auto typeHeld = [&]
    {
        const auto settings = taliq::test::settingsOf (*plugin);
        return settings != nullptr ? settings->getIntAttribute ("guitarType") : 0;
    };

    // The box's menu opens on the item it shows; its items follow in type order. The menu opens
    // and takes the keys through the message loop, so on a busy machine a key may come before it
    // is there: the choice is made again (the menu closed first) until the type is taken.
    const auto chooseType = [&] (int from, int to)
    {
        for (int attempt = 0; attempt < 3 && typeHeld() != to; ++attempt)
        {
            taliq::host::screen::pressKey ("Escape");
            pumpMessages (100);
            click (84, 150);
            pumpMessages (300);

            for (int i = 0; i < std::abs (to - from); ++i)
            {
                taliq::host::screen::pressKey (to > from ? "Down" : "Up");
                pumpMessages (100);
            }

            taliq::host::screen::pressKey ("Return");
            play (300);
        }

        ASSERT_EQ (typeHeld(), to);
    };

    for (const int type : { 3, 4, 5 })
    {
        SCOPED_TRACE (type);
        autoChop.setValueNotifyingHost (1.0f);
        play (200);
        ASSERT_EQ (autoChop.getValue(), 1.0f);

        taliq::test::GestureLog log (*plugin, autoChop.getParameterIndex());
        chooseType (2, type);

        // The tick's gesture comes through the message loop, later on a busy machine: up to 5 s.
        for (int waited = 0; waited < 5000 && ! log.events.contains ("end"); waited += 100)
            play (100);

        play (200);
        EXPECT_TRUE (log.events.contains ("begin")) << log.events.joinIntoString (" ");
        EXPECT_EQ (log.events[log.events.size() - 1], "end") << log.events.joinIntoString (" ");
        EXPECT_EQ (autoChop.getValue(), 0.0f);

        chooseType (type, 2);
        play (300);
        EXPECT_EQ (autoChop.getValue(), 0.0f) << "Electric leaves Auto Chop as it is";
    }
}
} // namespace
