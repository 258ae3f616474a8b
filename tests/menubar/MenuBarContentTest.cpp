/*
 * Opens the menu bar's day panel on a test store and checks what it shows, where its list scrolls
 * and what its buttons set off. Each test prepares blocks, events and the clock, builds the panel
 * through the fixture, and then finds widgets by object name. Callbacks that would leave the panel
 * only raise counters here, so a click is judged by its count and by the requests left in the
 * store. The calendar's state reaches an open panel through a refresh of the meetings, and many
 * checks depend on whether one ran. The last tests put the content into its window, switch
 * languages and save pictures.
 */
#include "menubar/MenuBarContent.h"

#include "domain/features/ReminderDecision.h"
#include "main-window/ReminderActions.h"
#include "menubar/MenuAgendaList.h"
#include "menubar/MenuAgendaStrip.h"
#include "menubar/MenuBarFixture.h"
#include "menubar/MenuBarPanel.h"
#include "onboarding/model/OnboardingState.h"
#include "store/WorklogStore.h"
#include "store/WorklogStoreDataOperations.h"
#include "store/WorklogStoreEditors.h"
#include "store/WorklogStoreIntroduction.h"
#include "store/WorklogStoreNavigation.h"
#include "store/WorklogStoreReminders.h"
#include "store/WorklogStoreSelection.h"
#include "store/WorklogStoreSettingsRequests.h"
#include "support/DrawnTexts.h"
#include "support/LanguageSwitch.h"
#include "support/WidgetLookup.h"
#include "ui/palette/Palette.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QKeySequence>
#include <QTest>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test::menubar;
using test::namedChild;
using test::shownIn;

// Counts the two calls the panel's tests look at; the other overrides are there only because the
// interface asks for them.
struct RecordedReminders final : ReminderActions {
    int opened = 0;
    int paused = 0;
    void open() override { ++opened; }
    void setEnabled(bool) override {}
    void snooze() override {}
    void pauseToday() override { ++paused; }
};

// Placed in the note of a block or an event, this link is what gives its row a join button.
const QString teams = QStringLiteral("https://teams.live.com/meet/9876543");

CalendarEventSnapshot linked(const char* title, Date start, Date end)
{
    CalendarEventSnapshot e = meeting(title, start, end);
    e.note = teams;
    return e;
}

// The object name of a block's row: a prefix and the row's id, which holds the block's UUID in
// upper case without braces. Tests that need the bare row id cut "agendaRow-" off the front.
QString blockRow(int n)
{
    return QStringLiteral("agendaRow-block-") + test::numberedId(n).toString(QUuid::WithoutBraces).toUpper();
}

// Polls, up to a bound, for a condition that an animation or the event loop brings about.
bool eventually(const std::function<bool()>& condition)
{
    // The condition is tested before the time, so one that already holds returns at once. Between
    // tries qWait runs the event loop for 10 ms; without that no animation would advance and the
    // loop would just run out its three seconds.
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > 3000)
            return false;
        QTest::qWait(10);
    }
    return true;
}

// Motion is reduced by default, so that a list has its final scroll position as soon as the panel
// is open. The one test about the animation turns this off before opening.
struct PanelFixture : LabelFixture {
    RecordedReminders reminders;
    int captures = 0;
    int mains = 0;
    int settings = 0;
    int quits = 0;
    bool reduceMotion = true;
    std::unique_ptr<MenuBarContent> content;

    // The callbacks hold a pointer to the fixture and read or raise its fields when called, so the
    // fixture has to outlive every panel built with them.
    MenuBarContentServices services(bool guidedPreview = false)
    {
        MenuBarContentServices s;
        s.reminders = &reminders;
        s.quickCapture = [this] { ++captures; };
        s.openMain = [this] { ++mains; };
        s.openSettings = [this] { ++settings; };
        s.quit = [this] { ++quits; };
        s.currentCalendar = [] { return Calendar(berlin); };
        s.reduceMotion = [this] { return reduceMotion; };
        s.guidedPreview = guidedPreview;
        return s;
    }

