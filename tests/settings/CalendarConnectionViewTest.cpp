// The calendar pane's connection view over a calendar service with a hand-driven calendar
// store: the retries after access was granted, on a stepped timer; the debounce of store changes;
// the calendar picker and its reserved values; and the connect section in every access state.
#include "SettingsFixture.h"

#include "calendar/model/CalendarService.h"
#include "calendar/model/CalendarTestDoubles.h"
#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/ByteCountText.h"
#include "onboarding/model/OnboardingState.h"
#include "settings/CalendarConnectionView.h"
#include "store/WorklogStoreCalendarIntegration.h"
#include "store/WorklogStoreIntroduction.h"
#include "support/DrawnTexts.h"
#include "support/Pictures.h"
#include "support/WidgetLookup.h"
#include "ui/controls/ControlAccessibility.h"
#include "ui/controls/KavelButton.h"
#include "ui/palette/Palette.h"

#include <QAccessible>
#include <QApplication>
#include <QKeySequence>
#include <QLabel>
#include <QRadioButton>
#include <QTest>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace std::chrono_literals;
using test::at;
using test::today;

// The service reads access, calendars, tooLarge and missingPart through lambdas over these fields.
// A test changes a field and then triggers a reading, by a refresh, a button or the passing of
// time; setting the field alone shows nothing in the view. Time moves only through wait().
class CalendarConnectionViewTest : public test::SettingsFixture {
protected:
    // Shared with the service. It holds an access request open until a test calls answer().
    std::shared_ptr<test::FakeCalendarEventStore> calendarStore = std::make_shared<test::FakeCalendarEventStore>();
    CalendarAccessState access = CalendarAccessState::fullAccess;
    // Empty by default, which is the state that sets off the retries.
    std::vector<CalendarOption> calendars;
    QStringList tooLarge;
    std::optional<QString> missingPart;
    // Both counters also include the readings made while the pane opens, so tests compare against
    // a value noted earlier instead of a fixed total.
    int listings = 0;
    int authorizationReads = 0;
    // The handler the view registered for store changes; a test calls it to play a change. It is
    // empty before a view registers and after the pane has gone.
    std::function<void()> storeChanged;

    // The order matters: the service has to be in the fixture before makeStore() runs, because the
    // tests reach it through the store.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        CalendarConnectionReader reader;
        reader.authorization = [this] {
            ++authorizationReads;
            return access;
        };
        reader.calendars = [this] {
            ++listings;
            return calendars;
        };
        reader.reset = [] {};
        reader.tooLargeFiles = [this] { return tooLarge; };
        reader.missingPart = [this] { return missingPart; };
        CalendarServiceEnvironment environment;
        // The service takes both the current time and its delayed calls from the test. The two
        // have to move together, which wait() sees to.
        environment.now = [this] { return fixture.clock; };
        environment.scheduleDelayedCall = delayed.scheduler();
        fixture.calendarService =
            std::make_shared<CalendarService>(calendarStore, &defaults, true, reader, environment);
        store = makeStore();
    }

    SettingsServices calendarServices()
    {
        SettingsServices s = services();
        // This is the only place that sets storeChanged, so the view unregisters by handing over
        // an empty function.
        s.watchCalendarChanges = [this](std::function<void()> handler) { storeChanged = std::move(handler); };
        return s;
    }
    void openCalendar() { open(SettingsPane::calendar, calendarServices(), true); }
    CalendarService& service() { return *storeCalendarIntegration(*store).calendarService(); }
    // Entries are named by their value. The empty string gives "calendarPicker-", the entry for no
    // calendar, and choiceRequired gives the prompt.
    QRadioButton* option(const QString& value) const
    {
        return find<QRadioButton>(QStringLiteral("calendarPicker-") + value);
    }
    // The assertion leaves only this helper. The calling test goes on after a missing entry and
    // reports its own failures as well.
    void choose(const QString& value)
    {
        QRadioButton* button = option(value);
        ASSERT_NE(button, nullptr) << value.toStdString();
        clickIndicator(button);
    }
    // Lets the retry clock run on by `step`.
    void wait(std::chrono::milliseconds step)
    {
        // The clock moves before the timers fire, so a call that comes due already reads the new
        // time. The conversion to double keeps fractions: 199 ms becomes 0.199 s, where
        // whole-number division would give 0.
        fixture.clock = fixture.clock.addingSeconds(double(step.count()) / 1000);
        delayed.advance(step);
        settle();
    }
};

