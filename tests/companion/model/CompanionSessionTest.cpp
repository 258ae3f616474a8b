/*
 * Checks the life of one recorded session: its phases, the intervals it collects, its worked time,
 * its texts, its validity and its JSON form. Starting, pausing and stopping each close the open
 * interval and, unless the session ends, open the next one at the same moment, so intervals touch
 * without overlap. Recovery ends an active session from its last checkpoint instead of a given
 * time. Validity looks at structure and size only, which lets unfinished content be kept, while
 * reading JSON throws on missing or mistyped fields.
 */
#include "companion/model/CompanionSession.h"

#include "CompanionTestSupport.h"
#include "foundation/core/Json.h"
#include "support/TestSupport.h"
#include "foundation/l10n/AppLocalization.h"

#include <QJsonArray>

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using test::berlinTime;
using test::interval;

// The phase and the interval list keep their defaults, ready and empty. The checkpoint at 08:00
// lies before the times the tests start at, so a moved checkpoint is visible.
CompanionSession readySession()
{
    CompanionSession s;
    s.id = test::companionId(1);
    s.timeZoneIdentifier = QStringLiteral("Europe/Berlin");
    s.checkpoint = berlinTime(2025, 3, 3, 8, 0);
    return s;
}

// Goes through the compact text instead of handing the object over directly, so the round trips
// also cover how numbers and strings are written out.
CompanionSession read(const QJsonObject& o)
{
    return CompanionSession::fromJson(json::parse(json::compact(o)));
}

TEST(CompanionSession, PhasesMoveOnlyAlongTheirOperations)
{
    const Date t0 = berlinTime(2025, 3, 3, 9, 0);
    const Date t1 = berlinTime(2025, 3, 3, 10, 0);
    const Date t2 = berlinTime(2025, 3, 3, 10, 5);
    const Date t3 = berlinTime(2025, 3, 3, 11, 0);

    // One session goes through the whole path, from ready to running, paused, running again and
    // review, with each operation working on the state the one before left.
    CompanionSession s = readySession();
    s.start(t0);
    ASSERT_EQ(s.phase, CompanionPhase::running);
    ASSERT_EQ(s.intervals.size(), 1u);
    EXPECT_TRUE(s.intervals[0].isOpen());
    EXPECT_FALSE(s.intervals[0].isPause);
    EXPECT_EQ(s.checkpoint, t0);

    // Pausing ends the work interval at 10:00 and opens a pause there. Starting again ends that
    // pause at 10:05 and opens new work, which makes three intervals in all.
    s.pause(t1);
    s.start(t2);
    ASSERT_EQ(s.intervals.size(), 3u);
    EXPECT_EQ(s.intervals[0].end, t1);
    EXPECT_TRUE(s.intervals[1].isPause);
    // The pause closes where the new work interval starts: the two touch and the session stays valid.
    EXPECT_EQ(s.intervals[1].end, t2);
    EXPECT_EQ(s.intervals[2].start, t2);
    EXPECT_NE(s.intervals[1].id, s.intervals[2].id);
    EXPECT_TRUE(s.isValid());

    s.stop(t3);
    EXPECT_EQ(s.phase, CompanionPhase::review);
    EXPECT_EQ(s.intervals[2].end, t3);
    EXPECT_EQ(s.checkpoint, t3);
    // The flag tells an ordinary stop from a recovered one: both end in review, but only recovery
    // sets it.
    EXPECT_FALSE(s.recoveryRequired);
    EXPECT_TRUE(s.isValid());
}

