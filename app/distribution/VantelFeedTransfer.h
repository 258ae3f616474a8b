#pragma once

#include "distribution/OnceCompletion.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>
#include <variant>

class QTimer;

namespace kavel {

class EphemeralNetwork;
class NetworkReply;

// Where the update feed lives. The program's: https on the build's host; tests speak plain
// HTTP, which the client allows only to a loopback address.
struct VantelFeedEndpoint {
    QString scheme = QStringLiteral("https");
    QString host;
    int port = -1;
    // The PEM certificates trusted in place of the system's (a test's own); the system's trust
    // otherwise.
    std::optional<QByteArray> tls{};

    static inline const QString path = QStringLiteral("/vantel-update.php");

    // Whether `url` is this endpoint's feed: its scheme, host, port and path exactly (any query).
    bool isFeedRequest(const QUrl& url) const;
    // https, or http to a loopback address only; the rule for packages too.
    static bool isAllowedScheme(const QUrl& url);
    QUrl feedUrl() const;
};

struct VantelFeedAnswer {
    QByteArray body;
};

struct VantelFeedFailure {
    enum class Kind {
        timedOut,          // no whole answer within the deadline
        network,           // the connection or TLS failed
        badServerResponse, // another status, an empty or oversized body, or no HTTP answer
        notTheFeed,        // the request is not the feed's: nothing was sent
    };
    Kind kind = Kind::network;
    int status = 0; // badServerResponse: the HTTP status, 0 without one
    QString message{}; // network: the system's text

    QString description() const;
    friend bool operator==(const VantelFeedFailure&, const VantelFeedFailure&) = default;
};

using VantelFeedResult = std::variant<VantelFeedAnswer, VantelFeedFailure>;

// One guarded GET of the update feed through a private session that keeps no cookie and no
// cache and follows no redirection: 5 seconds in all, at most 2 MiB, only a 200 with a body.
// The completion runs at most once, and never after cancel().
class VantelFeedTransfer final : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 bodyLimit = 2'097'152;

    using Completion = std::function<void(const VantelFeedResult&)>;

    VantelFeedTransfer(VantelFeedEndpoint endpoint, QUrl url, Completion completion,
                       std::chrono::milliseconds deadline = std::chrono::seconds(5), QObject* parent = nullptr);
    ~VantelFeedTransfer() override;

    void start();
    void cancel();
    bool isFinished() const { return m_completion.isFinished(); }

private:
    void judge();
    void finish(const VantelFeedResult& result);
    void stop();

    VantelFeedEndpoint m_endpoint;
    QUrl m_url;
    OnceCompletion<VantelFeedResult> m_completion;
    std::chrono::milliseconds m_deadline;
    EphemeralNetwork* m_network;
    QPointer<NetworkReply> m_reply;
    QTimer* m_timer;
    QByteArray m_body;
    bool m_oversized = false;
};

} // namespace kavel
