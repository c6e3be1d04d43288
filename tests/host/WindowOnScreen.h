#pragma once

#include "HostedWaits.h"
#include "MessageLoop.h"
#include "ScreenCapture.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <memory>
#include <string>

// The hosted plug-in's window as the screen shows it, for the tests that look at it and drive it
// through the X server: the window is drawn by the bundle's own copy of JUCE, so the host side
// sees only pixels and the windows on the screen.
namespace taliq::test
{
// One of the pictures the window is drawn from, read from the sources.
inline juce::Image picture (const char* name)
{
    return juce::ImageFileFormat::loadFrom (juce::File (TALIQ_PICTURE_DIR).getChildFile (name));
}

inline bool isClose (juce::Colour a, juce::Colour b, int tolerance = 3)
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
inline PictureMatch compareWithPicture (const juce::Image& snapshot, const juce::Image& drawn, juce::Point<int> origin,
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

// The instance's window, opened on the screen with its top left corner at `at`; null when it has
// none. It is painted on the plug-in's own timers: wait for it (waitUntilShown) before acting on it.
inline std::unique_ptr<juce::AudioProcessorEditor> openWindowAt (juce::AudioPluginInstance& instance, juce::Point<int> at)
{
    std::unique_ptr<juce::AudioProcessorEditor> window (instance.createEditorIfNeeded());

    if (window != nullptr)
    {
        window->setTopLeftPosition (at);
        window->addToDesktop (0);
        window->setVisible (true);
    }

    return window;
}

// How many pixels of two images of one size differ by more than a rounding.
inline int differingPixels (const juce::Image& a, const juce::Image& b)
{
    int count = 0;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            count += isClose (a.getPixelAt (x, y), b.getPixelAt (x, y)) ? 0 : 1;

    return count;
}

// The title's lettering where the window draws it, over everything below it.
inline PictureMatch titleMatch (const juce::Image& shot)
{
    static const auto title = picture ("taliq_bg_title.png");
    return compareWithPicture (shot, title, { 0, 45 }, { 160, 100, 400, 125 });
}

inline bool showsTitle (const juce::Image& shot)
{
    const auto match = titleMatch (shot);
    return match.compared > 0 && match.matching == match.compared;
}

// What the screen shows of a component's area (black where there is no display).
inline juce::Image screenImage (const juce::Component& component)
{
    const auto area = component.getScreenBounds();
    const auto pixels = taliq::host::screen::capture (area.getX(), area.getY(), area.getWidth(), area.getHeight());
    juce::Image image (juce::Image::RGB, area.getWidth(), area.getHeight(), true);

    if ((int) pixels.size() != area.getWidth() * area.getHeight())
        return image;

    const juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < area.getHeight(); ++y)
        for (int x = 0; x < area.getWidth(); ++x)
            data.setPixelColour (x, y, juce::Colour ((juce::uint32) pixels[(size_t) (y * area.getWidth() + x)]));

    return image;
}

// Runs the message loop until the screen shows `window` as `shows` says, naming `what` if it
// never does. The plug-in paints on its own timers.
template <typename Shows>
::testing::AssertionResult waitForScreen (const juce::Component& window, Shows&& shows, const std::string& what)
{
    return pumpUntil (checkedEvery (40, [&] { return shows (screenImage (window)); }), what);
}

// Until the plug-in's window stands on the screen, painted: before, a click may land nowhere.
inline ::testing::AssertionResult waitUntilShown (const juce::Component& window)
{
    return waitForScreen (window, showsTitle, "the plug-in's window on the screen with its title");
}

// Until the given number of pop-up menus is open: a menu takes the keys only once it is there,
// and an item's action runs after its menu has closed.
inline ::testing::AssertionResult waitForMenus (int count, const std::string& what)
{
    return pumpUntil (checkedEvery (10, [count] { return taliq::host::screen::openMenus() == count; }), what);
}
} // namespace taliq::test
