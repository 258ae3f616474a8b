// The Settings window's frame: the sidebar of the ten panes from one table, the request flags of
// the store that open it at a pane, the points where typed template titles reach the store, and
// what it does when it shows, goes away or follows the language.
#include "SettingsFixture.h"

#include "foundation/l10n/AppLocalization.h"
#include "store/WorklogStoreIntroduction.h"
#include "store/WorklogStoreSchedules.h"
#include "store/WorklogStoreSettingsRequests.h"
#include "store/WorklogStoreSheets.h"
#include "store/WorklogStoreTemplates.h"
#include "ui/controls/PlainButton.h"
#include "onboarding/model/OnboardingState.h"
#include "settings/SettingsWindow.h"
#include "support/LanguageSwitch.h"
#include "ui/palette/Palette.h"
#include "settings/TemplateRow.h"
#include "settings/TemplatesPane.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <algorithm>
#include <functional>
#include <set>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using test::at;
using test::today;

// Drives the Settings view through real clicks and key presses, then checks both the view and the
// store behind it. Most tests open the bare view through the fixture; those about the title,
// closing, language switch or introduction build a whole SettingsWindow instead. The view, the
// store and the recorded saves come from the fixture, so a test that loops over cases lets go of
// the view or opens it again between rounds. Order matters throughout: flags, templates and
// backups have to be in place before the view shows if its first rendering is to use them.
class SettingsViewTest : public test::SettingsFixture {
protected:
    // Types a title into the first template's row without leaving the field.
    QUuid typeTemplateTitle(const QString& title)
    {
        // front() needs at least one stored template. The id is taken before typing, so the caller
        // can still find the template after its title has changed.
        const QUuid id = storeTemplates(*store).quickTemplates().front().id;
        auto* pane = view->findChild<TemplatesPane*>();
        // EXPECT and an early return stand in for ASSERT, which can only be used in a function
        // that returns void.
        EXPECT_NE(pane, nullptr);
        if (!pane)
            return id;
        QLineEdit* field = pane->row(id)->titleField();
        field->setFocus();
        // With the old title selected, the first key replaces it; otherwise the typed text would
        // be added to what the field already holds.
        field->selectAll();
        QTest::keyClicks(field, title);
        return id;
    }
    QString templateTitle(const QUuid& id) const
    {
        // Reads the store and not the field, so a title that is typed but not yet committed does
        // not show up here.
        for (const QuickTemplate& t : storeTemplates(*store).quickTemplates())
            if (t.id == id)
                return t.title;
        // A null string for an unknown id; it compares equal to an empty title.
        return {};
    }
};

