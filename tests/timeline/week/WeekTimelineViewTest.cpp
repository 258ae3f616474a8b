/*
 * Exercises the timeline view from outside: lanes, headers, scroll bars, popover and backdrop,
 * with the store as the other end. A test first puts blocks and navigation state into the store,
 * then calls show(), then sends events or changes the store and compares both sides. Clicks are
 * held back by a scheduler that the test advances by hand, so nothing waits for real time.
 * Positions come from the view's own layout, which means frames can be asked for only after
 * show(). Some tests also save a picture to look at, which is not compared with anything.
 */
#include "store/StoreTestSupport.h"
#include "store/WorklogStoreDayQueries.h"
#include "store/WorklogStoreEditors.h"
#include "store/WorklogStoreNavigation.h"
#include "store/WorklogStoreSelection.h"
#include "store/WorklogStoreWeekDrafts.h"
#include "support/DrawnTexts.h"
#include "foundation/l10n/AppLocalization.h"
#include "reference-editor/ReferenceTextView.h"
#include "timeline/model/HiddenBlocks.h"
#include "timeline/week/WeekEntryPopover.h"
#include "timeline/week/WeekDayHeaders.h"
#include "timeline/week/WeekLanes.h"
#include "timeline/week/WeekTimelineView.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <cmath>

namespace kavel::test {
namespace KAVEL_TEST_SCOPE {

using namespace std::chrono_literals;

// The week of Wednesday 2026-03-04, Monday to Friday working, seen at 10:00 that Wednesday.
class WeekTimelineViewTest : public ::testing::Test {
protected:
    // Builds no view yet: tests set blocks, mode or scroll offsets first, and show() then builds
    // the view on that state.
    void SetUp() override
    {
        store = fixture.make();
        storeNavigation(*store).setTimelineMode(TimelineMode::week);
    }

    // May be called again in one test. The new view takes the old one's place and the old one is
    // destroyed, so references to its layout or widgets end here.
    WeekTimelineView& show(int width = 1400, int height = 900)
    {
        view = std::make_unique<WeekTimelineView>(*store);
        view->setDelayedCallScheduler(fixture.scheduler.scheduler());
        view->setNow(at(today, 10));
        view->resize(width, height);
        view->show();
        QApplication::setActiveWindow(view.get());
        return *view;
    }

    // The offset counts from Wednesday: -2 is Monday, 1 is Thursday. That day's list is replaced
    // and the other days stay.
    void setDay(int dayOffset, std::vector<TimeBlock> blocks)
    {
        WorklogDays days = store->allDays();
        days[dayKey(today.addDays(dayOffset))] = std::move(blocks);
        store->setDays(days);
    }

    // A point inside a card, in the lanes' coordinates.
    QPoint inside(QRectF frame) const { return frame.center().toPoint(); }
    // Here the day is a lane's index, with Monday as 0, not the offset that setDay() takes: today
    // is offset 0 but lane 2 in week mode. The block is looked up in the layout, so one that the
    // view leaves out is reported as a failure.
    QRectF frameOf(std::size_t day, const QUuid& id) const
    {
        const auto& d = view->weekLayout().days.at(day);
        const auto b = findBlock(d.blocks, id);
        EXPECT_TRUE(b);
        return view->weekLayout().blockFrame(day, *b);
    }
    // How far the scheduler has to move before a single click counts as single. It is the
    // platform's setting, so it is asked for and not written as a number.
    std::chrono::milliseconds doubleClick() const { return std::chrono::milliseconds(QApplication::doubleClickInterval()); }