TEST_F(CalendarConnectionViewTest, AnEmptyListAfterAccessIsReadAgainExactlyThreeTimesThreeSecondsApart)
{
    openCalendar();
    // The listings made by opening the pane are the baseline; how many there are is left open.
    const int first = listings;
    EXPECT_GE(first, 1);
    EXPECT_TRUE(showing(QStringLiteral("calendarPicker")));
    std::vector<int> afterEachSecond;
    for (int second = 1; second <= 12; ++second) {
        wait(1000ms);
        afterEachSecond.push_back(listings - first);
    }
    // Read as seconds 1 to 12: the count rises at 3, 6 and 9 and stays at 3 at second 12, where a
    // fourth retry would have shown.
    EXPECT_EQ(afterEachSecond, (std::vector<int>{0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 3}));
}

TEST_F(CalendarConnectionViewTest, AListThatFillsStopsTheRetriesAndLeavingThePaneCancelsThem)
{
    openCalendar();
    const int first = listings;
    calendars = {{QStringLiteral("work"), QStringLiteral("Work"), QStringLiteral("Office")}};
    // The list filled before the first retry was due. That retry finds the calendar, and the ten
    // seconds after it, long enough for the other two, bring no further reading.
    wait(3000ms);
    EXPECT_EQ(listings, first + 1);
    wait(10000ms);
    EXPECT_EQ(listings, first + 1);

    calendars.clear();
    // The emptied list starts the retries again, so that there is something to cancel when the
    // pane is left.
    service().refreshAuthorization(true);
    click(QStringLiteral("settingsGeneralSection"));
    // Noted after leaving, so the refresh's own listing doesn't count. Twelve seconds would cover
    // all three retries.
    const int left = listings;
    wait(12000ms);
    EXPECT_EQ(listings, left);
    // The retry has to be taken off the timer; one that still fired and did nothing would not
    // pass.
    EXPECT_EQ(delayed.pending(), 0u);
}

TEST_F(CalendarConnectionViewTest, ABurstOfStoreChangesGivesOneReadOfTheAccess300msAfterTheLast)
{
    openCalendar();
    // Calling an empty std::function throws, so the test stops here if the view registered no
    // handler.
    ASSERT_TRUE(storeChanged);
    const int reads = authorizationReads;
    // The changes come at 0, 100, 200, 300 and 400 ms, and the loop ends at 500 ms. A delay
    // counted from the first change would have fired by then; counted from the last it is due at
    // 700 ms, which the waits of 199 and 1 ms close in on from both sides.
    for (int i = 0; i < 5; ++i) {
        storeChanged();
        wait(100ms);
    }
    EXPECT_EQ(authorizationReads, reads);
    wait(199ms);
    EXPECT_EQ(authorizationReads, reads);
    wait(1ms);
    EXPECT_EQ(authorizationReads, reads + 1);
    // The pane gone, its handler is gone with it.
    click(QStringLiteral("settingsGeneralSection"));
    EXPECT_FALSE(storeChanged);
}

