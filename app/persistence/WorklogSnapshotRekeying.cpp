// Moving a snapshot's day keys from the zone they were written in to the calendar in use.
#include "persistence/WorklogSnapshot.h"

#include "persistence/BackupError.h"
#include "foundation/core/TimeZoneIdentifier.h"
#include "foundation/l10n/AppLocalization.h"

#include <QTimeZone>

namespace kavel {

namespace {

// The start of the same calendar day in `target`.
Date rekey(Date day, const Calendar& source, const Calendar& target)
{
    const QDate date = source.localDate(day);
    if (!date.isValid())
        throw BackupError::invalid();
    // A day the target zone skipped has no instant to carry the day's entries.
    const std::optional<Date> first = target.firstInstant(date);
    if (!first)
        throw BackupError::invalid();
    return target.startOfDay(*first);
}

bool isMidnight(Date d, const Calendar& c)
{
    return c.startOfDay(d) == d;
}

// Older data carry no zone: their keys are accepted as midnights of the current zone only
// when every one of them is.
void checkKeysAreLocalMidnights(const WorklogSnapshot& s, const Calendar& target)
{
    bool all = true;
    for (const auto& [day, blocks] : s.days)
        all = all && isMidnight(day, target);
    for (const auto& [day, refs] : s.calendarSuppressions)
        all = all && isMidnight(day, target);
    if (s.dayWorkOverrides)
        for (const auto& [day, o] : *s.dayWorkOverrides)
            all = all && isMidnight(day, target);
    if (s.workSchedules)
        for (const EffectiveWorkSchedule& w : *s.workSchedules)
            all = all && (w.effectiveFrom == Date::distantPast() || isMidnight(w.effectiveFrom, target));
    if (!all)
        throw PersistenceFailure::unavailable(
            l10n(u"Dieser ältere Bestand hat noch keine Zeitzonenangabe. Öffne und sichere ihn zuerst in der "
                 u"ursprünglichen Mac-Zeitzone; die Originaldaten bleiben unverändert."));
}

} // namespace

WorklogSnapshot WorklogSnapshot::localizedDays(const Calendar& target) const
{
    Calendar source = target;
    if (dayTimeZoneIdentifier) {
        const std::optional<QTimeZone> zone = timeZoneNamed(*dayTimeZoneIdentifier);
        if (!zone)
            throw BackupError::invalid();
        source = Calendar(*zone);
    } else {
        checkKeysAreLocalMidnights(*this, target);
    }

    WorklogSnapshot out = *this;
    out.days.clear();
    for (const auto& [day, blocks] : days) {
        std::vector<TimeBlock>& list = out.days[rekey(day, source, target)];
        list.insert(list.end(), blocks.begin(), blocks.end());
    }
    out.calendarSuppressions.clear();
    for (const auto& [day, refs] : calendarSuppressions)
        out.calendarSuppressions[rekey(day, source, target)].insert(refs.begin(), refs.end());
    if (dayWorkOverrides) {
        std::map<Date, DayWorkOverride> moved;
        for (const auto& [day, o] : *dayWorkOverrides)
            moved.insert_or_assign(rekey(day, source, target), o);
        out.dayWorkOverrides = std::move(moved);
    }
    if (out.workSchedules) {
        for (EffectiveWorkSchedule& w : *out.workSchedules) {
            if (w.effectiveFrom != Date::distantPast())
                w.effectiveFrom = rekey(w.effectiveFrom, source, target);
        }
    }
    if (out.statisticsConfiguration) {
        for (SavedStatisticsView& view : out.statisticsConfiguration->savedViews) {
            if (view.query.period == StatisticsPeriod::custom) {
                view.query.customStart = rekey(view.query.customStart, source, target);
                view.query.customEnd = rekey(view.query.customEnd, source, target);
            }
        }
    }
    out.dayTimeZoneIdentifier = QString::fromUtf8(target.timeZone().id());
    return out.normalized();
}

} // namespace kavel
