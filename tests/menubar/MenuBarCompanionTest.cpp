// The tray's label and the day's panel with a companion working on the store: its live session
// leads the label and has a row of its own, but only while a switched-on companion is there.
#include "companion/controller/CompanionController.h"
#include "companion/support/CompanionFakes.h"
#include "domain/features/ReminderDecision.h"
#include "menubar/MenuBarContent.h"
#include "menubar/MenuBarFixture.h"
#include "onboarding/model/OnboardingState.h"
#include "store/WorklogInitialContent.h"
#include "store/WorklogStoreCompanion.h"
#include "store/WorklogStoreEnvironment.h"
#include "store/WorklogStoreIntroduction.h"
#include "store/WorklogStoreReminders.h"
#include "store/WorklogStoreSchedules.h"
#include "support/WidgetLookup.h"
#include "ui/palette/Palette.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QTest>

#include <stdexcept>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test::menubar;
using test::namedChild;
using test::shownIn;

struct CompanionMenuFixture : LabelFixture {
    double uptime = 5000;
    // Stand-ins for the window "Kavelys Zuhause" and the figure: the panel only asks for them to show.
    test::FakeCompanionPresenter windows;
    std::unique_ptr<CompanionController> companion;
    std::unique_ptr<MenuBarContent> content;

    CompanionMenuFixture()
    {
        // The companion checks the zone of each heartbeat against the store's reading of the
        // system's: both are Berlin here, whatever zone the machine runs in.
        label.reset();
        WorklogStoreEnvironment environment;
        environment.now = [this] { return clock; };
        environment.currentCalendar = [] { return Calendar(berlin); };
        store = std::make_unique<WorklogStore>(clock, Calendar(berlin), calendars, nullptr, WorklogInitialContent::empty,
                                               false, false, nullptr, nullptr, environment);
        storeSchedules(*store).setCoreStartMinute(480);
        storeSchedules(*store).setCoreEndMinute(1020);
        label = std::make_unique<LaunchAwareMenuLabel>(*store, *meetings, calendars, [] { return Calendar(berlin); });
    }
    CompanionController& makeCompanion(bool enabled)
    {
        companion = std::make_unique<CompanionController>(*store, *meetings, nullptr, [this] { return clock; },
                                                          [this] { return uptime; }, false, enabled);
        companion->presenter = &windows;
        return *companion;
    }
    MenuBarContent& openPanel(bool guidedPreview = false)
    {
        MenuBarContentServices services;
        services.currentCalendar = [] { return Calendar(berlin); };
        services.reduceMotion = [] { return true; };
        services.guidedPreview = guidedPreview;
        content = std::make_unique<MenuBarContent>(*store, *meetings, services);
        content->show();
        content->adjustSize();
        QCoreApplication::processEvents();
        return *content;
    }
    // The heartbeat as its timer runs it: once a second, both clocks together.
    void run(int seconds)
    {
        for (int i = 0; i < seconds; ++i) {
            clock = clock.addingSeconds(1);
            uptime += 1;
            companion->tick();
        }
    }
    const CompanionSession& start(const QString& title = QStringLiteral("Konzept"))
    {
        companion->newDraft(title, QString());
        companion->startOrPause();
        return *companion->active();
    }
    const CompanionSession& session(const QUuid& id) const
    {
        for (const CompanionSession& s : storeCompanion(*store).companionJournal().sessions)
            if (s.id == id)
                return s;
        throw std::runtime_error("no such session");
    }
    static QString live(const char* duration)
    {
        return l10n(u"Begleiter") + u" \u00B7 "_qs + QString::fromLatin1(duration);
    }
    bool shown(const char* name) const { return shownIn(*content, QString::fromLatin1(name)); }
    QString shownTime() const { return namedChild<QLabel>(*content, u"menuCompanionTime"_qs).text(); }
    void click(const char* name) const
    {
        QTest::mouseClick(&namedChild<QAbstractButton>(*content, QString::fromLatin1(name)), Qt::LeftButton);
    }
};