TEST_F(CalendarConnectionViewTest, ThePickerIgnoresItsPromptClearsWithNoCalendarAndSelectsAListedOne)
{
    const test::ScopedLanguage english(AppLanguage::en);
    calendars = {{QStringLiteral("home"), QStringLiteral("Home"), QString()},
                 {QStringLiteral("work"), QStringLiteral("Work"), QStringLiteral("Office")}};
    openCalendar();
    ASSERT_NE(option(CalendarConnectionView::choiceRequired), nullptr);
    EXPECT_TRUE(option(CalendarConnectionView::choiceRequired)->isChecked());
    // The name and the account are each wrapped in invisible direction marks. These are taken out
    // here so that the plain wording can be compared.
    EXPECT_EQ(test::withoutIsolation(option(QStringLiteral("work"))->text()), QStringLiteral("Work \u00b7 Office"));
    auto* import = find<KavelButton>(QStringLiteral("importCalendarButton"));
    ASSERT_NE(import, nullptr);
    EXPECT_FALSE(import->isEnabled());
    EXPECT_FALSE(showing(QStringLiteral("calendarSelectionConfirmation")));

    // The prompt is a reserved value, not a calendar: clicking it must not store it as the
    // selected identifier.
    choose(CalendarConnectionView::choiceRequired);
    EXPECT_EQ(service().selectedCalendarIdentifier(), std::nullopt);
    choose(QStringLiteral("work"));
    EXPECT_EQ(service().selectedCalendarIdentifier(), QStringLiteral("work"));
    EXPECT_TRUE(option(QStringLiteral("work"))->isChecked());
    EXPECT_TRUE(showing(QStringLiteral("calendarSelectionConfirmation")));
    auto* confirmation = find(QStringLiteral("calendarSelectionConfirmation"))->findChild<QLabel*>();
    EXPECT_EQ(test::withoutIsolation(confirmation->text()), QStringLiteral("Selected: Work \u00b7 Office"));
    EXPECT_TRUE(import->isEnabled());

    // A selected calendar that is no longer listed keeps its own entry.
    calendars.pop_back();
    // "work" was the last in the list and has just been removed. The selection survives the new
    // listing, but import is turned off and the confirmation hidden until the calendar is back.
    click(QStringLiteral("refreshCalendarListButton"));
    ASSERT_NE(option(QStringLiteral("work")), nullptr);
    EXPECT_EQ(option(QStringLiteral("work"))->text(), l10n(u"Erneut verbinden · Kalender nicht verfügbar"));
    EXPECT_FALSE(showing(QStringLiteral("calendarSelectionConfirmation")));
    EXPECT_FALSE(import->isEnabled());

    // The empty value clears the selection to nullopt instead of storing an empty identifier, and
    // the check mark returns to the prompt.
    choose(QString());
    EXPECT_EQ(service().selectedCalendarIdentifier(), std::nullopt);
    EXPECT_TRUE(option(CalendarConnectionView::choiceRequired)->isChecked());
}

TEST_F(CalendarConnectionViewTest, ClickingTheEntryAlreadyChosenChangesNothing)
{
    calendars = {{QStringLiteral("work"), QStringLiteral("Work"), QString()}};
    int selections = 0;
    // Built without the settings pane around it, so that the test can pass its own selection hook
    // and count its calls.
    CalendarConnectionView connection(*store, calendarServices(), [&selections] { ++selections; });
    connection.show();
    settle();
    // Looks the button up anew each time, because a changed list can replace the picker's buttons
    // and leave an old pointer dangling.
    const auto entry = [&connection](const QString& value) {
        return connection.findChild<QRadioButton*>(QStringLiteral("calendarPicker-") + value);
    };

    // With nothing selected, "no calendar" is still a choice the hook hears of; the prompt shows
    // again, since no calendar is selected.
    ASSERT_NE(entry(QString()), nullptr);
    clickIndicator(entry(QString()));
    EXPECT_EQ(service().selectedCalendarIdentifier(), std::nullopt);
    EXPECT_TRUE(entry(CalendarConnectionView::choiceRequired)->isChecked());
    EXPECT_EQ(selections, 1);

    clickIndicator(entry(QStringLiteral("work")));
    // The second click lands on the entry already chosen. The count goes from 1 to 2 for both
    // clicks together.
    clickIndicator(entry(QStringLiteral("work")));
    EXPECT_EQ(selections, 2);
    EXPECT_EQ(service().selectedCalendarIdentifier(), QStringLiteral("work"));

    // The calendar is no longer listed (or the list is still loading): its kept entry, clicked,
    // keeps the selection.
    calendars.clear();
    service().refreshAuthorization(true);
    settle();
    ASSERT_NE(entry(QStringLiteral("work")), nullptr);
    ASSERT_EQ(entry(QStringLiteral("work"))->text(), l10n(u"Erneut verbinden · Kalender nicht verfügbar"));
    // The kept entry stands for the same identifier as the selection. Its click must neither clear
    // the selection nor call the hook, so the count stays at 2.
    clickIndicator(entry(QStringLiteral("work")));
    settle();
    EXPECT_EQ(service().selectedCalendarIdentifier(), QStringLiteral("work"));
    EXPECT_TRUE(entry(QStringLiteral("work"))->isChecked());
    EXPECT_EQ(selections, 2);
}

