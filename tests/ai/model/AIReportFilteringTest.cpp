#include "ai/model/AIReportFiltering.h"

#include "support/TestBlocks.h"
#include "support/TestSupport.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace Qt::StringLiterals;
using test::numberedId;

const Calendar berlin(QTimeZone(QByteArrayLiteral("Europe/Berlin")));
const QDate today(2026, 3, 4);
const Date now = berlin.dateAt(today, 10, 30);
const std::set<QString> projects{u"#kunde a"_s, u"#kunde b"_s};

TimeBlock entry(int n, std::int64_t start, std::int64_t end, BlockKind kind, const QString& title,
                const QString& note = {})
{
    TimeBlock b = test::block(n, start, end, kind);
    b.title = title;
    b.note = note;
    return b;
}

ReportDay day(QDate date, std::vector<TimeBlock> blocks)
{
    return {berlin.startOfDay(date), std::move(blocks), {}};
}

WorklogReport report(std::vector<ReportDay> days, bool includeNotes = false)
{
    WorklogReport r;
    r.days = std::move(days);
    r.includeNotes = includeNotes;
    r.calendar = berlin;
    return r;
}

// A past day: client work with an internal tag and a lunch pause, a mail to a person that names
// the client in its note, planned work, and a calendar copy of another client's meeting.
ReportDay workday()
{
    return day(today.addDays(-1),
               {entry(1, 540, 1020, BlockKind::logged, u"Umsetzung #[Kunde A] #[Intern]"_s),
                entry(2, 480, 540, BlockKind::logged, u"Mail @[Mira]"_s, u"für #[Kunde  a]"_s),
                entry(3, 720, 780, BlockKind::pause, u"Mittag"_s),
                entry(4, 1020, 1080, BlockKind::planned, u"Planung #[Kunde A]"_s),
                entry(5, 600, 660, BlockKind::calendar, u"Termin #[Kunde B] @[Mira]"_s)});
}

// "n" for a block of the argument, "pause a-b" for a rebuilt one.
QStringList listing(const ReportDay& d)
{
    QStringList out;
    for (const TimeBlock& b : d.blocks) {
        const bool original = b.id.toString(QUuid::WithoutBraces).startsWith(u"00000000-0000-4000-8000-"_s);
        out << (original ? QString::number(b.id.toString(QUuid::WithoutBraces).right(2).toInt())
                         : u"pause "_s + QString::number(b.startMinute) + u'-' + QString::number(b.endMinute));
    }
    return out;
}

TEST(AIReportFiltering, WithoutASelectionTheReportIsTheArgument)
{
    WorklogReport r = report({workday()});
    r.projectLabel = u"#Kunde A"_s;
    r.days.front().summary.worked = 123; // as given, not counted again
    const WorklogReport same = AIReportFiltering::filter(r, {}, now, berlin, projects);
    EXPECT_EQ(same.projectLabel, r.projectLabel);
    EXPECT_EQ(same.titleOverride, std::nullopt);
    ASSERT_EQ(same.days.size(), 1u);
    EXPECT_EQ(same.days.front().blocks, r.days.front().blocks);
    EXPECT_EQ(same.days.front().summary.worked, 123);
}

