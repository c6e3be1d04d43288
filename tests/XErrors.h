#pragma once

namespace taliq::test
{
// Without a window manager some window properties name atoms nobody has created, which Xlib's
// default error handler treats as fatal; the windows work regardless, so errors are only counted.
void keepGoingOnXErrors();
} // namespace taliq::test
