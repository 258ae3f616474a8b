// The About page on the real widgets over a sender with and without an endpoint, pictured in
// both looks; and the build's own settings, which must send nothing anywhere.
#include "distribution/AboutKavelWorklogView.h"

#include "AppInfo.h"
#include "support/Pictures.h"
#include "distribution/AppTelemetry.h"
#include "distribution/DistributionAccess.h"
#include "foundation/l10n/Defaults.h"
#include "support/TestSupport.h"
#include "support/WidgetLookup.h"
#include "ui/palette/Palette.h"

#include <QCheckBox>
#include <QLabel>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using test::namedChild;

TEST(DistributionAccess, ThisRepositorysBuildSettingsAreEmpty)
{
    EXPECT_EQ(AppInfo::telemetryEndpoint(), QString());
    EXPECT_EQ(AppInfo::updateHost(), QString());
    EXPECT_EQ(AppInfo::updatePublicKey(), QString());
    EXPECT_EQ(AppInfo::updateChannel(), QString());
    EXPECT_EQ(AppInfo::privacyHost(), QString());
    EXPECT_FALSE(AppInfo::updateQAMode());
    MemoryDefaults defaults;
    // Ties the settings to behaviour: the sender made from this build's own values reports itself
    // as not available.
    EXPECT_FALSE(DistributionAccess::makeTelemetry(defaults)->available());
}

