#include "persistence/BackupService.h"

#include "persistence/BackupError.h"
#include "persistence/BackupFileHead.h"
#include "persistence/DatabaseWorklogPersistence.h"
#include "persistence/FileSync.h"
#include "persistence/LeftoverFiles.h"
#include "persistence/PrivateFiles.h"
#include "foundation/core/Calendar.h"
#include "foundation/core/Json.h"
#include "foundation/core/UuidText.h"
#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/ByteCountText.h"
#include "foundation/l10n/SystemErrorText.h"

#include <AppInfo.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStorageInfo>
#include <QTemporaryFile>
#include <QHash>
#include <QThreadPool>

#include <algorithm>
#include <mutex>
#include <filesystem>
#include <system_error>

#include <cstdio>

#include <sys/stat.h>

namespace kavel {

namespace {

const QString dailyPrefix = QStringLiteral("Tag-");
const QString scheduledPrefix = QStringLiteral("Zeitplan-");

void makeDirectory(const QString& directory)
{
    if (PrivateFiles::makeFolder(directory))
        throw FileSystemError(QStringLiteral("The folder ") + directory + QStringLiteral(" could not be created."));
}

// Only names this service generates are ever pruned, never a user's own file that shares a prefix;
// a backup file and a copy of the store count alike.
bool isGeneratedName(const QString& name, bool scheduled)
{
    static const QRegularExpression daily(QStringLiteral("^Tag-\\d{4}-\\d{2}-\\d{2}\\.(kavelworklog|store)$"));
    static const QRegularExpression slot(
        QStringLiteral("^Zeitplan-\\d{4}-\\d{2}-\\d{2}-(Morgen|Abend)\\.(kavelworklog|store)$"));
    return (scheduled ? slot : daily).match(name).hasMatch();
}

// The names of the copies of the store this program keeps in the folder, which alone of the files
// with that extension are backups: the daily, scheduled, safety and exit ones.
bool isStoreCopyName(const QString& name)
{
    static const QRegularExpression copy(QStringLiteral(
        "^(Tag-\\d{4}-\\d{2}-\\d{2}|Zeitplan-\\d{4}-\\d{2}-\\d{2}-(Morgen|Abend)|"
        "Vor-(Wiederherstellung|Verweis\u00e4nderung)-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}|"
        "KavelWorklog-Session-Backup-\\d{4}-\\d{2}-\\d{2}-\\d{6}(-\\d+)?)\\.store$"));
    return copy.match(name).hasMatch();
}

// When the file was last written; a copy of the store counts as made then.
std::optional<Date> modificationOf(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return Date::fromUnixSeconds(double(info.st_mtim.tv_sec) + double(info.st_mtim.tv_nsec) / 1e9);
}

QString dailyStem(Date now)
{
    return QStringLiteral("Tag-") + BackupService::dayText(now);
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

// What a write into the folder leaves behind when the process is killed in its middle: the hidden
// part of a new file (FileSync::writeNewFile) and the temporary of a backup's QSaveFile, which is
// the backup's own name and six letters or digits.
bool isLeftoverName(const QString& name)
{
    static const QRegularExpression saveFile(QStringLiteral(
        "^(Tag-\\d{4}-\\d{2}-\\d{2}|Zeitplan-\\d{4}-\\d{2}-\\d{2}-(Morgen|Abend)|"
        "Vor-(Wiederherstellung|Verweis\u00e4nderung)-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12})"
        "\\.kavelworklog\\.[A-Za-z0-9]{6}$"));
    return FileSync::isPartName(name) || saveFile.match(name).hasMatch();
}

QStringList backupFiles(const QString& directory)
{
    // QDir lists an unreadable folder as an empty one; pruning would then silently keep every
    // file. The file system's own answer tells a missing folder from one that cannot be read.
    namespace fs = std::filesystem;
    const fs::path folder(QFile::encodeName(directory).toStdString());
    const auto failed = [&directory](const std::error_code& ec) {
        return FileSystemError(directory + QStringLiteral(": ") + QString::fromLocal8Bit(ec.message()));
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
        if (QFileInfo(name).suffix() == BackupService::fileExtension || isStoreCopyName(name))
            names.append(name);
        else if (isLeftoverName(name))
            LeftoverFiles::removeIfStale(QFile::decodeName(QByteArray::fromStdString(it->path().native())));
    }
    if (ec)
        throw failed(ec);
    const QDir dir(directory);
    std::sort(names.begin(), names.end(), std::greater<>());
    QStringList paths;
    for (const QString& n : names)
        paths.append(dir.filePath(n));
    return paths;
}

} // namespace

// What pruning knows of a folder's backups: whether each file can be restored, as it was when it
// was read (its size and modification time), shared with the checks that run elsewhere; and the
// one prune at a time.
struct BackupService::Verdicts {
    struct Stamp {
        qint64 size = 0;
        std::int64_t modified = 0; // nanoseconds

