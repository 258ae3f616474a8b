#pragma once

#include <qwindowdefs.h>

namespace kavel {

// What a small window that stays on the desktop asks of an X window manager. Each does nothing
// on any other platform.

// Puts the window on every desktop (workspace): before it is first shown, and again while it is
// shown, when the window manager takes the change as a request.
void x11JoinAllDesktops(WId window);

// Keeps the window out of task bars and pagers. Before the window is first shown it is added to
// the states the window manager reads at mapping (Qt keeps states it finds there); while shown,
// it is asked of the window manager.
void x11SkipTaskbar(WId window, bool shown);

// Whether a compositing manager runs on the application's X screen (it owns
// "_NET_WM_CM_S<screen>"): only then are transparent pixels of a window see-through; without one
// they are black. False on any other platform.
bool x11Compositing();

} // namespace kavel