TEST_F(SettingsViewTest, TheSidebarListsTheTenPanesInOrderAndEachRowShowsItsPane)
{
    // The titles in the table are the German ones, so the language is set before the view is
    // opened.
    const test::ScopedLanguage german(AppLanguage::de);
    const struct {
        const char* row;
        const char* title;
        SettingsPane pane;
        // The object name of the view the pane shows; none for a pane whose view comes later.
        const char* view;
    } panes[] = {
        {"settingsGeneralSection", "Allgemein", SettingsPane::general, "generalPane"},
        {"settingsAppearanceSection", "Darstellung", SettingsPane::appearance, "appearancePane"},
        {"settingsWorkTimeSection", "Arbeitstag", SettingsPane::workTime, "workTimePane"},
        {"settingsCaptureSection", "Erfassung", SettingsPane::capture, "templatesPane"},
        {"settingsDictationSection", "Diktieren", SettingsPane::dictation, nullptr},
        {"settingsAISection", "KI", SettingsPane::ai, "aiSettings"},
        {"settingsReferencesSection", "Tags & Personen", SettingsPane::references, "referencesPane"},
        {"settingsCalendarSection", "Kalender & Meetings", SettingsPane::calendar, "calendarPane"},
        {"settingsMenuBarSection", "Systemleiste", SettingsPane::menuBar, nullptr},
        {"settingsDataSection", "Daten & Sicherung", SettingsPane::data, "backupManagementView"},
    };
    open();
    EXPECT_EQ(view->size(), QSize(800, 600));
    std::vector<PlainButton*> rows;
    // The name pattern would also match settingsShortcutSection and settingsMeetingsSection, which
    // other tests use on the capture and calendar panes. The rows are therefore gathered while the
    // General pane shows, before any click.
    for (auto* button : view->findChildren<PlainButton*>())
        if (button->objectName().startsWith(QStringLiteral("settings")) && button->objectName().endsWith(u"Section"))
            rows.push_back(button);
    // Stops here on a wrong count, because the loop below uses the table's positions as indexes
    // into rows.
    ASSERT_EQ(rows.size(), std::size(panes));
    // Walked in the reverse order, so that every row is a change of pane.
    for (auto it = std::rbegin(panes); it != std::rend(panes); ++it) {
        SCOPED_TRACE(it->row);
        // The sidebar's order is its layout's.
        EXPECT_EQ(rows[std::size_t(std::distance(std::begin(panes), it.base()) - 1)]->objectName(),
                  QString::fromLatin1(it->row));
        auto* row = find<PlainButton>(QString::fromLatin1(it->row));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->text(), QString::fromUtf8(it->title));
        // The sidebar is narrow: every title must fit whole, nothing cut off.
        EXPECT_LE(row->sizeHint().width(), row->width());
        click(QString::fromLatin1(it->row));
        EXPECT_EQ(view->selectedPane(), it->pane);
        // A pane without a view name still has to become the selected one; it is only its view
        // that is expected to be null.
        if (it->view) {
            ASSERT_NE(view->paneView(), nullptr);
            EXPECT_EQ(view->paneView()->objectName(), QString::fromLatin1(it->view));
        } else {
            EXPECT_EQ(view->paneView(), nullptr);
        }
    }
}

// Another row clicked while the focus is on a row reached with Tab, or on a control of the pane
// (the language just chosen with the keyboard): the focus goes along, one row is marked.
TEST_F(SettingsViewTest, AClickOnAnotherRowTakesTheFocusMarkAlong)
{
    // The second way of focusing presses Down from the current language and expects French, so it
    // depends on German being the one set.
    const test::ScopedLanguage german(AppLanguage::de);
    // Each entry puts the focus somewhere by its own means before the same click follows. They
    // return void so that ASSERT can be used in them, but a failed ASSERT there only leaves the
    // lambda and not the test.
    const std::function<void(SettingsView&)> focusings[] = {
        [](SettingsView& settings) {
            settings.findChild<PlainButton*>(QStringLiteral("settingsGeneralSection"))->setFocus(Qt::TabFocusReason);
        },
        [](SettingsView& settings) {
            auto* picker = settings.findChild<QComboBox*>(QStringLiteral("appLanguagePicker"));
            ASSERT_NE(picker, nullptr);
            picker->setFocus(Qt::MouseFocusReason);
            QTest::keyClick(picker, Qt::Key_Down);
            // Proves that the key really changed the language, so that the click below comes after
            // the texts were rendered again.
            ASSERT_EQ(AppLocalization::shared().language(), AppLanguage::fr);
        },
    };
    for (const auto& focusing : focusings) {
        open();
        focusing(*view);
        QCoreApplication::processEvents();
        // Without a focus somewhere beforehand, the checks after the click would say nothing about
        // the focus being taken along.
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        click(QStringLiteral("settingsAppearanceSection"));
        EXPECT_EQ(view->selectedPane(), SettingsPane::appearance);
        auto* chosen = find<PlainButton>(QStringLiteral("settingsAppearanceSection"));
        EXPECT_TRUE(chosen->hasFocus());
        for (auto* row : find(QStringLiteral("settingsSidebar"))->findChildren<PlainButton*>())
            EXPECT_TRUE(row == chosen || !row->hasFocus()) << row->objectName().toStdString() << " keeps its outline";
        // The view goes before the language is set back, so German is not rendered into the old
        // view. The reset matters after the second round, which leaves French behind.
        view.reset();
        AppLocalization::shared().setLanguage(AppLanguage::de);
    }
}