TEST_F(CalendarConnectionViewTest, AListThatBringsNewEntriesKeepsTheKeyboardOnTheEntryItWasOn)
{
    calendars = {{QStringLiteral("work"), QStringLiteral("Work"), QString()}};
    CalendarConnectionView connection(*store, calendarServices());
    connection.show();
    connection.activateWindow();
    // Keyboard focus is only reported for the active window, so without this the focus checks
    // would mean nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&connection));
    settle();
    const auto entry = [&connection](const QString& value) -> QRadioButton* {
        // Skips hidden buttons: one that has been replaced can still be a child under the same
        // name until it is deleted, and findChild could return it.
        for (QRadioButton* button : connection.findChildren<QRadioButton*>(QStringLiteral("calendarPicker-") + value))
            if (!button->isHidden())
                return button;
        return nullptr;
    };
    ASSERT_NE(entry(QString()), nullptr);
    entry(QString())->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(entry(QString())->hasFocus());

    // A listing that finds one more calendar makes the picker's buttons anew.
    calendars.push_back({QStringLiteral("home"), QStringLiteral("Home"), QString()});
    service().refreshAuthorization(true);
    settle();
    ASSERT_NE(entry(QStringLiteral("home")), nullptr);
    // Compares with a fresh lookup, as the entry may be a new button by now. What has to hold is
    // that the focus is on the entry for the same value.
    EXPECT_EQ(QApplication::focusWidget(), entry(QString()));
}

TEST_F(CalendarConnectionViewTest, OnlyAChoiceOfTheUserReachesTheIntroductionsSelectionHook)
{
    calendars = {{QStringLiteral("work"), QStringLiteral("Work"), QString()}};
    int selections = 0;
    SettingsServices s = calendarServices();
    CalendarConnectionView connection(*store, s, [&selections] { ++selections; });
    connection.show();
    settle();
    auto* prompt = connection.findChild<QRadioButton*>(QStringLiteral("calendarPicker-") +
                                                        CalendarConnectionView::choiceRequired);
    ASSERT_NE(prompt, nullptr);
    // The prompt must stay silent, while both a calendar and "no calendar" count as choices: 0,
    // then 1, then 2.
    clickIndicator(prompt);
    EXPECT_EQ(selections, 0);
    clickIndicator(connection.findChild<QRadioButton*>(QStringLiteral("calendarPicker-work")));
    EXPECT_EQ(selections, 1);
    clickIndicator(connection.findChild<QRadioButton*>(QStringLiteral("calendarPicker-")));
    EXPECT_EQ(selections, 2);
}

