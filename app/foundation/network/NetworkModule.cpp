#include "foundation/network/NetworkModule.h"

#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>

#include <memory>

// The network module: the program opens this library at the first request of its private session.

namespace {

using kavel::NetworkError;
using kavel::NetworkRequest;
using kavel::NetworkModule::Listener;

static_assert(int(NetworkError::connectionRefused) == QNetworkReply::ConnectionRefusedError);
static_assert(int(NetworkError::remoteHostClosed) == QNetworkReply::RemoteHostClosedError);
static_assert(int(NetworkError::hostNotFound) == QNetworkReply::HostNotFoundError);
static_assert(int(NetworkError::timeout) == QNetworkReply::TimeoutError);
static_assert(int(NetworkError::operationCanceled) == QNetworkReply::OperationCanceledError);
static_assert(int(NetworkError::sslHandshakeFailed) == QNetworkReply::SslHandshakeFailedError);
static_assert(int(NetworkError::unknownNetwork) == QNetworkReply::UnknownNetworkError);
static_assert(int(NetworkError::contentAccessDenied) == QNetworkReply::ContentAccessDenied);
static_assert(int(NetworkError::protocolFailure) == QNetworkReply::ProtocolFailure);

class NoCookies final : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl&) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&) override { return false; }
};

class Transfer final : public kavel::NetworkModule::Transfer {
public:
    Transfer(QNetworkReply* reply, Listener* listener) : m_reply(reply)
    {
        m_readyRead =
            QObject::connect(reply, &QNetworkReply::readyRead, reply, [listener] { listener->transferReadyRead(); });
        m_finished =
            QObject::connect(reply, &QNetworkReply::finished, reply, [listener] { listener->transferFinished(); });
    }

    ~Transfer() override
    {
        // Possibly from inside one of the reply's own signals: it goes on the next turn. Only the
        // listener's links are cut: Qt's own, which carry the abort to the connection, stay.
        if (QNetworkReply* reply = m_reply) {
            QObject::disconnect(m_readyRead);
            QObject::disconnect(m_finished);
            reply->abort();
            reply->deleteLater();
        }
    }

    qint64 bytesAvailable() const override { return m_reply ? m_reply->bytesAvailable() : 0; }
    QByteArray read(qint64 maximum) override { return m_reply ? m_reply->read(maximum) : QByteArray(); }
    bool isFinished() const override { return !m_reply || m_reply->isFinished(); }
    int status() const override
    {
        return m_reply ? m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() : 0;
    }
    NetworkError error() const override
    {
        return m_reply ? NetworkError(int(m_reply->error())) : NetworkError::operationCanceled;
    }
    QString errorString() const override { return m_reply ? m_reply->errorString() : QString(); }
    void abort() override
    {
        if (m_reply)
            m_reply->abort();
    }

private:
    // The session's manager owns the reply and takes it along when it goes first.
    QPointer<QNetworkReply> m_reply;
    QMetaObject::Connection m_readyRead;
    QMetaObject::Connection m_finished;
};

class Session final : public kavel::NetworkModule::Session {
public:
    Session()
    {
        m_network.setCookieJar(new NoCookies(&m_network));
        m_network.setCache(nullptr);
        m_network.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        m_network.setStrictTransportSecurityEnabled(false);
    }

    kavel::NetworkModule::Transfer* start(const NetworkRequest& request, Listener* listener) override
    {
        QNetworkRequest sent(request.url);
        sent.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                          request.redirects == NetworkRequest::Redirects::noLessSafe
                              ? QNetworkRequest::NoLessSafeRedirectPolicy
                              : QNetworkRequest::ManualRedirectPolicy);
        sent.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        sent.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
        sent.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
        sent.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        sent.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
        for (const auto& [name, value] : request.headers)
            sent.setRawHeader(name, value);
        if (request.transferTimeout > 0)
            sent.setTransferTimeout(request.transferTimeout);
        if (request.trustedCertificates) {
            QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
            tls.setCaCertificates(QSslCertificate::fromData(*request.trustedCertificates, QSsl::Pem));
            sent.setSslConfiguration(tls);
        }
        QNetworkReply* reply = request.method == NetworkRequest::Method::post ? m_network.post(sent, request.body)
                                                                              : m_network.get(sent);
        if (request.readBufferSize > 0)
            reply->setReadBufferSize(request.readBufferSize);
        return new Transfer(reply, listener);
    }

private:
    QNetworkAccessManager m_network;
};

} // namespace

extern "C" __attribute__((visibility("default"))) kavel::NetworkModule::Session* kavelNetworkSession()
{
    return new Session;
}
