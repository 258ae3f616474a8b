/*
 * Lists the calendars of the desktop's calendar server and reads the events of a time range from
 * one of them. A read becomes tasks posted to the worker's GLib context, and the caller waits for
 * their futures up to a deadline. The list of calendars and the user's addresses go another way:
 * the worker's thread publishes them under a mutex and callers copy them. Changes travel back from
 * GLib signals through the notify callback to a queued call on the application's thread, which
 * emits changed(). Shutdown cancels calls in flight, ends the loop and waits a limited time for
 * the thread.
 */
#include "calendar/system/EdsCalendarReader.h"

#include "calendar/icalendar/CalendarItemReader.h"
#include "calendar/icalendar/IcalCalendarFormat.h"
#include "calendar/system/OccurrenceBuilder.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QThread>

#include <libecal/libecal.h>
#include <libedataserver/libedataserver.h>

#include <condition_variable>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace kavel {

namespace {

// Beyond any UTC offset: the server is asked for a little more than the day, so that floating
// and all-day events match whatever zone it reads them in; the builder cuts the day exactly.
constexpr double readingReach = 26 * 3600.0;
// How long shutting down waits for connections still being made.
constexpr auto shutdownWait = std::chrono::seconds(2);

// Copies the text, so the caller keeps whatever ownership it had of the C string; null gives a
// null QString.
QString textOf(const gchar* text)
{
    return text ? QString::fromUtf8(text) : QString();
}

// The UTC form that make-time takes in a query. Converting to UTC first is what makes the literal
// Z at the end true.
QByteArray serverTime(Date instant)
{
    return instant.toDateTime().toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toLatin1();
}

// A lone override counts as recurring too: it carries a RECURRENCE-ID but no rule, and its series
// has to be fetched whole to be placed correctly.
bool recurs(icalcomponent* event)
{
    return icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY) ||
           icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY) ||
           icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY);
}

// The result is borrowed from the wrapper: it must not be freed, and it is valid only while the
// wrapper lives.
icalcomponent* nativeOf(ICalComponent* component)
{
    return static_cast<icalcomponent*>(i_cal_object_get_native(I_CAL_OBJECT(component)));
}

} // namespace

// The thread that owns the registry, the calendar clients and their views. Its members marked
// "thread" are touched only there; the listing is shared under the mutex.
class EdsCalendarReader::Worker {
public:
    using Result = std::optional<std::vector<CalendarStoreEvent>>;

    // The context exists before the thread does, so tasks posted early simply wait in it until the
    // loop runs.
    explicit Worker(std::function<void()> notify)
        : m_notify(std::move(notify)), m_context(g_main_context_new()), m_loop(g_main_loop_new(m_context, FALSE)),
          m_cancellable(g_cancellable_new())
    {
    }

    // Runs when the last owner lets go, which is the thread itself if the reader had to detach it.
    // The registry and the clients are released earlier, in run(), on the thread that used them.
    ~Worker()
    {
        g_object_unref(m_cancellable);
        g_main_loop_unref(m_loop);
        g_main_context_unref(m_context);
    }

    // The thread keeps its worker alive: a thread that does not end in time is let go.
    static std::thread start(const std::shared_ptr<Worker>& worker)
    {
        // A std::thread cannot be joined with a time limit, so the end of run() is signalled
        // through a promise that stop() can wait for.
        return std::thread([worker] {
            worker->run();
            worker->m_finished.set_value();
        });
    }

