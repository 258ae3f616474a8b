#pragma once

#include "calendar/model/CalendarEventStore.h"
#include "calendar/system/CalendarFormat.h"
#include "calendar/system/CalendarItem.h"
#include "foundation/core/Calendar.h"

#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace kavel {

// What the calendar files below the roots hold: every vdir folder (one item per .ics file, its
// title in a "displayname" file) and every single .ics file, directly below a root or below an
// account folder there. Built off the GUI thread; a new build takes over every file of the
// previous one that did not change, so only changed files are parsed again.
class FileCalendarIndex {
public:
    // A larger file is not read (but named in tooLargeFiles()).
    static constexpr qint64 largestFile = largestCalendarFile;

    // Identifies one version of a file: a rewrite in place or an atomic replace changes it.
    struct Stamp {
        qint64 inode = 0;
        qint64 size = 0;
        qint64 modified = 0; // nanoseconds
        qint64 changed = 0;  // nanoseconds
        friend bool operator==(const Stamp&, const Stamp&) = default;
    };
    struct ItemFile {
        QString path;
        Stamp stamp;
        // False when the file could not be read at all; a malformed file reads with no events.
        bool readable = true;
        // Larger than largestFile: not read, and no calendar data.
        bool tooLarge = false;
        // Whether it read as calendar data (a VCALENDAR): only then is a single file a calendar.
        bool calendar = false;
        std::optional<QString> calendarName;
        std::vector<CalendarItemComponent> components;
    };
    // One calendar: a folder with its item files, or one file.
    struct Entry {
        CalendarStoreCalendar calendar;
        QString path;
        bool readable = true;
        std::vector<std::shared_ptr<const ItemFile>> files;
        std::vector<CalendarItem> items;
        // Single events with their span kept, so that a day read expands only the series.
        struct Single {
            std::size_t item = 0;
            Date start;
            Date end;
            // False for floating and all-day events, whose span depends on the asked zone.
            bool fixed = true;
        };
        std::vector<Single> singles;
        std::vector<std::size_t> series;
    };

    // Reads the calendars below `roots` through the calendar format of `formatModule` (empty: the
    // program's), opened at the first file to parse; files unchanged since `previous` are taken
    // over. Without the format no file can be read.
    static FileCalendarIndex build(const QStringList& roots, const FileCalendarIndex* previous = nullptr,
                                   const QString& formatModule = {});

    const std::vector<Entry>& entries() const { return m_entries; }
    std::vector<CalendarStoreCalendar> calendars() const;
    const Entry* find(const QString& identifier) const;
    // Absent for an unknown calendar and for one that could not be read.
    std::optional<std::vector<CalendarStoreEvent>> events(Date start, Date end, const QString& identifier,
                                                          const Calendar& calendar) const;
    // The roots, account folders, calendar folders and files whose change makes a new index.
    const QStringList& watchedPaths() const { return m_watchedPaths; }
    // Whether any of these watched paths is no longer as this build read it: a file's stamp, the
    // names a folder lists. A path the build did not watch counts as changed.
    bool changedSince(const QStringList& paths) const;
    // How many files this build parsed (the others were taken over).
    int parsedFiles() const { return m_parsedFiles; }
    // The files left unread for their size, in the order they were found.
    const QStringList& tooLargeFiles() const { return m_tooLargeFiles; }
    // Why the calendar format's module did not open, when a file was to be parsed.
    const std::optional<QString>& formatFailure() const { return m_formatFailure; }

    // What the build read of one watched path.
    struct Seen {
        bool folder = false;
        std::optional<Stamp> stamp;
        QStringList names;
    };

private:
    std::vector<Entry> m_entries;
    QStringList m_watchedPaths;
    std::map<QString, Seen> m_seen;
    QStringList m_tooLargeFiles;
    int m_parsedFiles = 0;
    // What the files were parsed with (null while none was), and why it could not be had.
    const CalendarFormat* m_format = nullptr;
    std::optional<QString> m_formatFailure;
};

} // namespace kavel
