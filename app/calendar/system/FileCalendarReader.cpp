#include "calendar/system/FileCalendarReader.h"

#include "calendar/system/FileCalendarIndex.h"

#include <QDir>
#include <QFutureWatcher>
#include <QPromise>
#include <QSet>
#include <QThread>

#include <condition_variable>
#include <mutex>

namespace kavel {

struct FileCalendarReader::Shared {
    mutable std::mutex mutex;
    mutable std::condition_variable built;
    std::shared_ptr<const FileCalendarIndex> index;
};

namespace {

// Whether a new index holds anything the old one did not: unchanged files are the very same
// objects in both.
bool differs(const FileCalendarIndex* before, const FileCalendarIndex& after)
{
    if (!before || before->entries().size() != after.entries().size())
        return true;
    for (std::size_t i = 0; i < after.entries().size(); ++i) {
        const FileCalendarIndex::Entry& a = before->entries()[i];
        const FileCalendarIndex::Entry& b = after.entries()[i];
        if (!(a.calendar == b.calendar) || a.readable != b.readable || a.files != b.files)
            return true;
    }
    return false;
}

} // namespace

FileCalendarReader::FileCalendarReader(QStringList roots, DelayedCallScheduler scheduleDelayedCall, QObject* parent,
                                       QString formatModule)
    : CalendarReader(parent), m_roots(std::move(roots)), m_formatModule(std::move(formatModule)),
      m_schedule(scheduleDelayedCall ? std::move(scheduleDelayedCall) : DelayedCallScheduler(scheduleOnQtTimer)),
      m_shared(std::make_shared<Shared>())
{
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &FileCalendarReader::filesChanged);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &FileCalendarReader::filesChanged);
    startIndexing();
}

FileCalendarReader::~FileCalendarReader() = default;

QStringList FileCalendarReader::defaultRoots()
{
    const QString configured = qEnvironmentVariable("KAVELWORKLOG_CALENDAR_PATH");
    if (!configured.isEmpty())
        return configured.split(u':', Qt::SkipEmptyParts);
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty())
        data = QDir::home().filePath(QStringLiteral(".local/share"));
    return {QDir::home().filePath(QStringLiteral(".calendars")), QDir(data).filePath(QStringLiteral("calendars"))};
}

std::shared_ptr<const FileCalendarIndex> FileCalendarReader::current() const
{
    const std::lock_guard lock(m_shared->mutex);
    return m_shared->index;
}

std::vector<CalendarStoreCalendar> FileCalendarReader::calendars() const
{
    std::unique_lock lock(m_shared->mutex);
    // The GUI thread never waits; a listing worker waits for the first index.
    if (QThread::currentThread() != thread())
        m_shared->built.wait_for(lock, firstIndexWait, [this] { return m_shared->index != nullptr; });
    return m_shared->index ? m_shared->index->calendars() : std::vector<CalendarStoreCalendar>{};
}

bool FileCalendarReader::containsCalendar(const QString& identifier) const
{
    const std::shared_ptr<const FileCalendarIndex> index = current();
    return index && index->find(identifier);
}

std::optional<std::vector<CalendarStoreEvent>> FileCalendarReader::events(Date start, Date end,
                                                                           const QString& identifier,
                                                                           const Calendar& calendar) const
{
    const std::shared_ptr<const FileCalendarIndex> index = current();
    if (!index)
        return std::nullopt;
    return index->events(start, end, identifier, calendar);
}

QStringList FileCalendarReader::tooLargeFiles() const
{
    const std::shared_ptr<const FileCalendarIndex> index = current();
    return index ? index->tooLargeFiles() : QStringList();
}

std::optional<QString> FileCalendarReader::missingPart() const
{
    const std::shared_ptr<const FileCalendarIndex> index = current();
    return index ? index->formatFailure() : std::nullopt;
}

void FileCalendarReader::reset()
{
    m_settle.reset();
    startIndexing();
}

void FileCalendarReader::filesChanged()
{
    if (m_settle)
        return;
    m_settle = m_schedule(settleTime, [this] {
        // Released first: the index build below may be asked again while it runs.
        const std::unique_ptr<DelayedCall> done = std::move(m_settle);
        startIndexing();
    });
}

void FileCalendarReader::startIndexing()
{
    if (m_indexing) {
        m_indexAgain = true;
        return;
    }
    m_indexing = true;
    using Result = Built;
    auto promise = std::make_shared<QPromise<Result>>();
    promise->start();
    auto* watcher = new QFutureWatcher<Result>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        watcher->deleteLater();
        const QFuture<Result> future = watcher->future();
        indexBuilt(future.resultCount() > 0 ? future.result() : Built{});
    });
    watcher->setFuture(promise->future());
    // The new index is published here, off the GUI thread: a listing worker waiting for the first
    // index must not need the GUI thread, which may itself be waiting for that worker (at quit).
    m_queue.async([promise, roots = m_roots, module = m_formatModule, previous = current(), shared = m_shared] {
        auto index = std::make_shared<const FileCalendarIndex>(FileCalendarIndex::build(roots, previous.get(), module));
        {
            const std::lock_guard lock(shared->mutex);
            shared->index = index;
        }
        shared->built.notify_all();
        promise->addResult(Built{previous, std::move(index)});
        promise->finish();
    });
}

// A path watched only now may have changed after the build read it and before its watch (a file
// written right after the first listing): the watch would never hear of that. What differs from
// what the build read is read again once the files settled, as any change is. The build's notice
// waits for the answer, so that whoever hears it knows that a change made after it will be seen.
void FileCalendarReader::checkNewlyWatched(std::shared_ptr<const FileCalendarIndex> index, QStringList paths,
                                           bool notify)
{
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    auto* watcher = new QFutureWatcher<bool>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, notify] {
        watcher->deleteLater();
        const QFuture<bool> future = watcher->future();
        if (future.resultCount() > 0 && future.result())
            filesChanged();
        if (notify)
            Q_EMIT changed();
    });
    watcher->setFuture(promise->future());
    m_queue.async([promise, index = std::move(index), paths = std::move(paths)] {
        promise->addResult(index->changedSince(paths));
        promise->finish();
    });
}

void FileCalendarReader::indexBuilt(const Built& built)
{
    m_indexing = false;
    if (!built.index)
        return;
    const std::shared_ptr<const FileCalendarIndex>& before = built.before;
    const std::shared_ptr<const FileCalendarIndex>& index = built.index;

    // A file replaced by a rename loses its watch; every build watches what it read again.
    const QSet<QString> wanted(index->watchedPaths().begin(), index->watchedPaths().end());
    QSet<QString> watched;
    for (const QString& p : m_watcher.files() + m_watcher.directories())
        watched.insert(p);
    const QSet<QString> gone = watched - wanted;
    const QSet<QString> added = wanted - watched;
    if (!gone.isEmpty())
        m_watcher.removePaths(gone.values());
    QSet<QString> newlyWatched;
    if (!added.isEmpty()) {
        // A path the system refuses to watch (its limit reached) is no path watched only now.
        const QStringList refused = m_watcher.addPaths(added.values());
        newlyWatched = added - QSet<QString>(refused.begin(), refused.end());
    }

    const bool changedContent = differs(before.get(), *index);
    if (!newlyWatched.isEmpty())
        checkNewlyWatched(index, newlyWatched.values(), changedContent);
    else if (changedContent)
        Q_EMIT changed();
    if (std::exchange(m_indexAgain, false))
        startIndexing();
}

} // namespace kavel
