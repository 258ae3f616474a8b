// The onboarding window driven as a user does: the invitation, the stations' gates, moving
// between them, and both ways out of the summary over a real store file and backup folder.
#include "OnboardingFixture.h"

#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/TranslationCatalog.h"
#include "onboarding/StationGuide.h"
#include "store/WorklogStoreBanners.h"
#include "store/WorklogStoreBlockEdits.h"
#include "store/WorklogStoreCalendarIntegration.h"
#include "store/WorklogStoreDemo.h"
#include "store/WorklogStorePendingChanges.h"
#include "store/WorklogStorePractice.h"
#include "store/WorklogStoreSaving.h"
#include "store/WorklogStoreSchedules.h"
#include "store/WorklogStoreSheets.h"
#include "store/WorklogStoreTemplates.h"
#include "support/WidgetLookup.h"
#include "settings/RadioChoice.h"
#include "ui/controls/ControlAccessibility.h"
#include "ui/controls/KavelButton.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QScrollBar>
#include <QScrollArea>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;

// Adds an English interface to the fixture and small readers for the window's texts and buttons.
// The tests act through widgets where the user's path matters and through the practice store where
// only its effect on the window does, then read the practice and the real store separately.
class OnboardingViewTest : public OnboardingFixture {
protected:
    void SetUp() override
    {
        // The store is built first and English set after it; TearDown goes the other way round, so
        // view and store are gone before the language they were shown in is given back.
        OnboardingFixture::SetUp();
        language = std::make_unique<ScopedLanguage>(AppLanguage::en);
    }
    void TearDown() override
    {
        OnboardingFixture::TearDown();
        language.reset();
    }

    QString text(const QString& name) const
    {
        auto* button = find<QAbstractButton>(name);
        // A missing button reads as empty text, so the comparison fails with both texts shown and
        // nothing is dereferenced.
        return button ? button->text() : QString();
    }
    // Needs a page that has the Next button, as the pointer is used unchecked.
    bool nextEnabled() const { return find(QStringLiteral("onboardingNext"))->isEnabled(); }
    // Starts the tour and walks to the station with Next.
    void walkTo(int station)
    {
        // Skipped when the tour already runs, so a test can walk on from one station to a later
        // one.
        if (!flow().practising())
            click(QStringLiteral("onboardingSetup"));
        // Goes forward only and ends when the station is reached, so the gates on the way have to
        // be open before the call; a station that holds Next has to be passed by hand.
        while (introduction().station() < station)
            click(QStringLiteral("onboardingNext"));
        ASSERT_EQ(introduction().station(), station);
    }
    // The texts of every label in the view.
    QStringList labels() const
    {
        QStringList texts;
        for (QLabel* label : view->findChildren<QLabel*>())
            if (label->isVisibleTo(view.get()))
                texts << label->text();
        return texts;
    }

    std::unique_ptr<ScopedLanguage> language;
};

TEST_F(OnboardingViewTest, TheInvitationStartsOrResumesAndStartingAgainClearsTheProgress)
{
    // Station 0 means no progress and offers Start; station 2 offers Resume and, as the only one
    // of the two, the restart button.
    const struct {
        int station;
        const char16_t* start;
        bool restart;
    } rows[] = {{0, u"Start guided onboarding", false}, {2, u"Resume guided onboarding", true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.station);
        introduction().setStation(row.station);
        open();
        EXPECT_TRUE(showing(QStringLiteral("onboardingInvitation")));
        EXPECT_EQ(text(QStringLiteral("onboardingSetup")), QString::fromUtf16(row.start));
        EXPECT_EQ(showing(QStringLiteral("onboardingRestart")), row.restart);
        EXPECT_EQ(view->focusWidget(), find(QStringLiteral("onboardingSetup")));
        // No practice exists yet, so the window is tied to no store and carries the plain program
        // name.
        EXPECT_EQ(sessionStore, nullptr);
        EXPECT_EQ(sessionTitle, QStringLiteral("KavelWorklog"));
    }
    // Gives the restart something to clear: station 2 is left from the last row, and with progress
    // recorded besides, the zero and the empty set below are the restart's doing.
    introduction().record(false);
    click(QStringLiteral("onboardingRestart"));
    EXPECT_EQ(introduction().station(), 0);
    EXPECT_TRUE(introduction().completed().empty());
    EXPECT_TRUE(flow().practising());
    EXPECT_TRUE(showing(QStringLiteral("onboardingOverview")));
}

