/*
 * Starts the whole application object on a temporary data folder, in-memory defaults and fake
 * channel, key and timers, and drives it through its windows, menu actions, quit guard and
 * signals. A case calls start(), lets queued events run so that the main window appears, acts, and
 * calls end() before a second start on the same folder. Delayed saves and quit polls wait in
 * `scheduler` until a case advances it, repeating timers in `timers` until a case runs them. The
 * window registry and the instance gate belong to the process, which is why ending an app also
 * resets them.
 */
#include "shell/KavelWorklogApp.h"
#include "ai/gate/LocalInferenceGate.h"
#include "ai/entry-view/AIEntryView.h"
#include "ai/entry/AIEntryTestSupport.h"
#include "ai/report-view/AIReportView.h"
#include "ai/support/AIFakes.h"
#include "calendar/meetings/MeetingSound.h"
#include "companion/controller/CompanionController.h"
#include "dictation/DictationController.h"
#include "distribution/AppTelemetry.h"
#include "main-window/ContentView.h"
#include "onboarding/OnboardingView.h"
#include "shell/DemoWindowController.h"
#include "shell/InstanceFileLock.h"
#include "shell/LaunchAtLoginController.h"
#include "foundation/l10n/AppLocalization.h"
#include "menubar/LaunchAwareMenuLabel.h"
#include "menubar/MenuBarContent.h"
#include "menubar/MenuBarPanel.h"
#include "shell/MenuBarTray.h"
#include "settings/SettingsView.h"
#include "settings/SettingsWindow.h"
#include "settings/TemplateRow.h"
#include "settings/TemplatesPane.h"
#include "shell/ShellTestSupport.h"
#include "onboarding/model/OnboardingState.h"
#include "persistence/BackupService.h"
#include "persistence/DatabaseMigration.h"
#include "reference-editor/ReferenceTextView.h"
#include "store/StoreTestSupport.h"
#include "store/WorklogStoreAIPrompts.h"
#include "store/WorklogStoreBanners.h"
#include "store/WorklogStoreCalendarIntegration.h"
#include "store/WorklogStoreCompanion.h"
#include "store/WorklogStoreDayQueries.h"
#include "store/WorklogStoreDemo.h"
#include "store/WorklogStoreEditors.h"
#include "store/WorklogStoreIntroduction.h"
#include "store/WorklogStoreNavigation.h"
#include "store/WorklogStorePendingChanges.h"
#include "store/WorklogStoreSaving.h"
#include "store/WorklogStoreSelection.h"
#include "store/WorklogStoreSettingsRequests.h"
#include "store/WorklogStoreSheets.h"
#include "store/WorklogStoreStorage.h"
#include "store/WorklogStoreTemplates.h"
#include "support/Pictures.h"
#include "support/TestSupport.h"
#include "support/WidgetLookup.h"
#include "ui/appearance/SystemEvents.h"
#include "ui/support/AppearanceFakes.h"

#include <QAbstractButton>
#include <QAction>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QKeySequence>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

namespace KAVEL_TEST_SCOPE {
using namespace kavel;
using namespace kavel::test;

// Start-ups on one data folder and one set of defaults, with hand-driven timers.
struct AppFixture : ::testing::Test {
    ShellReset reset;
    QTemporaryDir dir;
    // The folder and the defaults outlive an app, so ending one and calling start() again in the
    // same case acts as the next launch of the program on the same data.
    MemoryDefaults defaults;
    FakeReopenChannel channel;
    HotKeyProbe hotKey;
    SystemEvents events;
    FakeTimers timers;
    ManualScheduler scheduler;
    // One list for failure messages and for the marker "unsaved" that the quit question leaves, so
    // comparing it whole also shows that nothing else was reported.
    QStringList alerts;
    // Read when the question comes, so a case can change it between two quits; without a value the
    // user goes back to the app.
    std::optional<UnsavedExitChoice> answer;
    // The keep-changes question's answerer when set; the real dialog otherwise.
    KeepChangesPrompt keepChanges;
    // The application's clock when set.
    std::function<Date()> now;
    // Taken over by start(), like the token below and the functions `now` and `trayAvailable`:
    // setting one of them anew reaches only an app started afterwards. A function that captures a
    // variable by reference still follows that variable.
    LaunchRequest launchRequest = LaunchRequest::reopen;
    std::optional<QString> activationToken;
    // The data folder when set; `dir` otherwise.
    QString dataDirectory;
    // Whether the desktop shows tray icons; Qt's answer when empty.
    std::function<bool()> trayAvailable;
    // Whether the application ends on SIGTERM and SIGINT as the process does.
    bool handleSignals = false;
    // The running app gets pointers to this and to other members, so it must be gone before the
    // fixture is; the cases keep it in a local variable.
    LocalInferenceGate gate;
    ControllerRig ai;
    // The usage statistics when set; the build's otherwise.
    std::function<std::unique_ptr<AppTelemetry>(Defaults&)> telemetry;

    QString storePath() const { return dir.filePath(DatabaseMigration::currentStoreName); }

    // Unless `undecided`, the introduction was decided on an earlier run, so the window shows
    // the work log.
    std::unique_ptr<KavelWorklogApp> start(bool undecided = false)
    {
        // A status already in the defaults is left as it is, so a second start() keeps what the
        // first launch decided.
        if (!undecided && !defaults.stringValue(OnboardingState::statusKey))
            defaults.setString(OnboardingState::statusKey, OnboardingState::completeStatus);
        KavelWorklogAppOptions options;
        options.dataDirectory = dataDirectory.isEmpty() ? dir.path() : dataDirectory;
        options.defaults = &defaults;
        options.reopenChannel = &channel;
        options.failureAlert = [this](const QString& m, const QString&, const QString&) { alerts << m; };
        options.systemEvents = &events;
        options.runtimeEnvironment.timers = &timers;
        // The store's delayed calls and the quit's polling share one scheduler, so a single
        // advance() moves both.
        options.storeEnvironment.scheduleDelayedCall = scheduler.scheduler();
        options.storeEnvironment.askKeepChanges = keepChanges;
        options.quitScheduler = scheduler.scheduler();
        options.quitPresenter.askUnsavedChanges = [this] {
            alerts << QStringLiteral("unsaved");
            return answer.value_or(UnsavedExitChoice::returnToApp);
        };
        options.handleSignals = handleSignals;
        // The signals these tests raise must not end the test process later on.
        options.signalGrace = std::nullopt;
        options.now = now;
        options.hotKey = hotKey.factory();
        options.launchRequest = launchRequest;
        options.activationToken = activationToken;
        options.systemTrayAvailable = trayAvailable;
        options.inferenceGate = &gate;
        options.telemetry = telemetry;
        options.aiParts = [this](Defaults& preferences, LocalInferenceGate& onGate) {
            return ai.parts(preferences, onGate);
        };
        return std::make_unique<KavelWorklogApp>(std::move(options));
    }

    // The app goes as the process would: the lock and the registry with it.
    void end(std::unique_ptr<KavelWorklogApp>& app)
    {
        // The app goes first, while the registry and the gate still stand as they did when it ran;
        // releasing the gate afterwards is what lets the next start() on this folder take the
        // lock.
        app.reset();
        WindowRegistry::shared().resetForTesting();
        SingleInstanceGate::releaseForTesting();
    }

    static void addBlock(WorklogStore& store)
    {
        // A block from 10:00 to 11:00 on the selected day. Cases that need a save to be pending
        // put it in the scheduler themselves after this call.
        editDay(store, storeSelection(store).selectedDate(),
                [](std::vector<TimeBlock>& b) { b.push_back(block(1, 600, 660)); });
    }

    // The quick-capture panel's requests for the focus, in order.
    std::vector<WindowActivationRequest> raised;
    void recordRaises(QuickCaptureController& capture)
    {
        // The requests are recorded and not passed on. The hook belongs to one controller, so a
        // case that starts a second app has to set it again.
        capture.bringForward = [this](QWidget*, const WindowActivationRequest& a) { raised.push_back(a); };
    }
};

TEST_F(AppFixture, TheFirstLaunchOffersTheDemoOnceShowsTheIntroductionAndOpensTheMainWindow)
{
    auto app = start(true);
    // No exit status means that this launch is the running one; a launch that finds the lock taken
    // gets 0 instead.
    ASSERT_EQ(app->exitStatus(), std::nullopt);
    WorklogStore& store = *app->store();
    EXPECT_FALSE(storeStorage(store).loadedExistingData());
    EXPECT_TRUE(storeDemo(store).startupDemoOffered());
    // The offer is noted in the defaults as it is made. That note keeps the second start below
    // from offering again, although no log was saved in between.
    EXPECT_EQ(defaults.boolValue(KavelWorklogApp::startupDemoOfferKey), true);
    EXPECT_EQ(storeIntroduction(store).introduction()->status(), OnboardingState::startedStatus);
    EXPECT_EQ(WindowRegistry::shared().backgroundStore().lock(), app->store());

    EXPECT_EQ(app->mainWindow(), nullptr);
    // The main window is opened by an event queued at the start, so it is null until events are
    // processed. Other cases process events right after start() for the same reason.
    QCoreApplication::processEvents();
    ASSERT_NE(app->mainWindow(), nullptr);
    EXPECT_EQ(app->mainWindow()->objectName(), QStringLiteral("main"));
    EXPECT_EQ(app->mainWindow()->windowTitle(), QStringLiteral("KavelWorklog"));
    // Qt must not end the program by itself when the last window closes; that decision belongs to
    // the quit guard and the tray check.
    EXPECT_FALSE(QGuiApplication::quitOnLastWindowClosed());
    // The window carries the program's own icon: its dark tile above the bars.
    const QImage icon = app->mainWindow()->windowIcon().pixmap(48, 48).toImage();
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.pixelColor(24, 6).name(), QStringLiteral("#1f2a28"));
    end(app);

    // Nothing was saved, but the offer is not made again.
    app = start(true);
    EXPECT_FALSE(storeDemo(*app->store()).startupDemoOffered());
    end(app);
}

