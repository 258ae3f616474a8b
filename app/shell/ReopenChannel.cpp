/*
 * Carries a later launch's request to the running instance over the session bus. The running side
 * calls listen(), which publishes the object and claims the name; the launching side calls
 * requestReopen(), which ends in one of the two slots there, and that slot passes the token and
 * the kind of request to the stored callback.
 */
#include "shell/ReopenChannel.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>

namespace kavel {

namespace {
// A running instance answers at once; a hung one must not keep the second launch waiting.
constexpr int callTimeoutMs = 1500;
}

DBusReopenChannel::DBusReopenChannel(QObject* parent) : QObject(parent) {}

bool DBusReopenChannel::requestReopen(const QString& token, LaunchRequest request)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    // The method names must match the scriptable slots, and the interface name the class's D-Bus
    // class info.
    QDBusMessage call = QDBusMessage::createMethodCall(serviceName, objectPath, interfaceName,
                                                       request == LaunchRequest::quickCapture
                                                           ? QStringLiteral("openQuickCapture")
                                                           : QStringLiteral("reopenExistingInstance"));
    call << token;
    // Blocks without running the event loop, for at most the timeout.
    const QDBusMessage reply = bus.call(call, QDBus::Block, callTimeoutMs);
    // An error reply, which a timeout or an absent service also yields, counts as unanswered.
    return reply.type() == QDBusMessage::ReplyMessage;
}

bool DBusReopenChannel::peerRunning()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    return bus.interface()->isServiceRegistered(serviceName).value();
}

bool DBusReopenChannel::listen(std::function<void(const QString&, LaunchRequest)> onReopen)
{
    m_onReopen = std::move(onReopen);
    // A repeated call only replaces the callback; the registration stands.
    if (m_listening)
        return true;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    // The object comes before the name, so that a caller who sees the name already finds something
    // to answer.
    if (!bus.registerObject(objectPath, this, QDBusConnection::ExportScriptableSlots))
        return false;
    m_listening = bus.registerService(serviceName);
    // Without the name the object is withdrawn again, which leaves a later listen() free to
    // register it.
    if (!m_listening)
        bus.unregisterObject(objectPath);
    return m_listening;
}

void DBusReopenChannel::reopenExistingInstance(const QString& token)
{
    if (m_onReopen)
        m_onReopen(token, LaunchRequest::reopen);
}

void DBusReopenChannel::openQuickCapture(const QString& token)
{
    if (m_onReopen)
        m_onReopen(token, LaunchRequest::quickCapture);
}

QString launchActivationToken()
{
    const QString xdg = qEnvironmentVariable("XDG_ACTIVATION_TOKEN");
    // An empty variable counts as unset.
    return xdg.isEmpty() ? qEnvironmentVariable("DESKTOP_STARTUP_ID") : xdg;
}

} // namespace kavel
