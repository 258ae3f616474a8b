#include "distribution/PackageDownload.h"

#include "distribution/Ed25519Signature.h"
#include "foundation/network/EphemeralNetwork.h"
#include "distribution/VantelFeedTransfer.h"
#include "foundation/l10n/AppLocalization.h"
#include "foundation/core/OwnFolders.h"
#include "foundation/l10n/ModuleFailureText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

namespace kavel {

namespace {
constexpr QFile::Permissions packagePermissions =
    QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;

// `name`, or "name-2.ext", "name-3.ext"… when a file of that name is there already.
QString freePath(const QDir& folder, const QString& name)
{
    const QFileInfo info(name);
    const QString stem = info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    QString candidate = name;
    for (int n = 2; folder.exists(candidate); ++n)
        candidate = stem + u'-' + QString::number(n) + suffix;
    return folder.filePath(candidate);
}
} // namespace

QString PackageDownload::fileName(const QUrl& url)
{
    const QString segment = url.path(QUrl::FullyDecoded).section(u'/', -1);
    QString name;
    for (const QChar c : segment) {
        const bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'.'
                           || c == u'-' || c == u'_';
        name += plain ? c : u'_';
    }
    while (name.startsWith(u'.'))
        name.remove(0, 1);
    if (name.isEmpty() || name.count(u'_') == name.size())
        return QStringLiteral("KavelWorklog-update");
    return name;
}

PackageDownload::PackageDownload(UpdateRelease::Package package, QByteArray publicKey, QString folder,
                                 Completion completion, std::optional<QByteArray> tls, QObject* parent)
    : QObject(parent), m_package(std::move(package)), m_publicKey(std::move(publicKey)), m_folder(std::move(folder)),
      m_completion(std::move(completion)), m_tls(std::move(tls)), m_network(new EphemeralNetwork(this))
{
}

PackageDownload::~PackageDownload()
{
    m_completion.cancel();
    stop();
}

void PackageDownload::start()
{
    if (m_completion.isFinished() || m_reply)
        return;
    const QDir folder(m_folder);
    if (!VantelFeedEndpoint::isAllowedScheme(m_package.url)) {
        QTimer::singleShot(0, this, [this] { fail(l10n(u"The package address is not secure.")); });
        return;
    }
    m_partial = std::make_unique<QFile>(freePath(folder, fileName(m_package.url) + QStringLiteral(".partial")));
    if (makeOwnFolders(m_folder) || !m_partial->open(QIODevice::WriteOnly | QIODevice::Truncate)
        || !m_partial->setPermissions(packagePermissions)) {
        QTimer::singleShot(0, this, [this] { fail(l10n(u"The package could not be saved in the download folder.")); });
        return;
    }
    NetworkRequest request;
    request.url = m_package.url;
    // Unlike the feed, the package may move to another https address.
    request.redirects = NetworkRequest::Redirects::noLessSafe;
    request.transferTimeout = 30'000;
    request.trustedCertificates = m_tls;
    m_reply = m_network->send(request);
    connect(m_reply, &NetworkReply::readyRead, this, &PackageDownload::write);
    connect(m_reply, &NetworkReply::finished, this, &PackageDownload::judge);
}

void PackageDownload::write()
{
    if (m_completion.isFinished() || !m_reply)
        return;
    // Never more than declared: one byte over is enough to know.
    const QByteArray chunk = m_reply->read(m_package.size + 1 - m_written);
    if (m_written + chunk.size() > m_package.size) {
        fail(l10n(u"The download is larger than announced. It was deleted."));
        return;
    }
    if (m_partial->write(chunk) != chunk.size()) {
        fail(l10n(u"The package could not be saved in the download folder."));
        return;
    }
    m_written += chunk.size();
    Q_EMIT progressed();
}

void PackageDownload::judge()
{
    if (m_completion.isFinished() || !m_reply)
        return;
    write();
    if (m_completion.isFinished())
        return;
    const int status = m_reply->status();
    if (m_reply->error() != NetworkError::none && status == 0) {
        fail(m_reply->errorString());
        return;
    }
    if (status != 200) {
        fail(l10n(u"The download failed with HTTP %@.", {QString::number(status)}));
        return;
    }
    if (m_written != m_package.size) {
        fail(l10n(u"The download is shorter than announced. It was deleted."));
        return;
    }
    m_partial->close();
    QString missing;
    if (!verifyEd25519File(m_publicKey, m_package.signature, m_partial->fileName(), &missing)) {
        fail(missing.isEmpty() ? l10n(u"The package's signature is not valid. It was deleted.")
                               : moduleFailureText(missing));
        return;
    }
    const QString path = freePath(QDir(m_folder), fileName(m_package.url));
    if (!m_partial->rename(path)) {
        fail(l10n(u"The package could not be saved in the download folder."));
        return;
    }
    m_partial.reset();
    finish({path, {}});
}

void PackageDownload::fail(const QString& error)
{
    if (m_partial) {
        m_partial->close();
        m_partial->remove();
        m_partial.reset();
    }
    finish({std::nullopt, error});
}

void PackageDownload::finish(const PackageDownloadResult& result)
{
    if (!m_completion.finish())
        return;
    stop();
    m_completion.call(result);
}

void PackageDownload::cancel()
{
    m_completion.cancel();
    stop();
}

void PackageDownload::stop()
{
    EphemeralNetwork::discard(m_reply, this);
    if (m_partial) {
        m_partial->close();
        m_partial->remove();
        m_partial.reset();
    }
}

} // namespace kavel
