/*
 * Turns a statistics query into the days it covers, a yes or no for a time block, removable chips
 * and JSON. The day range never looks at the filters, and the block test never looks at period,
 * mode or allocation, so a caller needs both. Filters go out as chips and come back through
 * removeFilter, which acts on a chip's group and value alone. Nothing is cached: each call works
 * from the fields as they stand.
 */
#include "statistics/model/StatisticsQuery.h"

#include "foundation/core/Json.h"
#include "foundation/core/Unicode.h"
#include "domain/references/ReferenceCodec.h"
#include "foundation/l10n/AppLocalization.h"

#include <QJsonArray>

#include <algorithm>

namespace kavel {

namespace {

// If `to` is already in the set the two merge into one id, and a set without `from` stays as it
// was, so a rename never adds a filter.
void rename(std::set<QString>& ids, const QString& from, const QString& to)
{
    if (ids.erase(from) > 0)
        ids.insert(to);
}

QJsonArray writeIDs(const std::set<QString>& ids)
{
    QJsonArray a;
    for (const QString& id : ids)
        a.append(id);
    return a;
}

std::set<QString> readIDs(const QJsonObject& o, QLatin1StringView key)
{
    std::set<QString> out;
    for (const QJsonValue& v : json::requireArray(o, key))
        out.insert(json::asString(v, key.data()));
    return out;
}

std::vector<QString> inCodePointOrder(const std::set<QString>& ids)
{
    // std::set orders QString by UTF-16 code unit, which puts characters beyond U+FFFF too early:
    // U+1F600 starts with the surrogate D83D and so comes before U+FF01, though its code point is
    // higher.
    std::vector<QString> out(ids.begin(), ids.end());
    std::sort(out.begin(), out.end(), [](const QString& a, const QString& b) { return unicode::codePointLess(a, b); });
    return out;
}

QString displayName(const QString& id, const StatisticsReferenceNames& names)
{
    const auto it = names.find(id);
    return it != names.end() ? it->second : id;
}

} // namespace

StatisticsQuery StatisticsQuery::fresh(Date now)
{
    StatisticsQuery q;
    q.customStart = now;
    q.customEnd = now;
    return q;
}

StatisticsDateRange StatisticsQuery::dates(Date now, const WorklogDays& days, const Calendar& calendar) const
{
    const QDate nowDay = calendar.localDate(now);
    // A moment without a calendar day (not finite, out of range) has no day start either.
    const Date today = nowDay.isValid() ? calendar.startOfDay(nowDay) : now;
    const StatisticsDateRange todayOnly{today, today};
    // The week, month, year and custom ranges end here, so a date QDate could not form falls back
    // to today instead of reaching startOfDay.
    const auto span = [&](QDate first, QDate last) {
        if (!first.isValid() || !last.isValid())
            return todayOnly;
        return StatisticsDateRange{calendar.startOfDay(first), calendar.startOfDay(last)};
    };
    // Custom and all do not start from the current day, so they still work when `now` has none.
    // The others would compute from an invalid date.
    if (!nowDay.isValid() && period != StatisticsPeriod::custom && period != StatisticsPeriod::all)
        return todayOnly;

    switch (period) {
    case StatisticsPeriod::today:
        return todayOnly;
    case StatisticsPeriod::week: {
        // Monday first, whatever the given calendar's own first weekday.
        const QDate monday = Calendar::startOfIsoWeek(nowDay);
        return span(monday, monday.addDays(6));
    }
    case StatisticsPeriod::month:
    case StatisticsPeriod::previousMonth: {
        // The year must come from the shifted date as well: on 15 January 2024 the previous month
        // is 1 to 31 December 2023.
        QDate reference = nowDay;
        if (period == StatisticsPeriod::previousMonth) {
            // QDate clamps a missing day to the month's last day: 31 March gives 28/29 February.
            const QDate back = nowDay.addMonths(-1);
            reference = back.isValid() ? back : nowDay;
        }
        const QDate first(reference.year(), reference.month(), 1);
        // One month on and one day back finds the month's end whatever its length: 1 February
        // 2024, 1 March, 29 February.
        return span(first, first.addMonths(1).addDays(-1));
    }
    case StatisticsPeriod::year: {
        const QDate first(nowDay.year(), 1, 1);
        return span(first, first.addYears(1).addDays(-1));
    }
    case StatisticsPeriod::custom: {
        const QDate a = calendar.localDate(customStart);
        const QDate b = calendar.localDate(customEnd);
        if (!a.isValid() || !b.isValid())
            return todayOnly;
        // The custom dates may be stored in either order: 20 May and 3 May give 3 to 20 May, which
        // keeps the lower bound first.
        return span(std::min(a, b), std::max(a, b));
    }
    case StatisticsPeriod::all:
        if (days.empty())
            return todayOnly;
        return {days.begin()->first, days.rbegin()->first};
    }
    return todayOnly;
}

bool StatisticsQuery::matches(const TimeBlock& block) const
{
    return matches(ReferenceCodec::identifiedReferences(QString(block.title + u'\n' + block.note)), block.title,
                   block.note);
}

bool StatisticsQuery::matches(const std::vector<ReferenceCodec::IdentifiedReference>& references, QStringView title,
                              QStringView note) const
{
    const auto carriesOneOf = [&](const std::set<QString>& filter) {
        return std::any_of(references.begin(), references.end(),
                           [&](const ReferenceCodec::IdentifiedReference& r) { return filter.contains(r.id); });
    };
    // Ids within one set are alternatives, while the sets add up: with projects A and B and tag T
    // chosen, a block needs A or B, and also T. Only ids are compared, not the kind of the
    // reference. An empty set lets every block through.
    for (const std::set<QString>* filter : {&projectIDs, &tagIDs, &personIDs}) {
        if (!filter->empty() && !carriesOneOf(*filter))
            return false;
    }
    const QString s = unicode::trimmed(search);
    if (s.isEmpty())
        return true;
    // Title and note are searched apart, so a phrase that begins in one and ends in the other is
    // not found.
    return unicode::containsIgnoringCaseAndDiacritics(ReferenceCodec::plainText(title), s) ||
           unicode::containsIgnoringCaseAndDiacritics(ReferenceCodec::plainText(note), s);
}

void StatisticsQuery::renameReference(const QString& from, const QString& to)
{
    rename(projectIDs, from, to);
    rename(tagIDs, from, to);
    rename(personIDs, from, to);
    // An unset allocation never equals a string, so a rename cannot set one.
    if (allocationID == from)
        allocationID = to;
}

std::vector<StatisticsFilterChip> StatisticsQuery::filterChips(const StatisticsReferenceNames& referenceNames) const
{
    using Group = StatisticsFilterChip::Group;
    std::vector<StatisticsFilterChip> chips;
    const auto addGroup = [&](Group group, const std::set<QString>& ids, const QString& prefix) {
        for (const QString& id : inCodePointOrder(ids))
            chips.push_back({group, id, prefix + u": " + displayName(id, referenceNames)});
    };
    addGroup(Group::project, projectIDs, l10n(u"Project"));
    addGroup(Group::tag, tagIDs, l10n(u"Tag"));
    addGroup(Group::person, personIDs, l10n(u"Person"));
    if (!search.isEmpty())
        chips.push_back({Group::search, search, l10n(u"Search") + u": \u201C" + search + u'\u201D'});
    if (allocationID) {
        QString name;
        // The two pseudo ids stand for no single reference, so they get their own words before the
        // name lookup is tried.
        if (*allocationID == StatisticsAllocation::unassignedID)
            name = l10n(u"Unassigned");
        else if (*allocationID == StatisticsAllocation::ambiguousID)
            name = l10n(u"Shared / ambiguous");
        else
            name = displayName(*allocationID, referenceNames);
        chips.push_back({Group::allocation, *allocationID, l10n(u"Allocation") + u": " + name});
    }
    return chips;
}

void StatisticsQuery::removeFilter(const StatisticsFilterChip& chip)
{
    // Erasing an id that is already gone does nothing, so the three id groups need no check for a
    // stale chip.
    switch (chip.group) {
    case StatisticsFilterChip::Group::project: projectIDs.erase(chip.value); break;
    case StatisticsFilterChip::Group::tag: tagIDs.erase(chip.value); break;
    case StatisticsFilterChip::Group::person: personIDs.erase(chip.value); break;
    case StatisticsFilterChip::Group::search:
        // The text may have been edited since the chip was made: then the chip is stale.
        if (search == chip.value)
            search.clear();
        break;
    case StatisticsFilterChip::Group::allocation:
        if (allocationID == chip.value)
            allocationID.reset();
        break;
    }
}

bool StatisticsQuery::hasFilters() const
{
    return !projectIDs.empty() || !tagIDs.empty() || !personIDs.empty() || !search.isEmpty() ||
           allocationID.has_value();
}

QJsonObject StatisticsQuery::toJson() const
{
    QJsonObject o{
        {QStringLiteral("period"), toText(period)},
        {QStringLiteral("customStart"), json::fromDate(customStart)},
        {QStringLiteral("customEnd"), json::fromDate(customEnd)},
        {QStringLiteral("projectIDs"), writeIDs(projectIDs)},
        {QStringLiteral("tagIDs"), writeIDs(tagIDs)},
        {QStringLiteral("personIDs"), writeIDs(personIDs)},
        {QStringLiteral("search"), search},
        {QStringLiteral("mode"), toText(mode)},
        {QStringLiteral("compare"), compare},
    };
    json::putOptional(o, QLatin1StringView("allocationID"), allocationID);
    return o;
}

StatisticsQuery StatisticsQuery::fromJson(const QJsonValue& value)
{
    using namespace json;
    const QJsonObject o = asObject(value, "StatisticsQuery");
    StatisticsQuery q;
    // The parser has to accept exactly what toText wrote in toJson; changing a text would make
    // queries saved earlier unreadable.
    q.period = requireEnum(o, QLatin1StringView("period"), statisticsPeriodFromText);
    q.customStart = requireDate(o, QLatin1StringView("customStart"));
    q.customEnd = requireDate(o, QLatin1StringView("customEnd"));
    q.projectIDs = readIDs(o, QLatin1StringView("projectIDs"));
    q.tagIDs = readIDs(o, QLatin1StringView("tagIDs"));
    q.personIDs = readIDs(o, QLatin1StringView("personIDs"));
    q.search = requireString(o, QLatin1StringView("search"));
    q.mode = requireEnum(o, QLatin1StringView("mode"), statisticsTimeModeFromText);
    q.compare = requireBool(o, QLatin1StringView("compare"));
    q.allocationID = optionalString(o, QLatin1StringView("allocationID"));
    return q;
}

bool operator==(const StatisticsQuery& a, const StatisticsQuery& b)
{
    // The plain comparison comes first so that equal texts are not normalised. In the search a
    // precomposed é equals e with a combining accent, while ids must agree code unit by code unit.
    return a.period == b.period && a.customStart == b.customStart && a.customEnd == b.customEnd &&
           a.projectIDs == b.projectIDs && a.tagIDs == b.tagIDs && a.personIDs == b.personIDs &&
           (a.search == b.search || unicode::nfc(a.search) == unicode::nfc(b.search)) && a.mode == b.mode &&
           a.compare == b.compare && a.allocationID == b.allocationID;
}

} // namespace kavel
