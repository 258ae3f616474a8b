/*
 * Keeps one model's files on disk and brings them there in two stages, so that a partial download
 * is not taken for a ready model. download() checks the free space, lets stageFiles() fetch and
 * verify file by file in the staging folder, writes the marker and then renames that folder into
 * place. Verified files survive a failed or cancelled attempt and are picked up by the next one.
 * isReady() trusts the marker and the file sizes, while verifyAll() checks the contents as well.
 */
#include "text-ai/StagedModelFolder.h"

#include "text-ai/ModelFileCheck.h"
#include "text-ai/TextAIError.h"
#include "foundation/core/OwnFolders.h"
#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/SystemErrorText.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>

namespace kavel {

namespace {

// Room left over on the disk beyond the model itself.
constexpr std::int64_t spareBytes = 256'000'000;

// Written last during a download, so its presence with the right revision means that the files
// before it were verified.
const QString markerName = QStringLiteral(".complete");

[[noreturn]] void fail(const QString& text)
{
    throw TextAIError::message(text);
}

void throwIfCancelled(const CancellationToken& cancellation)
{
    if (cancellation.isCancelled())
        throw TextAICancelled();
}

void makeFolder(const QString& path)
{
    // The cause tells the user what to mend: a full disk, a missing permission.
    if (const std::error_code error = makeOwnFolders(path))
        fail(l10n(u"The folder cannot be created: %@", {path + QStringLiteral(": ") + systemErrorText(error.value())}));
}

// A folder that does not exist counts as removed, which lets callers pass paths that may never
// have been created.
void removeFolder(const QString& path)
{
    QDir dir(path);
    if (dir.exists() && !dir.removeRecursively())
        fail(l10n(u"The folder cannot be removed: %@", {path}));
}

// Looks into subfolders too and stops at the first hit; empty subfolders do not count as content.
bool holdsAFile(const QString& path)
{
    QDirIterator it(path, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    return it.hasNext();
}

// Absolute paths and any climb out of the folder are refused.
bool isSafe(const QString& path)
{
    if (path.isEmpty() || path.startsWith(u'/'))
        return false;
    // Whole pieces are compared: "a/../b" is refused although it would stay inside, while "a..b"
    // passes. Empty pieces are skipped, so "a//b" passes too.
    const QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
    return !parts.isEmpty() && !parts.contains(QStringLiteral(".."));
}

} // namespace

std::optional<std::int64_t> StagedModelFolder::availableCapacity(const QString& path)
{
    const QStorageInfo storage(path);
    if (!storage.isValid())
        return std::nullopt;
    return storage.bytesAvailable();
}

bool StagedModelFolder::isReady() const
{
    const QDir dir(folder);
    QFile marker(dir.filePath(markerName));
    if (!marker.open(QIODevice::ReadOnly))
        return false;
    // An exact comparison: a marker from another revision, or one with a trailing line break,
    // makes the model not ready.
    if (QString::fromUtf8(marker.readAll()) != revision)
        return false;
    for (const ModelFile& file : files) {
        if (!ModelFileCheck::hasExpectedSize(dir.filePath(file.path), file))
            return false;
    }
    return true;
}

std::uint64_t StagedModelFolder::localBytes() const
{
    std::uint64_t total = 0;
    // Staged files count as well, so an unfinished download shows up in the space used. Symbolic
    // links are left out, since their targets may lie elsewhere.
    for (const QString& walked : {folder, staging, formerStaging}) {
        if (walked.isEmpty())
            continue;
        QDirIterator it(walked, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo info = it.nextFileInfo();
            if (info.isFile() && !info.isSymLink())
                total += std::uint64_t(std::max<qint64>(info.size(), 0));
        }
    }
    return total;
}

void StagedModelFolder::download(const QString& root, ModelDownloading& downloader, const Capacity& capacity,
                                 const Progress& progress, const CancellationToken& cancellation) const
{
    std::int64_t total = 0;
    for (const ModelFile& file : files)
        total += file.bytes;

    // Cancelled before this point, a download leaves the disk untouched.
    throwIfCancelled(cancellation);
    // The root must exist before the capacity is asked for, since the query needs a path on the
    // target disk.
    makeFolder(root);
    // The whole model counts, also when part of it is staged already.
    const std::optional<std::int64_t> free = capacity ? capacity(root) : availableCapacity(root);
    // A model of 1,000,000,000 bytes needs 1,256,000,000 free. An unknown capacity lets the
    // download go ahead.
    if (free && *free < total + spareBytes)
        fail(l10n(u"Not enough free disk space for %@.", {name}));
    // The former folder is taken over by renaming, which keeps its files for stageFiles() to
    // check. If the current staging folder already exists, or the rename fails, the former one is
    // deleted instead.
    if (!formerStaging.isEmpty() && QFileInfo(formerStaging).isDir()) {
        if (QFileInfo::exists(staging) || !QDir().rename(formerStaging, staging))
            removeFolder(formerStaging);
    }
    makeFolder(staging);
    try {
        stageFiles(downloader, progress, cancellation, total);
    } catch (...) {
        // Nothing verified to go on from: the hidden folder would only stay behind empty.
        if (!holdsAFile(staging))
            QDir(staging).removeRecursively();
        // The original exception goes on unchanged, so the caller can still tell a cancellation
        // from a failure.
        throw;
    }

    throwIfCancelled(cancellation);
    // QSaveFile writes to a temporary file and renames it on commit, so an interrupted write does
    // not leave half a revision under the marker's name.
    QSaveFile marker(QDir(staging).filePath(markerName));
    if (!marker.open(QIODevice::WriteOnly) || marker.write(revision.toUtf8()) != revision.toUtf8().size()
        || !marker.commit())
        fail(marker.errorString());
    // An earlier model stays in place until its replacement is complete. It has to go before the
    // rename, which does not replace a folder that has content.
    removeFolder(folder);
    if (!QDir().rename(staging, folder))
        fail(l10n(u"The model folder cannot be moved into place: %@", {folder}));
}

// `done` sums the sizes of finished files and is the base of each progress report, so kept files
// advance the progress just as fetched ones do.
void StagedModelFolder::stageFiles(ModelDownloading& downloader, const Progress& progress,
                                   const CancellationToken& cancellation, std::int64_t total) const
{
    std::int64_t done = 0;
    const auto report = [&](std::int64_t completed, const QString& file, bool verifying) {
        if (progress)
            progress(DownloadUpdate{completed, total, file, verifying});
    };
    for (const ModelFile& file : files) {
        throwIfCancelled(cancellation);
        // Checked before the path is joined to the staging folder, so a refused path causes no
        // disk access or request.
        if (!isSafe(file.path))
            fail(l10n(u"Unsafe model file path."));
        const QString destination = QDir(staging).filePath(file.path);

        // A file staged by an earlier attempt that still checks out is kept; one that does not is
        // fetched again without a word.
        if (ModelFileCheck::hasExpectedSize(destination, file)) {
            bool staged = false;
            try {
                // The size check above is cheap and spares reading a file that cannot match.
                // TextAICancelled is not a TextAIError, so a cancellation here passes the catch
                // below and ends the download instead of starting a new fetch.
                ModelFileCheck::verify(destination, file, cancellation, ModelFileCheck::Checked::kept, removeLabelKey);
                staged = true;
            } catch (const TextAIError&) {
            }
            if (staged) {
                done += file.bytes;
                report(done, file.path, false);
                continue;
            }
        }
        report(done, file.path, false);

        // The count is capped at the expected size: with 300 bytes done and a file of 100, a
        // report of 120 written shows 400, not 420.
        const ModelDownload fetched = downloader.fetch(
            address(file), file.bytes, staging,
            [&](std::int64_t written) { report(done + std::min(written, file.bytes), file.path, false); }, cancellation);
        // The fetched bytes go, whatever happens, unless they become the staged file.
        struct Fetched {
            QString path;
            ~Fetched()
            {
                if (!path.isEmpty())
                    QFile::remove(path);
            }
        } temporary{fetched.file};

        // Checked before verification, so an error page is reported by its HTTP status and not as
        // a damaged file.
        if (fetched.status != 200)
            fail(l10n(u"Download failed for %@: HTTP %@.", {file.path, QString::number(fetched.status)}));
        throwIfCancelled(cancellation);
        // The file's bytes count as complete here, and the last argument tells the listener that
        // checking has begun.
        report(done + file.bytes, file.path, true);
        ModelFileCheck::verify(fetched.file, file, cancellation, ModelFileCheck::Checked::fetched, removeLabelKey);

        // A path such as "a/b" needs the subfolder "a" before the rename.
        makeFolder(QFileInfo(destination).absolutePath());
        // QFile::rename does not overwrite, so whatever holds the name must go first. exists()
        // follows links and is false for a dangling one, hence the separate link check. A
        // directory in the way is removed with its contents.
        if (QFileInfo::exists(destination) || QFileInfo(destination).isSymLink()) {
            if (!QFile::remove(destination) && !QDir(destination).removeRecursively())
                fail(l10n(u"The file cannot be replaced: %@", {destination}));
        }
        QFile moved(fetched.file);
        if (!moved.rename(destination))
            fail(moved.errorString());
        // The rename succeeded, so the guard has nothing left to delete.
        temporary.path.clear();
        done += file.bytes;
        report(done, file.path, false);
    }
}

void StagedModelFolder::remove() const
{
    // The first failure throws and leaves the remaining folders for another call.
    removeFolder(folder);
    removeFolder(staging);
    if (!formerStaging.isEmpty())
        removeFolder(formerStaging);
}

void StagedModelFolder::verifyAll(const CancellationToken& cancellation) const
{
    // Missing or wrongly sized files end here with a request to download, before any checksum is
    // computed.
    if (!isReady())
        fail(l10n(u"Download %@ before loading it.", {name}));
    const QDir dir(folder);
    for (const ModelFile& file : files)
        ModelFileCheck::verify(dir.filePath(file.path), file, cancellation, ModelFileCheck::Checked::kept, removeLabelKey);
}

} // namespace kavel
