/*
 * Drives the week-close sheet in a test window and checks both what it displays and what it
 * changes in the store. A shared fixture loads the days, opens a review session and only then
 * builds the view, so each test starts from a sheet that is already shown. Expected figures come
 * from the store's own review model or from fixed literals, and widgets are looked up by object
 * names made of a date and start minute or a block's id. Clicks and keys are judged by the
 * session's route, the selected day and the expanded block. German is the language throughout,
 * except where a test switches it.
 */
#include "workflows/review/WeekReviewView.h"

#include "store/EditingTestSupport.h"
#include "store/WorklogStoreCalendarIntegration.h"
#include "store/WorklogStoreEditors.h"
#include "store/WorklogStoreNavigation.h"
#include "store/WorklogStorePendingChanges.h"
#include "store/WorklogStoreSelection.h"
#include "store/WorklogStoreSheets.h"
#include "store/WorklogStoreWeekReview.h"
#include "support/DrawnTexts.h"
#include "support/TestSupport.h"
#include "workflows/support/OverlayTestSupport.h"

#include "calendar/model/CalendarService.h"
#include "ui/controls/WorklogOverlay.h"
#include "ui/palette/Palette.h"
#include "ui/support/OtherLookColours.h"
#include "domain/timeline/TimelineLogic.h"
#include "foundation/l10n/AppLocalization.h"

#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <functional>
#include <utility>
#include <vector>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;

// The tests rely on today being Wednesday 4 March 2026: the gap name they spell out as 2026-03-03
// must belong to tuesday. Moving today means changing those literals too.
const Date monday = dayKey(today.addDays(-2));
const Date tuesday = dayKey(today.addDays(-1));
const Date wednesday = dayKey(today);

// Takes times as minutes of the day, so 480 to 1020 is 08:00 to 17:00. The number n becomes the
// block's id, which idText(n) turns into the end of a widget's name.
TimeBlock titled(int n, std::int64_t start, std::int64_t end, BlockKind kind, const char* title)
{
    TimeBlock b = block(n, start, end, kind);
    b.title = QString::fromUtf8(title);
    return b;
}

// QUuid prints lower-case digits in braces, while the sheet's object names carry the id in upper
// case without them, so both are adjusted before a lookup.
QString idText(int n) { return numberedId(n).toString(QUuid::WithoutBraces).toUpper(); }

// Member order matters on teardown: the window goes first and takes its child overlay with it,
// then the language is restored, and the base with the store and clock goes last. The overlay
// therefore never outlives the store it was given.
struct WeekReviewFixture : EditingFixture {
    ScopedLanguage german{AppLanguage::de};
    OverlayWindow ui;
    WeekReviewView* overlay = nullptr;

    explicit WeekReviewFixture(WorklogDays days)
    {
        // Tests may list a day's blocks in whatever order reads best; they are put into block
        // order before the store gets them.
        for (auto& [day, blocks] : days)
            sortInBlockOrder(blocks);
        store->setDays(std::move(days));
        storeNavigation(*store).setTimelineMode(TimelineMode::week);
        // The session has to be open before the view is constructed, as the view is built to show
        // a running review.
        storeWeekReview(*store).openWeekReview();
        overlay = new WeekReviewView(*store, clock, &ui.window);
        overlay->show();
        // Lets the pending show and layout events run, so that scroll ranges, focus and positions
        // are real when a test reads them.
        QCoreApplication::processEvents();
    }
};

// Monday 08:00–17:00 work with a planned block at 09:00; Tuesday work 09:00–12:00 only (two gaps);
// today parallel work and a pause inside it, before 10:00.
WorklogDays busyWeek()
{
    // On wednesday, blocks 5 and 6 overlap from 08:30 to 09:30 (510 to 570), and pause 7 (540 to
    // 555) lies inside both. On tuesday the calendar copy sits within the logged work, so it adds
    // an entry to review but leaves the gaps, from 08:00 and from 12:00, as they are.
    return {
        {monday, {titled(1, 480, 1020, BlockKind::logged, "Build #[Alpha]"), titled(2, 540, 600, BlockKind::planned, "Plan")}},
        {tuesday, {titled(3, 540, 720, BlockKind::logged, "Support"), calendarCopy(4, 600, 630)}},
        {wednesday,
         {titled(5, 480, 570, BlockKind::logged, "Write"), titled(6, 510, 600, BlockKind::logged, "Call"),
          titled(7, 540, 555, BlockKind::pause, "Coffee")}},
    };
}

