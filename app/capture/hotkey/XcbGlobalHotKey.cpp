/*
 * Holds a key combination through grabs on the X root window, over a private connection whose
 * socket the GUI event loop watches. grab() connects, looks up the key's code and grabs each lock
 * variant, and moves the result into the members only when all of them succeeded. From then on the
 * notifier calls readEvents(), which empties the queue and runs the stored action. release() takes
 * all this down again; grab() begins with it and the destructor relies on it.
 */
#include "capture/hotkey/XcbGlobalHotKey.h"

#include "capture/hotkey/QuickCaptureShortcut.h"

#include <QSocketNotifier>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <array>
#include <cstdlib>
#include <optional>

namespace kavel {

namespace {

// The grab must hold whatever state NumLock (Mod2 on every common layout) and CapsLock are in.
constexpr std::array<std::uint16_t, 4> lockVariants{0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2,
                                                    XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};
constexpr std::uint8_t badAccess = 10;

} // namespace

// Owns the xcb connection, so every early return from grab() closes it, and the server then drops
// whatever it still held for it.
struct XcbGlobalHotKey::Connection {
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = 0;
    xcb_keycode_t keycode = 0;

    ~Connection()
    {
        if (connection)
            xcb_disconnect(connection);
    }
};

XcbGlobalHotKey::XcbGlobalHotKey(QByteArray displayName) : m_displayName(std::move(displayName)) {}

XcbGlobalHotKey::~XcbGlobalHotKey()
{
    release();
}

GlobalHotKey::Status XcbGlobalHotKey::grab(Pressed pressed)
{
    release();
    auto c = std::make_unique<Connection>();
    int screenNumber = 0;
    // xcb_connect() does not return null on failure: the error shows only in
    // xcb_connection_has_error(), and the object must be disconnected even then, which Connection
    // does.
    c->connection = xcb_connect(m_displayName.isEmpty() ? nullptr : m_displayName.constData(), &screenNumber);
    if (xcb_connection_has_error(c->connection))
        return Status::unsupported;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c->connection));
    // xcb reaches screens only by stepping through them. For display ":0.1" the number is 1, so
    // one step is taken; `rem` is 0 once the list has run out.
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    if (screens.rem == 0)
        return Status::unsupported;
    c->root = screens.data->root;

    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(c->connection);
    // The list is allocated with malloc and ends in XCB_NO_SYMBOL, so a key missing from the
    // layout leaves that value in the keycode, which is tested below.
    xcb_keycode_t* codes = symbols ? xcb_key_symbols_get_keycode(symbols, QuickCaptureShortcut::keysym) : nullptr;
    if (codes)
        c->keycode = codes[0];
    std::free(codes);
    if (symbols)
        xcb_key_symbols_free(symbols);
    if (c->keycode == XCB_NO_SYMBOL)
        return Status::unsupported;

    bool taken = false;
    bool failed = false;
    // The server compares modifiers exactly, so each lock state needs a grab of its own: with
    // NumLock on, only a variant containing XCB_MOD_MASK_2 matches.
    for (std::uint16_t variant : lockVariants) {
        const xcb_void_cookie_t cookie =
            xcb_grab_key_checked(c->connection, 1, c->root, QuickCaptureShortcut::modifiers | variant, c->keycode,
                                 XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        if (xcb_generic_error_t* error = xcb_request_check(c->connection, cookie)) {
            (error->error_code == badAccess ? taken : failed) = true;
            std::free(error);
        }
    }
    if (taken || failed) {
        // Another client's grab of one variant would leave ours half working: hold none.
        for (std::uint16_t variant : lockVariants)
            xcb_ungrab_key(c->connection, c->keycode, c->root, QuickCaptureShortcut::modifiers | variant);
        xcb_flush(c->connection);
        return taken ? Status::taken : Status::unsupported;
    }

    m_connection = std::move(c);
    m_pressed = std::move(pressed);
    m_grabbed = true;
    m_notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(m_connection->connection),
                                                   QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] { readEvents(); });
    // Waiting for the replies above may already have moved key events from the socket into xcb's
    // queue, where the notifier would not signal them.
    readEvents();
    return Status::registered;
}

void XcbGlobalHotKey::release()
{
    // The notifier watches the connection's descriptor, so it has to go before the connection
    // closes it.
    m_notifier.reset();
    if (m_connection && m_grabbed) {
        for (std::uint16_t variant : lockVariants)
            xcb_ungrab_key(m_connection->connection, m_connection->keycode, m_connection->root,
                           QuickCaptureShortcut::modifiers | variant);
        // Wait for the server to have let go, so that a grab that follows at once can succeed.
        std::free(xcb_get_input_focus_reply(m_connection->connection,
                                            xcb_get_input_focus(m_connection->connection), nullptr));
    }
    m_grabbed = false;
    m_connection.reset();
    m_pressed = nullptr;
}

void XcbGlobalHotKey::readEvents()
{
    if (!m_connection)
        return;
    // A server that went away leaves the socket readable for ever: stop listening to it.
    if (xcb_connection_has_error(m_connection->connection)) {
        m_notifier->setEnabled(false);
        return;
    }
    std::optional<xcb_timestamp_t> pressed;
    // Presses that waited together run the action once, with the time of the last one.
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection->connection)) {
        const auto* key = reinterpret_cast<xcb_key_press_event_t*>(event);
        // The mask removes the top bit, which marks events sent by another client.
        if ((event->response_type & 0x7f) == XCB_KEY_PRESS && key->detail == m_connection->keycode)
            pressed = key->time;
        std::free(event);
    }
    // The action may release the grab (and this connection); run it once the queue is read.
    if (pressed && m_pressed) {
        // A copy, since a release() inside the action clears m_pressed and would destroy the
        // function while it runs.
        const Pressed action = m_pressed;
        action(*pressed);
    }
}

} // namespace kavel
