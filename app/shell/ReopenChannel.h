#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace kavel {

// How a second launch asks the running instance to come forward. `token` is the launch's
// activation token or startup id (empty when it has none), for the window system's focus rules.
class ReopenChannel {
public:
    virtual ~ReopenChannel() = default;
    // Asks the running instance; false when nobody answered.
    virtual bool requestReopen(const QString& token) = 0;
    // Whether another process answers requests already (a copy that never takes the lock).
    virtual bool peerRunning() = 0;
    // Starts answering requests; false when the channel could not be claimed.
    virtual bool listen(std::function<void(const QString& token)> onReopen) = 0;
};

// The session D-Bus: the application's own well-known name with one method.
class DBusReopenChannel final : public QObject, public ReopenChannel {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.kavelworklog.app.Instance")
public:
    static inline const QString serviceName = QStringLiteral("com.kavelworklog.app");
    static inline const QString objectPath = QStringLiteral("/com/kavelworklog/app");
    static inline const QString interfaceName = QStringLiteral("com.kavelworklog.app.Instance");

    explicit DBusReopenChannel(QObject* parent = nullptr);

    bool requestReopen(const QString& token) override;
    bool peerRunning() override;
    bool listen(std::function<void(const QString& token)> onReopen) override;

public Q_SLOTS:
    // The method a second launch calls.
    Q_SCRIPTABLE void reopenExistingInstance(const QString& token);

private:
    std::function<void(const QString&)> m_onReopen;
    bool m_listening = false;
};

// The activation token of this launch: XDG_ACTIVATION_TOKEN, else DESKTOP_STARTUP_ID.
QString launchActivationToken();

} // namespace kavel
