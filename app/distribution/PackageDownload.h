#pragma once

#include "distribution/OnceCompletion.h"
#include "distribution/UpdateFeed.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QFile;

namespace kavel {

class EphemeralNetwork;
class NetworkReply;

// The outcome of a download: the verified package's path, or the text saying why there is none
// (the partial file is gone then).
struct PackageDownloadResult {
    std::optional<QString> path;
    QString error;
};

// Downloads one release's package into a folder as a partial file of at most the declared size,
// checks its Ed25519 signature and only then gives it its name. Nothing downloaded is run or
// made executable.
class PackageDownload final : public QObject {
    Q_OBJECT
public:
    using Completion = std::function<void(const PackageDownloadResult&)>;

    PackageDownload(UpdateRelease::Package package, QByteArray publicKey, QString folder, Completion completion,
                    std::optional<QByteArray> tls = std::nullopt, QObject* parent = nullptr);
    ~PackageDownload() override;

    // The URL's last segment cleaned to letters, digits, ".", "-" and "_" without a leading dot;
    // a fallback name when nothing is left. It never names another folder.
    static QString fileName(const QUrl& url);

    void start();
    void cancel();
    // Bytes written so far, and the declared size.
    qint64 received() const { return m_written; }
    qint64 expected() const { return m_package.size; }

Q_SIGNALS:
    void progressed();

private:
    void write();
    void judge();
    void fail(const QString& error);
    void finish(const PackageDownloadResult& result);
    void stop();

    UpdateRelease::Package m_package;
    QByteArray m_publicKey;
    QString m_folder;
    OnceCompletion<PackageDownloadResult> m_completion;
    std::optional<QByteArray> m_tls;
    EphemeralNetwork* m_network;
    QPointer<NetworkReply> m_reply;
    std::unique_ptr<QFile> m_partial;
    qint64 m_written = 0;
};

} // namespace kavel
