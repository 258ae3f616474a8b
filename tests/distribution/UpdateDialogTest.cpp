// The update window on the real widgets: an offer with its notes, the download that keeps a
// verified package for the installer or deletes a bad one with its reason, the other outcomes,
// and its pictures in both looks. The updater talks to a server of the test's own.
#include "distribution/UpdateDialog.h"

#include "support/Pictures.h"
#include "support/LoopbackHttpServer.h"
#include "TestCrypto.h"
#include "distribution/MarkdownText.h"
#include "distribution/UpdatesSettingsView.h"
#include "foundation/l10n/Defaults.h"
#include "support/TestSupport.h"
#include "support/WidgetLookup.h"
#include "ui/palette/Palette.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using test::HttpReply;
using test::HttpRequest;
using test::LoopbackHttpServer;
using test::namedChild;

class UpdateDialogTest : public ::testing::Test {
protected:
    UpdateDialogTest()
    {
        AppUpdaterBuild build{QStringLiteral("updates.invalid"), QString::fromLatin1(keys.publicKey().toBase64()),
                              QStringLiteral("release"), false, QStringLiteral("0.9.0"), QStringLiteral("9")};
        AppUpdaterEnvironment environment;
        environment.endpoint = VantelFeedEndpoint{QStringLiteral("http"), QStringLiteral("127.0.0.1"), server.port()};
        environment.uptime = [] { return 1.0; };
        environment.foreground = [] { return true; };
        environment.observeLifecycle = false;
        environment.downloadFolder = folder.path();
        updater = std::make_unique<AppUpdater>(defaults, build, environment);
        LoopbackHttpServer::waitFor([this] { return updater->canCheckForUpdates(); });
        dialog = std::make_unique<UpdateDialog>(*updater, [this](const QUrl& url) { opened.push_back(url); });
        dialog->show();
    }
    UpdateCheckOutcome offer(const QByteArray& signature)
    {
        UpdateRelease release{QStringLiteral("0.10.0"), 10,
                              QStringLiteral("## What is new\n\n- Faster **weeks**\n- A [link](https://example.org)\n\n"
                                             "![logo](../../etc/hosts)\n\n2024. was a good year"),
                              {server.url(QStringLiteral("/KavelWorklog_0.10.0_amd64.deb")), package.size(), signature}};
        return {true, release};
    }
    void click(const char* name) { QTest::mouseClick(&namedChild<QPushButton>(*dialog, QString::fromLatin1(name)), Qt::LeftButton); }
    QString status() const { return namedChild<QLabel>(*dialog, QStringLiteral("updateStatus")).text(); }
    void picture(const QString& name)
    {
        for (AppearanceLook look : {AppearanceLook::light, AppearanceLook::dark}) {
            dialog->setPalette(Palette::qtPalette(look));
            QCoreApplication::processEvents();
            test::savePicture(*dialog, name + u'-' + toText(look));
            const QImage image = dialog->grab().toImage();
            EXPECT_EQ(image.pixelColor(QPoint(3, 3) * image.devicePixelRatio()).name(), Palette::panel.resolve(look).name());
        }
    }

    const test::ScopedLanguage english{AppLanguage::en};
    test::Ed25519Pair keys;
    QTemporaryDir folder;
    const QByteArray package = QByteArray("!<arch>\n") + QByteArray(5000, 'p');
    QByteArray served = package;
    LoopbackHttpServer server{[this](const HttpRequest& request) {
        return request.target.startsWith("/vantel-update.php") ? HttpReply{200, "{\"releases\":[]}"} : HttpReply{200, served};
    }};
    MemoryDefaults defaults;
    std::unique_ptr<AppUpdater> updater;
    std::unique_ptr<UpdateDialog> dialog;
    std::vector<QUrl> opened;
};

TEST_F(UpdateDialogTest, AVerifiedPackageGoesToTheInstallerAndNothingElseRuns)
{
    dialog->present(offer(keys.sign(package)));
    EXPECT_EQ(namedChild<QLabel>(*dialog, QStringLiteral("updateVersion")).text(), u"Version 0.10.0 · Build 10");
    QStringList notes;
    for (const MarkdownText* text : dialog->findChildren<MarkdownText*>())
        notes << text->plainText();
    EXPECT_TRUE(notes.contains(QStringLiteral("Faster weeks")));
    EXPECT_TRUE(notes.contains(QStringLiteral("2024. was a good year"))) << notes.join(u'|').toStdString();
    EXPECT_FALSE(test::shownIn(*dialog, QStringLiteral("updateOpenInstaller")));
    picture(QStringLiteral("update-offer"));

    click("updateDownload");
    ASSERT_TRUE(LoopbackHttpServer::waitFor([this] { return dialog->package().has_value(); })) << status().toStdString();
    const QString kept = QDir(folder.path()).filePath(QStringLiteral("KavelWorklog_0.10.0_amd64.deb"));
    EXPECT_EQ(*dialog->package(), kept);
    EXPECT_TRUE(status().contains(QStringLiteral("KavelWorklog_0.10.0_amd64.deb")));
    EXPECT_FALSE(test::shownIn(*dialog, QStringLiteral("updateDownload")));
    EXPECT_TRUE(opened.empty()) << "nothing is opened unasked";
    picture(QStringLiteral("update-verified"));

    click("updateOpenInstaller");
    click("updateShowInFolder");
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(kept));
    EXPECT_EQ(opened[1], QUrl::fromLocalFile(folder.path()));
}

