/*
 * Checks how localizedDays moves a snapshot's date keys from the zone they were recorded in to the
 * zone of a given calendar. A key is an instant, so it is read as a calendar day in the recorded
 * zone and replaced by the start of that same day in the target zone. The tests build snapshots
 * with keyedIn, re-key them and compare the result with midnights of the target. They also cover
 * merged days, clock changes, skipped days and unknown zones. A snapshot without a recorded zone
 * is accepted only if its checked keys are already midnights of the calendar's zone.
 */
#include "persistence/WorklogSnapshot.h"

#include "persistence/BackupError.h"
#include "foundation/l10n/AppLocalization.h"

#include "PersistenceTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;

// The refusal expected for a snapshot without a recorded zone. It passes through l10n so that it
// is compared in the language the tests run in.
QString legacyZoneMessage()
{
    return l10n(u"Dieser ältere Bestand hat noch keine Zeitzonenangabe. Öffne und sichere ihn zuerst in der "
                u"ursprünglichen Mac-Zeitzone; die Originaldaten bleiben unverändert.");
}

// Builds a schedule whose only varying part is its start date, so a test can tell a moved date
// from a changed window.
EffectiveWorkSchedule schedule(Date from)
{
    EffectiveWorkSchedule w;
    w.effectiveFrom = from;
    w.windowsByWeekday = {{2, {480, 1020}}};
    return w;
}

// Every kind of key of one calendar day (plus the day after for the saved view's end), all
// midnights of `zoneId`.
WorklogSnapshot keyedIn(const char* zoneId, int y, int m, int d, bool recordZone = true)
{
    const Date day = midnight(zoneId, y, m, d);
    // Callers pass the 15th, so d + 1 stays within the month.
    const Date next = midnight(zoneId, y, m, d + 1);
    WorklogSnapshot s;
    if (recordZone)
        s.dayTimeZoneIdentifier = QString::fromLatin1(zoneId);
    // The later block comes first on purpose: the result must come back sorted by start.
    s.days[day] = {makeBlock(2, 600, 660), makeBlock(1, 480, 540)};
    s.calendarSuppressions[day] = {{QStringLiteral("cal"), QStringLiteral("e1")}};
    s.dayWorkOverrides = std::map<Date, DayWorkOverride>{{day, {WorkWindow{540, 900}}}};
    // The first schedule starts at the distant-past sentinel, which stands for no real day and
    // must not move; the second starts on the day itself.
    s.workSchedules = std::vector<EffectiveWorkSchedule>{schedule(Date::distantPast()), schedule(day)};
    // Both views carry the same dates, but only the first has the period "custom", so only its
    // dates may move.
    s.statisticsConfiguration = statisticsConfiguration(QJsonArray{savedViewJson(1, statisticsQueryJson("custom", day, next)),
                                                                   savedViewJson(2, statisticsQueryJson("week", day, next))});
    return s;
}

TEST(WorklogSnapshotRekeying, EveryKeyMovesToTheMidnightOfTheSameCalendarDay)
{
    struct Case {
        const char* recorded;
        const char* target;
    };
    // The last pair lies 24 hours apart. Midnight of 15 January in Honolulu is 10:00 UTC, which is
    // already midnight of 16 January in Kiritimati. Checking only whether a key is some midnight
    // of the target would leave it a day late; it has to move back to 15 January.
    const Case cases[] = {
        {"Europe/Berlin", "Europe/Berlin"},     // same zone: keys stay
        {"Europe/Berlin", "Europe/London"},     // recorded one hour east: its midnight is 23:00 the day before
        {"Asia/Tokyo", "Pacific/Honolulu"},     // far east: its midnight is the previous morning at the target
        {"America/New_York", "Europe/Berlin"},  // west
        {"Pacific/Honolulu", "Pacific/Kiritimati"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.recorded) + " -> " + c.target);
        const WorklogSnapshot s = keyedIn(c.recorded, 2025, 1, 15);
        // For Berlin to London, the key 14 January 23:00 UTC becomes 15 January 00:00 UTC, one
        // hour later as an instant but the same date on the calendar.
        const WorklogSnapshot r = s.localizedDays(Calendar(zone(c.target)));
        const Date day = midnight(c.target, 2025, 1, 15);
        const Date next = midnight(c.target, 2025, 1, 16);

        // Fatal on purpose: the next lines dereference begin(), which an empty map does not allow.
        ASSERT_EQ(r.days.size(), 1u);
        EXPECT_EQ(r.days.begin()->first, day);
        EXPECT_EQ(r.days.begin()->second, (std::vector<TimeBlock>{makeBlock(1, 480, 540), makeBlock(2, 600, 660)}));
        ASSERT_EQ(r.calendarSuppressions.size(), 1u);
        EXPECT_EQ(r.calendarSuppressions.begin()->first, day);
        ASSERT_EQ(r.dayWorkOverrides->size(), 1u);
        EXPECT_EQ(r.dayWorkOverrides->begin()->first, day);
        EXPECT_EQ(r.workSchedules->at(0).effectiveFrom, Date::distantPast());
        EXPECT_EQ(r.workSchedules->at(1).effectiveFrom, day);
        EXPECT_EQ(r.workSchedules->at(1).windowsByWeekday, s.workSchedules->at(1).windowsByWeekday);
        const auto& views = r.statisticsConfiguration->savedViews;
        EXPECT_EQ(views.at(0).query.customStart, day);
        EXPECT_EQ(views.at(0).query.customEnd, next);
        // A view with another period keeps its custom dates even when they are set.
        EXPECT_EQ(views.at(1).query, s.statisticsConfiguration->savedViews.at(1).query);
        EXPECT_EQ(r.statisticsConfiguration->projectTagIDs, s.statisticsConfiguration->projectTagIDs);
        // The recorded zone must change together with the keys, or the next re-keying would read
        // them in the wrong zone and could land on another day.
        EXPECT_EQ(r.dayTimeZoneIdentifier, QString::fromLatin1(c.target));
    }
}