// Settles the deferred deletions of pages the window swapped out.
void settleWindows()
{
    // deleteLater() is not carried out by processEvents() outside a running event loop, so the
    // deletions are sent by hand. Several rounds, since a page made in one can queue work for the
    // next.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

TEST_F(AppFixture, TheMainWindowShowsTheIntroductionInPlaceOfTheLogAndQuittingOrClosingLeavesOnlyThePractice)
{
    const ScopedLanguage english(AppLanguage::en);
    auto app = start(true);
    QSignalSpy quit(app.get(), &KavelWorklogApp::quitRequested);
    settleWindows();
    QWidget* window = app->mainWindow();
    ASSERT_NE(window, nullptr);
    // Names the key window by hand, so that focusedStore() answers from this window whatever the
    // window manager has made active.
    WindowRegistry::shared().keyWindow = [window] { return window; };
    EXPECT_EQ(window->findChildren<OnboardingView*>().size(), 1);
    EXPECT_TRUE(window->findChildren<ContentView*>().isEmpty());

    // The invitation's start button takes Space, the practice's Next too.
    auto* begin = window->findChild<QAbstractButton*>(QStringLiteral("onboardingSetup"));
    ASSERT_NE(begin, nullptr);
    begin->click();
    settleWindows();
    OnboardingState& intro = *storeIntroduction(*app->store()).introduction();
    ASSERT_NE(intro.practice(), nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("KavelWorklog \u00B7 Practice"));
    EXPECT_EQ(WindowRegistry::shared().focusedStore(), intro.practice());
    // The button is looked up again for each press, since a press can swap the page that holds it.
    for (int i = 0; i < 2; ++i) {
        window->findChild<QAbstractButton*>(QStringLiteral("onboardingNext"))->click();
        settleWindows();
    }
    ASSERT_EQ(intro.station(), 2);
    // The activity station's workspace is the ordinary content on the practice store.
    const QList<ContentView*> contents = window->findChildren<ContentView*>();
    ASSERT_EQ(contents.size(), 1);
    EXPECT_EQ(&contents.front()->store(), intro.practice().get());
    EXPECT_FALSE(contents.front()->registersWindow());

    // Closing the window and quitting both ask to leave the practice; the program runs on.
    window->close();
    settleWindows();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(intro.exitRequested());
    // Cleared so that the next check proves that the quit raises the flag itself, and not that the
    // close had raised it.
    intro.setExitRequested(false);
    app->requestQuit();
    EXPECT_EQ(quit.count(), 0);
    EXPECT_TRUE(intro.exitRequested());
    settleWindows();
    ASSERT_NE(window->findChild<QWidget*>(QStringLiteral("onboardingSummary")), nullptr);

    window->findChild<QAbstractButton*>(QStringLiteral("onboardingDiscardAll"))->click();
    settleWindows();
    EXPECT_FALSE(intro.isPresented());
    EXPECT_TRUE(window->findChildren<OnboardingView*>().isEmpty());
    ASSERT_EQ(window->findChildren<ContentView*>().size(), 1);
    // Compared by address: after the practice the content must show the user's own store, not a
    // copy and not the practice's.
    EXPECT_EQ(&window->findChildren<ContentView*>().front()->store(), app->store().get());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("KavelWorklog"));
    EXPECT_EQ(WindowRegistry::shared().focusedStore(), app->store());

    // The Help menu's command shows the introduction again: still one view, the content gone.
    window->findChild<QAction*>(QStringLiteral("guidedOnboardingCommand"))->trigger();
    settleWindows();
    EXPECT_TRUE(intro.isPresented());
    EXPECT_EQ(window->findChildren<OnboardingView*>().size(), 1);
    EXPECT_TRUE(window->findChildren<ContentView*>().isEmpty());
    // Only the invitation shows: quitting goes ahead.
    app->requestQuit();
    EXPECT_EQ(quit.count(), 1);
    end(app);
}

// The shared libraries this process has mapped, by file name without its version.
QStringList mappedLibraries()
{
    // The kernel lists the mappings of this process here, libraries opened at run time included.
    // If the file cannot be read the list is empty, and the caller's check for libQt6Widgets fails
    // instead of the absences passing unnoticed.
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {};
    QStringList names;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const qsizetype slash = line.lastIndexOf('/');
        if (slash < 0 || !line.contains(".so"))
            continue;
        const QString name = QString::fromUtf8(line.mid(slash + 1));
        // Cuts at the first ".so": libQt6Widgets.so.6 becomes libQt6Widgets. A library is usually
        // mapped in several parts, one line for each, hence the check before adding.
        const QString stem = name.left(name.indexOf(QStringLiteral(".so")));
        if (!names.contains(stem))
            names << stem;
    }
    return names;
}

// The runtimes of dictation, of the on-device model and of the calendar server, and the desktop's
// sound library, come with their first use, not with the start (on a store without a calendar of
// the server's); this process maps them only then. (Each case runs in a process of
// its own, so no earlier case opened them.)
TEST_F(AppFixture, TheStartMapsNoneOfTheRuntimesThatComeWithTheirFirstUse)
{
    // No sound server answers there: the first use only has to open the module.
    const QByteArray server = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", QFile::encodeName(QStringLiteral("unix:") + dir.filePath(QStringLiteral("no-server"))));
    auto app = start();
    QCoreApplication::processEvents();
    ASSERT_NE(app->mainWindow(), nullptr);
    // Waits for the window to be on screen, so whatever its first show loads is in the list as
    // well.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app->mainWindow()));
    QCoreApplication::processEvents();
    const QStringList audio{QStringLiteral("libpulse"), QStringLiteral("libQt6Multimedia"), QStringLiteral("libsoxr")};
    const QStringList started = mappedLibraries();
    ASSERT_TRUE(started.contains(QStringLiteral("libQt6Widgets"))) << started.join(u' ').toStdString();
    for (const QString& library : audio + QStringList{QStringLiteral("libcanberra")})
        EXPECT_FALSE(started.contains(library)) << library.toStdString();

    for (const QString& library : {QStringLiteral("libllama"), QStringLiteral("libggml")})
        EXPECT_FALSE(started.contains(library)) << library.toStdString();
    const QStringList calendarServer{QStringLiteral("libecal-2.0"), QStringLiteral("libcamel-1.2"),
                                     QStringLiteral("libedataserver-1.2")};
    for (const QString& library : calendarServer)
        EXPECT_FALSE(started.contains(library)) << library.toStdString();

    // The list of every calendar (the calendar pane's) opens the calendar server's reader.
    storeCalendarIntegration(*app->store()).calendarService()->listEveryCalendar();
    // The list is a snapshot and has to be read anew: the libraries absent above must be there
    // right after the call that needs them.
    const QStringList listing = mappedLibraries();
    for (const QString& library : calendarServer)
        EXPECT_TRUE(listing.contains(library)) << library.toStdString();

    // The first meeting sound opens the desktop's sound library.
    playDesktopSound("message-new-instant");
    EXPECT_TRUE(mappedLibraries().contains(QStringLiteral("libcanberra")));

    // The first look at the microphones opens the audio.
    app->dictation().localSpeech().microphones();
    const QStringList used = mappedLibraries();
    for (const QString& library : audio)
        EXPECT_TRUE(used.contains(library)) << library.toStdString();
    end(app);
    // qgetenv() gives a null array for a variable that was not set and an empty one for a variable
    // set to nothing, so the two cases are told apart when the old state is put back.
    if (server.isNull())
        qunsetenv("PULSE_SERVER");
    else
        qputenv("PULSE_SERVER", server);
}

TEST_F(AppFixture, DictationShortcutsChangedInThePracticeAreStoredOnlyWhenTheSummaryKeepsThem)
{
    const ScopedLanguage english(AppLanguage::en);
    auto app = start(true);
    settleWindows();
    QWidget* window = app->mainWindow();
    ASSERT_NE(window, nullptr);
    OnboardingState& intro = *storeIntroduction(*app->store()).introduction();
    DictationController& dictation = app->dictation();
    // What the shortcut must return to in the rows that keep nothing.
    const DictationShortcut standard = dictation.shortcut(DictationShortcutTarget::note);

    struct Case {
        // The note's shortcut the practice sets; none: the practice leaves the shortcuts alone.
        std::optional<Qt::Key> key;
        const char* button;
        bool untick;
        // The note's shortcut in the defaults afterwards; none: nothing stored.
        std::optional<Qt::Key> stored;
    };
    // The row that stores comes last: the check that the defaults hold no shortcuts while the
    // practice runs would fail for a row after it, as the key stays there.
    for (const Case& row : {Case{Qt::Key_F7, "onboardingDiscardAll", false, std::nullopt},
                            Case{Qt::Key_F8, "onboardingKeep", true, std::nullopt},
                            Case{std::nullopt, "onboardingKeep", false, std::nullopt},
                            Case{Qt::Key_F9, "onboardingKeep", false, Qt::Key_F9}}) {
        SCOPED_TRACE(std::string(row.button) + (row.untick ? " unticked" : ""));
        // The first start presents the introduction itself; a finished row has ended it, so the
        // later ones open it again from the menu.
        if (!intro.isPresented()) {
            window->findChild<QAction*>(QStringLiteral("guidedOnboardingCommand"))->trigger();
            settleWindows();
        }
        window->findChild<QAbstractButton*>(QStringLiteral("onboardingSetup"))->click();
        settleWindows();
        ASSERT_NE(intro.practice(), nullptr);
        ASSERT_TRUE(dictation.practiceBaseline());
        if (row.key) {
            const QString label = QKeySequence(*row.key).toString();
            dictation.assignShortcut({*row.key, 0, label}, DictationShortcutTarget::note);
            EXPECT_EQ(dictation.shortcut(DictationShortcutTarget::note).keyCode, *row.key);
        }
        // Nothing the practice does is stored while it runs.
        EXPECT_FALSE(defaults.contains(DictationShortcutStorage::key));

        // Goes straight to the summary, as a close or a quit during the practice does.
        intro.setExitRequested(true);
        settleWindows();
        auto* keep = window->findChild<QCheckBox*>(QStringLiteral("keepShortcuts"));
        ASSERT_NE(keep, nullptr);
        // The choice is offered, already ticked, only when the practice changed a shortcut.
        // isHidden() asks for the widget's own state and does not depend on its parents being
        // shown.
        EXPECT_EQ(!keep->isHidden(), row.key.has_value());
        EXPECT_EQ(keep->isChecked(), row.key.has_value());
        if (row.untick)
            keep->click();
        window->findChild<QAbstractButton*>(QString::fromLatin1(row.button))->click();
        settleWindows();

        EXPECT_EQ(intro.practice(), nullptr);
        EXPECT_FALSE(dictation.practiceBaseline());
        if (row.stored) {
            EXPECT_EQ(dictation.shortcut(DictationShortcutTarget::note).keyCode, *row.stored);
            // Compares all shortcuts and not just the note's: what was stored must give back the
            // whole set in use.
            EXPECT_EQ(DictationController::loadShortcuts(&defaults), dictation.shortcuts());
            EXPECT_TRUE(defaults.contains(DictationShortcutStorage::key));
        } else {
            EXPECT_EQ(dictation.shortcut(DictationShortcutTarget::note), standard);
            EXPECT_FALSE(defaults.contains(DictationShortcutStorage::key));
        }
    }
    // Outside the practice a change is stored at once.
    dictation.assignShortcut({Qt::Key_F6, 0, QStringLiteral("F6")}, DictationShortcutTarget::note);
    EXPECT_EQ(DictationController::loadShortcuts(&defaults).at(DictationShortcutTarget::note).keyCode, Qt::Key_F6);
    end(app);
}

