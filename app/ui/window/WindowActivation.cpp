#include "ui/window/WindowActivation.h"

#include "ui/window/X11Atoms.h"

#include <QApplication>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QWidget>


namespace kavel {

namespace {
QString& pendingToken()
{
    static QString token;
    return token;
}

// An X startup id ends in "_TIME<server time of the user's action>".
xcb_timestamp_t startupTime(const QString& token)
{
    static const QRegularExpression time(QStringLiteral("_TIME(\\d+)$"));
    const QRegularExpressionMatch match = time.match(token);
    return match.hasMatch() ? match.captured(1).toUInt() : xcb_timestamp_t(XCB_CURRENT_TIME);
}

bool activateOnX11(QWidget* window, const WindowActivationRequest& request)
{
    xcb_connection_t* connection = x11Connection();
    if (!connection)
        return false;
    const auto id = static_cast<xcb_window_t>(window->winId());
    const xcb_timestamp_t time = request.userTime ? request.userTime : startupTime(request.token);
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;

    // A window manager takes the request; source 1 is an application acting for its user.
    xcb_client_message_event_t message = {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = x11Atom(connection, "_NET_ACTIVE_WINDOW");
    message.data.data32[0] = 1;
    message.data.data32[1] = time;
    xcb_send_event(connection, 0, screen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    // Without a window manager nobody answers that message: take the focus directly.
    if (!x11SelectionOwned(connection, "WM_S0"))
        xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, id, time);
    xcb_flush(connection);
    return true;
}
} // namespace

bool requestWindowActivation(QWidget* window, const WindowActivationRequest& request)
{
    if (QGuiApplication::platformName() == u"xcb")
        return activateOnX11(window, request);
    // Wayland: the platform plugin hands this token to the compositor's activation protocol.
    if (!request.token.isEmpty())
        qputenv("XDG_ACTIVATION_TOKEN", request.token.toUtf8());
    window->activateWindow();
    return true;
}

void raiseWindow(QWidget* window, const WindowActivationRequest& request)
{
    if (window->isMinimized())
        window->showNormal();
    else
        window->show();
    window->raise();
    window->activateWindow();
    requestWindowActivation(window, request);
    if (QApplication::activeWindow() != window)
        QApplication::alert(window);
}

void setPendingActivationToken(const QString& token)
{
    pendingToken() = token;
}

QString takePendingActivationToken()
{
    return std::exchange(pendingToken(), QString());
}

} // namespace kavel
