#include "ScreenCapture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <memory>

namespace taliq::host::screen
{
namespace
{
struct DisplayCloser
{
    void operator() (Display* display) const { XCloseDisplay (display); }
};

std::unique_ptr<Display, DisplayCloser> openDisplay()
{
    return std::unique_ptr<Display, DisplayCloser> (XOpenDisplay (nullptr));
}
} // namespace

void pressKey (const char* keySymbolName)
{
    auto display = openDisplay();

    if (display == nullptr)
        return;

    const auto keyCode = XKeysymToKeycode (display.get(), XStringToKeysym (keySymbolName));

    if (keyCode == 0)
        return;

    XTestFakeKeyEvent (display.get(), keyCode, True, CurrentTime);
    XTestFakeKeyEvent (display.get(), keyCode, False, CurrentTime);
    XFlush (display.get());
    XSync (display.get(), False);
}

void focusWindowAt (int x, int y)
{
    auto display = openDisplay();

    if (display == nullptr)
        return;

    XTestFakeMotionEvent (display.get(), -1, x, y, CurrentTime);
    XSync (display.get(), False);

    auto window = DefaultRootWindow (display.get());

    for (;;)
    {
        Window root = 0, child = 0;
        int rootX = 0, rootY = 0, windowX = 0, windowY = 0;
        unsigned int buttons = 0;

        if (! XQueryPointer (display.get(), window, &root, &child, &rootX, &rootY, &windowX, &windowY, &buttons)
            || child == None)
            break;

        window = child;
    }

    XSetInputFocus (display.get(), window, RevertToPointerRoot, CurrentTime);
    XSync (display.get(), False);
}

namespace
{
struct ScreenArea
{
    int x = 0, y = 0, width = 0, height = 0;
};

// The windows of the open pop-up menus: those shown at the top of the screen that ask the window
// manager to leave them alone.
std::vector<ScreenArea> menuWindows (Display* display)
{
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;

    if (! XQueryTree (display, DefaultRootWindow (display), &root, &parent, &children, &count))
        return {};

    std::vector<ScreenArea> menus;

    for (unsigned int i = 0; i < count; ++i)
    {
        XWindowAttributes attributes {};

        if (XGetWindowAttributes (display, children[i], &attributes) && attributes.map_state == IsViewable
            && attributes.override_redirect)
            menus.push_back ({ attributes.x, attributes.y, attributes.width, attributes.height });
    }

    if (children != nullptr)
        XFree (children);

    return menus;
}
} // namespace

int openMenus()
{
    auto display = openDisplay();
    return display != nullptr ? (int) menuWindows (display.get()).size() : 0;
}

int highlightedMenuRow (int rows)
{
    auto display = openDisplay();

    if (display == nullptr || rows <= 0)
        return -1;

    const auto menus = menuWindows (display.get());

    if (menus.size() != 1 || menus.front().height < rows)
        return -1;

    // A column inside the menu's frame and left of its items' ticks and text: a row shows there
    // only the menu's background, or the fill of the highlighted item, which covers the whole row.
    const auto& menu = menus.front();
    const auto column = capture (menu.x + 4, menu.y, 1, menu.height);

    if ((int) column.size() != menu.height)
        return -1;

    // The middle half of each row, clear of the rows' edges and the menu's frame.
    std::vector<std::vector<uint32_t>> middles;

    for (int row = 0; row < rows; ++row)
    {
        const auto top = row * menu.height / rows, bottom = (row + 1) * menu.height / rows;
        const auto margin = (bottom - top) / 4;
        middles.emplace_back (column.begin() + top + margin, column.begin() + bottom - margin);
    }

    // The highlighted row is of one colour, found in no other row (the background may be striped).
    int highlighted = -1;

    for (int row = 0; row < rows; ++row)
    {
        const auto colour = middles[(size_t) row].front();
        const auto isColour = [colour] (uint32_t pixel) { return pixel == colour; };

        if (! std::all_of (middles[(size_t) row].begin(), middles[(size_t) row].end(), isColour))
            continue;

        bool elsewhere = false;

        for (int other = 0; other < rows; ++other)
            elsewhere = elsewhere
                     || (other != row && std::any_of (middles[(size_t) other].begin(), middles[(size_t) other].end(), isColour));

        if (elsewhere)
            continue;

        if (highlighted >= 0)
            return -1;

        highlighted = row;
    }

    return highlighted;
}

std::vector<uint32_t> capture (int x, int y, int width, int height)
{
    auto display = openDisplay();

    if (display == nullptr || width <= 0 || height <= 0)
        return {};

    XSync (display.get(), False);
    auto* image = XGetImage (display.get(), DefaultRootWindow (display.get()), x, y, (unsigned) width, (unsigned) height,
                             AllPlanes, ZPixmap);

    if (image == nullptr)
        return {};

    std::vector<uint32_t> pixels ((size_t) width * (size_t) height);

    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            pixels[(size_t) row * (size_t) width + (size_t) column] = 0xff000000u | (uint32_t) (XGetPixel (image, column, row) & 0xffffff);

    XDestroyImage (image);
    return pixels;
}

namespace
{
// Pointer events as a user's: a move, then the button when one is given (1 pressed, 0 let go).
void sendPointer (int x, int y, int button)
{
    auto display = openDisplay();

    if (display == nullptr)
        return;

    XTestFakeMotionEvent (display.get(), -1, x, y, CurrentTime);

    if (button >= 0)
        XTestFakeButtonEvent (display.get(), 1, button == 1 ? True : False, CurrentTime);

    XFlush (display.get());
    XSync (display.get(), False);
}
} // namespace

void clickAt (int x, int y)
{
    sendPointer (x, y, 1);
    sendPointer (x, y, 0);
}

void moveTo (int x, int y) { sendPointer (x, y, -1); }
void pressAt (int x, int y) { sendPointer (x, y, 1); }
void releaseAt (int x, int y) { sendPointer (x, y, 0); }
} // namespace taliq::host::screen
