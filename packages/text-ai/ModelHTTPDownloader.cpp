#include "text-ai/ModelHTTPDownloader.h"

#include "foundation/l10n/AppLocalization.h"
#include "foundation/network/EphemeralNetwork.h"
#include "text-ai/TextAIError.h"

#include <QEventLoop>
#include <QTemporaryFile>
#include <QTimer>

#include <memory>

namespace kavel {

namespace {

// The most a reply holds before the file takes it.
constexpr qint64 bufferBytes = 1 << 20;
// How often a running transfer looks at its cancellation token.
constexpr int cancellationPollMs = 50;

} // namespace

ModelHTTPDownloader::ModelHTTPDownloader(std::chrono::milliseconds stall, std::chrono::milliseconds limit)
    : m_stall(stall), m_limit(limit)
{
}

bool ModelHTTPDownloader::isAllowed(const QUrl& url)
{
    return EphemeralNetwork::isAllowedUrl(url);
}

ModelDownload ModelHTTPDownloader::fetch(const QUrl& url, std::int64_t expectedBytes, const QString& folder,
                                         const Progress& progress, const CancellationToken& cancellation)
{
    if (!isAllowed(url))
        throw TextAIError::message(l10n(u"The model address is not allowed: %@", {url.toDisplayString()}));
    if (cancellation.isCancelled())
        throw TextAICancelled();

    auto file = std::make_unique<QTemporaryFile>(folder + QStringLiteral("/.download-XXXXXX"));
    file->setAutoRemove(false);
    if (!file->open())
        throw TextAIError::message(file->errorString());
    const QString path = file->fileName();
    // Every way out but success removes the partial file.
    struct Partial {
        QTemporaryFile* file;
        bool kept = false;
        ~Partial()
        {
            if (!kept)
                file->remove();
        }
    } partial{file.get()};

    const auto keep = [&](int status) {
        if (!file->flush())
            throw TextAIError::message(file->errorString());
        file->close();
        partial.kept = true;
        return ModelDownload{path, status};
    };

    EphemeralNetwork network;
    NetworkRequest request;
    request.url = url;
    request.redirects = NetworkRequest::Redirects::noLessSafe;
    request.transferTimeout = int(m_stall.count());
    request.readBufferSize = bufferBytes;

    std::unique_ptr<NetworkReply> reply(network.send(request));
    QEventLoop loop;
    QString failure;
    bool cancelled = false;
    bool overTime = false;
    qint64 written = 0;
    // A body longer than the file it stands for would fill the disk until the time limit: the
    // transfer stops at the first byte too many.
    bool oversized = false;
    const auto drain = [&] {
        while (reply->bytesAvailable() > 0) {
            const QByteArray chunk = reply->read(bufferBytes);
            if (chunk.isEmpty())
                break;
            if (written + chunk.size() > expectedBytes) {
                oversized = true;
                reply->abort();
                return;
            }
            if (file->write(chunk) != chunk.size()) {
                failure = file->errorString();
                reply->abort();
                return;
            }
            written += chunk.size();
            // Only a successful answer's body is the file.
            if (progress)
                progress(written);
        }
    };
    QObject::connect(reply.get(), &NetworkReply::readyRead, &loop, drain);
    QObject::connect(reply.get(), &NetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (cancellation.isCancelled()) {
            cancelled = true;
            reply->abort();
        }
    });
    poll.start(cancellationPollMs);
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
        overTime = true;
        reply->abort();
    });
    deadline.start(m_limit);
    if (!reply->isFinished())
        loop.exec();
    if (failure.isEmpty() && !cancelled && !oversized)
        drain();
    if (cancelled || cancellation.isCancelled())
        throw TextAICancelled();
    if (!failure.isEmpty())
        throw TextAIError::message(failure);
    const int status = reply->status();
    if (oversized) {
        // Another answer's body is not the file: its status tells the caller what went wrong.
        const int code = status;
        if (code < 200 || code > 299)
            return keep(code);
        throw TextAIError::message(l10n(u"The download is larger than the file's %@ bytes.", {QString::number(expectedBytes)}));
    }
    if (overTime)
        throw TextAIError::message(l10n(u"The model download took too long."));
    // An answer with a status of its own (a 404, say) is the caller's to judge; a transfer broken
    // off (a stall, a cut connection, a body shorter than announced) fails here.
    const NetworkError error = reply->error();
    if (error != NetworkError::none && (status == 0 || int(error) < int(NetworkError::contentAccessDenied)))
        throw TextAIError::network(reply->errorString());
    return keep(status);
}

} // namespace kavel
