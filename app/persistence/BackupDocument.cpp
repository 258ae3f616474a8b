/*
 * Makes, checks, reads and summarises backup documents. fromJson() turns JSON into members without
 * judging the version or the header's values; validate() applies the limits and throws at the
 * first breach. BackupPreview::make() passes through that check before it counts anything, then
 * takes its day figures from DaysSummary. The build comparison serves validate(), which turns away
 * a backup made by a newer build than the installed one.
 */
#include "persistence/BackupDocument.h"

#include "persistence/BackupError.h"
#include "domain/models/WorklogBounds.h"
#include "foundation/core/Json.h"
#include "foundation/core/SkeletonDateFormat.h"
#include "foundation/core/TimeZoneIdentifier.h"
#include "foundation/core/Unicode.h"
#include "foundation/l10n/AppLocalization.h"

#include <AppInfo.h>

#include <QSet>
#include <QTimeZone>

#include <cmath>

namespace kavel {

using namespace json;

BackupDocument BackupDocument::make(WorklogSnapshot snapshot, std::optional<QString> calendarIdentifier, Date created)
{
    // The braces fill the members in declaration order, so a member added or moved in the struct
    // must be matched here. Nothing is validated at this point.
    return {1, created, std::move(snapshot), std::move(calendarIdentifier), AppInfo::shortVersion(),
            AppInfo::buildNumber()};
}

// Walks both texts side by side, taking a whole run of digits where both have one and a single
// character otherwise. For "1.9" and "1.10" the "1" and the "." tie, then 9 has fewer digits than
// 10, so the result is -1.
int compareBuildNumbers(QStringView a, QStringView b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            qsizetype ei = i;
            qsizetype ej = j;
            while (ei < a.size() && a[ei].isDigit())
                ++ei;
            while (ej < b.size() && b[ej].isDigit())
                ++ej;
            QStringView x = a.sliced(i, ei - i);
            QStringView y = b.sliced(j, ej - j);
            // Leading zeros go, but one digit stays: "007" equals "7", and "000" becomes "0".
            while (x.size() > 1 && x.front() == u'0')
                x = x.sliced(1);
            while (y.size() > 1 && y.front() == u'0')
                y = y.sliced(1);
            // Without leading zeros the longer run is the larger number, and runs of equal length
            // can be compared as text. No run is converted to an integer, so a very long one
            // cannot overflow.
            if (x.size() != y.size())
                return x.size() < y.size() ? -1 : 1;
            if (const int c = x.compare(y); c != 0)
                return c < 0 ? -1 : 1;
            i = ei;
            j = ej;
            continue;
        }
        if (a[i] != b[j])
            return a[i] < b[j] ? -1 : 1;
        ++i;
        ++j;
    }
    // Everything up to here tied, so the text with something left over is the later one: "1.2.1"
    // comes after "1.2".
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}