TEST(CompanionSession, OperationsOutsideTheirPhasesChangeNothing)
{
    const Date later = berlinTime(2025, 3, 3, 12, 0);
    // Each session is copied from the one before and moved one step on, so all three were reached
    // through real operations.
    CompanionSession running = readySession();
    running.start(berlinTime(2025, 3, 3, 9, 0));
    CompanionSession paused = running;
    paused.pause(berlinTime(2025, 3, 3, 9, 30));
    CompanionSession review = paused;
    review.stop(berlinTime(2025, 3, 3, 9, 45));

    struct Case {
        const char* name;
        CompanionSession session;
        std::function<void(CompanionSession&)> operation;
    };
    const Case cases[] = {
        {"start while running", running, [&](CompanionSession& s) { s.start(later); }},
        {"start in review", review, [&](CompanionSession& s) { s.start(later); }},
        {"pause while paused", paused, [&](CompanionSession& s) { s.pause(later); }},
        {"pause when ready", readySession(), [&](CompanionSession& s) { s.pause(later); }},
        {"stop when ready", readySession(), [&](CompanionSession& s) { s.stop(later); }},
        {"stop in review", review, [&](CompanionSession& s) { s.stop(later); }},
        {"recover when ready", readySession(), [](CompanionSession& s) { s.recover(); }},
        {"recover in review", review, [](CompanionSession& s) { s.recover(); }},
    };
    for (const Case& c : cases) {
        // The operation runs on a copy, and the whole session is compared afterwards. A call in
        // the wrong phase must leave the checkpoint and intervals alone too, not just the phase.
        CompanionSession s = c.session;
        c.operation(s);
        EXPECT_EQ(s, c.session) << c.name;
    }
}

TEST(CompanionSession, ClosingNeverEndsAnIntervalBeforeItsStart)
{
    CompanionSession stopped = readySession();
    stopped.start(berlinTime(2025, 3, 3, 9, 0));
    // The clock may have been set back: a stop at 08:50 on work begun at 09:00 closes the interval
    // at 09:00. An end before the start would make the session invalid.
    stopped.stop(berlinTime(2025, 3, 3, 8, 50));
    EXPECT_EQ(stopped.intervals[0].end, berlinTime(2025, 3, 3, 9, 0));

    // Checkpoint 10:00, open interval from 10:03: recovery closes it at 10:03, with zero length.
    CompanionSession crashed = readySession();
    crashed.phase = CompanionPhase::running;
    crashed.checkpoint = berlinTime(2025, 3, 3, 10, 0);
    crashed.intervals = {interval(1, berlinTime(2025, 3, 3, 10, 3), std::nullopt)};
    crashed.recover();
    EXPECT_EQ(crashed.phase, CompanionPhase::review);
    EXPECT_TRUE(crashed.recoveryRequired);
    EXPECT_EQ(crashed.intervals[0].end, berlinTime(2025, 3, 3, 10, 3));
    // Only the interval's end is moved up to its start. The checkpoint keeps the last time that
    // was recorded.
    EXPECT_EQ(crashed.checkpoint, berlinTime(2025, 3, 3, 10, 0));

    // Comparisons with NaN are false, so the choice of the later time must be written so that the
    // start wins. A NaN end would make the session invalid.
    CompanionSession nan = readySession();
    nan.start(berlinTime(2025, 3, 3, 9, 0));
    nan.stop(Date{std::numeric_limits<double>::quiet_NaN()});
    EXPECT_EQ(nan.intervals[0].end, berlinTime(2025, 3, 3, 9, 0));
}

TEST(CompanionSession, DurationCountsWorkOnlyAndNoNegativeStretch)
{
    CompanionSession s = readySession();
    s.phase = CompanionPhase::running;
    s.intervals = {interval(1, berlinTime(2025, 3, 3, 9, 0), berlinTime(2025, 3, 3, 10, 0)),
                   interval(2, berlinTime(2025, 3, 3, 10, 0), berlinTime(2025, 3, 3, 10, 15), true),
                   interval(3, berlinTime(2025, 3, 3, 10, 15), std::nullopt)};
    // The first hour gives 3600 seconds, the pause nothing, and the open interval runs up to the
    // given time: 10:15 to 10:45 adds 1800.
    EXPECT_DOUBLE_EQ(s.duration(berlinTime(2025, 3, 3, 10, 45)), 5400.0);
    // At 10:00 the open interval has not begun. Its length would be minus 900 seconds and counts
    // as zero instead of reducing the closed hour.
    EXPECT_DOUBLE_EQ(s.duration(berlinTime(2025, 3, 3, 10, 0)), 3600.0);
    EXPECT_DOUBLE_EQ(s.duration(berlinTime(2025, 3, 3, 10, 15).addingSeconds(0.25)), 3600.25);
}

