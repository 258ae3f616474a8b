#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace kavel {

// Starting the application at login, as the general pane shows and switches it. The shell's
// login-item controller stands behind it.
class LoginItemSwitch : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The system starts the application at login.
    virtual bool isEnabled() const = 0;
    // Why the last change failed; none after a success.
    virtual std::optional<QString> errorMessage() const = 0;
    // What the system's entry starts at login, when it names a program. `stale`: that program is
    // gone, so the entry starts nothing, and switching on writes this application into it.
    struct Program {
        QString path;
        bool stale = false;
    };
    virtual std::optional<Program> program() const = 0;
    // Afterwards the state is the system's, whatever was asked.
    virtual void setEnabled(bool enabled) = 0;
    // Reads the state from the system again.
    virtual void refresh() = 0;

Q_SIGNALS:
    void changed();
};

} // namespace kavel