namespace {

[[noreturn]] void invalid()
{
    throw BackupError::invalid();
}

bool validWindow(std::int64_t start, std::int64_t end)
{
    return WorkWindow{start, end}.isValid();
}

bool validWeekdays(const std::set<std::int64_t>& days)
{
    return std::all_of(days.begin(), days.end(), [](std::int64_t d) { return d >= 1 && d <= 7; });
}

void validatePromptTemplates(const std::vector<AIPromptTemplate>& templates)
{
    // The count is tested first, so an oversized list is refused before any text is measured.
    if (templates.size() > 100)
        invalid();
    QSet<QString> ids;
    for (const AIPromptTemplate& t : templates) {
        if (ids.contains(t.id))
            invalid();
        ids.insert(t.id);
    }
    for (const AIPromptTemplate& t : templates) {
        // Lengths are counted in graphemes, so a letter with a combining accent is one. An id only
        // has to be non-empty, while a name and a prompt must not be blank.
        const qsizetype idLength = unicode::graphemeCount(t.id);
        if (idLength == 0 || idLength > 100)
            invalid();
        if (unicode::isBlank(t.name) || unicode::graphemeCount(t.name) > 120)
            invalid();
        if (unicode::isBlank(t.prompt) || unicode::graphemeCount(t.prompt) > 12000)
            invalid();
    }
}

void validateSchedules(const std::vector<EffectiveWorkSchedule>& schedules)
{
    std::vector<Date> seen;
    for (const EffectiveWorkSchedule& s : schedules) {
        // Start dates must be finite and may occur only once. A schedule may leave weekdays out,
        // since only the windows it holds are checked.
        if (!s.effectiveFrom.isFinite() || std::find(seen.begin(), seen.end(), s.effectiveFrom) != seen.end())
            invalid();
        seen.push_back(s.effectiveFrom);
        for (const auto& [weekday, window] : s.windowsByWeekday) {
            if (weekday < 1 || weekday > 7 || !validWindow(window.startMinute, window.endMinute))
                invalid();
        }
    }
}

void validateDays(const WorklogDays& days)
{
    // Declared outside the loop over the days, because a block's id must be unique in the whole
    // log and not just within its day.
    QSet<QUuid> ids;
    for (const auto& [day, blocks] : days) {
        if (!WorklogBounds::holdsDay(day))
            invalid();
        for (const TimeBlock& b : blocks) {
            if (ids.contains(b.id))
                invalid();
            ids.insert(b.id);
            // An end of 1440 is allowed, so a block can run to midnight. The start needs no upper
            // limit of its own: lying below the end, it is at most 1439. Overlapping blocks are
            // not refused.
            if (b.startMinute < 0 || b.endMinute > 1440 || b.endMinute <= b.startMinute)
                invalid();
            // The two source identifiers come as a pair or not at all, and the pair needs a link
            // state. A link state without identifiers passes.
            if (b.sourceCalendarIdentifier.has_value() != b.sourceEventIdentifier.has_value())
                invalid();
            if (b.sourceCalendarIdentifier && !b.calendarLinkState)
                invalid();
        }
    }
}

void validateQuickTemplates(const std::vector<QuickTemplate>& templates)
{
    QSet<QUuid> ids;
    for (const QuickTemplate& t : templates) {
        if (ids.contains(t.id))
            invalid();
        ids.insert(t.id);
        // Both limits are inclusive, so 5 and 240 pass.
        if (t.duration < 5 || t.duration > 240 || unicode::isBlank(t.title))
            invalid();
    }
}

} // namespace

BackupDocument BackupDocument::validated(const std::optional<QString>& installedBuild) const
{
    validate(installedBuild);
    return *this;
}

void BackupDocument::validate(const std::optional<QString>& installedBuild) const
{
    const WorklogSnapshot& s = snapshot;
    if (version != 1 || !created.isFinite())
        invalid();
    // The core window lasts at least 30 minutes and ends by 1440, hence the latest start of 1410.
    // With a start of 540, an end of 570 passes and 569 does not. The start is bounded first, so
    // adding 30 to it cannot overflow.
    if (!(s.coreStartMinute >= 0 && s.coreStartMinute <= 1410 && s.coreEndMinute <= 1440 &&
          s.coreEndMinute >= s.coreStartMinute + 30))
        invalid();
    if (!ReminderSettings::allowedIntervals().contains(s.reminders.interval) || !validWeekdays(s.reminders.weekdays))
        invalid();
    if (s.workingWeekdays && !validWeekdays(*s.workingWeekdays))
        invalid();
    // Compared only when both builds are known; an equal build passes. Standing before the checks
    // below, it reports a newer backup as such even if its journal, schedules or days would fail
    // here.
    if (buildNumber && installedBuild && compareBuildNumbers(*buildNumber, *installedBuild) > 0)
        throw BackupError::newerBuild(*buildNumber, *installedBuild);
    if (s.companionJournal && !s.companionJournal->isValid())
        invalid();
    if (s.statisticsConfiguration && !s.statisticsConfiguration->isValid())
        invalid();
    if (s.aiPromptTemplates)
        validatePromptTemplates(*s.aiPromptTemplates);
    if (s.dayTimeZoneIdentifier && !timeZoneNamed(*s.dayTimeZoneIdentifier))
        invalid();
    if (s.workSchedules)
        validateSchedules(*s.workSchedules);
    if (s.dayWorkOverrides) {
        for (const auto& [day, o] : *s.dayWorkOverrides) {
            // A day no calendar places is set aside by a restore, as a schedule starting on one is.
            if (!day.isFinite() || (o.window && !validWindow(o.window->startMinute, o.window->endMinute)))
                invalid();
        }
    }
    validateDays(s.days);
    validateQuickTemplates(s.quickTemplates);
}

BackupDocument BackupDocument::validated() const
{
    return validated(AppInfo::buildNumber());
}

void BackupDocument::validate() const
{
    validate(AppInfo::buildNumber());
}