    // Ends the loop; true when the thread finished within the wait.
    bool stop()
    {
        // Also ends a registry still being reached.
        g_cancellable_cancel(m_cancellable);
        // Posted rather than called from here: a quit that came before g_main_loop_run() would be
        // lost, because running the loop marks it as running again. As a task it takes effect once
        // the loop dispatches it.
        post([this] { g_main_loop_quit(m_loop); });
        // Twice the wait that run() grants its open connections: of the 4 seconds, 2 may go to
        // those and the rest is left for releasing clients and the registry.
        return m_finishedFuture.wait_for(shutdownWait * 2) == std::future_status::ready;
    }

    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    // Without `wait` this returns what has been listed so far, which is empty until the registry
    // has answered. With it, the call also returns after the time limit, then possibly with an
    // empty list.
    std::vector<CalendarStoreCalendar> calendars(bool wait) const
    {
        std::unique_lock lock(m_mutex);
        if (wait)
            m_listed.wait_for(lock, registryWait, [this] { return m_registryDone; });
        return m_calendars;
    }

    // Does not wait for the registry, so a calendar is unknown until the first listing is
    // published.
    bool contains(const QString& uid) const
    {
        const std::lock_guard lock(m_mutex);
        return std::any_of(m_calendars.begin(), m_calendars.end(),
                           [&](const CalendarStoreCalendar& c) { return c.identifier == QStringLiteral("eds:") + uid; });
    }

    // A calendar is connected on its first read, which waits for that within the read's bound.
    Result read(const QString& uid, Date start, Date end, const Calendar& calendar)
    {
        // One deadline covers all the waits below, so a slow connection leaves less time for the
        // query and the total stays within readWait.
        const auto deadline = std::chrono::steady_clock::now() + readWait;
        // There are two levels to wait for: the outer future is ready when the loop has run
        // connect(), the inner one when the client is settled. The promise is shared because
        // std::function needs a copyable callable, and because the task may still set it after
        // this call has given up.
        auto connecting = std::make_shared<std::promise<std::shared_future<void>>>();
        std::future<std::shared_future<void>> connection = connecting->get_future();
        post([this, connecting, uid] { connecting->set_value(connect(uid)); });
        if (connection.wait_until(deadline) != std::future_status::ready ||
            connection.get().wait_until(deadline) != std::future_status::ready)
            return std::nullopt;

        // Posted only after the connection is settled. If that failed, readHere() finds no client
        // and the answer is absent.
        auto answer = std::make_shared<std::promise<Result>>();
        std::future<Result> future = answer->get_future();
        post([this, answer, uid, start, end, calendar] { answer->set_value(readHere(uid, start, end, calendar)); });
        if (future.wait_until(deadline) != std::future_status::ready)
            return std::nullopt;
        // Absent means that the calendar could not be read; an empty vector means that it was read
        // and has nothing in the range.
        return future.get();
    }

private:
    // One calendar's connection, made on its first read and kept until shutdown. A null client
    // with no `settling` means that the next connect() starts a new attempt.
    struct Connection {
        ECalClient* client = nullptr;
        ECalClientView* view = nullptr;
        QStringList addresses;
        // Set while the client is being made; kept once it is settled either way.
        std::shared_ptr<std::promise<void>> settling;
        std::shared_future<void> settled;
    };
    // Carried through the C callback of the connect call as its user data; the callback takes
    // ownership and deletes it.
    struct Pending {
        Worker* worker;
        QString uid;
    };