    MenuBarContent& open(Date now, bool guidedPreview = false)
    {
        // The clock is set before the refresh and the refresh runs before the panel is built,
        // because the agenda is worked out for the time of its last refresh. Replacing the content
        // destroys the panel before it: references to its list, rows or buttons end here.
        clock = now;
        meetings->refresh(false, true);
        content = std::make_unique<MenuBarContent>(*store, *meetings, services(guidedPreview));
        content->show();
        content->adjustSize();
        QCoreApplication::processEvents();
        return *content;
    }

    bool shown(const char* name) const { return shownIn(*content, QString::fromUtf8(name)); }

    void savePicture(QWidget& widget, const QString& name)
    {
        // The ASSERT macros need a function returning void and leave only this helper, so the
        // calling test goes on after a failure.
        QDir dir(QCoreApplication::applicationDirPath() + QStringLiteral("/pictures"));
        ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
        ASSERT_TRUE(widget.grab().toImage().save(dir.filePath(name + QStringLiteral(".png"))));
    }
};

TEST_F(PanelFixture, SectionsFollowTheAgendaTheCalendarAndThePreview)
{
    // Nothing today, the calendar connected and fresh.
    open(at(11, 5));
    EXPECT_EQ(namedChild<QLabel>(*content, u"agendaRowCount"_qs).text(), u"0"_qs);
    EXPECT_TRUE(shown("agendaEmpty"));
    EXPECT_FALSE(shown("menuAgendaList"));
    EXPECT_TRUE(shown("agendaNoJoinable"));
    EXPECT_FALSE(shown("agendaStaleNotice"));
    EXPECT_FALSE(shown("agendaChooseCalendar"));
    EXPECT_FALSE(shown("agendaOpenReminder"));
    EXPECT_EQ(namedChild<QLabel>(*content, u"menuAgendaAppName"_qs).text(), u"KavelWorklog"_qs);
    EXPECT_EQ(namedChild<QLabel>(*content, u"menuAgendaClock"_qs).text(), meetings->formatTime(at(11, 5), false));

    // The calendar cannot be read: stale, and no claim about meetings.
    events = std::nullopt;
    // An empty optional stands for a calendar that could not be read, unlike an empty vector,
    // which is a calendar without events. Only the second lets the panel say that there is nothing
    // to join.
    meetings->refresh(false, true);
    ASSERT_TRUE(meetings->isStale());
    EXPECT_TRUE(shown("agendaStaleNotice"));
    EXPECT_FALSE(shown("agendaNoJoinable"));

    // No calendar chosen: the way to choose one, and still no claim.
    events = std::vector<CalendarEventSnapshot>{};
    // This refresh ends the stale state first, so the missing claim about meetings below can only
    // come from the missing calendar.
    meetings->refresh(false, true);
    calendars->setSelectedCalendarIdentifier(std::nullopt);
    EXPECT_TRUE(shown("agendaChooseCalendar"));
    EXPECT_FALSE(shown("agendaNoJoinable"));
    // One click does two things: it leaves a request in the store for the settings to pick up, and
    // it calls the callback that opens them.
    namedChild<QAbstractButton>(*content, u"agendaChooseCalendar"_qs).click();
    EXPECT_TRUE(storeSettingsRequests(*store).requestCalendarSettings());
    EXPECT_EQ(settings, 1);

    // A reminder shows while the store shows it.
    ReminderDecision decision;
    // The slot runs from minute 540 to 565, that is 9:00 to 9:25. The button takes its text from
    // the decision's own title.
    decision.day = Calendar(berlin).startOfDay(wednesday);
    decision.slot.startMinute = 540;
    decision.slot.endMinute = 565;
    // No refresh follows: the open panel takes up the notice as soon as the store has it, and
    // drops it the same way.
    storeReminders(*store).setReminderNotice(decision);
    EXPECT_TRUE(shown("agendaOpenReminder"));
    EXPECT_EQ(namedChild<QAbstractButton>(*content, u"agendaOpenReminder"_qs).text(), decision.title());
    namedChild<QAbstractButton>(*content, u"agendaOpenReminder"_qs).click();
    EXPECT_EQ(reminders.opened, 1);
    storeReminders(*store).setReminderNotice(std::nullopt);
    EXPECT_FALSE(shown("agendaOpenReminder"));

    // The guided preview: its own footer, nothing that leaves the panel.
    open(at(11, 5), true);
    // The calendar is still unchosen at this point, so the button to choose one is missing because
    // of the preview and not for want of a reason to show it.
    EXPECT_TRUE(shown("guidedPreviewFooter"));
    EXPECT_FALSE(shown("menuFooter"));
    EXPECT_FALSE(shown("agendaChooseCalendar"));
    EXPECT_FALSE(shown("guidedMeetingPreviewMessage"));
}

