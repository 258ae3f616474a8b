#pragma once

#include "calendar/notifications/NotificationCenter.h"

#include <QDBusConnection>
#include <QHash>

class QDBusMessage;

namespace kavel {

// org.freedesktop.Notifications on the session bus. Every call is asynchronous with a 3-second
// timeout, so a hanging server never blocks the GUI. The server's signals are broadcast to
// every client: only those about our own ids, sent by the connection that gave us the id, count.
class FreedesktopNotifications final : public NotificationCenter {
    Q_OBJECT
public:
    static inline const QString service = QStringLiteral("org.freedesktop.Notifications");
    static inline const QString path = QStringLiteral("/org/freedesktop/Notifications");
    static inline const QString interface = QStringLiteral("org.freedesktop.Notifications");
    static constexpr int callTimeoutMs = 3000;

    explicit FreedesktopNotifications(QDBusConnection bus, QObject* parent = nullptr);

    void requestPermission(std::function<void(bool allowed)> answer) override;
    void post(const NotificationRequest& request, std::function<void(std::optional<quint32> id)> done) override;
    void close(quint32 id) override;

private Q_SLOTS:
    void onActionInvoked(const QDBusMessage& message);
    void onActivationToken(const QDBusMessage& message);
    void onClosed(const QDBusMessage& message);

private:
    struct Posted {
        QString category;
        // The unique bus name of the server that answered the post.
        QString owner;
    };
    // The notification a signal is about, when it is ours and comes from its server.
    const Posted* ours(const QDBusMessage& message) const;
    void call(const QString& method, const QVariantList& arguments,
              std::function<void(const QDBusMessage& reply)> done);

    QDBusConnection m_bus;
    QHash<quint32, Posted> m_posted;
};

} // namespace kavel