TEST(WeekReviewViewTest, ShowsFiguresGapsEntriesAndHintsOfTheWeek)
{
    WeekReviewFixture f(busyWeek());
    // The model is computed with the same clock the view was given. The figures below thus test
    // how the sheet presents the review, not whether its sums are right.
    const WeekReview review = *storeWeekReview(*f.store).weekReview(f.clock);
    ASSERT_TRUE(f.ui.find<WorklogOverlay>(QStringLiteral("weekReviewOverlay")));
    EXPECT_EQ(f.ui.find<WorklogOverlay>(QStringLiteral("weekReviewOverlay"))->plainTitle(), QStringLiteral("Wochenabschluss"));
    EXPECT_TRUE(f.ui.labels().contains(QStringLiteral("KW %1 · %2").arg(review.week.number).arg(review.week.year)));
    EXPECT_EQ(f.ui.text(QStringLiteral("weekReviewWorked")), TimelineLogic::durationLabel(review.summary().worked));
    EXPECT_EQ(f.ui.text(QStringLiteral("weekReviewMissing")), TimelineLogic::durationLabel(review.summary().missing));
    EXPECT_EQ(f.ui.text(QStringLiteral("weekReviewUnreviewed")), QString::number(review.summary().unreviewed));
    EXPECT_FALSE(f.ui.find(QStringLiteral("weekReviewComplete")));

    // One card per gap in the model's order; the day's quick fill-in only on its first card.
    const std::vector<WeekReview::Gap> gaps = review.gaps();
    const auto gapButtons = f.ui.withPrefix<QAbstractButton>(QStringLiteral("weekReviewGap-"));
    ASSERT_EQ(gapButtons.size(), qsizetype(gaps.size()));
    for (std::size_t i = 0; i < gaps.size(); ++i)
        EXPECT_EQ(gapButtons[qsizetype(i)]->objectName(), QStringLiteral("weekReviewGap-") + f.store->dateID(gaps[i].date) +
                                                              u'-' + QString::number(gaps[i].slot.startMinute));
    // Keeps the loop above from passing on an empty list, and makes sure one day has more than one
    // gap for the fill-in check to mean something.
    ASSERT_GE(gaps.size(), 2u);
    EXPECT_EQ(gapButtons[0]->objectName(), QStringLiteral("weekReviewGap-2026-03-03-480"));
    const auto bulkButtons = f.ui.withPrefix<QAbstractButton>(QStringLiteral("weekReviewBulk-"));
    QStringList bulkNames;
    for (const auto* b : bulkButtons)
        bulkNames << b->objectName();
    // Collects each gap day once, in order of first appearance: tuesday's two gaps give a single
    // name. Comparing whole lists then catches a missing button, a doubled one and a wrong order
    // alike.
    QStringList gapDays;
    for (const auto& g : gaps)
        if (!gapDays.contains(QStringLiteral("weekReviewBulk-") + f.store->dateID(g.date)))
            gapDays << QStringLiteral("weekReviewBulk-") + f.store->dateID(g.date);
    EXPECT_EQ(bulkNames, gapDays);

    // Entries: the planned block and the calendar copy, each with its kind line.
    EXPECT_TRUE(f.ui.find(QStringLiteral("weekReviewEntry-") + idText(2)));
    EXPECT_TRUE(f.ui.find(QStringLiteral("weekReviewEntry-") + idText(4)));
    EXPECT_TRUE(f.ui.labels().contains(QStringLiteral("Geplante Tätigkeit")));
    EXPECT_TRUE(f.ui.labels().contains(QStringLiteral("Kalendertermin · lokale Kopie")));

    // Hints of today: parallel and pause, the pause message in the danger colour.
    EXPECT_TRUE(f.ui.find(QStringLiteral("weekReviewHint-parallel-") + idText(5)));
    EXPECT_TRUE(f.ui.find(QStringLiteral("weekReviewHint-pause-") + idText(7)));
    // Taking the last hint depends on the model putting pauses after parallel work; the assertion
    // below stops the test if that order changes.
    const WeekReview::Hint pause = review.hints().back();
    ASSERT_EQ(pause.kind, WeekReview::Hint::Kind::pause);
    const QString message = QStringLiteral("%1 Min. überschneiden sich mit Pausen und wurden abgezogen.").arg(pause.minutes);
    QLabel* pauseLabel = nullptr;
    // The label is found by its full text, so the wording and the minutes are checked along with
    // the colour.
    for (QLabel* l : f.ui.window.findChildren<QLabel*>())
        if (l->text() == message)
            pauseLabel = l;
    ASSERT_TRUE(pauseLabel);
    // The danger colour is resolved for this very label, so the comparison holds in whichever look
    // the test runs.
    EXPECT_EQ(pauseLabel->palette().color(QPalette::WindowText), Palette::danger.resolve(*pauseLabel));
    EXPECT_TRUE(f.ui.labels().contains(QStringLiteral("Kalender nicht verbunden · Prüfung anhand vorhandener Einträge.")));
    f.ui.picture(QStringLiteral("week-review"));
}