TEST_F(CompanionMenuFixture, TheLabelShowsTheLiveSessionAtTheCompanionsTimeAfterAReminderAndBeforeThePractice)
{
    // The name alone otherwise: a status that stands still while the minutes pass.
    setBlocks({block(1, 600, 700)});
    meetings->setMenuBarDisplayMode(MenuBarDisplayMode::appName);
    const QString dayStatus = beat(at(11, 5));
    ASSERT_EQ(dayStatus, u"KavelWorklog"_qs);

    makeCompanion(true);
    EXPECT_EQ(label->text(), dayStatus);
    start();
    EXPECT_EQ(label->text(), live("00:00:00"));
    // Only the companion's heartbeat moves it; the agenda's refresh does not.
    run(42);
    EXPECT_EQ(label->text(), live("00:00:42"));
    clock = clock.addingSeconds(20);
    meetings->refresh(false, true);
    EXPECT_EQ(label->text(), live("00:00:42"));
    uptime += 20;
    run(1);
    EXPECT_EQ(label->text(), live("00:01:03"));

    // A paused session still leads, with its worked time standing.
    companion->startOrPause();
    run(30);
    EXPECT_EQ(label->text(), live("00:01:03"));

    // The practice comes after it; a pending reminder before it.
    auto intro = std::make_shared<OnboardingState>(nullptr);
    intro->setIsPresented(true);
    storeIntroduction(*store).setIntroduction(intro);
    EXPECT_EQ(label->text(), live("00:01:03"));
    ReminderSettings reminders = storeReminders(*store).reminderSettings();
    reminders.enabled = true;
    storeReminders(*store).setReminderSettings(reminders);
    ReminderDecision decision;
    decision.day = Calendar(berlin).startOfDay(wednesday);
    decision.slot.kind = OpenSlotKind::calendarReview({block(1, 0, 0).id});
    storeReminders(*store).setReminderNotice(decision);
    EXPECT_EQ(label->text(), QStringLiteral("\u25CF ") + l10n(u"Termin prüfen"));
    storeReminders(*store).setReminderNotice(std::nullopt);
    intro->setIsPresented(false);
    EXPECT_EQ(label->text(), live("00:01:03"));

    // A stopped session waits to be checked and no longer leads.
    companion->stopActive();
    EXPECT_EQ(beat(clock), dayStatus);
}

TEST_F(CompanionMenuFixture, OnlyACompanionThatIsSwitchedOnAndStillThereLeadsTheLabel)
{
    const QString dayStatus = beat(at(11, 5));
    struct Case {
        const char* name;
        bool enabled;
        bool destroyed;
    };
    for (const Case& c : {Case{"switched off", false, false}, Case{"destroyed", true, true}}) {
        SCOPED_TRACE(c.name);
        storeCompanion(*store).setCompanionJournal({});
        makeCompanion(c.enabled);
        start();
        run(5);
        ASSERT_NE(companion->active(), nullptr);
        if (c.destroyed) {
            EXPECT_EQ(label->text(), live("00:00:05"));
            companion.reset();
            EXPECT_EQ(storeCompanion(*store).companionController(), nullptr);
        }
        // The journal still holds the running session; without a companion nothing shows it.
        ASSERT_EQ(storeCompanion(*store).companionJournal().sessions.size(), 1u);
        EXPECT_TRUE(storeCompanion(*store).companionJournal().sessions.front().isActive());
        EXPECT_EQ(label->text(), dayStatus);
    }
}

