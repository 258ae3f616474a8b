#include "ai/engine/OpenAIHTTPTransport.h"

#include "foundation/network/EphemeralNetwork.h"
#include "text-ai/TextAIError.h"

#include <QCoreApplication>
#include <QPointer>
#include <QPromise>
#include <QTimer>

namespace kavel {

namespace {

// Errors Qt raises for an HTTP status that arrived whole: the status is the answer. The rest
// (connection, time-out, a body cut short, a broken protocol) are failures of the exchange.
bool isStatusError(NetworkError error)
{
    const int code = int(error);
    return code == 0 || (code >= 201 && code <= 299) || (code >= 401 && code <= 499);
}

// One request and its answer: reads the body as it comes, in steps no larger than what the
// limit still allows, and settles the promise exactly once.
class Exchange final : public QObject {
public:
    Exchange(NetworkReply* reply, const CancellationToken& cancellation, const OpenAIURLTransport::Limits& limits,
             QObject* parent)
        : QObject(parent), m_reply(reply), m_cancellation(cancellation), m_limit(limits.bodyLimit)
    {
        m_promise.start();
        reply->setParent(this);
        connect(reply, &NetworkReply::readyRead, this, &Exchange::readSome);
        connect(reply, &NetworkReply::finished, this, &Exchange::complete);
        auto* poll = new QTimer(this);
        connect(poll, &QTimer::timeout, this, [this] {
            if (m_cancellation.isCancelled())
                stop();
        });
        poll->start(limits.cancellationPoll);
        EphemeralNetwork::abortAfter(reply, limits.resource);
    }

    ~Exchange() override
    {
        // A transport that goes away first still answers every caller.
        if (!m_settled) {
            m_promise.setException(std::make_exception_ptr(TextAICancelled()));
            m_promise.finish();
        }
    }

    QFuture<OpenAIHTTPAnswer> future() { return m_promise.future(); }

private:
    void readSome()
    {
        if (m_settled || m_answer.oversized)
            return;
        while (m_reply->bytesAvailable() > 0 && m_answer.body.size() <= m_limit) {
            const qint64 room = m_limit + 1 - m_answer.body.size();
            m_answer.body += m_reply->read(qMin(m_reply->bytesAvailable(), room));
        }
        if (m_answer.body.size() > m_limit) {
            m_answer.oversized = true;
            m_answer.status = statusCode();
            m_reply->abort(); // finished follows and hands out what was read
        }
    }

    void complete()
    {
        if (m_settled)
            return;
        if (m_answer.oversized) {
            succeed();
            return;
        }
        if (m_cancellation.isCancelled()) {
            fail(std::make_exception_ptr(TextAICancelled()));
            return;
        }
        const int status = statusCode();
        if (status == 0 || !isStatusError(m_reply->error())) {
            const auto error = m_reply->error() == NetworkError::none ? NetworkError::protocolFailure : m_reply->error();
            fail(std::make_exception_ptr(OpenAITransportFailure(error)));
            return;
        }
        readSome();
        if (!m_answer.oversized)
            m_answer.status = status;
        succeed();
    }

    void stop()
    {
        if (!m_settled && m_reply)
            m_reply->abort(); // finished follows, and reports the cancellation
    }

    int statusCode() const { return m_reply->status(); }

    void succeed()
    {
        m_promise.addResult(m_answer);
        settle();
    }

    void fail(std::exception_ptr error)
    {
        m_promise.setException(error);
        settle();
    }

    // The caller hears of the end on the next turn of the event loop, never from inside the
    // reply's own signal: what it does then (even dropping the transport) cannot pull the reply
    // away under its feet.
    void settle()
    {
        m_settled = true;
        auto promise = std::make_shared<QPromise<OpenAIHTTPAnswer>>(std::move(m_promise));
        QMetaObject::invokeMethod(QCoreApplication::instance(), [promise] { promise->finish(); }, Qt::QueuedConnection);
        deleteLater();
    }

    QPromise<OpenAIHTTPAnswer> m_promise;
    QPointer<NetworkReply> m_reply;
    CancellationToken m_cancellation;
    qsizetype m_limit;
    OpenAIHTTPAnswer m_answer;
    bool m_settled = false;
};

} // namespace

OpenAIURLTransport::OpenAIURLTransport(Limits limits, QObject* parent)
    : QObject(parent), m_limits(limits), m_network(new EphemeralNetwork(this))
{
}

OpenAIURLTransport::~OpenAIURLTransport() = default;

QFuture<OpenAIHTTPAnswer> OpenAIURLTransport::send(const NetworkRequest& request, const QByteArray& body,
                                                   const CancellationToken& cancellation)
{
    NetworkRequest guarded;
    guarded.method = NetworkRequest::Method::post;
    guarded.url = request.url;
    guarded.body = body;
    guarded.headers = request.headers;
    guarded.transferTimeout = request.transferTimeout > 0 ? request.transferTimeout : int(m_limits.request.count());
    // The reply buffers no more than one read step ahead of the limit check.
    guarded.readBufferSize = 64 * 1024;
    auto* exchange = new Exchange(m_network->send(guarded), cancellation, m_limits, this);
    return exchange->future();
}

} // namespace kavel