// The invitation's two buttons show whole, one line each, from the smallest window the program
// allows to a large one in every language; where the column is too narrow for both side by side
// they stand one above the other, never over each other.
TEST_F(OnboardingViewTest, TheInvitationsButtonsShowWholeAtEveryWindowSizeInEveryLanguage)
{
    for (AppLanguage each : {AppLanguage::en, AppLanguage::de, AppLanguage::fr, AppLanguage::pl}) {
        const ScopedLanguage shown(each);
        for (const QSize size : {QSize(920, 680), QSize(1440, 900)}) {
            SCOPED_TRACE(toText(each).toStdString() + " at " + std::to_string(size.width()));
            open(size);
            auto* start = find<KavelButton>(QStringLiteral("onboardingSetup"));
            auto* skip = find<KavelButton>(QStringLiteral("onboardingSkip"));
            ASSERT_NE(start, nullptr);
            ASSERT_NE(skip, nullptr);
            EXPECT_EQ(start->text(), l10n(u"Start guided onboarding"));
            EXPECT_EQ(skip->text(), l10n(u"No thanks \u2014 open the app"));
            // The buttons ask for no more room than the window has.
            EXPECT_EQ(view->size(), size);
            const QRect window = view->rect();
            QRect placed[2];
            int i = 0;
            for (KavelButton* button : {start, skip}) {
                ASSERT_TRUE(button->isVisibleTo(view.get()));
                // Whole on one line: as wide as its text and padding ask.
                EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
                // Both rectangles are brought into the view's coordinates, as a button's own
                // position counts from its parent and could not be compared with the window or the
                // other button.
                placed[i] = QRect(button->mapTo(view.get(), QPoint(0, 0)), button->size());
                EXPECT_TRUE(window.contains(placed[i])) << button->text().toStdString();
                ++i;
            }
            // QRect's right() is the last column inside: a button at 0 with width 100 has right()
            // 99, so one starting at 100 neither intersects it nor breaks the strict less-than
            // below.
            EXPECT_FALSE(placed[0].intersects(placed[1]));
            // Reading order stays: the start button first, before or above the other.
            EXPECT_TRUE(placed[0].right() < placed[1].left() || placed[0].bottom() < placed[1].top());
            savePicture(*view, QStringLiteral("onboarding-invitation-%1-%2").arg(toText(each)).arg(size.width()));
        }
    }
}

// Each station opens at its top, its heading in view, also where the keyboard lands on a choice
// further down (the calendar the setup station waits for) in the smallest window.
TEST_F(OnboardingViewTest, EachStationOpensAtItsTop)
{
    // Set before the view opens: with full access the setup station lists the calendars, where
    // otherwise it would ask to connect.
    calendars->access = CalendarAccessState::fullAccess;
    for (AppLanguage each : {AppLanguage::fr, AppLanguage::de}) {
        calendars->calendars = {{QStringLiteral("work"), QStringLiteral("Work"), std::nullopt}};
        const ScopedLanguage shown(each);
        SCOPED_TRACE(toText(each).toStdString());
        // The pass before ended on the last station, so without this the second language would
        // resume there and not start at station 0.
        introduction().restartProgress();
        open(QSize(920, 620));
        click(QStringLiteral("onboardingSetup"));
        for (int station = 0; station < 4; ++station) {
            SCOPED_TRACE(station);
            if (station > 0) {
                // Return on Next, which holds the focus, as the keyboard goes through the tour.
                ASSERT_EQ(view->focusWidget(), find(QStringLiteral("onboardingNext")));
                QTest::keyClick(view->focusWidget(), Qt::Key_Return);
                settle();
            }
            ASSERT_EQ(introduction().station(), station);
            if (station == 1) {
                // The keyboard lands on the calendar choice, and a later listing (the system's
                // calendars come in one after the other) rebuilds that choice under it.
                CalendarService& service = *storeCalendarIntegration(*practice()).calendarService();
                // The list arrives in its own time. Waiting for the end of loading alone could
                // succeed before loading has begun, so the one calendar has to be there as well.
                ASSERT_TRUE(eventually([&] { return !service.isLoadingCalendars() && service.availableCalendars().size() == 1; }));
                settle();
                ASSERT_NE(view->focusWidget(), nullptr);
                // The focus sits on an option inside the picker, so the picker is compared with
                // the focused widget's parent.
                ASSERT_EQ(view->focusWidget()->parentWidget(), find(QStringLiteral("calendarPicker")));
                std::vector<CalendarOption> listed = service.availableCalendars();
                listed.push_back({QStringLiteral("home"), QStringLiteral("Home"), QString()});
                // The longer list goes straight to the service, not into the test's calendar data,
                // so the picker rebuilds its options at once; the focus must still be inside it
                // after that.
                service.setAvailableCalendars(listed);
                settle();
                ASSERT_NE(view->focusWidget(), nullptr);
                EXPECT_EQ(view->focusWidget()->parentWidget(), find(QStringLiteral("calendarPicker")));
            }
            settle();
            QWidget* title = find(QStringLiteral("onboardingStationTitle"));
            ASSERT_NE(title, nullptr);
            for (QScrollArea* scroll : view->findChildren<QScrollArea*>()) {
                // Scroll areas of pages that are not showing are left out: their position says
                // nothing about the station on screen.
                if (scroll->isVisibleTo(view.get())) {
                    EXPECT_EQ(scroll->verticalScrollBar()->value(), 0) << scroll->widget()->metaObject()->className();
                }
            }
            savePicture(*view, QStringLiteral("onboarding-station-%1-%2").arg(toText(each)).arg(station));
            if (station == 1) {
                // Past the calendar gate as the keyboard goes: Down picks "no calendar".
                ASSERT_NE(view->focusWidget(), nullptr);
                // This also moves the focus on to Next, which the next round's first assertion
                // requires before it presses Return.
                QTest::keyClick(view->focusWidget(), Qt::Key_Down);
                settle();
            }
        }
        // The view goes first, as it shows the practice that is dropped next; with the practice
        // gone and the introduction inactive, the next language begins at the invitation again.
        view.reset();
        introduction().setPractice(nullptr);
        introduction().setActive(false);
    }
}

