/*
 * Puts file content and folder entries on the disk and gives new files a name that is still free.
 * makeNewFile carries the main path: a callback fills a hidden temporary, which is flushed, linked
 * to its final name and followed by a flush of the folder. writeNewFile is that path with writeAll
 * as the callback.
 */
#include "persistence/FileSync.h"

#include "persistence/BackupError.h"
#include "foundation/l10n/SystemErrorText.h"

#include <QFile>
#include <QDir>
#include <QFileDevice>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace kavel::FileSync {

namespace {

const QString partSuffix = QStringLiteral(".part");

FileSystemError failure(const QString& path, int error)
{
    return FileSystemError(path + QStringLiteral(": ") + systemErrorText(error));
}

void sync(const QString& path, int flags)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), flags | O_CLOEXEC);
    if (fd < 0)
        throw failure(path, errno);
    const int rc = ::fsync(fd);
    // Kept before close, which may overwrite errno.
    const int error = errno;
    ::close(fd);
    if (rc != 0)
        throw failure(path, error);
}

} // namespace

void syncFile(const QString& path)
{
    sync(path, O_RDONLY);
}

void syncFile(QFileDevice& file)
{
    if (!file.flush())
        throw FileSystemError(file.errorString());
    if (::fsync(file.handle()) != 0)
        throw failure(file.fileName(), errno);
}

void writeAll(QFileDevice& file, const QByteArray& data)
{
    // Bytes still in Qt's buffer go first, otherwise they would land after `data`.
    if (!file.flush())
        throw FileSystemError(file.errorString());
    const char* bytes = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t written = ::write(file.handle(), bytes, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        // A write that returns 0 sets no errno, so EIO stands for it.
        if (written <= 0)
            throw failure(file.fileName(), written < 0 ? errno : EIO);
        // A write may take only a part: with 4 of 10 bytes written, the next round starts at byte
        // 4 with 6 left.
        bytes += written;
        left -= written;
    }
}

void syncFolder(const QString& path)
{
    sync(path, O_RDONLY | O_DIRECTORY);
}

QString writeNewFile(const QString& folder, const QString& stem, const QString& suffix, const QByteArray& data)
{
    return makeNewFile(folder, stem, suffix, [&data](QFileDevice& part) { writeAll(part, data); });
}

QString makeNewFile(const QString& folder, const QString& stem, const QString& suffix,
                    const std::function<void(QFileDevice& part)>& write)
{
    const QDir dir(folder);
    // Made 0600 by QTemporaryFile, whatever the umask; removed on every way out.
    QTemporaryFile part(dir.filePath(u'.' + stem + QStringLiteral("-XXXXXX") + partSuffix));
    if (!part.open())
        throw FileSystemError(part.errorString());
    write(part);
    // Flushed before the link, so that the final name never stands for content that is not on the
    // disk yet.
    syncFile(part);
    const QByteArray from = QFile::encodeName(part.fileName());
    // With stem "log" and suffix ".json" the names tried are log.json, log-2.json, log-3.json.
    for (int n = 1;; ++n) {
        const QString name = n == 1 ? QString(stem + suffix) : QString(stem + u'-' + QString::number(n) + suffix);
        const QString path = dir.filePath(name);
        // Unlike rename, link never replaces an existing file. The content keeps this second name
        // when `part` removes the temporary one.
        if (::link(from.constData(), QFile::encodeName(path).constData()) == 0) {
            syncFolder(folder);
            return path;
        }
        if (errno != EEXIST)
            throw failure(path, errno);
    }
}

bool isPartName(const QString& name)
{
    static const QRegularExpression part(QStringLiteral("^\\..+-[A-Za-z0-9]{6}\\.part$"));
    return part.match(name).hasMatch();
}

} // namespace kavel::FileSync
