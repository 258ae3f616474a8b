#pragma once

#include "foundation/core/CancellationToken.h"
#include "foundation/network/NetworkRequest.h"

#include <QByteArray>
#include <QFuture>
#include <QObject>

#include <chrono>
#include <exception>

namespace kavel {

class EphemeralNetwork;

// What came back: the HTTP status and the body, read only up to the transport's limit.
struct OpenAIHTTPAnswer {
    int status = 0;
    QByteArray body;
    // The body went past the limit: reading stopped there and `body` is cut off.
    bool oversized = false;
};

// The exchange failed before a whole answer came: no connection, a time-out, a body cut short,
// an answer that is no HTTP. `code` is the network layer's, for nothing but telling them apart.
class OpenAITransportFailure : public std::exception {
public:
    explicit OpenAITransportFailure(NetworkError code) : m_code(code) {}
    NetworkError code() const { return m_code; }
    const char* what() const noexcept override { return "The HTTP exchange failed."; }

private:
    NetworkError m_code;
};

// The one way the cloud engine speaks HTTP: one POST of `body` to the request's URL with its
// headers and time-out, its answer or its failure. The future fails with TextAICancelled once
// `cancellation` is cancelled, else with OpenAITransportFailure.
class OpenAIHTTPTransport {
public:
    virtual ~OpenAIHTTPTransport() = default;
    virtual QFuture<OpenAIHTTPAnswer> send(const NetworkRequest& request, const QByteArray& body,
                                           const CancellationToken& cancellation) = 0;
};

// The transport of the application, on this thread's event loop: a session that keeps no
// cookie, cache or credential and follows no redirection (a redirection's status is the answer,
// so the key never travels to another host), a body read in bounded steps and cut off past
// `bodyLimit` bytes.
class OpenAIURLTransport final : public QObject, public OpenAIHTTPTransport {
    Q_OBJECT
public:
    struct Limits {
        // Silence allowed when the request sets no time-out of its own.
        std::chrono::milliseconds request = std::chrono::seconds(45);
        // The whole exchange.
        std::chrono::milliseconds resource = std::chrono::seconds(90);
        // How often a running exchange looks at its cancellation.
        std::chrono::milliseconds cancellationPoll = std::chrono::milliseconds(50);
        qsizetype bodyLimit = 1'000'000;
    };

    explicit OpenAIURLTransport(QObject* parent = nullptr) : OpenAIURLTransport(Limits{}, parent) {}
    explicit OpenAIURLTransport(Limits limits, QObject* parent = nullptr);
    ~OpenAIURLTransport() override;

    QFuture<OpenAIHTTPAnswer> send(const NetworkRequest& request, const QByteArray& body,
                                   const CancellationToken& cancellation) override;

private:
    Limits m_limits;
    EphemeralNetwork* m_network;
};

} // namespace kavel
