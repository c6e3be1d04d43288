#include "ScreenCapture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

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

int openMenus()
{
    auto display = openDisplay();

    if (display == nullptr)
        return 0;

    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;

    if (! XQueryTree (display.get(), DefaultRootWindow (display.get()), &root, &parent, &children, &count))
        return 0;

    int menus = 0;

    for (unsigned int i = 0; i < count; ++i)
    {
        XWindowAttributes attributes {};

        if (XGetWindowAttributes (display.get(), children[i], &attributes) && attributes.map_state == IsViewable
            && attributes.override_redirect)
            ++menus;
    }

    if (children != nullptr)
        XFree (children);

    return menus;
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
