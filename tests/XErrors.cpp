/*
 * Replaces Xlib's error handler with one that ignores each error.
 */
#include "XErrors.h"

#include <X11/Xlib.h>

namespace taliq::test
{
void keepGoingOnXErrors()
{
    XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });
}
} // namespace taliq::test
