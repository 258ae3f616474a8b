#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QUrl>

#include <optional>

namespace kavel {

// Why an exchange ended without a whole answer, or the status of the answer that Qt counts as an
// error. The numbers are Qt Network's (QNetworkReply::NetworkError), so that callers tell the
// kinds apart without linking it: 1–99 the connection, 101–199 a proxy, 201–299 a status about
// the content, 301–399 the protocol, 401–499 a status about the server.
enum class NetworkError : int {
    none = 0,
    connectionRefused = 1,
    remoteHostClosed = 2,
    hostNotFound = 3,
    timeout = 4,
    operationCanceled = 5,
    sslHandshakeFailed = 6,
    unknownNetwork = 99,
    contentAccessDenied = 201,
    protocolFailure = 399,
};

// One request of the private network session (EphemeralNetwork). Every request keeps no cookie,
// no cache and no credential; only `redirects` says whether it may move to another address.
struct NetworkRequest {
    enum class Method { get, post };
    enum class Redirects {
        // A redirection's answer ends the request.
        refused,
        // Followed to any address but from https to http.
        noLessSafe,
    };

    Method method = Method::get;
    QUrl url;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    Redirects redirects = Redirects::refused;
    // Milliseconds of silence after which the exchange fails with a time-out; 0 for none.
    int transferTimeout = 0;
    // The most the reply holds before the caller reads it; 0 for no bound.
    qint64 readBufferSize = 0;
    // PEM certificates trusted in place of the system's (a test's own server).
    std::optional<QByteArray> trustedCertificates;
};

} // namespace kavel