TEST(CompanionSession, DisplayTitleAndEncodedNote)
{
    CompanionSession s = readySession();
    // A title of nothing but white space counts as blank and shows the placeholder. Otherwise the
    // brackets of # and @ marks are dropped, while leading spaces stay as typed.
    s.title = QStringLiteral(" \n\t ");
    EXPECT_EQ(s.displayTitle(), l10n(u"Unbenannte Tätigkeit"));
    s.title = QStringLiteral("  Review #[Kunde A] mit @[Anna]");
    EXPECT_EQ(s.displayTitle(), QStringLiteral("  Review #Kunde A mit @Anna"));

    const QString refs = QStringLiteral("#[Kunde A]");
    // A blank part is left out together with the line break between the two. A part that has text
    // is kept untrimmed, so a note ending in a line break gives two in a row before the
    // references.
    const std::tuple<QString, QString, QString> cases[] = {
        {QStringLiteral("  "), refs, refs},
        {QStringLiteral(" Punkt 1\n"), refs, QStringLiteral(" Punkt 1\n\n#[Kunde A]")},
        {QStringLiteral("Punkt"), QStringLiteral("\n"), QStringLiteral("Punkt")},
        {QStringLiteral("\n"), QStringLiteral(" "), QString()},
    };
    for (const auto& [note, references, expected] : cases) {
        s.note = note;
        s.references = references;
        EXPECT_EQ(s.encodedNote(), expected) << note.toStdString();
    }
}

