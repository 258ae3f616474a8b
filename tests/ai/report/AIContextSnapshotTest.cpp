/*
 * Checks how a report and a store together become an AIContextSnapshot: numbered sources, a map
 * from their numbers back to entry ids, and a list of the references in use. The helpers build the
 * store and the report from day maps, and the flatteners turn the result into strings, so that one
 * comparison covers a whole list and its order. The store is given more days than the report,
 * which shows what is taken from the report and what from the wider log.
 */
#include "ai/report/AIContextSnapshot.h"

#include "store/WorklogStore.h"
#include "store/WorklogInitialContent.h"
#include "store/WorklogStoreStatistics.h"
#include "support/TestBlocks.h"
#include "support/TestSupport.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace Qt::StringLiterals;
using test::numberedId;

// A fixed zone keeps day starts and printed times the same on a machine in another zone.
const Calendar berlin(QTimeZone(QByteArrayLiteral("Europe/Berlin")));
const QDate monday(2026, 3, 2);

// start and end count minutes from the start of the day: 485 prints as 08:05, 1440 as 24:00. The
// id is made from n, so the tests can name it again with numberedId(n).
TimeBlock entry(int n, std::int64_t start, std::int64_t end, const QString& title, const QString& note = {},
                BlockKind kind = BlockKind::logged)
{
    TimeBlock b = test::block(n, start, end, kind);
    b.title = title;
    b.note = note;
    return b;
}

// A store over `days` with "#kunde alpha" marked as a project.
std::unique_ptr<WorklogStore> storeWith(const WorklogDays& days)
{
    auto store = std::make_unique<WorklogStore>(berlin.dateAt(monday, 9, 0), berlin, nullptr, nullptr,
                                                WorklogInitialContent::empty, true, false, nullptr, nullptr);
    store->setDays(days);
    StatisticsConfiguration configuration;
    // The project is given by its normalised key, lower case with a single space. The titles write
    // "Kunde  Alpha" and "KUNDE ALPHA", and both have to meet this key for the role to come out as
    // project.
    configuration.projectTagIDs = {u"#kunde alpha"_s};
    storeStatistics(*store).setStatisticsConfiguration(configuration);
    return store;
}

WorklogReport reportOf(const WorklogDays& days, bool includeNotes)
{
    WorklogReport report;
    for (const auto& [date, blocks] : days)
        report.days.push_back({date, blocks, {}});
    report.includeNotes = includeNotes;
    report.calendar = berlin;
    return report;
}

// A source without a note adds nothing to its line, while an empty note adds a bare " note:", so
// the comparison tells the two apart.
QStringList sourceLines(const AIContextSnapshot& snapshot)
{
    QStringList out;
    for (const AISource& s : snapshot.sources)
        out << s.id + u' ' + s.date + u' ' + s.start + u'-' + s.end + u' ' + s.status + u" [" + QStringList(s.references.begin(), s.references.end()).join(u',')
                   + u']' + (s.note ? u" note:" + *s.note : QString());
    return out;
}

QStringList referenceLines(const AIContextSnapshot& snapshot)
{
    QStringList out;
    for (const AIReferenceInfo& r : snapshot.references)
        out << r.id + u' ' + r.token + u' ' + r.role;
    return out;
}

// The titles hold the awkward spellings: a double space, a change of case, and an escaped name.
// The text #[A\]B\\C] stands for the name A]B\C, because the backslash escapes a closing bracket
// and itself.
class AIContextSnapshotTest : public ::testing::Test {
protected:
    // Two days of the report; a later day of the log that is not in the report decides the
    // recency order of the references.
    WorklogDays reportDays{
        {berlin.startOfDay(monday),
         {entry(1, 485, 570, u"Review #[Kunde  Alpha] und @[Vertrieb]"_s, u""_s),
          entry(2, 600, 1440, u"Abnahme #[KUNDE ALPHA]"_s, u"mit @[Mira]"_s)}},
        {berlin.startOfDay(monday.addDays(1)),
         {entry(3, 0, 60, u"Termin #[Nur Kalender]"_s, {}, BlockKind::calendar),
          entry(4, 60, 120, u"Pflege #[A\\]B\\\\C]"_s, {}, BlockKind::pause)}},
    };
    // The added day is three days after monday, 2026-03-05. Its "#[Intern]" is in no report entry,
    // so it must not turn up among the snapshot's references.
    WorklogDays logDays()
    {
        WorklogDays days = reportDays;
        days[berlin.startOfDay(monday.addDays(3))] = {entry(5, 60, 90, u"Später @[vertrieb] #[Intern]"_s)};
        return days;
    }
};

