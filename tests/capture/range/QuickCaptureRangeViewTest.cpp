#include "capture/range/QuickCaptureRangeView.h"

#include "capture/CaptureTestSupport.h"
#include "support/Pictures.h"
#include "support/TestSupport.h"

#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;
using Edge = QuickCaptureLogic::Edge;

class QuickCaptureRangeViewTest : public ::testing::Test {
protected:
    QString start = QStringLiteral("09:00");
    QString end = QStringLiteral("09:30");
    std::vector<TimeBlock> blocks;
    QWidget window;
    QuickCaptureRangeView* bar = nullptr;

    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        bar = new QuickCaptureRangeView({[this] { return start; }, [this](const QString& t) { start = t; }},
                                        {[this] { return end; }, [this](const QString& t) { end = t; }},
                                        [this] { return blocks; }, &window);
        layout->addWidget(bar);
        layout->addStretch();
        // 360 points over the three hours 08:00-11:00: two points a minute.
        window.resize(360, 120);
        showActive(window);
    }

    void set(const char* s, const char* e)
    {
        start = QString::fromLatin1(s);
        end = QString::fromLatin1(e);
        bar->refresh();
    }

    // Drags a part by `dx` points as a pointer would, keeping the button down until `release`.
    // The part moves along under the pointer; the pointer's screen position is what counts.
    void drag(Edge edge, int dx, bool release = true)
    {
        QWidget* part = bar->part(edge);
        const QPoint from = part->mapToGlobal(part->rect().center());
        const auto at = [&](int x) { return part->mapFromGlobal(from + QPoint(x, 0)); };
        QTest::mousePress(part, Qt::LeftButton, {}, at(0));
        QTest::mouseMove(part, at(dx / 2));
        QTest::mouseMove(part, at(dx));
        if (release)
            QTest::mouseRelease(part, Qt::LeftButton, {}, at(dx));
    }
};

TEST_F(QuickCaptureRangeViewTest, ShownOnlyForARangeOfTenMinutesInTheDay)
{
    struct Case {
        const char* start;
        const char* end;
        bool shown;
    };
    for (const Case& c : {Case{"09:00", "09:05", false}, Case{"9:x", "09:30", false}, Case{"23:00", "24:30", false},
                          Case{"09:00", "09:10", true}, Case{"23:00", "24:00", true}}) {
        set(c.start, c.end);
        EXPECT_EQ(bar->range().has_value(), c.shown) << c.start << "-" << c.end;
        EXPECT_EQ(bar->part(Edge::move)->isVisible(), c.shown) << c.start << "-" << c.end;
    }
}

TEST_F(QuickCaptureRangeViewTest, WindowReachesFullHoursAroundTheRange)
{
    struct Case {
        const char* start;
        const char* end;
        MinuteRange window;
    };
    for (const Case& c : {Case{"09:00", "09:30", {480, 660}}, Case{"00:10", "00:40", {0, 120}},
                          Case{"23:20", "23:50", {1320, 1440}}}) {
        set(c.start, c.end);
        EXPECT_EQ(bar->visibleWindow(), c.window) << c.start;
    }
    set("09:00", "09:30");
    EXPECT_EQ(bar->hourMarks(), (std::vector<std::int64_t>{480, 540, 600, 660}));
    // Two points a minute: the bar starts at 120 and is 60 points wide.
    EXPECT_EQ(bar->part(Edge::start)->x(), 120);
    EXPECT_EQ(bar->part(Edge::end)->geometry().right() + 1, 180);
    // Ten minutes are 20 points: the bar stays 30 wide.
    set("09:00", "09:10");
    EXPECT_EQ(bar->part(Edge::end)->geometry().right() + 1 - bar->part(Edge::start)->x(), 30);
}

// Each hour label stands apart from the next, inside the track; a mark without room goes
// unlabelled rather than printed into its neighbour.
TEST_F(QuickCaptureRangeViewTest, HourLabelsThatHaveNoRoomAreLeftOut)
{
    struct Case {
        const char* start;
        const char* end;
        int width;
        bool everyMark;
    };
    for (const Case& c : {Case{"09:00", "09:30", 360, true}, Case{"06:00", "20:00", 360, false},
                          Case{"00:00", "23:00", 420, false}, Case{"06:10", "07:00", 70, false}}) {
        SCOPED_TRACE(testing::Message() << c.start << "-" << c.end << " at " << c.width);
        window.resize(c.width, 120);
        set(c.start, c.end);
        QCoreApplication::processEvents();
        const std::vector<QuickCaptureRangeView::HourLabel> labels = bar->hourLabels();
        ASSERT_FALSE(labels.empty());
        EXPECT_EQ(labels.front().minute, bar->hourMarks().front());
        EXPECT_EQ(labels.size() == bar->hourMarks().size(), c.everyMark);
        for (std::size_t i = 0; i < labels.size(); ++i) {
            EXPECT_GE(labels[i].box.left(), 0);
            EXPECT_LE(labels[i].box.right(), bar->width());
            if (i > 0) {
                EXPECT_GT(labels[i].box.left(), labels[i - 1].box.right()) << labels[i].minute;
            }
        }
    }
    window.resize(360, 120);
    set("06:00", "20:00");
    savePicture(window, QStringLiteral("quick-capture-hour-labels"));
}

TEST_F(QuickCaptureRangeViewTest, DragsInFiveMinuteStepsOnAFrozenWindow)
{
    drag(Edge::move, 20);
    EXPECT_EQ(start, QStringLiteral("09:10"));
    EXPECT_EQ(end, QStringLiteral("09:40"));

    // Less than 2.5 minutes' worth writes the same texts again.
    drag(Edge::move, 4);
    EXPECT_EQ(start, QStringLiteral("09:10"));

    drag(Edge::end, 60);
    EXPECT_EQ(end, QStringLiteral("10:10"));
    EXPECT_EQ(start, QStringLiteral("09:10"));
    drag(Edge::start, 200);
    EXPECT_EQ(start, QStringLiteral("10:00")) << "the start keeps ten minutes before the end";

    // While the button is down the hours stay put, even past the window's edge.
    set("09:00", "09:30");
    drag(Edge::move, 140, false);
    EXPECT_TRUE(bar->dragging());
    EXPECT_EQ(start, QStringLiteral("10:10"));
    EXPECT_EQ(bar->visibleWindow(), (MinuteRange{480, 660}));
    QTest::mouseRelease(bar->part(Edge::move), Qt::LeftButton);
    EXPECT_FALSE(bar->dragging());
    EXPECT_EQ(bar->visibleWindow(), (MinuteRange{540, 720}));
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
