// The privacy notice on the real widgets over a sender that never sends: what showing it, its
// switch and Continue do to the statistics, its update check, and its pictures in both looks.
#include "distribution/DistributionNoticeView.h"

#include "support/Pictures.h"
#include "distribution/AppTelemetry.h"
#include "distribution/DistributionAccess.h"
#include "distribution/UpdateCheck.h"
#include "foundation/core/UuidText.h"
#include "foundation/l10n/Defaults.h"
#include "support/TestSupport.h"
#include "support/WidgetLookup.h"
#include "ui/palette/Palette.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using test::namedChild;

class FakeUpdateCheck final : public UpdateCheck {
public:
    bool canCheckForUpdates() const override { return can; }
    void checkForUpdates() override { ++checks; }
    void setCan(bool value)
    {
        can = value;
        Q_EMIT canCheckForUpdatesChanged();
    }
    bool can = false;
    int checks = 0;
};

class NoticeTest : public ::testing::Test {
protected:
    // `consented`: the stored choice the sender starts with.
    std::unique_ptr<DistributionNoticeView> open(std::optional<bool> consented)
    {
        if (consented)
            defaults.setBool(AppTelemetry::consentKey, *consented);
        auto telemetry = std::make_unique<AppTelemetry>(
            &defaults, QUrl(QStringLiteral("https://stats.invalid/api.php?action=app-event")), QStringLiteral("0.1.0"),
            QStringLiteral("7"), false, AppTelemetry::Environment{[this] { return clock; }});
        access = std::make_unique<DistributionAccess>(std::move(telemetry), DistributionAccess::Environment{[this] { return clock; }, [] { return true; }});
        access->setNoticePresented(true);
        auto view = std::make_unique<DistributionNoticeView>(*access, updates, QStringLiteral("privacy.invalid"),
                                                             [this](const QUrl& url) { opened.push_back(url); });
        view->resize(900, 760);
        view->show();
        QCoreApplication::processEvents();
        return view;
    }
    void click(QWidget& widget) { QTest::mouseClick(&widget, Qt::LeftButton, {}, QPoint(8, widget.height() / 2)); }
    std::vector<QString> queuedEvents() const
    {
        std::vector<QString> names;
        for (const AppTelemetryEvent& e : access->telemetry().queue())
            names.push_back(e.event);
        return names;
    }

    const test::ScopedLanguage english{AppLanguage::en};
    MemoryDefaults defaults;
    Date clock = Date::fromSecondsSince2001(800'000'000);
    FakeUpdateCheck updates;
    std::unique_ptr<DistributionAccess> access;
    std::vector<QUrl> opened;
};

TEST_F(NoticeTest, ShowingItWhileStatisticsAreOnTurnsTheSwitchOnAndChangesNothing)
{
    auto view = open(true);
    const auto before = queuedEvents();
    ASSERT_EQ(before, (std::vector<QString>{QStringLiteral("install"), QStringLiteral("launch")}));
    EXPECT_TRUE(namedChild<QCheckBox>(*view, QStringLiteral("telemetryConsent")).isChecked());
    EXPECT_TRUE(view->consent());
    EXPECT_TRUE(access->telemetry().enabled());
    EXPECT_EQ(queuedEvents(), before);
    EXPECT_EQ(defaults.boolValue(AppTelemetry::consentKey), true);
}

TEST_F(NoticeTest, TurningTheSwitchOffStopsAtOnceAndOnAgainWaitsForContinue)
{
    auto view = open(true);
    auto& consent = namedChild<QCheckBox>(*view, QStringLiteral("telemetryConsent"));
    click(consent);
    EXPECT_FALSE(access->telemetry().enabled()) << "off takes effect at once";
    EXPECT_TRUE(queuedEvents().empty()) << "unsent events are removed";
    click(consent);
    EXPECT_TRUE(consent.isChecked());
    EXPECT_FALSE(access->telemetry().enabled()) << "on waits for Continue";
    EXPECT_TRUE(access->noticePresented());

    click(namedChild<QPushButton>(*view, QStringLiteral("privacyContinue")));
    EXPECT_FALSE(access->noticePresented());
    EXPECT_TRUE(access->telemetry().enabled());
    EXPECT_EQ(defaults.boolValue(AppTelemetry::consentKey), true);
    EXPECT_EQ(queuedEvents().back(), u"launch") << "Continue begins a new session";
}