TEST_F(OnboardingViewTest, TabGoesThroughTheButtonsOfTheInvitationAndTheSummaryInReadingOrder)
{
    const auto tabsThrough = [this](const QStringList& names) {
        // The first name is where the focus already stands, so three names send two Tabs.
        for (qsizetype i = 1; i < names.size(); ++i) {
            QTest::keyClick(view->focusWidget(), Qt::Key_Tab);
            settle();
            ASSERT_NE(view->focusWidget(), nullptr);
            EXPECT_EQ(view->focusWidget()->objectName(), names[i]) << "after " << names[i - 1].toStdString();
        }
    };
    // Progress at station 2 brings the restart button onto the invitation, which gives the Tab
    // order its third stop.
    introduction().setStation(2);
    open();
    ASSERT_EQ(view->focusWidget(), find(QStringLiteral("onboardingSetup")));
    tabsThrough({QStringLiteral("onboardingSetup"), QStringLiteral("onboardingSkip"), QStringLiteral("onboardingRestart")});

    click(QStringLiteral("onboardingSetup"));
    click(QStringLiteral("exitOnboarding"));
    ASSERT_EQ(view->focusWidget(), find(QStringLiteral("onboardingKeep")));
    tabsThrough({QStringLiteral("onboardingKeep"), QStringLiteral("onboardingDiscardAll"),
                 QStringLiteral("onboardingContinue")});
}

// The summary's buttons read as their texts are written: the "&" in them is no shortcut mark.
TEST_F(OnboardingViewTest, TheSummarysButtonsShowTheirAmpersand)
{
    introduction().setStation(2);
    open();
    click(QStringLiteral("onboardingSetup"));
    click(QStringLiteral("exitOnboarding"));
    // The summary stays open while the language changes under it, so the texts must follow without
    // a new view; settle() lets that happen before they are read.
    for (const AppLanguage shown : {AppLanguage::en, AppLanguage::de}) {
        ScopedLanguage scoped(shown);
        settle();
        // In a Qt button's text a single "&" marks a shortcut and "&&" draws one "&", so the raw
        // text may differ from what the user reads and is turned into the shown label before
        // comparing.
        EXPECT_EQ(test::shownLabel(find<QAbstractButton>(QStringLiteral("onboardingKeep"))->text()),
                  l10n(u"Keep selected settings & open app"));
        EXPECT_EQ(test::shownLabel(find<QAbstractButton>(QStringLiteral("onboardingDiscardAll"))->text()),
                  l10n(u"Discard everything & open app"));
    }
}

TEST_F(OnboardingViewTest, DecliningClosesTheIntroductionForGoodAndWithdrawsTheDemoOffer)
{
    // Offered beforehand, so that the false further down is the work of declining and not the
    // starting state.
    storeDemo(*store).setStartupDemoOffered(true);
    open();
    click(QStringLiteral("onboardingSkip"));
    EXPECT_FALSE(introduction().isPresented());
    // Read from the defaults and not from the introduction, so it shows what a next start would
    // find.
    EXPECT_EQ(defaults.stringValue(OnboardingState::statusKey), OnboardingState::completeStatus);
    EXPECT_FALSE(storeDemo(*store).startupDemoOffered());
    EXPECT_EQ(practice(), nullptr);
}

TEST_F(OnboardingViewTest, BeginningTiesTheWindowToThePracticeAndTypesTheRealCoreHours)
{
    // Minutes since midnight: 450 is 7 * 60 + 30, or 07:30, and 960 is 16:00, the texts the setup
    // fields show further down.
    storeSchedules(*store).setCoreHours(450, 960, fixture.clock);
    open();
    click(QStringLiteral("onboardingSetup"));
    ASSERT_NE(practice(), nullptr);
    // Compares addresses: the window must be tied to the practice store itself, not to the main
    // store or a second practice.
    EXPECT_EQ(sessionStore.get(), practice());
    EXPECT_EQ(sessionTitle, TranslationCatalog::render(l10nMessage(u"KavelWorklog \u00B7 Practice"), AppLanguage::en));
    EXPECT_EQ(find<QLabel>(QStringLiteral("onboardingStep"))->text(), QStringLiteral("Step 1 of 4 \u00B7 Meet KavelWorklog"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("onboardingRemaining"))->text(), QStringLiteral("About 3 min left"));
    EXPECT_EQ(view->focusWidget(), find(QStringLiteral("onboardingNext")));
    click(QStringLiteral("onboardingNext"));
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("onboardingStart"))->text(), QStringLiteral("07:30"));
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("onboardingEnd"))->text(), QStringLiteral("16:00"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("onboardingRemaining"))->text(), QStringLiteral("About 2 min left"));
    // The real store keeps its hours whatever the practice does.
    EXPECT_EQ(storeSchedules(*store).coreStartMinute(), 450);
}

