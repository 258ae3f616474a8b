#pragma once

#include <QString>

#include <cstdint>

class QWidget;

namespace kavel {

// What tells the window system that the user asked for a window just now: the activation token
// or startup id of the launch that asked for it, or the X server time of the key press.
struct WindowActivationRequest {
    QString token;
    // 0: none; a startup id may carry one instead.
    std::uint32_t userTime = 0;

    friend bool operator==(const WindowActivationRequest&, const WindowActivationRequest&) = default;
};

// Asks the window system to give the window the focus for the user's action that brought it
// forward, as far as its focus rules allow. The action's time tells an X window manager that the
// request is no focus stealing. Best effort: false when the platform offers no way.
bool requestWindowActivation(QWidget* window, const WindowActivationRequest& request);

// Shows the window and brings it to the front for the user's action in `request`, as far as the
// window system lets an application do so; where it refuses, marks the window as wanting
// attention.
void raiseWindow(QWidget* window, const WindowActivationRequest& request);

// The token of the launch that asked to come forward, for the next raise.
void setPendingActivationToken(const QString& token);
QString takePendingActivationToken();

} // namespace kavel