        friend bool operator==(const Stamp&, const Stamp&) = default;
    };
    struct Verdict {
        Stamp stamp;
        bool intact = false;
        // When an intact backup was made.
        std::optional<Date> created;
    };

    std::mutex pruning;
    std::mutex guard;
    QHash<QString, Verdict> byName;

    static std::optional<Stamp> stampOf(const QString& path)
    {
        struct stat info {};
        if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
            return std::nullopt;
        return Stamp{qint64(info.st_size), std::int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
    }

    // The verdict of the file as it is now, if it was judged as it is.
    std::optional<Verdict> verdict(const QString& path)
    {
        const std::optional<Stamp> stamp = stampOf(path);
        if (!stamp)
            return Verdict{};
        const std::lock_guard lock(guard);
        const auto found = byName.constFind(QFileInfo(path).fileName());
        if (found == byName.cend() || !(found->stamp == *stamp))
            return std::nullopt;
        return *found;
    }

    std::optional<bool> known(const QString& path)
    {
        const std::optional<Verdict> v = verdict(path);
        return v ? std::optional<bool>(v->intact) : std::nullopt;
    }

    void remember(const QString& path, std::optional<Stamp> stamp, std::optional<Date> created)
    {
        if (!stamp)
            return;
        const std::lock_guard lock(guard);
        byName.insert(QFileInfo(path).fileName(), {*stamp, created.has_value(), created});
    }

    // Reads the file whole; a file that changes while it is read is judged again next time.
    std::optional<Date> check(const QString& path)
    {
        const std::optional<Stamp> before = stampOf(path);
        std::optional<Date> created;
        try {
            created = read(path).created;
        } catch (const std::exception&) {
        }
        if (stampOf(path) == before)
            remember(path, before, created);
        return created;
    }
};

namespace {

// What a row of the data pane shows of a backup, told without reading the log: a copy of the
// store is as large as the log and was made when it was written, and a look at its header tells
// it from another file; a backup file tells its time in its first lines. Whether either restores,
// a restore and a prune find out. Undecided for a file in a shape only reading it whole tells.
BackupFileHead glanceAt(const QString& path)
{
    using Verdict = BackupFileHead::Verdict;
    if (BackupService::isStoreCopy(path)) {
        if (!DatabaseWorklogPersistence::holdsStoreSchema(path))
            return {Verdict::noBackup, std::nullopt};
        const std::optional<Date> made = modificationOf(path);
        return {made ? Verdict::backup : Verdict::noBackup, made};
    }
    return BackupFileHead::read(path, BackupService::maximumFileSize, AppInfo::buildNumber());
}

} // namespace

std::optional<Date> WorklogBackup::created(const QString& path) const
{
    if (const BackupFileHead glance = glanceAt(path); glance.verdict != BackupFileHead::Verdict::undecided)
        return glance.created;
    try {
        return BackupService::read(path).created;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

BackupService::BackupService(QString directory, FreeSpaceProbe freeSpace, CheckRunner checks)
    : m_directory(std::move(directory)), m_freeSpace(freeSpace ? std::move(freeSpace) : FreeSpaceProbe(systemFreeSpace)),
      m_checks(checks ? std::move(checks) : CheckRunner([](const std::function<void()>& task) { task(); })),
      m_verdicts(std::make_shared<Verdicts>())
{
}

BackupService::~BackupService() = default;

BackupService::CheckRunner BackupService::checkOnThreadPool()
{
    return [](std::function<void()> task) {
        QThreadPool::globalInstance()->start([task = std::move(task)] {
            try {
                task();
            } catch (const std::exception&) {
                // A deletion that failed here is tried again, and reported, by the next prune.
            }
        });
    };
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
    // The size first: a log past the limit is never encoded only to be refused.
    if (!document.prettyJsonFits(maximumFileSize))
        throw BackupError::tooLarge();
    QByteArray data = document.prettyJson();
    if (data.size() > maximumFileSize)
        throw BackupError::tooLarge();
    return data;
}

BackupDocument BackupService::decode(const QByteArray& data)
{
    if (data.size() > maximumFileSize)
        throw BackupError::tooLarge();
    BackupDocument document = BackupDocument::fromJson(json::parse(data));
    document.validate();
    return document;
}

bool BackupService::isStoreCopy(const QString& path)
{
    return QFileInfo(path).suffix() == storeCopyExtension;
}

BackupDocument BackupService::read(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        throw FileSystemError(QStringLiteral("Not a regular file: ") + path);
    if (isStoreCopy(path)) {
        // The copy holds the log alone: it was made when it was written, and it names no calendar.
        BackupDocument document = BackupDocument::make(DatabaseWorklogPersistence::readStoreCopy(path), std::nullopt,
                                                       modificationOf(path).value_or(Date{}));
        document.validate();
        return document;
    }
    // A file that says it is larger than the limit is not read at all.
    if (info.size() > maximumFileSize)
        throw BackupError::tooLarge();
    QJsonValue parsed;
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw FileSystemError(file.errorString());
        // Never more than one byte beyond the limit is read, whatever the file claims its size is.
        const QByteArray data = file.read(maximumFileSize + 1);
        if (file.error() != QFileDevice::NoError)
            throw FileSystemError(file.errorString());
        if (data.size() > maximumFileSize)
            throw BackupError::tooLarge();
        parsed = json::parse(data);
    }
    // The bytes went above, and the parsed form goes before the check: the two largest forms of a
    // backup are never held at once with the document.
    BackupDocument document = BackupDocument::fromJson(std::exchange(parsed, QJsonValue()));
    document.validate();
    return document;
}

bool BackupService::isIntact(const QString& path)
{
    try {
        (void)read(path);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

BackupService::Kept BackupService::keptAs(const QString& fileName)
{
    return isStoreCopy(fileName) ? Kept::storeCopy : Kept::file;
}

QString BackupService::keep(const BackupDocument& document, const QString& stem, const StoreCopy* copy,
                            std::optional<qint64> spaceToLeave)
{
    document.validate();
    const bool asCopy = !document.prettyJsonFits(maximumFileSize);
    if (asCopy && !copy)
        throw BackupError::tooLarge();
    const QByteArray data = asCopy ? QByteArray() : document.prettyJson();
    if (data.size() > maximumFileSize)
        throw BackupError::tooLarge();
    const qint64 bytes = asCopy ? copy->size : data.size();
    // A copy is as large as the store it copies, whatever kind of backup it is: it always leaves
    // the room a save of that store needs.
    if (asCopy)
        spaceToLeave = std::max(spaceToLeave.value_or(0), spaceForStoreSave(copy->size));
    // The store's own write comes first: a backup that would leave it no room is not written.
    if (const std::optional<qint64> free = spaceToLeave ? m_freeSpace(m_directory) : std::nullopt;
        free && *free < bytes + *spaceToLeave) {
        const QStringList figures{byteCountText(bytes), byteCountText(*free)};
        throw FileSystemError(
            stem.startsWith(dailyPrefix)
                ? l10n(u"Auf dem Datenträger ist nicht genug Platz für die heutige Sicherung (%@) und das nächste "
                       u"Speichern der Daten; frei sind %@. Das Speichern der Daten geht vor.",
                       figures)
                : l10n(u"Auf dem Datenträger ist nicht genug Platz für die Sicherung (%@) und das nächste Speichern "
                       u"der Daten; frei sind %@. Das Speichern der Daten geht vor.",
                       figures));
    }
    const QString name = stem + u'.' + (asCopy ? storeCopyExtension : fileExtension);
    if (asCopy)
        writeStoreCopy(*copy, name);
    else
        write(data, name, document.created);
    return name;
}

void BackupService::write(const QByteArray& data, const QString& fileName, Date created)
{
    QSaveFile file(QDir(m_directory).filePath(fileName));
    if (!file.open(QIODevice::WriteOnly) || !PrivateFiles::restrict(file))
        throw FileSystemError(file.errorString());
    FileSync::writeAll(file, data);
    if (!file.commit())
        throw FileSystemError(file.errorString());
    // Encoded from a validated document: it reads back without being read.
    const QString path = QDir(m_directory).filePath(fileName);
    m_verdicts->remember(path, Verdicts::stampOf(path), created);
}

void BackupService::writeStoreCopy(const StoreCopy& copy, const QString& fileName)
{
    const QDir dir(m_directory);
    // Made whole and flushed under a hidden name first, then renamed: no reader finds half a copy,
    // and what a kill leaves behind is a leftover that listing the folder sweeps.
    QTemporaryFile part(dir.filePath(u'.' + QFileInfo(fileName).completeBaseName() + QStringLiteral("-XXXXXX.part")));
    if (!part.open())
        throw FileSystemError(part.errorString());
    part.close();
    copy.write(part.fileName());
    FileSync::syncFile(part.fileName());
    const QString path = dir.filePath(fileName);
    if (std::rename(QFile::encodeName(part.fileName()).constData(), QFile::encodeName(path).constData()) != 0)
        throw FileSystemError(path + QStringLiteral(": ") + systemErrorText(errno));
    // Copied from the store that holds the log: like a file encoded from it, it reads back, and it
    // was made when it was last written.
    m_verdicts->remember(path, Verdicts::stampOf(path), modificationOf(path));
}

bool BackupService::hasDaily(Date now) const
{
    const QString stem = QDir(m_directory).filePath(dailyStem(now)) + u'.';
    return QFileInfo::exists(stem + fileExtension) || QFileInfo::exists(stem + storeCopyExtension);
}

BackupService::Kept BackupService::saveDaily(const BackupDocument& document, Date now, qint64 spaceToLeave,
                                             const StoreCopy* copy)
{
    makeDirectory(m_directory);
    if (hasDaily(now))
        return Kept::nothing;
    const QString name = keep(document, dailyStem(now), copy, spaceToLeave);
    prune(dailyPrefix, 7, false, dayText(now), name);
    return keptAs(name);
}

BackupService::Kept BackupService::saveScheduled(const BackupDocument& document, Date now, const QString& slot,
                                                 const StoreCopy* copy)
{
    if (slot != QStringLiteral("Morgen") && slot != QStringLiteral("Abend"))
        throw BackupError::invalid();
    makeDirectory(m_directory);
    const QString today = dayText(now);
    const QString stem = scheduledPrefix + today + u'-' + slot;
    const QString path = QDir(m_directory).filePath(stem) + u'.';
    QString written;
    if (!QFileInfo::exists(path + fileExtension) && !QFileInfo::exists(path + storeCopyExtension))
        written = keep(document, stem, copy);
    prune(scheduledPrefix, 28, true, today, written);
    return written.isEmpty() ? Kept::nothing : keptAs(written);
}

BackupService::Kept BackupService::saveBeforeRestore(const BackupDocument& document, const StoreCopy* copy)
{
    makeDirectory(m_directory);
    return keptAs(keep(document, QStringLiteral("Vor-Wiederherstellung-") + uuidText(QUuid::createUuid()), copy));
}

BackupService::Kept BackupService::saveBeforeReferenceChange(const BackupDocument& document, const StoreCopy* copy)
{
    makeDirectory(m_directory);
    return keptAs(keep(document, QString::fromUtf8("Vor-Verweisänderung-") + uuidText(QUuid::createUuid()), copy));
}

QStringList BackupService::available() const
{
    return backupFiles(m_directory);
}

std::optional<Date> BackupService::created(const QString& path) const
{
    if (const std::optional<Verdicts::Verdict> known = m_verdicts->verdict(path))
        return known->created;
    if (const BackupFileHead glance = glanceAt(path); glance.verdict != BackupFileHead::Verdict::undecided)
        return glance.created;
    return m_verdicts->check(path);
}

void BackupService::prune(const QString& prefix, std::size_t keep, bool scheduled, const QString& today,
                          const QString& written)
{
    QStringList unchecked;
    pruneWith(*m_verdicts, m_directory, prefix, keep, scheduled, today, written, &unchecked);
    if (unchecked.isEmpty())
        return;
    m_checks([verdicts = m_verdicts, directory = m_directory, prefix, keep, scheduled, today, written, unchecked] {
        for (const QString& path : unchecked)
            (void)verdicts->check(path);
        pruneWith(*verdicts, directory, prefix, keep, scheduled, today, written, nullptr);
    });
}

void BackupService::pruneWith(Verdicts& verdicts, const QString& directory, const QString& prefix, std::size_t keep,
                              bool scheduled, const QString& today, const QString& written, QStringList* unchecked)
{
    const std::lock_guard lock(verdicts.pruning);
    // A backup dated after today was made while the clock ran ahead, or the clock runs behind now:
    // either way it must not push out today's and the days before, so it is counted apart and
    // kept; once its day has come it is pruned like any other. The file just written always stays.
    QStringList names;
    for (const QString& path : backupFiles(directory)) {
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
    // A file not judged yet counts as damaged until its check has run.
    const QDir dir(directory);
    qsizetype i = 0;
    for (; i < names.size() && readable < keep; ++i) {
        const QString path = dir.filePath(names[i]);
        const std::optional<bool> intact = verdicts.known(path);
        if (intact.value_or(false))
            ++readable;
        else if (!intact && unchecked)
            unchecked->append(path);
    }
    for (; i < names.size(); ++i) {
        QFile file(dir.filePath(names[i]));
        // One that went meanwhile (another prune of the same folder) is no failure.
        if (!file.remove() && file.exists())
            throw FileSystemError(file.errorString());
    }
}

} // namespace kavel
