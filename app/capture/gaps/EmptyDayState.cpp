/*
 * Works out why the selected day has nothing open and turns the answer into the card's symbol,
 * texts and button data. `make` fetches the day's time summary, `stateOf` picks the first reason
 * that applies, and `textOf` maps it to catalogue keys. Nothing is cached, so a caller can run
 * `make` again at a later time and compare the results.
 */
#include "capture/gaps/EmptyDayState.h"

#include "domain/timeline/TimelineLogic.h"
#include "store/WorklogStore.h"
#include "store/WorklogStoreBanners.h"
#include "store/WorklogStoreBlockEdits.h"
#include "store/WorklogStoreDayQueries.h"
#include "store/WorklogStoreSchedules.h"
#include "store/WorklogStoreSelection.h"

namespace kavel {

namespace {

// Points at string literals, which live as long as the program, so it can be returned by value.
struct StateText {
    const char16_t* symbol;
    const char16_t* title;
    const char16_t* message;
};

StateText textOf(EmptyDayState state)
{
    switch (state) {
    case EmptyDayState::unsaved:
        return {u"externaldrive.badge.exclamationmark", u"\u00c4nderungen noch nicht gesichert",
                u"Behebe zuerst den Speicherfehler \u00fcber den Hinweis oben."};
    case EmptyDayState::futureDay:
        return {u"sun.horizon", u"Platz f\u00fcr deinen n\u00e4chsten Tag",
                u"Zuk\u00fcnftige Zeit z\u00e4hlt nicht als fehlende Arbeit."};
    case EmptyDayState::plannedToCheck:
        return {u"circle.dashed", u"Geplante T\u00e4tigkeiten pr\u00fcfen",
                u"Ein geplanter Eintrag ist noch keine erfasste Arbeit. Pr\u00fcfe, was stattgefunden hat."};
    case EmptyDayState::noWorkingHours:
        return {u"leaf", u"Keine geplanten Arbeitsstunden",
                u"F\u00fcr diesen Tag sind keine Arbeitsstunden geplant. Du kannst trotzdem etwas erfassen."};
    case EmptyDayState::timeStillOpen:
        return {u"clock", u"Noch etwas Zeit offen", u"Erg\u00e4nze deine T\u00e4tigkeit, wenn du bereit bist."};
    case EmptyDayState::complete:
        return {u"checkmark.circle", u"Deine erfasste Zeit ist vollst\u00e4ndig",
                u"Der vergangene Arbeitsrahmen ist abgedeckt. Es gibt keine offenen Eintr\u00e4ge aus dieser Zeit."};
    case EmptyDayState::notBegun:
        return {u"sunrise", u"Ein ruhiger Start",
                u"Dein Arbeitsrahmen hat noch nicht begonnen. Erfasse etwas, sobald es passt."};
    // Leaves the switch for the return below it, which also gives the function a result on every
    // path. There is no default label, so a compiler can warn about a new state without a text.
    case EmptyDayState::upToDate:
        break;
    }
    return {u"checkmark.circle", u"F\u00fcr jetzt ist alles erfasst",
            u"Keine offenen Zeiten zu pr\u00fcfen. Mach in deinem Tempo weiter."};
}

// The order of the tests is the rule: each one counts on the earlier ones having failed, and
// moving one changes which reason wins.
EmptyDayState stateOf(const WorklogStore& store, Date now, const TimeSummary& summary)
{
    const Calendar& calendar = store.calendar();
    // Both days are reduced to their start, so that comparing them ignores the time of day.
    const Date day = calendar.startOfDay(storeSelection(store).selectedDate());
    const Date today = calendar.startOfDay(now);
    const std::optional<WorkWindow> window = storeSchedules(store).workWindow(storeSelection(store).selectedDate());
    if (storeBanners(store).persistenceErrorMessage())
        return EmptyDayState::unsaved;
    if (today < day)
        return EmptyDayState::futureDay;
    if (summary.unreviewed > 0)
        return EmptyDayState::plannedToCheck;
    // Past this test `window` holds a value, which the minute comparisons below rely on.
    if (!window)
        return EmptyDayState::noWorkingHours;
    if (summary.missing != 0)
        return EmptyDayState::timeStillOpen;
    // A past day is settled without the clock; from here on the day is today.
    if (day < today)
        return EmptyDayState::complete;
    const std::int64_t minute = TimelineLogic::minuteOfDay(now, calendar);
    // With a window from 540 to 1020, minute 540 still counts as not begun, 541 as up to date and
    // 1020 as complete.
    if (window->startMinute >= minute)
        return EmptyDayState::notBegun;
    if (minute < window->endMinute)
        return EmptyDayState::upToDate;
    return EmptyDayState::complete;
}

} // namespace

EmptyDayGuidanceContent EmptyDayGuidanceContent::make(const WorklogStore& store, Date now)
{
    const TimeSummary summary = storeDayQueries(store).summary(storeSelection(store).selectedDate(), now);
    EmptyDayGuidanceContent content;
    content.state = stateOf(store, now, summary);
    const StateText text = textOf(content.state);
    content.symbol = QString::fromUtf16(text.symbol);
    content.title = QString::fromUtf16(text.title);
    content.message = QString::fromUtf16(text.message);
    content.hasRecorded = summary.recorded > 0;
    // If no block passes the tests below, `reviewBlock` stays empty and the card leaves its button
    // out.
    if (content.state == EmptyDayState::plannedToCheck) {
        const Calendar& calendar = store.calendar();
        const bool today = calendar.isSameDay(storeSelection(store).selectedDate(), now);
        // Minutes since midnight, so 14:30 gives 870.
        const std::int64_t minute = calendar.hour(now) * 60 + calendar.minute(now);
        for (const TimeBlock& block : storeBlockEdits(store).blocks()) {
            if (block.kind != BlockKind::calendar && block.kind != BlockKind::planned)
                continue;
            // Future days never reach this state, so a day other than today is past and its first
            // candidate is taken. Today a block must have begun: at minute 870 one starting at 869
            // qualifies, one starting at 870 does not.
            if (!today || block.startMinute < minute) {
                content.reviewBlock = block.id;
                break;
            }
        }
    }
    return content;
}

} // namespace kavel