// Guards against a refresh that rebuilds the rows and throws the reader back to the top or drops
// the keyboard focus.
TEST(WeekReviewViewTest, ARefreshKeepsThePlaceScrolledToAndTheFocusedRow)
{
    WeekReviewFixture f(busyWeek());
    auto* sheet = f.ui.find<WorklogOverlay>(QStringLiteral("weekReviewOverlay"));
    ASSERT_TRUE(sheet);
    QScrollBar* bar = sheet->scrollArea()->verticalScrollBar();
    // The sheet must be taller than its viewport; otherwise every position would be 0 and the
    // comparison below would prove nothing.
    ASSERT_GT(bar->maximum(), 0);
    // Down at the entries to review, on the calendar copy's button.
    bar->setValue(bar->maximum());
    auto* entry = f.ui.find(QStringLiteral("weekReviewEntry-") + idText(4));
    ASSERT_TRUE(entry);
    entry->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(entry->hasFocus());
    // Read after the focus has moved, because focusing a row may itself scroll the sheet.
    const int scrolled = bar->value();

    // The window's clock ticks on (15 seconds, then into the next minute) and the log is saved
    // again with the same days.
    const auto refreshes = std::vector<std::pair<const char*, std::function<void()>>>{
        {"a tick", [&] { f.overlay->setNow(f.clock.addingSeconds(15)); }},
        {"the next minute", [&] { f.overlay->setNow(f.clock.addingSeconds(75)); }},
        {"the same days", [&] { f.store->setDays(WorklogDays(f.store->allDays())); }},
        {"another language and back", [&] {
             // Both switches happen before events are processed, and German is restored at the
             // end, so the texts match the fixture again for the checks.
             AppLocalization::shared().setLanguage(AppLanguage::en);
             AppLocalization::shared().setLanguage(AppLanguage::de);
         }},
    };
    for (const auto& [what, refresh] : refreshes) {
        SCOPED_TRACE(what);
        refresh();
        QCoreApplication::processEvents();
        // Looked up anew in each round, since a refresh is free to replace the widgets and the old
        // pointer could dangle.
        sheet = f.ui.find<WorklogOverlay>(QStringLiteral("weekReviewOverlay"));
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->scrollArea()->verticalScrollBar()->value(), scrolled);
        QWidget* focus = QApplication::focusWidget();
        ASSERT_TRUE(focus);
        // Compared by name rather than by pointer: a rebuilt row counts as the same one if it
        // stands for the same block.
        EXPECT_EQ(focus->objectName(), QStringLiteral("weekReviewEntry-") + idText(4));
    }
}

