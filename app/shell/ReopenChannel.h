#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace kavel {

// What a later launch asks of the running instance: to come forward, or to open the quick
// capture (the command-line switch that desktop shortcut settings bind to).
enum class LaunchRequest { reopen, quickCapture };

// The command-line switch that makes a launch ask for the quick capture.
inline constexpr char16_t quickCaptureSwitch[] = u"quick-capture";

// How a second launch asks the running instance to come forward. `token` is the launch's
// activation token or startup id (empty when it has none), for the window system's focus rules.
class ReopenChannel {
public:
    virtual ~ReopenChannel() = default;
    // Asks the running instance; false when nobody answered.
    virtual bool requestReopen(const QString& token, LaunchRequest request) = 0;
    // Whether another process answers requests already (a copy that never takes the lock).
    virtual bool peerRunning() = 0;
    // Starts answering requests; false when the channel could not be claimed.
    virtual bool listen(std::function<void(const QString& token, LaunchRequest request)> onReopen) = 0;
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

    bool requestReopen(const QString& token, LaunchRequest request) override;
    bool peerRunning() override;
    bool listen(std::function<void(const QString& token, LaunchRequest request)> onReopen) override;

public Q_SLOTS:
    // The methods a second launch calls.
    Q_SCRIPTABLE void reopenExistingInstance(const QString& token);
    Q_SCRIPTABLE void openQuickCapture(const QString& token);

private:
    std::function<void(const QString&, LaunchRequest)> m_onReopen;
    bool m_listening = false;
};

// The activation token of this launch: XDG_ACTIVATION_TOKEN, else DESKTOP_STARTUP_ID. The X
// platform takes DESKTOP_STARTUP_ID out of the environment when the application object starts.
QString launchActivationToken();

} // namespace kavel
