/*
 * Starts the whole application inside the test process and drives it as a user would, with key
 * presses, clicks and menu actions found by object name, then reads the result from the store, the
 * controllers and the windows. The fixture opens the main window and makes it both Qt's active
 * window and the registry's key window; a test that acts from another window has to move both. A
 * second fixture puts an updater on a local server underneath the same start. Windows, registry
 * and language are shared by the process, so the order of setting up and tearing down matters.
 */
#include "shell/MainWindow.h"
#include "dictation/DictationController.h"
#include "store/WorklogStoreActivity.h"
#include "store/WorklogStoreDataOperations.h"
#include "store/WorklogStoreDayQueries.h"
#include "store/WorklogStoreDemo.h"
#include "store/WorklogStorePendingChanges.h"
#include "store/WorklogStoreSections.h"
#include "store/WorklogStoreSelection.h"
#include "store/WorklogStoreSheets.h"
#include "support/Pictures.h"
#include "onboarding/model/OnboardingState.h"
#include "distribution/AppUpdater.h"
#include "support/LoopbackHttpServer.h"
#include "distribution/UpdateDialog.h"
#include "settings/SettingsView.h"
#include "settings/SettingsWindow.h"
#include "distribution/RoadmapStandaloneView.h"
#include "foundation/l10n/TranslationCatalog.h"
#include "distribution/AppTelemetry.h"
#include "distribution/DistributionAccess.h"
#include "shell/AboutWindowController.h"
#include "shell/RoadmapWindowController.h"
#include "shell/DemoWindowController.h"
#include "shell/KavelWorklogApp.h"
#include "shell/ShellTestSupport.h"
#include "support/AppStartRig.h"
#include "store/StoreTestSupport.h"
#include "support/TestSupport.h"
#include "support/WidgetLookup.h"
#include "ui/appearance/SystemEvents.h"
#include "ui/support/AppearanceFakes.h"

#include <QAction>
#include <QKeySequence>
#include <QLineEdit>
#include <QMessageBox>
#include <QCheckBox>
#include <QPointer>
#include <QApplication>
#include <QScreen>
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QLabel>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <algorithm>

namespace KAVEL_TEST_SCOPE {
using namespace kavel;
using namespace kavel::test;
using kavel::test::HttpReply;
using kavel::test::HttpRequest;
using kavel::test::LoopbackHttpServer;

// The application on a fresh data folder with its main window open.
struct MainWindowFixture : ::testing::Test, AppStartRig {
    std::unique_ptr<KavelWorklogApp> app;
    // Not owned here: it comes from app and must not be used once app has been reset.
    QWidget* window = nullptr;

    using UpdaterFactory = std::function<std::unique_ptr<AppUpdater>(Defaults&, std::function<bool()>)>;

    // Passes an empty factory on, so options.updater stays empty; the tests on this fixture find
    // the updater disabled.
    MainWindowFixture() : MainWindowFixture(UpdaterFactory()) {}
    explicit MainWindowFixture(UpdaterFactory updater)
    {
        // Decided on an earlier run: the window shows the work log.
        defaults.setString(OnboardingState::statusKey, OnboardingState::completeStatus);
        // The options are moved into the application below, so the updater and the telemetry
        // factory must be set before that, as must the onboarding status in the defaults.
        KavelWorklogAppOptions options = AppStartRig::options();
        options.updater = std::move(updater);
        // A sender that never sends, so that a test may turn statistics on.
        options.telemetry = [](Defaults& d) {
            // The .invalid domain is reserved and never resolves, so this address leads to no
            // server.
            return std::make_unique<AppTelemetry>(&d, QUrl(QStringLiteral("https://stats.invalid/api.php?action=app-event")),
                                                  QStringLiteral("0.1.0"), QStringLiteral("1"), false);
        };
        app = std::make_unique<KavelWorklogApp>(std::move(options));
        // mainWindow() is read only after this call, so that window points at the opened window
        // for the activation and the key window function below.
        app->openMainWindow();
        window = app->mainWindow();
        // Shortcuts act in the active window only.
        QApplication::setActiveWindow(window);
        // Separate from Qt's active window: the registry answers which window a command is meant
        // for, while Qt decides where a shortcut fires.
        WindowRegistry::shared().keyWindow = [this] { return window; };
    }
    ~MainWindowFixture() override
    {
        // Ends the application while window can still be read, since the key window function
        // reaches it through this fixture. A test that has already reset app loses nothing:
        // resetting an empty pointer does nothing.
        app.reset();
    }