// The sheet is modal: Tab goes round its rows and buttons, each marked while it has the focus,
// and never reaches the window behind it; nor does Shift+Tab.
TEST(WeekReviewViewTest, TabGoesRoundTheSheetWithAMarkOnEveryStop)
{
    WeekReviewFixture f(busyWeek());
    // Gives the focus somewhere to escape to. Without a focusable widget outside the sheet, the
    // walk could not show that Tab stays inside.
    auto* behind = new QPushButton(QStringLiteral("Timeline"), &f.ui.window);
    behind->setObjectName(QStringLiteral("behind"));
    behind->show();
    behind->lower();
    auto* sheet = f.ui.find<WorklogOverlay>(QStringLiteral("weekReviewOverlay"));
    ASSERT_TRUE(sheet);
    QWidget* first = f.ui.find(QStringLiteral("weekReviewGap-2026-03-03-480"));
    ASSERT_TRUE(first);
    // Both directions are walked, as the step that wraps from last to first is a different one
    // from first to last.
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
        SCOPED_TRACE(int(key));
        const TabWalk walk = TabWalk::from(*first, key);
        EXPECT_TRUE(walk.cameBack) << walk.way().toStdString();
        for (const QWidget* stop : walk.stops)
            EXPECT_TRUE(sheet->isAncestorOf(stop)) << TabWalk::name(stop).toStdString() << " in " << walk.way().toStdString();
        EXPECT_TRUE(walk.unmarked.isEmpty()) << walk.unmarked.join(u", ").toStdString() << " in " << walk.way().toStdString();
        // A walk that circled among the rows alone would pass the checks above, so the action
        // bar's buttons must be among its stops.
        for (const char* name : {"weekReviewClose", "weekReviewReport"})
            EXPECT_TRUE(walk.stops.contains(f.ui.find(QString::fromLatin1(name)))) << name;
    }
    // Back from the action bar to the last row, low in the sheet: the sheet scrolls to its mark.
    QWidget* last = f.ui.find(QStringLiteral("weekReviewHint-pause-") + idText(7));
    f.ui.find(QStringLiteral("weekReviewClose"))->setFocus(Qt::TabFocusReason);
    // One step back from Close must land on the pause hint, the bottom row of the busy week.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(last->hasFocus());
    // The row's rectangle is moved into viewport coordinates, so that contains() demands the whole
    // row in view and not just a part of it.
    const QRect shown = last->rect().translated(last->mapTo(sheet->scrollArea()->viewport(), QPoint()));
    EXPECT_TRUE(sheet->scrollArea()->viewport()->rect().contains(shown));
    f.ui.picture(QStringLiteral("week-review-focus"));
}

TEST(WeekReviewViewTest, ACompleteWeekSaysSoOngoingAndFinished)
{
    WorklogDays days;
    int n = 1;
    // Offsets -2 to 2 around Wednesday fill Monday to Friday with 08:00 to 17:00 each, using ids 1
    // to 5. Thursday and Friday are still ahead, hence "Bis jetzt" in the first check.
    for (int d = 0; d < 5; ++d)
        days[dayKey(today.addDays(-2 + d))] = {titled(n++, 480, 1020, BlockKind::logged, "Work")};
    WeekReviewFixture f(days);
    EXPECT_EQ(f.ui.text(QStringLiteral("weekReviewComplete")), QStringLiteral("Bis jetzt vollständig"));
    for (const QString& empty : {QStringLiteral("Keine vergangenen Erfassungslücken."),
                                 QStringLiteral("Keine vergangenen Einträge zu prüfen."),
                                 QStringLiteral("Keine zeitlichen Überschneidungen.")})
        EXPECT_TRUE(f.ui.labels().contains(empty)) << empty.toStdString();

    // Two weeks on, the whole week lies in the past and the wording drops its "so far". No events
    // are processed in between: the label has to be right as soon as setNow returns.
    f.overlay->setNow(at(today.addDays(14), 9));
    EXPECT_EQ(f.ui.text(QStringLiteral("weekReviewComplete")), QStringLiteral("Erfassung vollständig"));

    // One entry to review and nothing missing: no completion, the figure reads 1.
    editDay(*f.store, monday, [](auto& blocks) { blocks.push_back(titled(9, 600, 630, BlockKind::planned, "Plan")); });
    // The planned block runs from 10:00 to 10:30 within the logged day, so it opens no gap. An
    // unreviewed entry alone is enough to withhold the completion line.
    EXPECT_FALSE(f.ui.find(QStringLiteral("weekReviewComplete")));
    EXPECT_EQ(f.ui.text(QStringLiteral("weekReviewUnreviewed")), QStringLiteral("1"));

    // The language follows the interface at once.
    ScopedLanguage english(AppLanguage::en);
    EXPECT_EQ(f.ui.find<WorklogOverlay>(QStringLiteral("weekReviewOverlay"))->plainTitle(), l10n(u"Wochenabschluss"));
    // Proves that a translation exists. If l10n handed back the German text, the comparison above
    // would pass without any switch of language.
    EXPECT_NE(l10n(u"Wochenabschluss"), QStringLiteral("Wochenabschluss"));
}