TEST_F(PanelFixture, TheCaptureButtonShowsOnlyInsideTheWorkWindowWhileNothingCoversNow)
{
    // The work window is half open: 8:00 belongs to it and 17:00 does not. Blocks are too: the one
    // from minute 600 to 700 ends at 11:40, and at exactly 11:40 the button is back. Every kind of
    // block hides it while it runs, planned ones, pauses and calendar copies included.
    const struct {
        const char* name;
        Date now;
        std::vector<TimeBlock> blocks;
        bool shown;
    } cases[] = {
        {"at the start minute", at(8), {}, true},
        {"before the start", at(7, 59, 59), {}, false},
        {"at the end minute", at(17), {}, false},
        {"in the last minute", at(16, 59), {}, true},
        {"a logged block", at(11), {block(1, 600, 700)}, false},
        {"a planned block", at(11), {block(1, 600, 700, BlockKind::planned)}, false},
        {"a pause", at(11), {block(1, 600, 700, BlockKind::pause)}, false},
        {"a calendar copy", at(11), {test::asCalendarCopy(block(1, 600, 700), 1)}, false},
        {"a block that ended", at(11, 40), {block(1, 600, 700)}, true},
        {"a day off", at(11, 0, 0, saturday), {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The blocks go on the Berlin date of the case's own time, since one case falls on another
        // day than the rest.
        setBlocks(c.blocks, Calendar(berlin).localDate(c.now));
        open(c.now);
        EXPECT_EQ(shown("captureCurrentActivity"), c.shown);
    }
    // It moves on with the agenda's refresh, not with the clock.
    setBlocks({});
    // 16:59 is inside the window and 17:30 outside, yet moving the clock alone changes nothing
    // until the refresh.
    open(at(16, 59));
    clock = at(17, 30);
    EXPECT_TRUE(shown("captureCurrentActivity"));
    meetings->refresh(false, true);
    EXPECT_FALSE(shown("captureCurrentActivity"));
    open(at(11));
    namedChild<QAbstractButton>(*content, u"captureCurrentActivity"_qs).click();
    EXPECT_EQ(captures, 1);
}

TEST_F(PanelFixture, TheListGrowsWithItsRowsUpToThreeHundredAndOpensAtTheFirstCurrentRow)
{
    // Each row adds 76: 84 for one, 84 + 2 * 76 = 236 for three. Four would need 312 and are held
    // at 300.
    EXPECT_EQ(MenuAgendaList::heightFor(1), 84);
    EXPECT_EQ(MenuAgendaList::heightFor(3), 236);
    EXPECT_EQ(MenuAgendaList::heightFor(4), 300);
    for (const auto& [count, height] : {std::pair{1, 84}, std::pair{3, 236}, std::pair{4, 300}}) {
        std::vector<TimeBlock> blocks;
        for (int i = 0; i < count; ++i)
            blocks.push_back(block(i + 1, 60 * i, 60 * i + 30));
        setBlocks(blocks);
        open(at(11, 5));
        EXPECT_EQ(content->agendaList().height(), height);
    }

    // Twelve rows an hour apart; at 5:10 the row from 5:00 runs.
    std::vector<TimeBlock> blocks;
    for (int i = 0; i < 12; ++i)
        blocks.push_back(block(i + 1, 60 * i, 60 * i + 50));
    setBlocks(blocks);
    // Block 6 runs from 5:00 to 5:50, as the blocks count from 1 and the hours from 0.
    open(at(5, 10));
    MenuAgendaList& list = content->agendaList();
    QWidget* running = list.findChild<QWidget*>(blockRow(6));
    ASSERT_NE(running, nullptr);
    // The middle of the view in the coordinates of the scrolled content, in which the rows have
    // their geometry: the scroll value is the content's y at the top edge of the view.
    const int middle = list.verticalScrollBar()->value() + list.viewport()->height() / 2;
    EXPECT_NEAR(running->geometry().center().y(), middle, 2);
    EXPECT_TRUE(shownIn(*running, u"agendaRowNow"_qs));

    // Only rows to come: the first of them; past only: the top.
    open(at(5, 55));
    // 5:55 falls in the gap between block 6, over at 5:50, and block 7 from 6:00. The list is
    // fetched anew because opening replaced the panel that the earlier reference points into.
    MenuAgendaList& later = content->agendaList();
    ASSERT_NE(later.findChild<QWidget*>(blockRow(7)), nullptr);
    EXPECT_NEAR(later.findChild<QWidget*>(blockRow(7))->geometry().center().y(),
                later.verticalScrollBar()->value() + later.viewport()->height() / 2, 2);
    open(at(23, 30));
    EXPECT_EQ(content->agendaList().verticalScrollBar()->value(), 0);
}

TEST_F(PanelFixture, ALongAgendaBuildsOnlyTheRowsNearTheViewAndKeepsWhatShowsInPlace)
{
    // Sixty ten-minute rows from 7:00; at 12:05 the thirty-first runs.
    std::vector<TimeBlock> blocks;
    for (int i = 0; i < 60; ++i)
        blocks.push_back(block(i + 1, 420 + 10 * i, 430 + 10 * i));
    setBlocks(blocks);
    open(at(12, 5));
    MenuAgendaList& list = content->agendaList();
    QScrollBar& bar = *list.verticalScrollBar();
    const std::vector<MenuAgendaRow>& rows = list.rows();
    ASSERT_EQ(rows.size(), 60u);
    // The list knows all sixty rows but has widgets for fewer than half of them. For a row without
    // a widget rowView gives null, which callers have to expect.
    EXPECT_LT(list.builtRows(), 30u) << "only the rows around the view";
    MenuAgendaRowView* running = list.rowView(rows[30].id);
    ASSERT_NE(running, nullptr);
    EXPECT_NEAR(running->geometry().center().y(), bar.value() + list.viewport()->height() / 2, 2);
    EXPECT_EQ(list.rowView(rows[0].id), nullptr);

    // A little up: rows come above that are lower than the place they held, and the row at the
    // top of the view before moves down by exactly the distance scrolled.
    std::size_t top = 0;
    // Finds the first row that has a widget and reaches into the view, skipping those not built
    // and those that end above the top edge. Its distance from that edge is the measure for the
    // scroll below.
    while (!list.rowView(rows[top].id) || list.rowView(rows[top].id)->geometry().bottom() < bar.value())
        ++top;
    const int offset = list.rowView(rows[top].id)->y() - bar.value();
    const int step = list.viewport()->height() / 4;
    const std::size_t before = list.builtRows();
    bar.setValue(bar.value() - step);
    ASSERT_GT(list.builtRows(), before) << "the step brings rows to build";
    // Rows built above may turn out lower than the space kept for them, which shifts everything
    // beneath. The bar is read again because its value has to shift along: with an offset of -10
    // and a step of 75 the row must now stand at 65, whatever the content's height has become.
    EXPECT_EQ(list.rowView(rows[top].id)->y() - bar.value(), offset + step);

    // To the end: the last rows are there.
    bar.setValue(bar.maximum());
    // The last row has to be built, end inside the view and leave at most 20 below it, so no space
    // kept for unbuilt rows remains at the end.
    ASSERT_NE(list.rowView(rows.back().id), nullptr);
    EXPECT_LE(list.rowView(rows.back().id)->geometry().bottom(), bar.value() + list.viewport()->height());
    EXPECT_GE(list.rowView(rows.back().id)->geometry().bottom(), bar.value() + list.viewport()->height() - 20);
}

TEST_F(PanelFixture, PointingAtACapsuleHighlightsItsRowAndCentresItWithAShortAnimation)
{
    std::vector<TimeBlock> blocks;
    for (int i = 0; i < 12; ++i)
        blocks.push_back(block(i + 1, 60 * i, 60 * i + 50));
    setBlocks(blocks);
    // Set before opening, and the starting position is read only after it, so the comparison below
    // is about the hover alone.
    reduceMotion = false;
    open(at(9, 10));
    MenuAgendaList& list = content->agendaList();
    const int before = list.verticalScrollBar()->value();
    // Block 12 is the row from 11:00, the last one. Being last, it cannot reach the middle of the
    // view, so the scroll ends at the bar's maximum.
    const QString eleven = blockRow(12).mid(QStringLiteral("agendaRow-").size());
    content->setHoveredAgendaRowID(eleven);
    // The highlight and the strip's hover change within the call itself, while the scrolling waits
    // for the event loop. That is why the bar still has its old value two checks further on.
    EXPECT_EQ(list.rowView(eleven)->findChild<QWidget*>(u"agendaRowTitle"_qs)->font().weight(), QFont::Bold);
    EXPECT_EQ(content->agendaStrip().hoveredRowID(), eleven);
    // Animated: not there at once, there after the ease-out.
    EXPECT_EQ(list.verticalScrollBar()->value(), before);
    EXPECT_TRUE(eventually([&] { return list.verticalScrollBar()->value() == list.verticalScrollBar()->maximum(); }));
    // Leaving takes the highlight but not the place.
    content->setHoveredAgendaRowID(std::nullopt);
    EXPECT_EQ(list.rowView(eleven)->findChild<QWidget*>(u"agendaRowTitle"_qs)->font().weight(), QFont::Medium);
    EXPECT_EQ(list.verticalScrollBar()->value(), list.verticalScrollBar()->maximum());
}

TEST_F(PanelFixture, JoinButtonsWaitForAFreshAgendaOnlyWhereTheyCarryAnEvent)
{
    // At 9:10 the first block is running, the second ended at 8:30 and the event is still to come
    // at 10:00. All three carry the same link, so their buttons differ only by time and origin.
    TimeBlock own = block(1, 540, 600);
    own.note = teams;
    TimeBlock past = block(2, 480, 510);
    past.note = teams;
    setBlocks({own, past});
    events = std::vector{linked("Planning", at(10), at(11))};
    open(at(9, 10));
    const QString event = u"joinEntry-event-"_qs;
    // The id of an event's row is not spelled out here, so its button is found by the start of its
    // name. The agenda holds a single event, which makes the match unique.
    QPushButton* eventJoin = nullptr;
    for (auto* button : content->findChildren<QPushButton*>()) {
        if (button->objectName().startsWith(event))
            eventJoin = button;
    }
    ASSERT_NE(eventJoin, nullptr);
    const QString ownID = blockRow(1).mid(QStringLiteral("agendaRow-").size());
    const QString pastID = blockRow(2).mid(QStringLiteral("agendaRow-").size());
    auto& ownJoin = namedChild<QPushButton>(*content, QStringLiteral("joinEntry-") + ownID);
    auto& pastJoin = namedChild<QPushButton>(*content, QStringLiteral("joinEntry-") + pastID);
    EXPECT_TRUE(eventJoin->isEnabled());
    EXPECT_EQ(ownJoin.text(), l10n(u"Meeting beitreten"));
    // A row that is over keeps its link, but as a button without text whose tooltip says what it
    // does. The running row names the service there instead.
    EXPECT_TRUE(pastJoin.text().isEmpty());
    EXPECT_EQ(pastJoin.toolTip(), l10n(u"Meeting-Link öffnen"));
    EXPECT_EQ(ownJoin.toolTip(), u"Microsoft Teams"_qs);
    EXPECT_FALSE(shown("agendaNoJoinable"));

    events = std::nullopt;
    meetings->refresh(false, true);
    ASSERT_TRUE(meetings->isStale());
    // The buttons are looked up again, so that the check does not depend on the earlier widgets
    // outliving the refresh. The block's own button stays enabled, as its link comes from the log
    // and not from the calendar.
    for (auto* button : content->findChildren<QPushButton*>()) {
        if (button->objectName().startsWith(event)) {
            EXPECT_FALSE(button->isEnabled());
        }
    }
    EXPECT_TRUE(namedChild<QPushButton>(*content, QStringLiteral("joinEntry-") + ownID).isEnabled());

    // The preview only explains itself.
    open(at(9, 10), true);
    // In the preview the click ends in a message inside the panel, which says what the button
    // would do in the real app.
    namedChild<QPushButton>(*content, QStringLiteral("joinEntry-") + ownID).click();
    EXPECT_EQ(content->guidedPreviewMessage(),
              l10n(u"In the real app, this button opens the supported meeting link in your browser."));
    EXPECT_TRUE(shown("guidedMeetingPreviewMessage"));
}

TEST_F(PanelFixture, ABlockRowSelectsTodayExpandsTheBlockAndOpensTheMainWindow)
{
    setBlocks({block(1, 540, 600)});
    events = std::vector{meeting("Planning", at(10), at(11))};
    // Another day is selected beforehand, two days back; otherwise the check that a click selects
    // today would hold without the click doing anything.
    storeNavigation(*store).selectDay(at(9, 0, 0, wednesday.addDays(-2)));
    open(at(9, 10));
    const QString id = blockRow(1).mid(QStringLiteral("agendaRow-").size());
    // An event row's body does nothing.
    for (auto* body : content->findChildren<QAbstractButton*>()) {
        if (body->objectName().startsWith(u"agendaRowBody-event-"_qs))
            QTest::mouseClick(body, Qt::LeftButton);
    }
    EXPECT_EQ(mains, 0);
    auto& body = namedChild<QAbstractButton>(*content, QStringLiteral("agendaRowBody-") + id);
    QTest::mouseClick(&body, Qt::LeftButton);
    EXPECT_TRUE(store->calendar().isSameDay(storeSelection(*store).selectedDate(), at(9, 10)));
    // The expanded block is named by its UUID in the store, not by the row's id with its "block-"
    // prefix.
    EXPECT_EQ(storeEditors(*store).expandedBlockID(), test::numberedId(1));
    EXPECT_EQ(mains, 1);

    // While the log is busy the body cannot be clicked.
    storeDataOperations(*store).setDataOperationActive(true);
    EXPECT_FALSE(namedChild<QAbstractButton>(*content, QStringLiteral("agendaRowBody-") + id).isEnabled());
    storeDataOperations(*store).setDataOperationActive(false);
}

TEST_F(PanelFixture, TheFooterLinksSetTheirRequestOpenSettingsAndQuitThroughTheGuard)
{
    open(at(11, 5));
    QMenu& menu = content->settingsMenu();
    // Actions are triggered by name without showing the menu, since an open popup would wait for
    // input.
    const auto trigger = [&menu](const char* name) { menu.findChild<QAction*>(QString::fromUtf8(name))->trigger(); };
    trigger("agendaMenuBarSettings");
    EXPECT_TRUE(storeSettingsRequests(*store).requestMenuBarSettings());
    trigger("agendaMeetingSettings");
    EXPECT_TRUE(storeSettingsRequests(*store).requestMeetingSettings());
    trigger("agendaPauseReminders");
    EXPECT_EQ(reminders.paused, 1);
    // Cleared by hand, so that the checks below can tell that neither of the two general ways into
    // the settings sets it again.
    storeSettingsRequests(*store).setRequestMenuBarSettings(false);
    trigger("agendaAllSettings");
    namedChild<QAbstractButton>(*content, u"agendaSettings"_qs).click();
    // Four ways lead to the settings: the menu bar, meeting and general actions and the button in
    // the footer. Pausing the reminders does not count among them.
    EXPECT_EQ(settings, 4);
    EXPECT_FALSE(storeSettingsRequests(*store).requestMenuBarSettings());
    EXPECT_FALSE(storeSettingsRequests(*store).requestCalendarSettings());

    namedChild<QAbstractButton>(*content, u"agendaOpenMain"_qs).click();
    EXPECT_EQ(mains, 1);
    namedChild<QAbstractButton>(*content, u"agendaQuickCapture"_qs).click();
    EXPECT_EQ(captures, 1);
    namedChild<QAbstractButton>(*content, u"agendaQuit"_qs).click();
    EXPECT_EQ(quits, 1);

    auto& titles = namedChild<QCheckBox>(*content, u"agendaShowTitles"_qs);
    ASSERT_TRUE(titles.isChecked());
    // The box starts checked, so one click switches the titles off, and the change goes straight
    // to the meetings' setting.
    titles.click();
    EXPECT_FALSE(meetings->showsTitles());
}

TEST_F(PanelFixture, TheWindowIsTitledForTestsClosesOnEscapeAndStaysOnScreen)
{
    MenuBarPanel panel(*store, *meetings, services());
    panel.open();
    ASSERT_TRUE(panel.isOpen());
    EXPECT_EQ(panel.window()->windowTitle(), QStringLiteral("KavelWorklog \u00B7 ") + l10n(u"Heute"));
    EXPECT_TRUE(panel.window()->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(panel.window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(panel.window()->width(), 470);
    // Closed with the keys every secondary window closes with.
    for (const QKeyCombination keys : {QKeyCombination(Qt::Key_Escape), QKeyCombination(Qt::ControlModifier, Qt::Key_W)}) {
        SCOPED_TRACE(QKeySequence(keys).toString().toStdString());
        panel.open();
        ASSERT_TRUE(panel.isOpen());
        // Window shortcuts in Qt work only in the active window, so the keys wait until the panel
        // is active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(panel.window()));
        QTest::keyClick(panel.window(), keys.key(), keys.keyboardModifiers());
        EXPECT_TRUE(eventually([&] { return !panel.isOpen(); }));
    }

    const QRect screen(0, 0, 1920, 1080);
    const QSize size(470, 600);
    // The panel is centred on the icon and kept on the screen. Below the icon at 1800 it would
    // reach past the right edge, so x becomes 1920 - 470 = 1450. Under the icon at the bottom
    // there is no room, so it goes above: 1058 - 600 = 458.
    EXPECT_EQ(MenuBarPanel::placement(QRect(1800, 0, 22, 22), {}, size, screen), QPoint(1450, 22));
    EXPECT_EQ(MenuBarPanel::placement(QRect(900, 1058, 22, 22), {}, size, screen), QPoint(675, 458));
    // Without an icon the pointer takes its place. At (10, 10) x would be negative and becomes 0,
    // and y is one below the pointer. At (1000, 1000) x is 1000 - 235 = 765, and the panel moves
    // above: 1000 - 600 = 400.
    EXPECT_EQ(MenuBarPanel::placement({}, QPoint(10, 10), size, screen), QPoint(0, 11));
    EXPECT_EQ(MenuBarPanel::placement({}, QPoint(1000, 1000), size, screen), QPoint(765, 400));
}

// The panel open when the introduction ends shows the day's own content at once, and the one open
// when it begins shows the practice.
TEST_F(PanelFixture, ThePanelFollowsTheIntroductionBeginningAndEndingWhileItShows)
{
    auto intro = std::make_shared<OnboardingState>(nullptr);
    intro->setIsPresented(true);
    storeIntroduction(*store).setIntroduction(intro);
    MenuBarPanel panel(*store, *meetings, services());
    // The factory is set before opening, because the introduction is already showing and the panel
    // needs the practice at once. The label belongs to the parent it is given, as usual in Qt.
    panel.practiceContent = [](QWidget* parent) {
        auto* practice = new QLabel(u"practice"_qs, parent);
        practice->setObjectName(u"practiceMenuDemo"_qs);
        return practice;
    };
    panel.open();
    ASSERT_TRUE(panel.isOpen());
    EXPECT_TRUE(shownIn(*panel.window(), u"practiceMenuDemo"_qs));
    EXPECT_EQ(panel.content(), nullptr);

    intro->setIsPresented(false);
    // Widgets given to deleteLater go only when their deferred delete event is handled, which
    // processEvents does not do here. Sending those events makes sure that the old practice is
    // really gone before it is searched for.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    ASSERT_TRUE(panel.isOpen());
    EXPECT_EQ(panel.window()->findChild<QWidget*>(u"practiceMenuDemo"_qs), nullptr);
    ASSERT_NE(panel.content(), nullptr);
    EXPECT_TRUE(panel.content()->isVisibleTo(panel.window()));
    // The window has taken the size of its new content and does not keep that of the practice.
    EXPECT_EQ(panel.window()->size(), panel.window()->sizeHint());

    intro->setIsPresented(true);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(shownIn(*panel.window(), u"practiceMenuDemo"_qs));
    EXPECT_EQ(panel.content(), nullptr);
}

// The panel open while the language changes reads and looks as one opened in the new language.
TEST_F(PanelFixture, ThePanelFollowsALanguageSwitchWhileItShows)
{
    TimeBlock own = block(1, 540, 600);
    own.note = teams;
    setBlocks({block(2, 480, 530), own, block(3, 600, 630, BlockKind::pause)});
    events = std::vector{linked("Planning", at(10), at(11)), meeting("Lunch", at(12), at(13))};
    // The clock and the agenda are set without the fixture's open, since the panels are built by
    // the function handed to the helper below.
    clock = at(9, 10);
    meetings->refresh(false, true);
    for (AppearanceLook look : {AppearanceLook::light, AppearanceLook::dark}) {
        test::expectFollowsLanguageSwitch(
            [&]() -> std::shared_ptr<QWidget> {
                auto panel = std::make_shared<MenuBarContent>(*store, *meetings, services());
                panel->setPalette(Palette::qtPalette(look));
                panel->show();
                panel->adjustSize();
                return panel;
            },
            AppLanguage::de, QStringLiteral("menubar-panel-language-switch-") + toText(look));
    }
}

TEST_F(PanelFixture, PicturesInBothLooks)
{
    TimeBlock own = block(1, 540, 600);
    own.title = QStringLiteral("Sprint review with a title long enough to need a second line and more");
    own.note = teams;
    setBlocks({block(2, 480, 530), own, block(3, 600, 630, BlockKind::pause)});
    events = std::vector{linked("Planning", at(10), at(11)), meeting("<b>Lunch</b>", at(12), at(13))};
    for (AppearanceLook look : {AppearanceLook::light, AppearanceLook::dark}) {
        open(at(9, 10));
        content->setPalette(Palette::qtPalette(look));
        // Hovering the pause brings the highlighted look of a row into the picture as well.
        content->setHoveredAgendaRowID(blockRow(3).mid(QStringLiteral("agendaRow-").size()));
        QCoreApplication::processEvents();
        const QImage picture = content->grab().toImage();
        savePicture(*content, QStringLiteral("menubar-panel-") + toText(look));
        // The picture is addressed in device pixels: at a ratio of 2 the point (3, 3) is found at
        // (6, 6). It lies near the corner, where only the panel's background shows.
        const qreal ratio = picture.devicePixelRatio();
        EXPECT_EQ(picture.pixelColor(QPoint(3, 3) * ratio).name(), Palette::paper.resolve(look).name());
    }
    // Titles are outside input: markup in one is shown as written, in the row and in its tooltip.
    QWidget* lunch = nullptr;
    for (auto* body : content->findChildren<QAbstractButton*>()) {
        if (body->objectName().startsWith(u"agendaRowBody-event-"_qs) && body->toolTip().contains(u"Lunch"_qs))
            lunch = body;
    }
    ASSERT_NE(lunch, nullptr);
    const QString tip = u"<b>Lunch</b> \u00B7 "_qs + meetings->formatTime(at(12), false) + u'\u2013'
                        + meetings->formatTime(at(13), false);
    // The tooltip is rich text, so the title has to be escaped to appear as written. The isolation
    // marks are taken out for this comparison; the next check looks for them around the title,
    // where they keep its writing direction from reordering the times.
    EXPECT_EQ(test::withoutIsolation(lunch->toolTip()), u"<qt>"_qs + tip.toHtmlEscaped() + u"</qt>"_qs);
    EXPECT_TRUE(lunch->toolTip().contains(u"\u2068&lt;b&gt;Lunch&lt;/b&gt;\u2069 \u00B7 "_qs))
        << "the title ends before the times: " << lunch->toolTip().toStdString();
    EXPECT_EQ(namedChild<QLabel>(*lunch, u"agendaRowTitle"_qs).text(), u"<b>Lunch</b>"_qs);
    // A label left to detect its format would read the tags as formatting, so plain text has to be
    // set explicitly.
    EXPECT_EQ(namedChild<QLabel>(*lunch, u"agendaRowTitle"_qs).textFormat(), Qt::PlainText);
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
