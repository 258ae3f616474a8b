/*
 * Pins down how a statistics query picks its dates, filters time blocks, lists and removes its
 * filter chips, and travels through JSON. Most tests start from StatisticsQuery::fresh(), change
 * the few fields they are about and compare the outcome with a value written out by hand. Dates
 * are built and evaluated in one fixed time zone, so the results do not depend on the machine's
 * own. The JSON tests share one complete document, which they read as it is or with a single
 * member changed.
 */
#include "statistics/model/StatisticsQuery.h"

#include "foundation/core/Json.h"
#include "support/TestSupport.h"
#include "foundation/l10n/AppLocalization.h"

#include <QJsonArray>
#include <QTimeZone>

#include <functional>
#include <limits>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

// Berlin changes its clocks in March and October, which lets the range tests cover a month whose
// days are not all 24 hours long.
const QTimeZone berlin(QByteArrayLiteral("Europe/Berlin"));

// The default of noon keeps a case that names no time well inside its day; cases about the edges
// of a day pass the hour themselves.
Date at(int y, int m, int d, int h = 12, int min = 0)
{
    return Date::fromDateTime(QDateTime(QDate(y, m, d), QTime(h, min), berlin));
}

// Asks the zone for the first moment of the day instead of adding multiples of 24 hours. From 1 to
// 31 March 2025 that matters: the offset goes from UTC+1 to UTC+2, so the two day starts lie 719
// hours apart, not 720.
Date dayStart(int y, int m, int d)
{
    return Date::fromDateTime(QDate(y, m, d).startOfDay(berlin));
}

// Gives each block a new id and the same 60 minutes, 540 to 600, so that blocks in the matching
// tests differ in nothing that counts except title and note.
TimeBlock block(const QString& title, const QString& note = {})
{
    TimeBlock b;
    b.id = QUuid::createUuid();
    b.title = title;
    b.note = note;
    b.startMinute = 540;
    b.endMinute = 600;
    return b;
}

// Goes through compact text and back before decoding, so numbers, nulls and absent members reach
// fromJson() as they would from a written document. Format errors pass through to the caller,
// which the failure test relies on.
StatisticsQuery read(const QJsonObject& o)
{
    return StatisticsQuery::fromJson(json::parse(json::compact(o)));
}

// A valid document with two oddities a reader must accept: a project id listed twice, which
// collapses in the set, and an unknown member, which is ignored. allocationID is left out because
// it is optional. The fractions .25 and .5 are exact in binary, so the seconds can be compared
// with plain equality.
QJsonObject queryJson()
{
    return QJsonObject{{QStringLiteral("period"), QStringLiteral("custom")},
                       {QStringLiteral("customStart"), 762'000'000.25},
                       {QStringLiteral("customEnd"), 762'086'400.5},
                       {QStringLiteral("projectIDs"), QJsonArray{QStringLiteral("#kunde"), QStringLiteral("#kunde")}},
                       {QStringLiteral("tagIDs"), QJsonArray{}},
                       {QStringLiteral("personIDs"), QJsonArray{QStringLiteral("@anna")}},
                       {QStringLiteral("search"), QStringLiteral("review")},
                       {QStringLiteral("mode"), QStringLiteral("recorded")},
                       {QStringLiteral("compare"), false},
                       {QStringLiteral("unknown"), 1}};
}

TEST(StatisticsQuery, FreshQueryCountsThisMonthUnfilteredWithComparison)
{
    const Date now = at(2025, 3, 12);
    // Both custom ends start out as the given moment, so switching a fresh query to the custom
    // period yields a single day until an end is changed.
    const StatisticsQuery q = StatisticsQuery::fresh(now);
    EXPECT_EQ(q.period, StatisticsPeriod::month);
    EXPECT_EQ(q.customStart, now);
    EXPECT_EQ(q.customEnd, now);
    EXPECT_EQ(q.mode, StatisticsTimeMode::worked);
    EXPECT_TRUE(q.compare);
    EXPECT_FALSE(q.allocationID);
    EXPECT_FALSE(q.hasFilters());
    EXPECT_TRUE(q.filterChips({}).empty());
}

// Both bounds are day starts, and upper is the start of the last day included, not of the day
// after it. A single day therefore has lower equal to upper.
struct RangeCase {
    const char* name;
    StatisticsPeriod period;
    Date now;
    Date lower;
    Date upper;
};

