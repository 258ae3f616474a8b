// The appearance: modes from the defaults, the schedule rule, applying the look to the
// application, the minute timer and the events that re-plan it.
#include "ui/appearance/AppAppearance.h"

#include "ui/support/AppearanceFakes.h"
#include "support/TestSupport.h"
#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/Defaults.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using Mode = AppAppearance::Mode;
using test::FakeApplication;
using test::FakeTimers;

// 2025-03-10 at hh:mm:ss UTC.
Date at(int hour, int minute, int second = 0)
{
    // The date and zone are fixed, and the calendar the tests hand over is UTC too, so at(7, 0) is
    // minute 420 of the day whatever zone the machine runs in.
    return Date::fromDateTime(QDateTime(QDate(2025, 3, 10), QTime(hour, minute, second), QTimeZone::utc()));
}

// Each test gets its own store, fakes and clocks. The clocks are read through lambdas that capture
// the fixture, so a test moves time by assigning to now or wall, even after the appearance is
// built.
class AppAppearanceTest : public ::testing::Test {
protected:
    // Leaving out the application passes a null pointer, while turning off manages still passes
    // the application but tells the appearance to keep its hands off it. The result is a
    // unique_ptr so that a test can end the instance's life at a chosen moment.
    std::unique_ptr<AppAppearance> make(bool withApplication = true, bool manages = true,
                                        std::function<bool()> systemIsDark = nullptr)
    {
        AppAppearance::Platform platform{withApplication ? &application : nullptr, &events, &timers,
                                         [this] { return wall; }};
        return std::make_unique<AppAppearance>(&defaults, [this] { return now; },
                                               [] { return Calendar(QTimeZone::utc()); }, std::move(systemIsDark),
                                               manages, platform);
    }

    MemoryDefaults defaults;
    FakeApplication application;
    SystemEvents events;
    FakeTimers timers;
    // Noon is minute 720, between the default starts 420 and 1140, so a scheduled appearance is
    // light unless a test moves this clock. It is the schedule's clock only.
    Date now = at(12, 0);
    // The timer plan reads this clock. The 42 seconds make a plan for the next whole minute,
    // 12:01, differ from the current time.
    Date wall = at(12, 0, 42);
};

TEST_F(AppAppearanceTest, StoredValuesFallBackToTheDefaults)
{
    struct Case {
        const char* what;
        QVariant mode, light, dark;
        Mode wantMode;
        std::int64_t wantLight, wantDark;
    };
    // The defaults are 420 (07:00) and 1140 (19:00), and valid minutes run from 0 to 1439. Mode
    // texts must match exactly, and minutes must be stored as integers. A converted 600 or true
    // would be a minute in range, so the rows with texts, doubles and Booleans would show any
    // silent conversion.
    const std::vector<Case> cases = {
        {"nothing stored", {}, {}, {}, Mode::dark, 420, 1140},
        {"valid values", QStringLiteral("scheduled"), qlonglong(0), qlonglong(1439), Mode::scheduled, 0, 1439},
        {"light and system", QStringLiteral("light"), qlonglong(600), qlonglong(700), Mode::light, 600, 700},
        {"unknown mode text", QStringLiteral("Light"), {}, {}, Mode::dark, 420, 1140},
        {"mode of another type", qlonglong(1), {}, {}, Mode::dark, 420, 1140},
        {"minute 1440 and -5", QStringLiteral("system"), qlonglong(1440), qlonglong(-5), Mode::system, 420, 1140},
        {"minutes as texts", {}, QStringLiteral("600"), QStringLiteral("700"), Mode::dark, 420, 1140},
        {"minutes as doubles", {}, 600.0, 700.0, Mode::dark, 420, 1140},
        {"minutes as Booleans", {}, true, false, Mode::dark, 420, 1140},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryDefaults store;
        // An invalid variant stands for a key that is not stored at all, so nothing is written for
        // it.
        if (c.mode.isValid())
            store.setValue(AppAppearance::modeKey, c.mode);
        if (c.light.isValid())
            store.setValue(AppAppearance::lightStartKey, c.light);
        if (c.dark.isValid())
            store.setValue(AppAppearance::darkStartKey, c.dark);
        // Application and events are null here and managing is off, so what the getters return can
        // only come from the store or the defaults.
        AppAppearance appearance(&store, [this] { return now; }, [] { return Calendar(QTimeZone::utc()); }, nullptr,
                                 false, {nullptr, nullptr, &timers, [this] { return wall; }});
        EXPECT_EQ(appearance.mode(), c.wantMode);
        EXPECT_EQ(appearance.lightStartMinute(), c.wantLight);
        EXPECT_EQ(appearance.darkStartMinute(), c.wantDark);
    }
}

