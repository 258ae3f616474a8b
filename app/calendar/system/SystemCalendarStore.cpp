/*
 * Puts several calendar readers behind one store and picks the one to ask by the prefix of a
 * calendar's identifier. Listing collects from the readers in turn, while lookups and event
 * queries go to the first reader whose prefix matches. The calendar server's reader is a
 * stand-between that loads a module on demand and forwards to the object the module returns.
 * Change signals reach a listener owned by the store, and a delayed call folds a burst of them
 * into one handler call. Stores made from one another share the readers, but each has its own
 * handler and pending notice.
 */
#include "calendar/system/SystemCalendarStore.h"

#include "calendar/system/FileCalendarReader.h"
#include "foundation/core/ProgramModule.h"

#include <QCoreApplication>
#include <QMutex>
#include <QThread>

namespace kavel {

namespace {

// The desktop's calendar server, read through its module, which opens on the first read or
// question about one of its calendars, or when every kind is to be listed: a user without such a
// calendar never maps the server's libraries. Until then it lists nothing. Lives on the GUI thread
// like the other readers; the module's reader is made on whatever thread first needs it and then
// belongs to this one's.
class CalendarServerReader final : public CalendarReader {
public:
    static constexpr const char* moduleName = "kavelworklog-calendar-server";
    static constexpr const char* entryName = "kavelEdsCalendarReader";

    explicit CalendarServerReader(QString module) : m_module(std::move(module)) {}

    QString prefix() const override { return QStringLiteral("eds:"); }
    std::vector<CalendarStoreCalendar> calendars() const override
    {
        const CalendarReader* reader = opened(false);
        return reader ? reader->calendars() : std::vector<CalendarStoreCalendar>{};
    }
    bool containsCalendar(const QString& identifier) const override
    {
        // The question itself opens the module, so false also covers a module that could not be
        // opened.
        const CalendarReader* reader = opened(true);
        return reader && reader->containsCalendar(identifier);
    }
    std::optional<std::vector<CalendarStoreEvent>> events(Date start, Date end, const QString& identifier,
                                                          const Calendar& calendar) const override
    {
        const CalendarReader* reader = opened(true);
        // A module that did not open gives nullopt, which callers can tell from an empty list of
        // events.
        return reader ? reader->events(start, end, identifier, calendar) : std::nullopt;
    }
    void reset() override
    {
        if (CalendarReader* reader = opened(false))
            reader->reset();
    }
    void open() { opened(true); }
    // Why the module did not open, in the loader's words.
    std::optional<QString> missingPart() const override
    {
        // Takes the same lock as opened(), because another thread may be writing the reason at
        // this moment.
        QMutexLocker locker(&m_lock);
        return m_failure;
    }

    // A QObject must be deleted on its own thread. The module's reader was moved to this object's
    // thread, so this destructor has to run there too, which the deleter in Readers arranges.
    ~CalendarServerReader() override { delete m_reader; }

private:
    // Returns the module's reader, or null while there is none; only open = true may load it. The
    // lock is held through the whole load, so two threads asking at once get the same reader.
    CalendarReader* opened(bool open) const
    {
        // QMutex is not recursive, so nothing run under this lock may come back into opened().
        // That is why the first changed() below is queued: a listener called directly would list
        // calendars and block here.
        QMutexLocker locker(&m_lock);
        if (m_reader || !open || m_tried)
            return m_reader;
        // Set before the attempt, so a failed load is not repeated; later calls return null and
        // the first reason stays.
        m_tried = true;
        using Entry = CalendarReader* (*)();
        QString reason;
        auto* entry = reinterpret_cast<Entry>(ProgramModule::entry(m_module, entryName, &reason));
        if (!entry) {
            m_failure = reason;
            return nullptr;
        }
        m_reader = entry();
        // An object can only be moved away by the thread it belongs to, so this happens here,
        // straight after it was made.
        m_reader->moveToThread(thread());
        // Loading happens inside const queries, but emitting the signal needs a non-const object.
        auto* self = const_cast<CalendarServerReader*>(this);
        QObject::connect(m_reader, &CalendarReader::changed, self, [self] { Q_EMIT self->changed(); });
        // Its calendars are there now: whoever lists calendars hears of them.
        QMetaObject::invokeMethod(self, [self] { Q_EMIT self->changed(); }, Qt::QueuedConnection);
        return m_reader;
    }

    QString m_module;
    mutable QMutex m_lock;
    mutable CalendarReader* m_reader = nullptr;
    mutable bool m_tried = false;
    mutable std::optional<QString> m_failure;
};

} // namespace

// The readers, shared by a store and every store made from it. They belong to the thread that
// made them (the GUI thread); a store made for a listing thread may hold the last reference.
struct SystemCalendarStore::Readers {
    // The order counts: calendars are listed in it, and the first matching prefix wins.
    std::vector<std::unique_ptr<CalendarReader>> list;