TEST(StatisticsQuery, UnitPeriodsCoverTheirCalendarDaysMondayFirst)
{
    // The dates sit where simple arithmetic goes wrong. 16 March 2025 is a Sunday and must close
    // the week begun on the 10th, not open a new one. 1 January 2025 is a Wednesday, so its week
    // begins on 30 December 2024. One month back from 31 March 2024 has no 31st to land on, yet
    // the range must be 1 to 29 February.
    const RangeCase cases[] = {
        {"today", StatisticsPeriod::today, at(2025, 3, 12, 23, 59), dayStart(2025, 3, 12), dayStart(2025, 3, 12)},
        {"week on a Sunday", StatisticsPeriod::week, at(2025, 3, 16), dayStart(2025, 3, 10), dayStart(2025, 3, 16)},
        {"week on a Monday", StatisticsPeriod::week, at(2025, 3, 10, 0, 30), dayStart(2025, 3, 10),
         dayStart(2025, 3, 16)},
        {"week across the year end", StatisticsPeriod::week, at(2025, 1, 1), dayStart(2024, 12, 30),
         dayStart(2025, 1, 5)},
        {"month with the DST change", StatisticsPeriod::month, at(2025, 3, 30, 4), dayStart(2025, 3, 1),
         dayStart(2025, 3, 31)},
        {"previous month from 31 March (leap year)", StatisticsPeriod::previousMonth, at(2024, 3, 31),
         dayStart(2024, 2, 1), dayStart(2024, 2, 29)},
        {"previous month from January", StatisticsPeriod::previousMonth, at(2025, 1, 15), dayStart(2024, 12, 1),
         dayStart(2024, 12, 31)},
        {"year", StatisticsPeriod::year, at(2025, 7, 4), dayStart(2025, 1, 1), dayStart(2025, 12, 31)},
    };
    const Calendar calendar(berlin);
    for (const RangeCase& c : cases) {
        // Only the period is changed after fresh(), and the work log passed to dates() is empty:
        // these periods depend on the current moment and the calendar alone.
        StatisticsQuery q = StatisticsQuery::fresh(c.now);
        q.period = c.period;
        EXPECT_EQ(q.dates(c.now, {}, calendar), (StatisticsDateRange{c.lower, c.upper})) << c.name;
    }
}

TEST(StatisticsQuery, CustomRangeUsesOnlyTheDaysInEitherOrder)
{
    const Calendar calendar(berlin);
    StatisticsQuery q = StatisticsQuery::fresh(at(2025, 3, 12));
    q.period = StatisticsPeriod::custom;
    // The start lies after the end, and both times are close to midnight. 20 February 23:30 and 3
    // February 0:10 must become the day starts of the 20th and the 3rd, in ascending order;
    // swapping the fields then has to give the same range.
    q.customStart = at(2025, 2, 20, 23, 30);
    q.customEnd = at(2025, 2, 3, 0, 10);
    const StatisticsDateRange expected{dayStart(2025, 2, 3), dayStart(2025, 2, 20)};
    EXPECT_EQ(q.dates(at(2025, 3, 12), {}, calendar), expected);
    std::swap(q.customStart, q.customEnd);
    EXPECT_EQ(q.dates(at(2025, 3, 12), {}, calendar), expected);
}

TEST(StatisticsQuery, AllSpansTheKeysOfTheWorkLogOrElseToday)
{
    const Calendar calendar(berlin);
    const Date now = at(2025, 3, 12);
    StatisticsQuery q = StatisticsQuery::fresh(now);
    q.period = StatisticsPeriod::all;
    // With no days in the log there is no span to take, so the range becomes today alone instead
    // of an empty or invalid one.
    EXPECT_EQ(q.dates(now, {}, calendar), (StatisticsDateRange{dayStart(2025, 3, 12), dayStart(2025, 3, 12)}));

    // Future days only: exactly their span, today not included; an empty day still counts.
    const WorklogDays future{{dayStart(2025, 4, 2), {}}, {dayStart(2025, 5, 9), {block(QStringLiteral("x"))}}};
    EXPECT_EQ(q.dates(now, future, calendar), (StatisticsDateRange{dayStart(2025, 4, 2), dayStart(2025, 5, 9)}));
}