TEST_F(CompanionMenuFixture, TheRowOpensTheCompanionShowsTheRunningTimeAndStopsForChecking)
{
    beat(at(11, 5));
    openPanel();
    EXPECT_FALSE(shown("menuCompanionRow"));

    // A companion switched on later brings the row: its button alone while nothing runs.
    makeCompanion(true);
    EXPECT_TRUE(shown("menuCompanionRow"));
    EXPECT_EQ(namedChild<QAbstractButton>(*content, u"menuCompanion"_qs).text(), l10n(u"Begleiter öffnen"));
    EXPECT_FALSE(shown("menuCompanionTime"));
    EXPECT_FALSE(shown("menuCompanionStop"));
    click("menuCompanion");
    ASSERT_NE(companion->panel(), nullptr);
    EXPECT_TRUE(companion->panel()->isVisible());
    companion->panel()->hide();

    const QUuid id = start().id;
    EXPECT_TRUE(shown("menuCompanionTime"));
    EXPECT_TRUE(shown("menuCompanionStop"));
    EXPECT_EQ(namedChild<QAbstractButton>(*content, u"menuCompanionStop"_qs).text(), l10n(u"Stopp & prüfen"));
    run(65);
    EXPECT_EQ(shownTime(), u"00:01:05"_qs);
    companion->startOrPause();
    run(10);
    EXPECT_EQ(shownTime(), u"00:01:05"_qs);
    EXPECT_TRUE(shown("menuCompanionStop"));

    // "Stopp & prüfen" ends the session where the companion's clock stands and opens it.
    companion->startOrPause();
    run(4);
    click("menuCompanionStop");
    const CompanionSession& stopped = session(id);
    EXPECT_EQ(stopped.phase, CompanionPhase::review);
    EXPECT_FALSE(stopped.recoveryRequired);
    EXPECT_EQ(stopped.intervals.back().end, std::optional(clock));
    EXPECT_EQ(stopped.duration(clock), 69);
    EXPECT_EQ(companion->selectedID(), std::optional(id));
    EXPECT_TRUE(companion->panel()->isVisible());
    EXPECT_EQ(windows.panels, 1);
    EXPECT_TRUE(shown("menuCompanionRow"));
    EXPECT_FALSE(shown("menuCompanionTime"));
    EXPECT_FALSE(shown("menuCompanionStop"));

    // A companion that goes takes its row with it.
    start(QStringLiteral("Weiter"));
    EXPECT_TRUE(shown("menuCompanionStop"));
    companion.reset();
    EXPECT_FALSE(shown("menuCompanionRow"));
}

TEST_F(CompanionMenuFixture, TheRowIsNeverShownForACompanionSwitchedOffNorInTheGuidedPreview)
{
    beat(at(11, 5));
    makeCompanion(false);
    start();
    openPanel();
    EXPECT_FALSE(shown("menuCompanionRow"));

    makeCompanion(true);
    EXPECT_TRUE(shown("menuCompanionRow"));
    openPanel(true);
    EXPECT_FALSE(shown("menuCompanionRow"));
}

TEST_F(CompanionMenuFixture, PicturesOfTheRunningRowInBothLooks)
{
    setBlocks({block(1, 540, 600), block(2, 690, 720)});
    beat(at(11, 5));
    makeCompanion(true);
    start();
    run(754);
    beat(clock);
    for (AppearanceLook look : {AppearanceLook::light, AppearanceLook::dark}) {
        openPanel();
        content->setPalette(Palette::qtPalette(look));
        QCoreApplication::processEvents();
        ASSERT_TRUE(shown("menuCompanionStop"));
        EXPECT_EQ(shownTime(), u"00:12:34"_qs);
        const QImage picture = content->grab().toImage();
        const qreal ratio = picture.devicePixelRatio();
        EXPECT_EQ(picture.pixelColor(QPoint(3, 3) * ratio).name(), Palette::paper.resolve(look).name());
        QDir dir(QCoreApplication::applicationDirPath() + QStringLiteral("/pictures"));
        ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
        ASSERT_TRUE(picture.save(dir.filePath(QStringLiteral("menubar-companion-") + toText(look) + u".png"_qs)));
    }
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
