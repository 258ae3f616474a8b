#include "calendar/system/SystemCalendarStore.h"

#include "calendar/system/EdsCalendarReader.h"
#include "calendar/system/FileCalendarReader.h"

#include <QThread>

namespace kavel {

// The readers, shared by a store and every store made from it. They belong to the thread that
// made them (the GUI thread); a store made for a listing thread may hold the last reference.
struct SystemCalendarStore::Readers {
    std::vector<std::unique_ptr<CalendarReader>> list;

    static std::shared_ptr<Readers> make()
    {
        return std::shared_ptr<Readers>(new Readers, [](Readers* readers) {
            for (std::unique_ptr<CalendarReader>& reader : readers->list) {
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
    m_readers->list.push_back(std::make_unique<FileCalendarReader>(
        environment.fileRoots.value_or(FileCalendarReader::defaultRoots()), m_schedule));
    if (environment.readsCalendarServer)
        m_readers->list.push_back(std::make_unique<EdsCalendarReader>());
}

SystemCalendarStore::SystemCalendarStore(std::shared_ptr<Readers> readers, DelayedCallScheduler schedule)
    : m_readers(std::move(readers)), m_schedule(std::move(schedule))
{
}

SystemCalendarStore::~SystemCalendarStore() = default;

void SystemCalendarStore::requestFullAccess(AccessAnswer answer)
{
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
    for (const std::unique_ptr<CalendarReader>& reader : m_readers->list)
        reader->reset();
}

std::unique_ptr<CalendarEventStore> SystemCalendarStore::makeStore() const
{
    return std::unique_ptr<CalendarEventStore>(new SystemCalendarStore(m_readers, m_schedule));
}

void SystemCalendarStore::setChangeHandler(std::function<void()> handler)
{
    m_pendingNotice.reset();
    m_listener.reset();
    m_handler = std::move(handler);
    if (!m_handler)
        return;
    m_listener = std::make_unique<QObject>();
    for (const std::unique_ptr<CalendarReader>& reader : m_readers->list)
        QObject::connect(reader.get(), &CalendarReader::changed, m_listener.get(), [this] { noticeArrived(); });
}

void SystemCalendarStore::noticeArrived()
{
    if (m_pendingNotice)
        return;
    m_pendingNotice = m_schedule(noticeDelay, [this] {
        // The handler may set another handler, which releases this call.
        const std::unique_ptr<DelayedCall> done = std::move(m_pendingNotice);
        const std::function<void()> handler = m_handler;
        if (handler)
            handler();
    });
}

} // namespace kavel