// A calendar's name and its account's come from outside: a right-to-left override in one ends
// with it, so that neither runs into the other nor into the pane's own words, and a control
// character in it leaves no box.
TEST_F(CalendarConnectionViewTest, ACalendarsNameEndsWithItself)
{
    const test::ScopedLanguage german(AppLanguage::de);
    // U+202E turns the text after it right to left, and U+0007 is a control character with no
    // visible form.
    calendars = {{QStringLiteral("work"), QString::fromUtf16(u"Arbeit \u202Eneztis\u0007"), QStringLiteral("Büro")}};
    CalendarConnectionView connection(*store, calendarServices());
    connection.resize(560, 640);
    connection.show();
    settle();
    QRadioButton* work = connection.findChild<QRadioButton*>(QStringLiteral("calendarPicker-work"));
    ASSERT_NE(work, nullptr);
    clickIndicator(work);
    settle();
    // What should be drawn: the name between U+2068 and U+2069, which confine the override to it,
    // and without the control character.
    const QString isolatedName = QString::fromUtf16(u"\u2068Arbeit \u202Eneztis\u2069");
    const QString picker = test::drawnTexts(*work).join(QString());
    EXPECT_TRUE(picker.contains(isolatedName + QString::fromUtf16(u" \u00B7 \u2068Büro\u2069")))
        << picker.toStdString();
    EXPECT_FALSE(picker.contains(QChar(0x0007))) << picker.toStdString();
    // A screen reader is given the names without the isolation marks, which it would read out.
    installControlAccessibility();
    EXPECT_EQ(QAccessible::queryAccessibleInterface(work)->text(QAccessible::Name),
              QString::fromUtf16(u"Arbeit \u202Eneztis \u00B7 Büro"));
    auto* confirmation = connection.findChild<QWidget*>(QStringLiteral("calendarSelectionConfirmation"));
    ASSERT_NE(confirmation, nullptr);
    // The confirmation is put together separately from the picker's entry, so the isolation is
    // checked there too.
    const QString selected = test::drawnTextsWithin(*confirmation).join(QString());
    EXPECT_TRUE(selected.contains(l10n(u"Selected: ") + isolatedName)) << selected.toStdString();
    // Fits the window to its content for the picture. heightForWidth gives a negative value when
    // the height doesn't depend on the width, and 640 is kept then.
    connection.resize(560, connection.heightForWidth(560) > 0 ? connection.heightForWidth(560) : 640);
    settle();
    savePicture(connection, QStringLiteral("calendar-name-direction-override-de"));
}

// A calendar file too large to read is named in the pane, with the bound, until a listing no
// longer finds it.
TEST_F(CalendarConnectionViewTest, ACalendarFileTooLargeToReadIsNamed)
{
    const test::ScopedLanguage english(AppLanguage::en);
    calendars = {{QStringLiteral("work"), QStringLiteral("Work"), QString()}};
    tooLarge = {QStringLiteral("/home/user/.calendars/archive/everything-since-2004.ics")};
    CalendarConnectionView connection(*store, calendarServices());
    connection.resize(560, 640);
    connection.show();
    settle();
    auto* line = connection.findChild<QLabel*>(QStringLiteral("calendarFilesTooLarge"));
    ASSERT_NE(line, nullptr);
    // isVisibleTo asks whether the line would show whenever the view does, without depending on
    // the window's own state.
    EXPECT_TRUE(line->isVisibleTo(&connection));
    // Both values go into one call of arg, which fills them in a single pass. A "%1" inside a path
    // would therefore stay as it is.
    EXPECT_EQ(line->text(), QStringLiteral("Calendar file not read, as it is larger than %1: %2")
                                .arg(byteCountText(largestCalendarFile), tooLarge.front()));
    connection.resize(560, connection.heightForWidth(560) > 0 ? connection.heightForWidth(560) : 640);
    settle();
    savePicture(connection, QStringLiteral("calendar-file-too-large-en-light"));

    tooLarge.clear();
    connection.findChild<KavelButton*>(QStringLiteral("refreshCalendarListButton"))->click();
    settle();
    // The same label is checked as before the refresh: it stays in the view and is only hidden
    // once no file is too large.
    EXPECT_FALSE(line->isVisibleTo(&connection));
}

