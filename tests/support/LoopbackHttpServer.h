#pragma once

// An HTTP server on 127.0.0.1 (or another loopback address) owned by one test: it records every request and answers each
// with the reply its handler gives; given a TLS configuration it speaks HTTPS. Nothing leaves
// the machine.
#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kavel::test {

struct HttpRequest {
    QByteArray method;
    QByteArray target; // path and query
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    QByteArray header(const QByteArray& name) const
    {
        for (const auto& [key, value] : headers) {
            if (key.compare(name, Qt::CaseInsensitive) == 0)
                return value;
        }
        return {};
    }
};

struct HttpReply {
    int status = 200;
    QByteArray body{};
    QList<QPair<QByteArray, QByteArray>> headers{};
    // Holds the answer back until the test releases it (a late answer).
    bool hold = false;
    // A Content-Length other than the body's, for a body cut short.
    std::optional<qsizetype> declaredLength = std::nullopt;
};

class LoopbackHttpServer {
public:
    using Handler = std::function<HttpReply(const HttpRequest&)>;

    explicit LoopbackHttpServer(Handler handler, std::optional<QSslConfiguration> tls = std::nullopt,
                                const QHostAddress& address = QHostAddress(QHostAddress::LocalHost))
        : m_handler(std::move(handler)), m_address(address)
    {
        if (tls) {
            auto server = std::make_unique<QSslServer>();
            server->setSslConfiguration(*tls);
            m_server = std::move(server);
        } else {
            m_server = std::make_unique<QTcpServer>();
        }
        m_server->listen(address, 0);
        // A TLS connection is pending only once its handshake is done.
        const auto accept = [this] {
            while (QTcpSocket* socket = m_server->nextPendingConnection())
                serve(socket);
        };
        QObject::connect(m_server.get(), &QTcpServer::newConnection, m_server.get(), accept);
        QObject::connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, m_server.get(), accept);
        m_scheme = tls ? QStringLiteral("https") : QStringLiteral("http");
    }

    bool isListening() const { return m_server->isListening(); }
    int port() const { return m_server->serverPort(); }
    QUrl url(const QString& pathAndQuery) const
    {
        return QUrl(m_scheme + QStringLiteral("://") + m_address.toString() + u':' + QString::number(m_server->serverPort())
                    + pathAndQuery);
    }
    // Sends the answer a handler held back (hold = true), as late as the test likes.
    void release(const HttpReply& reply)
    {
        for (const QPointer<QTcpSocket>& socket : m_held) {
            if (socket)
                answer(socket, reply);
        }
        m_held.clear();
    }
    const std::vector<HttpRequest>& requests() const { return m_requests; }

    // Polls the event loop until `condition` holds or the deadline passes.
    static bool waitFor(const std::function<bool()>& condition, int milliseconds = 30000)
    {
        QDeadlineTimer deadline(milliseconds);
        while (!condition()) {
            if (deadline.hasExpired())
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return true;
    }

private:
    void serve(QTcpSocket* socket)
    {
        auto* buffer = new QByteArray;
        QObject::connect(socket, &QTcpSocket::disconnected, socket, [socket, buffer] {
            delete buffer;
            socket->deleteLater();
        });
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            buffer->append(socket->readAll());
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            HttpRequest request;
            const QList<QByteArray> lines = buffer->left(end).split('\n');
            const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
            request.method = first.value(0);
            request.target = first.value(1);
            qsizetype length = 0;
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const qsizetype colon = lines[i].indexOf(':');
                if (colon < 0)
                    continue;
                const QByteArray key = lines[i].left(colon).trimmed();
                const QByteArray value = lines[i].mid(colon + 1).trimmed();
                request.headers.append({key, value});
                if (key.compare("content-length", Qt::CaseInsensitive) == 0)
                    length = value.toLongLong();
            }
            if (buffer->size() < end + 4 + length)
                return;
            request.body = buffer->mid(end + 4, length);
            buffer->remove(0, end + 4 + length);
            m_requests.push_back(request);
            const HttpReply reply = m_handler(request);
            if (reply.hold) {
                m_held.push_back(socket);
                return;
            }
            answer(socket, reply);
        });
    }

    static void answer(QTcpSocket* socket, const HttpReply& reply)
    {
        QByteArray text = "HTTP/1.1 " + QByteArray::number(reply.status) + " Status\r\n";
        for (const auto& [key, value] : reply.headers)
            text += key + ": " + value + "\r\n";
        text += "Content-Length: " + QByteArray::number(reply.declaredLength.value_or(reply.body.size())) + "\r\nConnection: close\r\n\r\n" + reply.body;
        socket->write(text);
        socket->disconnectFromHost();
    }

    Handler m_handler;
    QHostAddress m_address;
    std::unique_ptr<QTcpServer> m_server;
    QString m_scheme;
    std::vector<HttpRequest> m_requests;
    std::vector<QPointer<QTcpSocket>> m_held;
};

} // namespace kavel::test