    // Hands a task to the worker's thread; callable from any thread. The heap copy belongs to the
    // GLib source, whose destroy function frees it even if the task never ran. Called on the
    // worker's own thread while the loop dispatches, it runs the task at once instead of queueing
    // it.
    void post(std::function<void()> task)
    {
        g_main_context_invoke_full(
            m_context, G_PRIORITY_DEFAULT,
            [](gpointer data) -> gboolean {
                (*static_cast<std::function<void()>*>(data))();
                // A task runs once; keeping the source would repeat it on every turn of the loop.
                return G_SOURCE_REMOVE;
            },
            new std::function<void()>(std::move(task)),
            [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
    }

    void run()
    {
        // Asynchronous GIO calls and the signals of libecal report to the context that is the
        // thread's default when they are set up. This must therefore come before the registry is
        // opened.
        g_main_context_push_thread_default(m_context);
        openRegistry();
        g_main_loop_run(m_loop);
        // Connections under way end (cancelled) before their clients go.
        const auto until = std::chrono::steady_clock::now() + shutdownWait;
        // The loop has ended, so the context is turned by hand to deliver the callbacks of
        // cancelled connections. The iteration does not block, which lets the time limit be
        // checked; the short sleep keeps it from spinning.
        while (m_connecting > 0 && std::chrono::steady_clock::now() < until) {
            if (!g_main_context_iteration(m_context, FALSE))
                g_usleep(1000);
        }
        for (auto& [uid, c] : m_connections) {
            if (c.view) {
                // The handlers hold a raw pointer to this worker, and the view may have other
                // owners, so they are removed before our reference is dropped.
                g_signal_handlers_disconnect_by_data(c.view, this);
                e_cal_client_view_stop(c.view, nullptr);
                g_object_unref(c.view);
            }
            if (c.client)
                g_object_unref(c.client);
        }
        m_connections.clear();
        if (m_registry) {
            g_signal_handlers_disconnect_by_data(m_registry, this);
            g_object_unref(m_registry);
        }
        // Runs what is still queued, including work that the releases above have caused, while the
        // context is still this thread's default.
        while (g_main_context_iteration(m_context, FALSE)) {
        }
        g_main_context_pop_thread_default(m_context);
    }

    // Blocks until the server answers, fails or stop() cancels it. Tasks posted meanwhile wait for
    // the loop.
    void openRegistry()
    {
        GError* error = nullptr;
        m_registry = e_source_registry_new_sync(m_cancellable, &error);
        if (error)
            g_error_free(error);
        // On failure the registry stays null, and list() still runs: it publishes an empty listing
        // and wakes those who wait for one.
        if (m_registry) {
            const auto onChange = reinterpret_cast<GCallback>(+[](ESourceRegistry*, ESource*, gpointer self) {
                static_cast<Worker*>(self)->sourcesChanged();
            });
            for (const char* name : {"source-added", "source-removed", "source-changed", "source-enabled", "source-disabled"})
                g_signal_connect(m_registry, name, onChange, this);
        }
        list();
    }

    // The new listing is published before the notice goes out, so a listener that asks again gets
    // the new state.
    void sourcesChanged()
    {
        list();
        m_notify();
    }

    // The enabled event calendars and the user's mail addresses.
    void list()
    {
        // Collected without the lock, because the calls to the registry may take time; the lock is
        // held just for the moves below.
        std::vector<CalendarStoreCalendar> calendars;
        QStringList addresses;
        if (m_registry) {
            GList* sources = e_source_registry_list_enabled(m_registry, E_SOURCE_EXTENSION_CALENDAR);
            for (GList* l = sources; l; l = l->next) {
                ESource* source = E_SOURCE(l->data);
                CalendarStoreCalendar c;
                // The prefix keeps these identifiers apart from other readers' and is cut off
                // again before the uid gets back to the worker.
                c.identifier = QStringLiteral("eds:") + textOf(e_source_get_uid(source));
                c.title = textOf(e_source_get_display_name(source));
                // The parent is the account the calendar belongs to. Without one that resolves,
                // sourceTitle is left unset.
                if (const gchar* parentUid = e_source_get_parent(source)) {
                    if (ESource* parent = e_source_registry_ref_source(m_registry, parentUid)) {
                        c.sourceTitle = textOf(e_source_get_display_name(parent));
                        g_object_unref(parent);
                    }
                }
                calendars.push_back(std::move(c));
            }
            g_list_free_full(sources, g_object_unref);
            // The addresses let the builder recognize the user among the participants, also where
            // a calendar's backend names no address of its own.
            GList* identities = e_source_registry_list_enabled(m_registry, E_SOURCE_EXTENSION_MAIL_IDENTITY);
            for (GList* l = identities; l; l = l->next) {
                auto* identity = static_cast<ESourceMailIdentity*>(
                    e_source_get_extension(E_SOURCE(l->data), E_SOURCE_EXTENSION_MAIL_IDENTITY));
                const QString address = textOf(e_source_mail_identity_get_address(identity)).trimmed();
                if (!address.isEmpty())
                    addresses << address;
            }
            g_list_free_full(identities, g_object_unref);
        }
        {
            const std::lock_guard lock(m_mutex);
            m_calendars = std::move(calendars);
            m_identityAddresses = std::move(addresses);
            // Set even when there is no registry, and not taken back later: it means that the
            // first attempt is over, not that it succeeded.
            m_registryDone = true;
        }
        m_listed.notify_all();
    }

    // Starts making the calendar's client unless it is there or on its way; the future is ready
    // once that is settled (also when it failed, or when there is no such calendar).
    std::shared_future<void> connect(const QString& uid)
    {
        // Creates an empty entry on first use. The map's nodes do not move, so the reference
        // survives later insertions.
        Connection& c = m_connections[uid];
        if (c.client || c.settling)
            return c.settled;
        c.settling = std::make_shared<std::promise<void>>();
        c.settled = c.settling->get_future().share();
        ESource* source = m_registry ? e_source_registry_ref_source(m_registry, uid.toUtf8().constData()) : nullptr;
        if (!source) {
            // The future is ready right away. Neither client nor `settling` remains, so a later
            // read looks for the source again.
            settle(c);
            return c.settled;
        }
        // Balanced in connected(), which runs for success, failure and cancellation alike; run()
        // relies on the count when shutting down.
        ++m_connecting;
        // -1: answer as soon as the client exists; waiting for the backend to be online blocks
        // for as long as the wait allows when it is offline.
        e_cal_client_connect(
            source, E_CAL_CLIENT_SOURCE_TYPE_EVENTS, guint32(-1), m_cancellable,
            [](GObject*, GAsyncResult* result, gpointer data) {
                const std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
                GError* error = nullptr;
                EClient* client = e_cal_client_connect_finish(result, &error);
                if (error)
                    g_error_free(error);
                pending->worker->connected(pending->uid, client ? E_CAL_CLIENT(client) : nullptr);
            },
            new Pending{this, uid});
        g_object_unref(source);
        return c.settled;
    }

    // Takes the promise out of the connection before fulfilling it, so a second call does nothing
    // instead of setting the promise twice, which would throw.
    static void settle(Connection& c)
    {
        if (const std::shared_ptr<std::promise<void>> settling = std::exchange(c.settling, nullptr))
            settling->set_value();
    }

    // Finishes an attempt on the worker's thread. A client that arrives after cancellation is
    // dropped, since shutdown is about to release everything.
    void connected(const QString& uid, ECalClient* client)
    {
        --m_connecting;
        Connection& c = m_connections[uid];
        if (!client || g_cancellable_is_cancelled(m_cancellable)) {
            if (client)
                g_object_unref(client);
            // The next read tries again.
            settle(c);
            // Readers that wait hold copies of the future, so clearing this one does not disturb
            // them; connect() replaces it before handing one out again.
            c.settled = {};
            return;
        }
        c.client = client;
        gchar* address = nullptr;
        if (e_client_get_backend_property_sync(E_CLIENT(client), E_CAL_BACKEND_PROPERTY_CAL_EMAIL_ADDRESS, &address,
                                               m_cancellable, nullptr) &&
            address) {
            // The backend may report several addresses in one string, separated by commas and
            // perhaps spaces.
            for (const QString& a : QString::fromUtf8(address).split(u',', Qt::SkipEmptyParts))
                c.addresses << a.trimmed();
        }
        g_free(address);
        // A view of everything, without the initial burst: only later changes are news.
        ECalClientView* view = nullptr;
        // The query is the constant true, which matches every object. If no view can be made the
        // calendar remains readable, but its changes are not reported.
        if (e_cal_client_get_view_sync(client, "#t", &view, m_cancellable, nullptr) && view) {
            e_cal_client_view_set_flags(view, E_CAL_CLIENT_VIEW_FLAGS_NONE, nullptr);
            const auto onChange = reinterpret_cast<GCallback>(+[](ECalClientView*, gpointer, gpointer self) {
                static_cast<Worker*>(self)->m_notify();
            });
            for (const char* name : {"objects-added", "objects-modified", "objects-removed"})
                g_signal_connect(view, name, onChange, this);
            GError* error = nullptr;
            e_cal_client_view_start(view, &error);
            if (error)
                g_error_free(error);
            c.view = view;
        }
        // Comes after the addresses and the view are set up, so whoever waits finds a complete
        // connection. The notice that follows serves reads that ran out of time meanwhile.
        settle(c);
        // The calendar can be read now.
        m_notify();
    }

    // Runs on the worker's thread and may block it; the caller's deadline ends the caller's wait,
    // not this work.
    Result readHere(const QString& uid, Date start, Date end, const Calendar& calendar)
    {
        Connection& c = m_connections[uid];
        if (!c.client)
            return std::nullopt;
        // Floating times are read in the zone the day is asked in.
        if (ICalTimezone* zone = i_cal_timezone_get_builtin_timezone(calendar.timeZone().id().constData()))
            e_cal_client_set_default_timezone(c.client, zone);

        // For a Wednesday in UTC, from 00:00 to 24:00, the server is asked for Monday 22:00 to
        // Friday 02:00.
        const QByteArray query = "(occur-in-time-range? (make-time \"" + serverTime(start.addingSeconds(-readingReach)) +
                                 "\") (make-time \"" + serverTime(end.addingSeconds(readingReach)) + "\"))";
        GSList* found = nullptr;
        GError* error = nullptr;
        if (!e_cal_client_get_object_list_sync(c.client, query.constData(), &found, m_cancellable, &error)) {
            if (error)
                g_error_free(error);
            return std::nullopt;
        }

        // Zones the names do not resolve come from the server's own VTIMEZONEs.
        std::vector<ICalComponent*> definitions;
        // Refers to locals of this call, so the reader must not outlive it.
        CalendarItemReader reader([&](const QString& tzid) -> icalcomponent* {
            ICalTimezone* zone = nullptr;
            if (!e_cal_client_get_timezone_sync(c.client, tzid.toUtf8().constData(), &zone, m_cancellable, nullptr) || !zone)
                return nullptr;
            ICalComponent* component = i_cal_timezone_get_component(zone);
            if (!component)
                return nullptr;
            // The reader gets just the native pointer, so the wrapper that owns it is kept until
            // all events have been read.
            definitions.push_back(component);
            return nativeOf(component);
        });

        std::vector<CalendarItemComponent> components;
        std::set<QByteArray> series;
        for (GSList* l = found; l; l = l->next) {
            icalcomponent* event = nativeOf(static_cast<ICalComponent*>(l->data));
            // The range query may return several parts of one series. Collecting their uids in a
            // set fetches each series once, and leaving the parts out here keeps them from being
            // added twice.
            if (recurs(event)) {
                if (const char* id = icalcomponent_get_uid(event))
                    series.insert(id);
            } else if (std::optional<CalendarItemComponent> component = reader.readEvent(event)) {
                components.push_back(std::move(*component));
            }
        }
        g_slist_free_full(found, g_object_unref);

        // A series comes whole: its rules and every override, which may lie on other days.
        bool complete = true;
        for (const QByteArray& id : series) {
            GSList* parts = nullptr;
            if (!e_cal_client_get_objects_for_uid_sync(c.client, id.constData(), &parts, m_cancellable, nullptr)) {
                // One series that cannot be fetched makes the whole answer absent, rather than a
                // day that silently lacks events. Leaving by break still releases the zone
                // definitions below.
                complete = false;
                break;
            }
            for (GSList* l = parts; l; l = l->next) {
                ICalComponent* part = e_cal_component_get_icalcomponent(static_cast<ECalComponent*>(l->data));
                if (std::optional<CalendarItemComponent> component = part ? reader.readEvent(nativeOf(part)) : std::nullopt)
                    components.push_back(std::move(*component));
            }
            g_slist_free_full(parts, g_object_unref);
        }
        for (ICalComponent* d : definitions)
            g_object_unref(d);
        if (!complete)
            return std::nullopt;

        // A copy, so that the identities added for this read do not pile up in the connection.
        QStringList addresses = c.addresses;
        {
            const std::lock_guard lock(m_mutex);
            addresses += m_identityAddresses;
        }
        const OccurrenceBuilder builder(addresses, &IcalCalendarFormat::instance());
        std::vector<CalendarStoreEvent> events;
        // Grouping needs the components of all series together, since an override is a component
        // of its own next to its master.
        for (const CalendarItem& item : CalendarItem::group(std::move(components))) {
            std::vector<CalendarStoreEvent> more = builder.occurrences(item, start, end, calendar);
            events.insert(events.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
        }
        return events;
    }

    std::function<void()> m_notify;
    GMainContext* m_context;
    GMainLoop* m_loop;
    GCancellable* m_cancellable;
    std::promise<void> m_finished;
    // Initialized from m_finished and therefore declared after it.
    std::future<void> m_finishedFuture = m_finished.get_future();

    // thread
    ESourceRegistry* m_registry = nullptr;
    std::map<QString, Connection> m_connections;
    // Connect calls whose callback has not run yet.
    int m_connecting = 0;

    // Guards the four members after it, which are shared between the worker's thread and the
    // callers.
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_listed;
    bool m_registryDone = false;
    std::vector<CalendarStoreCalendar> m_calendars;
    QStringList m_identityAddresses;
};

EdsCalendarReader::EdsCalendarReader(QObject* parent)
    : CalendarReader(parent), m_self(std::make_shared<EdsCalendarReader*>(this))
{
    // The worker can outlive the reader, so the callback holds a weak reference to m_self instead
    // of the reader.
    m_worker = std::make_shared<Worker>([self = std::weak_ptr<EdsCalendarReader*>(m_self)] {
        QCoreApplication* app = QCoreApplication::instance();
        if (!app)
            return;
        // Called on the worker's thread; the check for the reader happens later, in the queued
        // call, because the reader may go between the posting and the delivery.
        QMetaObject::invokeMethod(
            app,
            [self] {
                if (const std::shared_ptr<EdsCalendarReader*> reader = self.lock())
                    Q_EMIT (*reader)->changed();
            },
            Qt::QueuedConnection);
    });
    m_thread = Worker::start(m_worker);
}

// A detached thread stays valid without the reader: it holds its own reference to the worker, and
// its notices no longer find m_self.
EdsCalendarReader::~EdsCalendarReader()
{
    // Notices still on their way find no reader.
    m_self.reset();
    // A server that hangs must not hold the application's exit.
    if (m_worker->stop())
        m_thread.join();
    else
        m_thread.detach();
}

std::vector<CalendarStoreCalendar> EdsCalendarReader::calendars() const
{
    // On the reader's own thread, normally the GUI's, the current listing is returned without
    // waiting.
    return m_worker->calendars(QThread::currentThread() != thread());
}

bool EdsCalendarReader::containsCalendar(const QString& identifier) const
{
    return identifier.startsWith(prefix()) && m_worker->contains(identifier.mid(prefix().size()));
}

// An identifier that is not listed is absent at once, without a task for the worker. The call
// blocks up to readWait on whichever thread makes it.
std::optional<std::vector<CalendarStoreEvent>> EdsCalendarReader::events(Date start, Date end,
                                                                          const QString& identifier,
                                                                          const Calendar& calendar) const
{
    if (!containsCalendar(identifier))
        return std::nullopt;
    return m_worker->read(identifier.mid(prefix().size()), start, end, calendar);
}

} // namespace kavel