TEST_F(AppFixture, AContentOverAStoreThatPresentsTheIntroductionShowsItAsItsTopOverlay)
{
    auto app = start(true);
    settleWindows();
    // A second content over the same store, beside the one the main window would show. The factory
    // given in its services is what makes the introduction's view here.
    ContentView content(*app->store(), [&] {
        ContentViewServices services;
        services.onboardingView = [](WorklogStore& s, QWidget* parent) -> QWidget* {
            return new OnboardingView(s, {}, parent);
        };
        services.timers = &timers;
        return services;
    }());
    content.resize(1200, 800);
    content.show();
    settleWindows();
    // Looked up inside `content`, so the introduction in the main window is not found by mistake.
    auto* overlay = content.findChild<OnboardingView*>(QStringLiteral("onboardingOverlay"));
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->isVisibleTo(&content));
    end(app);
}

TEST_F(AppFixture, WhileTheIntroductionIsPresentedTheTrayPanelShowsTheExampleAgenda)
{
    const ScopedLanguage english(AppLanguage::en);
    auto app = start(true);
    settleWindows();
    OnboardingState& intro = *storeIntroduction(*app->store()).introduction();
    ASSERT_TRUE(intro.isPresented());
    const auto agendaTitles = [](const MenuBarContent& content) {
        QStringList titles;
        for (const MenuAgendaRow& row : content.rows())
            titles << row.title;
        return titles;
    };
    MenuBarPanel& panel = app->menuBarPanel();
    panel.open({});
    ASSERT_TRUE(panel.isOpen());
    ASSERT_NE(panel.content(), nullptr);
    // The example world's agenda, not the user's empty day.
    EXPECT_NE(panel.content()->window()->findChild<QWidget*>(QStringLiteral("practiceMenuDemo")), nullptr);
    EXPECT_NE(intro.meetingPreview(), nullptr);
    EXPECT_TRUE(agendaTitles(*panel.content()).contains(QStringLiteral("Team catch-up")));
    panel.close();

    app->mainWindow()->findChild<QAbstractButton*>(QStringLiteral("onboardingSkip"))->click();
    settleWindows();
    ASSERT_FALSE(intro.isPresented());
    // Opened anew after the introduction ended, so this looks at a freshly opened panel over the
    // user's log and not at how an open panel changes.
    panel.open({});
    ASSERT_NE(panel.content(), nullptr);
    EXPECT_EQ(panel.content()->window()->findChild<QWidget*>(QStringLiteral("practiceMenuDemo")), nullptr);
    EXPECT_FALSE(agendaTitles(*panel.content()).contains(QStringLiteral("Team catch-up")));
    panel.close();
    end(app);
}

TEST_F(AppFixture, AStoredLogCompletesTheIntroductionUnseenAndMakesNoOffer)
{
    auto app = start();
    addBlock(*app->store());
    // The block reaches the file here: the quit saves what is unsaved before the app is taken
    // down.
    app->requestQuit();
    end(app);

    // Empty defaults over a kept log, as when the settings were lost: the completed status must
    // then come from the stored data. start(true) is needed, or start() would write that status
    // itself.
    MemoryDefaults fresh;
    defaults = fresh;
    app = start(true);
    WorklogStore& store = *app->store();
    EXPECT_TRUE(storeStorage(store).loadedExistingData());
    EXPECT_EQ(storeDayQueries(store).blocks(storeSelection(store).selectedDate()).size(), 1u);
    EXPECT_EQ(storeIntroduction(store).introduction()->status(), OnboardingState::completeStatus);
    EXPECT_FALSE(storeIntroduction(store).introduction()->isPresented());
    EXPECT_FALSE(storeDemo(store).startupDemoOffered());
    EXPECT_FALSE(defaults.contains(KavelWorklogApp::startupDemoOfferKey));
}

