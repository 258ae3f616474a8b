// The header and the day presentation bar over the real store.
#include "WindowFixture.h"

#include "foundation/l10n/AppLocalization.h"
#include "main-window/SectionContent.h"
#include "main-window/TimelineContent.h"
#include "store/WorklogStoreActivity.h"
#include "store/WorklogStoreNavigation.h"
#include "store/WorklogStorePendingChanges.h"
#include "store/WorklogStorePractice.h"
#include "store/WorklogStoreSchedules.h"
#include "store/WorklogStoreSections.h"
#include "store/WorklogStoreSelection.h"
#include "store/WorklogStoreSheets.h"
#include "ui/controls/ToneLabel.h"
#include "ui/controls/KavelButton.h"
#include "ui/palette/Palette.h"
#include "ui/support/OtherLookColours.h"

#include <QDir>
#include <QTest>
#include <QApplication>
#include <QStyleOptionToolButton>
#include <QToolButton>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using test::at;
using test::block;
using test::today;

// Both helpers go through view, so open() must have run before either is called. text()
// dereferences what find() returns, so the name has to belong to an existing ToneLabel.
class TimelineBarsTest : public test::WindowFixture {
protected:
    TimelineHeader& header() { return *view->sectionContent()->timelineLayer()->header(); }
    QString text(const QString& name) { return find<ToneLabel>(name)->text(); }
};

TEST_F(TimelineBarsTest, TheWeekTitleNamesTheIsoWeekAndItsYear)
{
    // The expected ranges are German literals, so the language is fixed before the window is
    // built.
    test::ScopedLanguage german(AppLanguage::de);
    // An ISO week belongs to the year that holds its Thursday. 1 January 2027 is a Friday whose
    // week has its Thursday on 31 December 2026, hence week 53 of 2026. 30 December 2024 is a
    // Monday whose Thursday is 2 January 2025, hence week 1 of 2025. The last case is an ordinary
    // week in the middle of a year.
    const struct {
        QDate day;
        int week;
        int year;
        const char* range;
    } cases[] = {{QDate(2027, 1, 1), 53, 2026, "28. Dez. – 3. Jan."},
                 {QDate(2024, 12, 30), 1, 2025, "30. Dez. – 5. Jan."},
                 {QDate(2026, 3, 4), 10, 2026, "2. März – 8. März"}};
    open();
    storeNavigation(*store).setTimelineMode(TimelineMode::week);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.day.toString(Qt::ISODate).toStdString());
        // The labels are read straight after this call without settle(), so the header has to
        // follow the store synchronously.
        storeNavigation(*store).selectDay(at(c.day, 12));
        EXPECT_EQ(text(QStringLiteral("headerTitle")),
                  l10n(u"KW %@ · %@", {QString::number(c.week), QString::number(c.year)}));
        EXPECT_EQ(text(QStringLiteral("headerSubtitle")), QString::fromUtf8(c.range));
    }
}

TEST_F(TimelineBarsTest, TheDayTitleIsTodayOrTheWeekdayAndFollowsTheClock)
{
    test::ScopedLanguage german(AppLanguage::de);
    open();
    EXPECT_EQ(text(QStringLiteral("headerTitle")), l10n(u"Heute"));
    EXPECT_EQ(text(QStringLiteral("headerSubtitle")), QStringLiteral("4. März"));
    storeNavigation(*store).selectDay(at(today.addDays(1), 9));
    // The fixture's today is a Wednesday, so one day on is a plain weekday name.
    EXPECT_EQ(text(QStringLiteral("headerTitle")), QStringLiteral("Donnerstag"));
    // After midnight the window on the new day calls it today.
    fixture.clock = at(today.addDays(1), 0, 0, 10);
    // The view reads the clock only when asked, so moving fixture.clock changes nothing by itself.
    // Running the newest fake timer's action stands for the tick after midnight, and the clock has
    // to be moved first. The selected day stays the same; only its relation to today changes.
    timers.last()->action();
    EXPECT_EQ(text(QStringLiteral("headerTitle")), l10n(u"Heute"));
}

