#pragma once

#include "calendar/model/DelayedCall.h"
#include "calendar/model/SerialQueue.h"
#include "calendar/system/CalendarReader.h"

#include <QFileSystemWatcher>
#include <QStringList>

#include <chrono>
#include <memory>

namespace kavel {

class FileCalendarIndex;

// The calendars kept as files below a few root folders (vdir folders and .ics files). The index
// is built off the GUI thread, at once and after every change the watcher reports (once things
// settled); until the first build is done no calendar can be read.
class FileCalendarReader final : public CalendarReader {
    Q_OBJECT
public:
    // How long the files must stay unchanged before they are read again: a sync writes many.
    static constexpr std::chrono::milliseconds settleTime{300};
    // The longest a listing off the GUI thread waits for the first index.
    static constexpr std::chrono::seconds firstIndexWait{10};

    // The files are read through the calendar format of `formatModule` (empty: the program's).
    FileCalendarReader(QStringList roots, DelayedCallScheduler scheduleDelayedCall, QObject* parent = nullptr,
                       QString formatModule = {});
    ~FileCalendarReader() override;

    // ~/.calendars and $XDG_DATA_HOME/calendars, or the colon-separated folders of
    // KAVELWORKLOG_CALENDAR_PATH where that is set.
    static QStringList defaultRoots();

    QString prefix() const override { return QStringLiteral("file:"); }
    std::vector<CalendarStoreCalendar> calendars() const override;
    bool containsCalendar(const QString& identifier) const override;
    std::optional<std::vector<CalendarStoreEvent>> events(Date start, Date end, const QString& identifier,
                                                          const Calendar& calendar) const override;
    void reset() override;
    QStringList tooLargeFiles() const override;
    std::optional<QString> missingPart() const override;

private:
    struct Shared;
    // One build's index and the one it was built over.
    struct Built {
        std::shared_ptr<const FileCalendarIndex> before;
        std::shared_ptr<const FileCalendarIndex> index;
    };

    void filesChanged();
    void startIndexing();
    void indexBuilt(const Built& built);
    void checkNewlyWatched(std::shared_ptr<const FileCalendarIndex> index, QStringList paths, bool notify);
    std::shared_ptr<const FileCalendarIndex> current() const;

    QStringList m_roots;
    QString m_formatModule;
    DelayedCallScheduler m_schedule;
    std::shared_ptr<Shared> m_shared;
    QFileSystemWatcher m_watcher;
    std::unique_ptr<DelayedCall> m_settle;
    SerialQueue m_queue;
    bool m_indexing = false;
    bool m_indexAgain = false;
};

} // namespace kavel