TEST_F(SettingsViewTest, EveryLanguageShowsEverySidebarTitleWhole)
{
    // "Calendrier et réunions" and "Dane i kopia zapasowa" are wider than the sidebar's row: they
    // go on over a second line.
    for (AppLanguage language : allAppLanguages) {
        SCOPED_TRACE(toText(language).toStdString());
        // Lives for one round of the loop, so every language is set before its view opens and ends
        // with that round.
        const test::ScopedLanguage shown(language);
        open();
        int rows = 0;
        for (auto* row : find(QStringLiteral("settingsSidebar"))->findChildren<PlainButton*>()) {
            SCOPED_TRACE(row->text().toStdString());
            // Comparing the size hint's width with the row, as the German test does, would not do
            // here, since a title that wraps is whole although it is wider than one line.
            EXPECT_TRUE(row->showsWholeText());
            ++rows;
        }
        // Guards the loop above: with no rows found, it would pass without having checked
        // anything.
        EXPECT_EQ(rows, 10);
        view.reset();
    }
}

// Which flags are raised before the window shows, and where it opens.
struct RequestCase {
    // The cases fill these members by position, so their order has to stay the same as the columns
    // of the table: name, menu bar, data, calendar, meetings, then the expected pane and tab.
    const char* name;
    bool menuBar = false;
    bool data = false;
    bool calendar = false;
    bool meetings = false;
    SettingsPane pane = SettingsPane::general;
    // The expected calendarShowsMeetings. It tells the two calendar requests apart, since both
    // lead to the same pane.
    bool meetingsTab = false;
};

TEST_F(SettingsViewTest, RequestFlagsRaisedBeforeShowingDecideThePaneAndAreConsumed)
{
    // The last two cases raise two flags at once and fix which one wins: meetings decides the tab
    // over calendar, and data decides the pane over menu bar.
    const RequestCase cases[] = {
        {"none", false, false, false, false, SettingsPane::general, false},
        {"menu bar", true, false, false, false, SettingsPane::menuBar, false},
        {"calendar", false, false, true, false, SettingsPane::calendar, false},
        {"meetings", false, false, false, true, SettingsPane::calendar, true},
        {"calendar and meetings", false, false, true, true, SettingsPane::calendar, true},
        {"menu bar and data", true, true, false, false, SettingsPane::data, false},
    };
    for (const RequestCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case's view has to be gone before the flags are raised, because a view that
        // shows answers a flag at once and would lower it before the next one opens.
        view.reset();
        storeSettingsRequests(*store).setRequestMenuBarSettings(c.menuBar);
        storeSettingsRequests(*store).setRequestDataSettings(c.data);
        storeSettingsRequests(*store).setRequestCalendarSettings(c.calendar);
        storeSettingsRequests(*store).setRequestMeetingSettings(c.meetings);
        open();
        EXPECT_EQ(view->selectedPane(), c.pane);
        EXPECT_EQ(view->state().calendarShowsMeetings, c.meetingsTab);
        // All four are checked in every case, so a flag that lost must be lowered too. In the case
        // with menu bar and data, a menu bar flag left standing would move the window at some
        // later showing.
        EXPECT_FALSE(storeSettingsRequests(*store).requestMenuBarSettings());
        EXPECT_FALSE(storeSettingsRequests(*store).requestDataSettings());
        EXPECT_FALSE(storeSettingsRequests(*store).requestCalendarSettings());
        EXPECT_FALSE(storeSettingsRequests(*store).requestMeetingSettings());
    }
}

