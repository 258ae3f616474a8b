#include "persistence/BackupService.h"

#include "persistence/BackupError.h"
#include "persistence/FileSync.h"
#include "persistence/PrivateFiles.h"
#include "foundation/core/Calendar.h"
#include "foundation/core/Json.h"
#include "foundation/core/UuidText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace kavel {

namespace {

const QString dailyPrefix = QStringLiteral("Tag-");
const QString scheduledPrefix = QStringLiteral("Zeitplan-");

void makeDirectory(const QString& directory)
{
    if (PrivateFiles::makeFolder(directory))
        throw FileSystemError(QStringLiteral("The folder ") + directory + QStringLiteral(" could not be created."));
}

// Only names this service generates are ever pruned, never a user's own file that shares a prefix.
bool isGeneratedName(const QString& name, bool scheduled)
{
    static const QRegularExpression daily(QStringLiteral("^Tag-\\d{4}-\\d{2}-\\d{2}\\.kavelworklog$"));
    static const QRegularExpression slot(
        QStringLiteral("^Zeitplan-\\d{4}-\\d{2}-\\d{2}-(Morgen|Abend)\\.kavelworklog$"));
    return (scheduled ? slot : daily).match(name).hasMatch();
}

QString dayKeyOfScheduled(const QString& fileName)
{
    const QString stem = QFileInfo(fileName).completeBaseName();
    QStringList pieces = stem.split(u'-', Qt::SkipEmptyParts);
    if (!pieces.isEmpty())
        pieces.removeLast();
    return pieces.join(u'-');
}

} // namespace

QString BackupService::dayText(Date now)
{
    return Calendar(QTimeZone::systemTimeZone()).localDate(now).toString(QStringLiteral("yyyy-MM-dd"));
}

bool BackupService::scheduledOrderLess(const QString& a, const QString& b)
{
    const QString ka = dayKeyOfScheduled(a);
    const QString kb = dayKeyOfScheduled(b);
    if (ka != kb)
        return ka > kb;
    // Within a day the evening backup comes first. Names with neither ending rank between the
    // two, so the order stays a strict weak ordering whatever the folder holds.
    const auto rank = [](const QString& name) {
        const QString stem = QFileInfo(name).completeBaseName();
        return stem.endsWith(QStringLiteral("-Abend")) ? 0 : (stem.endsWith(QStringLiteral("-Morgen")) ? 2 : 1);
    };
    return rank(a) < rank(b);
}

QByteArray BackupService::encode(const BackupDocument& document)
{
    document.validate();
    const QByteArray data = document.prettyJson();
    if (data.size() > maximumFileSize)
        throw BackupError::tooLarge();
    return data;
}

BackupDocument BackupService::decode(const QByteArray& data)
{
    if (data.size() > maximumFileSize)
        throw BackupError::tooLarge();
    return BackupDocument::fromJson(json::parse(data)).validated();
}

