/*
 * Works out one line of text from the worklog store, the meeting agenda and a linked companion,
 * and signals when it changes. Signals from these sources and from the language end in update(),
 * which settles the reminder first and then calls evaluate(). That order matters, because
 * evaluate() reads the reminder from m_reminderStatus. evaluate() takes the first source that
 * applies and otherwise hands over to status(), which weighs activity, meetings and rotating facts
 * against the agenda's now.
 */
#include "menubar/LaunchAwareMenuLabel.h"

#include "calendar/meetings/MeetingAgendaService.h"
#include "calendar/model/CalendarAgenda.h"
#include "calendar/model/CalendarService.h"
#include "companion/model/CompanionLogic.h"
#include "companion/model/CompanionSession.h"
#include "domain/timeline/TimelineLogic.h"
#include "foundation/l10n/AppLocalization.h"
#include "menubar/model/MenuWorklogStatus.h"
#include "onboarding/model/OnboardingState.h"
#include "store/CompanionLink.h"
#include "store/WorklogStoreCompanion.h"
#include "store/WorklogStoreDayQueries.h"
#include "store/WorklogStoreIntroduction.h"
#include "store/WorklogStoreObserver.h"
#include "store/WorklogStoreReminders.h"
#include "store/WorklogStoreSchedules.h"

#include <cmath>

