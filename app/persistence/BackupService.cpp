#include "persistence/BackupService.h"

#include "persistence/BackupError.h"
#include "persistence/FileSync.h"
#include "persistence/LeftoverFiles.h"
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
#include <QHash>
#include <QThreadPool>

#include <algorithm>
#include <mutex>
#include <filesystem>
#include <system_error>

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
        if (QFileInfo(name).suffix() == BackupService::fileExtension)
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
    std::optional<bool> known(const QString& path)
    {
        const std::optional<Stamp> stamp = stampOf(path);
        if (!stamp)
            return false;
        const std::lock_guard lock(guard);
        const auto found = byName.constFind(QFileInfo(path).fileName());
        if (found == byName.cend() || !(found->stamp == *stamp))
            return std::nullopt;
        return found->intact;
    }

    void remember(const QString& path, std::optional<Stamp> stamp, bool intact)
    {
        if (!stamp)
            return;
        const std::lock_guard lock(guard);
        byName.insert(QFileInfo(path).fileName(), {*stamp, intact});
    }

    // Reads the file whole; a file that changes while it is read is judged again next time.
    void check(const QString& path)
    {
        const std::optional<Stamp> before = stampOf(path);
        const bool intact = isIntact(path);
        if (stampOf(path) == before)
            remember(path, before, intact);
    }
};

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
    try {
        (void)read(path);
        return true;
    } catch (const std::exception&) {
        return false;
    }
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
    // Encoded from a validated document: it reads back without being read.
    const QString path = QDir(m_directory).filePath(fileName);
    m_verdicts->remember(path, Verdicts::stampOf(path), true);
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
    return backupFiles(m_directory);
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
            verdicts->check(path);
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