// Without the calendar server's reader the calendar files are still listed and can be chosen: the
// line above the list says that much, and claims no access to every calendar.
TEST_F(CalendarConnectionViewTest, AMissingCalendarReaderIsNoAccessToEveryCalendar)
{
    calendars = {{QStringLiteral("work"), QStringLiteral("Work"), QString()}};
    // The reason why the reader could not be loaded. Access itself stays at fullAccess, so only
    // this value can change the access line.
    missingPart = QStringLiteral("libkavelworklog-calendar-server.so: cannot open shared object file");
    CalendarConnectionView connection(*store, calendarServices());
    connection.resize(560, 640);
    connection.show();
    settle();
    ASSERT_NE(connection.findChild<QLabel*>(QStringLiteral("calendarAccessLine")), nullptr);
    // Looks the label up on each call, so the check doesn't depend on the same label lasting
    // through language changes and refreshes.
    const auto line = [&] { return connection.findChild<QLabel*>(QStringLiteral("calendarAccessLine"))->text(); };
    clickIndicator(connection.findChild<QRadioButton*>(QStringLiteral("calendarPicker-work")));
    EXPECT_EQ(service().selectedCalendarIdentifier(), QStringLiteral("work"));
    // The language changes while the view is open, so its texts have to follow without the view
    // being built again.
    for (const AppLanguage shownLanguage : {AppLanguage::de, AppLanguage::pl}) {
        const test::ScopedLanguage language(shownLanguage);
        settle();
        EXPECT_EQ(line(), l10n(u"Nur Kalenderdateien lesbar · Kalender auswählen"));
        EXPECT_TRUE(connection.findChild<QLabel*>(QStringLiteral("calendarPartMissing"))->isVisibleTo(&connection));
        connection.resize(560, connection.heightForWidth(560) > 0 ? connection.heightForWidth(560) : 640);
        settle();
        savePicture(connection, QStringLiteral("calendar-reader-missing-") + toText(shownLanguage));
    }

    missingPart.reset();
    // The missing part is read again on a refresh. Once it is there, the line returns to the
    // wording for full access.
    connection.findChild<KavelButton*>(QStringLiteral("refreshCalendarListButton"))->click();
    settle();
    EXPECT_EQ(line(), l10n(u"Zugriff erlaubt · Kalender auswählen"));
}

TEST_F(CalendarConnectionViewTest, ACalendarNamedWithAnAmpersandShowsItAndTakesNoShortcut)
{
    calendars = {{QStringLiteral("birthdays"), QStringLiteral("Birthdays & Anniversaries"), QString()}};
    CalendarConnectionView connection(*store, calendarServices());
    connection.show();
    settle();
    auto* birthdays = connection.findChild<QRadioButton*>(QStringLiteral("calendarPicker-birthdays"));
    ASSERT_NE(birthdays, nullptr);
    // In a button's text Qt takes an ampersand as the mark of a shortcut. The text is therefore
    // compared as the user sees it, not as it is stored.
    EXPECT_EQ(test::withoutIsolation(test::shownLabel(birthdays->text())), QStringLiteral("Birthdays & Anniversaries"));
    // The shortcut a radio button takes from its text: none, so Alt+A does not choose it.
    EXPECT_EQ(QKeySequence::mnemonic(birthdays->text()), QKeySequence());

    clickIndicator(connection.findChild<QRadioButton*>(QStringLiteral("calendarPicker-")));
    connection.resize(560, connection.heightForWidth(560) > 0 ? connection.heightForWidth(560) : 640);
    // Two languages by two looks give four pictures of the same view, with the palette changed in
    // place.
    for (const AppLanguage language : {AppLanguage::en, AppLanguage::de}) {
        const test::ScopedLanguage shown(language);
        for (const AppearanceLook look : {AppearanceLook::light, AppearanceLook::dark}) {
            connection.setPalette(Palette::qtPalette(look));
            settle();
            savePicture(connection, QStringLiteral("calendar-picker-no-calendar-") + toText(language) + u'-' + toText(look));
        }
    }
}

