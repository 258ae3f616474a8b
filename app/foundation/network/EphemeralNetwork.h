#pragma once

#include <QNetworkAccessManager>
#include <QPointer>

#include <chrono>

class QNetworkReply;

namespace kavel {

// A network access manager for requests that leave no trace: it keeps no cookie and no cache, and a
// request follows no redirection (Qt 6 would follow them by default), so a redirection's answer
// ends the request.
class EphemeralNetwork final : public QNetworkAccessManager {
    Q_OBJECT
public:
    explicit EphemeralNetwork(QObject* parent = nullptr);

    // https, or plain http to a loopback address only (the tests' own servers); never a URL that
    // carries user information.
    static bool isAllowedUrl(const QUrl& url);
    // A request that refuses redirections and sends no stored credentials.
    static QNetworkRequest request(const QUrl& url);
    // Aborts the reply when it has not finished within `deadline` in all (a transfer timeout
    // would only measure silence).
    static void abortAfter(QNetworkReply* reply, std::chrono::milliseconds deadline);
    // Stops a reply that `receiver` no longer wants to hear from, and clears the pointer to it.
    static void discard(QPointer<QNetworkReply>& reply, QObject* receiver);
};

} // namespace kavel
