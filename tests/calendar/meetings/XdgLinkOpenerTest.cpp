// The real xdg-open, in a home of the test's own: with an https handler that records what it
// was given, and with none.
#include "calendar/meetings/XdgLinkOpener.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <map>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

// Environment variables changed for the scope of a test.
class ScopedEnvironment {
public:
    // Only the first change to a name saves its value, so setting a name twice, or setting and
    // then unsetting it, still returns to the value from before the test.
    void set(const char* name, const QByteArray& value)
    {
        if (!m_saved.count(name))
            m_saved[name] = qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
        qputenv(name, value);
    }
    void unset(const char* name)
    {
        if (!m_saved.count(name))
            m_saved[name] = qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
        qunsetenv(name);
    }
    ~ScopedEnvironment()
    {
        // A variable that was set but empty holds an empty value here, not nullopt, so it comes
        // back as empty instead of being removed.
        for (const auto& [name, value] : m_saved) {
            if (value)
                qputenv(name.c_str(), *value);
            else
                qunsetenv(name.c_str());
        }
    }

private:
    // Keyed by variable name; nullopt records that the variable did not exist when it was first
    // changed.
    std::map<std::string, std::optional<QByteArray>> m_saved;
};

// A 2-second wait that ends only when the test says.
struct ManualPatience {
    std::function<void()> fire;
    int planned = 0;
    // The returned function captures this, so the ManualPatience must outlive each opener that was
    // given it.
    DelayedCallScheduler scheduler()
    {
        return [this](std::chrono::milliseconds delay, std::function<void()> action) -> std::unique_ptr<DelayedCall> {
            EXPECT_EQ(delay, XdgLinkOpener::patience);
            ++planned;
            // Kept here instead of being timed, and only the latest action is held. The handle
            // returned below has no link to it, so dropping the handle leaves fire callable.
            fire = std::move(action);
            return std::make_unique<DelayedCall>();
        };
    }
};