TEST_F(AIContextSnapshotTest, NumbersEveryEntryAcrossTheDays)
{
    const auto store = storeWith(logDays());
    const Date now = berlin.dateAt(monday, 12, 0);
    // With notes left out, "@mira" must be missing from both lists, since only the note of entry 2
    // names her.
    const AIContextSnapshot off = AIContextSnapshot::make(reportOf(reportDays, false), *store, now);
    EXPECT_EQ(sourceLines(off), (QStringList{u"s1 2026-03-02 08:05-09:30 logged [#kunde alpha,@vertrieb]"_s,
                                             u"s2 2026-03-02 10:00-24:00 logged [#kunde alpha]"_s,
                                             u"s3 2026-03-03 00:00-01:00 calendar [#nur kalender]"_s,
                                             u"s4 2026-03-03 01:00-02:00 pause [#a]b\\c]"_s}));
    EXPECT_EQ(off.sourceEntryIDs, (std::map<QString, QUuid>{{u"s1"_s, numberedId(1)}, {u"s2"_s, numberedId(2)},
                                                            {u"s3"_s, numberedId(3)}, {u"s4"_s, numberedId(4)}}));
    // The title stays as typed, double space included; only the reference keys are normalised.
    EXPECT_EQ(off.sources[0].title, u"Review #[Kunde  Alpha] und @[Vertrieb]"_s);
    EXPECT_EQ(off.captured, now);
    EXPECT_EQ(off.report.days.size(), 2u);
    // Newest use first: "@vertrieb" from the later day, then the report's own by end minute.
    // "#nur kalender" is only on a calendar copy, so the index does not know it.
    EXPECT_EQ(referenceLines(off), (QStringList{u"@vertrieb @[vertrieb] person"_s, u"#a]b\\c #[A\\]B\\\\C] tag"_s,
                                                u"#kunde alpha #[KUNDE ALPHA] project"_s}));

    // With notes included, s2 gains "@mira". Entries whose note is blank still carry a note, an
    // empty one, rather than none.
    const AIContextSnapshot on = AIContextSnapshot::make(reportOf(reportDays, true), *store, now);
    EXPECT_EQ(sourceLines(on), (QStringList{u"s1 2026-03-02 08:05-09:30 logged [#kunde alpha,@vertrieb] note:"_s,
                                            u"s2 2026-03-02 10:00-24:00 logged [#kunde alpha,@mira] note:mit @[Mira]"_s,
                                            u"s3 2026-03-03 00:00-01:00 calendar [#nur kalender] note:"_s,
                                            u"s4 2026-03-03 01:00-02:00 pause [#a]b\\c] note:"_s}));
    EXPECT_EQ(referenceLines(on), (QStringList{u"@vertrieb @[vertrieb] person"_s, u"#a]b\\c #[A\\]B\\\\C] tag"_s,
                                               u"#kunde alpha #[KUNDE ALPHA] project"_s, u"@mira @[Mira] person"_s}));
}

TEST_F(AIContextSnapshotTest, AnEmptyReportGivesAnEmptySnapshot)
{
    const auto store = storeWith(logDays());
    // Two kinds of empty are tried: a report with no day at all, and one whose single day has no
    // entries. The store is full in both, so anything found in the snapshot would have leaked in
    // from the log.
    WorklogDays emptyDays{{berlin.startOfDay(monday), {}}};
    for (const WorklogReport& report : {reportOf({}, true), reportOf(emptyDays, true)}) {
        const AIContextSnapshot snapshot = AIContextSnapshot::make(report, *store, Date{});
        EXPECT_TRUE(snapshot.sources.empty());
        EXPECT_TRUE(snapshot.sourceEntryIDs.empty());
        EXPECT_TRUE(snapshot.references.empty());
    }
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
