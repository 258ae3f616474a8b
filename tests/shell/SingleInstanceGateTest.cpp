#include "shell/SingleInstanceGate.h"
#include "shell/ShellTestSupport.h"
#include "support/TestSupport.h"

#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/SystemErrorText.h"
#include "support/ImmutableFile.h"
#include "support/ScopedUmask.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace KAVEL_TEST_SCOPE {
using namespace kavel;
using kavel::test::FakeReopenChannel;

struct Alerts {
    QStringList shown;
    QStringList details;
    SingleInstanceGate::FailureAlert alert()
    {
        return [this](const QString& message, const QString& informative, const QString& detail) {
            shown << message << informative;
            details << detail;
        };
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

// The start makes the data folder its user's alone, whatever the umask, and narrows one that an
// earlier version left open to everyone; so are the parents it makes on the way.
TEST(SingleInstanceGate, TheDataFolderIsMadeOrNarrowedToItsUserAlone)
{
    const auto rights = [](const QString& path) {
        struct stat info {};
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
    };
    const test::ScopedUmask umask(022);
    QTemporaryDir dir;
    const QString made = dir.filePath(QStringLiteral("share/KavelWorklog"));
    const QString open = dir.filePath(QStringLiteral("open"));
    ASSERT_TRUE(QDir().mkpath(open));
    ASSERT_EQ(::chmod(QFile::encodeName(open).constData(), 0775), 0);
    for (const QString& folder : {made, open}) {
        test::ShellReset reset;
        FakeReopenChannel channel;
        Alerts alerts;
        EXPECT_EQ(SingleInstanceGate::enforce(folder, channel, alerts.alert()), std::nullopt);
        EXPECT_EQ(rights(folder), 0700) << folder.toStdString();
        EXPECT_EQ(rights(folder + QStringLiteral("/instance.lock")), 0600);
    }
    EXPECT_EQ(rights(dir.filePath(QStringLiteral("share"))), 0700);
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

// The alert keeps its texts and status; its detail names the folder and what keeps the lock from
// it, since starting again cannot help.
TEST(SingleInstanceGate, AnUnusableLockFolderShowsTheAlertWithItsCauseAndEndsWithOne)
{
    test::ScopedLanguage language(AppLanguage::de);
    struct Case {
        const char* name;
        // Prepares the situation in `root`; returns the folder to lock in and the expected errno.
        std::function<std::pair<QString, int>(const QDir& root)> make;
    };
    const auto blocker = [](const QDir& root) {
        QFile file(root.filePath(QStringLiteral("KavelWorklog")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return file.fileName();
    };
    std::vector<std::unique_ptr<test::ImmutableFile>> locked;
    const Case cases[] = {
        {"a file where a parent folder should be",
         [&](const QDir& root) { return std::pair(QString(blocker(root) + QStringLiteral("/Daten")), ENOTDIR); }},
        {"a folder where the lock file should be",
         [](const QDir& root) {
             EXPECT_TRUE(root.mkpath(QStringLiteral("KavelWorklog/instance.lock")));
             return std::pair(root.filePath(QStringLiteral("KavelWorklog")), EISDIR);
         }},
        {"a folder nobody may write into",
         [&](const QDir& root) {
             const QString folder = root.filePath(QStringLiteral("KavelWorklog"));
             EXPECT_TRUE(root.mkpath(QStringLiteral("KavelWorklog")));
             if (::geteuid() != 0) {
                 QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
                 return std::pair(folder, EACCES);
             }
             // The owner's missing write permission does not stop the superuser; a locked folder does.
             locked.push_back(std::make_unique<test::ImmutableFile>(folder));
             return std::pair(folder, locked.back()->active() ? EPERM : 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ShellReset reset;
        QTemporaryDir dir;
        const auto [folder, error] = c.make(QDir(dir.path()));
        if (error == 0) {
            ADD_FAILURE() << "cannot make an unwritable folder here";
            continue;
        }
        FakeReopenChannel channel;
        Alerts alerts;
        EXPECT_EQ(SingleInstanceGate::enforce(folder, channel, alerts.alert()), 1);
        EXPECT_EQ(alerts.shown, (QStringList{l10n(u"KavelWorklog kann nicht sicher gestartet werden"),
                                             l10n(u"Die Startsperre konnte nicht geöffnet werden. Bitte starte die App erneut.")}));
        EXPECT_EQ(alerts.details, QStringList{folder + u'\n' + systemErrorText(error)});
        EXPECT_FALSE(SingleInstanceGate::holdsLock());
        EXPECT_TRUE(channel.requests.isEmpty());
        locked.clear();
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // The causes a user can mend read in the program's own words.
    EXPECT_EQ(systemErrorText(EACCES), l10n(u"Keine Berechtigung."));
    EXPECT_EQ(systemErrorText(EROFS), l10n(u"Das Dateisystem ist schreibgeschützt."));
    EXPECT_EQ(systemErrorText(ENOSPC), l10n(u"Auf dem Datenträger ist kein Platz mehr frei."));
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