TEST_F(AppAppearanceTest, ScheduleDecidesByTheMinuteOfTheDay)
{
    struct Case {
        std::int64_t light, dark;
        int hour, minute;
        AppearanceLook want;
    };
    const auto L = AppearanceLook::light;
    const auto D = AppearanceLook::dark;
    // Both starts are inclusive: with 420 and 1140, 06:59 is minute 419 and dark, 07:00 is light,
    // 18:59 is minute 1139 and light, 19:00 is dark. When light starts after dark, as with 1140
    // and 420, the light span runs over midnight, so 00:00 is light. Equal starts leave no light
    // span, and the whole day is dark.
    const std::vector<Case> cases = {
        {420, 1140, 6, 59, D},  {420, 1140, 7, 0, L},   {420, 1140, 18, 59, L}, {420, 1140, 19, 0, D},
        {420, 1140, 0, 0, D},   {1140, 420, 6, 59, L},  {1140, 420, 7, 0, D},   {1140, 420, 18, 59, D},
        {1140, 420, 19, 0, L},  {1140, 420, 0, 0, L},   {600, 600, 9, 59, D},   {600, 600, 10, 0, D},
        {600, 600, 23, 59, D},  {0, 0, 0, 0, D},        {0, 1439, 23, 58, L},   {0, 1439, 23, 59, D},
    };
    defaults.setString(AppAppearance::modeKey, QStringLiteral("scheduled"));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "L=" << c.light << " D=" << c.dark << " at " << c.hour << ":" << c.minute);
        defaults.setInteger(AppAppearance::lightStartKey, c.light);
        defaults.setInteger(AppAppearance::darkStartKey, c.dark);
        // The 30 seconds must not count: 06:59:30 is still minute 419, whereas rounding to the
        // nearest minute would give 420 and the wrong look.
        now = at(c.hour, c.minute, 30);
        EXPECT_EQ(make()->effectiveMode(), c.want);
    }
}

TEST_F(AppAppearanceTest, TimerFiresFirstAtTheNextWholeMinuteOfTheWallClock)
{
    struct Case {
        Date wall;
        Date firstFire;
    };
    // A clock exactly on a minute plans the following one, so 12:01:00 gives 12:02 and not an
    // immediate fire. A fraction short of the minute still gives that minute, and 23:59:30 rolls
    // over into the next day.
    const std::vector<Case> cases = {
        {at(12, 0, 42), at(12, 1)},
        {at(12, 1, 0), at(12, 2)},
        {at(12, 0, 59).addingSeconds(0.999), at(12, 1)},
        {at(23, 59, 30), Date::fromDateTime(QDateTime(QDate(2025, 3, 11), QTime(0, 0), QTimeZone::utc()))},
    };
    defaults.setString(AppAppearance::modeKey, QStringLiteral("scheduled"));
    for (const Case& c : cases) {
        wall = c.wall;
        now = at(3, 0); // the schedule's clock plays no part in the plan
        // The instance is kept in a variable because its end stops the timer. The fake keeps the
        // plans of earlier rows, so last() is the one made here.
        auto appearance = make();
        ASSERT_NE(timers.last(), nullptr);
        EXPECT_EQ(timers.last()->firstFire, c.firstFire) << c.wall.seconds;
        EXPECT_EQ(timers.last()->interval, 60.0);
    }
}