TEST_F(NoticeTest, ContinueWithTheSwitchOffKeepsStatisticsOffAndBeginsNoSession)
{
    auto view = open(std::nullopt);
    EXPECT_FALSE(namedChild<QCheckBox>(*view, QStringLiteral("telemetryConsent")).isChecked());
    click(namedChild<QPushButton>(*view, QStringLiteral("privacyContinue")));
    EXPECT_FALSE(access->noticePresented());
    EXPECT_FALSE(access->telemetry().enabled());
    EXPECT_EQ(defaults.boolValue(AppTelemetry::consentKey), false);
    EXPECT_TRUE(queuedEvents().empty());
}

TEST_F(NoticeTest, ContinueRestartsTheActiveTimeFromItsOwnMoment)
{
    auto view = open(true);
    clock = Date::fromSecondsSince2001(800'000'000 + 600);
    click(namedChild<QPushButton>(*view, QStringLiteral("privacyContinue")));
    // Ten minutes behind the notice count nothing; the first tick after it counts its 12 s.
    clock = Date::fromSecondsSince2001(800'000'000 + 612);
    access->tick();
    access->telemetry().finishSession();
    ASSERT_FALSE(access->telemetry().queue().empty());
    const AppTelemetryEvent& last = access->telemetry().queue().back();
    EXPECT_EQ(last.event, u"usage");
    EXPECT_EQ(last.activeSeconds, 12);
}

TEST_F(NoticeTest, TheUpdateCheckFollowsTheUpdaterAndLeavesTheNoticeInPlace)
{
    auto view = open(std::nullopt);
    auto& check = namedChild<QPushButton>(*view, QStringLiteral("privacyCheckForUpdates"));
    EXPECT_FALSE(check.isEnabled());
    click(check);
    EXPECT_EQ(updates.checks, 0);
    updates.setCan(true);
    EXPECT_TRUE(check.isEnabled());
    click(check);
    EXPECT_EQ(updates.checks, 1);
    EXPECT_TRUE(access->noticePresented());
}

TEST_F(NoticeTest, TheDetailsOpenWithTheIdentifierAndThePolicyLinkAndArePictured)
{
    auto view = open(true);
    EXPECT_FALSE(test::shownIn(*view, QStringLiteral("privacyDetailsContent")));
    click(namedChild<QToolButton>(*view, QStringLiteral("privacyDetails")));
    EXPECT_TRUE(view->showDetails());
    ASSERT_TRUE(test::shownIn(*view, QStringLiteral("privacyDetailsContent")));
    ASSERT_TRUE(access->telemetry().installationID());
    EXPECT_EQ(namedChild<QLabel>(*view, QStringLiteral("privacyNoticeInstallationID")).text(),
              test::rendered(u"Installation ID: %@", {uuidText(*access->telemetry().installationID())}));
    EXPECT_EQ(namedChild<QLabel>(*view, QStringLiteral("privacyNoticeTitle")).text(), u"Your privacy choices");
    click(namedChild<QLabel>(*view, QStringLiteral("privacyPolicyLink")));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl(QStringLiteral("https://privacy.invalid/privacy.html")));

    for (AppearanceLook look : {AppearanceLook::light, AppearanceLook::dark}) {
        view->setPalette(Palette::qtPalette(look));
        QCoreApplication::processEvents();
        const QImage picture = view->grab().toImage();
        test::savePicture(*view, QStringLiteral("notice-") + toText(look));
        EXPECT_EQ(picture.pixelColor(QPoint(4, 4) * picture.devicePixelRatio()).name(), Palette::desktop.resolve(look).name());
    }
}

TEST_F(NoticeTest, WithoutAStoredIdentifierTheDetailsShowNoIdentifierLine)
{
    auto view = open(std::nullopt);
    click(namedChild<QToolButton>(*view, QStringLiteral("privacyDetails")));
    EXPECT_FALSE(access->telemetry().installationID());
    EXPECT_FALSE(test::shownIn(*view, QStringLiteral("privacyNoticeInstallationID")));
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