TEST_F(SettingsViewTest, AFlagRaisedWhileShownSwitchesEveryTimeAndOnlyWhileShown)
{
    open();
    storeSettingsRequests(*store).setRequestMeetingSettings(true);
    // Nothing is processed between the setter and this check, so the switch has to happen within
    // the setter's call and not in a later event.
    EXPECT_EQ(view->selectedPane(), SettingsPane::calendar);
    EXPECT_TRUE(view->state().calendarShowsMeetings);
    EXPECT_TRUE(showing(QStringLiteral("settingsMeetingsSection")));
    EXPECT_FALSE(storeSettingsRequests(*store).requestMeetingSettings());

    // Leaves the calendar pane so that the second request has something to do. The flag was
    // lowered above, so raising it is a change from false to true once more.
    click(QStringLiteral("settingsGeneralSection"));
    storeSettingsRequests(*store).setRequestMeetingSettings(true);
    EXPECT_EQ(view->selectedPane(), SettingsPane::calendar);
    EXPECT_FALSE(storeSettingsRequests(*store).requestMeetingSettings());

    // The calendar request on the open calendar pane turns to its calendar tab.
    storeSettingsRequests(*store).setRequestCalendarSettings(true);
    EXPECT_FALSE(view->state().calendarShowsMeetings);
    ASSERT_NE(view->paneView(), nullptr);
    EXPECT_EQ(view->paneView()->objectName(), QStringLiteral("calendarPane"));

    // Gone from the screen, the window leaves a new request for its next showing.
    view->disappear();
    // The view still exists at this point but has disappeared. The flag has to stay raised and the
    // calendar pane selected until appear() picks the request up.
    storeSettingsRequests(*store).setRequestDataSettings(true);
    EXPECT_EQ(view->selectedPane(), SettingsPane::calendar);
    EXPECT_TRUE(storeSettingsRequests(*store).requestDataSettings());
    view->appear();
    EXPECT_EQ(view->selectedPane(), SettingsPane::data);
    EXPECT_FALSE(storeSettingsRequests(*store).requestDataSettings());
}

TEST_F(SettingsViewTest, ATypedTemplateTitleReachesTheStoreAtEveryCommitPointWithItsDurationKept)
{
    const struct {
        const char* name;
        // Leaves the title field in one particular way; each of these ways has to commit what was
        // typed.
        std::function<void()> leave;
    } points[] = {
        {"the shortcut tab", [this] { click(QStringLiteral("settingsShortcutSection")); }},
        {"another pane", [this] { click(QStringLiteral("settingsDataSection")); }},
        {"the window going away", [this] { view->disappear(); }},
        {"quitting", [this] {
             // The fixture holds the hook that the view handed out, and calling it stands for the
             // application quitting. The ASSERT keeps an empty function from being called.
             ASSERT_TRUE(commitHook);
             commitHook();
         }},
    };
    for (const auto& point : points) {
        SCOPED_TRACE(point.name);
        // Opened anew each round, since the point before may have left the pane or made the view
        // disappear.
        open(SettingsPane::capture);
        EXPECT_TRUE(commitHookInstalled);
        // The spaces around the title are there to be trimmed: "  Retitled at quitting " has to
        // arrive as "Retitled at quitting". The point's name makes each round's title different
        // from the one stored before.
        const QUuid id = typeTemplateTitle(QStringLiteral("  Retitled at %1 ").arg(QString::fromLatin1(point.name)));
        const std::int64_t duration = storeTemplates(*store).quickTemplates().front().duration;
        // Typing alone must not reach the store. Without this check, a title stored at every key
        // would pass the test as well.
        EXPECT_NE(templateTitle(id), QStringLiteral("Retitled at %1").arg(QString::fromLatin1(point.name)));
        point.leave();
        EXPECT_EQ(templateTitle(id), QStringLiteral("Retitled at %1").arg(QString::fromLatin1(point.name)));
        EXPECT_EQ(storeTemplates(*store).quickTemplates().front().duration, duration);
        // The view's list of uncommitted titles has to be empty after the commit, or a later
        // commit point could write the same title again.
        EXPECT_TRUE(view->state().templateTitles.empty());
    }
    // The last point leaves the view showing, so it is taken away here to see that the hook goes
    // with it and cannot be called for a view that is gone.
    view->disappear();
    EXPECT_FALSE(commitHookInstalled);
}

