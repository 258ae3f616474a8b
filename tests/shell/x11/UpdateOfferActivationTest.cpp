// The update offer on a real X server: one a check in the background found comes up without
// taking the keyboard from the window the user types in, and asks the desktop to mark it; the one
// the user asked for comes to the front and takes the keyboard.
#include "distribution/AppUpdater.h"
#include "distribution/UpdateDialog.h"
#include "foundation/l10n/Defaults.h"
#include "onboarding/model/OnboardingState.h"
#include "shell/KavelWorklogApp.h"
#include "shell/ShellTestSupport.h"
#include "support/LoopbackHttpServer.h"
#include "support/ManualScheduler.h"
#include "support/TestSupport.h"
#include "support/XClient.h"
#include "ui/appearance/SystemEvents.h"
#include "ui/support/AppearanceFakes.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QScreen>
#include <QTemporaryDir>
#include <QWindow>

#include <gtest/gtest.h>

#include <utility>

namespace KAVEL_TEST_SCOPE {
using namespace kavel;
using namespace kavel::test;

// A feed that offers build 2 to the program's build 1.
QByteArray offerFeed()
{
    return QByteArrayLiteral(R"({"releases":[{"version":"0.2.0","build":"2","notes":"Faster start.",)"
                             R"("package":{"url":"https://updates.invalid/KavelWorklog-0.2.0.tar.gz","size":123,)"
                             R"("ed25519":")") +
           QByteArray(64, 's').toBase64() + QByteArrayLiteral(R"("}}]})");
}

// The application with its main window open, its updater pointed at a feed server of the test's
// own, whose first answer (the check at start) waits until the test releases it.
struct UpdateOfferOnX : ::testing::Test {
    bool holdNext = true;
    LoopbackHttpServer feed{[this](const HttpRequest&) {
        return HttpReply{.status = 200, .body = offerFeed(), .hold = std::exchange(holdNext, false)};
    }};
    ShellReset reset;
    QTemporaryDir dir;
    MemoryDefaults defaults;
    FakeReopenChannel channel;
    HotKeyProbe hotKey;
    SystemEvents events;
    FakeTimers timers;
    ManualScheduler scheduler;
    XClient x;
    std::unique_ptr<KavelWorklogApp> app;
    QWidget* window = nullptr;

    void SetUp() override
    {
        if (testDisplay().isEmpty())
            KAVEL_SKIP("no X server");
        ASSERT_FALSE(x.selectionOwned("WM_S0")) << "the server's own focus, with no window manager to ask";
        defaults.setString(OnboardingState::statusKey, OnboardingState::completeStatus);
        KavelWorklogAppOptions options;
        options.updater = [port = feed.port()](Defaults& d, std::function<bool()> statisticsAllowed) {
            AppUpdaterEnvironment environment;
            environment.endpoint = VantelFeedEndpoint{QStringLiteral("http"), QStringLiteral("127.0.0.1"), port};
            environment.deadline = std::chrono::milliseconds(60000);
            environment.statisticsAllowed = std::move(statisticsAllowed);
            environment.observeLifecycle = false;
            return std::make_unique<AppUpdater>(
                d, AppUpdaterBuild{QStringLiteral("updates.invalid"), QString::fromLatin1(QByteArray(32, 'k').toBase64()),
                                   QStringLiteral("release"), false, QStringLiteral("0.1.0"), QStringLiteral("1")},
                environment);
        };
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
        options.systemTrayAvailable = [] { return false; };
        app = std::make_unique<KavelWorklogApp>(std::move(options));
        app->openMainWindow();
        window = app->mainWindow();
        ASSERT_NE(window, nullptr);
        window->activateWindow();
        ASSERT_TRUE(LoopbackHttpServer::waitFor([&] {
            return QApplication::activeWindow() == window && x.focus() == window->winId() &&
                   QApplication::focusWidget() != nullptr;
        })) << "the main window holds the keyboard";
    }
    void TearDown() override { app.reset(); }

    UpdateDialog* shownOffer() const
    {
        UpdateDialog* dialog = app->updateDialog();
        return dialog && dialog->isVisible() && x.viewable(dialog->winId()) ? dialog : nullptr;
    }
    void savePictureOfScreen(const QString& name) const
    {
        QDir pictures(QCoreApplication::applicationDirPath());
        ASSERT_TRUE(pictures.mkpath(QStringLiteral("pictures")));
        const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        ASSERT_FALSE(screen.isNull());
        EXPECT_TRUE(screen.save(pictures.filePath(QStringLiteral("pictures/") + name + QStringLiteral(".png"))));
    }
};

TEST_F(UpdateOfferOnX, AnOfferFoundInTheBackgroundLeavesTheKeyboardWhereTheUserTypes)
{
    QWidget* typing = QApplication::focusWidget();
    // The check at start reaches the server while the window comes up, or soon after.
    ASSERT_TRUE(LoopbackHttpServer::waitFor([&] { return !feed.requests().empty(); })) << "the check at start";
    ASSERT_EQ(feed.requests().size(), 1u);
    feed.release(HttpReply{.status = 200, .body = offerFeed()});
    ASSERT_TRUE(LoopbackHttpServer::waitFor([&] { return shownOffer() != nullptr; }));
    // What the program asks of the server once the offer is up it asks in the next pass of its
    // events; the server has handled it by this round trip.
    QCoreApplication::processEvents();
    EXPECT_EQ(x.focus(), window->winId());
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), window);
    EXPECT_EQ(QApplication::focusWidget(), typing);
    savePictureOfScreen(QStringLiteral("update-offer-background"));

    // Asked for from the menu, the offer comes to the front with the keyboard.
    QAction* check = window->findChild<QAction*>(QStringLiteral("checkForUpdatesCommand"));
    ASSERT_NE(check, nullptr);
    ASSERT_TRUE(LoopbackHttpServer::waitFor([&] { return check->isEnabled(); }));
    check->trigger();
    ASSERT_TRUE(LoopbackHttpServer::waitFor([&] {
        return feed.requests().size() == 2u && app->updater().canCheckForUpdates() &&
               QApplication::activeWindow() == shownOffer();
    }));
    EXPECT_EQ(x.focus(), shownOffer()->winId());
    savePictureOfScreen(QStringLiteral("update-offer-asked"));
}

} // namespace KAVEL_TEST_SCOPE
