#pragma once

#include "foundation/network/NetworkModule.h"

#include <QObject>

#include <memory>

namespace kavel {

// The answer to one request of the private session (EphemeralNetwork::send), read as it comes.
// `finished` comes once, on a later turn of the event loop than the request or from abort(); a
// request the network module could not take finishes with NetworkError::unknownNetwork and the
// module's failure text.
class NetworkReply final : public QObject, private NetworkModule::Listener {
    Q_OBJECT
public:
    ~NetworkReply() override;

    qint64 bytesAvailable() const;
    QByteArray read(qint64 maximum);
    bool isFinished() const;
    // The HTTP status, 0 before one came or without one.
    int status() const;
    NetworkError error() const;
    QString errorString() const;
    // Ends the exchange; `finished` follows before this returns.
    void abort();

Q_SIGNALS:
    void readyRead();
    void finished();

private:
    friend class EphemeralNetwork;
    NetworkReply(const NetworkRequest& request, NetworkModule::Session* session, const QString& failure,
                 QObject* parent);

    void transferReadyRead() override { Q_EMIT readyRead(); }
    void transferFinished() override;
    void finishWithout(NetworkError error);

    std::unique_ptr<NetworkModule::Transfer> m_transfer;
    // Without a transfer: why, and whether the end has been told.
    QString m_failure;
    NetworkError m_error = NetworkError::none;
    bool m_finished = false;
};

} // namespace kavel
