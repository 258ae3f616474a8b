// Renders the day timeline of a generated work log in both looks at 1x and 2x into pictures/
// beside the test executable, and checks the colours the rules are about.
#include "timeline/day/DayTimelineFixture.h"

#include "onboarding/model/DemoDataGenerator.h"
#include "store/WorklogStoreBlockEdits.h"
#include "store/WorklogStoreDayQueries.h"
#include "store/WorklogStoreNavigation.h"
#include "store/WorklogStorePendingChanges.h"
#include "store/WorklogStoreSelection.h"
#include "store/WorklogStoreTemplates.h"
#include "store/WorklogStoreWeekDrafts.h"
#include "timeline/week/WeekLanes.h"
#include "timeline/week/WeekTimelineView.h"
#include "ui/palette/Palette.h"
#include "ui/support/OtherLookColours.h"

#include <QDir>
#include <QImage>
#include <QPainter>

namespace kavel::test {
namespace KAVEL_TEST_SCOPE {

class TimelinePicturesTest : public DayTimelineFixture {
protected:
    static QDir out()
    {
        QDir dir(QCoreApplication::applicationDirPath() + QStringLiteral("/pictures"));
        EXPECT_TRUE(dir.mkpath(QStringLiteral(".")));
        return dir;
    }

    static QImage render(QWidget& widget, qreal ratio)
    {
        QImage image(widget.size() * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        QPainter p(&image);
        widget.render(&p);
        return image;
    }

    // The demo log's busiest day of the fixture's week, selected.
    void selectDemoDay()
    {
        const DemoDataset demo = DemoDataGenerator::generate(at(today, 10), Calendar(berlin), 7);
        store->setDays(demo.days);
        storeTemplates(*store).setQuickTemplates(demo.templates);
        storeNavigation(*store).selectDay(at(today, 10));
    }
};

bool near(const QColor& a, const QColor& b, int tolerance = 6)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

TEST_F(TimelinePicturesTest, DayInBothLooks)
{
    selectDemoDay();
    std::vector<TimeBlock> blocks = storeBlockEdits(*store).blocks();
    ASSERT_FALSE(blocks.empty());
    // Two parallel entries, so the picture shows side-by-side columns.
    TimeBlock parallel = block(90, blocks.front().startMinute, blocks.front().startMinute + 45);
    parallel.title = QStringLiteral("#[Kavel] Parallel review with @[Ann]");
    blocks.push_back(parallel);
    storeBlockEdits(*store).setBlocks(blocks);
    storeSelection(*store).setSelectedBlockID(blocks.front().id);
    const auto copy = std::find_if(blocks.begin(), blocks.end(), [](const TimeBlock& b) { return b.kind == BlockKind::calendar; });
    ASSERT_NE(copy, blocks.end());
    for (AppearanceLook look : {AppearanceLook::light, AppearanceLook::dark}) {
        SCOPED_TRACE(toText(look).toStdString());
        show(1100, 900);
        view->setPalette(Palette::qtPalette(look));
        view->setAutoFillBackground(true);
        fixture.scheduler.advance(std::chrono::seconds(1));
        QCoreApplication::processEvents();
        for (qreal ratio : {1.0, 2.0}) {
            const QImage picture = render(*view, ratio);
            const QString name = QStringLiteral("day-%1-%2x.png").arg(toText(look)).arg(int(ratio));
            ASSERT_TRUE(picture.save(out().filePath(name)));
        }
        // A calendar copy's card carries its status mark beside the title.
        QWidget* mark = view->card(copy->id)->findChild<QWidget*>(QStringLiteral("calendarIcon-") + copy->title);
        ASSERT_NE(mark, nullptr);
        EXPECT_TRUE(mark->isVisible());
        // The canvas: panel colour in a free minute outside the window, the current-time line
        // in the dark accent at 70 %.
        const QImage canvas = view->canvas()->grab().toImage();
        const int nowY = int(1.3 * double(600 - view->range().lower));
        const QColor line = canvas.pixelColor(2, nowY);
        QColor expected = Palette::current.resolve(look);
        // The line lies on the 10:00 hour rule; another hour rule shows what is under it.
        const QColor ground = canvas.pixelColor(2, int(1.3 * double(540 - view->range().lower)));
        const auto mix = [](int a, int b) { return int(std::lround(a * 0.7 + b * 0.3)); };
        EXPECT_TRUE(near(line, QColor(mix(expected.red(), ground.red()), mix(expected.green(), ground.green()),
                                      mix(expected.blue(), ground.blue()))))
            << line.name().toStdString();
    }
}

TEST_F(TimelinePicturesTest, DragFeedback)
{
    storeBlockEdits(*store).setBlocks({block(1, 600, 660), block(2, 720, 780), block(3, 800, 840)});
    show(900, 700);
    TimeBlockView& card = cardOf(1);
    // Moved onto block 2: the card reports the conflict.
    drag(card, card.moveHandleRect().center(), {10, 1.3 * 110}, false);
    QCoreApplication::processEvents();
    ASSERT_TRUE(card.dragCard());
    ASSERT_TRUE(view->grab().toImage().save(out().filePath(QStringLiteral("day-move.png"))));
    send(&card, QEvent::MouseButtonRelease, card.mapToGlobal(QPointF(10, 10)), Qt::LeftButton, Qt::NoButton);
    storePendingChanges(*store).cancelPendingChange();
    TimeBlockView& second = cardOf(2);
    drag(second, second.resizeHandleRect(TimeBlockView::ResizeEdge::bottom).center(), {1, 1.3 * 40}, false);
    QCoreApplication::processEvents();
    ASSERT_TRUE(second.dragCard());
    ASSERT_TRUE(view->grab().toImage().save(out().filePath(QStringLiteral("day-resize.png"))));
    // The feedback card floats above the dragged card, right-aligned 10 points inside it.
    EXPECT_LT(second.dragCard()->geometry().bottom(), second.geometry().top() + 20);
    send(&second, QEvent::MouseButtonRelease, second.mapToGlobal(QPointF(10, 10)), Qt::LeftButton, Qt::NoButton);
}

TEST_F(TimelinePicturesTest, WeekInBothLooks)
{
    selectDemoDay();
    storeNavigation(*store).setTimelineMode(TimelineMode::week);
    for (AppearanceLook look : {AppearanceLook::light, AppearanceLook::dark}) {
        SCOPED_TRACE(toText(look).toStdString());
        WeekTimelineView week(*store);
        week.setDelayedCallScheduler(fixture.scheduler.scheduler());
        week.setNow(at(today, 10));
        week.resize(1400, 900);
        week.setPalette(Palette::qtPalette(look));
        week.show();
        QCoreApplication::processEvents();
        for (qreal ratio : {1.0, 2.0}) {
            const QImage picture = render(week, ratio);
            ASSERT_TRUE(picture.save(out().filePath(QStringLiteral("week-%1-%2x.png").arg(toText(look)).arg(int(ratio)))));
        }
        // With an entry open: the popover over Wednesday's column.
        storeWeekDrafts(*store).beginWeekEntry(dayKey(today), storeDayQueries(*store).blocks(dayKey(today)).front(),
                                               std::nullopt);
        QCoreApplication::processEvents();
        ASSERT_NE(week.popover(), nullptr);
        ASSERT_TRUE(render(week, 1).save(out().filePath(QStringLiteral("week-popover-%1.png").arg(toText(look)))));
        EXPECT_NEAR(week.popover()->geometry().center().x(), week.popoverCentre().x(), 1);
        storeWeekDrafts(*store).setWeekDraft(nullptr);
        // Wednesday's now line in the dark accent, over its lane.
        const WeekLayout& layout = week.weekLayout();
        ASSERT_EQ(layout.nowMinute, 600);
        const QImage lanes = week.lanes()->grab().toImage();
        const int y = int(1.15 * double(600 - layout.range.lower)) + 1;
        EXPECT_TRUE(near(lanes.pixelColor(int(layout.days[2].x + 2), y), Palette::kavelDeep.resolve(look)))
            << lanes.pixelColor(int(layout.days[2].x + 2), y).name().toStdString();
        // A free Saturday is tinted with the line colour, not the panel.
        const QColor line = Palette::line.resolve(look);
        const QColor paper = Palette::paper.resolve(look);
        const auto mix = [](int a, int b) { return int(std::lround(a * 0.2 + b * 0.8)); };
        EXPECT_TRUE(near(lanes.pixelColor(int(layout.days[5].x + 10), 3),
                         QColor(mix(line.red(), paper.red()), mix(line.green(), paper.green()),
                                mix(line.blue(), paper.blue())),
                         3))
            << lanes.pixelColor(int(layout.days[5].x + 10), 3).name().toStdString();
    }
}

// The appearance switched while the views are up: their labels and buttons go over at once.
TEST_F(TimelinePicturesTest, ALiveSwitchOfTheLookReachesEveryLabel)
{
    // An empty day: the header with its range and hint, and the guidance card.
    show(1000, 700);
    view->setPalette(Palette::qtPalette(AppearanceLook::light));
    view->setAutoFillBackground(true);
    QCoreApplication::processEvents();
    ASSERT_TRUE(render(*view, 1).save(out().filePath(QStringLiteral("live-switch-day-before.png"))));
    view->setPalette(Palette::qtPalette(AppearanceLook::dark));
    QCoreApplication::processEvents();
    ASSERT_TRUE(render(*view, 1).save(out().filePath(QStringLiteral("live-switch-day-after.png"))));
    EXPECT_EQ(otherLookColours(*view, AppearanceLook::dark), QStringList());

    selectDemoDay();
    storeNavigation(*store).setTimelineMode(TimelineMode::week);
    WeekTimelineView week(*store);
    week.setDelayedCallScheduler(fixture.scheduler.scheduler());
    week.setNow(at(today, 10));
    week.resize(1400, 900);
    week.setPalette(Palette::qtPalette(AppearanceLook::light));
    week.show();
    storeWeekDrafts(*store).beginWeekEntry(dayKey(today), storeDayQueries(*store).blocks(dayKey(today)).front(),
                                           std::nullopt);
    QCoreApplication::processEvents();
    ASSERT_NE(week.popover(), nullptr);
    ASSERT_TRUE(render(week, 1).copy(week.popover()->geometry().adjusted(-20, -20, 20, 20))
                    .save(out().filePath(QStringLiteral("live-switch-popover-before.png"))));
    week.setPalette(Palette::qtPalette(AppearanceLook::dark));
    QCoreApplication::processEvents();
    ASSERT_TRUE(render(week, 1).copy(week.popover()->geometry().adjusted(-20, -20, 20, 20))
                    .save(out().filePath(QStringLiteral("live-switch-popover-after.png"))));
    EXPECT_EQ(otherLookColours(*week.popover(), AppearanceLook::dark), QStringList());
    storeWeekDrafts(*store).setWeekDraft(nullptr);
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel::test
