#include "persistence/BackupService.h"

#include "persistence/BackupError.h"
#include "persistence/FileSync.h"
#include "persistence/PrivateFiles.h"
#include "foundation/core/Calendar.h"
#include "foundation/core/Json.h"
#include "foundation/core/UuidText.h"
#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/ByteCountText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStorageInfo>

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

// The "yyyy-MM-dd" in a generated name, which follows the prefix.
QString dateOfName(const QString& name, const QString& prefix)
{
    return name.mid(prefix.size(), 10);
}

std::optional<qint64> systemFreeSpace(const QString& folder)
{
    const QStorageInfo volume(folder);
    if (!volume.isValid() || !volume.isReady() || volume.bytesAvailable() < 0)
        return std::nullopt;
    return volume.bytesAvailable();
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

BackupService::BackupService(QString directory, FreeSpaceProbe freeSpace)
    : m_directory(std::move(directory)), m_freeSpace(freeSpace ? std::move(freeSpace) : FreeSpaceProbe(systemFreeSpace))
{
}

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

bool BackupService::isIntact(const QString& path)
{
    // The file form puts the snapshot between the members that sort before it and "version",
    // the last one; at the top level only they are indented by exactly four spaces.
    static const QByteArray snapshotMember("\n    \"snapshot\": {");
    static const QByteArray versionMember("\n    \"version\": ");
    static const QByteArray snapshotEnd("\n    },");
    constexpr qint64 headSize = 65536;
    constexpr qint64 tailSize = 4096;
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > maximumFileSize)
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = file.size();
    const QByteArray head = file.read(std::min(size, headSize));
    const qint64 tailStart = std::max<qint64>(0, size - tailSize);
    if (!file.seek(tailStart))
        return false;
    const QByteArray tail = file.read(size - tailStart);
    if (file.error() != QFileDevice::NoError || head.size() != std::min(size, headSize) || tailStart + tail.size() != size)
        return false;

    const qsizetype snapshotAt = head.indexOf(snapshotMember);
    const qsizetype versionAt = tail.lastIndexOf(versionMember);
    if (snapshotAt < 0 || versionAt < snapshotEnd.size() ||
        tail.mid(versionAt - snapshotEnd.size(), snapshotEnd.size()) != snapshotEnd ||
        tailStart + versionAt <= snapshotAt + snapshotMember.size())
        return false;
    try {
        // The members around the snapshot form a document of their own; an empty log stands in
        // for the snapshot so that the same reading and validation judge them.
        QJsonObject members = json::parse(head.left(snapshotAt) + tail.mid(versionAt)).toObject();
        members.insert(QStringLiteral("snapshot"), WorklogSnapshot{}.toJson());
        BackupDocument::fromJson(members).validate();
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

void BackupService::write(const BackupDocument& document, const QString& fileName)
{
    write(encode(document), fileName);
}

void BackupService::write(const QByteArray& data, const QString& fileName)
{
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

void BackupService::saveDaily(const BackupDocument& document, Date now, qint64 spaceToLeave)
{
    makeDirectory(m_directory);
    if (hasDaily(now))
        return;
    const QString today = dayText(now);
    const QString name = dailyPrefix + today + QStringLiteral(".kavelworklog");
    const QByteArray data = encode(document);
    // The store's own write comes first: a backup that would leave it no room is not written.
    if (const std::optional<qint64> free = m_freeSpace(m_directory); free && *free < data.size() + spaceToLeave)
        throw FileSystemError(l10n(u"Auf dem Datenträger ist nicht genug Platz für die heutige Sicherung (%@) und das "
                                   u"nächste Speichern der Daten; frei sind %@. Das Speichern der Daten geht vor.",
                                   {byteCountText(data.size()), byteCountText(*free)}));
    write(data, name);
    prune(dailyPrefix, 7, false, today, name);
}

void BackupService::saveScheduled(const BackupDocument& document, Date now, const QString& slot)
{
    if (slot != QStringLiteral("Morgen") && slot != QStringLiteral("Abend"))
        throw BackupError::invalid();
    makeDirectory(m_directory);
    const QString today = dayText(now);
    const QString name = scheduledPrefix + today + u'-' + slot + QStringLiteral(".kavelworklog");
    QString written;
    if (!QFileInfo::exists(QDir(m_directory).filePath(name))) {
        write(document, name);
        written = name;
    }
    prune(scheduledPrefix, 28, true, today, written);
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

void BackupService::prune(const QString& prefix, std::size_t keep, bool scheduled, const QString& today,
                          const QString& written)
{
    // A backup dated after today was made while the clock ran ahead, or the clock runs behind now:
    // either way it must not push out today's and the days before, so it is counted apart and
    // kept; once its day has come it is pruned like any other. The file just written always stays.
    QStringList names;
    for (const QString& path : available()) {
        const QString name = QFileInfo(path).fileName();
        if (name.startsWith(prefix) && isGeneratedName(name, scheduled) && name != written &&
            dateOfName(name, prefix) <= today)
            names.append(name);
    }
    std::size_t readable = written.isEmpty() ? 0 : 1;
    if (std::size_t(names.size()) + readable <= keep)
        return;
    if (scheduled)
        std::stable_sort(names.begin(), names.end(), scheduledOrderLess);
    else
        std::sort(names.begin(), names.end(), std::greater<>());
    // Only backups that can be restored count: a damaged file never takes the place of a good
    // one. Once `keep` intact backups are found, everything older goes, damaged or not; a
    // damaged file newer than that stays, so that nothing is lost that might still be rescued.
    const QDir dir(m_directory);
    qsizetype i = 0;
    for (; i < names.size() && readable < keep; ++i) {
        if (isIntact(dir.filePath(names[i])))
            ++readable;
    }
    for (; i < names.size(); ++i) {
        QFile file(dir.filePath(names[i]));
        if (!file.remove())
            throw FileSystemError(file.errorString());
    }
}

} // namespace kavel
