#include "shell/SingleInstanceGate.h"
#include "shell/ShellTestSupport.h"
#include "support/TestSupport.h"

#include "foundation/l10n/AppLocalization.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace KAVEL_TEST_SCOPE {
using namespace kavel;
using kavel::test::FakeReopenChannel;

struct Alerts {
    QStringList shown;
    SingleInstanceGate::FailureAlert alert()
    {
        return [this](const QString& message, const QString& informative) { shown << message << informative; };
    }
};

TEST(SingleInstanceGate, TheFirstLaunchRunsAndEveryLaterOneAsksItToComeForwardAndEnds)
{
    test::ShellReset reset;
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("KavelWorklog"));
    FakeReopenChannel channel;
    Alerts alerts;
    qputenv("XDG_ACTIVATION_TOKEN", "token-1");

    EXPECT_EQ(SingleInstanceGate::enforce(folder, channel, alerts.alert()), std::nullopt);
    EXPECT_TRUE(SingleInstanceGate::holdsLock());
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/instance.lock")));
    EXPECT_TRUE(channel.requests.isEmpty());

    // The lock is taken now; a further launch (here another open of the file) must end with 0,
    // also when nobody answers its request.
    channel.answers = false;
    EXPECT_EQ(SingleInstanceGate::enforce(folder, channel, alerts.alert()), 0);
    EXPECT_EQ(channel.requests, QStringList{QStringLiteral("token-1")});
    EXPECT_TRUE(alerts.shown.isEmpty());
    // A launch for the quick capture hands that request on instead.
    EXPECT_EQ(SingleInstanceGate::enforce(folder, channel, alerts.alert(), LaunchRequest::quickCapture), 0);
    EXPECT_EQ(channel.kinds, (std::vector<LaunchRequest>{LaunchRequest::reopen, LaunchRequest::quickCapture}));
    qunsetenv("XDG_ACTIVATION_TOKEN");
}

TEST(SingleInstanceGate, ACopyOnTheBusThatTakesNoLockIsDeferredTo)
{
    test::ShellReset reset;
    QTemporaryDir dir;
    FakeReopenChannel channel;
    channel.peer = true;
    Alerts alerts;
    EXPECT_EQ(SingleInstanceGate::enforce(dir.path(), channel, alerts.alert()), 0);
    EXPECT_EQ(channel.requests.size(), 1);
}

TEST(SingleInstanceGate, AnUnusableLockFolderShowsTheAlertAndEndsWithOne)
{
    test::ShellReset reset;
    test::ScopedLanguage language(AppLanguage::de);
    QTemporaryDir dir;
    // A file where the folder should be.
    QFile blocker(dir.filePath(QStringLiteral("KavelWorklog")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    FakeReopenChannel channel;
    Alerts alerts;
    EXPECT_EQ(SingleInstanceGate::enforce(blocker.fileName(), channel, alerts.alert()), 1);
    EXPECT_EQ(alerts.shown, (QStringList{l10n(u"KavelWorklog kann nicht sicher gestartet werden"),
                                         l10n(u"Die Startsperre konnte nicht geöffnet werden. Bitte starte die App erneut.")}));
    EXPECT_FALSE(SingleInstanceGate::holdsLock());
    EXPECT_TRUE(channel.requests.isEmpty());
}

TEST(SingleInstanceGate, TheReopenListenerIsInstalledOnce)
{
    test::ShellReset reset;
    FakeReopenChannel channel;
    int reopened = 0;
    SingleInstanceGate::listenForReopen(channel, [&](const QString&, LaunchRequest) { ++reopened; });
    SingleInstanceGate::listenForReopen(channel, [&](const QString&, LaunchRequest) { reopened += 100; });
    EXPECT_EQ(channel.listens, 1);
    channel.onReopen(QString(), LaunchRequest::reopen);
    EXPECT_EQ(reopened, 1);
}

} // namespace KAVEL_TEST_SCOPE