TEST_F(OnboardingViewTest, TheSetupStationTakesOnlyHoursAtLeastThirtyMinutesApartWithinTheDay)
{
    // Rows without hours are refused. 09:00 to 09:29 is 569 - 540 = 29 minutes and fails, while
    // 09:30 gives exactly 30 and passes. 24:00 counts as 1440 and is accepted as an end, but from
    // 24:00 to 24:00 is no time at all.
    const struct {
        const char* start;
        const char* end;
        std::optional<std::pair<int, int>> hours;
    } rows[] = {
        {"8:00", "17:00", std::pair{480, 1020}}, {"09:00", "09:29", std::nullopt}, {"09:00", "09:30", std::pair{540, 570}},
        {"00:00", "24:00", std::pair{0, 1440}}, {"24:00", "24:00", std::nullopt}, {"17:00", "08:00", std::nullopt},
        {"", "17:00", std::nullopt},            {"9.00", "17:00", std::nullopt},
    };
    open();
    walkTo(1);
    // The hours the practice has already: accepted, and nothing counts as chosen.
    QTest::keyClick(find(QStringLiteral("onboardingEnd")), Qt::Key_Return);
    settle();
    EXPECT_FALSE(showing(QStringLiteral("onboardingError")));
    EXPECT_FALSE(flow().hoursChosen());
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.start) + "-" + row.end);
        // Each row starts from 10:00 to 12:00, a span no row uses, so an accepted row must change
        // both values and a refused one must leave 600 and 720.
        storeSchedules(*practice()).setCoreHours(600, 720, fixture.clock);
        typeInto(QStringLiteral("onboardingStart"), QString::fromLatin1(row.start));
        typeInto(QStringLiteral("onboardingEnd"), QString::fromLatin1(row.end));
        // Return in the "To" field checks both.
        QTest::keyClick(find(QStringLiteral("onboardingEnd")), Qt::Key_Return);
        settle();
        EXPECT_EQ(showing(QStringLiteral("onboardingError")), !row.hours);
        const std::pair<int, int> expected = row.hours.value_or(std::pair{600, 720});
        EXPECT_EQ(storeSchedules(*practice()).coreStartMinute(), expected.first);
        EXPECT_EQ(storeSchedules(*practice()).coreEndMinute(), expected.second);
    }
    // The last row was refused, so its error still stands and its text can be read here.
    EXPECT_EQ(find<QLabel>(QStringLiteral("onboardingError"))->text(),
              QStringLiteral("Enter valid hours at least 30 minutes apart."));
    // Next with invalid hours stays and records nothing.
    click(QStringLiteral("onboardingNext"));
    EXPECT_EQ(introduction().station(), 1);
    EXPECT_FALSE(introduction().completed().contains(1));
    typeInto(QStringLiteral("onboardingStart"), QStringLiteral("10:00"));
    typeInto(QStringLiteral("onboardingEnd"), QStringLiteral("12:00"));
    click(QStringLiteral("onboardingNext"));
    EXPECT_EQ(introduction().station(), 2);
    EXPECT_TRUE(introduction().completed().contains(1));
    EXPECT_TRUE(flow().hoursChosen());
    // 480 is 08:00, the real store's own start, while the practice now stands at 10:00.
    EXPECT_EQ(storeSchedules(*store).coreStartMinute(), 480);
}

TEST_F(OnboardingViewTest, WeekdaysTogglePracticeWorkingDaysInTheInterfaceLanguage)
{
    installControlAccessibility(); // as the program's start does before any window
    open();
    walkTo(1);
    // The days are numbered from Sunday as 1, so 2 is Monday, and the set of 2 to 6 expected below
    // is Monday to Friday.
    auto* monday = find<KavelButton>(QStringLiteral("onboardingWeekday-2"));
    ASSERT_NE(monday, nullptr);
    EXPECT_EQ(monday->text(), QStringLiteral("Mon"));
    EXPECT_TRUE(monday->isProminent());
    click(QStringLiteral("onboardingWeekday-2"));
    EXPECT_FALSE(storeSchedules(*practice()).workingWeekdays().contains(2));
    EXPECT_FALSE(monday->isProminent());
    // Working days count as part of the hours: a toggled day sets hoursChosen with no time typed.
    EXPECT_TRUE(flow().hoursChosen());
    click(QStringLiteral("onboardingWeekday-1"));
    EXPECT_TRUE(storeSchedules(*practice()).workingWeekdays().contains(1));
    EXPECT_EQ(storeSchedules(*store).workingWeekdays(), (std::set<std::int64_t>{2, 3, 4, 5, 6}));

    // Picking German re-renders the station, its weekdays and the guide at once.
    auto* picker = find<QComboBox>(QStringLiteral("onboardingLanguagePicker"));
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(picker);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Language"));
    const int german = picker->findText(QStringLiteral("Deutsch"));
    ASSERT_GE(german, 0);
    // Qt sends activated only for a user's choice and not for setCurrentIndex(), so the signal is
    // emitted by hand.
    picker->setCurrentIndex(german);
    Q_EMIT picker->activated(german);
    settle();
    EXPECT_EQ(AppLocalization::shared().language(), AppLanguage::de);
    // The pointer from before the switch is used again, so the station has to relabel its buttons
    // in place; rebuilding the weekday row would leave it dangling.
    EXPECT_EQ(monday->text(), QStringLiteral("Mo."));
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Sprache"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("onboardingStationTitle"))->text(),
              TranslationCatalog::render(l10nMessage(u"Make it yours"), AppLanguage::de));
    EXPECT_EQ(sessionTitle, TranslationCatalog::render(l10nMessage(u"KavelWorklog \u00B7 Practice"), AppLanguage::de));
}

