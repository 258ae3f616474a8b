/*
 * Sets window manager hints on a native window and tests for a compositor, doing nothing, or
 * answering false, without an X connection. A hint travels in one of two ways: as a property
 * written on the window, or as a client message sent to the root window. Joining all desktops uses
 * both at once, while skipping the task bar picks one by whether the window is shown. Each setter
 * flushes at the end, since xcb otherwise keeps the requests in its buffer.
 */
#include "ui/window/X11DesktopWindow.h"

#include "ui/window/X11Atoms.h"

#include <QByteArray>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace kavel {

namespace {

xcb_window_t rootOf(xcb_connection_t* connection)
{
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

// A request to the window manager about one of its windows (EWMH's client messages).
void askWindowManager(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t type, std::uint32_t a,
                      std::uint32_t b, std::uint32_t c)
{
    xcb_client_message_event_t message = {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = type;
    message.data.data32[0] = a;
    message.data.data32[1] = b;
    message.data.data32[2] = c;
    // 1: the request comes from an application.
    message.data.data32[3] = 1;
    // A window manager selects substructure redirection on the root window, so an event sent there
    // with these masks reaches it rather than the window named in the message.
    xcb_send_event(connection, 0, rootOf(connection),
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
}

// The screen number of the display the application connected to (":0.1" is screen 1).
int screenNumber()
{
    const QByteArray display = qgetenv("DISPLAY");
    const qsizetype colon = display.lastIndexOf(':');
    // The search starts at the last colon so that dots in a host name don't count: "a.b:0" has no
    // screen part and gives 0, "a.b:0.1" gives 1.
    const qsizetype dot = display.indexOf('.', colon < 0 ? 0 : colon);
    if (dot < 0)
        return 0;
    bool ok = false;
    const int number = display.mid(dot + 1).toInt(&ok);
    return ok ? number : 0;
}

} // namespace

void x11JoinAllDesktops(WId id)
{
    xcb_connection_t* connection = x11Connection();
    if (!connection)
        return;
    const auto window = static_cast<xcb_window_t>(id);
    const std::uint32_t allDesktops = 0xFFFFFFFF;
    const xcb_atom_t desktop = x11Atom(connection, "_NET_WM_DESKTOP");
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, desktop, XCB_ATOM_CARDINAL, 32, 1, &allDesktops);
    // For this message type the second value, 1, is the one that names an application as the
    // source.
    askWindowManager(connection, window, desktop, allDesktops, 1, 0);
    xcb_flush(connection);
}

void x11SkipTaskbar(WId id, bool shown)
{
    xcb_connection_t* connection = x11Connection();
    if (!connection)
        return;
    const auto window = static_cast<xcb_window_t>(id);
    const xcb_atom_t state = x11Atom(connection, "_NET_WM_STATE");
    const xcb_atom_t skipped[] = {x11Atom(connection, "_NET_WM_STATE_SKIP_TASKBAR"),
                                  x11Atom(connection, "_NET_WM_STATE_SKIP_PAGER")};
    if (shown) {
        // 1: add.
        askWindowManager(connection, window, state, 1, skipped[0], skipped[1]);
        xcb_flush(connection);
        return;
    }
    // Writing the property replaces the whole list, so the states already there are read first and
    // the two new ones appended only if missing.
    std::vector<xcb_atom_t> states;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, state, XCB_ATOM_ATOM, 0, 1024), nullptr);
    if (reply && reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
        const auto* data = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
        // The value length is in bytes and an atom takes four: 12 bytes are 3 states.
        states.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    for (const xcb_atom_t s : skipped)
        if (std::find(states.begin(), states.end(), s) == states.end())
            states.push_back(s);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, state, XCB_ATOM_ATOM, 32,
                        std::uint32_t(states.size()), states.data());
    xcb_flush(connection);
}

bool x11Compositing()
{
    xcb_connection_t* connection = x11Connection();
    if (!connection)
        return false;
    const std::string selection = "_NET_WM_CM_S" + std::to_string(screenNumber());
    return x11SelectionOwned(connection, selection.c_str());
}

} // namespace kavel
