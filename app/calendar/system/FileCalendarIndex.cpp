/*
 * Builds a snapshot of the calendars kept as .ics files below some root folders and answers
 * queries for events from it. build() lets a Builder walk the roots, reuses the parsed files of
 * the previous index where their stamps agree, and groups the components of each calendar into
 * items. For single events it also keeps the time span, so that events() can pass over most of
 * them without building occurrences; series are walked on each query. What the walk saw of folders
 * and files is recorded too, and changedSince() compares the disk with it.
 */
#include "calendar/system/FileCalendarIndex.h"

#include "calendar/system/CalendarFormat.h"
#include "calendar/system/OccurrenceBuilder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>

#include <sys/stat.h>

#include <limits>
#include <map>
#include <set>

namespace kavel {

namespace {

// Beyond any UTC offset: a floating or all-day event lies within this distance of its span in UTC.
constexpr double readingReach = 26 * 3600.0;

// Identifies a state of the file without reading it. The inode tells a file replaced by renaming,
// and the change time tells a rewrite whose modification time was set back. Times are in
// nanoseconds: 2 s and 5 ns give 2,000,000,005. Absent when the file cannot be examined.
std::optional<FileCalendarIndex::Stamp> stampOf(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return FileCalendarIndex::Stamp{qint64(st.st_ino), qint64(st.st_size),
                                    qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec,
                                    qint64(st.st_ctim.tv_sec) * 1'000'000'000 + st.st_ctim.tv_nsec};
}

// Looks at what follows the last dot, in any case: "team.ICS" is an item file, "team.ics.tmp" is
// not.
bool isItemFile(const QFileInfo& info)
{
    return info.isFile() && info.suffix().compare(QLatin1String("ics"), Qt::CaseInsensitive) == 0;
}

// Sorted by name, so that two listings of an unchanged folder compare equal. Hidden entries are
// left out.
QFileInfoList entriesOf(const QString& folder)
{
    return QDir(folder).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

// The names in listing order, as changedSince() compares them.
QStringList namesOf(const QFileInfoList& entries)
{
    QStringList names;
    names.reserve(entries.size());
    for (const QFileInfo& info : entries)
        names << info.fileName();
    return names;
}

// A folder is a calendar when it names itself or holds no folders; otherwise it is an account.
bool isCalendarFolder(const QString& folder)
{
    if (QFileInfo::exists(QDir(folder).filePath(QStringLiteral("displayname"))))
        return true;
    // A folder "home" that holds "work" and "private" is an account; an empty folder is a calendar
    // without events.
    return QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty();
}

// Empty when the file is missing or blank, in which case the caller uses the folder's name.
// Reading is bounded, since nothing limits the file's size.
QString displayNameOf(const QString& folder)
{
    QFile file(QDir(folder).filePath(QStringLiteral("displayname")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.read(4096)).trimmed();
}

// The state of one walk over the roots. The public members are the results, which build() moves
// into the index.
class Builder {
public:
    // Takes over the previous index's files by path. The pointers are shared, so nothing is copied
    // and the previous index may go afterwards.
    Builder(const FileCalendarIndex* previous, QString formatModule, const CalendarFormat* previousFormat,
            std::optional<QString> previousFailure)
        : format(previousFormat), formatFailure(std::move(previousFailure)), m_formatModule(std::move(formatModule))
    {
        if (!previous)
            return;
        for (const FileCalendarIndex::Entry& e : previous->entries()) {
            for (const auto& f : e.files)
                m_previous.emplace(f->path, f);
        }
    }

    // Counts files handed to the format in this walk; those taken over from the previous index do
    // not count.
    int parsed = 0;
    const CalendarFormat* format;
    std::optional<QString> formatFailure;
    std::vector<FileCalendarIndex::Entry> entries;
    QStringList watched;
    std::map<QString, FileCalendarIndex::Seen> seen;
    QStringList tooLarge;

    // Canonical paths make a root given twice, or once through a link, count once. A root that is
    // missing or no folder is skipped and not watched.
    void root(const QString& path)
    {
        const QString canonical = QFileInfo(path).canonicalFilePath();
        if (canonical.isEmpty() || !QFileInfo(canonical).isDir() || !m_roots.insert(canonical).second)
            return;
        for (const QFileInfo& info : watchFolder(canonical)) {
            if (isItemFile(info))
                fileCalendar(info, std::nullopt);
            else if (info.isDir() && isCalendarFolder(info.filePath()))
                folderCalendar(info, std::nullopt);
            else if (info.isDir())
                account(info);
        }
    }

private:
    // Watches a folder and lists it, noting what it listed.
    QFileInfoList watchFolder(const QString& path)
    {
        // The walk uses the same listing that is noted in `seen`, so a later comparison is against
        // exactly what this index was built from.
        watched << path;
        QFileInfoList listed = entriesOf(path);
        seen[path] = FileCalendarIndex::Seen{.folder = true, .stamp = std::nullopt, .names = namesOf(listed)};
        return listed;
    }

    // Goes one level down and no further: a folder in here is a calendar even if it holds folders
    // itself. With home/work/a.ics, "work" is the calendar and "home" its source title.
    void account(const QFileInfo& folder)
    {
        for (const QFileInfo& info : watchFolder(folder.filePath())) {
            if (isItemFile(info))
                fileCalendar(info, folder.fileName());
            else if (info.isDir())
                folderCalendar(info, folder.fileName());
        }
    }

    // A folder without item files is still listed, as an empty calendar.
    void folderCalendar(const QFileInfo& folder, const std::optional<QString>& account)
    {
        FileCalendarIndex::Entry entry;
        if (!begin(entry, folder, account))
            return;
        const QString title = displayNameOf(entry.path);
        entry.calendar.title = title.isEmpty() ? folder.fileName() : title;
        entry.readable = folder.isReadable() && folder.isExecutable();
        // Item files come and go by name (a sync adds, renames and removes them): only the
        // folder's own watch hears of that.
        for (const QFileInfo& info : watchFolder(entry.path)) {
            if (!isItemFile(info))
                continue;
            // The file is watched as well, for changes of content that leave its name alone.
            watched << info.filePath();
            entry.files.push_back(file(info.filePath()));
        }
        finish(std::move(entry));
    }

    // Here one file is a whole calendar, titled by the name in its data or else by its file name:
    // "team.2.ics" becomes "team.2".
    void fileCalendar(const QFileInfo& info, const std::optional<QString>& account)
    {
        FileCalendarIndex::Entry entry;
        if (!begin(entry, info, account))
            return;
        // Watched also while it is none: a sync may yet write calendar data into it.
        watched << entry.path;
        entry.files.push_back(file(entry.path));
        // Any file may be named .ics; one that is no calendar data is not offered as a calendar.
        if (!entry.files.front()->calendar)
            return;
        entry.calendar.title = entry.files.front()->calendarName.value_or(QString()).trimmed();
        if (entry.calendar.title.isEmpty())
            entry.calendar.title = info.completeBaseName();
        finish(std::move(entry));
    }

    // Fills in what both kinds of calendar share. False tells the caller to drop the entry: its
    // path does not resolve, or it was reached before, in which case the first way there decides
    // its source title.
    bool begin(FileCalendarIndex::Entry& entry, const QFileInfo& info, const std::optional<QString>& account)
    {
        entry.path = info.canonicalFilePath();
        // One calendar reached through two roots (or a link) is listed once.
        if (entry.path.isEmpty() || !m_calendars.insert(entry.path).second)
            return false;
        entry.calendar.identifier = QStringLiteral("file:") + entry.path;
        entry.calendar.sourceTitle = account;
        return true;
    }

    // A file that cannot be examined is noted with an absent stamp, so it counts as unchanged for
    // as long as that stays so.
    std::shared_ptr<const FileCalendarIndex::ItemFile> file(const QString& path)
    {
        const std::optional<FileCalendarIndex::Stamp> stamp = stampOf(path);
        seen[path] = FileCalendarIndex::Seen{.folder = false, .stamp = stamp, .names = {}};
        std::shared_ptr<const FileCalendarIndex::ItemFile> item = read(path, stamp);
        // Checked here and not in read(), so that a file taken over from the previous index is
        // reported again.
        if (item->tooLarge)
            tooLarge << path;
        return item;
    }

    std::shared_ptr<const FileCalendarIndex::ItemFile> read(const QString& path,
                                                            const std::optional<FileCalendarIndex::Stamp>& stamp)
    {
        // The same stamp means the same content, so the earlier result is shared. Without a stamp
        // nothing is reused.
        if (const auto it = m_previous.find(path); stamp && it != m_previous.end() && it->second->stamp == *stamp)
            return it->second;
        auto item = std::make_shared<FileCalendarIndex::ItemFile>();
        item->path = path;
        QFile f(path);
        if (!stamp || !f.open(QIODevice::ReadOnly)) {
            item->readable = false;
            return item;
        }
        // The stamp comes before the read: a file changed meanwhile is read again next time.
        item->stamp = *stamp;
        // A file that grew past the bound since its stamp is not read further than that.
        const QByteArray bytes = stamp->size > FileCalendarIndex::largestFile ? QByteArray()
                                                                               : f.read(FileCalendarIndex::largestFile + 1);
        if (f.error() != QFileDevice::NoError) {
            item->readable = false;
            return item;
        }
        // One byte more than the bound is asked for to tell a full file from a larger one. If the
        // bound were 10, a file of 10 bytes would pass, and one that had grown would yield 11 and
        // be refused.
        if (stamp->size > FileCalendarIndex::largestFile || bytes.size() > FileCalendarIndex::largestFile) {
            item->tooLarge = true;
            return item;
        }
        // Without the calendar format no file can be read (the store names the missing part).
        if (!format && !m_formatAsked) {
            // Asked at most once in a walk, so a missing module does not cost a new attempt for
            // each file.
            m_formatAsked = true;
            QString reason;
            format = CalendarFormat::program(m_formatModule, &reason);
            formatFailure = format ? std::nullopt : std::optional<QString>(reason);
        }
        if (!format) {
            item->readable = false;
            return item;
        }
        ++parsed;
        // Text that the format does not accept leaves the item without components, but readable.
        if (std::optional<CalendarText> text = format->readText(bytes)) {
            item->calendar = text->calendar;
            item->calendarName = std::move(text->name);
            item->components = std::move(text->components);
        }
        return item;
    }

    // Turns the files of a calendar into items and prepares what events() needs to answer quickly.
    void finish(FileCalendarIndex::Entry entry)
    {
        std::vector<CalendarItemComponent> components;
        for (const auto& f : entry.files) {
            // One unreadable file makes the whole calendar unreadable, so events() reports it as
            // absent instead of leaving out that file's events.
            entry.readable = entry.readable && f->readable;
            // Copied, not moved: the parsed file is shared and may serve the next index too.
            components.insert(components.end(), f->components.begin(), f->components.end());
        }
        // Grouped over all files of the calendar, so parts of one series may lie in different
        // files.
        entry.items = CalendarItem::group(std::move(components));
        static const Calendar utc(QTimeZone::utc());
        // Single events only: no rule is walked.
        const OccurrenceBuilder spans({}, format);
        constexpr double infinity = std::numeric_limits<double>::infinity();
        // Items are kept by index, which stays valid when the entry is moved into the list;
        // pointers into it would be a risk to later changes.
        for (std::size_t i = 0; i < entry.items.size(); ++i) {
            const CalendarItem& item = entry.items[i];
            if (item.isSeries()) {
                entry.series.push_back(i);
            } else if (item.master) {
                // The range is unbounded, so the event's full span comes back and nothing is cut
                // off. UTC is just a reference zone here.
                const std::vector<CalendarStoreEvent> whole = spans.occurrences(item, Date{-infinity}, Date{infinity}, utc);
                // The last value tells whether the start is a fixed instant. Otherwise the span
                // shifts with the zone that is asked for, and events() must allow for that.
                if (!whole.empty())
                    entry.singles.push_back({i, whole.front().startDate, whole.front().endDate, item.master->start.isAbsolute()});
            }
        }
        entries.push_back(std::move(entry));
    }

    QString m_formatModule;
    // Belongs to this walk; a format taken over from the previous index makes the question
    // unnecessary.
    bool m_formatAsked = false;
    std::map<QString, std::shared_ptr<const FileCalendarIndex::ItemFile>> m_previous;
    std::set<QString> m_roots;
    // Canonical paths of the calendars met so far, across all roots.
    std::set<QString> m_calendars;
};

} // namespace

// The previous index is only read, and may be null for a first build. The result does not depend
// on it afterwards.
FileCalendarIndex FileCalendarIndex::build(const QStringList& roots, const FileCalendarIndex* previous,
                                           const QString& formatModule)
{
    Builder builder(previous, formatModule, previous ? previous->m_format : nullptr,
                    previous ? previous->m_formatFailure : std::nullopt);
    for (const QString& root : roots)
        builder.root(root);
    FileCalendarIndex index;
    index.m_entries = std::move(builder.entries);
    index.m_watchedPaths = std::move(builder.watched);
    index.m_seen = std::move(builder.seen);
    index.m_tooLargeFiles = std::move(builder.tooLarge);
    index.m_parsedFiles = builder.parsed;
    index.m_format = builder.format;
    index.m_formatFailure = std::move(builder.formatFailure);
    return index;
}

// Tells a real change from a mere notice. A folder is compared by the names in it, a file by its
// stamp, and a path this index has not seen counts as changed.
bool FileCalendarIndex::changedSince(const QStringList& paths) const
{
    for (const QString& path : paths) {
        const auto it = m_seen.find(path);
        if (it == m_seen.end())
            return true;
        const Seen& seen = it->second;
        if (seen.folder ? namesOf(entriesOf(path)) != seen.names : stampOf(path) != seen.stamp)
            return true;
    }
    return false;
}

std::vector<CalendarStoreCalendar> FileCalendarIndex::calendars() const
{
    std::vector<CalendarStoreCalendar> list;
    for (const Entry& e : m_entries)
        list.push_back(e.calendar);
    return list;
}

// The pointer leads into this index and is valid only as long as its entries are.
const FileCalendarIndex::Entry* FileCalendarIndex::find(const QString& identifier) const
{
    for (const Entry& e : m_entries) {
        if (e.calendar.identifier == identifier)
            return &e;
    }
    return nullptr;
}

// Absent for an unknown or unreadable calendar, empty for one without events in the range. Single
// events come first and series after them, so the list is not in order of time.
std::optional<std::vector<CalendarStoreEvent>> FileCalendarIndex::events(Date start, Date end,
                                                                          const QString& identifier,
                                                                          const Calendar& calendar) const
{
    const Entry* entry = find(identifier);
    if (!entry || !entry->readable)
        return std::nullopt;
    // Series come only from parsed files, so the format is there where a rule is walked.
    const OccurrenceBuilder builder({}, m_format);
    std::vector<CalendarStoreEvent> events;
    const auto take = [&](const CalendarItem& item) {
        std::vector<CalendarStoreEvent> found = builder.occurrences(item, start, end, calendar);
        events.insert(events.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
    };
    for (const Entry::Single& single : entry->singles) {
        // A kept span decides at once; a span that depends on the zone only rules out what lies
        // more than a day away.
        const double reach = single.fixed ? 0 : readingReach;
        // A floating event at Wednesday 18:00 is kept as 18:00 UTC. Asked for in a zone at UTC+14,
        // Wednesday ends at 10:00 UTC, so the bare span would miss it although it really starts at
        // 04:00 UTC. The reach of 26 hours lets it through to the builder.
        if (single.start <= end.addingSeconds(reach) && single.end >= start.addingSeconds(-reach))
            take(entry->items[single.item]);
    }
    // No span is kept for a series, so the builder looks at each one on every query.
    for (const std::size_t i : entry->series)
        take(entry->items[i]);
    return events;
}

} // namespace kavel