TEST(CompanionSession, ValidityChecksStructureNotContent)
{
    const Date nine = berlinTime(2025, 3, 3, 9, 0);
    const Date ten = berlinTime(2025, 3, 3, 10, 0);
    const Date eleven = berlinTime(2025, 3, 3, 11, 0);
    // Builds a running session with a chosen checkpoint, since a valid one may have its last
    // interval open only if that interval starts no later than the checkpoint.
    const auto running = [&](std::vector<CompanionInterval> intervals, Date checkpoint) {
        CompanionSession s = readySession();
        s.phase = CompanionPhase::running;
        s.intervals = std::move(intervals);
        s.checkpoint = checkpoint;
        return s;
    };
    // Each interval lasts one second and starts two seconds after the one before. The gaps between
    // them are allowed, so only the number of intervals can decide the result.
    const auto many = [&](std::size_t n) {
        std::vector<CompanionInterval> out;
        for (std::size_t i = 0; i < n; ++i) {
            const Date start = nine.addingSeconds(double(i) * 2);
            out.push_back({QUuid::createUuid(), start, start.addingSeconds(1), i % 2 == 1});
        }
        return test::reviewSession(std::move(out));
    };
    const auto titled = [&](const QString& title) {
        CompanionSession s = test::reviewSession({interval(1, nine, ten)});
        s.title = title;
        return s;
    };
    struct Case {
        const char* name;
        CompanionSession session;
        bool valid;
    };
    // Valid does not mean bookable: a review session with no intervals and a ready one with a
    // blank title pass here, and booking refuses both. Intervals may touch but not overlap, not
    // even by a second, and only the last one of an active session may be open. Times must be
    // finite, and ids may not repeat within the session.
    const Case cases[] = {
        {"finished session", test::reviewSession({interval(1, nine, ten), interval(2, ten, eleven, true)}), true},
        {"blank title, ready with intervals", [&] {
             CompanionSession s = test::reviewSession({interval(1, nine, ten)});
             s.phase = CompanionPhase::ready;
             s.title = QStringLiteral(" ");
             return s;
         }(), true},
        {"review without intervals", test::reviewSession({}), true},
        {"running with its last interval open", running({interval(1, nine, ten), interval(2, ten, std::nullopt)}, eleven), true},
        {"open interval followed by a closed one",
         running({interval(1, nine, std::nullopt), interval(2, ten, eleven)}, eleven), false},
        {"open interval in review", [&] {
             CompanionSession s = running({interval(1, nine, std::nullopt)}, ten);
             s.phase = CompanionPhase::review;
             return s;
         }(), false},
        {"open interval starting after the checkpoint", running({interval(1, ten, std::nullopt)}, nine), false},
        {"overlap by one second",
         test::reviewSession({interval(1, nine, ten), interval(2, ten.addingSeconds(-1), eleven)}), false},
        {"end before start", test::reviewSession({interval(1, ten, nine)}), false},
        {"repeated interval id", test::reviewSession({interval(1, nine, ten), interval(1, ten, eleven)}), false},
        {"unknown time zone", [&] {
             CompanionSession s = test::reviewSession({interval(1, nine, ten)});
             s.timeZoneIdentifier = QStringLiteral("Mars/Olympus");
             return s;
         }(), false},
        {"time zone known only by a link", [&] {
             CompanionSession s = test::reviewSession({interval(1, nine, ten)});
             s.timeZoneIdentifier = QStringLiteral("Etc/UTC");
             return s;
         }(), true},
        {"NaN checkpoint", [&] {
             CompanionSession s = test::reviewSession({interval(1, nine, ten)});
             s.checkpoint = Date{std::numeric_limits<double>::quiet_NaN()};
             return s;
         }(), false},
        {"infinite interval end",
         test::reviewSession({interval(1, nine, Date{std::numeric_limits<double>::infinity()})}), false},
        {"10000 intervals", many(10'000), true},
        {"10001 intervals", many(10'001), false},
        // Two-byte letters: the limit counts UTF-8 bytes, not characters or UTF-16 units.
        {"title of 100000 bytes", titled(QString(50'000, u'\u00e4')), true},
        {"title of 100001 bytes", titled(QString(50'000, u'\u00e4') + u'a'), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.session.isValid(), c.valid) << c.name;

    // The note has a limit of its own, one million bytes, ten times that of the title. Each letter
    // here is one byte, so a single added letter crosses it.
    CompanionSession bigNote = titled(QStringLiteral("t"));
    bigNote.note = QString(1'000'000, u'n');
    EXPECT_TRUE(bigNote.isValid());
    bigNote.note += u'n';
    EXPECT_FALSE(bigNote.isValid());
    // The note must be cleared first, or it would still be too long and the check on the
    // references would prove nothing.
    bigNote.note.clear();
    bigNote.references = QString(100'001, u'r');
    EXPECT_FALSE(bigNote.isValid());
}

// Holds some things reading must put up with: a lower-case id, an unknown key and an explicit null
// as the end of the open interval. The checkpoint lies after the open interval starts, so the
// session is also valid.
QJsonObject sessionJson()
{
    return json::parse(QByteArrayLiteral(R"({
        "id": "6f1c2a9e-3b0d-4e57-9a63-0c1d2e3f4a5b", "title": "Konzept", "note": "", "references": "#[Kunde]",
        "phase": "paused", "timeZoneIdentifier": "Europe/Berlin", "checkpoint": 760000000.125,
        "recoveryRequired": false, "somethingNew": [1, 2],
        "intervals": [
            {"id": "7A2B3C4D-5E6F-4071-8293-A4B5C6D7E8F9", "start": 759996400, "end": 759999000.5, "isPause": false},
            {"id": "8A2B3C4D-5E6F-4071-8293-A4B5C6D7E8F9", "start": 759999000.5, "end": null, "isPause": true}
        ]})")).toObject();
}

TEST(CompanionSession, JsonReadsStrictlyAndRoundTrips)
{
    const CompanionSession s = read(sessionJson());
    EXPECT_EQ(uuidText(s.id), QStringLiteral("6F1C2A9E-3B0D-4E57-9A63-0C1D2E3F4A5B"));
    EXPECT_EQ(s.phase, CompanionPhase::paused);
    // Compared exactly, not roughly: .125 has an exact binary form, so any difference would come
    // from reading.
    EXPECT_EQ(s.checkpoint.seconds, 760'000'000.125);
    ASSERT_EQ(s.intervals.size(), 2u);
    EXPECT_TRUE(s.intervals[1].isOpen());
    EXPECT_FALSE(s.calendarBaseline);
    EXPECT_FALSE(s.previousTitle);
    EXPECT_TRUE(s.isValid());
    // The rewritten object need not equal the source text, only read back to the same session.
    // Absent optional values and open ends are left out when writing instead of being written as
    // null.
    EXPECT_EQ(read(s.toJson()), s);
    EXPECT_FALSE(s.toJson().contains(QStringLiteral("calendarDay")));
    EXPECT_FALSE(s.toJson()[QStringLiteral("intervals")].toArray().at(1).toObject().contains(QStringLiteral("end")));

    CompanionSession meeting = s;
    TimeBlock baseline;
    baseline.id = test::companionId(77);
    baseline.title = QStringLiteral("Jour fixe");
    baseline.startMinute = 600;
    baseline.endMinute = 630;
    baseline.kind = BlockKind::calendar;
    baseline.sourceCalendarIdentifier = QStringLiteral("cal");
    baseline.sourceEventIdentifier = QStringLiteral("evt");
    baseline.calendarLinkState = CalendarLinkState::linked;
    meeting.calendarBaseline = baseline;
    meeting.calendarDay = test::berlinMidnight(2025, 3, 3);
    // 0.1 + 0.2 is 0.30000000000000004 as a double and needs 17 significant digits. Writing fewer
    // would read back as a different number and fail the comparison.
    meeting.calendarEnd = Date{0.1 + 0.2};
    meeting.previousTitle = QStringLiteral("Vorher");
    // Set to an empty string on purpose, so the round trip covers an empty value beside the filled
    // ones.
    meeting.previousReferences = QString();
    EXPECT_EQ(read(meeting.toJson()), meeting);

    // These keys have no default: a file without one of them is refused instead of being filled
    // in. A fresh object for each round keeps exactly one key missing.
    for (const char* key : {"id", "title", "note", "references", "phase", "intervals", "timeZoneIdentifier",
                            "checkpoint", "recoveryRequired"}) {
        QJsonObject o = sessionJson();
        o.remove(QLatin1StringView(key));
        EXPECT_THROW(read(o), json::JsonFormatError) << "without " << key;
    }
    // Values are not converted: 0 is no boolean, and a time must be a number, not text. Phase
    // names are case-sensitive. An optional field may be absent, but if present it must be
    // complete and of the right type, so an empty baseline object fails.
    const std::pair<const char*, QJsonValue> broken[] = {
        {"phase", QStringLiteral("stopped")},  {"phase", QStringLiteral("Running")},
        {"recoveryRequired", 0},               {"checkpoint", QStringLiteral("760000000")},
        {"calendarBaseline", QJsonObject{}},   {"calendarDay", QStringLiteral("2025-03-03")},
        {"previousTitle", false},              {"intervals", QJsonArray{QJsonObject{}}},
    };
    for (const auto& [key, value] : broken) {
        QJsonObject o = sessionJson();
        o.insert(QLatin1StringView(key), value);
        EXPECT_THROW(read(o), json::JsonFormatError) << key;
    }
    QJsonObject noPauseFlag = sessionJson();
    // Qt's JSON arrays and objects are values, so this edits copies. The changed interval has to
    // be put back into the array and the array into the session, or the flag would still be there
    // when it is read.
    QJsonArray intervals = noPauseFlag[QStringLiteral("intervals")].toArray();
    QJsonObject first = intervals[0].toObject();
    first.remove(QStringLiteral("isPause"));
    intervals[0] = first;
    noPauseFlag.insert(QStringLiteral("intervals"), intervals);
    EXPECT_THROW(read(noPauseFlag), json::JsonFormatError);
}

} // namespace
} // namespace kavel