BackupDocument BackupService::read(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        throw FileSystemError(QStringLiteral("Not a regular file: ") + path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileSystemError(file.errorString());
    // Never more than one byte beyond the limit is read, whatever the file claims its size is.
    const QByteArray data = file.read(maximumFileSize + 1);
    if (file.error() != QFileDevice::NoError)
        throw FileSystemError(file.errorString());
    return decode(data);
}

void BackupService::write(const BackupDocument& document, const QString& fileName)
{
    const QByteArray data = encode(document);
    QSaveFile file(QDir(m_directory).filePath(fileName));
    if (!file.open(QIODevice::WriteOnly) || !PrivateFiles::restrict(file))
        throw FileSystemError(file.errorString());
    FileSync::writeAll(file, data);
    if (!file.commit())
        throw FileSystemError(file.errorString());
}

bool BackupService::hasDaily(Date now) const
{
    return QFileInfo::exists(QDir(m_directory).filePath(dailyPrefix + dayText(now) + QStringLiteral(".kavelworklog")));
}

void BackupService::saveDaily(const BackupDocument& document, Date now)
{
    makeDirectory(m_directory);
    if (hasDaily(now))
        return;
    const QString name = dailyPrefix + dayText(now) + QStringLiteral(".kavelworklog");
    write(document, name);
    prune(dailyPrefix, 7, false, name);
}

void BackupService::saveScheduled(const BackupDocument& document, Date now, const QString& slot)
{
    if (slot != QStringLiteral("Morgen") && slot != QStringLiteral("Abend"))
        throw BackupError::invalid();
    makeDirectory(m_directory);
    const QString name = scheduledPrefix + dayText(now) + u'-' + slot + QStringLiteral(".kavelworklog");
    QString written;
    if (!QFileInfo::exists(QDir(m_directory).filePath(name))) {
        write(document, name);
        written = name;
    }
    prune(scheduledPrefix, 28, true, written);
}

void BackupService::saveBeforeRestore(const BackupDocument& document)
{
    makeDirectory(m_directory);
    write(document, QStringLiteral("Vor-Wiederherstellung-") + uuidText(QUuid::createUuid()) +
                        QStringLiteral(".kavelworklog"));
}

void BackupService::saveBeforeReferenceChange(const BackupDocument& document)
{
    makeDirectory(m_directory);
    write(document, QString::fromUtf8("Vor-Verweisänderung-") + uuidText(QUuid::createUuid()) +
                        QStringLiteral(".kavelworklog"));
}

QStringList BackupService::available() const
{
    // QDir lists an unreadable folder as an empty one; pruning would then silently keep every
    // file. The file system's own answer tells a missing folder from one that cannot be read.
    namespace fs = std::filesystem;
    const fs::path folder(QFile::encodeName(m_directory).toStdString());
    const auto failed = [this](const std::error_code& ec) {
        return FileSystemError(m_directory + QStringLiteral(": ") + QString::fromLocal8Bit(ec.message()));
    };
    std::error_code ec;
    if (fs::status(folder, ec).type() == fs::file_type::not_found)
        return {};
    fs::directory_iterator it(folder, ec);
    if (ec)
        throw failed(ec);
    QStringList names;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code typeError;
        if (!it->is_regular_file(typeError))
            continue;
        const QString name = QFile::decodeName(QByteArray::fromStdString(it->path().filename().native()));
        if (QFileInfo(name).suffix() == fileExtension)
            names.append(name);
    }
    if (ec)
        throw failed(ec);
    const QDir dir(m_directory);
    std::sort(names.begin(), names.end(), std::greater<>());
    QStringList paths;
    for (const QString& n : names)
        paths.append(dir.filePath(n));
    return paths;
}

void BackupService::prune(const QString& prefix, std::size_t keep, bool scheduled, const QString& written)
{
    QStringList names;
    for (const QString& path : available()) {
        const QString name = QFileInfo(path).fileName();
        if (name.startsWith(prefix) && isGeneratedName(name, scheduled))
            names.append(name);
    }
    if (scheduled)
        std::stable_sort(names.begin(), names.end(), scheduledOrderLess);
    else
        std::sort(names.begin(), names.end(), std::greater<>());
    if (names.size() <= qsizetype(keep))
        return;
    // Only backups that can be restored count: a damaged file never takes the place of a good
    // one. Once `keep` readable backups are found, everything older goes, damaged or not; a
    // damaged file newer than that stays, so that nothing is lost that might still be rescued.
    const QDir dir(m_directory);
    std::size_t readable = 0;
    qsizetype i = 0;
    for (; i < names.size() && readable < keep; ++i) {
        if (names[i] == written) {
            ++readable;
            continue;
        }
        try {
            (void)read(dir.filePath(names[i]));
            ++readable;
        } catch (const std::exception&) {
        }
    }
    for (; i < names.size(); ++i) {
        QFile file(dir.filePath(names[i]));
        if (!file.remove())
            throw FileSystemError(file.errorString());
    }
}

} // namespace kavel