TEST(WorklogSnapshotRekeying, CopiesEveryOtherFieldAndReturnsTheNormalisedForm)
{
    WorklogSnapshot s = fullSnapshot();
    // The empty entries on 9 March must vanish, because the result is also normalised.
    s.days[midnight("Europe/Berlin", 2025, 3, 9)] = {};
    s.calendarSuppressions[midnight("Europe/Berlin", 2025, 3, 9)] = {};
    const WorklogSnapshot r = s.localizedDays(Calendar(zone("Europe/Berlin")));
    // With the same zone on both sides no key moves, so only normalising is left to make a
    // difference.
    EXPECT_EQ(r, s.normalized());

    // A move to another zone checks that the fields without date keys are copied and not lost
    // while the maps are rebuilt.
    const WorklogSnapshot moved = s.localizedDays(Calendar(zone("America/Chicago")));
    EXPECT_EQ(moved.quickTemplates, s.quickTemplates);
    EXPECT_EQ(moved.coreStartMinute, s.coreStartMinute);
    EXPECT_EQ(moved.coreEndMinute, s.coreEndMinute);
    EXPECT_EQ(moved.reminders, s.reminders);
    EXPECT_EQ(moved.workingWeekdays, s.workingWeekdays);
    EXPECT_EQ(moved.referenceStyles, s.referenceStyles);
    EXPECT_EQ(moved.aiPromptTemplates, s.aiPromptTemplates);
    EXPECT_EQ(moved.companionJournal, s.companionJournal);
    // The empty day and the empty suppression set added above are not counted, since they were
    // dropped.
    EXPECT_EQ(moved.days.size(), 2u);
    EXPECT_EQ(moved.calendarSuppressions.size(), 1u);
}

TEST(WorklogSnapshotRekeying, TwoSourceKeysOnOneTargetDayAreMerged)
{
    // Older data may hold a key that is not a midnight; it shares its calendar day with the midnight key.
    const Date midnightKey = midnight("Europe/Berlin", 2025, 1, 15);
    // Read in Berlin, noon and midnight both give 15 January, so both keys lead to the same target
    // key.
    const Date noonKey = wallClock("Europe/Berlin", 2025, 1, 15, 12, 0);
    WorklogSnapshot s;
    s.dayTimeZoneIdentifier = QStringLiteral("Europe/Berlin");
    // Block 2 under the noon key belongs between blocks 1 and 3. Appending one list to the other
    // would not be enough; the merged day has to be sorted.
    s.days[midnightKey] = {makeBlock(3, 720, 780), makeBlock(1, 480, 540)};
    s.days[noonKey] = {makeBlock(2, 600, 660)};
    s.calendarSuppressions[midnightKey] = {{QStringLiteral("cal"), QStringLiteral("a")}};
    // Event "a" is suppressed under both keys and must appear once in the merged set.
    s.calendarSuppressions[noonKey] = {{QStringLiteral("cal"), QStringLiteral("b")},
                                       {QStringLiteral("cal"), QStringLiteral("a")}};
    // Two overrides for one day cannot be joined as the block lists are, so the test asks only for
    // a single one on the right key.
    s.dayWorkOverrides = std::map<Date, DayWorkOverride>{{midnightKey, {WorkWindow{480, 600}}}, {noonKey, {}}};

    const WorklogSnapshot r = s.localizedDays(Calendar(zone("Europe/London")));
    const Date day = midnight("Europe/London", 2025, 1, 15);
    ASSERT_EQ(r.days.size(), 1u);
    EXPECT_EQ(r.days.at(day),
              (std::vector<TimeBlock>{makeBlock(1, 480, 540), makeBlock(2, 600, 660), makeBlock(3, 720, 780)}));
    EXPECT_EQ(r.calendarSuppressions.at(day),
              (std::set<CalendarEventReference>{{QStringLiteral("cal"), QStringLiteral("a")},
                                                {QStringLiteral("cal"), QStringLiteral("b")}}));
    // One of the two overrides survives; which one follows the visiting order.
    ASSERT_EQ(r.dayWorkOverrides->size(), 1u);
    EXPECT_EQ(r.dayWorkOverrides->begin()->first, day);
}

