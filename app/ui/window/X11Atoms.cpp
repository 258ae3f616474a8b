/*
 * Makes the xcb calls that the X11 window code shares; the atom and selection lookups each wait
 * for the server's answer and need a connection already checked for null.
 */
#include "ui/window/X11Atoms.h"

#include <QGuiApplication>

#include <cstdlib>
#include <cstring>

namespace kavel {

xcb_connection_t* x11Connection()
{
    if (QGuiApplication::platformName() != u"xcb")
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t x11Atom(xcb_connection_t* connection, const char* name)
{
    // The 0 lets the server create an atom for a name it doesn't know yet.
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return result;
}

bool x11SelectionOwned(xcb_connection_t* connection, const char* selection)
{
    xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, x11Atom(connection, selection)), nullptr);
    // A failed request gives a null reply, which counts as not owned.
    const bool owned = owner && owner->owner != XCB_NONE;
    std::free(owner);
    return owned;
}

} // namespace kavel
