#include "shell/MainWindow.h"
#include "shell/DemoWindowController.h"
#include "shell/KavelWorklogApp.h"
#include "shell/ShellTestSupport.h"
#include "store/StoreTestSupport.h"
#include "support/TestSupport.h"
#include "ui/appearance/SystemEvents.h"
#include "ui/support/AppearanceFakes.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace KAVEL_TEST_SCOPE {
using namespace kavel;
using namespace kavel::test;

// The application on a fresh data folder with its main window open.
struct MainWindowFixture : ::testing::Test {
    ShellReset reset;
    QTemporaryDir dir;
    MemoryDefaults defaults;
    FakeReopenChannel channel;
    HotKeyProbe hotKey;
    SystemEvents events;
    FakeTimers timers;
    ManualScheduler scheduler;
    std::unique_ptr<KavelWorklogApp> app;
    QWidget* window = nullptr;

    MainWindowFixture()
    {
        KavelWorklogAppOptions options;
        options.dataDirectory = dir.path();
        options.defaults = &defaults;
        options.reopenChannel = &channel;
        options.hotKey = hotKey.factory();
        options.systemEvents = &events;
        options.runtimeEnvironment.timers = &timers;
        options.storeEnvironment.scheduleDelayedCall = scheduler.scheduler();
        options.quitScheduler = scheduler.scheduler();
        options.quitPresenter.askUnsavedChanges = [] { return UnsavedExitChoice::returnToApp; };
        options.handleSignals = false;
        app = std::make_unique<KavelWorklogApp>(std::move(options));
        app->openMainWindow();
        window = app->mainWindow();
        // Shortcuts act in the active window only.
        QApplication::setActiveWindow(window);
        WindowRegistry::shared().keyWindow = [this] { return window; };
    }
    ~MainWindowFixture() override
    {
        app.reset();
    }

    QAction* action(const char* name) const { return window->findChild<QAction*>(QString::fromLatin1(name)); }
};

TEST_F(MainWindowFixture, CtrlQGoesThroughTheQuitGuardAndSavesTheLog)
{
    QSignalSpy quit(app.get(), &KavelWorklogApp::quitRequested);
    editDay(*app->store(), app->store()->selectedDate(),
            [](std::vector<TimeBlock>& b) { b.push_back(block(1, 600, 660)); });
    QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(quit.count(), 1);
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("KavelWorklog-06.store"))));
    app.reset();
    WindowRegistry::shared().resetForTesting();
    SingleInstanceGate::releaseForTesting();
    KavelWorklogAppOptions again;
    again.dataDirectory = dir.path();
    again.defaults = &defaults;
    again.reopenChannel = &channel;
    again.hotKey = hotKey.factory();
    again.systemEvents = &events;
    again.runtimeEnvironment.timers = &timers;
    again.handleSignals = false;
    KavelWorklogApp second(std::move(again));
    EXPECT_EQ(second.store()->blocks(second.store()->selectedDate()).size(), 1u);
}

TEST_F(MainWindowFixture, TheDemoCommandsOpenTheirWindowsAndFollowTheirEnabledRules)
{
    QTest::keyClick(window, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_NE(app->demoWindowController().window(), nullptr);
    EXPECT_TRUE(app->demoWindowController().window()->isVisible());

    QAction* generated = action("generatedDemoCommand");
    ASSERT_NE(generated, nullptr);
    app->store()->setIsInteracting(true);
    EXPECT_FALSE(generated->isEnabled());
    EXPECT_TRUE(action("demoDayCommand")->isEnabled());
    app->store()->setIsInteracting(false);
    ASSERT_TRUE(generated->isEnabled());
    generated->trigger();
    ASSERT_NE(app->generatedDemoWindowController().window(), nullptr);
    // The offer is over once taken.
    EXPECT_FALSE(app->store()->startupDemoOffered());

    QDir pictures(QCoreApplication::applicationDirPath());
    pictures.mkpath(QStringLiteral("pictures"));
    app->generatedDemoWindowController().window()->grab().save(pictures.filePath(QStringLiteral("pictures/generated-demo.png")));
}

TEST_F(MainWindowFixture, SearchActsOnTheKeyWindowsStoreOnly)
{
    QAction* search = action("searchCommand");
    ASSERT_NE(search, nullptr);
    WindowRegistry::shared().keyWindow = [] { return nullptr; };
    search->trigger();
    EXPECT_FALSE(app->store()->searchPresented());
    WindowRegistry::shared().keyWindow = [this] { return window; };
    app->store()->setDataOperationActive(true);
    search->trigger();
    EXPECT_FALSE(app->store()->searchPresented());
    app->store()->setDataOperationActive(false);
    search->trigger();
    EXPECT_TRUE(app->store()->searchPresented());
}

} // namespace KAVEL_TEST_SCOPE