TEST_F(AppAppearanceTest, TimerRunsOnlyInTheScheduledMode)
{
    // Nothing is stored, so the mode is dark, and building the appearance must not plan a timer.
    auto appearance = make();
    EXPECT_FALSE(appearance->hasTimer());
    EXPECT_TRUE(timers.planned.empty());

    appearance->setMode(Mode::scheduled);
    ASSERT_EQ(timers.aliveCount(), 1);
    EXPECT_EQ(timers.last()->firstFire, at(12, 1));

    appearance->setMode(Mode::light);
    EXPECT_EQ(timers.aliveCount(), 0);
    EXPECT_FALSE(appearance->hasTimer());

    // Moving the wall clock before switching back shows that the plan is made anew: 12:05:01 gives
    // 12:06, while a plan kept from before would still say 12:01.
    wall = at(12, 5, 1);
    appearance->setMode(Mode::scheduled);
    EXPECT_EQ(timers.aliveCount(), 1);
    EXPECT_EQ(timers.last()->firstFire, at(12, 6));
}

TEST_F(AppAppearanceTest, TimerFireRefreshesTheLook)
{
    defaults.setString(AppAppearance::modeKey, QStringLiteral("scheduled"));
    // 18:59:50 is minute 1139, the last light one before the default dark start at 1140.
    now = at(18, 59, 50);
    auto appearance = make();
    ASSERT_EQ(appearance->effectiveMode(), AppearanceLook::light);
    QSignalSpy changes(appearance.get(), &AppAppearance::effectiveModeChanged);

    now = at(19, 0, 0);
    // The fake never fires by itself, so the test runs the action by hand. The first call finds
    // minute 1140 and switches to dark, the second finds the same look and must stay silent.
    timers.last()->action();
    EXPECT_EQ(appearance->effectiveMode(), AppearanceLook::dark);
    timers.last()->action();
    EXPECT_EQ(changes.count(), 1) << "a fire without a switch notifies nobody";
}

TEST_F(AppAppearanceTest, WritingTheSameModeStoresAppliesAndReplansWithoutNotifying)
{
    defaults.setString(AppAppearance::modeKey, QStringLiteral("scheduled"));
    auto appearance = make();
    QSignalSpy modeChanges(appearance.get(), &AppAppearance::modeChanged);
    // Removing the key behind the instance's back makes the write visible: if setMode returned
    // early for an unchanged mode, the key would still be missing below.
    defaults.remove(AppAppearance::modeKey);
    const size_t plans = timers.planned.size();

    now = at(19, 30); // the look is due to switch: the write must apply it
    appearance->setMode(Mode::scheduled);
    EXPECT_EQ(defaults.stringValue(AppAppearance::modeKey), QStringLiteral("scheduled"));
    EXPECT_EQ(appearance->effectiveMode(), AppearanceLook::dark);
    // The list of plans grows with every plan while aliveCount() counts only running timers, so
    // one more plan with one alive means the old timer was stopped and replaced.
    EXPECT_EQ(timers.planned.size(), plans + 1);
    EXPECT_EQ(timers.aliveCount(), 1);
    EXPECT_EQ(modeChanges.count(), 0);

    appearance->setMode(Mode::light);
    EXPECT_EQ(modeChanges.count(), 1);
    EXPECT_EQ(defaults.stringValue(AppAppearance::modeKey), QStringLiteral("light"));
}

