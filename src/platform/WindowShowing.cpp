// JUCE's X11 declarations, for the one question the window asks the X server.
#if (defined (__linux__) || defined (__FreeBSD__)) && ! defined (JUCE_GUI_BASICS_INCLUDE_XHEADERS)
 #define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#endif

#include "platform/WindowShowing.h"

namespace taliq::platform
{
bool isOnScreen (const juce::Component& component)
{
    if (! component.isShowing())
        return false;

   #if JUCE_LINUX || JUCE_BSD
    auto* peer = component.getPeer();
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();

    if (peer == nullptr || windowSystem == nullptr || windowSystem->getDisplay() == nullptr)
        return true;

    XWindowAttributes attributes {};
    const juce::XWindowSystemUtilities::ScopedXLock xLock;

    // A window whose attributes cannot be read counts as shown: the window keeps working.
    if (juce::X11Symbols::getInstance()->xGetWindowAttributes (windowSystem->getDisplay(),
                                                               (::Window) peer->getNativeHandle(), &attributes) == 0)
        return true;

    return attributes.map_state == IsViewable;
   #else
    return true;
   #endif
}
} // namespace taliq::platform
