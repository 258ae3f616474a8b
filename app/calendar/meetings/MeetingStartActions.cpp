// The meeting-start half of the agenda service: which meetings just started, what is done
// then, and joining a meeting on request.
#include "calendar/meetings/MeetingAgendaService.h"

#include "calendar/model/CalendarService.h"
#include "calendar/model/MeetingLinkResolver.h"
#include "calendar/notifications/NotificationCenter.h"
#include "foundation/l10n/AppLocalization.h"
#include "menubar/model/MenuAgendaRow.h"

#include <QPointer>

namespace kavel {

namespace {

// Shared by join and joinLocalBlock, so a vanished meeting and a missing or refused link read the
// same to the user.
QString notCurrentMessage()
{
    return l10n(u"Der Termin ist nicht mehr aktuell oder hat keinen lesbaren Meeting-Link.");
}

} // namespace

std::optional<QString> MeetingAgendaService::notificationHint() const
{
    if (!m_notificationHint)
        return std::nullopt;
    switch (*m_notificationHint) {
    case NotificationHint::notAllowed:
        return l10n(u"Mitteilungen sind nicht erlaubt. Bitte in den macOS-Systemeinstellungen aktivieren.");
    case NotificationHint::notShown:
        return l10n(u"Die Meeting-Benachrichtigung konnte nicht angezeigt werden.");
    }
    return std::nullopt;
}

// Reads the clock directly rather than m_now, which is only as recent as the last refresh; starts
// between that refresh and this call would otherwise still count as new.
void MeetingAgendaService::resetStartClock()
{
    m_startEngine.previous = clock();
}

// Takes the due starts from the engine, then acts once for the whole batch: two meetings starting
// together give one sound or one notification. The refresh has to come first because m_now, the
// staleness and today's events are all taken as it left them.
void MeetingAgendaService::processMeetingStarts()
{
    // Only the automatic action looks ahead. With 5 lead minutes set, automatic passes 5 to the
    // engine, while a sound or a notification passes 0.
    const std::int64_t lead = m_startAction == MeetingStartAction::automatic ? m_automaticLeadMinutes : 0;
    // Always, so that starts seen while nothing is to be done are used up and never fire later.
    const std::vector<CalendarEventSnapshot> due =
        m_startEngine.due(todayEvents(), m_now, lead, currentCalendar());
    if (m_startAction == MeetingStartAction::none || m_isStale || due.empty())
        return;
    switch (m_startAction) {
    case MeetingStartAction::none:
        return;
    case MeetingStartAction::sound:
        m_environment.playSound();
        return;
    case MeetingStartAction::notification:
        notifyMeeting(false);
        return;
    case MeetingStartAction::automatic:
        // Opens at most one meeting, the first due one with a link of a recognised service. If
        // only the second of two due meetings has such a link, the second is joined; if neither
        // has one, nothing happens, not even a notification.
        for (const CalendarEventSnapshot& event : due) {
            const std::optional<MeetingLink> link = MeetingLinkResolver::resolve(event);
            if (!link || !link->isRecognizedService)
                continue;
            // The notification tells what became of the link, so it waits for the opener.
            QPointer<MeetingAgendaService> self = this;
            // join reads the day again, so a meeting that vanished in the meantime also answers
            // false here, and the notification then announces a meeting instead of an opened link.
            join(event, [self](bool handedOver) {
                if (self)
                    self->notifyMeeting(handedOver);
            });
            return;
        }
        return;
    }
}

// The old hint is cleared before asking, so that a refusal met under an earlier action does not
// outlast the change. Only the two actions that post notifications go on to the permission
// request.
void MeetingAgendaService::changeStartAction(MeetingStartAction action)
{
    setStartAction(action);
    setNotificationHint(std::nullopt);
    if (action != MeetingStartAction::notification && action != MeetingStartAction::automatic)
        return;
    if (!m_environment.notifications) {
        setNotificationHint(NotificationHint::notAllowed);
        return;
    }
    QPointer<MeetingAgendaService> self = this;
    m_environment.notifications->requestPermission([self](bool allowed) {
        if (!self || allowed)
            return;
        // The answer may arrive after the user chose again. If notification was picked and then
        // sound before a refusal comes in, the refusal no longer matters and no hint is set.
        const MeetingStartAction current = self->m_startAction;
        if (current == MeetingStartAction::notification || current == MeetingStartAction::automatic)
            self->setNotificationHint(NotificationHint::notAllowed);
    });
}

// Can only take the hint back, not set one. A hint of notShown stays, since being allowed says
// nothing about a notification that failed to appear. Without a hint it ends at the first check
// too, because an empty optional differs from notAllowed.
void MeetingAgendaService::reviewNotificationHint()
{
    if (m_notificationHint != NotificationHint::notAllowed || !m_environment.notifications)
        return;
    if (m_startAction != MeetingStartAction::notification && m_startAction != MeetingStartAction::automatic)
        return;
    QPointer<MeetingAgendaService> self = this;
    m_environment.notifications->requestPermission([self](bool allowed) {
        // The hint is compared again when the answer arrives, since another call may have replaced
        // it with notShown while the request was open.
        if (self && allowed && self->m_notificationHint == NotificationHint::notAllowed)
            self->setNotificationHint(std::nullopt);
    });
}

void MeetingAgendaService::join(const CalendarEventSnapshot& event, std::function<void(bool handedOver)> done)
{
    // Reports the failure and answers done before join returns. It holds done by reference, so it
    // must not run once done has been moved into openLink.
    const auto fail = [this, &done] {
        setActionMessage(notCurrentMessage());
        if (done)
            done(false);
    };
    // The key is taken first: the fresh read below redraws whatever showed the event, and the
    // given event may be part of it.
    const QString key = event.agendaIdentifier();
    // Identifiers are stable only within one calendar. Should the forced read switch to another
    // calendar, an equal key could name a different event, so a changed source counts as a
    // failure.
    const std::optional<QString> source = m_cachedSource;
    refresh(false, true);
    if (!canRead() || m_isStale || m_cachedSource != source)
        return fail();
    for (const CalendarEventSnapshot& copy : todayEvents()) {
        if (copy.agendaIdentifier() != key)
            continue;
        // The link comes from the fresh copy; the given event only names the occurrence.
        const std::optional<MeetingLink> link = MeetingLinkResolver::resolve(copy);
        if (!link)
            return fail();
        openLink(link->url, link->service, std::move(done));
        return;
    }
    // No event of today has the key any more. The key contains the start, so a meeting moved from
    // 10:00 to 10:30 since it was shown ends here as well.
    fail();
}

void MeetingAgendaService::joinLocalBlock(const TimeBlock& block, Date day, std::function<void(bool handedOver)> done)
{
    const Calendar calendar = currentCalendar();
    std::optional<MeetingLink> link;
    // Days are compared in the zone of the system's calendar. A block of another day leaves the
    // link empty and is refused below.
    if (calendar.isSameDay(day, clock())) {
        // A row built from this block alone, without calendar events, supplies the link, so the
        // search for it stays in MenuAgendaRow.
        const std::vector<MenuAgendaRow> rows = MenuAgendaRow::rows({block}, {}, std::nullopt, day, calendar);
        if (!rows.empty())
            link = rows.front().meetingLink();
    }
    // Only a known service's link is opened from a block: its note is the user's own text.
    if (!link || !MeetingLinkResolver::recognize(link->url)) {
        setActionMessage(notCurrentMessage());
        if (done)
            done(false);
        return;
    }
    openLink(link->url, link->service, std::move(done));
}

// The opener may answer after this service is gone. The message is then skipped, but done is still
// called, so it must not rely on the service being alive.
void MeetingAgendaService::openLink(const QUrl& url, const QString& service, std::function<void(bool)> done)
{
    QPointer<MeetingAgendaService> self = this;
    m_environment.openURL(url, [self, service, done = std::move(done)](bool handedOver) {
        if (self) {
            self->setActionMessage(handedOver ? l10n(u"%@-Link übergeben.", {service})
                                              : l10n(u"Der Meeting-Link konnte nicht geöffnet werden. Bitte versuche "
                                                     u"es erneut."));
        }
        if (done)
            done(handedOver);
    });
}

// Permission is requested before each notification instead of being remembered, so a change since
// the last meeting takes effect at once. The opened flag selects the wording only.
void MeetingAgendaService::notifyMeeting(bool opened)
{
    NotificationCenter* center = m_environment.notifications;
    if (!center) {
        setNotificationHint(NotificationHint::notAllowed);
        return;
    }
    QPointer<MeetingAgendaService> self = this;
    // The service and the center can each be destroyed before the answer comes, so both are
    // guarded.
    QPointer<NotificationCenter> guardedCenter = center;
    center->requestPermission([self, guardedCenter, opened](bool allowed) {
        if (!self || !guardedCenter)
            return;
        if (!allowed) {
            self->setNotificationHint(NotificationHint::notAllowed);
            return;
        }
        // Allowed now: a refusal seen earlier is over.
        if (self->m_notificationHint == NotificationHint::notAllowed)
            self->setNotificationHint(std::nullopt);
        NotificationRequest request;
        request.category = NotificationCategory::meetingStart;
        request.title = opened ? l10n(u"Meeting geöffnet") : l10n(u"Ein Meeting steht an");
        request.body = opened ? l10n(u"Der Meeting-Link wurde geöffnet. Den Beginn siehst du im Kalendereintrag.")
                              : l10n(u"Öffne KavelWorklog, um dem Meeting beizutreten.");
        request.actions = {{QStringLiteral("default"), l10n(u"Öffnen")}};
        // An answer without an id means the notification was not shown. Permission was granted by
        // then, so the hint becomes notShown and not notAllowed.
        guardedCenter->post(request, [self](std::optional<quint32> id) {
            if (self && !id)
                self->setNotificationHint(NotificationHint::notShown);
        });
    });
}

} // namespace kavel
