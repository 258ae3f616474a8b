/*
 * Posts desktop notifications through the freedesktop D-Bus service and turns the server's signals
 * into this class's own. Outgoing requests share one asynchronous helper whose callback runs when
 * the reply arrives. A successful post records the id with its category and the server's unique
 * bus name; incoming signals are matched against that record, and a closing signal removes it.
 */
#include "calendar/notifications/FreedesktopNotifications.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>

namespace kavel {

FreedesktopNotifications::FreedesktopNotifications(QDBusConnection bus, QObject* parent)
    : NotificationCenter(parent), m_bus(std::move(bus))
{
    // No sender filter: the server's unique name is what each post's reply tells.
    m_bus.connect(QString(), path, interface, QStringLiteral("ActionInvoked"), this,
                  SLOT(onActionInvoked(QDBusMessage)));
    m_bus.connect(QString(), path, interface, QStringLiteral("ActivationToken"), this,
                  SLOT(onActivationToken(QDBusMessage)));
    m_bus.connect(QString(), path, interface, QStringLiteral("NotificationClosed"), this,
                  SLOT(onClosed(QDBusMessage)));
    // A server started after the program (or in place of one that ended).
    auto* watcher = new QDBusServiceWatcher(service, m_bus, QDBusServiceWatcher::WatchForRegistration, this);
    connect(watcher, &QDBusServiceWatcher::serviceRegistered, this, &NotificationCenter::serverAppeared);
}

void FreedesktopNotifications::call(const QString& method, const QVariantList& arguments,
                                    std::function<void(const QDBusMessage& reply)> done)
{
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    // The call does not block. The watcher also finishes on an error or timeout, so done then
    // receives an error message and has to check the type. As a child of this object the watcher
    // dies with it, and a callback still pending is then never run.
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(message, callTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [watcher, done = std::move(done)] {
        // Deferred because the watcher is still emitting its signal here.
        watcher->deleteLater();
        if (done)
            done(watcher->reply());
    });
}

void FreedesktopNotifications::requestPermission(std::function<void(bool allowed)> answer)
{
    // There is no permission to ask for on this path: any regular reply shows that a server is
    // there and counts as allowed.
    call(QStringLiteral("GetServerInformation"), {}, [answer = std::move(answer)](const QDBusMessage& reply) {
        answer(reply.type() == QDBusMessage::ReplyMessage);
    });
}

void FreedesktopNotifications::post(const NotificationRequest& request,
                                    std::function<void(std::optional<quint32> id)> done)
{
    QStringList actions;
    // The protocol takes one flat list in which keys and labels alternate, so two actions become
    // four strings.
    for (const auto& [key, label] : request.actions)
        actions << key << label;
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("kavelworklog"));
    // The D-Bus signature follows from the variants' types, so the integer widths matter. The
    // final -1 leaves the display time to the server.
    const QVariantList arguments{QStringLiteral("KavelWorklog"), QVariant::fromValue(request.replacesId),
                                 QStringLiteral("kavelworklog"), request.title, request.body, actions, hints,
                                 QVariant::fromValue(qint32(-1))};
    call(QStringLiteral("Notify"), arguments,
         [this, category = request.category, done = std::move(done)](const QDBusMessage& reply) {
             const QVariantList values = reply.arguments();
             if (reply.type() != QDBusMessage::ReplyMessage || values.size() != 1 ||
                 values.front().userType() != QMetaType::UInt) {
                 done(std::nullopt);
                 return;
             }
             const quint32 id = values.front().toUInt();
             // Recorded before done runs, so the callback already finds the id known. The reply's
             // sender is the unique name that later signals carry too.
             m_posted.insert(id, Posted{category, reply.service()});
             done(id);
         });
}

void FreedesktopNotifications::close(quint32 id)
{
    // The server never assigns 0, so it can stand for no notification.
    if (id == 0)
        return;
    // The entry in m_posted stays until the server reports the closing.
    call(QStringLiteral("CloseNotification"), {QVariant::fromValue(id)}, {});
}

const FreedesktopNotifications::Posted* FreedesktopNotifications::ours(const QDBusMessage& message) const
{
    // Signals reach every listening program, including those about other programs' notifications.
    // Both the id and the sender must match, since a restarted server may count its ids from the
    // beginning again. The returned pointer is valid only until m_posted changes.
    const QVariantList values = message.arguments();
    if (values.isEmpty() || values.front().userType() != QMetaType::UInt)
        return nullptr;
    const auto it = m_posted.constFind(values.front().toUInt());
    if (it == m_posted.constEnd() || it->owner != message.service())
        return nullptr;
    return &*it;
}

void FreedesktopNotifications::onActionInvoked(const QDBusMessage& message)
{
    const Posted* posted = ours(message);
    if (!posted || message.arguments().size() != 2)
        return;
    // The second argument is the key of the chosen action, as given in the request's actions.
    Q_EMIT answered(message.arguments().at(0).toUInt(), posted->category, message.arguments().at(1).toString());
}

void FreedesktopNotifications::onActivationToken(const QDBusMessage& message)
{
    if (ours(message) && message.arguments().size() == 2)
        Q_EMIT activationTokenArrived(message.arguments().at(0).toUInt(), message.arguments().at(1).toString());
}

void FreedesktopNotifications::onClosed(const QDBusMessage& message)
{
    // A closed notification's id may be handed out again, to someone else.
    if (ours(message))
        m_posted.remove(message.arguments().at(0).toUInt());
}

} // namespace kavel