TEST_F(TimelineBarsTest, ANewEntryAsksForNowOnTodayElseTheDaysWindowStart)
{
    fixture.clock = at(today, 10, 7, 40);
    open();
    // 10:07:40 is minute 10 * 60 + 7 = 607 of the day; the 40 seconds are dropped, not rounded up.
    EXPECT_EQ(header().newEntryStart(), 607);
    // A Thursday with a window from 08:30, a Saturday without one.
    storeSchedules(*store).setDayWorkOverride(DayWorkOverride{WorkWindow{510, 1020}}, test::dayKey(today.addDays(1)));
    storeNavigation(*store).selectDay(at(today.addDays(1), 12));
    // 510 is 08:30, the start of the override set above. The noon in the selected date plays no
    // part.
    EXPECT_EQ(header().newEntryStart(), 510);
    storeNavigation(*store).selectDay(at(today.addDays(3), 12));
    // Three days after Wednesday is Saturday. With no work window to take a start from, the header
    // falls back to the store's core start minute.
    EXPECT_EQ(header().newEntryStart(), storeSchedules(*store).coreStartMinute());

    // The button and Ctrl+N open a 30-minute draft; both are refused while the store is busy.
    storeNavigation(*store).selectDay(fixture.clock);
    click(QStringLiteral("newEntryButton"));
    ASSERT_TRUE(storePendingChanges(*store).pendingChange().has_value());
    EXPECT_EQ(storePendingChanges(*store).pendingChange()->candidate.endMinute -
                  storePendingChanges(*store).pendingChange()->candidate.startMinute,
              30);
    // The id is kept to tell the first draft from a second one that would have the same length.
    const QUuid first = storePendingChanges(*store).pendingChange()->candidate.id;
    EXPECT_FALSE(find(QStringLiteral("newEntryButton"))->isEnabled());
    // This calls the method directly, past the disabled button, so the refusal has to come from
    // newEntry() itself. Ctrl+N depends on the same rule, as a shortcut does not need the button
    // to be enabled.
    header().newEntry();
    EXPECT_EQ(storePendingChanges(*store).pendingChange()->candidate.id, first);
}

// Ctrl+N from a section without the timeline goes to the timeline with the new draft, as the
// shortcut list promises; in the timeline it stays where it is.
TEST_F(TimelineBarsTest, CtrlNFromEverySectionOpensANewEntryInTheTimeline)
{
    fixture.clock = at(today, 10, 7, 40);
    open();
    // Qt delivers a window's shortcuts only while that window is active, so the key presses below
    // would do nothing without this activation and the wait for it.
    view->activateWindow();
    QApplication::setActiveWindow(view.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    const struct {
        AppSection section;
        AppSection after;
    } cases[] = {
        {AppSection::statistics, AppSection::timeline}, {AppSection::reports, AppSection::timeline},
        {AppSection::projects, AppSection::timeline},   {AppSection::tags, AppSection::timeline},
        {AppSection::people, AppSection::timeline},     {AppSection::timeline, AppSection::timeline},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(toText(c.section).toStdString());
        ASSERT_TRUE(storeSections(*store).navigateApp(c.section));
        settle();
        // The key goes to the focused widget, as real typing would, so a section whose focused
        // control swallowed Ctrl+N would fail here. The view takes the key when nothing has focus.
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : view.get(), Qt::Key_N, Qt::ControlModifier);
        settle();
        EXPECT_EQ(storeSections(*store).appSection(), c.after);
        ASSERT_TRUE(storePendingChanges(*store).pendingChange().has_value());
        EXPECT_EQ(storePendingChanges(*store).pendingChange()->candidate.endMinute -
                      storePendingChanges(*store).pendingChange()->candidate.startMinute,
                  30);
        EXPECT_TRUE(showing(QStringLiteral("newEntryButton")));
        // The draft must go before the next round: an open one makes the store refuse another new
        // entry, and the next section would then be judged by the old draft.
        storePendingChanges(*store).cancelPendingChange();
        settle();
    }
    // While the store is busy it neither opens an entry nor leaves the section.
    ASSERT_TRUE(storeSections(*store).navigateApp(AppSection::statistics));
    settle();
    // This makes the store busy without a pending change, so the check below that no draft exists
    // can tell whether Ctrl+N opened one.
    storeActivity(*store).setIsInteracting(true);
    ASSERT_TRUE(storeActivity(*store).busy());
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : view.get(), Qt::Key_N, Qt::ControlModifier);
    settle();
    EXPECT_EQ(storeSections(*store).appSection(), AppSection::statistics);
    EXPECT_FALSE(storePendingChanges(*store).pendingChange().has_value());
    storeActivity(*store).setIsInteracting(false);
}