TEST_F(SettingsViewTest, EveryPaneChangeAndTheClosingEndADictationShortcutRecording)
{
    open();
    click(QStringLiteral("settingsDictationSection"));
    click(QStringLiteral("settingsDataSection"));
    // One for General to Dictation and one for Dictation to Data: every change counts, not only
    // leaving the Dictation pane.
    EXPECT_EQ(recordingsEnded, 2);
    // Choosing the pane that shows changes nothing.
    click(QStringLiteral("settingsDataSection"));
    EXPECT_EQ(recordingsEnded, 2);
    view->disappear();
    EXPECT_EQ(recordingsEnded, 3);
}

TEST_F(SettingsViewTest, GoingAwaySavesPendingChangesAtOnce)
{
    open(SettingsPane::workTime);
    // Counted before the change, so the check after the setter shows that setting the hours does
    // not save by itself.
    const std::size_t saves = fixture.persistence->saved.size();
    storeSchedules(*store).setCoreHours(540, 1020, fixture.clock);
    EXPECT_EQ(fixture.persistence->saved.size(), saves);
    view->disappear();
    // Exactly one more save, and an ASSERT because the next line reads the last element.
    ASSERT_EQ(fixture.persistence->saved.size(), saves + 1);
    EXPECT_EQ(fixture.persistence->saved.back().coreStartMinute, 540);
}

TEST_F(SettingsViewTest, WhileAQuickCaptureIsOpenNoControlReacts)
{
    open();
    storeSheets(*store).setQuickCapturePresented(true);
    // Disabling a widget in Qt disables its children with it, so this one state covers the sidebar
    // as well as the pane.
    EXPECT_FALSE(view->isEnabled());
    click(QStringLiteral("settingsDataSection"));
    EXPECT_EQ(view->selectedPane(), SettingsPane::general);
    storeSheets(*store).setQuickCapturePresented(false);
    EXPECT_TRUE(view->isEnabled());
}

TEST_F(SettingsViewTest, ALanguageChangeRendersTheSidebarTheWindowTitleAndThePaneAgain)
{
    const test::ScopedLanguage english(AppLanguage::en);
    // A whole window and not the fixture's view, because the title belongs to the window.
    SettingsWindow window(*store, services());
    window.show();
    settle();
    ASSERT_NE(window.view(), nullptr);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Settings"));
    // The row and the footer are looked up once and read again after the switch, so the test
    // relies on the same widgets getting new texts. If the sidebar were rebuilt instead, these
    // pointers would dangle.
    auto* general = window.findChild<PlainButton*>(QStringLiteral("settingsGeneralSection"));
    auto* footer = window.findChild<QLabel*>(QStringLiteral("settingsFooter"));
    ASSERT_NE(general, nullptr);
    ASSERT_NE(footer, nullptr);
    EXPECT_EQ(general->text(), QStringLiteral("General"));
    AppLocalization::shared().setLanguage(AppLanguage::pl);
    // The German text is the key, and l10n gives its translation for the language set at the time
    // of the call, which is Polish by now.
    EXPECT_EQ(window.windowTitle(), l10n(u"Einstellungen"));
    EXPECT_EQ(general->text(), l10n(u"Allgemein"));
    EXPECT_EQ(footer->text(), l10n(u"Änderungen werden automatisch lokal gespeichert."));
    // The checks above compare with l10n in the current language and would also hold if the
    // language had never changed. This one shows that the text really became another.
    EXPECT_NE(general->text(), QStringLiteral("General"));
}