TEST_F(AppFixture, AnUnreadableStoreFileRunsSessionOnlyAndIsLeftByteForByteAsItWas)
{
    // 64 KiB of random bytes, new in each run, which the store cannot read. The block that writes
    // them ends before the start, so the file is closed and complete by then.
    QByteArray garbage(64 * 1024, '\0');
    for (char& c : garbage)
        c = static_cast<char>(QRandomGenerator::global()->bounded(256));
    {
        QFile file(storePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(garbage);
    }
    auto app = start(true);
    WorklogStore& store = *app->store();
    EXPECT_TRUE(storeBanners(store).persistenceErrorMessage().has_value());
    EXPECT_FALSE(storeDemo(store).startupDemoOffered());
    EXPECT_FALSE(defaults.contains(KavelWorklogApp::startupDemoOfferKey));
    // Neither started nor completed: with an unreadable file the introduction's status stays
    // empty, just as the demo is not offered.
    EXPECT_EQ(storeIntroduction(store).introduction()->status(), std::nullopt);

    // Nothing entered yet: nothing to lose, no alert.
    app->requestQuit();
    EXPECT_TRUE(alerts.isEmpty());
    // An edit and a quit that discards it: nothing is written over the user's file.
    addBlock(store);
    // Lets a save that the edit may have scheduled come due; it must not touch the file either.
    scheduler.advance(std::chrono::seconds(1));
    answer = UnsavedExitChoice::discard;
    app->requestQuit();
    EXPECT_EQ(alerts, QStringList{QStringLiteral("unsaved")});
    end(app);
    QFile file(storePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Compared inside EXPECT_TRUE, so that a difference does not print both 64 KiB arrays.
    EXPECT_TRUE(file.readAll() == garbage);
}

TEST_F(AppFixture, ALaunchWhileAnotherInstanceHoldsTheLockStartsNothingAndEndsWithZero)
{
    // The lock is taken through a descriptor of its own, so it shuts out the app in this same
    // process as another program would.
    auto held = InstanceFileLock::acquire(dir.filePath(SingleInstanceGate::lockFileName));
    ASSERT_NE(held, nullptr);
    auto app = start();
    // A launch that only hands over ends with 0 and has no store; the running instance is asked
    // once, and neither a database file nor a timer comes into being.
    EXPECT_EQ(app->exitStatus(), 0);
    EXPECT_EQ(app->store(), nullptr);
    EXPECT_EQ(channel.requests.size(), 1);
    EXPECT_FALSE(QFile::exists(storePath()));
    EXPECT_TRUE(timers.planned.empty());
}

TEST_F(AppFixture, TheFileMenuOpensTheDayPanelAndAShownTrayIconKeepsTheProcessWithoutWindows)
{
    trayAvailable = [] { return true; };
    auto app = start();
    QCoreApplication::processEvents();
    QSignalSpy quit(app.get(), &KavelWorklogApp::quitRequested);
    ASSERT_NE(app->mainWindow(), nullptr);
    EXPECT_TRUE(app->tray().icon().isVisible());
    EXPECT_EQ(app->tray().icon().toolTip(), app->menuLabel().text());

    auto* overview = app->mainWindow()->findChild<QAction*>(QStringLiteral("dayOverviewCommand"));
    ASSERT_NE(overview, nullptr);
    EXPECT_EQ(overview->text(), l10n(u"Tagesübersicht …"));
    overview->trigger();
    ASSERT_TRUE(app->menuBarPanel().isOpen());
    EXPECT_EQ(app->menuBarPanel().window()->windowTitle(), QStringLiteral("KavelWorklog \u00B7 ") + l10n(u"Heute"));
    // The panel's "Öffnen" brings the main window back through the registry.
    app->mainWindow()->close();
    // Closing queues the window's deletion, which is sent here by hand before mainWindow() is
    // expected to be null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(app->mainWindow(), nullptr);
    EXPECT_EQ(quit.count(), 0);
    auto* open = app->menuBarPanel().window()->findChild<QAbstractButton*>(QStringLiteral("agendaOpenMain"));
    ASSERT_NE(open, nullptr);
    open->click();
    ASSERT_NE(app->mainWindow(), nullptr);

    // Without a tray the same close quits through the guard.
    trayAvailable = [] { return false; };
    end(app);
    app = start();
    QCoreApplication::processEvents();
    // A spy watches one object, so the second app needs one of its own. The close below must bring
    // the quit at once, with no events processed in between.
    QSignalSpy quitAgain(app.get(), &KavelWorklogApp::quitRequested);
    ASSERT_NE(app->mainWindow(), nullptr);
    app->mainWindow()->close();
    EXPECT_EQ(quitAgain.count(), 1);
}

TEST_F(AppFixture, AQuitClosesTheInferenceGateAndWaitsUntilItsHolderLetsGo)
{
    auto app = start();
    QSignalSpy quit(app.get(), &KavelWorklogApp::quitRequested);
    const QUuid dictation = QUuid::createUuid();
    // Holds the gate as a running dictation would; the quit has to wait until this id is released.
    ASSERT_TRUE(gate.acquire(dictation));

    app->requestQuit();
    EXPECT_TRUE(gate.shuttingDown());
    EXPECT_TRUE(app->appDelegate().waitingForInference());
    // Time alone must not end the wait: after 100 ms with the gate still held, nothing has quit.
    scheduler.advance(std::chrono::milliseconds(100));
    EXPECT_EQ(quit.count(), 0);
    // A second quit request meanwhile is told to wait as well.
    app->requestQuit();
    EXPECT_EQ(quit.count(), 0);

    gate.release(dictation);
    // The free gate is noticed by a poll, so the scheduler has to move on by one interval. Two
    // quits were requested, yet quitRequested comes once.
    scheduler.advance(WorklogAppDelegate::inferencePoll);
    EXPECT_EQ(quit.count(), 1);
    // The gate stays shut after the quit: a new holder is refused although nobody has it.
    EXPECT_FALSE(gate.acquire(dictation));
}

// A quit that waits for an inference ends the usage session too: its last active time is queued.
TEST_F(AppFixture, AQuitAnsweredLaterFinishesTheUsageSession)
{
    // Consent has to be in the defaults before the start, because the statistics are made from
    // them there.
    defaults.setBool(AppTelemetry::consentKey, true);
    // Points to the object the app owns, so it is valid while `app` is and not after.
    AppTelemetry* statistics = nullptr;
    telemetry = [&statistics](Defaults& d) {
        auto made = std::make_unique<AppTelemetry>(&d, QUrl(QStringLiteral("https://example.invalid/api.php?action=app-event")),
                                                   QStringLiteral("0.1.0"), QStringLiteral("7"), false);
        statistics = made.get();
        return made;
    };
    auto app = start();
    ASSERT_NE(statistics, nullptr);
    ASSERT_TRUE(statistics->enabled());
    // Ten active seconds are counted but not queued yet, as the count of 0 shows; the end of the
    // session is what turns them into an event.
    statistics->tick(10, true, at(today, 10));
    const auto usage = [&] {
        return std::count_if(statistics->queue().begin(), statistics->queue().end(),
                             [](const AppTelemetryEvent& e) { return e.event == u"usage" && e.activeSeconds == 10; });
    };
    ASSERT_EQ(usage(), 0);

    const QUuid dictation = QUuid::createUuid();
    ASSERT_TRUE(gate.acquire(dictation));
    QSignalSpy quit(app.get(), &KavelWorklogApp::quitRequested);
    app->requestQuit();
    // While the quit waits for the gate the session has not ended; the event follows with the
    // delayed quit.
    EXPECT_EQ(usage(), 0);
    gate.release(dictation);
    scheduler.advance(WorklogAppDelegate::inferencePoll);
    ASSERT_EQ(quit.count(), 1);
    EXPECT_EQ(usage(), 1);
}

TEST_F(AppFixture, AReopenRequestBringsTheMainWindowBack)
{
    auto app = start();
    QCoreApplication::processEvents();
    ASSERT_NE(app->mainWindow(), nullptr);
    // Without a visible tray icon, closing the last window would quit; here the process has to
    // live on to receive the request.
    app->appDelegate().trayIconVisible = [] { return true; };
    app->mainWindow()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(app->mainWindow(), nullptr);
    // The closed window has to leave the registry as well, so the request below starts from a
    // program without windows.
    EXPECT_EQ(WindowRegistry::shared().sessionCount(), 0u);
    ASSERT_TRUE(channel.onReopen);
    // Calls the handler as a later launch would have it called, with an empty token.
    channel.onReopen(QString(), LaunchRequest::reopen);
    QCoreApplication::processEvents();
    ASSERT_NE(app->mainWindow(), nullptr);
    EXPECT_TRUE(app->mainWindow()->isVisible());
}

TEST_F(AppFixture, ClosingTheLastWindowQuitsThroughTheGuardWhileNoTrayIconShows)
{
    auto app = start();
    QCoreApplication::processEvents();
    QSignalSpy quit(app.get(), &KavelWorklogApp::quitRequested);
    ASSERT_NE(app->mainWindow(), nullptr);

    // A tray icon can bring a window back: the process stays.
    bool tray = true;
    // Captures the variable by reference: the case turns the icon off later by setting `tray` to
    // false.
    app->appDelegate().trayIconVisible = [&tray] { return tray; };
    EXPECT_TRUE(app->mainWindow()->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(app->mainWindow(), nullptr);
    EXPECT_EQ(quit.count(), 0);
    WindowRegistry::shared().openMain();
    ASSERT_NE(app->mainWindow(), nullptr);

    // Without one, a window that still shows keeps the process; closing the last one quits
    // through the guard, which saves the edit whose save was still waiting.
    tray = false;
    app->demoWindowController().show();
    EXPECT_TRUE(app->mainWindow()->close());
    EXPECT_EQ(quit.count(), 0);
    addBlock(*app->store());
    // A save is put in the scheduler, which this case does not advance, so the block has to reach
    // the file through the quit guard. The second start reads it back.
    WorklogStoreProbe::schedulePersistence(*app->store());
    ASSERT_EQ(scheduler.pending(), 1u);
    // The demo window is now the last one. Its close is what quits, although the edit to be saved
    // belongs to the main store.
    EXPECT_TRUE(app->demoWindowController().window()->close());
    EXPECT_EQ(quit.count(), 1);
    end(app);
    app = start();
    EXPECT_EQ(storeDayQueries(*app->store()).blocks(storeSelection(*app->store()).selectedDate()).size(), 1u);
}

TEST_F(AppFixture, TheLastWindowStaysOpenWhenTheQuitGuardKeepsTheApplication)
{
    {
        QFile file(storePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // 4096 letters are no database, so saving is impossible and the guard has to ask.
        file.write(QByteArray(4096, 'x'));
    }
    auto app = start();
    QCoreApplication::processEvents();
    QSignalSpy quit(app.get(), &KavelWorklogApp::quitRequested);
    QWidget* main = app->mainWindow();
    ASSERT_NE(main, nullptr);
    // Saving is impossible and the user goes back to the app: the window stays.
    addBlock(*app->store());
    answer = UnsavedExitChoice::returnToApp;
    // close() returns false when the window refuses the close event, which it does here because
    // the guard kept the app.
    EXPECT_FALSE(main->close());
    EXPECT_EQ(alerts, QStringList{QStringLiteral("unsaved")});
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(quit.count(), 0);
    // Asked again, the user lets the edit go.
    answer = UnsavedExitChoice::discard;
    EXPECT_TRUE(main->close());
    EXPECT_EQ(quit.count(), 1);
}

TEST_F(AppFixture, TheDemoWindowsShowTheirOwnInMemoryStoresAndComeBackUnchanged)
{
    auto app = start();
    DemoWindowController& generated = app->generatedDemoWindowController();
    EXPECT_TRUE(storeDemo(*generated.store()).isDemoMode());
    EXPECT_NE(generated.store(), app->store());
    EXPECT_TRUE(storeDemo(*app->store()).requestGeneratedDemo());
    // requestGeneratedDemo() returns the stored function; the second pair of parentheses calls it.
    storeDemo(*app->store()).requestGeneratedDemo()();
    ASSERT_NE(generated.window(), nullptr);
    EXPECT_EQ(generated.window()->windowTitle(), QStringLiteral("KavelWorklog · English Demo"));
    // A copy taken before the close. The days must be equal after the window has come back, so
    // reopening may not generate different ones.
    const WorklogDays days = generated.store()->days();
    EXPECT_GT(days.size(), 80u);
    generated.window()->close();
    storeDemo(*app->store()).requestGeneratedDemo()();
    EXPECT_EQ(generated.store()->days(), days);
    EXPECT_TRUE(generated.window()->isVisible());

    app->demoWindowController().show();
    EXPECT_EQ(app->demoWindowController().window()->windowTitle(), QStringLiteral("KavelWorklog Demo"));
    EXPECT_FALSE(storeDayQueries(*app->demoWindowController().store())
                     .blocks(storeSelection(*app->demoWindowController().store()).selectedDate())
                     .empty());
    // Quitting saves no demo store.
    EXPECT_EQ(WindowRegistry::shared().persistentStores(), std::vector<std::shared_ptr<WorklogStore>>{app->store()});
}

TEST_F(AppFixture, TheQuickCaptureOpensFromItsKeyFromALaterLaunchAndFromThisLaunchsSwitch)
{
    auto app = start();
    QCoreApplication::processEvents();
    EXPECT_EQ(hotKey.grabs, 1);
    QuickCaptureController& capture = app->quickCapture();
    recordRaises(capture);
    WorklogStore& store = *app->store();

    // A later launch with the switch: the caller is answered first, the panel follows and asks
    // for the focus with the launch's token.
    ASSERT_TRUE(channel.onReopen);
    channel.onReopen(QStringLiteral("launch_TIME1200"), LaunchRequest::quickCapture);
    EXPECT_EQ(capture.panel(), nullptr);
    QCoreApplication::processEvents();
    ASSERT_NE(capture.panel(), nullptr);
    EXPECT_TRUE(capture.panel()->isVisible());
    EXPECT_TRUE(storeSheets(store).quickCapturePresented());
    EXPECT_EQ(raised, std::vector{WindowActivationRequest{QStringLiteral("launch_TIME1200")}});
    EXPECT_EQ(takePendingActivationToken(), QString()) << "the token is the panel's, not the next raise's";

    // Quitting closes it through the registry's hook.
    ASSERT_TRUE(WindowRegistry::shared().cancelQuickCapture);
    WindowRegistry::shared().cancelQuickCapture();
    EXPECT_EQ(capture.panel(), nullptr);
    EXPECT_FALSE(storeSheets(store).quickCapturePresented());

    ASSERT_TRUE(hotKey.pressed);
    // A key press has no launch token: the request holds an empty one and the number 5000 handed
    // in with the press.
    hotKey.pressed(5000);
    EXPECT_NE(capture.panel(), nullptr);
    EXPECT_EQ(raised.back(), (WindowActivationRequest{QString(), 5000}));
    end(app);

    // This launch's own switch: its panel gets the launch's token, read before the platform
    // takes it from the environment.
    launchRequest = LaunchRequest::quickCapture;
    activationToken = QStringLiteral("own-launch");
    app = start();
    // Set before any events are processed: the panel opens from a queued event and would otherwise
    // ask for the focus before the hook is there.
    recordRaises(app->quickCapture());
    QCoreApplication::processEvents();
    EXPECT_NE(app->mainWindow(), nullptr);
    ASSERT_NE(app->quickCapture().panel(), nullptr);
    EXPECT_TRUE(storeSheets(*app->store()).quickCapturePresented());
    EXPECT_EQ(raised.back(), WindowActivationRequest{QStringLiteral("own-launch")});
}

TEST_F(AppFixture, TheDemoDayLandsOnTheDayItFirstOpensAndKeepsItsEditsAfterwards)
{
    const Calendar calendar;
    // The app is made on 2 March at minute 600, 10:00, and the demo is first shown on 5 March. The
    // day must be laid on the 5th, with the 2nd empty; after the edit, opening it on the 9th must
    // leave it on the 5th.
    Date clock = calendar.date(QDate(2026, 3, 2), 600);
    now = [&clock] { return clock; };
    auto app = start();
    DemoWindowController& demo = app->demoWindowController();
    WorklogStore& store = *demo.store();

    clock = calendar.date(QDate(2026, 3, 5), 540);
    demo.show();
    const Date opened = calendar.startOfDay(clock);
    EXPECT_EQ(storeSelection(store).selectedDate(), opened);
    EXPECT_FALSE(storeDayQueries(store).blocks(opened).empty());
    EXPECT_TRUE(storeDayQueries(store).blocks(calendar.startOfDay(calendar.date(QDate(2026, 3, 2), 0))).empty());

    addBlock(store);
    const std::vector<TimeBlock> edited = storeDayQueries(store).blocks(opened);
    demo.window()->close();
    clock = calendar.date(QDate(2026, 3, 9), 540);
    demo.show();
    EXPECT_EQ(storeSelection(store).selectedDate(), opened);
    EXPECT_EQ(storeDayQueries(store).blocks(opened), edited);
    EXPECT_TRUE(demo.window()->isVisible());
    // The demo's blocks and the edit stay in its own store; the user's log has nothing on that
    // day.
    EXPECT_EQ(storeDayQueries(*app->store()).blocks(opened), std::vector<TimeBlock>{});
}

TEST_F(AppFixture, TheGeneratedMonthsFollowTheClockAndStartTheirDemoOnToday)
{
    const Calendar calendar;
    const Date clock = calendar.date(QDate(2026, 5, 13), 600);
    now = [clock] { return clock; };
    auto app = start();
    DemoWindowController& generated = app->generatedDemoWindowController();
    generated.show();
    const WorklogStore& store = *generated.store();
    // The selection is cut to the start of the day, while the reference date below keeps the time,
    // 10:00.
    EXPECT_EQ(storeSelection(store).selectedDate(), calendar.startOfDay(clock));
    EXPECT_EQ(storeDemo(store).demoReferenceDate(), std::optional<Date>(clock));
    ASSERT_TRUE(storeDemo(store).demoPeriod().has_value());
}

TEST_F(AppFixture, EveryStoreTheProgramMakesAsksWithTheQuestionOverTheKeyWindow)
{
    auto app = start();
    QCoreApplication::processEvents();
    ASSERT_NE(app->mainWindow(), nullptr);
    // A QPointer turns null if the window is deleted, so the hook cannot hand out a dangling
    // pointer.
    const QPointer<QWidget> key = app->mainWindow();
    WindowRegistry::shared().keyWindow = [key] { return key.data(); };
    const std::shared_ptr<WorklogStore> stores[] = {app->store(), app->demoWindowController().store(),
                                                    app->generatedDemoWindowController().store()};
    for (const auto& store : stores) {
        ASSERT_TRUE(storeEditors(*store).askKeepChanges());
        // The question blocks until it is answered, so the answerer has to exist before the call
        // below. A failed ASSERT inside leaves only this function.
        MessageBoxAnswerer answerer([key](QMessageBox& box) {
            EXPECT_EQ(box.objectName(), QStringLiteral("keepChangesAlert"));
            EXPECT_EQ(box.parentWidget(), key.data());
            QAbstractButton* save = box.findChild<QAbstractButton*>(QStringLiteral("keepChangesSave"));
            ASSERT_NE(save, nullptr);
            QTest::mouseClick(save, Qt::LeftButton);
        });
        // askKeepChanges() returns the function and the second call asks the question; a click on
        // the save button must come back as the answer `save`.
        EXPECT_EQ(storeEditors(*store).askKeepChanges()(QStringLiteral("Message"), QStringLiteral("Details")),
                  KeepChangesAnswer::save);
        EXPECT_EQ(answerer.answered(), 1);
    }
}

TEST_F(AppFixture, QuittingClosingAndNavigatingOverAnOpenEntryAskAndGoOnWithWhatWasTyped)
{
    // The question's function captures both by reference, so setting `next` changes the answer to
    // the following question.
    KeepChangesAnswer next = KeepChangesAnswer::keepEditing;
    int asked = 0;
    keepChanges = [&](const QString&, const QString&) {
        ++asked;
        return next;
    };
    enum class Action { quit, closeWindow, nextDay };
    struct Row {
        const char* name;
        Action action;
        KeepChangesAnswer answer;
        std::vector<QString> written;
    };
    const std::vector<QString> meeting{QStringLiteral("Meeting")};
    const Row rows[] = {
        {"quit, discard", Action::quit, KeepChangesAnswer::discard, {}},
        {"quit, save", Action::quit, KeepChangesAnswer::save, meeting},
        {"closing the window, discard", Action::closeWindow, KeepChangesAnswer::discard, {}},
        {"closing the window, save", Action::closeWindow, KeepChangesAnswer::save, meeting},
        {"next day, discard", Action::nextDay, KeepChangesAnswer::discard, {}},
        {"next day, save", Action::nextDay, KeepChangesAnswer::save, meeting},
    };
    int run = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row on a log of its own.
        dataDirectory = dir.filePath(QString::number(++run));
        // The folders 1 to 6 lie below the fixture's own: in a shared one, an entry written by one
        // row would be counted in the next. The defaults are still shared.
        ASSERT_TRUE(QDir().mkpath(dataDirectory));
        auto app = start();
        QCoreApplication::processEvents();
        ASSERT_NE(app->mainWindow(), nullptr);
        WorklogStore& store = *app->store();
        const Date openedOn = storeSelection(store).selectedDate();
        ASSERT_TRUE(storePendingChanges(store).beginEntry(QString(), 600, 660));
        QCoreApplication::processEvents();
        auto* title = app->mainWindow()->findChild<ReferenceTextView*>(QStringLiteral("newEntryTitle"));
        ASSERT_NE(title, nullptr);
        // The text is typed into the field and not confirmed, so the entry is only a pending
        // change when the quit comes.
        title->setFocus();
        QTest::keyClicks(title, QStringLiteral("Meeting"));
        QSignalSpy quit(app.get(), &KavelWorklogApp::quitRequested);
        auto* quitCommand = app->mainWindow()->findChild<QAction*>(QStringLiteral("quitCommand"));
        ASSERT_NE(quitCommand, nullptr);

        // Keeping on editing stops the quit; the store holds the entry as typed.
        asked = 0;
        // The counter starts again at 0 so that the checks count two questions: one for the
        // stopped quit, one for the row's action.
        next = KeepChangesAnswer::keepEditing;
        quitCommand->trigger();
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(quit.count(), 0);
        ASSERT_TRUE(storePendingChanges(store).pendingChange());
        EXPECT_EQ(storePendingChanges(store).pendingChange()->candidate.title, QStringLiteral("Meeting"));

        next = row.answer;
        switch (row.action) {
        case Action::quit:
            quitCommand->trigger();
            EXPECT_EQ(quit.count(), 1);
            break;
        case Action::closeWindow:
            EXPECT_TRUE(app->mainWindow()->close());
            break;
        case Action::nextDay:
            // Once the question is answered the move goes through for both answers; discard and
            // save differ only in what is written.
            storeNavigation(store).navigateDay(1);
            EXPECT_FALSE(storeSelection(store).selectedDate() == openedOn);
            break;
        }
        EXPECT_EQ(asked, 2);
        EXPECT_FALSE(storePendingChanges(store).pendingChange());
        std::vector<QString> titles;
        // Reads the day the entry was begun on, since the move to the next day has changed the
        // selection.
        for (const TimeBlock& b : storeDayQueries(store).blocks(openedOn))
            titles.push_back(b.title);
        EXPECT_EQ(titles, row.written);
        end(app);
    }
}

} // namespace KAVEL_TEST_SCOPE

namespace KAVEL_TEST_SCOPE {

TEST_F(AppFixture, SigtermRightAfterAnEditSavesItBeforeTheProcessEnds)
{
    // The options are filled in by hand and not by start(): no clock, question or AI parts are
    // given, and signals are handled.
    KavelWorklogAppOptions options;
    options.dataDirectory = dir.path();
    options.defaults = &defaults;
    options.reopenChannel = &channel;
    options.hotKey = hotKey.factory();
    options.systemEvents = &events;
    options.runtimeEnvironment.timers = &timers;
    options.storeEnvironment.scheduleDelayedCall = scheduler.scheduler();
    options.handleSignals = true;
    options.signalGrace = std::nullopt;
    auto app = std::make_unique<KavelWorklogApp>(std::move(options));
    // A signal ends the program through exitRequested; the spies on an ordinary quit watch
    // quitRequested.
    QSignalSpy quit(app.get(), &KavelWorklogApp::exitRequested);
    addBlock(*app->store());
    WorklogStoreProbe::schedulePersistence(*app->store());
    // The debounced save is still pending when the signal comes.
    ASSERT_EQ(scheduler.pending(), 1u);
    ASSERT_EQ(std::raise(SIGTERM), 0);
    // Gives the event loop the chance to act on the signal before the request is counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(quit.count(), 1);
    end(app);

    app = start();
    EXPECT_EQ(storeDayQueries(*app->store()).blocks(storeSelection(*app->store()).selectedDate()).size(), 1u);
}

// A logout's SIGTERM while the store runs session-only: the entries typed since are written as a
// session backup before the process ends, and the next start says where, once.
TEST_F(AppFixture, SigtermWhileSavingFailsKeepsTheTypedWorkAsABackupAndTheNextStartSaysSo)
{
    test::ScopedLanguage language(AppLanguage::en);
    // Eight bytes repeated 4096 times, 32 KiB. The length is given because the pattern holds a
    // zero byte, at which a plain C string would end.
    const QByteArray garbage = QByteArray("\x13\x8f\xa0\x00\x42\xfe\x07\x99", 8).repeated(4096);
    {
        QFile file(storePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(garbage);
    }
    handleSignals = true;
    auto app = start();
    ASSERT_TRUE(storeBanners(*app->store()).persistenceErrorMessage().has_value());
    QSignalSpy quit(app.get(), &KavelWorklogApp::exitRequested);
    addBlock(*app->store());
    // Taken before the signal, as the measure for what the backup must decode to.
    const WorklogSnapshot typed = storeSaving(*app->store()).snapshot();
    ASSERT_EQ(std::raise(SIGTERM), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(quit.count(), 1);
    // The user is asked nothing at a signal: the question about unsaved changes would have left
    // its marker here.
    EXPECT_TRUE(alerts.isEmpty());
    end(app);

    const QDir backups(dir.filePath(QStringLiteral("KavelWorklog-Sicherungen")));
    // The last part of the name varies, so the folder is searched by pattern; exactly one file may
    // match.
    const QStringList kept = backups.entryList({QStringLiteral("KavelWorklog-Session-Backup-*.kavelworklog")}, QDir::Files);
    ASSERT_EQ(kept.size(), 1) << backups.entryList(QDir::Files).join(u' ').toStdString();
    QFile file(backups.filePath(kept.front()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(BackupService::decode(file.readAll()).snapshot, typed);
    QFile store(storePath());
    ASSERT_TRUE(store.open(QIODevice::ReadOnly));
    EXPECT_TRUE(store.readAll() == garbage);

    handleSignals = false;
    app = start();
    // The banner names the file with its full path, so the expected text is built from the one
    // found above. The start after this one must show no message.
    EXPECT_EQ(storeBanners(*app->store()).statusMessage(),
              l10n(u"Beim letzten Beenden ließen sich Änderungen nicht speichern. Sie wurden als Sicherung abgelegt "
                   u"und lassen sich über Daten & Sicherung wiederherstellen: %@",
                   {QDir::toNativeSeparators(backups.filePath(kept.front()))}));
    end(app);
    app = start();
    EXPECT_EQ(storeBanners(*app->store()).statusMessage(), std::nullopt);
}

// A session backup that had to go elsewhere (the documents folder, when the data folder's disk
// failed) is not in the data pane's lists: the banner tells to import it.
TEST_F(AppFixture, AnExitBackupKeptOutsideTheBackupFolderIsToBeImported)
{
    test::ScopedLanguage language(AppLanguage::de);
    const QString elsewhere = dir.filePath(QStringLiteral("Dokumente/KavelWorklog-Session-Backup-2026-03-03-181500.kavelworklog"));
    // The path alone is put in the defaults; no file is made. The wording depends on where the
    // path points: outside the backup folder the user is sent to the import.
    defaults.setStringArray(KavelWorklogApp::exitBackupsKey, {elsewhere});
    auto app = start();
    EXPECT_EQ(storeBanners(*app->store()).statusMessage(),
              l10n(u"Beim letzten Beenden ließen sich Änderungen nicht speichern. Sie wurden als Sicherung abgelegt "
                   u"und lassen sich unter Daten & Sicherung mit „Sicherung importieren …“ wiederherstellen: %@",
                   {QDir::toNativeSeparators(elsewhere)}));
    end(app);
}

// A termination signal asks nothing, whatever window is open: the windows go without their
// questions and the event loop ends, through the same wiring as the program's.
TEST_F(AppFixture, SigtermEndsTheEventLoopWithoutAQuestionWhateverWindowIsOpen)
{
    const ScopedLanguage german(AppLanguage::de);
    handleSignals = true;
    ai.credentials->key = entryKey;
    // Opens the AI entry sheet and types into it. `over` is the widget the sheet is searched
    // under, the main window or the quick-capture panel; an empty `typed` leaves the field as it
    // is.
    const auto aiEntry = [](KavelWorklogApp& app, QWidget& over, const QString& typed) {
        storeSheets(*app.store()).setAIEntriesPresented(true);
        settleWindows();
        auto* sheet = over.findChild<QDialog*>(QStringLiteral("aiEntrySheet"));
        ASSERT_TRUE(sheet && sheet->isVisible());
        auto* input = sheet->findChild<ReferenceTextView*>(QStringLiteral("aiEntryInput"));
        ASSERT_NE(input, nullptr);
        input->setFocus();
        QTest::keyClicks(input, typed);
    };
    struct Row {
        const char* name;
        std::function<void(KavelWorklogApp&)> open;
        // A first start, with the introduction.
        bool introduction = false;
    };
    const Row rows[] = {
        // First: a later start finds the introduction done and offers no practice.
        {"the introduction's practice, whose window keeps itself open",
         [&](KavelWorklogApp& app) {
             auto* setup = app.mainWindow()->findChild<QAbstractButton*>(QStringLiteral("onboardingSetup"));
             ASSERT_NE(setup, nullptr);
             setup->click();
             settleWindows();
             ASSERT_NE(storeIntroduction(*app.store()).introduction()->practice(), nullptr);
             addBlock(*storeIntroduction(*app.store()).introduction()->practice());
         },
         true},
        {"the AI entry window with an account typed",
         [&](KavelWorklogApp& app) { aiEntry(app, *app.mainWindow(), QStringLiteral("Von 9:45 bis 11:00 Support")); }},
        {"the AI entry window, empty", [&](KavelWorklogApp& app) { aiEntry(app, *app.mainWindow(), QString()); }},
        {"the quick-capture panel's AI entry window with an account typed",
         [&](KavelWorklogApp& app) {
             app.quickCapture().show();
             settleWindows();
             ASSERT_NE(app.quickCapture().panel(), nullptr);
             aiEntry(app, *app.quickCapture().panel(), QStringLiteral("Von 9:45 bis 11:00 Support"));
         }},
        {"the AI report window with a draft not exported",
         [&](KavelWorklogApp& app) {
             addBlock(*app.store());
             storeSheets(*app.store()).setReportPresented(true);
             settleWindows();
             auto* open = app.mainWindow()->findChild<QAbstractButton*>(QStringLiteral("aiReportOpen"));
             ASSERT_TRUE(open && open->isEnabled());
             open->click();
             settleWindows();
             auto* report = app.mainWindow()->findChild<AIReportView*>();
             ASSERT_NE(report, nullptr);
             // A draft edited by hand and not exported would hold an ordinary quit with its close
             // guard; the signal has to pass over it.
             report->session().manualEdit(QStringLiteral("Entwurf"));
         }},
        {"an entry being typed in the main window",
         [&](KavelWorklogApp& app) {
             ASSERT_TRUE(storePendingChanges(*app.store()).beginEntry(QString(), 600, 660));
             settleWindows();
             auto* title = app.mainWindow()->findChild<ReferenceTextView*>(QStringLiteral("newEntryTitle"));
             ASSERT_NE(title, nullptr);
             title->setFocus();
             QTest::keyClicks(title, QStringLiteral("Meeting"));
         }},
    };
    int run = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        dataDirectory = dir.filePath(QString::number(++run));
        ASSERT_TRUE(QDir().mkpath(dataDirectory));
        QStringList asked;
        // Would keep the entry open and stop the exit, besides noting that it was asked.
        keepChanges = [&](const QString&, const QString&) {
            asked << QStringLiteral("keepChanges");
            return KeepChangesAnswer::keepEditing;
        };
        auto app = start(row.introduction);
        settleWindows();
        ASSERT_NE(app->mainWindow(), nullptr);
        // The controller becomes ready some time after the start, and the report row expects its
        // button to be enabled.
        ASSERT_TRUE(LoopbackHttpServer::waitFor([&] { return app->ai().ready(); }));
        row.open(*app);
        // The ASSERTs in a row's function leave only that function; a row that did not open its
        // window must not go on to the signal.
        if (::testing::Test::HasFatalFailure())
            return;
        // A question that comes anyway is noted and answered with its default.
        MessageBoxAnswerer answerer([&](QMessageBox& box) {
            asked << box.objectName();
            box.done(0);
        });
        // Joins the exit request to the loop entered below, which is what makes exec() return.
        app->stopEventLoopOnRequest(*QCoreApplication::instance());
        bool stuck = false;
        // After 10 s this ends the loop with 99, so a signal without effect shows as a failed
        // check and not as a test that hangs.
        QTimer safety;
        safety.setSingleShot(true);
        QObject::connect(&safety, &QTimer::timeout, [&] {
            stuck = true;
            QCoreApplication::exit(99);
        });
        safety.start(10000);
        // Fires on the first turn of the loop, so the signal arrives while exec() runs, as it does
        // in the program.
        QTimer::singleShot(0, [] { std::raise(SIGTERM); });
        EXPECT_EQ(QCoreApplication::exec(), 0);
        EXPECT_FALSE(stuck) << "the event loop outlived the signal";
        EXPECT_EQ(asked, QStringList());
        // Goes over the top-level windows of the whole process, panels and sheets included, and
        // not just the main one.
        for (QWidget* window : QApplication::topLevelWidgets())
            EXPECT_FALSE(window->isVisible()) << window->objectName().toStdString();
        // Tearing the app down takes the windows with it, so the list of questions is checked once
        // more afterwards.
        end(app);
        EXPECT_EQ(asked, QStringList()) << "asked on the way out";
    }
}

TEST_F(AppFixture, SigtermDuringThePracticeEndsTheProgramAndLeavesNothingOfThePractice)
{
    handleSignals = true;
    auto app = start(true);
    QSignalSpy quit(app.get(), &KavelWorklogApp::exitRequested);
    settleWindows();
    ASSERT_NE(app->mainWindow(), nullptr);
    app->mainWindow()->findChild<QAbstractButton*>(QStringLiteral("onboardingSetup"))->click();
    settleWindows();
    const std::shared_ptr<WorklogStore> practice = storeIntroduction(*app->store()).introduction()->practice();
    ASSERT_NE(practice, nullptr);
    // Work in the practice that must be gone afterwards: the next start reads the same folder and
    // has to find an empty day.
    addBlock(*practice);
    // Unlike Ctrl+Q, the signal does not stop at the summary.
    ASSERT_EQ(std::raise(SIGTERM), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(quit.count(), 1);
    end(app);

    handleSignals = false;
    app = start(true);
    EXPECT_TRUE(storeDayQueries(*app->store()).blocks(storeSelection(*app->store()).selectedDate()).empty());
    end(app);
}

} // namespace KAVEL_TEST_SCOPE

namespace KAVEL_TEST_SCOPE {

TEST_F(AppFixture, CtrlCommaAndTheSettingsButtonOpenTheOneSettingsWindowOverTheMainStore)
{
    const ScopedLanguage english(AppLanguage::en);
    auto app = start();
    QCoreApplication::processEvents();
    ASSERT_NE(app->mainWindow(), nullptr);
    auto* command = app->mainWindow()->findChild<QAction*>(QStringLiteral("settingsCommand"));
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Comma));
    EXPECT_EQ(command->text(), QStringLiteral("Settings"));
    // The settings window is made with the first request, not with the start.
    EXPECT_EQ(app->settingsWindow(), nullptr);
    command->trigger();
    QCoreApplication::processEvents();
    SettingsWindow* window = app->settingsWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Settings"));
    ASSERT_NE(window->view(), nullptr);
    // It first opens in the middle of the screen of the window it was opened from, its title bar
    // on that screen (the test screen is hardly larger than the window: it may overhang sideways).
    const QRect screen = app->mainWindow()->screen()->availableGeometry();
    const QRect frame = window->frameGeometry();
    // frameGeometry() includes the title bar and borders, height() does not. With a frame of 830
    // and a content of 800 the slack is 30 / 2 + 1 = 16: half the decoration, plus one for
    // rounding.
    const int slack = (frame.height() - window->height()) / 2 + 1;
    EXPECT_EQ(window->screen(), app->mainWindow()->screen());
    EXPECT_GE(frame.left(), screen.left()) << frame.x() << "," << frame.y();
    EXPECT_GE(frame.top(), screen.top()) << frame.x() << "," << frame.y();
    EXPECT_LE(std::abs(frame.center().y() - screen.center().y()), slack) << frame.x() << "," << frame.y();
    // A frame wider than the screen may be off by half the excess as well: 1300 on a screen of
    // 1280 allows 10 more.
    EXPECT_LE(std::abs(frame.center().x() - screen.center().x()),
              std::max(0, frame.width() - screen.width()) / 2 + slack);

    // The header's gear opens the same window again.
    window->close();
    // Closing drops the view but keeps the window object, so the gear must bring back the same
    // pointer with a view made anew.
    EXPECT_EQ(window->view(), nullptr);
    auto* gear = app->mainWindow()->findChild<QAbstractButton*>(QStringLiteral("settingsButton"));
    ASSERT_NE(gear, nullptr);
    gear->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(app->settingsWindow(), window);
    EXPECT_TRUE(window->isVisible());
    ASSERT_NE(window->view(), nullptr);

    // A request of the main window's banners lands on the data pane.
    storeSettingsRequests(*app->store()).setRequestDataSettings(true);
    // No events are processed before this check, so the request has to switch the pane directly.
    EXPECT_EQ(window->view()->selectedPane(), SettingsPane::data);
    end(app);
}

TEST_F(AppFixture, TheAIControllerReachesTheHeaderTheQuickCaptureAndTheSettingsPane)
{
    auto app = start();
    QCoreApplication::processEvents();
    ASSERT_NE(app->mainWindow(), nullptr);
    // The cloud without a key: the header's AI entry is off and says why.
    auto* entry = app->mainWindow()->findChild<QAbstractButton*>(QStringLiteral("aiInputOpen"));
    ASSERT_NE(entry, nullptr);
    EXPECT_FALSE(entry->isEnabled());
    // The tooltip carries the reason, in the same words as the service's missing-key error.
    EXPECT_EQ(entry->toolTip(), OpenAIServiceError::missingKey().description());

    // A key saved in the Settings window's AI pane turns it on.
    app->openSettings();
    SettingsView* view = app->settingsWindow()->view();
    ASSERT_NE(view, nullptr);
    view->selectPane(SettingsPane::ai);
    auto* key = view->findChild<QLineEdit*>(QStringLiteral("aiAPIKey"));
    auto* save = view->findChild<QAbstractButton*>(QStringLiteral("aiAPIKeySave"));
    ASSERT_NE(key, nullptr);
    ASSERT_NE(save, nullptr);
    QTest::keyClicks(key, QStringLiteral("sk-test-0123456789abcdef"));
    QTest::mouseClick(save, Qt::LeftButton);
    ASSERT_TRUE(LoopbackHttpServer::waitFor([&] { return app->ai().ready(); }));
    EXPECT_EQ(ai.credentials->key, QStringLiteral("sk-test-0123456789abcdef"));
    // `entry` is the pointer found before the key was saved, so the header has to update its
    // button in place and not replace it.
    EXPECT_TRUE(entry->isEnabled());
    EXPECT_EQ(entry->toolTip(), QStringLiteral("OpenAI · GPT-6 Luna"));
    end(app);
}

// The header's "KI-Eingabe" opens the entry window that the program's own factory makes over the
// main log and the program's controller: what it proposes is booked only on "Übernehmen", after
// which the sheet is gone and the presentation ended.
TEST_F(AppFixture, TheHeadersAIEntryOpensTheEntryWindowOverTheMainLog)
{
    const Calendar calendar;
    const QDate day(2026, 3, 4);
    // Noon on 4 March. The scripted answer further down names the same date, or the block would
    // not be looked for on the right day.
    now = [calendar, day] { return calendar.date(day, 12 * 60); };
    ai.credentials->key = entryKey;
    auto app = start();
    QCoreApplication::processEvents();
    ASSERT_NE(app->mainWindow(), nullptr);
    ASSERT_TRUE(LoopbackHttpServer::waitFor([&] { return app->ai().ready(); }));
    WorklogStore& store = *app->store();
    const Date opened = calendar.startOfDay(calendar.date(day, 0));
    ASSERT_EQ(storeSelection(store).selectedDate(), opened);

    auto* entry = app->mainWindow()->findChild<QAbstractButton*>(QStringLiteral("aiInputOpen"));
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->isEnabled());
    QTest::mouseClick(entry, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(storeSheets(store).aiEntriesPresented());
    // A QPointer, because the sheet may be deleted as it closes; the wait at the end accepts a
    // null pointer and a hidden sheet alike.
    QPointer<QDialog> sheet = app->mainWindow()->findChild<QDialog*>(QStringLiteral("aiEntrySheet"));
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(sheet->isVisible());
    auto* view = sheet->findChild<AIEntryView*>(QStringLiteral("aiEntryView"));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->inputDate(), opened);
    // The main log's guard is the window's while it shows.
    ASSERT_TRUE(storeAIPrompts(store).resolveAIChanges());

    auto* input = view->findChild<ReferenceTextView*>(QStringLiteral("aiEntryInput"));
    ASSERT_NE(input, nullptr);
    input->setFocus();
    QTest::keyClicks(input, QStringLiteral("Von 9:45 bis 11:00 Support"));
    // The fake cloud answers from this script, so it is set before the button is pressed. The
    // times 9:45 and 11:00 become the minutes 9 × 60 + 45 = 585 and 11 × 60 = 660 checked below.
    ai.cloud->script = {entryAnswer({{QStringLiteral("2026-03-04"), QStringLiteral("Support"), QStringLiteral(""),
                                      QStringLiteral("9:45"), QStringLiteral("11:00"), QString()}})};
    auto* generate = view->findChild<QAbstractButton*>(QStringLiteral("aiEntryGenerate"));
    ASSERT_TRUE(generate && generate->isEnabled());
    QTest::mouseClick(generate, Qt::LeftButton);
    // Both have to come to rest: the session that holds the proposals and the controller that ran
    // the request.
    ASSERT_TRUE(LoopbackHttpServer::waitFor([&] { return !view->session().busy() && !app->ai().busy(); }));
    QCoreApplication::processEvents();
    ASSERT_EQ(view->session().error(), std::nullopt);
    ASSERT_EQ(view->session().proposals().size(), 1u);
    EXPECT_TRUE(storeDayQueries(store).blocks(opened).empty());
    savePicture(*sheet, QStringLiteral("shell-ai-entry-sheet"));

    auto* apply = view->findChild<QAbstractButton*>(QStringLiteral("aiEntriesApply"));
    ASSERT_TRUE(apply && apply->isEnabled());
    QTest::mouseClick(apply, Qt::LeftButton);
    ASSERT_TRUE(LoopbackHttpServer::waitFor([&] { return !sheet || !sheet->isVisible(); }));
    const std::vector<TimeBlock> booked = storeDayQueries(store).blocks(opened);
    ASSERT_EQ(booked.size(), 1u);
    EXPECT_EQ(booked[0].startMinute, 585);
    EXPECT_EQ(booked[0].endMinute, 660);
    EXPECT_EQ(booked[0].title, QStringLiteral("Support"));
    EXPECT_FALSE(storeSheets(store).aiEntriesPresented());
    // The guard that was set while the sheet was open is gone, so a later quit has no AI entry
    // window left to ask.
    EXPECT_FALSE(storeAIPrompts(store).resolveAIChanges());
    end(app);
}

TEST_F(AppFixture, QuittingWithATemplateTitleBeingTypedInTheSettingsKeepsIt)
{
    auto app = start();
    QCoreApplication::processEvents();
    app->openSettings();
    SettingsView* view = app->settingsWindow()->view();
    ASSERT_NE(view, nullptr);
    view->selectPane(SettingsPane::capture);
    auto* pane = view->findChild<TemplatesPane*>();
    ASSERT_NE(pane, nullptr);
    const QUuid id = storeTemplates(*app->store()).quickTemplates().front().id;
    QLineEdit* field = pane->row(id)->titleField();
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("Typed when quitting"));
    // The field still has the focus and nothing has confirmed the text, so the flush has to fetch
    // it from the widget. The second start then shows that it reached the file.
    WindowRegistry::shared().flushAll();
    EXPECT_EQ(storeTemplates(*app->store()).quickTemplates().front().title, QStringLiteral("Typed when quitting"));
    end(app);
    app = start();
    EXPECT_EQ(storeTemplates(*app->store()).quickTemplates().front().title, QStringLiteral("Typed when quitting"));
}

TEST_F(AppFixture, TheLoginSwitchWritesTheAutostartEntryOfTheRealController)
{
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    // Points the configuration folder into a temporary directory for the length of the case, and
    // before the start, so the user's own autostart entries are not touched.
    const ScopedVariable home("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    const ScopedLanguage english(AppLanguage::en);
    auto app = start();
    app->openSettings();
    SettingsWindow* window = app->settingsWindow();
    ASSERT_NE(window->view(), nullptr);
    auto* toggle = window->findChild<QCheckBox*>(QStringLiteral("launchAtLoginToggle"));
    auto* status = window->findChild<QLabel*>(QStringLiteral("launchAtLoginStatus"));
    ASSERT_NE(toggle, nullptr);
    ASSERT_NE(status, nullptr);
    EXPECT_FALSE(toggle->isChecked());
    const QString entry = config.filePath(QStringLiteral("autostart/") + LaunchAtLoginController::entryFileName);
    // A QCheckBox reacts only on its box and text, and the middle of a wide one can miss both; 6
    // pixels from the left hits the box.
    QTest::mouseClick(toggle, Qt::LeftButton, {}, QPoint(6, toggle->height() / 2));
    EXPECT_TRUE(QFileInfo::exists(entry));
    EXPECT_TRUE(toggle->isChecked());
    EXPECT_EQ(status->text(), QStringLiteral("Autostart is on"));
    auto* program = window->findChild<QLabel*>(QStringLiteral("launchAtLoginProgram"));
    ASSERT_NE(program, nullptr);
    // The path is that of the running executable, here the test binary itself.
    EXPECT_EQ(program->text(), QStringLiteral("Starts ") + QCoreApplication::applicationFilePath());
    QTest::mouseClick(toggle, Qt::LeftButton, {}, QPoint(6, toggle->height() / 2));
    EXPECT_FALSE(QFileInfo::exists(entry));
    EXPECT_EQ(status->text(), QStringLiteral("Autostart is off"));
    end(app);
}

TEST_F(AppFixture, TheReportViewOpensTheAIReportWhoseUnexportedDraftHoldsTheQuit)
{
    const ScopedLanguage german(AppLanguage::de);
    ai.credentials->key = QStringLiteral("sk-test-0123456789abcdef");
    auto app = start();
    QSignalSpy quit(app.get(), &KavelWorklogApp::quitRequested);
    ASSERT_TRUE(LoopbackHttpServer::waitFor([&] { return app->ai().ready(); }));
    addBlock(*app->store());
    storeSheets(*app->store()).setReportPresented(true);
    settleWindows();
    auto* open = app->mainWindow()->findChild<QAbstractButton*>(QStringLiteral("aiReportOpen"));
    ASSERT_NE(open, nullptr);
    ASSERT_TRUE(open->isEnabled());
    open->click();
    settleWindows();
    auto* report = app->mainWindow()->findChild<AIReportView*>();
    ASSERT_NE(report, nullptr);
    EXPECT_TRUE(report->window()->isVisible());
    // The report on screen with the day's entry, and the controller ready: it can be written.
    EXPECT_TRUE(report->canGenerate());
    report->session().manualEdit(QStringLiteral("Entwurf"));

    // The quit asks the window's close guard first; "Zurück" keeps the program and the draft.
    int guardAlerts = 0;
    // The quit blocks in the guard's dialog, so the answer is queued beforehand and runs in the
    // dialog's own event loop. If another dialog or none is in front it does nothing, and the
    // count in `guardAlerts` shows it.
    const auto answerGuard = [&guardAlerts](const QString& choice) {
        QTimer::singleShot(0, [&guardAlerts, choice] {
            auto* alert = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!alert || alert->objectName() != QStringLiteral("aiReportCloseGuard"))
                return;
            ++guardAlerts;
            for (QAbstractButton* b : alert->buttons()) {
                // Buttons are matched by their shown text, which is why the callers pass the
                // German words through rendered() and the case fixes the language.
                if (b->text() == choice)
                    b->click();
            }
        });
    };
    answerGuard(rendered(u"Zurück"));
    app->requestQuit();
    EXPECT_EQ(guardAlerts, 1);
    EXPECT_EQ(quit.count(), 0);
    EXPECT_EQ(report->session().text(), QStringLiteral("Entwurf"));

    answerGuard(rendered(u"Verwerfen"));
    app->requestQuit();
    // The first answer is not remembered: the second quit asks again, and discarding the draft
    // lets it through.
    EXPECT_EQ(guardAlerts, 2);
    EXPECT_EQ(quit.count(), 1);
    end(app);
}

TEST_F(AppFixture, TheCompanionIsMadeSwitchedOffAndShowsNothingEvenWithTheDesktopFigureOn)
{
    // The figure is switched on in the stored settings, so what keeps it off the desktop below is
    // the companion's own switch.
    defaults.setBool(CompanionController::desktopEnabledKey, true);
    auto app = start();
    CompanionController& companion = app->companion();
    EXPECT_FALSE(companion.enabled());
    EXPECT_TRUE(companion.desktopEnabled());
    EXPECT_EQ(companion.heartbeat(), nullptr);
    // It offers itself nowhere: no sidebar entry, no tray row or label, nothing to close at quit.
    EXPECT_EQ(storeCompanion(*app->store()).companionController(), nullptr);
    EXPECT_FALSE(storeCompanion(*app->store()).openCompanion());
    QCoreApplication::processEvents();
    // The main window's content is on screen, which is when Kavely would come onto the desktop.
    ASSERT_NE(app->mainWindow(), nullptr);
    EXPECT_EQ(companion.desktopFigure(), nullptr);
    // Looks through the top-level windows as well, as a window opened in another way might not
    // show in desktopFigure().
    for (QWidget* top : QApplication::topLevelWidgets()) {
        EXPECT_NE(top->objectName(), u"companionWindow");
        EXPECT_NE(top->objectName(), u"kavelyDesktopWindow");
    }
    end(app);
}

// The main window's clock goes on while a sheet (the AI entry window) is in front: the "now" line
// and the totals follow the time; only the move to a new day waits until the sheet is gone.
TEST_F(AppFixture, TheMainWindowsClockGoesOnWhileASheetIsInFront)
{
    Date clock = Date::fromDateTime(QDateTime(QDate(2026, 3, 4), QTime(10, 0)));
    now = [&clock] { return clock; };
    auto app = start();
    QCoreApplication::processEvents();
    ASSERT_NE(app->mainWindow(), nullptr);
    auto* content = app->mainWindow()->findChild<ContentView*>();
    ASSERT_NE(content, nullptr);
    storeSheets(*app->store()).setAIEntriesPresented(true);
    QCoreApplication::processEvents();
    auto* sheet = app->mainWindow()->findChild<QDialog*>(QStringLiteral("aiEntrySheet"));
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(sheet->isVisible());
    // Confirms that a modal sheet is in front, since the first clock checks would also pass
    // without one.
    ASSERT_NE(QApplication::activeModalWidget(), nullptr);
    // Runs the living timers of 15 s by hand. The loop goes over a copy, because an action may
    // plan or drop timers while it runs.
    const auto tick = [&] {
        // Every clock of 15 s: the windows' and the runtime's.
        for (const auto& planned : std::vector(timers.planned))
            if (planned->alive && planned->interval == 15.0)
                planned->action();
        QCoreApplication::processEvents();
    };
    const Date selected = storeSelection(*app->store()).selectedDate();
    for (int minutes : {1, 20}) {
        // The steps add up: 10:01 after the first round, 10:21 after the second.
        clock = clock.addingSeconds(60.0 * minutes);
        tick();
        EXPECT_EQ(content->state().now(), clock);
    }
    // Past midnight the time goes on, the day waits for the sheet to go.
    clock = Date::fromDateTime(QDateTime(QDate(2026, 3, 5), QTime(0, 5)));
    // It is now 00:05 on 5 March. The content's clock must say so, but the selected day stays the
    // 4th while the sheet is open.
    tick();
    EXPECT_EQ(content->state().now(), clock);
    EXPECT_EQ(storeSelection(*app->store()).selectedDate(), selected);
    storeSheets(*app->store()).setAIEntriesPresented(false);
    QCoreApplication::processEvents();
    // The day moves with a clock tick, so one more is run after the sheet is gone.
    tick();
    EXPECT_TRUE(app->store()->calendar().isSameDay(storeSelection(*app->store()).selectedDate(), clock));
    end(app);
}

} // namespace KAVEL_TEST_SCOPE