TEST_F(TimelineBarsTest, PracticeAndDemoStoresKeepOnlyTheirActions)
{
    // The result follows the order of this name list, not the layout, so the comparisons below
    // check exactly which buttons show but not where they stand.
    const auto shownActions = [this] {
        QStringList shown;
        for (const char* name : {"searchButton", "aiInputOpen", "reportButton", "newEntryButton", "settingsButton"}) {
            if (showing(QString::fromLatin1(name)))
                shown << QString::fromLatin1(name);
        }
        return shown;
    };
    open();
    EXPECT_EQ(shownActions().size(), 5);
    // Without an AI controller ready the AI entry cannot open.
    EXPECT_FALSE(find(QStringLiteral("aiInputOpen"))->isEnabled());
    storePractice(*store).setIsPracticeMode(true);
    // Practice mode is switched on under an open window, and the buttons have to hide at once,
    // without a new view or settle().
    EXPECT_EQ(shownActions(), (QStringList{QStringLiteral("searchButton"), QStringLiteral("newEntryButton")}));
    // The view was built over *store, so it must be destroyed before the assignment below replaces
    // and frees that store.
    view.reset();
    store = fixture.make(WorklogInitialContent::empty, true);
    open();
    // Compared with the ordinary store's five actions, only the settings button is gone.
    EXPECT_EQ(shownActions(), (QStringList{QStringLiteral("searchButton"), QStringLiteral("aiInputOpen"),
                                           QStringLiteral("reportButton"), QStringLiteral("newEntryButton")}));
}

TEST_F(TimelineBarsTest, SearchAndReportOpenTheirOverlaysAndTheBackButtonFollowsTheReturnDate)
{
    open();
    click(QStringLiteral("searchButton"));
    EXPECT_TRUE(storeSheets(*store).searchPresented());
    storeSheets(*store).setSearchPresented(false);
    click(QStringLiteral("reportButton"));
    EXPECT_TRUE(storeSheets(*store).reportPresented());
    storeSheets(*store).setReportPresented(false);

    EXPECT_FALSE(showing(QStringLiteral("backToWeek")));
    storeNavigation(*store).setWeekReturnDate(test::dayKey(today));
    // No return date was set before, so the button was hidden. Setting one in the store is enough
    // to show it, with no click or reopening.
    ASSERT_TRUE(showing(QStringLiteral("backToWeek")));
    EXPECT_EQ(find(QStringLiteral("backToWeek"))->toolTip(), storeNavigation(*store).overviewReturnLabel());
}

TEST_F(TimelineBarsTest, ThePresentationButtonsSwitchModeAndPresentationInOneClick)
{
    open();
    click(QStringLiteral("dayViewWeek"));
    EXPECT_EQ(storeNavigation(*store).timelineMode(), TimelineMode::week);
    EXPECT_TRUE(showing(QStringLiteral("weekReviewButton")));
    EXPECT_FALSE(showing(QStringLiteral("dayViewRange")));
    // The window is in week mode here, so this one click has to change both the mode and the
    // presentation. Two steps would show another day view in between.
    click(QStringLiteral("dayViewSurrounding"));
    EXPECT_EQ(storeNavigation(*store).timelineMode(), TimelineMode::day);
    EXPECT_EQ(storeNavigation(*store).dayPresentation(), DayPresentation::surrounding);
    EXPECT_TRUE(find<QAbstractButton>(QStringLiteral("dayViewSurrounding"))->isChecked());
    EXPECT_FALSE(find<QAbstractButton>(QStringLiteral("dayViewSingle"))->isChecked());
    ASSERT_TRUE(showing(QStringLiteral("dayViewRange")));
    // Surrounding means one day on each side of the selected one: 4 March gives 3 to 5 March.
    EXPECT_EQ(text(QStringLiteral("dayViewRange")), QStringLiteral("Mar 3 – Mar 5"));

    // With an entry editor open none of them changes the view.
    storePendingChanges(*store).beginEntry(QStringLiteral("Draft"), 600, 660);
    click(QStringLiteral("dayViewSingle"));
    EXPECT_EQ(storeNavigation(*store).dayPresentation(), DayPresentation::surrounding);
    // A checkable button can flip itself when clicked, so its checked state is tested apart from
    // the store's value. Otherwise the bar could mark a presentation that is not shown.
    EXPECT_TRUE(find<QAbstractButton>(QStringLiteral("dayViewSurrounding"))->isChecked());
    // The editor would block the mode buttons used below as well.
    storePendingChanges(*store).cancelPendingChange();

    // In a practice store the week shows no review entry.
    storePractice(*store).setIsPracticeMode(true);
    click(QStringLiteral("dayViewWeek"));
    EXPECT_FALSE(showing(QStringLiteral("weekReviewButton")));
    // Twenty days away is well outside the current week, so the Today button has to move the
    // selection and not merely keep it.
    storeNavigation(*store).selectDay(at(today.addDays(20), 12));
    click(QStringLiteral("dayViewToday"));
    EXPECT_EQ(storeSelection(*store).selectedDate(), test::dayKey(today));
}

