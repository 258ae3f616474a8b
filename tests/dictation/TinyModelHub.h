#pragma once

// A model hub on 127.0.0.1 that serves the speech tests' tiny model: model.onnx always, and
// tokens.txt only once `tokensMissing` is cleared, so a first download stops after one verified
// file and a second one completes it; the answer for tokens.txt can be held back, so that a
// download stays under way. Everything else is answered 404.
#include "support/LoopbackHttpServer.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QUrl>

namespace kavel::test {

class TinyModelHub {
public:
    TinyModelHub()
        : model(read(QStringLiteral("model.onnx"))), tokens(read(QStringLiteral("tokens.txt"))),
          m_server([this](const HttpRequest& request) {
              if (request.target.endsWith("/model.onnx"))
                  return HttpReply{200, model};
              if (request.target.endsWith("/tokens.txt") && holdTokens) {
                  tokensHeld = true;
                  return HttpReply{200, {}, {}, true};
              }
              if (request.target.endsWith("/tokens.txt") && !tokensMissing)
                  return HttpReply{200, tokens};
              return HttpReply{404, "missing"};
          })
    {
    }

    // Serving, with both files of the fixture read.
    bool isReady() const { return m_server.isListening() && !model.isEmpty() && !tokens.isEmpty(); }
    QUrl url() const { return m_server.url(QStringLiteral("/")); }

    // Answers the held request for tokens.txt as `tokensMissing` says.
    void releaseTokens()
    {
        holdTokens = false;
        tokensHeld = false;
        m_server.release(tokensMissing ? HttpReply{404, "missing"} : HttpReply{200, tokens});
    }

    const QByteArray model;
    const QByteArray tokens;
    bool tokensMissing = true;
    // The request for tokens.txt waits unanswered (`tokensHeld` once it came) until released.
    bool holdTokens = false;
    bool tokensHeld = false;

private:
    static QByteArray read(const QString& name)
    {
        QFile file(QStringLiteral(KAVEL_SPEECH_FIXTURES "/tiny-ctc/") + name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    LoopbackHttpServer m_server;
};

} // namespace kavel::test