// Shared by toJson() and the streamed writer, which each add the snapshot themselves. A new header
// member therefore belongs here and in fromJson().
QJsonObject BackupDocument::headerJson() const
{
    QJsonObject o{{QStringLiteral("version"), fromInteger(version)}, {QStringLiteral("created"), fromDate(created)}};
    putOptional(o, QLatin1StringView("calendarIdentifier"), calendarIdentifier);
    putOptional(o, QLatin1StringView("appVersion"), appVersion);
    putOptional(o, QLatin1StringView("buildNumber"), buildNumber);
    return o;
}

QJsonObject BackupDocument::toJson() const
{
    QJsonObject o = headerJson();
    o.insert(QStringLiteral("snapshot"), snapshot.toJson());
    return o;
}

BackupDocument BackupDocument::fromJson(const QJsonValue& value)
{
    const QJsonObject o = asObject(value, "BackupDocument");
    BackupDocument d;
    d.version = requireInteger(o, QLatin1StringView("version"));
    d.created = requireDate(o, QLatin1StringView("created"));
    d.snapshot = WorklogSnapshot::fromJson(required(o, QLatin1StringView("snapshot")));
    d.calendarIdentifier = optionalString(o, QLatin1StringView("calendarIdentifier"));
    d.appVersion = optionalString(o, QLatin1StringView("appVersion"));
    d.buildNumber = optionalString(o, QLatin1StringView("buildNumber"));
    return d;
}

BackupPreview BackupPreview::make(const BackupDocument& document)
{
    return make(document, AppInfo::buildNumber());
}

BackupPreview BackupPreview::make(const BackupDocument& document, const std::optional<QString>& installedBuild)
{
    BackupPreview p;
    // A fresh random id for each call, so two previews of the same document differ in it.
    p.id = QUuid::createUuid();
    // Throws before anything is counted, so a finished preview holds a document that passed the
    // checks.
    p.document = document.validated(installedBuild);
    const DaysSummary summary = DaysSummary::of(p.document.snapshot.days, p.document.snapshot.dayTimeZoneIdentifier);
    p.dayCount = summary.dayCount;
    p.entryCount = summary.entryCount;
    p.period = summary.period;
    // Adds quick templates and prompt templates; a missing prompt list counts as 0.
    p.templateCount = std::int64_t(p.document.snapshot.quickTemplates.size()) +
                      (p.document.snapshot.aiPromptTemplates
                           ? std::int64_t(p.document.snapshot.aiPromptTemplates->size())
                           : 0);
    return p;
}

QString BackupPreview::countLabel() const
{
    // Goes through a temporary DaysSummary, so the wording exists in one place.
    return DaysSummary{dayCount, entryCount, period}.countLabel();
}

DaysSummary DaysSummary::of(const WorklogDays& days, const std::optional<QString>& dayTimeZoneIdentifier)
{
    DaysSummary summary;
    // Days without entries count neither as days nor for the period.
    std::optional<Date> first;
    // The map runs in ascending date order, so the first day with entries is the earliest, and the
    // last one assigned is the latest.
    std::optional<Date> last;
    for (const auto& [day, blocks] : days) {
        if (blocks.empty())
            continue;
        ++summary.dayCount;
        summary.entryCount += std::int64_t(blocks.size());
        if (!first)
            first = day;
        last = day;
    }
    if (!first) {
        summary.period = l10n(u"Noch keine Einträge");
        return summary;
    }
    // The dates are shown in the zone the days are keyed in, since another zone could turn one
    // into the neighbouring day. This function checks nothing itself, so a name that does not
    // resolve falls back to UTC.
    const QTimeZone zone = dayTimeZoneIdentifier ? timeZoneNamed(*dayTimeZoneIdentifier).value_or(QTimeZone::utc())
                                                 : QTimeZone::systemTimeZone();
    const QString locale = toText(AppLocalization::shared().language());
    const auto format = [&](Date d) { return SkeletonDateFormat::mediumDate(d, locale, zone); };
    summary.period = format(*first);
    // A log with a single day of entries shows one date instead of a range.
    if (*last != *first)
        summary.period += QStringLiteral(" \u2013 ") + format(*last);
    return summary;
}

QString DaysSummary::countLabel() const
{
    // Only exactly 1 takes the singular; 0 uses the plural form.
    const QString days = dayCount == 1 ? l10n(u"1 Tag") : l10n(u"%@ Tage", {QString::number(dayCount)});
    const QString entries =
        entryCount == 1 ? l10n(u"1 Eintrag") : l10n(u"%@ Einträge", {QString::number(entryCount)});
    return days + QStringLiteral(" \u00b7 ") + entries;
}

} // namespace kavel