TEST(StatisticsQuery, DatesWithoutACalendarDayFallBackInsteadOfFailing)
{
    const Calendar calendar(berlin);
    const Date now = at(2025, 3, 12);
    StatisticsQuery q = StatisticsQuery::fresh(now);
    q.period = StatisticsPeriod::custom;
    // Infinity is no moment at all, while 1e300 below is finite but far beyond what a calendar can
    // place; both must end in a usable range. The start is still the current moment from fresh(),
    // so the expected day is 12 March in either case.
    q.customEnd = Date{std::numeric_limits<double>::infinity()};
    EXPECT_EQ(q.dates(now, {}, calendar), (StatisticsDateRange{dayStart(2025, 3, 12), dayStart(2025, 3, 12)}));
    q.customEnd = Date{1e300};
    EXPECT_EQ(q.dates(now, {}, calendar), (StatisticsDateRange{dayStart(2025, 3, 12), dayStart(2025, 3, 12)}));
}

TEST(StatisticsQuery, ReferenceFiltersAreOrWithinAndAndAcrossGroups)
{
    // An empty date is enough here, since matches() takes just the block and no period or
    // calendar.
    StatisticsQuery q = StatisticsQuery::fresh(Date{});
    q.projectIDs = {QStringLiteral("#client a"), QStringLiteral("#other")};
    q.personIDs = {QStringLiteral("@anna")};

    // References are compared in normalized form: "#[Client  A]", with capitals and two blanks,
    // meets the id "#client a". The project stands in the title and the person in the note, so the
    // two texts are searched together.
    EXPECT_TRUE(q.matches(block(QStringLiteral("Call #[Client  A]"), QStringLiteral("with @[Anna]"))));
    EXPECT_TRUE(q.matches(block(QStringLiteral("Call"), QStringLiteral("@[anna] #[other]"))));
    // These two blocks each satisfy one group and miss the other: the first has the person without
    // a project, the second a project without the person.
    EXPECT_FALSE(q.matches(block(QStringLiteral("Call @[Anna]"))));
    EXPECT_FALSE(q.matches(block(QStringLiteral("Call #[Client A]"))));
    // A tag filter is tested against every reference of the block, project tags or not.
    q.tagIDs = {QStringLiteral("#design")};
    EXPECT_FALSE(q.matches(block(QStringLiteral("#[Client A] @[Anna]"))));
    EXPECT_TRUE(q.matches(block(QStringLiteral("#[Client A] @[Anna] #[Design]"))));
}

TEST(StatisticsQuery, SearchLooksIntoPlainTitleAndNoteIgnoringCaseAndDiacritics)
{
    StatisticsQuery q = StatisticsQuery::fresh(Date{});
    q.search = QStringLiteral("acme");
    EXPECT_TRUE(q.matches(block(QStringLiteral("#[ACME] review"))));
    // The blanks around the search text are dropped before comparing, and the brackets of the
    // reference in the title do not get in the way of "#acme".
    q.search = QStringLiteral("  #acme ");
    EXPECT_TRUE(q.matches(block(QStringLiteral("#[ACME] review"))));
    q.search = QStringLiteral("cafe");
    EXPECT_TRUE(q.matches(block(QStringLiteral("Planning"), QStringLiteral("Meeting im Café"))));
    EXPECT_FALSE(q.matches(block(QStringLiteral("Planning"), QStringLiteral("Meeting"))));

    // Blanks filter nothing on the text test, yet count as a filter and show a chip.
    q.search = QStringLiteral("   ");
    EXPECT_TRUE(q.matches(block(QStringLiteral("anything"))));
    EXPECT_TRUE(q.hasFilters());
    ASSERT_EQ(q.filterChips({}).size(), 1u);
}

