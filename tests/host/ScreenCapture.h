#pragma once

#include <cstdint>
#include <vector>

// Reading what the X server shows and clicking on it, for the end-to-end tests of the plug-in's
// window: the window is drawn by the plug-in's own copy of JUCE into its own X window, so the
// host side can only look at the screen and send the pointer events a user would.
namespace taliq::host::screen
{
// The 0xAARRGGBB pixels (alpha always 0xff) of a screen rectangle, row by row; empty when there
// is no display.
std::vector<uint32_t> capture (int x, int y, int width, int height);

// Presses and lets go of one key, named by its X key symbol ("Down", "Return", "a"). It goes to
// the window with the keyboard focus, or to the window under the pointer when none has it.
void pressKey (const char* keySymbolName);

// Gives the keyboard focus to the innermost window at a screen point, as a window manager does
// when the user clicks into a window; without one, nobody does.
void focusWindowAt (int x, int y);

// How many pop-up menus are open on the screen: the windows shown at the top of the screen that
// ask the window manager to leave them alone, as a menu's window does (the plug-in's own windows
// are not of this kind, and the displays of the tests have no window manager to add any).
int openMenus();

// Which of the rows of the one open pop-up menu is highlighted, counted from the top, for a menu
// of `rows` items of one height and nothing else; -1 when none is, or when not exactly one menu is
// open. The menu fills the row of the item the keys or the pointer are on.
int highlightedMenuRow (int rows);

// Moves the pointer to a screen point and clicks the left button there.
void clickAt (int x, int y);

// The pieces of a drag: the pointer to a point, the left button pressed or let go there.
void moveTo (int x, int y);
void pressAt (int x, int y);
void releaseAt (int x, int y);
} // namespace taliq::host::screen