TEST_F(AppAppearanceTest, StartMinuteWritesStoreUnclampedAndApplyAtOnceKeepingTheTimer)
{
    defaults.setString(AppAppearance::modeKey, QStringLiteral("scheduled"));
    now = at(12, 0);
    auto appearance = make();
    ASSERT_EQ(appearance->effectiveMode(), AppearanceLook::light);
    // Kept to show later that the same timer goes on running. It ticks every minute whatever the
    // start minutes are, so changing them needs no new plan.
    const auto timer = timers.last();
    QSignalSpy lightChanges(appearance.get(), &AppAppearance::lightStartMinuteChanged);

    appearance->setLightStartMinute(780); // light from 13:00: at 12:00 it is dark now
    EXPECT_EQ(appearance->effectiveMode(), AppearanceLook::dark);
    // A setter keeps 5000 as it is, both in the store and in the getter, unlike an out-of-range
    // value found in the store at construction, which gives way to the default.
    appearance->setDarkStartMinute(5000);
    EXPECT_EQ(defaults.integerValue(AppAppearance::lightStartKey), 780);
    EXPECT_EQ(defaults.integerValue(AppAppearance::darkStartKey), 5000);
    EXPECT_EQ(appearance->darkStartMinute(), 5000);
    EXPECT_EQ(timers.last(), timer);
    EXPECT_TRUE(timer->alive);

    // The same value again is no change, so the count stays at the one from the first write.
    appearance->setLightStartMinute(780);
    EXPECT_EQ(lightChanges.count(), 1);
}

TEST_F(AppAppearanceTest, AppliesTheLookToTheApplicationOnlyOnARealChange)
{
    auto appearance = make();
    // Building the appearance already applies the default dark look, with one write to the
    // application and one reset of its windows.
    EXPECT_EQ(application.forced, AppearanceLook::dark);
    EXPECT_EQ(application.windowResets, 1);

    appearance->setMode(Mode::dark);
    appearance->refresh();
    EXPECT_EQ(application.forcedLookWrites, 1) << "the application already carries the look";
    EXPECT_EQ(application.windowResets, 1);

    appearance->setMode(Mode::light);
    EXPECT_EQ(application.forced, AppearanceLook::light);
    EXPECT_EQ(application.windowResets, 2);
    EXPECT_EQ(appearance->colorScheme(), AppearanceLook::light);
}

TEST_F(AppAppearanceTest, SystemModeFollowsTheDesktop)
{
    application.systemDark = true;
    defaults.setString(AppAppearance::modeKey, QStringLiteral("system"));
    auto appearance = make();
    // In the system mode nothing is forced on the application, and colorScheme() is empty as well.
    // effectiveMode() still resolves to a definite look by asking the desktop.
    EXPECT_EQ(application.forced, std::nullopt);
    EXPECT_EQ(appearance->colorScheme(), std::nullopt);
    EXPECT_EQ(appearance->effectiveMode(), AppearanceLook::dark);

    application.switchSystem(false);
    EXPECT_EQ(appearance->effectiveMode(), AppearanceLook::dark) << "the change is taken up on the next pass";
    // The change waits in the event queue, so the new look shows only once the queue has been run.
    QCoreApplication::processEvents();
    EXPECT_EQ(appearance->effectiveMode(), AppearanceLook::light);
    EXPECT_EQ(appearance->colorScheme(), std::nullopt);
}

TEST_F(AppAppearanceTest, SystemModeAsksTheGivenFunctionElseCountsAsLightWithoutApplication)
{
    defaults.setString(AppAppearance::modeKey, QStringLiteral("system"));
    application.systemDark = false;
    // The application reports a light desktop and the function a dark one, so the dark result
    // shows that the function goes first.
    EXPECT_EQ(make(true, true, [] { return true; })->effectiveMode(), AppearanceLook::dark);

    // A dark desktop makes the next checks telling: a light result can only mean that the
    // application was not asked.
    application.systemDark = true;
    EXPECT_EQ(make(false)->effectiveMode(), AppearanceLook::light);
    // Not managing the application is being without one: nothing applied, nothing read.
    const int writes = application.forcedLookWrites;
    auto unmanaged = make(true, false);
    EXPECT_EQ(unmanaged->effectiveMode(), AppearanceLook::light);
    unmanaged->setMode(Mode::light);
    EXPECT_EQ(application.forcedLookWrites, writes);
}