TEST(StatisticsQuery, RenamingMovesTheIdInEverySetAndTheAllocation)
{
    StatisticsQuery q = StatisticsQuery::fresh(Date{});
    q.projectIDs = {QStringLiteral("#old"), QStringLiteral("#new")};
    q.tagIDs = {QStringLiteral("#old")};
    q.personIDs = {QStringLiteral("@anna")};
    q.allocationID = QStringLiteral("#old");
    // The copy serves two checks: that renaming an id found nowhere changes nothing, and in
    // particular does not insert the new id, and later that the person set is left alone.
    const StatisticsQuery before = q;

    q.renameReference(QStringLiteral("#missing"), QStringLiteral("#other"));
    EXPECT_EQ(q, before);

    // The new id is already among the projects, so {"#old", "#new"} has to merge into {"#new"}.
    // The tag set and the allocation hold the old id by itself and simply change over.
    q.renameReference(QStringLiteral("#old"), QStringLiteral("#new"));
    EXPECT_EQ(q.projectIDs, (std::set<QString>{QStringLiteral("#new")}));
    EXPECT_EQ(q.tagIDs, (std::set<QString>{QStringLiteral("#new")}));
    EXPECT_EQ(q.personIDs, before.personIDs);
    EXPECT_EQ(q.allocationID, QStringLiteral("#new"));
}

TEST(StatisticsQuery, ChipsComeInGroupOrderWithIdsInCodePointOrder)
{
    // Must come before the expected labels, which are put together from l10n() calls and have to
    // be in the same language as the chips.
    test::ScopedLanguage language(AppLanguage::fr);
    StatisticsQuery q = StatisticsQuery::fresh(Date{});
    q.personIDs = {QStringLiteral("@bea")};
    // Code-point order puts "#z" before "#Ä", unlike a localized order.
    q.tagIDs = {QStringLiteral("#\u00c4rger"), QStringLiteral("#zeta"), QStringLiteral("#design")};
    q.projectIDs = {QStringLiteral("#client a")};
    q.search = QStringLiteral("Review");
    q.allocationID = StatisticsAllocation::unassignedID;
    // Names are given for the project and the person but for none of the tags. The tag chips thus
    // show the fallback: without a known name the id itself becomes the label.
    const StatisticsReferenceNames names{{QStringLiteral("#client a"), QStringLiteral("Client A")},
                                         {QStringLiteral("@bea"), QStringLiteral("Bea")}};

    using Group = StatisticsFilterChip::Group;
    const std::vector<StatisticsFilterChip> expected{
        {Group::project, QStringLiteral("#client a"), l10n(u"Project") + QStringLiteral(": Client A")},
        {Group::tag, QStringLiteral("#design"), l10n(u"Tag") + QStringLiteral(": #design")},
        {Group::tag, QStringLiteral("#zeta"), l10n(u"Tag") + QStringLiteral(": #zeta")},
        {Group::tag, QStringLiteral("#\u00c4rger"), l10n(u"Tag") + QStringLiteral(": #\u00c4rger")},
        {Group::person, QStringLiteral("@bea"), l10n(u"Person") + QStringLiteral(": Bea")},
        {Group::search, QStringLiteral("Review"), l10n(u"Search") + QStringLiteral(": \u201CReview\u201D")},
        {Group::allocation, StatisticsAllocation::unassignedID, l10n(u"Allocation") + u": " + l10n(u"Unassigned")},
    };
    const std::vector<StatisticsFilterChip> chips = q.filterChips(names);
    // Stops the test on a different count, because the loop indexes both vectors by the size of
    // the first.
    ASSERT_EQ(chips.size(), expected.size());
    for (std::size_t i = 0; i < chips.size(); ++i)
        EXPECT_EQ(chips[i], expected[i]) << i << ": " << chips[i].label.toStdString();
    // The group is part of the chip's id, since the same reference can be filtered as a project
    // and as a tag, and the two chips must stay distinguishable.
    EXPECT_EQ(chips[1].id(), QStringLiteral("tag:#design"));
}

TEST(StatisticsQuery, TheTagChipSaysTagNotDay)
{
    StatisticsQuery q = StatisticsQuery::fresh(Date{});
    q.tagIDs = {QStringLiteral("#design")};
    // The labels are written out instead of built with l10n(): with the catalogue on both sides of
    // the comparison, a wrong translation would match itself and go unnoticed.
    const std::vector<std::pair<AppLanguage, QString>> cases{
        {AppLanguage::en, QStringLiteral("Tag: #design")},
        {AppLanguage::de, QStringLiteral("Tag: #design")},
        {AppLanguage::fr, QString::fromUtf8("Étiquette: #design")},
    };
    for (const auto& [language, label] : cases) {
        test::ScopedLanguage scoped(language);
        ASSERT_EQ(q.filterChips({}).size(), 1u);
        EXPECT_EQ(q.filterChips({}).at(0).label, label);
    }
}

