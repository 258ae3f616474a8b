#include "persistence/BackupDocument.h"

#include "foundation/core/Json.h"
#include "onboarding/model/DemoDataGenerator.h"
#include "persistence/BackupService.h"

#include "PersistenceTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;

// The text a backup file held before it was streamed: the document built as one JSON tree.
QByteArray builtForm(const BackupDocument& d)
{
    return json::pretty(d.toJson());
}

// Every member the snapshot and its blocks can carry, texts that need escaping or are not ASCII,
// day keys that are fractional or beyond 2^53, an empty day and an empty suppression set.
BackupDocument richDocument()
{
    BackupDocument d;
    d.created = Date{788918400.123456789};
    d.snapshot = fullSnapshot();
    d.calendarIdentifier = QString::fromUtf8("Kalender \"Büro\"\t\\ 😀");
    d.appVersion = QStringLiteral("1.2.3");
    d.buildNumber = QStringLiteral("0042");

    TimeBlock awkward = makeBlock(7, 0, 1440);
    awkward.title = QString::fromUtf8("\"Zitat\" \\ Pfad / Grüße 😀 #[Projekt Ω]") + QChar(0x01) + QChar(0x1f) +
                    QChar(0x7f) + QChar(0x2028);
    awkward.note = QStringLiteral("Zeile 1\nZeile 2\r\n\tEinzug\b\f") + QChar(0xD800) + QStringLiteral(" Ende");
    TimeBlock detached = asCalendarCopy(makeBlock(8, 60, 90, BlockKind::calendar), 8);
    detached.calendarLinkState = CalendarLinkState::detached;
    detached.sourceEventIdentifier = QStringLiteral("ev\"ent\\8");
    TimeBlock empty = makeBlock(9, 100, 101, BlockKind::pause);
    empty.title.clear();
    empty.note.clear();
    d.snapshot.days[Date{762739200.75}] = {awkward, detached, empty};
    d.snapshot.days[Date{1e17}] = {makeBlock(10, 5, 10)};
    d.snapshot.days[Date{-978307200.0}] = {};
    d.snapshot.calendarSuppressions[Date{762739200.75}] = {};
    d.snapshot.calendarSuppressions[Date{1e16}] = {{QString::fromUtf8("kalender-ü"), QStringLiteral("a\"b")}};
    d.snapshot.referenceStyles->emplace(QString::fromUtf8("#Ärger"), ReferenceStyle{});
    return d;
}

BackupDocument bareDocument()
{
    BackupDocument d;
    d.created = Date{0.0};
    d.snapshot.reminders.weekdays.clear();
    return d;
}

TEST(BackupDocumentPrettyJson, StreamsTheBytesOfTheBuiltDocument)
{
    for (const BackupDocument& d : {richDocument(), bareDocument()}) {
        const QByteArray streamed = d.prettyJson();
        EXPECT_EQ(streamed.toStdString(), builtForm(d).toStdString());
        EXPECT_EQ(BackupDocument::fromJson(json::parse(streamed)), d);
    }
}

TEST(BackupDocumentPrettyJson, StreamsTheBytesOfTheDemoLog)
{
    const Calendar berlin(zone("Europe/Berlin"));
    const DemoDataset demo =
        DemoDataGenerator::generate(wallClock("Europe/Berlin", 2025, 11, 12, 9, 30), berlin, 42);
    WorklogSnapshot snapshot;
    snapshot.days = demo.days;
    snapshot.quickTemplates = demo.templates;
    snapshot.dayTimeZoneIdentifier = QStringLiteral("Europe/Berlin");
    snapshot.workingWeekdays = std::set<std::int64_t>{2, 3, 4, 5, 6};
    const BackupDocument d = BackupDocument::make(snapshot.normalized(), DemoDataGenerator::calendarIdentifier,
                                                  wallClock("Europe/Berlin", 2025, 11, 12, 9, 31));
    ASSERT_GT(d.snapshot.days.size(), 60u);
    const QByteArray streamed = BackupService::encode(d);
    EXPECT_EQ(streamed, builtForm(d));
    EXPECT_EQ(BackupService::decode(streamed), d);
}

// A long log of short entries: what its file holds is mostly the frame around the texts.
BackupDocument manyShortEntries()
{
    BackupDocument d = bareDocument();
    for (int n = 0; n < 3000; ++n) {
        TimeBlock b = n % 3 ? makeBlock(n + 1, 0, 1) : calendarCopy(n + 1, 1439, 1440);
        b.title = QStringLiteral("T");
        b.note.clear();
        d.snapshot.days[Date{double(n / 10) * 86400.5}].push_back(b);
        if (n % 7 == 0)
            d.snapshot.calendarSuppressions[Date{double(n) * 3.25}].insert(
                {QStringLiteral("c"), QStringLiteral("e%1").arg(n)});
    }
    return d;
}

// The size is counted by the same writing without keeping the bytes, so every escape, character
// form and closing line break counts as written; past the limit it answers limit + 1. Whether the
// file fits is told by bounds far from the limit and by the count near it: always rightly.
TEST(BackupDocumentPrettyJson, KnowsItsSizeWithoutMakingIt)
{
    BackupDocument longNotes = richDocument();
    for (auto& [day, blocks] : longNotes.snapshot.days) {
        for (TimeBlock& b : blocks)
            b.note = QString::fromUtf8("Grüße \"😀\"\n").repeated(5000);
    }
    // Long texts are written in pieces, some of which end in the middle of a surrogate pair; a
    // lone high surrogate just before a piece's end, followed by a pair, stays lone.
    BackupDocument pieceEnds = bareDocument();
    const QChar high(0xD83D);
    const QChar low(0xDE00);
    TimeBlock atPieceEnd = makeBlock(1, 0, 1);
    atPieceEnd.title = QString(4095, u'a') + high + high + low + QStringLiteral("b");
    atPieceEnd.note = QString(4095, u'a') + high + low + QStringLiteral("b");
    pieceEnds.snapshot.days[Date{0.0}] = {atPieceEnd};
    // Compared whole; a failure would print megabytes.
    for (const BackupDocument& d : {longNotes, pieceEnds})
        EXPECT_TRUE(d.prettyJson() == builtForm(d));
    for (const BackupDocument& d : {richDocument(), bareDocument(), longNotes, manyShortEntries(), pieceEnds}) {
        const qsizetype size = d.prettyJson().size();
        SCOPED_TRACE(size);
        EXPECT_EQ(d.prettyJsonSize(std::numeric_limits<qsizetype>::max() / 2), size);
        EXPECT_EQ(d.prettyJsonSize(size), size);
        EXPECT_EQ(d.prettyJsonSize(size - 1), size);
        EXPECT_EQ(d.prettyJsonSize(100), 101);
        std::vector<qsizetype> limits{size - 1, size, size + 1, 0};
        for (double f = 1.0 / 8; f < 8; f *= 1.07)
            limits.push_back(qsizetype(double(size) * f));
        for (const qsizetype limit : limits)
            EXPECT_EQ(d.prettyJsonFits(limit), size <= limit) << limit;
    }
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
