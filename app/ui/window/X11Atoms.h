#pragma once

#include <xcb/xcb.h>

namespace kavel {

// The X connection of the running application, or null on any other platform.
xcb_connection_t* x11Connection();

// The atom of the name, interned on the connection; XCB_ATOM_NONE when the server refuses.
xcb_atom_t x11Atom(xcb_connection_t* connection, const char* name);

// Whether a client owns the selection, as a window manager owns "WM_S0" while it runs.
bool x11SelectionOwned(xcb_connection_t* connection, const char* selection);

} // namespace kavel