TEST(WeekReviewViewTest, CalendarStatusNeedsTheSelectedCalendarAmongTheListed)
{
    WeekReviewFixture f({});
    CalendarService& calendar = *storeCalendarIntegration(*f.store).calendarService();
    calendar.setAccessState(CalendarAccessState::fullAccess);
    calendar.setAvailableCalendars({CalendarOption{QStringLiteral("cal-1"), QStringLiteral("Arbeit"), QStringLiteral("Konto")}});
    // Access is granted and a calendar is listed, but the selected identifier is not among those
    // listed, so the status still reads as not connected.
    calendar.setSelectedCalendarIdentifier(QStringLiteral("cal-2"));
    EXPECT_EQ(f.ui.text(QStringLiteral("weekReviewCalendarStatus")),
              QStringLiteral("Kalender nicht verbunden · Prüfung anhand vorhandener Einträge."));
    calendar.setSelectedCalendarIdentifier(QStringLiteral("cal-1"));
    // The calendar's name is wrapped in invisible direction isolates on the sheet; they are
    // stripped here because only the wording matters in this test.
    EXPECT_EQ(withoutIsolation(f.ui.text(QStringLiteral("weekReviewCalendarStatus"))),
              QStringLiteral("Kalender verbunden: Arbeit"));
}

// An invitation's title, a calendar's name and a reference may hold a right-to-left override: each
// ends with itself, beside the sheet's own words and times, and a control character leaves no box.
TEST(WeekReviewViewTest, OutsideTitlesAndNamesEndWithThemselves)
{
    TimeBlock invitation = calendarCopy(4, 600, 630);
    // U+202E reverses the text after it until something ends its effect, and U+0007 is a control
    // character with no glyph of its own.
    invitation.title = QString::fromUtf16(u"Termin \u202Eeidi\u0007");
    WeekReviewFixture f({{tuesday, {titled(3, 540, 720, BlockKind::logged, "Support"), invitation}},
                         {wednesday,
                          {titled(5, 480, 570, BlockKind::logged, "Write"),
                           titled(6, 510, 600, BlockKind::logged, "#[\u202EOps] Call")}}});
    CalendarService& calendar = *storeCalendarIntegration(*f.store).calendarService();
    calendar.setAccessState(CalendarAccessState::fullAccess);
    calendar.setAvailableCalendars(
        {CalendarOption{QStringLiteral("cal-1"), QString::fromUtf16(u"Arbeit \u202Ekcol"), QStringLiteral("Konto")}});
    calendar.setSelectedCalendarIdentifier(QStringLiteral("cal-1"));
    QCoreApplication::processEvents();
    auto* sheet = f.ui.find<WorklogOverlay>(QStringLiteral("weekReviewOverlay"));
    ASSERT_TRUE(sheet && sheet->scrollArea()->widget());
    // The pieces are joined without a separator, so a phrase the sheet draws in several parts can
    // still be matched as one run.
    const QString drawn = drawnTextsWithin(*sheet->scrollArea()->widget()).join(QString());
    // U+2068 opens an isolate and U+2069 closes it, which confines the override. In the second
    // text the reference has its own isolate inside the title's, so "Call" and the following dot
    // keep their direction; the brackets of "#[...]" are not drawn.
    for (const char16_t* shown : {u"\u2068Termin \u202Eeidi\u2069", u"\u2068\u2068#\u202EOps\u2069 Call\u2069 · ",
                                  u"Kalender verbunden: \u2068Arbeit \u202Ekcol\u2069"})
        EXPECT_TRUE(drawn.contains(QString::fromUtf16(shown))) << drawn.toStdString();
    EXPECT_FALSE(drawn.contains(QChar(0x0007))) << drawn.toStdString();
    f.ui.picture(QStringLiteral("week-review-direction-override-de"));
    sheet->scrollArea()->verticalScrollBar()->setValue(sheet->scrollArea()->verticalScrollBar()->maximum());
    f.ui.picture(QStringLiteral("week-review-direction-override-end-de"));
}

