/*
 * Keeps the selected calendar's events for the current day in a cache, together with the agenda
 * settings, and emits changed when either differs. refresh drives it: it moves m_now, drops a
 * cache that belongs to another calendar, day or zone, and reads again when that is due. The
 * queries work from m_now and the cache, not from the clock, so they are only as current as the
 * last refresh. Setters update the member first and then write the setting to Defaults, if there
 * is one.
 */
#include "calendar/meetings/MeetingAgendaService.h"

#include "calendar/meetings/MeetingSound.h"
#include "calendar/meetings/XdgLinkOpener.h"
#include "calendar/model/CalendarService.h"
#include "calendar/notifications/NotificationCenter.h"
#include "foundation/core/Unicode.h"
#include "foundation/l10n/Defaults.h"
#include "ui/appearance/TimerScheduler.h"

#include <QLocale>
#include <QSet>

#include <algorithm>

namespace kavel {

MeetingAgendaService::MeetingAgendaService(std::shared_ptr<CalendarService> connection, Defaults* defaults,
                                           MeetingAgendaEnvironment environment, QObject* parent)
    : QObject(parent), m_connection(std::move(connection)), m_defaults(defaults),
      m_environment(std::move(environment))
{
    // Functions the caller supplied win; only empty ones get a default. The weak pointer adds no
    // owner to the service, and the nullopt for a service that is gone counts in refresh as a
    // failed read, not as a day without events.
    if (!m_environment.readEvents) {
        std::weak_ptr<CalendarService> weak = m_connection;
        m_environment.readEvents = [weak, this](Date day) -> std::optional<std::vector<CalendarEventSnapshot>> {
            if (auto service = weak.lock())
                return service->events(day, currentCalendar());
            return std::nullopt;
        };
    }
    if (!m_environment.openURL) {
        // The lambda holds a bare pointer, so m_ownOpener has to keep the opener for as long as
        // openURL can be called.
        auto* opener = new XdgLinkOpener();
        m_ownOpener.reset(opener);
        m_environment.openURL = [opener](const QUrl& url, std::function<void(bool)> done) {
            opener->open(url, std::move(done));
        };
    }
    if (!m_environment.playSound)
        m_environment.playSound = playMeetingSound;
    if (m_environment.notifications) {
        connect(m_environment.notifications, &NotificationCenter::serverAppeared, this,
                &MeetingAgendaService::reviewNotificationHint);
    }
    m_now = clock();
    m_startEngine.previous = m_now;
    loadSettings();
}

MeetingAgendaService::~MeetingAgendaService() = default;

Date MeetingAgendaService::clock() const
{
    return m_environment.clock ? m_environment.clock() : systemNow();
}

Calendar MeetingAgendaService::currentCalendar() const
{
    return m_environment.currentCalendar ? m_environment.currentCalendar() : Calendar();
}

template <typename T>
void MeetingAgendaService::assign(T& member, T value, Property property)
{
    // An equal value emits nothing. The member is stored before the signal, so a slot that reads
    // it back sees the new value.
    if (member == value)
        return;
    member = std::move(value);
    Q_EMIT changed(property);
}

void MeetingAgendaService::loadSettings()
{
    // Fills the members directly, so loading neither emits changed nor writes back. A missing
    // setting or an unknown text takes its default, and numbers are clamped: stored rotation
    // seconds of 5 load as 15, 90 as 60.
    if (!m_defaults)
        return;
    const Defaults& d = *m_defaults;
    m_showsTitles = d.boolValue(showsTitlesKey).value_or(true);
    m_uses24HourTime = d.boolValue(uses24HourTimeKey).value_or(true);
    m_menuBarDisplayMode =
        menuBarDisplayModeFromText(d.stringValue(displayModeKey).value_or(QString())).value_or(MenuBarDisplayMode::smart);
    m_rotationSecondsValue = std::clamp<std::int64_t>(d.integerValue(rotationSecondsKey).value_or(15), 15, 60);
    m_showsDailyFacts = d.boolValue(showsDailyFactsKey).value_or(true);
    m_startAction =
        meetingStartActionFromText(d.stringValue(startActionKey).value_or(QString())).value_or(MeetingStartAction::none);
    m_automaticLeadMinutes = std::clamp<std::int64_t>(d.integerValue(automaticLeadMinutesKey).value_or(0), 0, 30);
}

// Every assignment writes its setting, also an unchanged one.
void MeetingAgendaService::setShowsTitles(bool value)
{
    assign(m_showsTitles, value, Property::showsTitles);
    if (m_defaults)
        m_defaults->setBool(showsTitlesKey, value);
}

void MeetingAgendaService::setUses24HourTime(bool value)
{
    assign(m_uses24HourTime, value, Property::uses24HourTime);
    if (m_defaults)
        m_defaults->setBool(uses24HourTimeKey, value);
}

void MeetingAgendaService::setMenuBarDisplayMode(MenuBarDisplayMode mode)
{
    assign(m_menuBarDisplayMode, mode, Property::menuBarDisplayMode);
    if (m_defaults)
        m_defaults->setString(displayModeKey, toText(mode));
}

void MeetingAgendaService::setMenuBarRotationSeconds(std::int64_t seconds)
{
    // Clamped before both uses, so that the member and the stored setting agree.
    const std::int64_t clamped = std::clamp<std::int64_t>(seconds, 15, 60);
    assign(m_rotationSecondsValue, clamped, Property::menuBarRotationSeconds);
    if (m_defaults)
        m_defaults->setInteger(rotationSecondsKey, clamped);
}

void MeetingAgendaService::setShowsDailyFacts(bool value)
{
    assign(m_showsDailyFacts, value, Property::showsDailyFacts);
    if (m_defaults)
        m_defaults->setBool(showsDailyFactsKey, value);
}

void MeetingAgendaService::setStartAction(MeetingStartAction action)
{
    assign(m_startAction, action, Property::startAction);
    if (m_defaults)
        m_defaults->setString(startActionKey, toText(action));
    resetStartClock();
}

void MeetingAgendaService::setAutomaticLeadMinutes(std::int64_t minutes)
{
    // Kept as given; the start engine clamps it when it uses it.
    assign(m_automaticLeadMinutes, minutes, Property::automaticLeadMinutes);
    if (m_defaults)
        m_defaults->setInteger(automaticLeadMinutesKey, minutes);
    resetStartClock();
}

void MeetingAgendaService::setActionMessage(std::optional<QString> message)
{
    assign(m_actionMessage, std::move(message), Property::actionMessage);
}

void MeetingAgendaService::setNotificationHint(std::optional<NotificationHint> hint)
{
    assign(m_notificationHint, hint, Property::notificationHint);
}

void MeetingAgendaService::invalidate()
{
    // Only leaves a mark: the reading is done by the next refresh that is not busy and has access.
    m_invalidated = true;
}

bool MeetingAgendaService::canRead() const
{
    return m_connection->accessState() == CalendarAccessState::fullAccess &&
           m_connection->selectedCalendarIdentifier().has_value();
}

void MeetingAgendaService::refresh(bool busy, bool force)
{
    assign(m_now, clock(), Property::now);
    // Due when forced, invalidated, not yet read, or when the last read is readIntervalSeconds
    // old. A negative age means the clock was set back; without that test no read would fall due
    // until the clock had caught up.
    bool due = force || !m_lastRead || m_invalidated;
    if (m_lastRead) {
        const double age = m_now.secondsSince(*m_lastRead);
        due = due || age >= readIntervalSeconds || age < 0;
    }
    // Comes before the canRead checks below, so that they go by the renewed access state.
    if (due && !busy)
        m_connection->refreshAuthorization(false);

    const Calendar calendar = currentCalendar();
    const Date today = calendar.startOfDay(m_now);
    const QString zone = QString::fromUtf8(calendar.timeZone().id());
    const std::optional<QString> selected = m_connection->selectedCalendarIdentifier();
    // The cache holds for one calendar, one day and one zone. The zone counts by itself because it
    // decides which instants belong to the day.
    const bool keeps = m_cachedSource == selected && m_cachedDay == today && m_cachedZone == zone && canRead();
    if (!keeps) {
        const bool hadEvents = !m_cachedEvents.empty();
        m_cachedEvents.clear();
        m_lastRead.reset();
        assign(m_isStale, false, Property::isStale);
        setActionMessage(std::nullopt);
        m_cachedSource = selected;
        m_cachedDay = today;
        m_cachedZone = zone;
        // `due` was worked out before the cache was dropped and may be false; this mark makes the
        // read happen anyway. It also outlasts a busy refresh or one without access, so the first
        // refresh that can read does so.
        m_invalidated = true;
        if (hadEvents)
            Q_EMIT changed(Property::events);
    }
    if (!canRead() || busy || !(due || m_invalidated))
        return;
    // Set before the outcome is known: a failed read also waits out the interval instead of being
    // repeated at each refresh.
    m_lastRead = m_now;
    m_invalidated = false;
    if (std::optional<std::vector<CalendarEventSnapshot>> events = m_environment.readEvents(m_now)) {
        const bool differs = *events != m_cachedEvents;
        m_cachedEvents = std::move(*events);
        assign(m_isStale, false, Property::isStale);
        if (differs)
            Q_EMIT changed(Property::events);
    } else {
        // The events of the last good read stay in place and are only marked stale.
        assign(m_isStale, true, Property::isStale);
    }
}

std::vector<CalendarEventSnapshot> MeetingAgendaService::validEvents() const
{
    const Calendar calendar = currentCalendar();
    // The selection, access or zone may have changed since the last refresh; until the next one,
    // the answer is then empty rather than another calendar's events.
    if (!canRead() || m_cachedSource != m_connection->selectedCalendarIdentifier() ||
        m_cachedDay != calendar.startOfDay(m_now) || m_cachedZone != QString::fromUtf8(calendar.timeZone().id()))
        return {};
    return m_cachedEvents;
}

std::vector<CalendarEventSnapshot> MeetingAgendaService::todayEvents() const
{
    const Calendar calendar = currentCalendar();
    const Date dayStart = calendar.startOfDay(m_now);
    const Date dayEnd = calendar.startOfDay(m_now, 1);
    std::vector<CalendarEventSnapshot> kept;
    QSet<QString> seen;
    for (const CalendarEventSnapshot& e : validEvents()) {
        // Both bounds are strict: an event from 23:00 to 00:30 counts on both days, one that ends
        // at midnight only on the first. Events without a positive length are dropped. A skipped
        // event is not entered in `seen`, so a declined copy does not hide an accepted one with
        // the same identifier.
        if (e.isDeclined || !(e.startDate < e.endDate) || !(e.startDate < dayEnd) || !(e.endDate > dayStart))
            continue;
        const QString key = e.agendaIdentifier();
        if (seen.contains(key))
            continue;
        seen.insert(key);
        kept.push_back(e);
    }
    std::stable_sort(kept.begin(), kept.end(), [](const CalendarEventSnapshot& a, const CalendarEventSnapshot& b) {
        if (a.startDate != b.startDate)
            return a.startDate < b.startDate;
        // Equal starts are ordered by identifier, so the order does not depend on how the calendar
        // delivered them.
        return unicode::codePointLess(a.agendaIdentifier(), b.agendaIdentifier());
    });
    return kept;
}

QString MeetingAgendaService::formatTime(Date instant, bool hoursOnly) const
{
    // 14:05 reads "14:05" or "2:05 PM", and with hoursOnly "14" or "2 PM". The C locale keeps AM
    // and PM the same whatever the system language.
    const QString pattern = m_uses24HourTime ? (hoursOnly ? QStringLiteral("HH") : QStringLiteral("HH:mm"))
                                             : (hoursOnly ? QStringLiteral("h AP") : QStringLiteral("h:mm AP"));
    return QLocale::c().toString(instant.toDateTime().toTimeZone(currentCalendar().timeZone()), pattern);
}

} // namespace kavel
