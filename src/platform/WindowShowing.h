#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace taliq::platform
{
// Whether the component is on the screen: shown with every parent, in a window that is not
// minimised and that the window system shows. Under X11 a host may unmap its own window, in which
// ours is embedded, without a word to ours; only the X server then knows ours is not viewable.
bool isOnScreen (const juce::Component& component);
} // namespace taliq::platform