TEST(DistributionAccess, TakesOnlyAnHttpsStatisticsEndpoint)
{
    // The first row is the accepted form. The later ones depart from it by plain http, a missing
    // query, another path, an extra query item, user information or a missing host, and the
    // endpoint is then refused.
    const struct {
        const char* text;
        bool taken;
    } rows[] = {
        {"https://stats.example.org/api.php?action=app-event", true},
        {"", false},
        {"http://stats.example.org/api.php?action=app-event", false},
        {"https://stats.example.org/api.php", false},
        {"https://stats.example.org/other.php?action=app-event", false},
        {"https://stats.example.org/api.php?action=app-event&x=1", false},
        {"https://user@stats.example.org/api.php?action=app-event", false},
        {"https:///api.php?action=app-event", false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(DistributionAccess::endpointFromBuild(QString::fromLatin1(row.text)).has_value(), row.taken) << row.text;
}

// Builds the page over in-memory defaults and a sender that queues but does not send. Tests seed
// the defaults before open() when the page is to start from stored values, and read the effects of
// clicks from access, defaults and opened.
class AboutViewTest : public ::testing::Test {
protected:
    // Each call replaces access, and with it the sender that an earlier view was given. The tests
    // therefore let one view end before they open the next. The parameters choose what the build
    // can do: endpoint for statistics, feed for update checks.
    std::unique_ptr<AboutKavelWorklogView> open(bool endpoint, QString build = QStringLiteral("7"), bool feed = false)
    {
        // Sending off: the switch's effects show in the queue, nothing goes out.
        auto telemetry = std::make_unique<AppTelemetry>(
            &defaults, endpoint ? std::optional<QUrl>(QUrl(QStringLiteral("https://stats.invalid/api.php?action=app-event"))) : std::nullopt,
            QStringLiteral("0.1.0"), build, false);
        access = std::make_unique<DistributionAccess>(std::move(telemetry));
        // The callback stands in for opening a browser: it only records the address, so a test can
        // compare it.
        auto view = std::make_unique<AboutKavelWorklogView>(
            *access, defaults, AboutKavelWorklogView::Build{QStringLiteral("0.1.0"), build, QStringLiteral("privacy.invalid"), feed},
            [this](const QUrl& url) { opened.push_back(url); });
        view->resize(510, 430);
        view->show();
        return view;
    }
    QString text(const QWidget& view, const char* name) { return namedChild<QLabel>(view, QString::fromLatin1(name)).text(); }

    const test::ScopedLanguage english{AppLanguage::en};
    MemoryDefaults defaults;
    // Declared after defaults, so it is destroyed first: the sender inside holds a pointer to
    // them.
    std::unique_ptr<DistributionAccess> access;
    std::vector<QUrl> opened;
};

TEST_F(AboutViewTest, TheSwitchTurnsStatisticsOnAndOffAndShowsTheIdentifier)
{
    auto view = open(true);
    auto& consent = namedChild<QCheckBox>(*view, QStringLiteral("telemetryConsent"));
    EXPECT_TRUE(consent.isEnabled());
    EXPECT_FALSE(consent.isChecked()) << "off until the user turns it on";
    EXPECT_FALSE(test::shownIn(*view, QStringLiteral("telemetryInstallationID")));
    EXPECT_EQ(text(*view, "aboutVersion"), u"Version 0.1.0 · Build 7");

    // Aims at the box near the left edge. Without a position the click goes to the widget's
    // centre, which can lie beyond the box and its label when the layout stretches the widget.
    QTest::mouseClick(&consent, Qt::LeftButton, {}, QPoint(6, consent.height() / 2));
    EXPECT_TRUE(access->telemetry().enabled());
    EXPECT_TRUE(consent.isChecked());
    ASSERT_TRUE(access->telemetry().installationID());
    // Sending is off in this fixture, so the event stays in the queue where it can be seen.
    EXPECT_EQ(access->telemetry().queue().back().event, u"launch") << "turning it on begins the session";
    ASSERT_TRUE(test::shownIn(*view, QStringLiteral("telemetryInstallationID")));
    auto& identifier = namedChild<QLabel>(*view, QStringLiteral("telemetryInstallationID"));
    // QUuid writes its hex digits in lower case, while the page shows them in upper case.
    EXPECT_EQ(identifier.text(), access->telemetry().installationID()->toString(QUuid::WithoutBraces).toUpper());
    EXPECT_TRUE(identifier.textInteractionFlags() & Qt::TextSelectableByMouse);

    for (AppearanceLook look : {AppearanceLook::light, AppearanceLook::dark}) {
        // The palette changes on the open page, so this also checks that its background follows a
        // change of look while it is shown.
        view->setPalette(Palette::qtPalette(look));
        QCoreApplication::processEvents();
        const QImage picture = view->grab().toImage();
        test::savePicture(*view, QStringLiteral("about-") + toText(look));
        // The grabbed image is measured in device pixels: at a ratio of 2 the point (4, 4) is read
        // at (8, 8). So close to the corner it meets the bare panel background.
        EXPECT_EQ(picture.pixelColor(QPoint(4, 4) * picture.devicePixelRatio()).name(), Palette::panel.resolve(look).name());
    }

    QTest::mouseClick(&consent, Qt::LeftButton, {}, QPoint(6, consent.height() / 2));
    EXPECT_FALSE(access->telemetry().enabled());
    // Withdrawing consent also discards what was waiting, such as the launch event queued above.
    EXPECT_TRUE(access->telemetry().queue().empty());
    EXPECT_EQ(defaults.boolValue(AppTelemetry::consentKey), false);
    EXPECT_TRUE(test::shownIn(*view, QStringLiteral("telemetryInstallationID"))) << "the identifier stays";

    QTest::mouseClick(&namedChild<QLabel>(*view, QStringLiteral("privacyPolicyLink")), Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1u);
    // The build supplies only the host, privacy.invalid; the page adds the https scheme and the
    // path.
    EXPECT_EQ(opened[0], QUrl(QStringLiteral("https://privacy.invalid/privacy.html")));
}

TEST_F(AboutViewTest, WithoutAnEndpointTheSwitchIsOffAndCannotBeOperated)
{
    const QUuid stored = QUuid::createUuid();
    defaults.setString(AppTelemetry::installationIDKey, stored.toString(QUuid::WithoutBraces));
    // Consent is stored as given, yet the switch must show as off below: without an endpoint the
    // stored value does not count.
    defaults.setBool(AppTelemetry::consentKey, true);
    auto view = open(false, QString());
    auto& consent = namedChild<QCheckBox>(*view, QStringLiteral("telemetryConsent"));
    EXPECT_FALSE(consent.isEnabled());
    EXPECT_FALSE(consent.isChecked());
    // An empty build number leaves the label in place, with the space after it.
    EXPECT_EQ(text(*view, "aboutVersion"), u"Version 0.1.0 · Build ");
    // The identifier read from the defaults, in its canonical upper-case form.
    EXPECT_EQ(text(*view, "telemetryInstallationID"), stored.toString(QUuid::WithoutBraces).toUpper());
}

// What the page says about sending follows what this build can send: a switch greyed for good
// and a note about update checks that never happen give way to one line that nothing is sent.
TEST_F(AboutViewTest, WhatThePageSaysAboutSendingFollowsWhatTheBuildCanSend)
{
    // The update note follows the feed alone. The switch and its note appear when there is an
    // endpoint or a feed, and the line that nothing is sent appears only when both are missing. In
    // the third row, for example, the switch stays visible because of the feed although there is
    // no endpoint.
    const struct {
        bool endpoint;
        bool feed;
        bool consent;
        bool updateNote;
        bool nothingSent;
    } rows[] = {
        {true, true, true, true, false},
        {true, false, true, false, false},
        {false, true, true, true, false},
        {false, false, false, false, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "endpoint " << row.endpoint << ", feed " << row.feed);
        auto view = open(row.endpoint, QStringLiteral("7"), row.feed);
        EXPECT_EQ(test::shownIn(*view, QStringLiteral("telemetryConsent")), row.consent);
        EXPECT_EQ(test::shownIn(*view, QStringLiteral("aboutConsentNote")), row.consent);
        EXPECT_EQ(test::shownIn(*view, QStringLiteral("aboutUpdateNote")), row.updateNote);
        EXPECT_EQ(test::shownIn(*view, QStringLiteral("aboutNothingSent")), row.nothingSent);
    }

    for (const AppLanguage language : {AppLanguage::en, AppLanguage::de}) {
        // Set before open(), so that the page is built in this language, and declared before the
        // view, so that the view is destroyed first.
        const test::ScopedLanguage shown{language};
        auto view = open(false, QStringLiteral("7"), false);
        EXPECT_EQ(text(*view, "aboutNothingSent"),
                  test::rendered(u"This build sends nothing: it has no address for usage statistics or for update checks."));
        for (AppearanceLook look : {AppearanceLook::light, AppearanceLook::dark}) {
            // Two languages in two looks give four pictures, kept apart by the language and the
            // look in their names.
            view->setPalette(Palette::qtPalette(look));
            QCoreApplication::processEvents();
            test::savePicture(*view, QStringLiteral("about-nothing-sent-") + toText(language) + u'-' + toText(look));
        }
    }
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
