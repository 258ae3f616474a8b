#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace kavel {

class SystemEvents;

// Starting the application at login, as an XDG autostart entry in the user's config folder.
class LaunchAtLoginController final : public QObject {
    Q_OBJECT
public:
    enum class Status { notRegistered, enabled, requiresApproval, notFound };
    Q_ENUM(Status)

    // `autostartFolder` empty: $XDG_CONFIG_HOME/autostart (~/.config/autostart). `executable`
    // empty: this process's own. `events` (may be null) re-reads the status on activation.
    // `openFolder` shows the autostart folder (the desktop's file manager by default).
    LaunchAtLoginController(QString autostartFolder = {}, QString executable = {}, SystemEvents* events = nullptr,
                            std::function<bool(const QString&)> openFolder = {}, QObject* parent = nullptr);

    static inline const QString entryFileName = QStringLiteral("com.kavelworklog.app.desktop");

    Status status() const { return m_status; }
    const std::optional<QString>& errorMessage() const { return m_errorMessage; }
    QString entryPath() const;
    // The program the entry starts (a bare name found on the search path), while an entry that is
    // switched on names one; none without.
    const std::optional<QString>& entryProgram() const { return m_entryProgram; }
    // The entry names a program that is gone (moved, or started from a folder since removed): it
    // starts nothing, so the status is not found, and switching on writes this program instead.
    // An entry that names no program at all is not found too.
    bool entryStale() const { return m_entryStale; }

    // Failures land in errorMessage; the status is re-read either way.
    void setEnabled(bool enabled);
    // Reads the status from the autostart folder again.
    void refreshStatus();
    void openLoginItemsSettings();

Q_SIGNALS:
    void statusChanged(kavel::LaunchAtLoginController::Status status);
    void errorMessageChanged();
    void entryProgramChanged();

private:
    struct Reading {
        Status status = Status::notRegistered;
        std::optional<QString> program;
        bool stale = false;
    };
    Reading read() const;
    void apply(const Reading& reading);
    void setErrorMessage(std::optional<QString> message);
    // Throws std::runtime_error with the system's text.
    void writeEntry() const;
    void removeEntry() const;

    QString m_folder;
    QString m_executable;
    std::function<bool(const QString&)> m_openFolder;
    Status m_status = Status::notRegistered;
    std::optional<QString> m_errorMessage;
    std::optional<QString> m_entryProgram;
    bool m_entryStale = false;
};

} // namespace kavel