TEST(WeekReviewViewTest, ALiveSwitchOfTheLookReachesEveryLabelAndSymbol)
{
    WeekReviewFixture f(busyWeek());
    // Setting light first makes the change to dark a real switch, whatever look the window started
    // with.
    f.ui.window.setPalette(Palette::qtPalette(AppearanceLook::light));
    QCoreApplication::processEvents();
    f.ui.window.setPalette(Palette::qtPalette(AppearanceLook::dark));
    QCoreApplication::processEvents();
    // An empty list means nothing kept a colour of the light look; on failure the comparison
    // prints what did.
    EXPECT_EQ(otherLookColours(*f.overlay, AppearanceLook::dark), QStringList());
}

// Every case builds its own fixture, because a click moves the session to another route or ends it
// and the next case needs the review open again.
TEST(WeekReviewViewTest, ButtonsMoveTheReviewThroughTheStore)
{
    {
        WeekReviewFixture f(busyWeek());
        // The gap from 08:00 on tuesday leads to the editor with a change pending in the store,
        // not to an entry that is already there.
        f.ui.click(QStringLiteral("weekReviewGap-2026-03-03-480"));
        EXPECT_EQ(storeWeekReview(*f.store).weekReviewSession()->route, WeekReviewSession::Route::editor);
        EXPECT_EQ(storeSelection(*f.store).selectedDate(), tuesday);
        ASSERT_TRUE(storePendingChanges(*f.store).pendingChange());
    }
    {
        WeekReviewFixture f(busyWeek());
        f.ui.click(QStringLiteral("weekReviewEntry-") + idText(4));
        EXPECT_EQ(storeSelection(*f.store).selectedDate(), tuesday);
        // An existing entry is opened by expanding its block, so the id from the button's name
        // must be the one the editor shows.
        EXPECT_EQ(storeEditors(*f.store).expandedBlockID(), numberedId(4));
        EXPECT_EQ(storeWeekReview(*f.store).weekReviewSession()->route, WeekReviewSession::Route::editor);
    }
    {
        WeekReviewFixture f(busyWeek());
        // A hint leads to the block it is named after, here the pause itself and not the work it
        // overlaps.
        f.ui.click(QStringLiteral("weekReviewHint-pause-") + idText(7));
        EXPECT_EQ(storeSelection(*f.store).selectedDate(), wednesday);
        EXPECT_EQ(storeEditors(*f.store).expandedBlockID(), numberedId(7));
    }
    {
        WeekReviewFixture f(busyWeek());
        f.ui.click(QStringLiteral("weekReviewReport"));
        // The session survives with the report route, which is what allows a later return to the
        // review.
        EXPECT_EQ(storeWeekReview(*f.store).weekReviewSession()->route, WeekReviewSession::Route::report);
        EXPECT_TRUE(storeSheets(*f.store).reportPresented());
    }
    // Both shortcuts have to end the session and remove the sheet, each tried on a fresh fixture
    // since the first one leaves no review to close.
    for (const QKeyCombination key : {QKeyCombination(Qt::Key_Escape), QKeyCombination(Qt::ControlModifier, Qt::Key_W)}) {
        SCOPED_TRACE(QKeySequence(key).toString().toStdString());
        WeekReviewFixture f(busyWeek());
        QTest::keyClick(f.ui.find(QStringLiteral("weekReviewOverlay")), key.key(), key.keyboardModifiers());
        QCoreApplication::processEvents();
        EXPECT_FALSE(storeWeekReview(*f.store).weekReviewSession());
        EXPECT_FALSE(f.ui.find(QStringLiteral("weekReviewOverlay"))) << "no review, nothing shown";
    }
    {
        WeekReviewFixture f(busyWeek());
        f.ui.click(QStringLiteral("weekReviewClose"));
        EXPECT_FALSE(storeWeekReview(*f.store).weekReviewSession());
    }
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