TEST_F(OnboardingViewTest, ACalendarListHoldsTheSetupStationUntilACalendarOrNoneIsChosen)
{
    calendars->access = CalendarAccessState::fullAccess;
    calendars->calendars = {{QStringLiteral("work"), QStringLiteral("Work"), std::nullopt}};
    open();
    walkTo(1);
    const CalendarService& service = *storeCalendarIntegration(*practice()).calendarService();
    // The gate comes with the list, so the checks below have to wait for both the end of loading
    // and a first calendar.
    ASSERT_TRUE(eventually([&] { return !service.isLoadingCalendars() && !service.availableCalendars().empty(); }));
    settle();
    // Full access opens the connection at once, without asking to connect.
    EXPECT_FALSE(showing(QStringLiteral("connectPracticeCalendar")));
    EXPECT_FALSE(nextEnabled());
    EXPECT_TRUE(showing(QStringLiteral("calendarChoiceRequiredMessage")));

    // The keyboard lands on the choice; Down picks "no calendar" and the focus goes on to Next.
    auto* picker = find<RadioChoice>(QStringLiteral("calendarPicker"));
    ASSERT_NE(picker, nullptr);
    QWidget* focus = view->focusWidget();
    ASSERT_NE(focus, nullptr);
    EXPECT_EQ(focus->parentWidget(), picker);
    QTest::keyClick(focus, Qt::Key_Down);
    settle();
    EXPECT_TRUE(nextEnabled());
    EXPECT_EQ(view->focusWidget(), find(QStringLiteral("onboardingNext")));
    EXPECT_FALSE(showing(QStringLiteral("calendarChoiceRequiredMessage")));
    // The real selection stays as it was.
    EXPECT_EQ(storeCalendarIntegration(*store).calendarService()->selectedCalendarIdentifier(), std::nullopt);
}

TEST_F(OnboardingViewTest, WithoutAccessTheSetupStationAsksToConnectAndHoldsNoOneBack)
{
    // Access is still undetermined, as SetUp left it, so there is no list to choose from and Next
    // is open from the start.
    open();
    walkTo(1);
    EXPECT_TRUE(nextEnabled());
    EXPECT_FALSE(showing(QStringLiteral("calendarChoiceRequiredMessage")));
    click(QStringLiteral("connectPracticeCalendar"));
    ASSERT_FALSE(calendars->pendingAnswers.empty());
    // The click left its request in the shared calendar data, so a second event store over the
    // same data can answer it, here with a refusal.
    FakeCalendarEventStore(calendars).answer(false);
    settle();
    // The prompt does not come back after a refusal.
    EXPECT_FALSE(showing(QStringLiteral("connectPracticeCalendar")));
    EXPECT_TRUE(nextEnabled());
}

