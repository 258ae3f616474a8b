#include "foundation/network/EphemeralNetwork.h"

#include "foundation/core/ProgramModule.h"
#include "foundation/l10n/ModuleFailureText.h"

#include <QStringList>
#include <QTimer>

namespace kavel {

EphemeralNetwork::EphemeralNetwork(QObject* parent) : EphemeralNetwork(QString::fromLatin1(NetworkModule::name), parent) {}

EphemeralNetwork::EphemeralNetwork(QString module, QObject* parent) : QObject(parent), m_module(std::move(module)) {}

// The session goes first and takes its transfers along; replies still about hear nothing more.
EphemeralNetwork::~EphemeralNetwork() = default;

NetworkReply* EphemeralNetwork::send(const NetworkRequest& request)
{
    QString failure;
    if (!m_session) {
        void* entry = ProgramModule::entry(m_module, NetworkModule::sessionEntry, &failure);
        if (entry)
            m_session.reset(reinterpret_cast<NetworkModule::SessionEntry>(entry)());
        else
            failure = moduleFailureText(failure);
    }
    return new NetworkReply(request, m_session.get(), failure, this);
}

bool EphemeralNetwork::isLoopbackHost(const QString& host)
{
    if (host == u"::1")
        return true;
    const QString ip4 = host.startsWith(u"::ffff:") ? host.mid(7) : host;
    const QStringList parts = ip4.split(u'.');
    if (parts.size() != 4)
        return false;
    for (const QString& part : parts) {
        bool number = false;
        if (part.isEmpty() || !part.front().isDigit() || part.toUInt(&number) > 255 || !number)
            return false;
    }
    return parts.front() == u"127";
}

bool EphemeralNetwork::isAllowedUrl(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty())
        return false;
    if (url.scheme() == u"https")
        return true;
    return url.scheme() == u"http" && isLoopbackHost(url.host());
}

void EphemeralNetwork::abortAfter(NetworkReply* reply, std::chrono::milliseconds deadline)
{
    auto* timer = new QTimer(reply);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, reply, &NetworkReply::abort);
    timer->start(deadline);
}

void EphemeralNetwork::discard(QPointer<NetworkReply>& reply, QObject* receiver)
{
    if (NetworkReply* stopped = reply) {
        reply = nullptr;
        stopped->disconnect(receiver);
        stopped->abort();
        stopped->deleteLater();
    }
}

} // namespace kavel