    static std::shared_ptr<Readers> make()
    {
        return std::shared_ptr<Readers>(new Readers, [](Readers* readers) {
            for (std::unique_ptr<CalendarReader>& reader : readers->list) {
                // Readers of another thread are released and deleted by that thread's event loop.
                // Their entries are null afterwards, so deleting the list destroys only the
                // readers of the current thread.
                if (reader->thread() != QThread::currentThread())
                    reader.release()->deleteLater();
            }
            delete readers;
        });
    }
};

SystemCalendarStore::SystemCalendarStore(Environment environment)
    : m_readers(Readers::make()),
      m_schedule(environment.scheduleDelayedCall ? std::move(environment.scheduleDelayedCall)
                                                 : DelayedCallScheduler(scheduleOnQtTimer))
{
    // Uses m_schedule because the scheduler in environment may already have been moved from.
    m_readers->list.push_back(std::make_unique<FileCalendarReader>(
        environment.fileRoots.value_or(FileCalendarReader::defaultRoots()), m_schedule, nullptr,
        environment.calendarFilesModule));
    if (environment.readsCalendarServer)
        m_readers->list.push_back(std::make_unique<CalendarServerReader>(
            environment.calendarServerModule.isEmpty() ? QString::fromLatin1(CalendarServerReader::moduleName)
                                                       : environment.calendarServerModule));
}

SystemCalendarStore::SystemCalendarStore(std::shared_ptr<Readers> readers, DelayedCallScheduler schedule)
    : m_readers(std::move(readers)), m_schedule(std::move(schedule))
{
}

SystemCalendarStore::~SystemCalendarStore() = default;

void SystemCalendarStore::requestFullAccess(AccessAnswer answer)
{
    // The answer arrives before this call returns.
    answer(true, std::nullopt);
}

std::vector<CalendarStoreCalendar> SystemCalendarStore::calendars() const
{
    std::vector<CalendarStoreCalendar> all;
    for (const std::unique_ptr<CalendarReader>& reader : m_readers->list) {
        std::vector<CalendarStoreCalendar> some = reader->calendars();
        all.insert(all.end(), std::make_move_iterator(some.begin()), std::make_move_iterator(some.end()));
    }
    return all;
}

// An identifier such as "eds:work" goes to the server's reader, whose prefix is "eds:". Null means
// that no reader claims the identifier; otherwise the readers keep ownership.
const CalendarReader* SystemCalendarStore::readerOf(const QString& identifier) const
{
    for (const std::unique_ptr<CalendarReader>& reader : m_readers->list) {
        if (identifier.startsWith(reader->prefix()))
            return reader.get();
    }
    return nullptr;
}

bool SystemCalendarStore::containsCalendar(const QString& identifier) const
{
    const CalendarReader* reader = readerOf(identifier);
    return reader && reader->containsCalendar(identifier);
}

std::optional<std::vector<CalendarStoreEvent>> SystemCalendarStore::events(Date start, Date end,
                                                                            const QString& calendarIdentifier,
                                                                            const Calendar& calendar) const
{
    const CalendarReader* reader = readerOf(calendarIdentifier);
    if (!reader)
        return std::nullopt;
    return reader->events(start, end, calendarIdentifier, calendar);
}

void SystemCalendarStore::reset()
{
    // The readers are shared, so this resets them for every store that holds them.
    for (const std::unique_ptr<CalendarReader>& reader : m_readers->list)
        reader->reset();
}

std::optional<QString> SystemCalendarStore::missingPart() const
{
    for (const std::unique_ptr<CalendarReader>& reader : m_readers->list) {
        if (std::optional<QString> failure = reader->missingPart())
            return failure;
    }
    return std::nullopt;
}

QStringList SystemCalendarStore::tooLargeFiles() const
{
    QStringList files;
    for (const std::unique_ptr<CalendarReader>& reader : m_readers->list)
        files += reader->tooLargeFiles();
    return files;
}

void SystemCalendarStore::listEveryKind()
{
    for (const std::unique_ptr<CalendarReader>& reader : m_readers->list) {
        if (auto* server = dynamic_cast<CalendarServerReader*>(reader.get()))
            server->open();
    }
}

std::unique_ptr<CalendarEventStore> SystemCalendarStore::makeStore() const
{
    // The constructor is private, which rules out std::make_unique.
    return std::unique_ptr<CalendarEventStore>(new SystemCalendarStore(m_readers, m_schedule));
}

void SystemCalendarStore::setChangeHandler(std::function<void()> handler)
{
    m_pendingNotice.reset();
    m_listener.reset();
    m_handler = std::move(handler);
    if (!m_handler)
        return;
    // Made on the calling thread, so notices from readers of another thread are queued to this
    // one. The connections end with the listener, and with them the use of the captured store.
    m_listener = std::make_unique<QObject>();
    for (const std::unique_ptr<CalendarReader>& reader : m_readers->list)
        QObject::connect(reader.get(), &CalendarReader::changed, m_listener.get(), [this] { noticeArrived(); });
}

void SystemCalendarStore::noticeArrived()
{
    // The first notice starts the wait and later ones do not extend it: notices at 0, 100 and 400
    // ms lead to one handler call at about 500 ms.
    if (m_pendingNotice)
        return;
    m_pendingNotice = m_schedule(noticeDelay, [this] {
        // The handler may set another handler, which releases this call.
        const std::unique_ptr<DelayedCall> done = std::move(m_pendingNotice);
        // A copy, since the handler may replace m_handler while it runs. The pending call is
        // already cleared, so a notice arriving meanwhile plans a new one.
        const std::function<void()> handler = m_handler;
        if (handler)
            handler();
    });
}

} // namespace kavel