TEST_F(OnboardingViewTest, AnOpenEditorHoldsTheTourUntilItIsSavedOrCancelled)
{
    open();
    walkTo(2);
    ASSERT_NE(view->workspace(), nullptr);
    EXPECT_TRUE(showing(QStringLiteral("onboardingCreateActivity")));
    EXPECT_FALSE(showing(QStringLiteral("onboardingActivityDone")));
    click(QStringLiteral("onboardingCreateActivity"));
    ASSERT_TRUE(storePendingChanges(*practice()).pendingChange());
    // The proposed entry runs for half an hour: 480 is 08:00 and 510 is 08:30.
    EXPECT_EQ(storePendingChanges(*practice()).pendingChange()->candidate.startMinute, 480);
    EXPECT_EQ(storePendingChanges(*practice()).pendingChange()->candidate.endMinute, 510);
    EXPECT_FALSE(nextEnabled());
    EXPECT_FALSE(showing(QStringLiteral("onboardingBack")));
    EXPECT_TRUE(showing(QStringLiteral("onboardingEditHint")));
    EXPECT_FALSE(find(QStringLiteral("onboardingCreateActivity"))->isEnabled());
    EXPECT_FALSE(find(QStringLiteral("onboardingFindEntry"))->isEnabled());

    // Cancelled through the store and not by a button, so the view has to notice the change and
    // open the gates by itself.
    storePendingChanges(*practice()).cancelPendingChange();
    settle();
    EXPECT_TRUE(nextEnabled());
    EXPECT_TRUE(showing(QStringLiteral("onboardingBack")));
    EXPECT_FALSE(showing(QStringLiteral("onboardingEditHint")));

    // A saved entry is the sign that the task is done; nothing of it is in the real log.
    storePendingChanges(*practice()).beginEntry(QStringLiteral("Practised"), 480, 510);
    storePendingChanges(*practice()).confirmPendingChange(false, false);
    settle();
    EXPECT_TRUE(showing(QStringLiteral("onboardingActivityDone")));
    EXPECT_FALSE(showing(QStringLiteral("onboardingCreateActivity")));
    EXPECT_TRUE(storeBlockEdits(*store).blocks().empty());
    for (const AppLanguage shown : {AppLanguage::de, AppLanguage::fr}) {
        const ScopedLanguage inLanguage(shown);
        settle();
        savePicture(*view, QStringLiteral("onboarding-activity-done-") + toText(shown));
    }

    // The check box writes the practice's dictation switch only when it is changed.
    EXPECT_FALSE(storePractice(*practice()).practiceDictationEnabled());
    // Clicked on and then off, so both directions are seen to reach the practice and the switch
    // ends as it began.
    find<QCheckBox>(QStringLiteral("onboardingDictation"))->click();
    EXPECT_TRUE(storePractice(*practice()).practiceDictationEnabled());
    find<QCheckBox>(QStringLiteral("onboardingDictation"))->click();
    EXPECT_FALSE(storePractice(*practice()).practiceDictationEnabled());
}

// Opting in to dictation names the shortcut that dictates into the focused field, as it stands
// now, in the interface language; without dictation there is no such line.
TEST_F(OnboardingViewTest, OptingInToDictationNamesTheShortcutForTheFocusedField)
{
    QString shortcut = QStringLiteral("Ctrl+Shift+D");
    // The text is captured by reference: open() copies the function, yet the view can still see a
    // later change of the shortcut, which the second half of each pass relies on.
    dictationShortcut = [&shortcut] { return shortcut; };
    for (AppLanguage shown : {AppLanguage::en, AppLanguage::de}) {
        for (AppearanceLook look : {AppearanceLook::light, AppearanceLook::dark}) {
            SCOPED_TRACE(toText(shown).toStdString() + ' ' + toText(look).toStdString());
            ScopedLanguage scoped(shown);
            appearance->setMode(look == AppearanceLook::dark ? AppAppearanceMode::dark : AppAppearanceMode::light);
            // Each pass walks from station 0 again, although the one before left off at station 2.
            introduction().restartProgress();
            open();
            walkTo(2);
            EXPECT_FALSE(showing(QStringLiteral("onboardingDictationShortcut")));
            find<QCheckBox>(QStringLiteral("onboardingDictation"))->click();
            settle();
            ASSERT_TRUE(showing(QStringLiteral("onboardingDictationShortcut")));
            EXPECT_EQ(find<QLabel>(QStringLiteral("onboardingDictationShortcut"))->text(),
                      rendered(u"Dictate here: %@", {shortcut}));
            savePicture(*view, QStringLiteral("onboarding-dictation-") + toText(shown) + u'-' + toText(look));
            // A shortcut changed meanwhile is the one named.
            shortcut = QStringLiteral("Alt+Shift+D");
            // The box goes off and on again after the change, so the line is expected to name the
            // shortcut of the latest opt-in, not the one of the first.
            find<QCheckBox>(QStringLiteral("onboardingDictation"))->click();
            find<QCheckBox>(QStringLiteral("onboardingDictation"))->click();
            settle();
            EXPECT_EQ(find<QLabel>(QStringLiteral("onboardingDictationShortcut"))->text(),
                      rendered(u"Dictate here: %@", {shortcut}));
            // Otherwise the next pass would start on Alt+Shift+D already, and its change to the
            // same text would prove nothing.
            shortcut = QStringLiteral("Ctrl+Shift+D");
            view.reset();
            introduction().setPractice(nullptr);
            introduction().setActive(false);
        }
    }

    dictationShortcut = nullptr;
    introduction().restartProgress();
    open();
    walkTo(2);
    find<QCheckBox>(QStringLiteral("onboardingDictation"))->click();
    settle();
    // Asks for no such label at all, which is stricter than the check above that it is not
    // showing.
    EXPECT_EQ(find(QStringLiteral("onboardingDictationShortcut")), nullptr);
}