TEST(AIReportFiltering, KeepsEntriesThatMeetEveryChosenGroup)
{
    const struct {
        const char* name;
        std::set<QString> references;
        bool includeNotes;
        QStringList kept;
    } cases[] = {
        {"a project, notes off", {u"#kunde a"_s}, false, {u"1"_s, u"pause 720-780"_s, u"4"_s}},
        {"a project, notes on", {u"#kunde a"_s}, true, {u"2"_s, u"1"_s, u"pause 720-780"_s, u"4"_s}},
        {"a project and a tag", {u"#kunde a"_s, u"#intern"_s}, false, {u"1"_s, u"pause 720-780"_s}},
        {"two tags", {u"#intern"_s, u"#extern"_s}, false, {u"1"_s, u"pause 720-780"_s}},
        {"either of two projects", {u"#kunde a"_s, u"#kunde b"_s}, false,
         {u"1"_s, u"5"_s, u"pause 720-780"_s, u"4"_s}},
        // A calendar copy is filtered like any entry, but gives no pause back.
        {"the other project", {u"#kunde b"_s}, false, {u"5"_s}},
        {"two people", {u"@mira"_s, u"@jonas"_s}, false, {u"2"_s, u"5"_s}},
        {"a person and a project", {u"@mira"_s, u"#kunde b"_s}, false, {u"5"_s}},
        {"a project and a person, with notes", {u"#kunde a"_s, u"@mira"_s}, true, {u"2"_s}},
        {"nothing matches", {u"#fremd"_s}, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const WorklogReport filtered =
            AIReportFiltering::filter(report({workday()}, c.includeNotes), c.references, now, berlin, projects);
        ASSERT_EQ(filtered.days.size(), 1u);
        EXPECT_EQ(listing(filtered.days.front()), c.kept);
        EXPECT_EQ(filtered.includeNotes, c.includeNotes);
    }

    // Without the project list, "#kunde a" is a tag and must meet "#intern" only as either-or.
    const WorklogReport asTags =
        AIReportFiltering::filter(report({workday()}), {u"#kunde a"_s, u"#intern"_s}, now, berlin, {});
    EXPECT_EQ(listing(asTags.days.front()), (QStringList{u"1"_s, u"pause 720-780"_s, u"4"_s}));

    const WorklogReport none = AIReportFiltering::filter(report({workday()}), {u"#fremd"_s}, now, berlin, projects);
    EXPECT_EQ(none.days.front().summary, TimeSummary{});
    EXPECT_EQ(none.days.front().date, workday().date);
}

TEST(AIReportFiltering, RebuildsPausesAsTheirOverlapWithKeptLoggedWork)
{
    test::ScopedLanguage language(AppLanguage::en);
    const QString a = u"Arbeit #[Kunde A]"_s;
    const struct {
        const char* name;
        std::vector<TimeBlock> blocks;
        QStringList kept;
    } cases[] = {
        {"inside one entry",
         {entry(1, 540, 1020, BlockKind::logged, a), entry(9, 720, 780, BlockKind::pause, u"Mittag"_s)},
         {u"1"_s, u"pause 720-780"_s}},
        {"cut by a gap between entries",
         {entry(1, 540, 750, BlockKind::logged, a), entry(2, 765, 1020, BlockKind::logged, a),
          entry(9, 720, 780, BlockKind::pause, u"Mittag"_s)},
         {u"1"_s, u"pause 720-750"_s, u"pause 765-780"_s, u"2"_s}},
        {"two overlapping pauses give one",
         {entry(1, 540, 1020, BlockKind::logged, a), entry(8, 720, 780, BlockKind::pause, u"Mittag"_s),
          entry(9, 750, 810, BlockKind::pause, u"Kaffee"_s)},
         {u"1"_s, u"pause 720-810"_s}},
        {"over a dropped entry only",
         {entry(1, 540, 700, BlockKind::logged, a), entry(2, 700, 1020, BlockKind::logged, u"Anderes"_s),
          entry(9, 720, 780, BlockKind::pause, u"Mittag"_s)},
         {u"1"_s}},
        {"over kept planned work only",
         {entry(1, 540, 1020, BlockKind::planned, a), entry(9, 720, 780, BlockKind::pause, u"Mittag"_s)},
         {u"1"_s}},
        {"equal times ordered by the id's text",
         {entry(7, 540, 600, BlockKind::logged, a), entry(3, 540, 600, BlockKind::logged, a)},
         {u"3"_s, u"7"_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const WorklogReport filtered = AIReportFiltering::filter(report({day(today.addDays(-1), c.blocks)}),
                                                                 {u"#kunde a"_s}, now, berlin, projects);
        EXPECT_EQ(listing(filtered.days.front()), c.kept);
        for (const TimeBlock& b : filtered.days.front().blocks) {
            if (b.kind != BlockKind::pause)
                continue;
            EXPECT_EQ(b.title, u"Break"_s);
            EXPECT_TRUE(b.note.isEmpty());
            EXPECT_FALSE(b.sourceCalendarIdentifier || b.sourceEventIdentifier || b.calendarLinkState);
        }
    }

    const WorklogReport first = AIReportFiltering::filter(report({workday()}), {u"#kunde a"_s}, now, berlin, projects);
    const WorklogReport second = AIReportFiltering::filter(report({workday()}), {u"#kunde a"_s}, now, berlin, projects);
    EXPECT_NE(first.days.front().blocks[1].id, second.days.front().blocks[1].id);
    EXPECT_NE(first.days.front().blocks[1].id, numberedId(3));
    // The rebuilt pause counts: 8 h of work less the hour of lunch.
    EXPECT_EQ(first.days.front().summary.worked, 420);
    EXPECT_EQ(first.days.front().summary.paused, 60);
    EXPECT_EQ(first.days.front().summary.planned, 60);
}

TEST(AIReportFiltering, CountsEachDayUpToNowAndKeepsTheTitle)
{
    test::ScopedLanguage language(AppLanguage::de);
    const auto work = [](int n) { return entry(n, 540, 720, BlockKind::logged, u"Arbeit #[Kunde A]"_s); };
    const WorklogReport week = report({day(today.addDays(-1), {work(1)}), day(today, {work(2)}),
                                       day(today.addDays(1), {work(3)}), day(today.addDays(2), {})});
    const WorklogReport filtered = AIReportFiltering::filter(week, {u"#kunde a"_s}, now, berlin, projects);
    ASSERT_EQ(filtered.days.size(), 4u);
    std::vector<std::int64_t> worked;
    std::vector<std::int64_t> recorded;
    for (const ReportDay& d : filtered.days) {
        worked.push_back(d.summary.worked);
        recorded.push_back(d.summary.recorded);
    }
    EXPECT_EQ(worked, (std::vector<std::int64_t>{180, 90, 0, 0}));
    EXPECT_EQ(recorded, (std::vector<std::int64_t>{180, 180, 180, 0}));
    EXPECT_EQ(filtered.days[3].date, week.days[3].date);
    EXPECT_EQ(filtered.title(), u"Wochenbericht"_s);
    EXPECT_EQ(filtered.titleOverride, u"Wochenbericht"_s);

    WorklogReport single = report({day(today, {work(2)})});
    single.projectLabel = u"#Kunde A"_s;
    const WorklogReport one = AIReportFiltering::filter(single, {u"#kunde a"_s}, now, berlin, projects);
    EXPECT_EQ(one.titleOverride, u"Tätigkeitsnachweis"_s);
    EXPECT_EQ(one.projectLabel, std::nullopt);

    single.titleOverride = u"März bei Kunde A"_s;
    EXPECT_EQ(AIReportFiltering::filter(single, {u"#kunde a"_s}, now, berlin, projects).title(), u"März bei Kunde A"_s);
}

TEST(AIReportFiltering, GroupsTheMentionedReferencesByRole)
{
    const WorklogReport r = report({workday(), day(today, {entry(6, 60, 120, BlockKind::logged,
                                                                 u"#[kunde a] @[Anna] #[Zeta] #[Beta]"_s,
                                                                 u"@[Notiz]"_s)})});
    const auto names = [](const std::vector<WorklogReference>& list) {
        QStringList out;
        for (const WorklogReference& ref : list)
            out << ref.name;
        return out;
    };
    const AIReportFiltering::Groups groups = AIReportFiltering::groups(r, projects);
    // The first spelling of a reference is the one offered.
    EXPECT_EQ(names(groups.projects), (QStringList{u"Kunde A"_s, u"Kunde B"_s}));
    EXPECT_EQ(names(groups.tags), (QStringList{u"Beta"_s, u"Intern"_s, u"Zeta"_s}));
    EXPECT_EQ(names(groups.people), (QStringList{u"Anna"_s, u"Mira"_s}));

    WorklogReport withNotes = r;
    withNotes.includeNotes = true;
    EXPECT_EQ(names(AIReportFiltering::groups(withNotes, projects).people),
              (QStringList{u"Anna"_s, u"Mira"_s, u"Notiz"_s}));
    EXPECT_EQ(names(AIReportFiltering::groups(r, {}).tags),
              (QStringList{u"Beta"_s, u"Intern"_s, u"Kunde A"_s, u"Kunde B"_s, u"Zeta"_s}));
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