namespace kavel {

namespace {

// Shown by the name-only mode and by status() when time was worked today but no block is current.
const QString appName = QStringLiteral("KavelWorklog");

// Gives nothing while reminders are switched off, even if the store still holds a notice.
std::optional<QString> reminderText(const WorklogStore& store)
{
    const std::optional<ReminderDecision>& notice = storeReminders(store).reminderNotice();
    if (!storeReminders(store).reminderSettings().enabled || !notice)
        return std::nullopt;
    const OpenSlot& slot = notice->slot;
    // A slot from minute 540 to 585 is shown as 45 open minutes; a calendar review shows no
    // length.
    const QString what = slot.kind.isCalendarReview()
                             ? l10n(u"Termin prüfen")
                             : l10n(u"%@ Min. offen", {QString::number(slot.endMinute - slot.startMinute)});
    return QStringLiteral("\u25CF ") + what;
}

} // namespace

LaunchAwareMenuLabel::LaunchAwareMenuLabel(WorklogStore& store, MeetingAgendaService& meetings,
                                           std::shared_ptr<CalendarService> calendars,
                                           std::function<Calendar()> currentCalendar, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_meetings(meetings)
    , m_calendars(std::move(calendars))
    , m_currentCalendar(std::move(currentCalendar))
{
    setObjectName(QStringLiteral("meetingMenuStatus"));
    // Any reported property leads to a fresh evaluation. A changed controller must also be
    // connected anew, or the ticks of the new one would not reach update().
    observeStore(store, this, [this](WorklogStoreProperty property) {
        if (property == WorklogStoreProperty::companionController)
            followCompanion();
        update();
    });
    // Picks up a controller that is already in the store at construction.
    followCompanion();
    connect(&meetings, &MeetingAgendaService::changed, this, &LaunchAwareMenuLabel::update);
    connect(&AppLocalization::shared(), &AppLocalization::languageChanged, this, &LaunchAwareMenuLabel::update);
    // The calendar service may be null; status() then counts the calendar as not connected.
    if (m_calendars) {
        connect(m_calendars.get(), &CalendarService::accessStateChanged, this, &LaunchAwareMenuLabel::update);
        connect(m_calendars.get(), &CalendarService::selectedCalendarIdentifierChanged, this,
                &LaunchAwareMenuLabel::update);
    }
    // Fills the text before the constructor returns. Nobody can be connected to this object's
    // signals yet, so an owner has to read text() once itself.
    update();
}

void LaunchAwareMenuLabel::update()
{
    std::optional<QString> reminder = reminderText(m_store);
    if (reminder != m_reminderStatus) {
        // Stored before the signal, so a slot that reads reminderStatus() gets the new value. At
        // that moment text() still returns the old line.
        m_reminderStatus = std::move(reminder);
        Q_EMIT reminderStatusChanged();
    }
    QString text = evaluate();
    if (text != m_text) {
        m_text = std::move(text);
        Q_EMIT textChanged(m_text);
    }
}

// The order of the checks is the priority: a reminder hides even a live session, and a live
// session hides the introduction.
QString LaunchAwareMenuLabel::evaluate() const
{
    if (m_reminderStatus)
        return *m_reminderStatus;
    // A companion links itself to the store only while it is switched on.
    if (CompanionLink* companion = storeCompanion(m_store).companionController()) {
        // A linked companion without an active session falls through to the sources below.
        if (const CompanionSession* live = companion->active())
            return l10n(u"Begleiter") + QStringLiteral(" \u00B7 ")
                   + CompanionLogic::durationLabel(live->duration(companion->now()));
    }
    if (const std::shared_ptr<OnboardingState>& intro = storeIntroduction(m_store).introduction();
        intro && intro->isPresented())
        return QStringLiteral("KavelWorklog · Practice");
    // Answered here, so status() needs no branch for this mode and no blocks or events are read
    // for a fixed name.
    if (m_meetings.menuBarDisplayMode() == MenuBarDisplayMode::appName)
        return appName;
    return status();
}

void LaunchAwareMenuLabel::followCompanion()
{
    // Dropping the old connection keeps at most one; otherwise a repeated call for the same
    // controller would run update() twice per tick. Disconnecting an empty connection does
    // nothing.
    disconnect(m_companionNow);
    if (CompanionLink* companion = storeCompanion(m_store).companionController())
        m_companionNow = connect(companion, &CompanionLink::nowChanged, this, &LaunchAwareMenuLabel::update);
}

QString LaunchAwareMenuLabel::status() const
{
    const Calendar calendar = m_currentCalendar ? m_currentCalendar() : Calendar();
    // Read once, so that blocks, work window, minute and rotation refer to the same moment.
    const Date now = m_meetings.now();
    const std::vector<TimeBlock> blocks = storeDayQueries(m_store).blocks(now);
    const std::optional<WorkWindow> window = storeSchedules(m_store).workWindow(now);
    const bool workingDay = window.has_value();
    // Without a work window the day is not a working day, but the summaries below still need a
    // range and get the store's core hours.
    const MinuteRange core =
        window ? MinuteRange{window->startMinute, window->endMinute}
               : MinuteRange{storeSchedules(m_store).coreStartMinute(), storeSchedules(m_store).coreEndMinute()};
    const MenuBarDisplayMode mode = m_meetings.menuBarDisplayMode();
    const CalendarAgenda agenda(m_meetings.todayEvents(), now);
    const std::optional<QString> meeting =
        MenuWorklogStatus::meetingTitle(agenda, now, m_meetings.showsTitles(), m_meetings.isStale());

    // This mode returns before the rotation. A missing connection is reported first, and it takes
    // both full access and a selected calendar to count as connected.
    if (mode == MenuBarDisplayMode::nextMeeting) {
        const bool connected = m_calendars && m_calendars->accessState() == CalendarAccessState::fullAccess
                               && m_calendars->selectedCalendarIdentifier();
        if (!connected)
            return l10n(u"Kein Kalender verbunden");
        if (meeting)
            return *meeting;
        return m_meetings.isStale() ? l10n(u"Kalender derzeit nicht verfügbar") : l10n(u"Heute keine weiteren Termine");
    }

    const QString title = MenuWorklogStatus::title(blocks, now, m_meetings.showsTitles(), QString(), calendar);
    const std::size_t currentCount = MenuWorklogStatus::current(blocks, now, calendar).size();
    const std::int64_t minute = TimelineLogic::minuteOfDay(now, calendar);
    // In worklog mode a current block stands alone; without one the mode goes on to the question
    // and facts below.
    if (mode == MenuBarDisplayMode::worklog && currentCount > 0)
        return title;

    // status is the line used when daily facts are off, facts the list that the rotation picks
    // from.
    QString status;
    QStringList facts;
    if (currentCount > 0) {
        status = title;
        facts << title << MenuWorklogStatus::dailyFacts(blocks, now, workingDay, core, calendar);
    } else if (workingDay && core.contains(minute)
               && std::none_of(blocks.begin(), blocks.end(), [minute](const TimeBlock& b) {
                      // The end minute is exclusive: a block from 540 to 600 covers 599 but not
                      // 600. A block can cover the minute without being counted by current(), and
                      // then the question is not asked.
                      return b.startMinute <= minute && minute < b.endMinute;
                  })) {
        status = l10n(u"Was machst du gerade?");
        facts << status << MenuWorklogStatus::dailyFacts(blocks, now, true, core, calendar);
    } else {
        const bool worked = MenuWorklogStatus::elapsedSummary(blocks, now, workingDay, core, calendar).worked != 0;
        status = worked ? appName : l10n(u"Heute noch nichts protokolliert");
        facts = MenuWorklogStatus::dailyFacts(blocks, now, workingDay, core, calendar);
    }
    if (mode == MenuBarDisplayMode::smart) {
        // Meetings under way count together with those to come; with none left no line is added.
        const std::size_t left = agenda.running.size() + agenda.upcoming.size();
        if (left == 1)
            facts << l10n(u"Heute steht noch 1 Termin an");
        else if (left >= 2)
            facts << l10n(u"Heute stehen noch %@ Termine an", {QString::number(left)});
    }

    // Settings below 15 seconds count as 15. With now at 100 seconds and a period of 15 the tick
    // is 6, and it becomes 7 at 105.
    const std::int64_t period = std::max<std::int64_t>(15, m_meetings.menuBarRotationSeconds());
    const auto tick = static_cast<std::int64_t>(std::floor(now.seconds / static_cast<double>(period)));
    const bool smartWithMeeting = mode == MenuBarDisplayMode::smart && meeting;
    // A meeting takes two ticks of three. Dividing by 3 moves on one fact per cycle: ticks 8 and
    // 11 give bases 2 and 3. Without it, three facts would show the same one each time, since 8
    // and 11 both leave 2.
    const std::int64_t base = smartWithMeeting ? tick / 3 : tick;
    const auto count = static_cast<std::int64_t>(facts.size());
    // Adding count before the second modulo keeps a negative base in range: with 3 facts, -1 gives
    // index 2.
    if (m_meetings.showsDailyFacts())
        status = facts[static_cast<qsizetype>(((base % count) + count) % count)];

    // Ticks 6 and 7 show the meeting, tick 8 the status. With daily facts off, that third tick
    // shows the plain status.
    if (smartWithMeeting)
        return ((tick % 3) + 3) % 3 == 2 ? status : *meeting;
    return status;
}

} // namespace kavel