TEST_F(TimelineBarsTest, ASingleDayIsCappedAtSixteenHundredAndCentred)
{
    // The window is much wider than the cap, so the cap and not the window decides the width.
    open(QSize(2400, 900));
    QWidget* bar = find(QStringLiteral("dayPresentationBar"));
    EXPECT_EQ(bar->width(), TimelineContent::singleDayMaximumWidth);
    // The space left over is split evenly with integer division: a parent 2100 wide and a bar of
    // 1600 would give a left edge of 250.
    EXPECT_EQ(bar->geometry().left(), (bar->parentWidget()->width() - bar->width()) / 2);
    EXPECT_EQ(find(QStringLiteral("header"))->width(), TimelineContent::singleDayMaximumWidth);
    storeNavigation(*store).setTimelineMode(TimelineMode::week);
    settle();
    // The cap holds for a single day only. The same bar widget is measured again, so the mode
    // change must relayout it and not leave the old maximum behind.
    EXPECT_EQ(bar->width(), bar->parentWidget()->width());
}

TEST_F(TimelineBarsTest, ANarrowWindowKeepsEveryHeaderControlInside)
{
    open(QSize(600, 700));
    // On failure the layout's minimum width is printed, which shows how much room the header asked
    // for.
    EXPECT_TRUE(header().isCompact()) << header().layout()->minimumSize().width();
    for (const char* name : {"searchButton", "aiInputOpen", "reportButton", "newEntryButton", "settingsButton"}) {
        SCOPED_TRACE(name);
        QWidget* button = find(QString::fromLatin1(name));
        // The button's own geometry is relative to its direct parent, so it is mapped into header
        // coordinates before the comparison.
        const QRect inHeader(button->mapTo(&header(), QPoint(0, 0)), button->size());
        EXPECT_TRUE(header().rect().contains(inHeader));
    }
    // Growing the same window must undo the compact form, so the switch has to work in both
    // directions.
    view->resize(1280, 800);
    settle();
    EXPECT_FALSE(header().isCompact());
}

// Where the window is short of height, the day area gives way: the header and the bar under it
// keep their whole height, so neither the subtitle's lower letters nor a button is cut.
TEST_F(TimelineBarsTest, AShortWindowKeepsTheHeaderAndTheBarsWhole)
{
    for (const QSize size : {QSize(1438, 856), QSize(1280, 676), QSize(918, 636)}) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        open(size);
        EXPECT_EQ(header().height(), 68);
        // visibleRegion() leaves out whatever a parent clips, so it equals the full rectangle only
        // when no edge is cut. The height check alone would miss a header pushed partly out of its
        // parent.
        EXPECT_EQ(header().visibleRegion().boundingRect(), header().rect());
        for (const char* name : {"headerSubtitle", "dayPresentationBar"}) {
            SCOPED_TRACE(name);
            QWidget* widget = find(QString::fromLatin1(name));
            ASSERT_NE(widget, nullptr);
            EXPECT_EQ(widget->visibleRegion().boundingRect(), widget->rect());
        }
    }
}

