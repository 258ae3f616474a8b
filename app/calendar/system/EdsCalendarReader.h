#pragma once

#include "calendar/system/CalendarReader.h"

#include <chrono>
#include <memory>
#include <thread>

namespace kavel {

// The calendars of the desktop's calendar server (Evolution Data Server): every enabled event
// calendar of its source registry. Everything of libecal lives on a thread of its own with its
// own GLib main loop; the GUI thread hands day reads over and waits a bounded time. No server
// on the session bus lists no calendar, without an error. A calendar is connected when it is
// first read (that read is absent); from then on a view reports its changes.
class EdsCalendarReader final : public CalendarReader {
    Q_OBJECT
public:
    // The longest a listing off the GUI thread waits for the registry.
    static constexpr std::chrono::seconds registryWait{10};
    // The longest a day read waits for the server.
    static constexpr std::chrono::seconds readWait{5};

    explicit EdsCalendarReader(QObject* parent = nullptr);
    ~EdsCalendarReader() override;

    QString prefix() const override { return QStringLiteral("eds:"); }
    std::vector<CalendarStoreCalendar> calendars() const override;
    bool containsCalendar(const QString& identifier) const override;
    std::optional<std::vector<CalendarStoreEvent>> events(Date start, Date end, const QString& identifier,
                                                          const Calendar& calendar) const override;
    void reset() override {}

private:
    class Worker;

    // Posts from the server's thread reach this reader only while it exists.
    std::shared_ptr<EdsCalendarReader*> m_self;
    std::shared_ptr<Worker> m_worker;
    std::thread m_thread;
};

} // namespace kavel