TEST_F(OnboardingViewTest, MovingStaysWithinTheFourStationsAndClosesThePracticeSearch)
{
    open();
    click(QStringLiteral("onboardingSetup"));
    // Opened first, so that the move has a search to close.
    storeSheets(*practice()).setSearchPresented(true);
    // move() takes a target station, not a step, and holds it within 0 to 3: 5 becomes 3, and the
    // later -1 becomes 0, where one step back from 3 would have given 2.
    flow().move(5);
    EXPECT_EQ(introduction().station(), 3);
    EXPECT_FALSE(introduction().overview());
    EXPECT_FALSE(storeSheets(*practice()).searchPresented());
    flow().move(-1);
    EXPECT_EQ(introduction().station(), 0);
    EXPECT_TRUE(introduction().overview());
    // Back records nothing; Finish on the last station records it and asks to leave.
    walkTo(3);
    settle();
    EXPECT_EQ(text(QStringLiteral("onboardingNext")), QStringLiteral("Finish"));
    click(QStringLiteral("onboardingNext"));
    // Finish has no further station to go to, so the number stays 3 and the exit request is what
    // brings up the summary.
    EXPECT_EQ(introduction().station(), 3);
    EXPECT_TRUE(introduction().completed().contains(3));
    EXPECT_TRUE(introduction().exitRequested());
    EXPECT_TRUE(showing(QStringLiteral("onboardingSummary")));
}

TEST_F(OnboardingViewTest, TheSummaryPresetsItsChoicesOncePerExitRequest)
{
    open();
    walkTo(1);
    click(QStringLiteral("onboardingAppearanceDark"));
    EXPECT_EQ(storePractice(*practice()).practiceAppearanceChoice(), AppAppearanceMode::dark);
    EXPECT_EQ(lookOf(*view), AppearanceLook::dark);
    // Toggling Saturday changes the working days, which is enough for the summary to preset
    // keepHours; no time is typed in this test.
    click(QStringLiteral("onboardingWeekday-7"));
    click(QStringLiteral("exitOnboarding"));
    ASSERT_TRUE(showing(QStringLiteral("onboardingSummary")));
    EXPECT_TRUE(find<QCheckBox>(QStringLiteral("keepAppearance"))->isChecked());
    EXPECT_TRUE(find<QCheckBox>(QStringLiteral("keepHours"))->isChecked());
    // No calendar was chosen in the practice, so the summary offers no box for one.
    EXPECT_FALSE(showing(QStringLiteral("keepCalendar")));
    EXPECT_EQ(view->focusWidget(), find(QStringLiteral("onboardingKeep")));

    find<QCheckBox>(QStringLiteral("keepHours"))->click();
    EXPECT_FALSE(flow().keepHours());
    // A second request while the summary stands keeps the user's choice.
    introduction().setExitRequested(true);
    EXPECT_FALSE(flow().keepHours());
    click(QStringLiteral("onboardingContinue"));
    EXPECT_FALSE(introduction().exitRequested());
    EXPECT_EQ(introduction().station(), 1);
    EXPECT_TRUE(showing(QStringLiteral("onboardingSetupStation")));
    // Continue has cleared the request, so this exit is a new one and sets the choices afresh:
    // keepHours, unticked in the first summary, is ticked again.
    click(QStringLiteral("exitOnboarding"));
    EXPECT_TRUE(find<QCheckBox>(QStringLiteral("keepHours"))->isChecked());
}

TEST_F(OnboardingViewTest, DiscardingLeavesTheStoreFileAndTheBackupsAsTheyWere)
{
    editDay(*store, dayKey(today), [](std::vector<TimeBlock>& b) { b.push_back(block(1, 600, 660)); });
    // Writes the real entry, 10:00 to 11:00, to the file before the hashes are taken; a save of it
    // still pending would otherwise look like a change made by the practice.
    storeSaving(*store).flushPersistence();
    const auto filesBefore = filesBelow(folder.path());
    const std::vector<QuickTemplate> templatesBefore = storeTemplates(*store).quickTemplates();
    open();
    walkTo(2);
    storeTemplates(*practice()).addTemplate(QStringLiteral("Practice template"), 20);
    storePendingChanges(*practice()).beginEntry(QStringLiteral("Practised"), 480, 510);
    storePendingChanges(*practice()).confirmPendingChange(false, false);
    // Saves wait on the hand-driven debounce, so the clock of the scheduler is moved on here to
    // give the practice's edits the chance to be written while the tour still runs.
    fixture.scheduler.advance(std::chrono::seconds(1));
    click(QStringLiteral("exitOnboarding"));
    click(QStringLiteral("onboardingDiscardAll"));

    EXPECT_FALSE(introduction().isPresented());
    EXPECT_EQ(introduction().status(), OnboardingState::completeStatus);
    // Left early: the tour resumes at its station, with nothing recorded for it.
    EXPECT_EQ(introduction().station(), 2);
    EXPECT_FALSE(introduction().completed().contains(2));
    EXPECT_EQ(storeBanners(*store).statusMessage(), QStringLiteral("Practice data cleared. Your worklog is ready."));
    // The message follows a later switch of the language, as the banner showing it does.
    {
        const ScopedLanguage polish(AppLanguage::pl);
        EXPECT_EQ(storeBanners(*store).statusMessage(), rendered(u"Practice data cleared. Your worklog is ready."));
        // Spelled out as well, since the comparison above would also pass if the catalog had no
        // Polish text and both sides fell back alike.
        EXPECT_EQ(storeBanners(*store).statusMessage(),
                  QStringLiteral("Dane ćwiczeniowe zostały usunięte. Twój dziennik pracy jest gotowy."));
    }
    // Moves the debounce on once more and flushes, so a write still waiting after the discard
    // would show in the hashes.
    fixture.scheduler.advance(std::chrono::seconds(1));
    storeSaving(*store).flushPersistence();
    // Store file and backup folder both lie below this folder, so an added, a missing or a changed
    // file makes the two maps differ.
    EXPECT_EQ(filesBelow(folder.path()), filesBefore);
    EXPECT_EQ(storeTemplates(*store).quickTemplates(), templatesBefore);
}