TEST(WorklogSnapshotRekeying, ADayKeyBecomesTheFirstInstantOfItsDateInTheTargetZone)
{
    // Instants from `zdump -v` of the target zone.
    struct Case {
        const char* target;
        QDate day;
        const char* key;
        const char* why;
    };
    // In Santiago the clock jumps at 04:00 UTC from 00:00 to 01:00, so the day starts at 01:00
    // local time. In Havana 00:00 occurs at 04:00 UTC and again at 05:00 UTC, and in the Azores at
    // 00:00 UTC and again at 01:00 UTC; the earlier instant is the key each time.
    const Case cases[] = {
        {"America/Santiago", QDate(2024, 9, 8), "2024-09-08T04:00:00Z", "00:00 jumps to 01:00"},
        {"America/Havana", QDate(2024, 11, 3), "2024-11-03T04:00:00Z", "the first of two midnights"},
        {"Atlantic/Azores", QDate(2024, 10, 27), "2024-10-27T00:00:00Z", "the first of two midnights"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.target) + ": " + c.why);
        WorklogSnapshot s;
        // UTC has no clock changes, so the source key is unambiguous and only the target zone is
        // put to the test.
        s.dayTimeZoneIdentifier = QStringLiteral("UTC");
        s.days[midnight("UTC", c.day.year(), c.day.month(), c.day.day())] = {makeBlock(1, 480, 540)};
        const WorklogSnapshot r = s.localizedDays(Calendar(zone(c.target)));
        ASSERT_EQ(r.days.size(), 1u);
        EXPECT_EQ(r.days.begin()->first, test::utcInstant(c.key));
    }
}

TEST(WorklogSnapshotRekeying, ADayTheTargetZoneSkippedIsInvalid)
{
    // Samoa went from 29 December 2011 straight to 31 December.
    WorklogSnapshot s;
    s.dayTimeZoneIdentifier = QStringLiteral("UTC");
    // 30 December exists in UTC but has no instant in Apia. Moving the block to the 29th or 31st
    // would put it on a day it was not recorded for, so the call must fail.
    s.days[midnight("UTC", 2011, 12, 30)] = {makeBlock(1, 480, 540)};
    try {
        (void)s.localizedDays(Calendar(zone("Pacific/Apia")));
        ADD_FAILURE() << "re-keyed onto a day that does not exist";
    } catch (const BackupError& e) {
        EXPECT_EQ(e.kase(), BackupError::Case::invalid);
    }
}

TEST(WorklogSnapshotRekeying, ZonesKnownOnlyByALinkOrAnOldNameAreRecordedZones)
{
    // A snapshot may have been recorded under such a name, and refusing it would make its days
    // unreadable. In Etc/GMT+5 the sign is reversed: it lies five hours behind UTC.
    for (const char* id : {"Etc/UTC", "GMT", "Etc/GMT+5", "Europe/Kiev", "Asia/Calcutta", "US/Eastern"}) {
        SCOPED_TRACE(id);
        const WorklogSnapshot r = keyedIn(id, 2025, 1, 15).localizedDays(Calendar(zone("Europe/Berlin")));
        ASSERT_EQ(r.days.size(), 1u);
        EXPECT_EQ(r.days.begin()->first, midnight("Europe/Berlin", 2025, 1, 15));
        // Read back in its own zone, too.
        const WorklogSnapshot same = keyedIn(id, 2025, 1, 15).localizedDays(Calendar(zone(id)));
        EXPECT_EQ(same.days.begin()->first, midnight(id, 2025, 1, 15));
        // The identifier comes back as it was given, not replaced by the current name of the zone.
        EXPECT_EQ(same.dayTimeZoneIdentifier, QString::fromLatin1(id));
    }
}

TEST(WorklogSnapshotRekeying, ARecordedZoneThatNamesNoZoneIsInvalid)
{
    // Lookup goes by exact name: a trailing space is not trimmed, and a path that would resolve to
    // Berlin's zone file is not a zone name.
    for (const char* id : {"Mars/Olympus_Mons", "", "europe/berlin ", "Europe/../Europe/Berlin"}) {
        // The keys are true Berlin midnights and Berlin is the target, so the identifier alone can
        // cause the refusal. An unknown name must not be treated as an absent one, for then these
        // keys would be accepted.
        WorklogSnapshot s = keyedIn("Europe/Berlin", 2025, 1, 15);
        s.dayTimeZoneIdentifier = QString::fromLatin1(id);
        try {
            (void)s.localizedDays(Calendar(zone("Europe/Berlin")));
            ADD_FAILURE() << "accepted " << id;
        } catch (const BackupError& e) {
            EXPECT_EQ(e.kase(), BackupError::Case::invalid) << id;
        }
    }
}