// Every control of the template strip shows whole beside the open-slots column, and the recent
// activities' menu button has room for its text and its arrow, in both languages' wordings.
TEST_F(TimelineBarsTest, TheTemplateStripKeepsItsControlsWholeAtCommonWidths)
{
    // One block from 09:00 to 10:00 (minutes 540 to 600) is stored before the first window opens.
    // The store outlives the views, so all four combinations of language and width see it.
    putBlocks(today, {block(1, 540, 600)});
    for (const AppLanguage language : {AppLanguage::en, AppLanguage::de}) {
        // The language is set before open(), so the strip is built and measured with that
        // language's wording.
        test::ScopedLanguage scoped{language};
        for (const int width : {1280, 1440}) {
            SCOPED_TRACE(testing::Message() << toText(language).toStdString() << " " << width);
            open(QSize(width, 900));
            QWidget* strip = find(QStringLiteral("quickStrip"));
            QWidget* gaps = find(QStringLiteral("gapsPanel"));
            ASSERT_TRUE(strip && gaps);
            // The strip and the column need not share a parent, so both are compared in view
            // coordinates.
            const int column = gaps->mapTo(view.get(), QPoint(0, 0)).x();
            for (const char* name : {"quickTemplateAdd", "recentActivitiesMenu", "quickDuration15", "quickDuration60"}) {
                SCOPED_TRACE(name);
                QWidget* control = find(QString::fromLatin1(name));
                ASSERT_TRUE(control);
                const QRect inStrip(control->mapTo(strip, QPoint(0, 0)), control->size());
                EXPECT_TRUE(strip->rect().contains(inStrip));
                // The mapped point lies one pixel past the control's last column. It must still be
                // left of the open-slots column, so the two can neither overlap nor touch.
                EXPECT_LT(control->mapTo(view.get(), QPoint(control->width(), 0)).x(), column);
            }
            auto* recent = find<QToolButton>(QStringLiteral("recentActivitiesMenu"));
            ASSERT_TRUE(showing(QStringLiteral("recentActivitiesMenu")));
            QStyleOptionToolButton option;
            // The style needs the button's state, font and palette to answer for the arrow's
            // width, which differs between styles and so is not a fixed number here.
            option.initFrom(recent);
            const int arrow = recent->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, recent);
            // The width has to hold the text, the arrow and 8 pixels of padding. Text is measured
            // in the button's own font, so a longer translation raises the limit.
            EXPECT_GE(recent->width(), recent->fontMetrics().horizontalAdvance(recent->text()) + arrow + 8);
            QDir pictures(QCoreApplication::applicationDirPath() + QStringLiteral("/pictures"));
            ASSERT_TRUE(pictures.mkpath(QStringLiteral(".")));
            // The band reaches 4 pixels above and 4 below the strip, so a control that spills over
            // its edge shows in the picture.
            const QRect band(0, strip->mapTo(view.get(), QPoint(0, 0)).y() - 4, width, strip->height() + 8);
            EXPECT_TRUE(view->grab(band).save(pictures.filePath(
                QStringLiteral("template-strip-%1-%2.png").arg(toText(language)).arg(width))));
        }
    }
}

TEST_F(TimelineBarsTest, TheAIButtonsSymbolFollowsALiveSwitchOfTheLook)
{
    open();
    // Starting from light makes the first round below, dark, a real change, and the second a
    // change back.
    view->setPalette(Palette::qtPalette(AppearanceLook::light));
    settle();
    auto* ai = find<KavelButton>(QStringLiteral("aiInputOpen"));
    ASSERT_NE(ai, nullptr);
    for (const AppearanceLook look : {AppearanceLook::dark, AppearanceLook::light}) {
        SCOPED_TRACE(toText(look).toStdString());
        view->setPalette(Palette::qtPalette(look));
        settle();
        // The symbol's colour sits in the icon's pixels, where a palette change does not reach by
        // itself, so the button has to draw it anew. The pixmap is taken at iconSize(), the size
        // the button paints.
        EXPECT_EQ(test::pictureInk(ai->icon().pixmap(ai->iconSize())).rgb(), Palette::ink.resolve(look).rgb());
    }
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