TEST_F(UpdateDialogTest, ABadPackageIsDeletedAndTheDialogSaysSo)
{
    served[50] = 'q';
    dialog->present(offer(keys.sign(package)));
    click("updateDownload");
    ASSERT_TRUE(LoopbackHttpServer::waitFor([this] { return status() == u"The package's signature is not valid. It was deleted."; }))
        << status().toStdString();
    EXPECT_FALSE(dialog->package());
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_FALSE(test::shownIn(*dialog, QStringLiteral("updateOpenInstaller")));
    picture(QStringLiteral("update-rejected"));
}

TEST_F(UpdateDialogTest, TheOtherOutcomesSayUpToDateOrWhyTheCheckFailed)
{
    dialog->present({true});
    EXPECT_EQ(namedChild<QLabel>(*dialog, QStringLiteral("updateTitle")).text(), u"KavelWorklog is up to date.");
    EXPECT_EQ(namedChild<QLabel>(*dialog, QStringLiteral("updateVersion")).text(), u"Version 0.9.0 · Build 9");
    EXPECT_FALSE(test::shownIn(*dialog, QStringLiteral("updateNotes")));
    EXPECT_FALSE(test::shownIn(*dialog, QStringLiteral("updateDownload")));
    dialog->present({true, std::nullopt, QStringLiteral("Update feed returned HTTP 503.")});
    EXPECT_EQ(namedChild<QLabel>(*dialog, QStringLiteral("updateTitle")).text(), u"The update check failed.");
    EXPECT_EQ(status(), u"Update feed returned HTTP 503.");
    picture(QStringLiteral("update-failed"));
}

// Like the other secondary windows it closes with Escape and Ctrl+W from its buttons, and
// presenting the next outcome shows it again.
TEST_F(UpdateDialogTest, EscapeAndCtrlWCloseIt)
{
    for (const QKeyCombination key : {QKeyCombination(Qt::Key_Escape), QKeyCombination(Qt::ControlModifier, Qt::Key_W)}) {
        SCOPED_TRACE(QKeySequence(key).toString().toStdString());
        dialog->present({true});
        dialog->show();
        QApplication::setActiveWindow(dialog.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        auto& close = namedChild<QPushButton>(*dialog, QStringLiteral("updateClose"));
        close.setFocus();
        QTest::keyClick(&close, key.key(), key.keyboardModifiers());
        EXPECT_FALSE(dialog->isVisible());
    }
}

class FixedUpdateCheck final : public UpdateCheck {
public:
    bool canCheckForUpdates() const override { return can; }
    void checkForUpdates() override { ++checks; }
    bool can = false;
    int checks = 0;
};

TEST(UpdatesSettingsView, ABuildWithoutAFeedShowsOnlyWhereUpdatesComeFromBesideItsDisabledCheck)
{
    const test::ScopedLanguage german{AppLanguage::de};
    FixedUpdateCheck disabled;
    UpdatesSettingsView off(disabled, false, QString());
    off.resize(520, 420);
    off.show();
    EXPECT_FALSE(namedChild<QPushButton>(off, QStringLiteral("checkForUpdates")).isEnabled());
    QTest::mouseClick(&namedChild<QPushButton>(off, QStringLiteral("checkForUpdates")), Qt::LeftButton);
    EXPECT_EQ(disabled.checks, 0);
    EXPECT_TRUE(test::shownIn(off, QStringLiteral("updatesReleaseOnlyNote")));
    // A build without a feed promises no checks, no server and no counters.
    const QString promises[] = {QStringLiteral("automaticUpdateChecks"), QStringLiteral("updatesSourceNote"),
                                QStringLiteral("updatesTransmittedNote")};
    for (const QString& name : promises)
        EXPECT_FALSE(test::shownIn(off, name)) << name.toStdString();
    for (AppearanceLook look : {AppearanceLook::light, AppearanceLook::dark}) {
        off.setPalette(Palette::qtPalette(look));
        QCoreApplication::processEvents();
        test::savePicture(off, QStringLiteral("updates-settings-") + toText(look));
    }

    FixedUpdateCheck enabled;
    enabled.can = true;
    UpdatesSettingsView on(enabled, true, QStringLiteral("updates.example.org"));
    on.show();
    EXPECT_FALSE(test::shownIn(on, QStringLiteral("updatesReleaseOnlyNote")));
    for (const QString& name : promises)
        EXPECT_TRUE(test::shownIn(on, name)) << name.toStdString();
    EXPECT_EQ(namedChild<QLabel>(on, QStringLiteral("automaticUpdateChecks")).text(),
              test::rendered(u"Updates werden bei jedem App-Start automatisch geprüft."));
    EXPECT_TRUE(namedChild<QLabel>(on, QStringLiteral("updatesSourceNote")).text().contains(QStringLiteral("updates.example.org")));
    QTest::mouseClick(&namedChild<QPushButton>(on, QStringLiteral("checkForUpdates")), Qt::LeftButton);
    EXPECT_EQ(enabled.checks, 1);
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