TEST_F(AppAppearanceTest, SessionEventsReapplyAndReplan)
{
    defaults.setString(AppAppearance::modeKey, QStringLiteral("scheduled"));
    now = at(18, 0);
    auto appearance = make();
    using Emit = std::function<void()>;
    const std::vector<std::pair<const char*, Emit>> triggers = {
        {"activation", [this] { Q_EMIT events.applicationActivated(); }},
        {"time zone", [this] { Q_EMIT events.timeZoneChanged(); }},
        {"clock", [this] { Q_EMIT events.clockChanged(); }},
        {"wake", [this] { Q_EMIT events.wokeFromSleep(); }},
    };
    // The parity of the minute picks the look: 10 gives 20:00 and dark, 11 gives 18:00 and light,
    // and so on. The look starts out light, so each trigger has to flip it, and each has a new
    // minute to plan, 13:10:17 giving 13:11. No trigger can pass on what the one before it left
    // behind.
    int minute = 10;
    for (const auto& [what, trigger] : triggers) {
        SCOPED_TRACE(what);
        now = at(minute % 2 ? 18 : 20, 0);
        wall = at(13, minute, 17);
        trigger();
        EXPECT_EQ(appearance->effectiveMode(), minute % 2 ? AppearanceLook::light : AppearanceLook::dark);
        EXPECT_EQ(timers.aliveCount(), 1);
        EXPECT_EQ(timers.last()->firstFire, at(13, minute + 1));
        ++minute;
    }
}

TEST_F(AppAppearanceTest, GoneInstanceStopsItsTimerAndIgnoresLateFires)
{
    defaults.setString(AppAppearance::modeKey, QStringLiteral("scheduled"));
    auto appearance = make();
    // Taken before the instance goes, so that its timer can still be examined and fired
    // afterwards.
    const auto timer = timers.last();
    appearance.reset();
    EXPECT_FALSE(timer->alive);
    timer->action(); // a fire already on its way: must do nothing
    Q_EMIT events.wokeFromSleep();
    // The single plan is the one made at construction: the wake signal after the instance's end
    // must not lead to another.
    EXPECT_EQ(timers.planned.size(), 1u);
}

TEST_F(AppAppearanceTest, WithoutDefaultsRunsOnTheDefaultValues)
{
    // With no store the instance has to hold the written values itself.
    AppAppearance appearance(nullptr, [this] { return now; }, [] { return Calendar(QTimeZone::utc()); }, nullptr,
                             false, {nullptr, nullptr, &timers, [this] { return wall; }});
    EXPECT_EQ(appearance.mode(), Mode::dark);
    appearance.setMode(Mode::scheduled);
    appearance.setLightStartMinute(100);
    // Noon is minute 720, which lies between the written light start 100 and the default dark
    // start 1140.
    EXPECT_EQ(appearance.effectiveMode(), AppearanceLook::light);
}

TEST(AppAppearanceModeTest, TextsAndTitles)
{
    for (Mode m : allAppAppearanceModes)
        EXPECT_EQ(appAppearanceModeFromText(toText(m)), m);
    // Reading is case-sensitive, and an empty text names no mode either.
    EXPECT_EQ(appAppearanceModeFromText(u"Dark"), std::nullopt);
    EXPECT_EQ(appAppearanceModeFromText(u""), std::nullopt);

    test::ScopedLanguage german(AppLanguage::de);
    EXPECT_EQ(title(Mode::system), l10n(u"Automatic (system)"));
    // The check above would also pass if both sides fell back to the English text. This one makes
    // sure that a German title really exists.
    EXPECT_NE(title(Mode::system), QStringLiteral("Automatic (system)"));
}

} // namespace
} // namespace kavel