TEST(WorklogSnapshotRekeying, WithoutARecordedZoneLocalMidnightsAreAccepted)
{
    const Calendar berlin(zone("Europe/Berlin"));
    WorklogSnapshot s = keyedIn("Europe/Berlin", 2025, 1, 15, false);
    // Saved views are not part of the check; their custom dates are re-keyed all the same.
    s.statisticsConfiguration = statisticsConfiguration(QJsonArray{savedViewJson(
        1, statisticsQueryJson("custom", wallClock("Europe/Berlin", 2025, 1, 15, 13, 30),
                               wallClock("Europe/Berlin", 2025, 1, 20, 9, 0)))});
    const WorklogSnapshot r = s.localizedDays(berlin);
    EXPECT_EQ(r.dayTimeZoneIdentifier, QStringLiteral("Europe/Berlin"));
    // The keys already are Berlin midnights and stay; only the blocks within the day are sorted.
    EXPECT_EQ(r.days, s.normalized().days);
    EXPECT_EQ(r.workSchedules, s.workSchedules);
    // 13:30 on the 15th moves back to the start of the 15th, and 09:00 on the 20th to the start of
    // the 20th.
    EXPECT_EQ(r.statisticsConfiguration->savedViews.at(0).query.customStart, midnight("Europe/Berlin", 2025, 1, 15));
    EXPECT_EQ(r.statisticsConfiguration->savedViews.at(0).query.customEnd, midnight("Europe/Berlin", 2025, 1, 20));

    // Without any keys there is nothing to refuse, and the snapshot simply takes on the calendar's
    // zone.
    const WorklogSnapshot empty = WorklogSnapshot().localizedDays(berlin);
    EXPECT_EQ(empty.dayTimeZoneIdentifier, QStringLiteral("Europe/Berlin"));
    EXPECT_TRUE(empty.days.empty());
}

TEST(WorklogSnapshotRekeying, WithoutARecordedZoneAnyKeyOffMidnightRefusesWithTheMessage)
{
    const Calendar berlin(zone("Europe/Berlin"));
    // 23:00 in Berlin is 22:00 UTC, which is midnight in a zone one hour further east such as
    // Europe/Helsinki. Data recorded there would hold such keys.
    const Date lateEvening = wallClock("Europe/Berlin", 2025, 1, 14, 23, 0);
    struct Case {
        const char* where;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*spoil)(WorklogSnapshot&, Date);
    };
    // Each row adds one bad key in one place, so a check left out for that place shows up in its
    // own row. The override and schedule rows dereference optionals that keyedIn has filled.
    const Case cases[] = {
        {"day", [](WorklogSnapshot& s, Date d) { s.days[d] = {makeBlock(9, 0, 30)}; }},
        {"suppression", [](WorklogSnapshot& s, Date d) { s.calendarSuppressions[d] = {{QStringLiteral("c"), QStringLiteral("e")}}; }},
        {"override", [](WorklogSnapshot& s, Date d) { s.dayWorkOverrides->insert({d, {}}); }},
        {"schedule", [](WorklogSnapshot& s, Date d) { s.workSchedules->push_back(schedule(d)); }},
        // An empty day still holds a key: it is checked before anything is dropped.
        {"empty day", [](WorklogSnapshot& s, Date d) { s.days[d] = {}; }},
    };
    for (const Case& c : cases) {
        // Built afresh for each row, so that the bad key of one row cannot cause the refusal in
        // the next.
        WorklogSnapshot s = keyedIn("Europe/Berlin", 2025, 1, 15, false);
        c.spoil(s, lateEvening);
        try {
            (void)s.localizedDays(berlin);
            ADD_FAILURE() << "accepted a key at 23:00 in " << c.where;
        } catch (const PersistenceFailure& e) {
            EXPECT_EQ(e.description(), legacyZoneMessage()) << c.where;
        }
    }
    // The distant-past sentinel is never a midnight and never checked.
    WorklogSnapshot sentinelOnly;
    sentinelOnly.workSchedules = std::vector<EffectiveWorkSchedule>{schedule(Date::distantPast())};
    // The sentinel comes through unchanged; treating it as a key off midnight would refuse the
    // snapshot.
    EXPECT_EQ(sentinelOnly.localizedDays(berlin).workSchedules, sentinelOnly.workSchedules);
}

} // namespace
} // namespace kavel
