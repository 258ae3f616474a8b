/*
 * Checks how the agenda strip maps a stretch of the day onto its width and how it answers the
 * pointer. The first tests call the geometry functions directly, so window, ticks, capsules and
 * hit testing are compared with plain numbers. The later ones show a real strip, move the mouse
 * over it and read its labels. Their fixture plays the owner and writes each hover request back
 * into the strip.
 */
#include "menubar/MenuAgendaStrip.h"

#include "menubar/MenuBarFixture.h"
#include "support/Pictures.h"

#include <QTest>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test::menubar;
namespace Geometry = MenuAgendaStripGeometry;

MenuAgendaRow timed(const char* id, Date start, Date end)
{
    MenuAgendaRow row;
    row.id = QString::fromUtf8(id);
    row.title = row.id;
    row.start = start;
    row.end = end;
    return row;
}

TEST(MenuAgendaStripGeometry, TheWindowRunsFromTwoHoursBeforeTheHourOfNowForEightHours)
{
    const Calendar calendar(berlin);
    // The minutes go before the two hours do: 10:20:30 becomes 10:00 and then 8:00, the same start
    // as for 10:00 sharp.
    EXPECT_EQ(Geometry::windowStart(at(10, 20, 30), calendar), at(8));
    EXPECT_EQ(Geometry::windowStart(at(10), calendar), at(8));
    // Near midnight the ticks run on into the next day.
    const std::vector<Date> ticks = Geometry::tickTimes(Geometry::windowStart(at(23, 40), calendar));
    ASSERT_EQ(ticks.size(), 9u);
    EXPECT_EQ(ticks.front(), at(21));
    EXPECT_EQ(ticks.back(), at(5, 0, 0, wednesday.addDays(1)));
    // A zone half an hour off still starts at its own full hour.
    const Calendar kolkata(QTimeZone(QByteArrayLiteral("Asia/Kolkata")));
    // 10:20 in Berlin is 14:50 in Kolkata here, so the local hour 14 gives 12:00. Cutting to the
    // hour in Berlin's time would land on a half hour there.
    const Date start = Geometry::windowStart(at(10, 20), kolkata);
    EXPECT_EQ(kolkata.localDateTime(start).time(), QTime(12, 0));

    // The outer ticks keep 10 points from the edges, and the fifth of the nine sits at the middle.
    const std::vector<double> centres = Geometry::tickCentres(400);
    EXPECT_EQ(centres.front(), 10);
    EXPECT_EQ(centres[4], 200);
    EXPECT_EQ(centres.back(), 390);
}

TEST(MenuAgendaStripGeometry, CapsulesAreClippedToTheWindowAndNeverThinnerThanThreePoints)
{
    const Date start = at(8);
    MenuAgendaRow allDay = timed("allDay", at(0), at(0, 0, 0, wednesday.addDays(1)));
    allDay.event = meeting("allDay", allDay.start, allDay.end);
    allDay.event->isAllDay = true;
    // An all-day event alone gets no capsule; the same row with a block id does, clipped to the
    // whole window.
    MenuAgendaRow copyOfAllDay = allDay;
    copyOfAllDay.id = QStringLiteral("copy");
    copyOfAllDay.blockID = QUuid::createUuid();
    const std::vector<MenuAgendaRow> rows = {
        timed("before", at(7), at(9)),      timed("after", at(15), at(17)), timed("endsAtStart", at(7), at(8)),
        timed("startsAtEnd", at(16), at(17)), timed("empty", at(10), at(10)), allDay, copyOfAllDay,
    };
    // At 800 points for eight hours, an hour is 100 wide. 7:00 to 9:00 keeps only 8:00 to 9:00, so
    // x is 0 and the width 100. Rows that merely touch an end of the window drop out, while the
    // empty one at 10:00 lies inside and gets the least width of 3.
    const std::vector<Geometry::Capsule> capsules = Geometry::capsules(rows, start, 800);
    QStringList ids;
    for (const Geometry::Capsule& c : capsules)
        ids << c.id;
    EXPECT_EQ(ids, (QStringList{u"before"_qs, u"after"_qs, u"empty"_qs, u"copy"_qs}));
    EXPECT_EQ(capsules[0].rect, QRectF(0, 29, 100, 12));
    EXPECT_EQ(capsules[1].rect, QRectF(700, 29, 100, 12));
    EXPECT_EQ(capsules[2].rect, QRectF(200, 29, 3, 12));
    EXPECT_EQ(capsules[3].rect, QRectF(0, 29, 800, 12));
    // 10:20 is 8400 of the window's 28800 seconds in, so the marker stands near 233.3.
    EXPECT_EQ(Geometry::nowMarkerX(at(10, 20), start, 800), 800 * (2 * 3600 + 1200) / 28800.0);
}

