#include "foundation/network/NetworkReply.h"

#include <QTimer>

namespace kavel {

NetworkReply::NetworkReply(const NetworkRequest& request, NetworkModule::Session* session, const QString& failure,
                           QObject* parent)
    : QObject(parent), m_failure(failure)
{
    if (session) {
        m_transfer.reset(session->start(request, this));
        return;
    }
    // Told on the next turn, as a reply of the network would: the caller connects first.
    QTimer::singleShot(0, this, [this] { finishWithout(NetworkError::unknownNetwork); });
}

NetworkReply::~NetworkReply() = default;

qint64 NetworkReply::bytesAvailable() const
{
    return m_transfer ? m_transfer->bytesAvailable() : 0;
}

QByteArray NetworkReply::read(qint64 maximum)
{
    return m_transfer ? m_transfer->read(maximum) : QByteArray();
}

bool NetworkReply::isFinished() const
{
    return m_transfer ? m_transfer->isFinished() : m_finished;
}

int NetworkReply::status() const
{
    return m_transfer ? m_transfer->status() : 0;
}

NetworkError NetworkReply::error() const
{
    return m_transfer ? m_transfer->error() : m_error;
}

QString NetworkReply::errorString() const
{
    return m_transfer ? m_transfer->errorString() : m_failure;
}

void NetworkReply::abort()
{
    if (m_transfer)
        m_transfer->abort();
    else
        finishWithout(NetworkError::operationCanceled);
}

void NetworkReply::transferFinished()
{
    Q_EMIT finished();
}

void NetworkReply::finishWithout(NetworkError error)
{
    if (m_finished)
        return;
    m_finished = true;
    m_error = error;
    Q_EMIT finished();
}

} // namespace kavel