    // The order matters on the way out: the view is destroyed before the store it was built on.
    StoreFixture fixture;
    std::unique_ptr<WorklogStore> store;
    std::unique_ptr<WeekTimelineView> view;
};

TEST_F(WeekTimelineViewTest, SevenLanesWithFreeDaysNarrow)
{
    show(1200, 900);
    const WeekLayout& layout = view->weekLayout();
    ASSERT_EQ(layout.days.size(), 7u);
    EXPECT_EQ(view->objectName(), QStringLiteral("weekTimeline"));
    // Five working days of 220 and two free days of 48 make the 1196 below.
    EXPECT_DOUBLE_EQ(layout.days[0].width, 220);
    EXPECT_DOUBLE_EQ(layout.days[6].width, 48);
    EXPECT_FALSE(layout.days[5].active);
    // 1196 points of lanes in 1138 beside the rail: they scroll sideways, the headers follow.
    QScrollBar* bar = view->horizontalArea()->horizontalScrollBar();
    // 58 points don't fit, so the 40 set next lies within the bar's range and is not clamped.
    EXPECT_EQ(bar->maximum(), 1196 - 1138);
    bar->setValue(40);
    // The headers are moved as a widget, to the left by the bar's value. The store keeps the same
    // negative number, not the bar's positive one.
    EXPECT_EQ(view->headers()->x(), -40);
    EXPECT_EQ(storeNavigation(*store).weekHorizontalOffset(), -40);
    // The now line on Wednesday at 10:00.
    EXPECT_EQ(layout.nowMinute, 600);
    EXPECT_TRUE(layout.days[2].today);
}

TEST_F(WeekTimelineViewTest, ThreeDaysShareTheWidth)
{
    // Overrides the week mode from SetUp(). Both settings are made before show(), so the view
    // starts out with three days.
    storeNavigation(*store).setTimelineMode(TimelineMode::day);
    storeNavigation(*store).setDayPresentation(DayPresentation::upcoming);
    show(1000, 800);
    EXPECT_EQ(view->objectName(), QStringLiteral("threeDayTimeline"));
    ASSERT_EQ(view->weekLayout().days.size(), 3u);
    for (const auto& d : view->weekLayout().days)
        EXPECT_NEAR(d.width, 926.0 / 3, 1e-9);
    EXPECT_EQ(view->horizontalArea()->horizontalScrollBar()->maximum(), 0);
}

// Where a day's column starts on screen: its header cell and its lane.
int headerX(const WeekTimelineView& view, std::size_t day)
{
    // Header and lane sit under different parents, so both are mapped into the view's coordinates
    // before they are compared. A sideways scroll shows up in the result because it moves the
    // widgets. laneX() rounds in the same way.
    return view.headers()->mapTo(&view, QPointF(view.weekLayout().days.at(day).x, 0).toPoint()).x();
}
int laneX(const WeekTimelineView& view, std::size_t day)
{
    return view.lanes()->mapTo(&view, QPointF(view.weekLayout().days.at(day).x, 0).toPoint()).x();
}
// One turn of the wheel over `target` as the window system delivers it: to the widget under the
// pointer, then up through its parents until one takes it. (Qt passes only spontaneous wheel
// events on to the parents, which a test cannot make.)
void turnWheel(QWidget* target, QPoint at, QPoint angle)
{
    // The event is made anew for each widget, so an earlier refusal doesn't stick to it and the
    // position is right for the receiver. The walk ends when a widget accepts, at the window, or
    // at a widget that keeps mouse events from its parents.
    for (QWidget* w = target; w; w = w->parentWidget()) {
        QWheelEvent wheel(at, w->mapToGlobal(QPointF(at)), QPoint(), angle, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        const bool handled = QApplication::sendEvent(w, &wheel);
        if ((handled && wheel.isAccepted()) || w->isWindow() || w->testAttribute(Qt::WA_NoMousePropagation))
            return;
        // Done after the checks above: a window has no parent to map into.
        at = w->mapToParent(at);
    }
}
// A picture of the view under pictures/ beside the test executable, for looking at.
void savePicture(QWidget& widget, const QString& name)
{
    // ASSERT_TRUE in a helper leaves just the helper. A picture that can't be written marks the
    // test as failed, but the test goes on.
    QDir pictures(QCoreApplication::applicationDirPath() + QStringLiteral("/pictures"));
    ASSERT_TRUE(pictures.mkpath(QStringLiteral(".")));
    ASSERT_TRUE(widget.grab().save(pictures.filePath(name + QStringLiteral(".png"))));
}
// The part of the view a scroll area shows its content through.
QRect shownThrough(const WeekTimelineView& view, const QScrollArea& area)
{
    return QRect(area.viewport()->mapTo(&view, QPoint(0, 0)), area.viewport()->size());
}

// A title that takes more than a narrow card's two lines ends its second line with an ellipsis,
// never with a word cut at the card's edge.
TEST_F(WeekTimelineViewTest, ANarrowCardEndsItsLastTitleLineWithAnEllipsis)
{
    // Beside a parallel block, the card has half its lane.
    TimeBlock b = block(1, 600, 720);
    b.title = QStringLiteral("Analyse #[Zentrale IT] mit @[Piotr Nowak]");
    TimeBlock parallel = block(2, 600, 720);
    parallel.title = QStringLiteral("Call");
    setDay(0, {b, parallel});
    show(1400, 900);
    // The title as it is painted: the reference marks keep their # or @ and lose their brackets.
    const QString plain = QStringLiteral("Analyse #Zentrale IT mit @Piotr Nowak");
    const QString ellipsis(QChar(0x2026));
    QStringList lines;
    for (QString text : test::drawnTexts(*view->lanes())) {
        text.remove(QChar(0x2068)).remove(QChar(0x2069)); // the isolation around a user's text
        // The ellipsis is taken off for the comparison only, because a shortened line is not a
        // piece of the full title with it on.
        const QString bare = text.endsWith(ellipsis) ? text.chopped(1) : text;
        // Picks this title's lines out of everything drawn in the lanes. Pieces of one or two
        // characters are passed over, as they could occur in the title by chance.
        if (bare.trimmed().size() > 2 && plain.contains(bare.trimmed()))
            lines << text;
    }
    ASSERT_EQ(lines.size(), 2) << lines.join(u'|').toStdString();
    // The first line must be an unshortened beginning of the title, so the ellipsis may stand on
    // the second line alone.
    EXPECT_TRUE(plain.startsWith(lines[0])) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].endsWith(ellipsis)) << lines[1].toStdString();
    savePicture(*view, QStringLiteral("week-narrow-title"));
}

// A card's title is drawn isolated, and each reference in it on its own: an override in a tag's
// name ends with the tag.
TEST_F(WeekTimelineViewTest, ACardsTitleAndItsReferencesAreDrawnIsolated)
{
    const test::ScopedLanguage german(AppLanguage::de);
    TimeBlock b = block(1, 600, 720);
    // U+202E turns the following text right to left until it is ended, and U+0007 is a control
    // character. Both stand in the raw title, the first inside the tag's name.
    b.title = QString::fromUtf16(u"Tests #[\u202EOps] mit @[Tom]\u0007");
    setDay(0, {b});
    show(1400, 900);
    const QString shown = test::drawnTexts(*view->lanes()).join(QString());
    // U+2068 opens an isolate and U+2069 closes it. The outer pair holds the title, the inner
    // pairs one reference each. The override is still drawn, but closing the tag's isolate ends
    // its effect before " mit".
    EXPECT_TRUE(shown.contains(QString::fromUtf16(u"\u2068Tests \u2068#\u202EOps\u2069 mit \u2068@Tom\u2069\u2069")))
        << shown.toStdString();
    EXPECT_FALSE(shown.contains(QChar(0x0007))) << shown.toStdString();
    savePicture(*view, QStringLiteral("week-title-direction-override-de"));
}

TEST_F(WeekTimelineViewTest, HeadersStayOverTheirLanesWhenTheWheelScrollsSideways)
{
    show(1200, 500);
    // Lets pending layout work finish, so that the scroll range is the final one.
    QCoreApplication::processEvents();
    ASSERT_GT(view->horizontalArea()->horizontalScrollBar()->maximum(), 0);
    // A sideways wheel far past the end of the lanes, as a touchpad sends it.
    for (int i = 0; i < 12; ++i)
        turnWheel(view->lanes(), QPoint(300, 200), QPoint(-120, 0));
    QCoreApplication::processEvents();
    EXPECT_EQ(view->horizontalArea()->horizontalScrollBar()->value(),
              view->horizontalArea()->horizontalScrollBar()->maximum());
    // Compared at the far end, where a header strip with a shorter range than the lanes would have
    // come to a halt earlier.
    for (std::size_t day = 0; day < view->weekLayout().days.size(); ++day)
        EXPECT_EQ(headerX(*view, day), laneX(*view, day)) << "day " << day;
    EXPECT_EQ(storeNavigation(*store).weekHorizontalOffset(), -view->horizontalArea()->horizontalScrollBar()->value());
    savePicture(*view, QStringLiteral("week-scrolled-sideways"));
}

TEST_F(WeekTimelineViewTest, TheLastLaneIsWhollyInViewBesideAHiddenScrollBar)
{
    // Lanes taller than the view: it scrolls vertically, with no bar over the lanes.
    show(1440, 600);
    QCoreApplication::processEvents();
    ASSERT_GT(view->verticalArea()->verticalScrollBar()->maximum(), 0);
    // The range exists although the bar isn't shown, so scrolling can't depend on a visible bar.
    EXPECT_FALSE(view->verticalArea()->verticalScrollBar()->isVisible());
    const WeekLayout& layout = view->weekLayout();
    ASSERT_EQ(layout.days.size(), 7u);
    EXPECT_EQ(view->horizontalArea()->horizontalScrollBar()->maximum(), 0) << "the week fits at 1440";
    for (std::size_t day : {std::size_t(5), std::size_t(6)}) {
        const auto& d = layout.days[day];
        // One pixel high at the top of the visible part, because the lane itself is taller than
        // the view and would never be contained. Rounding the width down keeps a fraction of a
        // point from failing the check.
        const QRect lane(laneX(*view, day), shownThrough(*view, *view->verticalArea()).top(), int(std::floor(d.width)),
                         1);
        // Both areas are asked, since either one could cut off the right edge.
        EXPECT_TRUE(shownThrough(*view, *view->verticalArea()).contains(lane)) << "day " << day;
        EXPECT_TRUE(shownThrough(*view, *view->horizontalArea()).contains(lane)) << "day " << day;
    }
    savePicture(*view, QStringLiteral("week-1440"));
    // The wheel still scrolls the lanes up and down.
    turnWheel(view->lanes(), QPoint(300, 200), QPoint(0, -120));
    EXPECT_GT(view->verticalArea()->verticalScrollBar()->value(), 0);
    EXPECT_EQ(storeNavigation(*store).weekScrollOffset(), view->verticalArea()->verticalScrollBar()->value());
}

TEST_F(WeekTimelineViewTest, AClickWaitsForASecondOneThenOpensTheEntry)
{
    setDay(0, {block(1, 600, 660)});
    show();
    const QPoint point = inside(frameOf(2, numberedId(1)));
    QTest::mouseClick(view->lanes(), Qt::LeftButton, Qt::NoModifier, point);
    // Nothing may open yet: the click could still be the first half of a double click.
    EXPECT_FALSE(storeWeekDrafts(*store).weekDraft());
    fixture.scheduler.advance(doubleClick());
    ASSERT_TRUE(storeWeekDrafts(*store).weekDraft());
    ASSERT_TRUE(storeWeekDrafts(*store).weekDraft()->original());
    EXPECT_EQ(storeWeekDrafts(*store).weekDraft()->original()->id, numberedId(1));
    ASSERT_NE(view->popover(), nullptr);
    EXPECT_TRUE(view->popover()->isVisible());
    EXPECT_TRUE(view->backdrop()->isVisible());
    EXPECT_EQ(view->popover()->kindText(), l10n(u"Erfasst"));
    EXPECT_FALSE(view->popover()->offersAdoption());
}

TEST_F(WeekTimelineViewTest, ADoubleClickOpensTheDayInstead)
{
    setDay(1, {block(1, 600, 660)});
    show();
    // The simulated double click contains an ordinary click as its first half. Advancing the
    // scheduler afterwards shows that this click's delayed opening was called off and no draft
    // follows.
    QTest::mouseDClick(view->lanes(), Qt::LeftButton, Qt::NoModifier, inside(frameOf(3, numberedId(1))));
    fixture.scheduler.advance(doubleClick());
    EXPECT_FALSE(storeWeekDrafts(*store).weekDraft());
    EXPECT_EQ(storeNavigation(*store).timelineMode(), TimelineMode::day);
    EXPECT_EQ(storeSelection(*store).selectedDate(), dayKey(today.addDays(1)));
    EXPECT_EQ(storeEditors(*store).expandedBlockID(), numberedId(1));
}

TEST_F(WeekTimelineViewTest, OpenSlotsAndHeadersStartTheirOperations)
{
    show();
    // Wednesday at 10:00: 08:00 to 10:00 is open.
    const auto& wednesday = view->weekLayout().days[2];
    ASSERT_FALSE(wednesday.slots.empty());
    // A copy, so the checks after the click don't depend on the layout it was taken from.
    const OpenSlot slot = wednesday.slots.front();
    EXPECT_TRUE(view->weekLayout().days[3].slots.empty()); // the future has none
    QTest::mouseClick(view->lanes(), Qt::LeftButton, Qt::NoModifier, inside(view->weekLayout().slotFrame(2, slot)));
    fixture.scheduler.advance(doubleClick());
    ASSERT_TRUE(storeWeekDrafts(*store).weekDraft());
    // A draft from an open slot has no original. Its initial values carry the slot's start
    // instead.
    EXPECT_FALSE(storeWeekDrafts(*store).weekDraft()->original());
    EXPECT_EQ(storeWeekDrafts(*store).weekDraft()->initial().startMinute, slot.startMinute);
    EXPECT_EQ(view->popover()->kindText(), l10n(u"Tätigkeit fehlt"));

    // Escape drops the draft without asking.
    view->popover()->titleField()->setFocus();
    QTest::keyClicks(view->popover()->titleField(), QStringLiteral("Typed"));
    QTest::keyClick(view->popover()->titleField(), Qt::Key_Escape);
    EXPECT_FALSE(storeWeekDrafts(*store).weekDraft());
    // Gone at once, even though the title had been changed.
    EXPECT_EQ(view->popover(), nullptr);

    // A header click opens that day.
    const auto& friday = view->weekLayout().days[4];
    EXPECT_EQ(view->headers()->identifier(4), QStringLiteral("weekDay-2026-03-06"));
    EXPECT_EQ(view->headers()->helpText(5), l10n(u"Arbeitsfrei") + QStringLiteral(" · ") + l10n(u"Tag öffnen"));
    EXPECT_EQ(view->headers()->accessibleValue(4), l10n(u"Arbeitstag"));
    // Aims at the middle of Friday's header cell. The lane's x also serves for the headers, since
    // the two share their columns.
    QTest::mouseClick(view->headers(), Qt::LeftButton, Qt::NoModifier,
                      QPointF(friday.x + friday.width / 2, 40).toPoint());
    EXPECT_EQ(storeNavigation(*store).timelineMode(), TimelineMode::day);
    EXPECT_EQ(storeSelection(*store).selectedDate(), dayKey(today.addDays(2)));
}

TEST_F(WeekTimelineViewTest, ThePopoverSavesAndAdopts)
{
    setDay(0, {block(1, 600, 660), calendarCopy(2, 720, 780)});
    show();
    // Begun through the store without a click: the view has to open the popover for a draft from
    // any source.
    storeWeekDrafts(*store).beginWeekEntry(dayKey(today), block(1, 600, 660), std::nullopt);
    WeekEntryPopover* popover = view->popover();
    ASSERT_NE(popover, nullptr);
    auto* save = popover->findChild<QPushButton*>(QStringLiteral("weekEntrySave"));
    EXPECT_TRUE(save->isEnabled());
    // An empty title disables saving.
    storeWeekDrafts(*store).weekDraft()->setTitle(QString());
    // The title was changed in the draft, not in the field, so the button follows the store's
    // state.
    EXPECT_FALSE(save->isEnabled());
    storeWeekDrafts(*store).weekDraft()->setTitle(QStringLiteral("Renamed"));
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_FALSE(storeWeekDrafts(*store).weekDraft());
    EXPECT_EQ(findBlock(storeDayQueries(*store).blocks(dayKey(today)), numberedId(1))->title,
              QStringLiteral("Renamed"));

    storeWeekDrafts(*store).beginWeekEntry(dayKey(today), calendarCopy(2, 720, 780), std::nullopt);
    // Fetched again, because saving ended the first draft and its popover with it.
    popover = view->popover();
    ASSERT_TRUE(popover->offersAdoption());
    EXPECT_EQ(popover->kindText(), l10n(u"Kalendertermin prüfen"));
    QTest::mouseClick(popover->findChild<QPushButton*>(QStringLiteral("weekEntryAdopt")), Qt::LeftButton);
    // Adopting keeps the id and turns the calendar copy into a logged entry.
    EXPECT_EQ(findBlock(storeDayQueries(*store).blocks(dayKey(today)), numberedId(2))->kind, BlockKind::logged);
}

TEST_F(WeekTimelineViewTest, ThePopoverFollowsItsEntryWhenTheLanesScroll)
{
    setDay(0, {block(1, 600, 660)});
    // Lower than the default height, so there is room to scroll by the 100 used below.
    show(1400, 600);
    storeWeekDrafts(*store).beginWeekEntry(dayKey(today), block(1, 600, 660), std::nullopt);
    ASSERT_NE(view->popover(), nullptr);
    // 160 points below where the entry starts on screen: 1.15 x 120 + 82 + 160.
    EXPECT_NEAR(view->popover()->geometry().center().y(), 380, 1);
    // 380 - 100 = 280: the popover moves up by exactly what the lanes scroll. The tolerance of 1
    // covers rounding to whole pixels.
    view->verticalArea()->verticalScrollBar()->setValue(100);
    EXPECT_NEAR(view->popover()->geometry().center().y(), 280, 1);
}

TEST_F(WeekTimelineViewTest, TheBackdropClosesAnUnchangedDraft)
{
    setDay(0, {block(1, 600, 660)});
    show();
    storeWeekDrafts(*store).beginWeekEntry(dayKey(today), block(1, 600, 660), std::nullopt);
    ASSERT_TRUE(view->backdrop()->isVisible());
    // Sent to the backdrop itself near its corner, as a click beside the popover.
    QTest::mouseClick(view->backdrop(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_FALSE(storeWeekDrafts(*store).weekDraft());
    EXPECT_FALSE(view->backdrop()->isVisible());
}

TEST_F(WeekTimelineViewTest, ScrollOffsetsAreRememberedAndRestored)
{
    // Stored before the view exists, so the first check shows that opening restores it. The low
    // height of 400 gives enough range for 200.
    storeNavigation(*store).setWeekScrollOffset(200);
    show(1400, 400);
    EXPECT_EQ(view->verticalArea()->verticalScrollBar()->value(), 200);
    EXPECT_EQ(storeNavigation(*store).weekScrollOffset(), 200);
    // Moves the bar as a user's step does, and the store must follow.
    view->verticalArea()->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(storeNavigation(*store).weekScrollOffset(), view->verticalArea()->verticalScrollBar()->value());
    storeNavigation(*store).setWeekScrollOffset(50);
    // A fresh id makes the token differ from its former value, and that change asks the view to
    // take the stored offset.
    storeNavigation(*store).setTimelineScrollRestoreToken(QUuid::createUuid());
    EXPECT_EQ(view->verticalArea()->verticalScrollBar()->value(), 50);
}

TEST_F(WeekTimelineViewTest, TheKeyboardReachesEveryCard)
{
    setDay(-2, {block(1, 600, 660)});
    setDay(0, {block(2, 540, 600)});
    setDay(1, {block(3, 900, 960)});
    show();
    WeekLanes* lanes = view->lanes();
    lanes->setFocus(Qt::TabFocusReason);
    // Monday's first card is the first focused; Right goes to Wednesday at about the same time.
    ASSERT_TRUE(lanes->focusedCard());
    EXPECT_EQ(lanes->focusedCard()->day, 0u);
    // One step down from the first card reaches the entry, so it is the second card of the day.
    QTest::keyClick(lanes, Qt::Key_Down);
    ASSERT_TRUE(lanes->focusedCard()->block);
    EXPECT_EQ(lanes->focusedCard()->block->id, numberedId(1));
    // Tuesday (past, all of it open) and then Wednesday.
    QTest::keyClick(lanes, Qt::Key_Right);
    // A day without entries still has a stop: its open slot can take the focus.
    EXPECT_EQ(lanes->focusedCard()->day, 1u);
    EXPECT_TRUE(lanes->focusedCard()->slot);
    QTest::keyClick(lanes, Qt::Key_Right);
    ASSERT_EQ(lanes->focusedCard()->day, 2u);
    // Return opens the entry at once; Shift+Return opens the day.
    for (int i = 0; i < 3 && !lanes->focusedCard()->block; ++i)
        QTest::keyClick(lanes, Qt::Key_Down);
    ASSERT_TRUE(lanes->focusedCard()->block);
    // Copied before Return, as the focused card may change once the popover opens.
    const QUuid id = lanes->focusedCard()->block->id;
    QTest::keyClick(lanes, Qt::Key_Return);
    // No scheduler step is needed here: a key has no second press to wait for.
    ASSERT_TRUE(storeWeekDrafts(*store).weekDraft());
    EXPECT_EQ(storeWeekDrafts(*store).weekDraft()->original()->id, id);
    storeWeekDrafts(*store).setWeekDraft(nullptr);
    // Opening the popover moved the focus away, so the lanes need it back. They go on from
    // Wednesday, and Right leads to Thursday, which has no open slots because it is in the future.
    lanes->setFocus();
    QTest::keyClick(lanes, Qt::Key_Right);
    QTest::keyClick(lanes, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(storeNavigation(*store).timelineMode(), TimelineMode::day);
    EXPECT_EQ(storeSelection(*store).selectedDate(), dayKey(today.addDays(1)));
    EXPECT_EQ(storeEditors(*store).expandedBlockID(), numberedId(3));
}

TEST_F(WeekTimelineViewTest, HoveringRaisesACard)
{
    // The two overlap from 630 to 660, so each has a neighbour at its side.
    setDay(0, {block(1, 600, 660), block(2, 630, 690)});
    show();
    const QRectF second = frameOf(2, numberedId(2));
    // Built by hand with no button held, so it is a hover and not a drag. It goes straight to the
    // lanes and doesn't depend on where the real pointer is.
    QMouseEvent move(QEvent::MouseMove, second.center(), view->lanes()->mapToGlobal(second.center()), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view->lanes(), &move);
    EXPECT_EQ(view->lanes()->hoveredBlockID(), numberedId(2));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(view->lanes(), &leave);
    EXPECT_EQ(view->lanes()->hoveredBlockID(), std::nullopt);
}

TEST_F(WeekTimelineViewTest, ADayBeyondTheBoundDrawsItsFirstBlocksAndSaysHowManyMore)
{
    std::vector<TimeBlock> crowded;
    // Starts repeat every 50 minutes' worth of blocks, so 60 blocks share each start from 480 to
    // 529 and the day is crowded in a narrow span.
    for (int n = 1; n <= 3000; ++n)
        crowded.push_back(block(n, 480 + n % 50, 490 + n % 50));
    setDay(0, crowded);
    setDay(1, {block(5000, 540, 600)});
    show();
    const WeekLayout& layout = view->weekLayout();
    const std::size_t wednesday = 2;
    // Guards the index: the counts below mean something only if lane 2 really is today.
    ASSERT_TRUE(store->calendar().isSameDay(layout.days[wednesday].date, dayKey(today)));
    // Drawn and left out add up to the whole: 1440 + 1560 = 3000.
    EXPECT_EQ(layout.days[wednesday].blocks.size(), 1440u);
    EXPECT_EQ(layout.days[wednesday].hiddenBlocks, 1560u);
    // The last block kept is the stored one at index 1439, so the cut takes the first blocks in
    // the store's order.
    EXPECT_EQ(layout.days[wednesday].blocks.back().id, storeDayQueries(*store).blocks(dayKey(today))[1439].id);
    EXPECT_EQ(layout.days[wednesday].columns.size(), 1440);
    // The bound counts for each day by itself: the crowded Wednesday takes nothing from Thursday.
    EXPECT_EQ(layout.days[wednesday + 1].blocks.size(), 1u);
    EXPECT_EQ(layout.days[wednesday + 1].hiddenBlocks, 0u);
    savePicture(*view, QStringLiteral("week-day-beyond-the-bound"));

    // A lane as narrow as a working day gets says it whole, on as many lines as it takes.
    for (const AppLanguage language : allAppLanguages) {
        const ScopedLanguage shown(language);
        // Builds a new view under this language. At 1200 wide a working day's lane is 220, so the
        // note may need several lines.
        show(1200, 900);
        const QString said = hiddenBlocksText(1560);
        QStringList lines;
        // Gathers the drawn pieces that belong to the note. Joined with spaces in drawing order
        // they must give the full sentence, which fails if a line is missing, shortened or cut
        // inside a word.
        for (const QString& text : test::drawnTexts(*view->lanes()))
            if (!text.trimmed().isEmpty() && said.contains(text.trimmed()))
                lines << text.trimmed();
        EXPECT_EQ(lines.join(u' '), said) << lines.join(u'|').toStdString();
    }
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel::test