TEST(MenuAgendaStripGeometry, AHoveredCapsuleLiesAboveTheOthersOnlyWhereItsShapeIs)
{
    const std::vector<Geometry::Capsule> capsules = {
        {u"a"_qs, QRectF(100, 29, 100, 12), BlockKind::logged, {}},
        {u"b"_qs, QRectF(150, 29, 100, 12), BlockKind::logged, {}},
    };
    // The capsules share x 150 to 200. Without a hover the later one in the list wins there; with
    // "a" hovered, "a" does.
    EXPECT_EQ(Geometry::capsuleAt(capsules, QPointF(175, 35), std::nullopt), u"b"_qs);
    EXPECT_EQ(Geometry::capsuleAt(capsules, QPointF(175, 35), u"a"_qs), u"a"_qs);
    // The rounded end of a capsule is not part of it.
    EXPECT_EQ(Geometry::capsuleAt(capsules, QPointF(100.5, 29.5), std::nullopt), std::nullopt);
    EXPECT_EQ(Geometry::capsuleAt(capsules, QPointF(120, 20), std::nullopt), std::nullopt);
}

struct StripFixture : LabelFixture {
    MenuAgendaStrip strip{*meetings, [] { return Calendar(berlin); }};
    std::optional<QString> hovered;

    StripFixture()
    {
        strip.resize(800, strip.sizeHint().height());
        strip.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&strip));
        // The owner's binding: what the strip asks for becomes its value.
        QObject::connect(&strip, &MenuAgendaStrip::hoverChangeRequested, &strip, [this](const auto& id) {
            hovered = id;
            strip.setHoveredRowID(id);
        });
        // At 10:20 the window starts at 8:00, so "a" covers x 100 to 200 and "b" 200 to 300.
        strip.setAgenda({timed("a", at(9), at(10)), timed("b", at(10), at(11))}, at(10, 20));
    }
};

TEST_F(StripFixture, PointingMovesTheHoverFromCapsuleToCapsuleAndLeavingClearsOnlyItsOwn)
{
    QTest::mouseMove(&strip, QPoint(150, 35));
    EXPECT_EQ(hovered, u"a"_qs);
    QTest::mouseMove(&strip, QPoint(250, 35));
    EXPECT_EQ(hovered, u"b"_qs);
    // Something else set the value meanwhile: leaving "b" keeps it.
    strip.setHoveredRowID(u"other"_qs);
    // Set by hand, so that a request to clear the hover on leaving would show as an empty value.
    hovered = u"other"_qs;
    QTest::mouseMove(&strip, QPoint(250, 5));
    EXPECT_EQ(hovered, u"other"_qs);
    QTest::mouseMove(&strip, QPoint(150, 35));
    QTest::mouseMove(&strip, QPoint(150, 5));
    EXPECT_EQ(hovered, std::nullopt);
}

// With the 12-hour clock the first label ("11 AM" at 13:20) is wider than the room left of its
// tick; it stays whole inside the strip, as does the last.
TEST_F(StripFixture, TheHourLabelsStayWholeInsideTheStripInBothClocks)
{
    for (bool twentyFour : {false, true}) {
        SCOPED_TRACE(twentyFour ? "24 h" : "12 h");
        meetings->setUses24HourTime(twentyFour);
        strip.setAgenda({}, at(13, 20));
        const std::vector<MenuAgendaStrip::TickLabel> labels = strip.tickLabels();
        ASSERT_EQ(labels.size(), 9u);
        EXPECT_EQ(labels.front().text, twentyFour ? u"11"_qs : u"11 AM"_qs);
        EXPECT_EQ(labels.back().text, twentyFour ? u"19"_qs : u"7 PM"_qs);
        for (const MenuAgendaStrip::TickLabel& tick : labels) {
            EXPECT_GE(tick.rect.left(), 0) << tick.text.toStdString();
            EXPECT_LE(tick.rect.right(), strip.width()) << tick.text.toStdString();
        }
        // Labels in the middle stay centred on their ticks.
        EXPECT_DOUBLE_EQ(labels[4].rect.center().x(), strip.width() / 2.0);
        test::savePicture(strip, twentyFour ? u"agenda-strip-24h"_qs : u"agenda-strip-12h"_qs);
    }
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