    // Searches the whole tree below the main window by object name and returns null when no action
    // has that name, so a misspelt name must be caught before the result is used.
    QAction* action(const char* name) const { return window->findChild<QAction*>(QString::fromLatin1(name)); }
};

// Runs the application twice on one data folder: the first quits with Ctrl+Q, the second must read
// back what the first wrote.
TEST_F(MainWindowFixture, CtrlQGoesThroughTheQuitGuardAndSavesTheLog)
{
    QSignalSpy quit(app.get(), &KavelWorklogApp::quitRequested);
    // The block runs from minute 600 to minute 660 of the day, which is 10:00 to 11:00.
    editDay(*app->store(), storeSelection(*app->store()).selectedDate(),
            [](std::vector<TimeBlock>& b) { b.push_back(block(1, 600, 660)); });
    QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(quit.count(), 1);
    // Looked for before the application is destroyed, so the file must come from the quit and not
    // from the teardown.
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("KavelWorklog-06.store"))));
    app.reset();
    // The registry and the instance gate belong to the process and outlive the first application.
    // Both are put back here, or the second would not start as it does in a new run.
    WindowRegistry::shared().resetForTesting();
    SingleInstanceGate::releaseForTesting();
    KavelWorklogApp second(AppStartRig::options());
    // The folder started out fresh, so the one block found here is the one added above, loaded
    // from disk by a store that never saw the edit.
    EXPECT_EQ(storeDayQueries(*second.store()).blocks(storeSelection(*second.store()).selectedDate()).size(), 1u);
}

TEST_F(MainWindowFixture, QuittingReportsTheLastActiveTimeWhenStatisticsAreOn)
{
    AppTelemetry& telemetry = app->distributionAccess().telemetry();
    EXPECT_TRUE(telemetry.queue().empty()) << "off until turned on";
    // Consent comes before the session and the tick, since statistics are off until it is given
    // and the queue is empty up to here.
    telemetry.setConsent(true);
    telemetry.beginSession();
    // The 20 seconds given here must come back as activeSeconds of the newest event once the quit
    // has run.
    telemetry.tick(20, true, Date::fromSecondsSince2001(0));
    QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier);
    // Stops the test on an empty queue, because calling back() on one is undefined.
    ASSERT_FALSE(telemetry.queue().empty());
    EXPECT_EQ(telemetry.queue().back().event, u"usage");
    EXPECT_EQ(telemetry.queue().back().activeSeconds, 20);
}