TEST(StatisticsQuery, AllocationChipNamesAmbiguousAndReferenceAllocations)
{
    StatisticsQuery q = StatisticsQuery::fresh(Date{});
    // The allocation is the single filter set, so its chip is the first one. The special ids show
    // a translated phrase, while a reference id shows its name if one is passed in and otherwise
    // the id.
    q.allocationID = StatisticsAllocation::ambiguousID;
    EXPECT_EQ(q.filterChips({}).at(0).label, l10n(u"Allocation") + u": " + l10n(u"Shared / ambiguous"));
    q.allocationID = QStringLiteral("#kunde");
    EXPECT_EQ(q.filterChips({}).at(0).label, l10n(u"Allocation") + QStringLiteral(": #kunde"));
    EXPECT_EQ(q.filterChips({{QStringLiteral("#kunde"), QStringLiteral("Kunde")}}).at(0).label,
              l10n(u"Allocation") + QStringLiteral(": Kunde"));
}

TEST(StatisticsQuery, RemovingAChipDropsOnlyTheFilterItStillStandsFor)
{
    using Group = StatisticsFilterChip::Group;
    // Fills all filter groups at once, with "#a" as both a project and the allocation. Removing
    // one of them must leave the other in place.
    StatisticsQuery base = StatisticsQuery::fresh(Date{});
    base.projectIDs = {QStringLiteral("#a"), QStringLiteral("#b")};
    base.tagIDs = {QStringLiteral("#t")};
    base.personIDs = {QStringLiteral("@p")};
    base.search = QStringLiteral("edited text");
    base.allocationID = QStringLiteral("#a");

    // expectedChange edits a copy of the base query directly, and the loop compares whole queries.
    // A removal that also touched another field would fail, not just one that missed its target.
    struct Case {
        const char* name;
        StatisticsFilterChip chip;
        std::function<void(StatisticsQuery&)> expectedChange;
    };
    // A chip can be older than the query it is applied to. Removing the search chip "edited" while
    // the query already holds "edited text" must not wipe the newer text, and a chip for
    // allocation "#b" must not clear "#a". The label plays no part in the match.
    const Case cases[] = {
        {"project", {Group::project, QStringLiteral("#a"), {}}, [](StatisticsQuery& q) { q.projectIDs.erase(QStringLiteral("#a")); }},
        {"tag", {Group::tag, QStringLiteral("#t"), {}}, [](StatisticsQuery& q) { q.tagIDs.clear(); }},
        {"person", {Group::person, QStringLiteral("@p"), {}}, [](StatisticsQuery& q) { q.personIDs.clear(); }},
        {"id not in the set", {Group::tag, QStringLiteral("#a"), {}}, [](StatisticsQuery&) {}},
        {"current search", {Group::search, QStringLiteral("edited text"), {}}, [](StatisticsQuery& q) { q.search.clear(); }},
        {"stale search", {Group::search, QStringLiteral("edited"), {}}, [](StatisticsQuery&) {}},
        {"allocation", {Group::allocation, QStringLiteral("#a"), QStringLiteral("label is ignored")},
         [](StatisticsQuery& q) { q.allocationID.reset(); }},
        {"other allocation", {Group::allocation, QStringLiteral("#b"), {}}, [](StatisticsQuery&) {}},
    };
    for (const Case& c : cases) {
        StatisticsQuery q = base;
        StatisticsQuery expected = base;
        c.expectedChange(expected);
        q.removeFilter(c.chip);
        EXPECT_EQ(q, expected) << c.name;
    }

    // Having no allocation filter is different from filtering for unassigned time; removing the
    // latter's chip from a query without an allocation leaves it without one.
    StatisticsQuery unallocated = StatisticsQuery::fresh(Date{});
    unallocated.removeFilter({Group::allocation, StatisticsAllocation::unassignedID, {}});
    EXPECT_FALSE(unallocated.allocationID);
}

