// Moving a snapshot's day keys from the zone they were written in to the calendar in use.
#include "persistence/WorklogSnapshot.h"

#include "persistence/BackupError.h"
#include "persistence/DayKeyRekeying.h"
#include "foundation/core/TimeZoneIdentifier.h"
#include "foundation/l10n/AppLocalization.h"

#include <QTimeZone>

#include <algorithm>

namespace kavel {

namespace {

// The test is exact: a key even a second past the start of its day in `c` fails.
bool isMidnight(Date d, const Calendar& c)
{
    return c.startOfDay(d) == d;
}

// Older data carry no zone: their keys are accepted as midnights of the current zone only
// when every one of them is, `moreDayKeys` (days not in `s`) too.
void checkKeysAreLocalMidnights(const WorklogSnapshot& s, const std::vector<Date>& moreDayKeys, const Calendar& target)
{
    bool all = true;
    for (const auto& [day, blocks] : s.days)
        all = all && isMidnight(day, target);
    for (const Date day : moreDayKeys)
        all = all && isMidnight(day, target);
    for (const auto& [day, refs] : s.calendarSuppressions)
        all = all && isMidnight(day, target);
    if (s.dayWorkOverrides)
        for (const auto& [day, o] : *s.dayWorkOverrides)
            all = all && isMidnight(day, target);
    // distantPast marks a schedule without a real starting day, so it passes in every zone.
    if (s.workSchedules)
        for (const EffectiveWorkSchedule& w : *s.workSchedules)
            all = all && (w.effectiveFrom == Date::distantPast() || isMidnight(w.effectiveFrom, target));
    if (!all)
        throw PersistenceFailure::unavailable(
            l10n(u"Dieser ältere Bestand hat noch keine Zeitzonenangabe. Öffne und sichere ihn zuerst in der "
                 u"ursprünglichen Mac-Zeitzone; die Originaldaten bleiben unverändert."));
}

// The zone the snapshot's keys were written in, checked as localizedDays checks it.
Calendar sourceCalendar(const WorklogSnapshot& s, const std::vector<Date>& moreDayKeys, const Calendar& target)
{
    // Without a recorded zone the target serves as source too, but only once the check has passed;
    // otherwise it throws. A recorded name that yields no zone throws as well, so no key is moved
    // on a guess.
    if (!s.dayTimeZoneIdentifier) {
        checkKeysAreLocalMidnights(s, moreDayKeys, target);
        return target;
    }
    const std::optional<QTimeZone> zone = timeZoneNamed(*s.dayTimeZoneIdentifier);
    if (!zone)
        throw BackupError::invalid();
    return Calendar(*zone);
}

// The quick span covers the keys that come in thousands: the days and the suppressions.
std::pair<Date, Date> spanOf(const WorklogSnapshot& s, const std::vector<Date>& moreDayKeys)
{
    // The day maps are ordered, so their first and last keys bound them; `moreDayKeys` may come in
    // any order. With days 3 to 9 and suppressions 1 to 5 the ends are 3, 9, 1, 5 and the span is
    // 1 to 9.
    std::vector<Date> ends = moreDayKeys;
    if (!s.days.empty())
        ends.insert(ends.end(), {s.days.begin()->first, s.days.rbegin()->first});
    if (!s.calendarSuppressions.empty())
        ends.insert(ends.end(), {s.calendarSuppressions.begin()->first, s.calendarSuppressions.rbegin()->first});
    // With no ends minmax_element would return the end iterator, which must not be dereferenced.
    if (ends.empty())
        return {Date{}, Date{}};
    const auto [low, high] = std::minmax_element(ends.begin(), ends.end());
    return {*low, *high};
}

} // namespace

// Works on a full copy, so fields without day keys carry over and this snapshot stays as it was.
// Throws before anything is moved when the source zone cannot be settled.
WorklogSnapshot WorklogSnapshot::localizedDays(const Calendar& target) const
{
    const Calendar source = sourceCalendar(*this, {}, target);
    const auto [first, last] = spanOf(*this, {});
    const DayKeyRekeying rekey(source, target, first, last);

    WorklogSnapshot out = *this;
    out.days.clear();
    for (const auto& [day, blocks] : days) {
        // Two source days can arrive at one target key; appending keeps the blocks of both, the
        // earlier day's first, where an assignment would drop one list.
        std::vector<TimeBlock>& list = out.days[rekey(day)];
        list.insert(list.end(), blocks.begin(), blocks.end());
    }
    out.calendarSuppressions.clear();
    for (const auto& [day, refs] : calendarSuppressions)
        out.calendarSuppressions[rekey(day)].insert(refs.begin(), refs.end());
    if (dayWorkOverrides) {
        std::map<Date, DayWorkOverride> moved;
        // A day holds a single override, so when two days meet on one key the later source day's
        // wins.
        for (const auto& [day, o] : *dayWorkOverrides)
            moved.insert_or_assign(rekey(day), o);
        out.dayWorkOverrides = std::move(moved);
    }
    if (out.workSchedules) {
        for (EffectiveWorkSchedule& w : *out.workSchedules) {
            // The marker is no day key and must stay equal to distantPast to keep its meaning.
            if (w.effectiveFrom != Date::distantPast())
                w.effectiveFrom = rekey(w.effectiveFrom);
        }
    }
    if (out.statisticsConfiguration) {
        for (SavedStatisticsView& view : out.statisticsConfiguration->savedViews) {
            // Only a custom period has its dates moved; for other periods they stay as they are.
            if (view.query.period == StatisticsPeriod::custom) {
                view.query.customStart = rekey(view.query.customStart);
                view.query.customEnd = rekey(view.query.customEnd);
            }
        }
    }
    // Keys and zone name have to change together: a later call takes this name as the zone to read
    // the keys in.
    out.dayTimeZoneIdentifier = QString::fromUtf8(target.timeZone().id());
    return out.normalized();
}

// Maps each given key to its moved one, using the same source zone and rekeying as localizedDays.
// Duplicates in `dayKeys` collapse to one entry, and in a snapshot without a zone one key off
// midnight makes the whole call throw.
std::map<Date, Date> WorklogSnapshot::localDayKeys(const std::vector<Date>& dayKeys, const Calendar& target) const
{
    const Calendar source = sourceCalendar(*this, dayKeys, target);
    const auto [first, last] = spanOf(*this, dayKeys);
    const DayKeyRekeying rekey(source, target, first, last);
    std::map<Date, Date> keys;
    for (const Date day : dayKeys)
        keys.emplace(day, rekey(day));
    return keys;
}

} // namespace kavel