TEST_F(OnboardingViewTest, KeepingCarriesTheChosenSettingsIntoTheStoreFile)
{
    open();
    walkTo(1);
    click(QStringLiteral("onboardingAppearanceLight"));
    typeInto(QStringLiteral("onboardingStart"), QStringLiteral("07:00"));
    typeInto(QStringLiteral("onboardingEnd"), QStringLiteral("15:30"));
    click(QStringLiteral("onboardingNext"));
    storeTemplates(*practice()).addTemplate(QStringLiteral("Kept template"), 20);
    storeTemplates(*practice()).addTemplate(QStringLiteral("Dropped template"), 10);
    storePendingChanges(*practice()).beginEntry(QStringLiteral("Practised"), 480, 510);
    storePendingChanges(*practice()).confirmPendingChange(false, false);
    walkTo(3);
    click(QStringLiteral("onboardingNext"));
    ASSERT_TRUE(showing(QStringLiteral("onboardingSummary")));
    // Read before the keep, as the practice and its templates belong to the session that ends
    // there. The check box's name carries the id in capitals and without braces.
    const QUuid kept = storeTemplates(*practice()).quickTemplates().front().id;
    find<QCheckBox>(QStringLiteral("keepTemplate-") + kept.toString(QUuid::WithoutBraces).toUpper())->click();
    // The real appearance is turned to the opposite of the practice's choice, so the light mode
    // found after the keep can only have come from the practice.
    appearance->setMode(AppAppearanceMode::dark);
    click(QStringLiteral("onboardingKeep"));

    EXPECT_FALSE(introduction().isPresented());
    // A finished tour goes back to station 0 with all four recorded, unlike one left early, which
    // keeps its station.
    EXPECT_EQ(introduction().station(), 0);
    EXPECT_EQ(introduction().completed(), (std::set<int>{0, 1, 2, 3}));
    EXPECT_EQ(appearance->mode(), AppAppearanceMode::light);
    // What the next start reads from the file.
    makeStore();
    // The test neither moved the scheduler nor flushed after the keep, and this is a new store on
    // the same file: 7 * 60 = 420 and 15 * 60 + 30 = 930 have to come from there.
    EXPECT_EQ(storeSchedules(*store).coreStartMinute(), 420);
    EXPECT_EQ(storeSchedules(*store).coreEndMinute(), 930);
    std::vector<QString> titles;
    for (const QuickTemplate& t : storeTemplates(*store).quickTemplates())
        titles.push_back(t.title);
    // Looked up by title, because neither the order nor other templates in the list matter here.
    EXPECT_NE(std::find(titles.begin(), titles.end(), QStringLiteral("Kept template")), titles.end());
    EXPECT_EQ(std::find(titles.begin(), titles.end(), QStringLiteral("Dropped template")), titles.end());
    EXPECT_TRUE(storeBlockEdits(*store).blocks().empty());
}

TEST_F(OnboardingViewTest, AKeepWhoseSaveFailsStaysInTheSummaryWithItsError)
{
    open();
    walkTo(1);
    typeInto(QStringLiteral("onboardingStart"), QStringLiteral("07:00"));
    // Next takes over the typed 07:00 without a Return and moves on, which leaves the practice
    // with changed hours to keep.
    click(QStringLiteral("onboardingNext"));
    click(QStringLiteral("exitOnboarding"));
    // Set only now, after the store was built and the tour walked, so that the failure meets the
    // save the keep makes.
    persistence->failing = true;
    click(QStringLiteral("onboardingKeep"));
    EXPECT_TRUE(introduction().isPresented());
    EXPECT_NE(practice(), nullptr);
    EXPECT_TRUE(showing(QStringLiteral("onboardingSummary")));
    EXPECT_TRUE(showing(QStringLiteral("onboardingSummaryError")));
    EXPECT_EQ(find<QLabel>(QStringLiteral("onboardingSummaryError"))->text(),
              QStringLiteral("Your settings could not be saved. Retry or discard the practice session."));
    // The real store has to stand at 480, or 08:00, in memory too, and not at the practice's 420
    // that could not be saved.
    EXPECT_EQ(storeSchedules(*store).coreStartMinute(), 480);
    // Discarding always works.
    click(QStringLiteral("onboardingDiscardAll"));
    // Saves still fail at this point, so leaving by discard must not depend on one.
    EXPECT_FALSE(introduction().isPresented());
    EXPECT_EQ(storeSchedules(*store).coreStartMinute(), 480);
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
