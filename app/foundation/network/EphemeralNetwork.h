#pragma once

#include "foundation/network/NetworkReply.h"
#include "foundation/network/NetworkRequest.h"

#include <QObject>
#include <QPointer>

#include <chrono>
#include <memory>

namespace kavel {

// The private session for requests that leave no trace: it keeps no cookie and no cache, and a
// request follows no redirection unless it asks to (Qt 6 would follow them by default), so a
// redirection's answer ends the request. Qt Network does the work in the network module, which
// the first request opens.
class EphemeralNetwork final : public QObject {
    Q_OBJECT
public:
    explicit EphemeralNetwork(QObject* parent = nullptr);
    // A session over the module `module` in place of the network module (a test's missing one).
    EphemeralNetwork(QString module, QObject* parent);
    ~EphemeralNetwork() override;

    // Starts `request`; the reply is this session's child until the caller gives it another parent.
    NetworkReply* send(const NetworkRequest& request);

    // https, or plain http to a loopback address only (the tests' own servers); never a URL that
    // carries user information.
    static bool isAllowedUrl(const QUrl& url);
    // Whether `host`, as QUrl::host() gives it (IPv4 in four decimal parts, IPv6 compressed with a
    // mapped IPv4 address in dotted form), is a loopback address: 127.0.0.0/8, ::1 or
    // ::ffff:127.0.0.0/104.
    static bool isLoopbackHost(const QString& host);
    // Aborts the reply when it has not finished within `deadline` in all (a transfer timeout
    // would only measure silence).
    static void abortAfter(NetworkReply* reply, std::chrono::milliseconds deadline);
    // Stops a reply that `receiver` no longer wants to hear from, and clears the pointer to it.
    static void discard(QPointer<NetworkReply>& reply, QObject* receiver);

private:
    QString m_module;
    std::unique_ptr<NetworkModule::Session> m_session;
};

} // namespace kavel
