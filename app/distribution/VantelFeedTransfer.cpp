#include "distribution/VantelFeedTransfer.h"

#include "foundation/network/EphemeralNetwork.h"
#include "foundation/l10n/AppLocalization.h"

#include <QTimer>

namespace kavel {

bool VantelFeedEndpoint::isAllowedScheme(const QUrl& url)
{
    return EphemeralNetwork::isAllowedUrl(url);
}

bool VantelFeedEndpoint::isFeedRequest(const QUrl& url) const
{
    return isAllowedScheme(url) && url.scheme() == scheme && url.host() == host && url.port(-1) == port
           && url.path() == path;
}

QUrl VantelFeedEndpoint::feedUrl() const
{
    QUrl url;
    url.setScheme(scheme);
    url.setHost(host);
    url.setPort(port);
    url.setPath(path);
    return url;
}

QString VantelFeedFailure::description() const
{
    switch (kind) {
    case Kind::timedOut:
        return l10n(u"The update server did not answer in time.");
    case Kind::network:
        return message;
    case Kind::badServerResponse:
        return l10n(u"Update feed returned HTTP %@.", {QString::number(status)});
    case Kind::notTheFeed:
        return l10n(u"This address is not the update feed.");
    }
    return message;
}

VantelFeedTransfer::VantelFeedTransfer(VantelFeedEndpoint endpoint, QUrl url, Completion completion,
                                       std::chrono::milliseconds deadline, QObject* parent)
    : QObject(parent), m_endpoint(std::move(endpoint)), m_url(std::move(url)), m_completion(std::move(completion)),
      m_deadline(deadline), m_network(new EphemeralNetwork(this)), m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this,
            [this] { finish(VantelFeedFailure{VantelFeedFailure::Kind::timedOut}); });
}

VantelFeedTransfer::~VantelFeedTransfer()
{
    stop();
}

void VantelFeedTransfer::start()
{
    if (m_completion.isFinished() || m_reply)
        return;
    if (!m_endpoint.isFeedRequest(m_url)) {
        // Reported from the event loop, like every other way out.
        QTimer::singleShot(0, this, [this] { finish(VantelFeedFailure{VantelFeedFailure::Kind::notTheFeed}); });
        return;
    }
    NetworkRequest request;
    request.url = m_url;
    request.trustedCertificates = m_endpoint.tls;
    request.transferTimeout = int(m_deadline.count());
    m_reply = m_network->send(request);
    connect(m_reply, &NetworkReply::readyRead, this, [this] {
        // The cap holds while reading: an oversized answer is never kept whole.
        m_body += m_reply->read(bodyLimit + 1 - m_body.size());
        if (m_body.size() > bodyLimit) {
            m_oversized = true;
            judge();
        }
    });
    connect(m_reply, &NetworkReply::finished, this, &VantelFeedTransfer::judge);
    m_timer->start(m_deadline);
}

void VantelFeedTransfer::judge()
{
    if (m_completion.isFinished() || !m_reply)
        return;
    const int status = m_reply->status();
    if (!m_oversized && m_reply->isFinished())
        m_body += m_reply->read(bodyLimit + 1 - m_body.size());
    if (m_body.size() > bodyLimit)
        m_oversized = true;
    // Qt turns an error status (400 and up) into a reply error of its own; the status tells that
    // one. Every other error (the connection lost mid-body, TLS, a broken transfer) is the
    // network's, even after a status came.
    const NetworkError error = m_reply->error();
    const bool errorStatus = status >= 400;
    if (error != NetworkError::none && !errorStatus) {
        if (error == NetworkError::operationCanceled || error == NetworkError::timeout)
            finish(VantelFeedFailure{VantelFeedFailure::Kind::timedOut});
        else
            finish(VantelFeedFailure{VantelFeedFailure::Kind::network, 0, m_reply->errorString()});
        return;
    }
    if (status == 200 && !m_body.isEmpty() && !m_oversized)
        finish(VantelFeedAnswer{m_body});
    else
        finish(VantelFeedFailure{VantelFeedFailure::Kind::badServerResponse, status});
}

void VantelFeedTransfer::finish(const VantelFeedResult& result)
{
    if (!m_completion.finish())
        return;
    stop();
    m_completion.call(result);
}

void VantelFeedTransfer::cancel()
{
    m_completion.cancel();
    stop();
}

void VantelFeedTransfer::stop()
{
    m_timer->stop();
    EphemeralNetwork::discard(m_reply, this);
}

} // namespace kavel