TEST(StatisticsQuery, EqualityComparesEveryFieldSetsByMembershipAndSearchCanonically)
{
    // The two queries start equal, and each difference below is undone before the next is made.
    // Every EXPECT_NE therefore speaks for one field; leaving out a reset would let an earlier
    // difference hide a broken comparison.
    StatisticsQuery a = StatisticsQuery::fresh(Date{1000});
    StatisticsQuery b = a;
    a.tagIDs = {QStringLiteral("#x"), QStringLiteral("#y")};
    b.tagIDs = {QStringLiteral("#y"), QStringLiteral("#x")};
    EXPECT_EQ(a, b);

    b.allocationID = StatisticsAllocation::unassignedID;
    EXPECT_NE(a, b);
    b.allocationID.reset();

    // One spelling uses the single character U+00E9, the other an "e" followed by the combining
    // accent U+0301. They are canonically equivalent and so equal, whereas "cafe" is a different
    // query even though matching a block ignores the accent.
    a.search = QStringLiteral("Caf\u00e9");
    b.search = QStringLiteral("Cafe\u0301");
    EXPECT_EQ(a, b);
    b.search = QStringLiteral("cafe");
    EXPECT_NE(a, b);
    b.search = a.search;

    b.customEnd = Date{1000.001};
    EXPECT_NE(a, b);
    b.customEnd = a.customEnd;
    b.compare = false;
    EXPECT_NE(a, b);
}

TEST(StatisticsQuery, JsonRoundTripsExactlyAndWritesAllocationOnlyWhenSet)
{
    // This baseline has no allocation, and toJson() must leave the member out rather than write
    // null; the round trip below then starts from that shorter form.
    const StatisticsQuery q = read(queryJson());
    EXPECT_EQ(q.period, StatisticsPeriod::custom);
    EXPECT_EQ(q.customStart.seconds, 762'000'000.25);
    EXPECT_EQ(q.projectIDs, (std::set<QString>{QStringLiteral("#kunde")}));
    EXPECT_EQ(q.mode, StatisticsTimeMode::recorded);
    EXPECT_FALSE(q.compare);
    EXPECT_FALSE(q.allocationID);
    EXPECT_FALSE(q.toJson().contains(QStringLiteral("allocationID")));
    EXPECT_EQ(read(q.toJson()), q);

    StatisticsQuery allocated = q;
    allocated.allocationID = StatisticsAllocation::ambiguousID;
    // 0.1 + 0.2 is 0.30000000000000004 as a double. It survives the trip only if it is written
    // with enough digits; shortened to 0.3 it would read back as another value and the queries
    // would differ.
    allocated.customEnd = Date{0.1 + 0.2};
    EXPECT_EQ(read(allocated.toJson()), allocated);

    QJsonObject nulled = queryJson();
    // An explicit null counts as absent for this member, unlike for search, where the next test
    // expects a null to fail.
    nulled.insert(QStringLiteral("allocationID"), QJsonValue::Null);
    EXPECT_FALSE(read(nulled).allocationID);
    QJsonObject week = queryJson();
    week.insert(QStringLiteral("period"), QStringLiteral("week"));
    EXPECT_EQ(read(week).period, StatisticsPeriod::week);
}

TEST(StatisticsQuery, JsonMissingOrMistypedMembersFailTheDocument)
{
    // Each pair breaks one member of an otherwise valid document. Undefined stands for removing
    // it; the rest are wrong types or unknown texts. Nothing is converted or replaced by a
    // default: the number 1 is no boolean for compare, "Week" is not "week", and a single number
    // inside personIDs fails the whole document.
    const std::pair<const char*, QJsonValue> broken[] = {
        {"compare", QJsonValue::Undefined},     {"customStart", QJsonValue::Undefined},
        {"search", QJsonValue::Null},           {"period", QStringLiteral("Week")},
        {"period", QStringLiteral("quarter")},  {"mode", QStringLiteral("billed")},
        {"tagIDs", QStringLiteral("#a")},       {"personIDs", QJsonArray{1}},
        {"customEnd", QStringLiteral("2025")},  {"compare", 1},
        {"allocationID", 5},
    };
    for (const auto& [key, value] : broken) {
        QJsonObject o = queryJson();
        if (value.isUndefined())
            o.remove(QLatin1StringView(key));
        else
            o.insert(QLatin1StringView(key), value);
        EXPECT_THROW(read(o), json::JsonFormatError) << key;
    }
    // The top level has to be an object; an empty array is refused, not read as a query without
    // members.
    EXPECT_THROW(StatisticsQuery::fromJson(QJsonArray{}), json::JsonFormatError);
}

} // namespace
} // namespace kavel