// The window closes with the desktop's close keys from any control that leaves the key alone,
// and a window shown again starts anew.
TEST_F(SettingsViewTest, EscapeAndTheCloseShortcutCloseTheWindow)
{
    SettingsWindow window(*store, services());
    // Shows the same window object again. A failed ASSERT in here only leaves the lambda and the
    // test goes on.
    const auto reopen = [&] {
        window.show();
        window.activateWindow();
        settle();
        // Qt only fires a shortcut in the active window, so the keys must not be sent before the
        // window is active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        ASSERT_NE(window.view(), nullptr);
    };
    struct Case {
        const char* name;
        QKeySequence keys;
    };
    for (const Case& c : {Case{"Escape", QKeySequence(Qt::Key_Escape)}, Case{"Ctrl+W", QKeySequence(QKeySequence::Close)}}) {
        SCOPED_TRACE(c.name);
        reopen();
        window.view()->selectPane(SettingsPane::general);
        auto* general = window.findChild<PlainButton*>(QStringLiteral("settingsGeneralSection"));
        ASSERT_NE(general, nullptr);
        // The keys go to a focused sidebar row and not to the window, so they have to get past a
        // control to close it.
        general->setFocus();
        QTest::keySequence(general, c.keys);
        settle();
        EXPECT_FALSE(window.isVisible());
        // The window object lives on after closing; only its view is destroyed, which is why
        // reopen() expects a new one.
        EXPECT_EQ(window.view(), nullptr) << "the view goes with the closing";
    }
    // Other keys leave it open.
    reopen();
    // Near misses of the two closing keys: W without Ctrl, and Escape with Shift.
    QTest::keyClick(&window, Qt::Key_W);
    QTest::keyClick(&window, Qt::Key_Escape, Qt::ShiftModifier);
    EXPECT_TRUE(window.isVisible());
}

// Every pane, switched to German while the window shows, reads and looks as one opened in German.
TEST_F(SettingsViewTest, EveryPaneFollowsALanguageSwitchWhileTheWindowShows)
{
    for (SettingsPane pane : {SettingsPane::general, SettingsPane::appearance, SettingsPane::workTime,
                              SettingsPane::capture, SettingsPane::dictation, SettingsPane::ai,
                              SettingsPane::references, SettingsPane::calendar, SettingsPane::menuBar,
                              SettingsPane::data}) {
        SCOPED_TRACE(toText(pane).toStdString());
        // Each pane runs in both looks, which makes 20 comparisons in all.
        for (AppearanceLook look : {AppearanceLook::light, AppearanceLook::dark}) {
            // Takes a function that builds a window and not a finished window, because the window
            // that is switched and the one opened in German both have to be made the same way.
            test::expectFollowsLanguageSwitch(
                [&]() -> std::shared_ptr<QWidget> {
                    auto window = std::make_shared<SettingsWindow>(*store, services());
                    // Set before show(), so the window is rendered in this look from the start.
                    window->setPalette(Palette::qtPalette(look));
                    window->show();
                    settle();
                    // The view only exists once the window shows, so the pane can be selected no
                    // earlier than here. A second settle() follows for the newly chosen pane.
                    if (window->view())
                        window->view()->selectPane(pane);
                    settle();
                    return window;
                },
                AppLanguage::de, QStringLiteral("settings-language-switch-%1-%2").arg(toText(pane), toText(look)));
        }
    }
}

TEST_F(SettingsViewTest, ThePracticeNoteTakesThePlaceOfTheViewAndItsComingRunsTheClosingSteps)
{
    // The store needs its introduction before the window is built, as the test later presents and
    // ends it through the store.
    storeIntroduction(*store).setIntroduction(std::make_shared<OnboardingState>(&defaults));
    int mainOpened = 0;
    SettingsServices s = services();
    // The lambda keeps a reference to the counter, which is declared before the window and so
    // outlives it.
    s.openMain = [&mainOpened] { ++mainOpened; };
    SettingsWindow window(*store, s);
    window.show();
    settle();
    ASSERT_NE(window.view(), nullptr);
    // A change that waits for the debounced save.
    storeSchedules(*store).setCoreHours(540, 1020, fixture.clock);
    // Counted after the change was made, so a higher number later means that the waiting change
    // was written.
    const std::size_t saves = fixture.persistence->saved.size();

    storeIntroduction(*store).introduction()->show();
    settle();
    EXPECT_EQ(window.view(), nullptr);
    EXPECT_NE(window.findChild<QWidget*>(QStringLiteral("settingsPracticeNote")), nullptr);
    // At least one more save and not exactly one, since only the saved core start matters here.
    ASSERT_GT(fixture.persistence->saved.size(), saves);
    EXPECT_EQ(fixture.persistence->saved.back().coreStartMinute, 540);
    // The old view's hook has to go with it; the new view installs its own, as the end of the test
    // checks.
    EXPECT_FALSE(commitHookInstalled);
    auto* back = window.findChild<QAbstractButton*>(QStringLiteral("returnToGuidedOnboarding"));
    ASSERT_NE(back, nullptr);
    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_EQ(mainOpened, 1);

    // After the introduction a fresh view comes back.
    storeIntroduction(*store).introduction()->setIsPresented(false);
    settle();
    ASSERT_NE(window.view(), nullptr);
    // The view starts over at General and does not remember the pane of the one before.
    EXPECT_EQ(window.view()->selectedPane(), SettingsPane::general);
    EXPECT_TRUE(commitHookInstalled);
}

