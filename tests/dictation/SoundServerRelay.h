#pragma once

// A socket that stands in for the test's sound server. It passes every connection on to the real
// server byte for byte, or, while held, takes the connection and never answers: a server that
// hangs. Releasing the hold drops the waiting connections, so whoever waits on them hears that
// the server went away; dropping ends every connection, as a restarting server does.
// ScopedSoundServerAddress points the sound connections made from then on
// (not those already open) at the relay. Used on the GUI thread; the relay works while its
// event loop runs.
#include <QByteArray>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

namespace kavel::test {

class SoundServerRelay {
public:
    SoundServerRelay(QString serverSocket, const QString& path) : m_serverSocket(std::move(serverSocket))
    {
        QLocalServer::removeServer(path);
        m_listening = m_server.listen(path);
        QObject::connect(&m_server, &QLocalServer::newConnection, &m_server, [this] {
            while (QLocalSocket* client = m_server.nextPendingConnection())
                take(client);
        });
    }
    ~SoundServerRelay() { release(); }

    bool isListening() const { return m_listening; }
    QString address() const { return QStringLiteral("unix:") + m_server.fullServerName(); }
    // Connections taken so far.
    int connections() const { return m_connections; }

    void hold() { m_holding = true; }
    // New connections pass again; the ones kept waiting are dropped.
    void release()
    {
        m_holding = false;
        for (QPointer<QLocalSocket>& client : m_held) {
            if (client)
                client->abort();
        }
        m_held.clear();
    }

    // Every connection taken so far ends, the passing ones too: the server restarted.
    void drop()
    {
        for (QPointer<QLocalSocket>& client : m_taken) {
            if (client)
                client->abort();
        }
        m_taken.clear();
        m_held.clear();
    }

private:
    void take(QLocalSocket* client)
    {
        ++m_connections;
        client->setParent(&m_server);
        m_taken.emplace_back(client);
        if (m_holding) {
            m_held.emplace_back(client);
            return;
        }
        auto* upstream = new QLocalSocket(client);
        const auto pass = [](QLocalSocket* from, QLocalSocket* to) {
            QObject::connect(from, &QLocalSocket::readyRead, to, [from, to] {
                if (to->state() == QLocalSocket::ConnectedState)
                    to->write(from->readAll());
            });
            QObject::connect(from, &QLocalSocket::disconnected, to, [to] { to->disconnectFromServer(); });
        };
        pass(client, upstream);
        pass(upstream, client);
        // What the client says before the server is reached waits in its socket.
        QObject::connect(upstream, &QLocalSocket::connected, client, [client, upstream] { upstream->write(client->readAll()); });
        upstream->connectToServer(m_serverSocket);
    }

    QString m_serverSocket;
    QLocalServer m_server;
    bool m_listening = false;
    bool m_holding = false;
    int m_connections = 0;
    std::vector<QPointer<QLocalSocket>> m_held;
    std::vector<QPointer<QLocalSocket>> m_taken;
};

class ScopedSoundServerAddress {
public:
    // The relay passes bytes only, no file descriptors, so these connections do without shared
    // memory.
    explicit ScopedSoundServerAddress(const SoundServerRelay& relay)
        : m_server(qgetenv("PULSE_SERVER")), m_config(qgetenv("PULSE_CLIENTCONFIG"))
    {
        const QString config = relay.address().mid(5) + QStringLiteral(".conf");
        QFile file(config);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write("enable-shm = no\nenable-memfd = no\n");
        qputenv("PULSE_CLIENTCONFIG", config.toLocal8Bit());
        qputenv("PULSE_SERVER", relay.address().toLocal8Bit());
    }
    ~ScopedSoundServerAddress()
    {
        restore("PULSE_SERVER", m_server);
        restore("PULSE_CLIENTCONFIG", m_config);
    }
    ScopedSoundServerAddress(const ScopedSoundServerAddress&) = delete;
    ScopedSoundServerAddress& operator=(const ScopedSoundServerAddress&) = delete;

private:
    static void restore(const char* name, const QByteArray& value)
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }

    QByteArray m_server;
    QByteArray m_config;
};

} // namespace kavel::test
