#pragma once

#include <QString>

class QWidget;

namespace kavel {

// Asks the window system to give the window the focus for a launch that brought it forward,
// as far as its focus rules allow. `token` is that launch's startup id or activation token;
// its timestamp tells an X window manager that the user asked for the window just now.
// Best effort: false when the platform offers no way.
bool requestWindowActivation(QWidget* window, const QString& token);

// The token of the launch that asked to come forward, for the next raise.
void setPendingActivationToken(const QString& token);
QString takePendingActivationToken();

} // namespace kavel