TEST_F(MainWindowFixture, TheDemoCommandsOpenTheirWindowsAndFollowTheirEnabledRules)
{
    QTest::keyClick(window, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_NE(app->demoWindowController().window(), nullptr);
    EXPECT_TRUE(app->demoWindowController().window()->isVisible());

    QAction* generated = action("generatedDemoCommand");
    ASSERT_NE(generated, nullptr);
    // Only the generated demo is barred while the user is in the middle of an interaction; the
    // demo day stays available.
    storeActivity(*app->store()).setIsInteracting(true);
    EXPECT_FALSE(generated->isEnabled());
    EXPECT_TRUE(action("demoDayCommand")->isEnabled());
    storeActivity(*app->store()).setIsInteracting(false);
    // An assertion rather than an expectation: Qt ignores trigger() on a disabled action, and the
    // window check after it would then fail for the wrong reason.
    ASSERT_TRUE(generated->isEnabled());
    generated->trigger();
    ASSERT_NE(app->generatedDemoWindowController().window(), nullptr);
    // The offer is over once taken.
    EXPECT_FALSE(storeDemo(*app->store()).startupDemoOffered());

    // Pictures go beside the test executable, whatever the working directory is. mkpath also
    // succeeds when the folder is already there.
    QDir pictures(QCoreApplication::applicationDirPath());
    pictures.mkpath(QStringLiteral("pictures"));
    app->generatedDemoWindowController().window()->grab().save(pictures.filePath(QStringLiteral("pictures/generated-demo.png")));
}

// Takes away one condition at a time and then restores both. The sheet's flag is what counts, so
// it does not matter whether the action is disabled or its handler declines.
TEST_F(MainWindowFixture, SearchActsOnTheKeyWindowsStoreOnly)
{
    QAction* search = action("searchCommand");
    ASSERT_NE(search, nullptr);
    // With no key window there is no store to search in, even though the main window is open.
    WindowRegistry::shared().keyWindow = [] { return nullptr; };
    search->trigger();
    EXPECT_FALSE(storeSheets(*app->store()).searchPresented());
    WindowRegistry::shared().keyWindow = [this] { return window; };
    // The key window is back, so a running data operation alone now has to hold the search off.
    storeDataOperations(*app->store()).setDataOperationActive(true);
    search->trigger();
    EXPECT_FALSE(storeSheets(*app->store()).searchPresented());
    storeDataOperations(*app->store()).setDataOperationActive(false);
    search->trigger();
    EXPECT_TRUE(storeSheets(*app->store()).searchPresented());
}

// Quitting, searching and a new entry answer their keys in Settings too: the search and the entry
// come up in the main window.
TEST_F(MainWindowFixture, TheApplicationsKeysWorkFromTheSettingsWindow)
{
    app->openSettings();
    QWidget* settings = app->settingsWindow();
    ASSERT_NE(settings, nullptr);
    QApplication::setActiveWindow(settings);
    WindowRegistry::shared().keyWindow = [settings] { return settings; };
    // Keys go to the widget with the focus, as from a real keyboard; without one the window itself
    // receives them.
    QWidget* target = settings->focusWidget() ? settings->focusWidget() : settings;

    QTest::keyClick(target, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(storeSheets(*app->store()).searchPresented());
    // Cleared so that the check below sees only what the next Ctrl+F does.
    storeSheets(*app->store()).setSearchPresented(false);

    // Quick capture open: the keys leave the main window alone.
    storeSheets(*app->store()).setQuickCapturePresented(true);
    QTest::keyClick(target, Qt::Key_N, Qt::ControlModifier);
    QTest::keyClick(target, Qt::Key_F, Qt::ControlModifier);
    EXPECT_FALSE(storePendingChanges(*app->store()).pendingChange().has_value());
    EXPECT_FALSE(storeSheets(*app->store()).searchPresented());
    storeSheets(*app->store()).setQuickCapturePresented(false);

    // A new entry in the main window, in its timeline also when it showed the statistics.
    for (AppSection section : {AppSection::timeline, AppSection::statistics}) {
        // Names the section in a failure, since both passes run the same lines.
        SCOPED_TRACE(toText(section).toStdString());
        ASSERT_TRUE(storeSections(*app->store()).navigateApp(section));
        QTest::keyClick(target, Qt::Key_N, Qt::ControlModifier);
        EXPECT_TRUE(storePendingChanges(*app->store()).pendingChange().has_value());
        EXPECT_EQ(storeSections(*app->store()).appSection(), AppSection::timeline);
        // Dropped after each pass; otherwise the entry of the timeline pass would satisfy the
        // check of the statistics pass.
        storePendingChanges(*app->store()).cancelPendingChange();
    }

    // Quitting stands last, since the steps above need an application that is still running
    // normally.
    QSignalSpy quit(app.get(), &KavelWorklogApp::quitRequested);
    QTest::keyClick(target, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(quit.count(), 1);
}

TEST_F(MainWindowFixture, ThePrivacyNoticeStandsInPlaceOfTheContentWhilePresented)
{
    DistributionAccess& access = app->distributionAccess();
    EXPECT_FALSE(access.noticePresented()) << "nothing sets it";
    EXPECT_EQ(window->findChild<QWidget*>(QStringLiteral("distributionNoticeView")), nullptr);
    // Looked up once and kept: the content is hidden behind the notice, not destroyed, so this
    // pointer serves until the end of the test.
    QWidget* content = window->findChild<QWidget*>(QStringLiteral("contentView"));
    ASSERT_NE(content, nullptr);
    EXPECT_TRUE(content->isVisible());

    access.setNoticePresented(true);
    auto* notice = window->findChild<QWidget*>(QStringLiteral("distributionNoticeView"));
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_FALSE(content->isVisible());
    EXPECT_FALSE(window->findChild<QWidget*>(QStringLiteral("privacyCheckForUpdates"))->isEnabled())
        << "this build checks for no updates";

    // A QPointer turns null when its widget is destroyed, which lets the wait below notice the
    // deletion without reading freed memory.
    QPointer<QWidget> shown = notice;
    auto* proceed = window->findChild<QWidget*>(QStringLiteral("privacyContinue"));
    ASSERT_NE(proceed, nullptr);
    QTest::mouseClick(proceed, Qt::LeftButton);
    EXPECT_FALSE(access.noticePresented());
    EXPECT_TRUE(content->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.isNull(); }, 5000)) << "the notice goes once Continue has returned";

    access.setNoticePresented(true);
    // Searched for anew, because the first notice has been destroyed by now and its pointer is of
    // no use.
    auto* again = window->findChild<QWidget*>(QStringLiteral("distributionNoticeView"));
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(window->findChild<QCheckBox*>(QStringLiteral("telemetryConsent"))->isChecked())
        << "each showing is a new notice";
}

TEST_F(MainWindowFixture, ThisBuildOffersNoUpdateCheckButSaysWhereUpdatesCome)
{
    EXPECT_FALSE(app->updater().enabled());
    QAction* check = action("checkForUpdatesCommand");
    ASSERT_NE(check, nullptr);
    EXPECT_FALSE(check->isEnabled());
    // Opens the settings through their command, with no pane chosen, so the updates section must
    // be on the pane that shows first.
    action("settingsCommand")->trigger();
    ASSERT_NE(app->settingsWindow(), nullptr);
    auto* section = app->settingsWindow()->findChild<QWidget*>(QStringLiteral("updatesSettingsView"));
    ASSERT_NE(section, nullptr) << "the general pane holds the updates section";
    EXPECT_TRUE(section->isVisible());
    EXPECT_FALSE(section->findChild<QWidget*>(QStringLiteral("checkForUpdates"))->isEnabled());
    EXPECT_TRUE(section->findChild<QWidget*>(QStringLiteral("updatesReleaseOnlyNote"))->isVisible());
    QDir pictures(QCoreApplication::applicationDirPath());
    pictures.mkpath(QStringLiteral("pictures"));
    EXPECT_TRUE(app->settingsWindow()->grab().save(pictures.filePath(QStringLiteral("pictures/settings-general-updates.png"))));
}

// The feed server is there before the application checks against it.
struct FeedServer {
    // With 503 each check reaches the server and then fails, so requests can be counted while the
    // outcome stays the same.
    LoopbackHttpServer feed{[](const HttpRequest&) { return HttpReply{503}; }};
};

// The application with an updater whose build names host, key and channel, pointed at a feed
// server of the test's own that answers every check with 503.
struct UpdatingAppFixture : FeedServer, MainWindowFixture {
    // Bases are built in the order they are declared, so the server is already listening when its
    // port is read here. They are destroyed in reverse, so the application is gone before the
    // server. Swapping the two bases would read the port of a server that does not exist yet.
    UpdatingAppFixture() : MainWindowFixture(updaterOn(feed.port())) {}

    // Static because it runs while the fixture's bases are still being built. The port is captured
    // by value, so the factory keeps no tie to the fixture.
    static UpdaterFactory updaterOn(int port)
    {
        return [port](Defaults& d, std::function<bool()> statisticsAllowed) {
            AppUpdaterEnvironment environment;
            environment.endpoint = VantelFeedEndpoint{QStringLiteral("http"), QStringLiteral("127.0.0.1"), port};
            environment.statisticsAllowed = std::move(statisticsAllowed);
            environment.observeLifecycle = false;
            // The build's own host cannot resolve, so the requests that the test server counts
            // come through the endpoint set above. The key is 32 equal bytes, 44 characters in
            // Base64. Host, key and channel together give an updater that offers checks, unlike
            // the one in the plain fixture.
            return std::make_unique<AppUpdater>(
                d, AppUpdaterBuild{QStringLiteral("updates.invalid"), QString::fromLatin1(QByteArray(32, 'k').toBase64()),
                                   QStringLiteral("release"), false, QStringLiteral("0.1.0"), QStringLiteral("1")},
                environment);
        };
    }
};

TEST_F(UpdatingAppFixture, TheHelpMenusCheckShowsWhatItFoundWhileTheStartsCheckStaysQuiet)
{
    // Waits for the start's own check to end, since no other can begin while it runs. The request
    // count after it shows that this check did take place.
    ASSERT_TRUE(LoopbackHttpServer::waitFor([&] { return app->updater().canCheckForUpdates(); }));
    EXPECT_EQ(feed.requests().size(), 1u) << "one check at start";
    EXPECT_EQ(app->updateDialog(), nullptr) << "a failed check in the background says nothing";

    QAction* check = action("checkForUpdatesCommand");
    ASSERT_NE(check, nullptr);
    EXPECT_TRUE(check->isEnabled());
    check->trigger();
    // While the check runs no second one can start, and the menu says so.
    EXPECT_FALSE(app->updater().canCheckForUpdates());
    EXPECT_FALSE(check->isEnabled());
    // The reply arrives through the event loop, so the dialog cannot be expected straight after
    // the trigger.
    ASSERT_TRUE(LoopbackHttpServer::waitFor([&] { return app->updateDialog() && app->updateDialog()->isVisible(); }));
    EXPECT_TRUE(check->isEnabled()) << "the check over, another may start";
    EXPECT_EQ(feed.requests().size(), 2u);
    // Index 1 is the menu's request, index 0 the one from the start. An absent parameter and an
    // empty one both give an empty string here.
    const QString id = QUrlQuery(QUrl(QString::fromLatin1(feed.requests()[1].target))).queryItemValue(QStringLiteral("kavel_installation_id"));
    EXPECT_TRUE(id.isEmpty()) << "no identifier travels while statistics are off";
    auto* title = app->updateDialog()->findChild<QLabel*>(QStringLiteral("updateTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), rendered(u"The update check failed."));
    QDir pictures(QCoreApplication::applicationDirPath());
    pictures.mkpath(QStringLiteral("pictures"));
    EXPECT_TRUE(app->updateDialog()->grab().save(pictures.filePath(QStringLiteral("pictures/update-check-failed.png"))));
}

TEST_F(MainWindowFixture, TheAboutCommandShowsOneFixedWindow)
{
    QAction* about = action("aboutCommand");
    ASSERT_NE(about, nullptr);
    about->trigger();
    QWidget* aboutWindow = app->aboutWindowController().window();
    ASSERT_NE(aboutWindow, nullptr);
    EXPECT_TRUE(aboutWindow->isVisible());
    EXPECT_EQ(aboutWindow->windowTitle(), u"About KavelWorklog");
    EXPECT_EQ(aboutWindow->size(), QSize(510, 430));
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    EXPECT_EQ(aboutWindow->minimumSize(), aboutWindow->maximumSize());
    EXPECT_TRUE(aboutWindow->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(aboutWindow->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(aboutWindow->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    aboutWindow->close();
    about->trigger();
    // The same pointer after closing shows that close() only hides the window and the command
    // reuses it.
    EXPECT_EQ(app->aboutWindowController().window(), aboutWindow);
    EXPECT_TRUE(aboutWindow->isVisible());
}

TEST_F(MainWindowFixture, TheRoadmapCommandOpensOneWindowThatKeepsItsPlaceAndRenewsItsTitle)
{
    QAction* roadmap = action("roadmapCommand");
    ASSERT_NE(roadmap, nullptr);
    // Its "&" is shown as written, not taken as the mark of a shortcut letter.
    EXPECT_EQ(roadmap->iconText(), l10n(u"Roadmap & History …"));
    ASSERT_NE(action("aboutCommand"), nullptr);
    // This build has no update host: nothing to check.
    ASSERT_NE(action("checkForUpdatesCommand"), nullptr);
    EXPECT_FALSE(action("checkForUpdatesCommand")->isEnabled());

    roadmap->trigger();
    QWidget* first = app->roadmapWindowController().window();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->windowTitle(), u"Roadmap & History");
    EXPECT_EQ(first->minimumSize(), QSize(680, 620));
    // It opens at 780 x 720 where the screen has the room, and no larger than its free area (down
    // to its minimum) where it has not: the test screen is smaller.
    const QRect room = first->screen()->availableGeometry();
    // A free width of 1000 gives 780, one of 700 gives 700, and one of 600 gives 680, the minimum,
    // even though that is wider than the screen. The height follows the same rule between 620 and
    // 720.
    EXPECT_EQ(first->width(), std::clamp(room.width(), 680, 780));
    EXPECT_EQ(first->height(), std::clamp(room.height(), 620, 720));
    EXPECT_EQ(first->maximumSize(), QSize(980, 900));

    // The page's close action hides the window; the next command brings it back, tab and place kept.
    RoadmapStandaloneView* view = app->roadmapWindowController().view();
    // The tab and the position are both changed from what the window opened with, so that finding
    // them again later proves they were kept.
    view->setSelectedTab(RoadmapTab::history);
    first->move(first->pos() + QPoint(-6, 20));
    // Read back instead of computed, so the comparison uses the place the window really got.
    const QPoint moved = first->pos();
    QTest::mouseClick(first->findChild<QWidget*>(QStringLiteral("closeRoadmapHistory")), Qt::LeftButton);
    EXPECT_FALSE(first->isVisible());
    {
        // Holds for this block only; the former language returns at its end, before French is
        // chosen.
        const ScopedLanguage german(AppLanguage::de);
        roadmap->trigger();
        EXPECT_EQ(app->roadmapWindowController().window(), first);
        EXPECT_TRUE(first->isVisible());
        EXPECT_EQ(first->pos(), moved);
        EXPECT_EQ(view->selectedTab(), RoadmapTab::history);
        EXPECT_EQ(first->windowTitle(), TranslationCatalog::render(QStringLiteral("Roadmap & History"), AppLanguage::de));
        // Guards the line above, which would also pass if the German catalogue merely gave the
        // English text back.
        EXPECT_NE(first->windowTitle(), u"Roadmap & History");
        // The page keeps the locale it was made in.
        EXPECT_EQ(view->locale().name().left(2), u"en");
    }
    // A switch of the language while the window is open renews its title at once.
    const ScopedLanguage french(AppLanguage::fr);
    // No command runs between the switch and this check, so the open window must have renewed its
    // title by itself.
    EXPECT_EQ(first->windowTitle(), TranslationCatalog::render(QStringLiteral("Roadmap & History"), AppLanguage::fr));
}

// Every secondary window closes with Escape and with Ctrl+W, pressed wherever its focus is, and
// comes back with its command; other keys leave it open.
TEST_F(MainWindowFixture, EverySecondaryWindowClosesWithEscapeAndCtrlW)
{
    // Each window is fetched through a function because it may not exist until its command has
    // run.
    const struct {
        const char* command;
        std::function<QWidget*()> window;
    } windows[] = {
        {"roadmapCommand", [this] { return app->roadmapWindowController().window(); }},
        {"aboutCommand", [this] { return app->aboutWindowController().window(); }},
        {"settingsCommand", [this] { return app->settingsWindow(); }},
    };
    const struct {
        const char* name;
        QKeyCombination key;
    } keys[] = {{"Escape", QKeyCombination(Qt::Key_Escape)}, {"Ctrl+W", QKeyCombination(Qt::ControlModifier, Qt::Key_W)}};
    for (const auto& w : windows) {
        // The second key also proves the way back, since the command has to show the window that
        // the first key closed. Three windows and two keys make six passes.
        for (const auto& k : keys) {
            SCOPED_TRACE(std::string(w.command) + " " + k.name);
            action(w.command)->trigger();
            QWidget* shown = w.window();
            ASSERT_NE(shown, nullptr);
            ASSERT_TRUE(shown->isVisible());
            // The main window's own activation of the start may still be on its way: ask again
            // until the new window is the active one.
            ASSERT_TRUE(LoopbackHttpServer::waitFor([shown] {
                // Asked for again on each poll: a single request could be undone by an activation
                // of the main window that arrives later.
                QApplication::setActiveWindow(shown);
                return shown->isActiveWindow();
            }));
            // Where the keyboard is when the window opens, else on its first control.
            if (!shown->focusWidget()) {
                for (QWidget* child : shown->findChildren<QWidget*>()) {
                    // Takes the first child that the Tab key could reach; hidden, disabled or
                    // click-only widgets would not have the keyboard in real use.
                    if (child->isVisible() && child->isEnabled() && (child->focusPolicy() & Qt::TabFocus)) {
                        child->setFocus(Qt::TabFocusReason);
                        break;
                    }
                }
            }
            QWidget* target = shown->focusWidget() ? shown->focusWidget() : shown;
            // Near misses first: W without Ctrl, and Escape with Shift. The window must survive
            // both, or its closing below would prove nothing about the key under test.
            QTest::keyClick(target, Qt::Key_W);
            QTest::keyClick(target, Qt::Key_Escape, Qt::ShiftModifier);
            ASSERT_TRUE(shown->isVisible()) << "closed by another key";
            QTest::keyClick(target, k.key.key(), k.key.keyboardModifiers());
            // Lets a close that was only queued take effect before visibility is checked.
            QCoreApplication::processEvents();
            EXPECT_FALSE(shown->isVisible());
        }
    }
}

TEST_F(MainWindowFixture, TheEditMenusDictationItemNamesTheShortcutAndFollowsTheFocusedField)
{
    QAction* dictate = action("dictateCommand");
    ASSERT_NE(dictate, nullptr);
    DictationController& dictation = app->dictation();
    // Builds the expected text from the controller's current shortcut on each call, so the same
    // comparison still holds after the shortcut is reassigned below.
    const auto title = [&]() -> QString {
        return l10n(u"Text diktieren") + QStringLiteral(" \u00B7 ") + dictation.shortcut(DictationShortcutTarget::focused).display();
    };
    EXPECT_EQ(dictate->text(), title());
    EXPECT_EQ(dictation.shortcut(DictationShortcutTarget::focused).display(),
              QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_D).toString(QKeySequence::NativeText));

    window->activateWindow();
    // Focus takes effect only in an active window, and the item follows the focused field, so the
    // test cannot go on before this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    auto* field = new QLineEdit(window);
    field->setObjectName(QStringLiteral("dictationProbe"));
    field->setGeometry(40, 80, 200, 24);
    field->show();
    field->setFocus();
    // Polled, as the item may follow the focus only after further events have been handled.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dictate->isEnabled(); }, 5000));
    EXPECT_TRUE(dictation.canDictate());
    // A read-only field keeps the focus but takes no text, so the item must go off without any
    // change of focus.
    field->setReadOnly(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dictate->isEnabled(); }, 5000));
    field->setReadOnly(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dictate->isEnabled(); }, 5000));

    // F9 alone, with 0 for no modifiers. The item's text must follow at once, without an event
    // loop turn in between.
    dictation.assignShortcut({Qt::Key_F9, 0, QStringLiteral("F9")}, DictationShortcutTarget::focused);
    EXPECT_EQ(dictate->text(), title());

    // Switched off: the item explains how to set dictation up, on the main window.
    dictation.localSpeech().setEnabled(false);
    dictate->trigger();
    auto* setup = window->findChild<QMessageBox*>(QStringLiteral("dictationSetupAlert"));
    ASSERT_NE(setup, nullptr);
    EXPECT_EQ(setup->text(), l10n(u"Diktieren einrichten"));
    ASSERT_NE(setup->findChild<QAbstractButton*>(QStringLiteral("dictationSettingsButton")), nullptr);
    // The trigger led to the message only; no dictation was begun along the way.
    EXPECT_FALSE(dictation.activeTarget());
    test::savePicture(*setup, QStringLiteral("dictation-setup-alert"));
    setup->findChild<QAbstractButton*>(QStringLiteral("dictationSettingsButton"))->click();
    ASSERT_NE(app->settingsWindow(), nullptr);
    // Straight on the dictation pane, not the first one.
    ASSERT_NE(app->settingsWindow()->view(), nullptr);
    EXPECT_EQ(app->settingsWindow()->view()->selectedPane(), SettingsPane::dictation);
    EXPECT_NE(app->settingsWindow()->view()->paneView(), nullptr);
}

TEST_F(MainWindowFixture, QuittingEndsDictationForGood)
{
    LocalDictation& speech = app->dictation().localSpeech();
    // No speech model here: a test recording is refused, and says so.
    speech.startRecording(true);
    ASSERT_TRUE(speech.errorInModelTest());
    ASSERT_TRUE(speech.error());
    QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier);
    // After the quit no start is even looked at: the last refusal stands unchanged.
    speech.startRecording(false);
    EXPECT_TRUE(speech.errorInModelTest());
}

} // namespace KAVEL_TEST_SCOPE