bool writeFile(const QString& path, const QByteArray& content, bool executable = false)
{
    // Creates the missing parent folders, so callers can name nested paths such as
    // data/applications directly.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(content);
    f.close();
    // Adds the owner's execute bit to the permissions the new file already has; without it the
    // handler script could not be started from its Exec line.
    if (executable)
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    return true;
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened reads as empty, so a missing file and an empty one look the
    // same to the caller.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Members are destroyed in reverse order: the environment is restored first and the temporary home
// is removed after it, so no variable is left pointing into a deleted folder.
struct OpenerFixture : ::testing::Test {
    QTemporaryDir home;
    ScopedEnvironment environment;
    ManualPatience patience;
    QString received;

    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty())
            KAVEL_SKIP("xdg-open is not installed (xdg-utils)");
        ASSERT_TRUE(home.isValid());
        received = home.filePath(QStringLiteral("received"));
        // All the folders in which xdg-open looks for handlers now lie inside the temporary home.
        // They hold nothing until installHandler() runs, so handlers registered on the machine are
        // not found.
        environment.set("HOME", home.path().toUtf8());
        environment.set("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
        environment.set("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
        environment.set("XDG_CONFIG_DIRS", home.filePath(QStringLiteral("etc")).toUtf8());
        environment.set("XDG_DATA_DIRS", home.filePath(QStringLiteral("share")).toUtf8());
        // The generic desktop path, which asks the handler registry when a display is there.
        environment.set("DISPLAY", ":99");
        // These names would let xdg-open recognise a particular desktop and hand the link to that
        // desktop's own opener, past the registry files written here.
        environment.unset("XDG_CURRENT_DESKTOP");
        environment.unset("DESKTOP_SESSION");
        environment.unset("WAYLAND_DISPLAY");
        // No browser of the machine may stand in for the missing handler.
        environment.set("BROWSER", home.filePath(QStringLiteral("no-browser")).toUtf8());
    }

    // A handler for https links: records its arguments, one per line, then runs `tail`.
    void installHandler(const QByteArray& tail = {})
    {
        const QString script = home.filePath(QStringLiteral("handler.sh"));
        // The arguments go to a .tmp file that is then renamed, so once "received" exists it is
        // complete. The tail runs after the rename, which lets a test see the link while the
        // handler is still busy.
        ASSERT_TRUE(writeFile(script,
                              "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + received.toUtf8() +
                                  ".tmp'\nmv '" + received.toUtf8() + ".tmp' '" + received.toUtf8() + "'\n" + tail,
                              true));
        // The %u in Exec stands for a single URL, so the script is started with the link as its
        // one argument.
        ASSERT_TRUE(writeFile(home.filePath(QStringLiteral("data/applications/kavel-test-browser.desktop")),
                              "[Desktop Entry]\nType=Application\nName=Test browser\nExec=" + script.toUtf8() +
                                  " %u\nMimeType=x-scheme-handler/https;\n"));
        // Makes the desktop file above the default for https; the name must match that file's name
        // exactly.
        ASSERT_TRUE(writeFile(home.filePath(QStringLiteral("config/mimeapps.list")),
                              "[Default Applications]\nx-scheme-handler/https=kavel-test-browser.desktop\n"));
    }

    std::optional<bool> open(XdgLinkOpener& opener, const QUrl& url)
    {
        // Stays empty until the callback runs, so a result that never came can be told from a
        // refusal. The wait runs the event loop for up to 20 seconds.
        std::optional<bool> result;
        opener.open(url, [&](bool handed) { result = handed; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 20000));
        return result;
    }
};

TEST_F(OpenerFixture, TheHandlerGetsTheLinkAsOneEncodedArgumentAndAZeroExitCountsAsHandedOver)
{
    installHandler();
    XdgLinkOpener opener(QStringLiteral("xdg-open"), patience.scheduler());
    const QString pwned = home.filePath(QStringLiteral("pwned"));
    // The link carries a space, a command substitution, both kinds of quotes and a semicolon. Were
    // it pasted into a shell command, one of the two touch commands could create the file whose
    // absence is checked below.
    const QUrl url(QStringLiteral("https://zoom.us/j/1?pwd=a b&x=$(touch ") + pwned + QStringLiteral(")';touch ") +
                       pwned + QStringLiteral("'\""),
                   QUrl::TolerantMode);
    ASSERT_TRUE(url.isValid());
    EXPECT_EQ(open(opener, url), true);
    // The script prints one line per argument, so the encoded link followed by a single newline
    // shows that it arrived whole and as one argument.
    EXPECT_EQ(readFile(received), url.toString(QUrl::FullyEncoded).toUtf8() + '\n');
    EXPECT_FALSE(QFile::exists(pwned));
}

TEST_F(OpenerFixture, WithoutAHandlerTheOpenerFailsAndTheLinkIsNotHandedOver)
{
    // No handler is installed and BROWSER names a file that does not exist, so xdg-open finds
    // nothing to start and ends with an error.
    XdgLinkOpener opener(QStringLiteral("xdg-open"), patience.scheduler());
    EXPECT_EQ(open(opener, QUrl(QStringLiteral("https://zoom.us/j/1"))), false);
}

TEST_F(OpenerFixture, AnOpenerStillRunningAfterTwoSecondsCountsAsHandedOver)
{
    const QString release = home.filePath(QStringLiteral("release"));
    // The handler loops until the release file appears, which keeps xdg-open running for as long
    // as the test needs.
    installHandler("while [ ! -e '" + release.toUtf8() + "' ]; do sleep 0.05; done\n");
    XdgLinkOpener opener(QStringLiteral("xdg-open"), patience.scheduler());
    std::optional<bool> result;
    opener.open(QUrl(QStringLiteral("https://meet.google.com/abc")), [&](bool handed) { result = handed; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(received); }, 20000));
    // Checks that there is no result yet, not that the result is false: the link has arrived, but
    // the process has not ended and the wait has not run out.
    EXPECT_FALSE(result);
    ASSERT_TRUE(patience.fire);
    patience.fire();
    EXPECT_EQ(result, true);
    // The opener's later end changes nothing.
    ASSERT_TRUE(writeFile(release, "go"));
    // The opener having no child objects left is the sign that its run is over, so the last check
    // looks at the result after the process has ended.
    EXPECT_TRUE(QTest::qWaitFor([&] { return opener.findChildren<QObject*>().isEmpty(); }, 20000));
    EXPECT_EQ(result, true);
}

TEST_F(OpenerFixture, LinksTheResolverWouldRefuseNeverReachTheOpener)
{
    installHandler();
    XdgLinkOpener opener(QStringLiteral("xdg-open"), patience.scheduler());
    // One reason for refusal each: plain http, a user name and password, a port, a scheme other
    // than https, and a host with a trailing dot.
    for (const char* refused : {"http://zoom.us/j/1", "https://user:pw@zoom.us/j/1", "https://zoom.us:8443/j/1",
                                "file:///etc/passwd", "https://zoom.us./j/1"}) {
        std::optional<bool> result;
        opener.open(QUrl(QString::fromUtf8(refused)), [&](bool handed) { result = handed; });
        // No event loop runs between the call and this check, so the refusal has to be reported
        // before open() returns.
        EXPECT_EQ(result, false) << refused;
    }
    // No wait was scheduled for a refused link.
    EXPECT_EQ(patience.planned, 0);
    EXPECT_FALSE(QFile::exists(received));
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
