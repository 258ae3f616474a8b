#pragma once

#include "foundation/network/NetworkRequest.h"

#include <QString>

// The program's network module, kavelworklog-network: Qt Network's access manager behind the
// private session. EphemeralNetwork opens it at its first request (ProgramModule), so a start
// that sends nothing maps none of Qt Network, its TLS and its authentication libraries.
namespace kavel::NetworkModule {

inline constexpr const char* name = "kavelworklog-network";

// What a transfer tells the reply that stands for it; called on the session's thread.
class Listener {
public:
    virtual void transferReadyRead() = 0;
    virtual void transferFinished() = 0;

protected:
    ~Listener() = default;
};

// One exchange under way, as Qt's reply has it. Deleting it stops the exchange and calls its
// listener no more.
class Transfer {
public:
    virtual ~Transfer() = default;
    virtual qint64 bytesAvailable() const = 0;
    virtual QByteArray read(qint64 maximum) = 0;
    virtual bool isFinished() const = 0;
    // The HTTP status, 0 before one came or without one.
    virtual int status() const = 0;
    virtual NetworkError error() const = 0;
    virtual QString errorString() const = 0;
    // Ends the exchange; the listener hears of the end before this returns.
    virtual void abort() = 0;
};

// A session on the thread that makes it: no cookie, no cache, no redirection unless a request
// asks for one. Deleting it ends its transfers without a word to their listeners.
class Session {
public:
    virtual ~Session() = default;
    virtual Transfer* start(const NetworkRequest& request, Listener* listener) = 0;
};

inline constexpr const char* sessionEntry = "kavelNetworkSession";
using SessionEntry = Session* (*)();

} // namespace kavel::NetworkModule