TEST_F(CalendarConnectionViewTest, WhileTheIntroductionShowsTheButtonRowHoldsOnlyTheRefresh)
{
    // Set before the pane opens, but not yet presented, so the import button still shows at first.
    storeIntroduction(*store).setIntroduction(std::make_shared<OnboardingState>(&defaults));
    openCalendar();
    EXPECT_TRUE(showing(QStringLiteral("importCalendarButton")));
    // The pane is already open: the button row has to react to the introduction appearing, not
    // only when it is built.
    storeIntroduction(*store).introduction()->setIsPresented(true);
    settle();
    EXPECT_FALSE(showing(QStringLiteral("importCalendarButton")));
    EXPECT_TRUE(showing(QStringLiteral("refreshCalendarListButton")));
}

TEST_F(CalendarConnectionViewTest, TheConnectSectionExplainsADenialAndSaysWhatItsButtonDoes)
{
    // Only denied and restricted count as a denial. Not yet asked and write-only access offer the
    // same button without that explanation.
    const struct {
        CalendarAccessState state;
        bool denial;
    } cases[] = {{CalendarAccessState::notDetermined, false},
                 {CalendarAccessState::denied, true},
                 {CalendarAccessState::restricted, true},
                 {CalendarAccessState::writeOnly, false}};
    // Opened with full access, so every case below also proves that the picker gives way when
    // access is lost.
    openCalendar();
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.state));
        access = c.state;
        service().refreshAuthorization(false);
        settle();
        EXPECT_FALSE(showing(QStringLiteral("calendarPicker")));
        EXPECT_EQ(showing(QStringLiteral("calendarAccessDenied")), c.denial);
        EXPECT_TRUE(showing(QStringLiteral("requestCalendarAccessButton")));
    }
    // One button serves all the states that follow, which is why the pointer is kept while its
    // text changes.
    auto* connect = find<KavelButton>(QStringLiteral("requestCalendarAccessButton"));
    EXPECT_EQ(connect->text(), l10n(u"Kalender verbinden"));
    // No listed calendar has this identifier. A remembered selection alone is enough to turn the
    // label into a reconnection.
    service().setSelectedCalendarIdentifier(QStringLiteral("gone"));
    settle();
    EXPECT_EQ(connect->text(), l10n(u"Erneut verbinden"));
    // "Erneut prüfen" reads the access again as it is.
    const int reads = authorizationReads;
    click(QStringLiteral("recheckCalendarAccessButton"));
    EXPECT_EQ(authorizationReads, reads + 1);
    // The fake store doesn't answer yet, so the waiting state can be seen: changed text, and a
    // disabled button that can't send a second request.
    click(QStringLiteral("requestCalendarAccessButton"));
    EXPECT_TRUE(storeCalendarIntegration(*store).calendarIntegrationPrepared());
    EXPECT_EQ(connect->text(), l10n(u"Verbindung wird angefragt …"));
    EXPECT_FALSE(connect->isEnabled());
    // Granted: the picker takes the button's place at once.
    access = CalendarAccessState::fullAccess;
    // The access field was raised first, because the service reads it again when the answer
    // arrives and would otherwise still find the old state.
    calendarStore->answer(true);
    settle();
    EXPECT_TRUE(showing(QStringLiteral("calendarPicker")));
    EXPECT_FALSE(showing(QStringLiteral("requestCalendarAccessButton")));
}

TEST_F(CalendarConnectionViewTest, TheBookingChoiceWritesThroughTheStore)
{
    openCalendar();
    // Booking automatically is the default here. Without that, clicking "off" below would prove
    // nothing.
    ASSERT_TRUE(service().automaticallyConfirmEvents());
    auto* off = find<QRadioButton>(QStringLiteral("automaticallyConfirmCalendarEvents-false"));
    ASSERT_NE(off, nullptr);
    clickIndicator(off);
    // Read back from the service and not only from the button, so the choice is known to have been
    // written.
    EXPECT_FALSE(service().automaticallyConfirmEvents());
    EXPECT_TRUE(off->isChecked());
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