// Every control of every pane and tab, down to the last backup row, is reached by Tab from the
// sidebar; a control that takes no keyboard focus could only be used with the pointer.
TEST_F(SettingsViewTest, TabReachesEveryControlOfEveryPaneAndTab)
{
    // The backup and the template are made before the view opens, so the data pane has a backup
    // row and the capture pane a template row whose controls can be checked.
    ASSERT_TRUE(QDir().mkpath(backupFolder()));
    QFile file(QDir(backupFolder()).filePath(QStringLiteral("Tag-2026-03-04.kavelworklog")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(BackupService::encode(test::backupOf({}, at(today, 8))));
    // Closed at once, so the content is on disk before the data pane reads the folder.
    file.close();
    storeTemplates(*store).setQuickTemplates({QuickTemplate{QUuid::createUuid(), QStringLiteral("Support"), 30}});
    open();
    QApplication::setActiveWindow(view.get());
    // There is no focus widget without an active window, and the loop below would end before its
    // first Tab.
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    const auto controlsOf = [](QWidget* root) {
        std::vector<QWidget*> controls;
        for (QWidget* w : root->findChildren<QWidget*>()) {
            const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w) ||
                                 qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w);
            // A line edit inside a combo box or a time field is its owner's.
            const bool part = qobject_cast<QLineEdit*>(w) && (qobject_cast<QComboBox*>(w->parentWidget()) ||
                                                              qobject_cast<QAbstractSpinBox*>(w->parentWidget()));
            // isVisibleTo leaves out what is hidden inside the view, such as the controls of a tab
            // that does not show. Disabled controls take no focus and are left out as well.
            if (control && !part && w->isVisibleTo(root) && w->isEnabled())
                controls.push_back(w);
        }
        return controls;
    };
    // Runs once for each pane and tab with that one showing, so the walk and the list of controls
    // both belong to it.
    forEachPaneAndTab([&](const SettingsPaneRow& row) {
        auto* sidebarRow = find(row.identifier);
        ASSERT_NE(sidebarRow, nullptr);
        sidebarRow->setFocus(Qt::TabFocusReason);
        std::set<QWidget*> reached;
        // Tab goes round in a circle and has no natural end, so the number of steps is capped. The
        // cap has to stay above the number of focus stops on the fullest pane.
        for (int i = 0; i < 300 && QApplication::focusWidget(); ++i) {
            // The parents count as reached too, because the focus may sit on an inner part, such
            // as the line edit of a spin box, while the list holds its owner.
            for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
                reached.insert(w);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        const std::vector<QWidget*> controls = controlsOf(view.get());
        // The sidebar alone has one button for each pane, so a shorter list means that the search
        // for controls went wrong and the loop would prove little.
        EXPECT_GE(controls.size(), settingsPanes().size());
        for (QWidget* control : controls) {
            // Tab stops at one button of a radio group; the arrow keys move to the others.
            auto* radio = qobject_cast<QRadioButton*>(control);
            // A radio button passes if any radio button with the same parent was reached. The
            // group is recognised by that shared parent alone.
            if (radio &&
                std::any_of(reached.begin(), reached.end(), [radio](QWidget* w) {
                    return qobject_cast<QRadioButton*>(w) && w->parentWidget() == radio->parentWidget();
                }))
                continue;
            EXPECT_TRUE(reached.count(control))
                << control->metaObject()->className() << " " << control->objectName().toStdString() << " "
                << control->accessibleName().toStdString();
        }
    });
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
