/*
 * Drives the reminder service by hand and checks where a reminder appears: on the desktop card, as
 * a system notification, or as the in-app notice kept in the store. The service runs on a store
 * from the test fixture, while delivery and presenter are fakes that record what they are asked
 * and answer only when a test tells them to. Time moves only when a test sets the clock, mostly
 * through `tick`, which also says whether the app is in front. Changes to the store reach the
 * service in a later turn of the event loop, so tests call `settle` after them, whereas the system
 * events take effect during the emit. Stretches are given in minutes after midnight: 480 is 8:00
 * and 600 is 10:00.
 */
#include "calendar/reminders/ReminderService.h"
#include "foundation/l10n/AppLocalization.h"
#include "calendar/support/ReminderFakes.h"
#include "onboarding/model/OnboardingState.h"
#include "store/StoreTestSupport.h"
#include "store/WorklogStoreActivity.h"
#include "store/WorklogStoreBanners.h"
#include "store/WorklogStoreEditors.h"
#include "store/WorklogStoreIntroduction.h"
#include "store/WorklogStorePendingChanges.h"
#include "store/WorklogStoreReminders.h"
#include "store/WorklogStoreSaving.h"
#include "ui/appearance/SystemEvents.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;

// The order of the members matters: `store` is made from `fixture`, and `service`, declared after
// the store, the fakes and the events it is built on, is destroyed before them.
struct ReminderFixture : ::testing::Test {
    StoreFixture fixture;
    std::unique_ptr<WorklogStore> store = fixture.make();
    FakeDelivery delivery;
    FakePresenter presenter;
    SystemEvents events;
    std::unique_ptr<ReminderService> service;
    const Date day = dayKey(today);

    ReminderFixture()
    {
        // Set before the service exists, so it starts with reminders and the card switched on.
        setSettings(true, true);
        service = std::make_unique<ReminderService>(store.get(), delivery, presenter,
                                                    [this] { return fixture.clock; }, &events);
    }

    // Writes to the store directly, past the service's own setters. The current settings are read
    // first so that the other fields keep their values.
    void setSettings(bool enabled, bool card)
    {
        ReminderSettings s = storeReminders(*store).reminderSettings();
        s.enabled = enabled;
        s.showsDesktopCard = card;
        storeReminders(*store).setReminderSettings(s);
    }
    // The clock moves along with the tick, so that actions which read the time from the service's
    // clock function see the same moment. `active` means that the app is in front.
    void tick(Date when, bool active = false)
    {
        fixture.clock = when;
        service->tick(when, active);
    }
    // The store's change reaches the service after the current turn.
    void settle() { QCoreApplication::processEvents(); }
    // Adds a block numbered 90 to the day; tests find it again by that number.
    void fill(std::int64_t start, std::int64_t end)
    {
        editDay(*store, day, [&](std::vector<TimeBlock>& blocks) { blocks.push_back(block(90, start, end)); });
    }
};

TEST_F(ReminderFixture, TheCardShowsTheOpenStretchAndGoesAtOnceWhenTheGapIsFilled)
{
    tick(at(today, 10));
    ASSERT_TRUE(presenter.shown);
    // The day has no entries, so the stretch runs from 8:00 up to the time of the tick.
    EXPECT_EQ(presenter.shown->slot.startMinute, 480);
    EXPECT_EQ(presenter.shown->slot.endMinute, 600);
    EXPECT_EQ(storeReminders(*store).reminderNotice(), presenter.shown);
    // Every refresh while it shows calls the presenter again (it follows the screen).
    tick(at(today, 10, 0, 15));
    EXPECT_EQ(presenter.shows, 2);

    // No tick follows: the change in the store alone has to withdraw the card, the notice and the
    // service's own decision.
    fill(480, 600);
    settle();
    EXPECT_FALSE(presenter.shown);
    EXPECT_FALSE(storeReminders(*store).reminderNotice());
    EXPECT_FALSE(service->latest());
}

TEST_F(ReminderFixture, InTheBackgroundANotificationIsPostedAndGivesWayToTheInAppNoticeInFront)
{
    setSettings(true, false);
    tick(at(today, 10));
    ASSERT_EQ(delivery.deliveries.size(), 1u);
    EXPECT_FALSE(storeReminders(*store).reminderNotice());
    // The fake keeps a delivery pending until it is answered here, and the answer removes it from
    // `deliveries`.
    delivery.finishDelivery(true);
    EXPECT_TRUE(service->latestUsesSystemNotification());
    // Earlier steps may have cleared already, so only the increase from here on is compared.
    const int clears = delivery.clears;

    tick(at(today, 10, 0, 15), true);
    EXPECT_GT(delivery.clears, clears);
    EXPECT_TRUE(storeReminders(*store).reminderNotice());
    EXPECT_FALSE(service->latestUsesSystemNotification());
    // Back in the background it stays an in-app notice.
    tick(at(today, 10, 0, 30), false);
    // Nothing is pending and only one delivery was ever finished, so the return to the background
    // posted no second notification.
    EXPECT_EQ(delivery.deliveries.size(), 0u);
    EXPECT_EQ(delivery.finished, 1);
    EXPECT_TRUE(storeReminders(*store).reminderNotice());
}

TEST_F(ReminderFixture, InFrontWithoutTheCardTheReminderIsOnlyTheInAppNotice)
{
    setSettings(true, false);
    tick(at(today, 10), true);
    EXPECT_TRUE(storeReminders(*store).reminderNotice());
    EXPECT_TRUE(delivery.deliveries.empty());
    EXPECT_FALSE(presenter.shown);
}

// The in-app notice names what is open now: an entry saved inside its stretch narrows it, and one
// shortened beside it widens it, at the store's change.
TEST_F(ReminderFixture, TheInAppNoticeFollowsTheEntriesAroundItsStretch)
{
    setSettings(true, false);
    // With 8:00 to 8:30 recorded, the notice at 10:00 starts at 510 instead of 480.
    fill(480, 510);
    tick(at(today, 10), true);
    ASSERT_TRUE(storeReminders(*store).reminderNotice());
    EXPECT_EQ(storeReminders(*store).reminderNotice()->slot.startMinute, 510);
    // The clock stays at 10:00 and each row starts from the notice the row before left, so the
    // order counts. An entry of 480 to 540 leaves 540 to 600, 60 minutes; 480 to 495 leaves 105.
    // The last row splits the time into 480 to 520 and 545 to 600, and the notice takes the
    // earlier part although it is shorter, 40 minutes against 55.
    const struct {
        const char* change;
        std::int64_t start, end; // the entry 90 after the change
        std::int64_t noticeStart, noticeEnd;
    } steps[] = {
        {"recorded into the stretch", 480, 540, 540, 600},
        {"shortened again", 480, 495, 495, 600},
        {"moved later", 520, 545, 480, 520},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.change);
        // Changes the existing entry in place, so each step is a single edit of the same entry and
        // not a removal and an addition.
        editDay(*store, day, [&](std::vector<TimeBlock>& blocks) {
            for (TimeBlock& b : blocks) {
                if (b.id == numberedId(90)) {
                    b.startMinute = step.start;
                    b.endMinute = step.end;
                }
            }
        });
        settle();
        ASSERT_TRUE(storeReminders(*store).reminderNotice());
        EXPECT_EQ(storeReminders(*store).reminderNotice()->slot.startMinute, step.noticeStart);
        EXPECT_EQ(storeReminders(*store).reminderNotice()->slot.endMinute, step.noticeEnd);
        // The title has to count the new minutes too, not those from when the reminder arose.
        EXPECT_EQ(storeReminders(*store).reminderNotice()->title(),
                  l10n(u"%@ Minuten sind noch offen.", {QString::number(step.noticeEnd - step.noticeStart)}));
    }
}

TEST_F(ReminderFixture, ARefusedNotificationMovesTheReminderIntoTheAppWithAHint)
{
    setSettings(true, false);
    tick(at(today, 10));
    // The failed delivery moves the reminder into the app by itself; no further tick is needed.
    delivery.finishDelivery(false);
    EXPECT_TRUE(storeReminders(*store).reminderNotice());
    EXPECT_EQ(service->permissionHint(),
              l10n(u"Die Erinnerung konnte nicht angezeigt werden. Hinweise sind weiterhin in der App verfügbar."));
    // A settings change clears the hint.
    service->setDesktopCard(true);
    EXPECT_FALSE(service->permissionHint());
}

TEST_F(ReminderFixture, ANotificationThatArrivesAfterTheReminderWasWithdrawnIsTakenAwayAgain)
{
    setSettings(true, false);
    tick(at(today, 10));
    ASSERT_EQ(delivery.deliveries.size(), 1u);
    // Snoozed while the delivery is still unanswered, so its success arrives for a reminder that
    // is gone.
    service->snooze(at(today, 10));
    // Taken after the snooze, so the one further clear expected below can only come from the late
    // answer. Without it the notification would stay on screen with no reminder behind it.
    const int clears = delivery.clears;
    delivery.finishDelivery(true);
    EXPECT_EQ(delivery.clears, clears + 1);
    EXPECT_FALSE(storeReminders(*store).reminderNotice());
    EXPECT_TRUE(delivery.deliveries.empty());
}

TEST_F(ReminderFixture, ALockedScreenHoldsTheCardBackAndItReturnsThirtySecondsAfterUnlocking)
{
    tick(at(today, 10));
    ASSERT_TRUE(presenter.shown);
    // Only the clock is moved, so what changes next is the work of the lock event and not of a
    // tick.
    fixture.clock = at(today, 10, 1);
    Q_EMIT events.screenLocked();
    EXPECT_FALSE(presenter.shown);
    EXPECT_FALSE(storeReminders(*store).reminderNotice());
    // The lock hides the reminder but does not withdraw it, which is why it can come back later.
    EXPECT_TRUE(service->latest());
    tick(at(today, 10, 2));
    EXPECT_FALSE(presenter.shown);

    fixture.clock = at(today, 10, 3);
    Q_EMIT events.screenUnlocked();
    // Unlocked at 10:03:00, so the wait ends at 10:03:30. Fifteen seconds in, it still holds; at
    // exactly thirty it is over.
    tick(at(today, 10, 3, 15));
    EXPECT_FALSE(presenter.shown);
    tick(at(today, 10, 3, 30));
    ASSERT_TRUE(presenter.shown);
    EXPECT_EQ(presenter.shown->slot.startMinute, 480);
}

TEST_F(ReminderFixture, ANotificationRemovedByALockIsPostedAgainAfterTheUnlock)
{
    setSettings(true, false);
    tick(at(today, 10));
    delivery.finishDelivery(true);
    const int clears = delivery.clears;
    fixture.clock = at(today, 10, 1);
    Q_EMIT events.screenLocked();
    // The lock takes the posted notification off the screen with exactly one clear.
    EXPECT_EQ(delivery.clears, clears + 1);
    Q_EMIT events.screenUnlocked();
    tick(at(today, 10, 1, 15));
    EXPECT_TRUE(delivery.deliveries.empty());
    tick(at(today, 10, 1, 30));
    // The first delivery was already finished and removed, so this one is a new posting.
    EXPECT_EQ(delivery.deliveries.size(), 1u);
}

TEST_F(ReminderFixture, EverySuppressionReasonMustEndBeforeRemindersComeAgain)
{
    fixture.clock = at(today, 9, 58);
    Q_EMIT events.willSleep();
    Q_EMIT events.screenLocked();
    Q_EMIT events.sessionDeactivated();
    EXPECT_EQ(service->suppressed(), (QSet<QString>{ReminderService::sleepReason, ReminderService::lockReason,
                                                     ReminderService::sessionReason}));
    // Two of the three reasons end here. The lock remains, and that is enough to keep the tick at
    // 10:00 silent.
    Q_EMIT events.wokeFromSleep();
    Q_EMIT events.sessionActivated();
    tick(at(today, 10));
    EXPECT_FALSE(presenter.shown);
    Q_EMIT events.screenUnlocked();
    EXPECT_TRUE(service->suppressed().isEmpty());
    // The thirty seconds count from the end of the last reason, at the clock's 10:00, not from the
    // wake-up before it.
    EXPECT_EQ(service->resumeAfter(), at(today, 10, 0, 30));
    tick(at(today, 10, 0, 30));
    EXPECT_TRUE(presenter.shown);
}

TEST_F(ReminderFixture, ABusyStoreHidesTheCardAndItComesBackWhenTheEditorCloses)
{
    tick(at(today, 10));
    // The entry being typed lies at 700 to 730, outside the open stretch of 480 to 600. The card
    // therefore goes because the store is busy, not because the gap was filled.
    ASSERT_TRUE(storePendingChanges(*store).beginEntry(QStringLiteral("Typing"), 700, 730));
    ASSERT_TRUE(storeActivity(*store).busy());
    settle();
    EXPECT_FALSE(presenter.shown);
    EXPECT_FALSE(storeReminders(*store).reminderNotice());
    // Opening while busy only hides.
    service->open();
    EXPECT_TRUE(service->latest());
    storePendingChanges(*store).cancelPendingChange();
    // The card returns on the store's change alone, without another tick.
    settle();
    EXPECT_TRUE(presenter.shown);
}

TEST_F(ReminderFixture, OpeningAMissingStretchHandsItToQuickCaptureAndPostponesTheNextReminder)
{
    std::optional<ReminderDecision> captured;
    int windows = 0;
    service->onCapture = [&](const ReminderDecision& d) { captured = d; };
    service->onOpenWindow = [&] { ++windows; };
    tick(at(today, 10));
    // The clock moves on without a tick, so the reminder still describes the time up to 10:00; the
    // captured stretch ends at 600, not 605.
    fixture.clock = at(today, 10, 5);
    presenter.open();
    ASSERT_TRUE(captured);
    // What is still open of the stretch the reminder was about.
    EXPECT_EQ(captured->slot.endMinute, 600);
    EXPECT_EQ(windows, 0);
    EXPECT_FALSE(presenter.shown);
    // Fifteen minutes from the opening at 10:05, not from the tick at 10:00.
    EXPECT_EQ(service->engine().nextDue, at(today, 10, 20));
}

TEST_F(ReminderFixture, OpeningACalendarReviewBringsTheWindowAndTheStoreOpensTheEntry)
{
    int windows = 0;
    service->onOpenWindow = [&] { ++windows; };
    // The recorded entry and the calendar copy together cover 8:00 to 10:00. No gap is left, so
    // the reminder can only be about reviewing the copy.
    editDay(*store, day, [](std::vector<TimeBlock>& blocks) {
        blocks.push_back(block(1, 480, 540));
        blocks.push_back(calendarCopy(2, 540, 600));
    });
    tick(at(today, 10));
    ASSERT_TRUE(presenter.shown);
    ASSERT_TRUE(presenter.shown->slot.kind.isCalendarReview());
    presenter.open();
    EXPECT_EQ(windows, 1);
    EXPECT_TRUE(storeEditors(*store).reviewIDs());
}

TEST_F(ReminderFixture, SnoozePostponesFifteenMinutesAndAPauseLastsUntilMidnightWhateverTheSwitch)
{
    tick(at(today, 10));
    presenter.snooze();
    EXPECT_EQ(service->engine().nextDue, at(today, 10, 15));
    EXPECT_FALSE(storeReminders(*store).reminderNotice());

    // The postponed time itself already counts as due.
    tick(at(today, 10, 15));
    ASSERT_TRUE(presenter.shown);
    presenter.pause();
    // Switching reminders off and on must not lift the pause: 16:00 on the same day stays silent,
    // and only the next day brings a reminder.
    service->setEnabled(false);
    service->setEnabled(true);
    tick(at(today, 16));
    EXPECT_FALSE(presenter.shown);
    tick(at(today.addDays(1), 10));
    EXPECT_TRUE(presenter.shown);
}

TEST_F(ReminderFixture, WithRemindersOffOneCaptureOfferIsMadeInFrontForAtLeastFifteenOpenMinutes)
{
    setSettings(false, true);
    // Recorded until 566, which is 9:26. At 9:40 (580) 14 minutes are open, one too few; at 9:46
    // (586) there are 20, so that only being in front decides between the next two ticks.
    fill(480, 566);
    tick(at(today, 9, 40), true);
    EXPECT_FALSE(storeReminders(*store).reminderNotice()); // 14 minutes
    tick(at(today, 9, 46), false);
    EXPECT_FALSE(storeReminders(*store).reminderNotice()); // not in front
    tick(at(today, 9, 46), true);
    ASSERT_TRUE(storeReminders(*store).reminderNotice());
    EXPECT_EQ(storeReminders(*store).reminderNotice()->slot.startMinute, 566);
    EXPECT_EQ(storeReminders(*store).reminderNotice()->slot.endMinute, 586);
    // The card is switched on in the settings, yet the offer stays inside the app.
    EXPECT_FALSE(presenter.shown);
    service->snooze();
    // By now far more than fifteen minutes are open, but the one offer has been used up.
    tick(at(today, 11), true);
    EXPECT_FALSE(storeReminders(*store).reminderNotice());
}

TEST_F(ReminderFixture, AHintIsLookedAtAgainAndTheAnswerReplacesIt)
{
    // Nothing to look at without a hint.
    service->reviewPermissionHint();
    EXPECT_TRUE(delivery.permissions.empty());
    service->setDesktopCard(false);
    ASSERT_EQ(delivery.permissions.size(), 1u);
    // Answered requests stay in `permissions`, unlike in `deliveries`, so the index is the number
    // of the request.
    delivery.permissions[0](false);
    ASSERT_TRUE(service->permissionHint());
    service->reviewPermissionHint();
    ASSERT_EQ(delivery.permissions.size(), 2u);
    delivery.permissions[1](false);
    // Another refusal leaves a hint in place; only the granted request further down removes it.
    EXPECT_TRUE(service->permissionHint());
    service->reviewPermissionHint();
    ASSERT_EQ(delivery.permissions.size(), 3u);
    delivery.permissions[2](true);
    EXPECT_FALSE(service->permissionHint());
}

// A hint that arose in one interface language shows in the one chosen since.
TEST_F(ReminderFixture, AHintShowsInTheCurrentLanguage)
{
    setSettings(true, false);
    // `key` is what gets looked up, `german` what is then shown. They are separate columns because
    // in the second row the German text differs from its key.
    const struct {
        const char* cause;
        std::function<void()> arise;
        const char16_t* key;
        QString german;
    } rows[] = {
        {"notification not shown",
         [&] {
             tick(at(today, 10));
             delivery.finishDelivery(false);
         },
         l10nKey(u"Die Erinnerung konnte nicht angezeigt werden. Hinweise sind weiterhin in der App verfügbar."),
         QStringLiteral("Die Erinnerung konnte nicht angezeigt werden. Hinweise sind weiterhin in der App verfügbar.")},
        {"permission refused",
         [&] {
             service->setDesktopCard(false);
             // The newest request is the one this switch has just made.
             delivery.permissions.back()(false);
         },
         l10nKey(u"macOS-Mitteilungen sind ausgeschaltet. Hinweise innerhalb der App bleiben verfügbar."),
         QStringLiteral("Desktop-Mitteilungen sind nicht verfügbar. Hinweise innerhalb der App bleiben verfügbar.")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.cause);
        // Set again for every row, since the body ends in English.
        ScopedLanguage german(AppLanguage::de);
        row.arise();
        ASSERT_EQ(service->permissionHint(), row.german);
        AppLocalization::shared().setLanguage(AppLanguage::en);
        ASSERT_TRUE(service->permissionHint());
        // Shows that the text really changed. The comparison with the key's translation alone
        // would also pass if the lookup still gave German.
        EXPECT_NE(*service->permissionHint(), row.german);
        EXPECT_EQ(*service->permissionHint(), l10n(row.key));
    }
}

TEST_F(ReminderFixture, SwitchingToNotificationsAsksForPermissionAndARefusalLeavesAHint)
{
    service->setDesktopCard(false);
    EXPECT_FALSE(storeReminders(*store).reminderSettings().showsDesktopCard);
    ASSERT_EQ(delivery.permissions.size(), 1u);
    delivery.permissions[0](false);
    EXPECT_EQ(service->permissionHint(),
              l10n(u"macOS-Mitteilungen sind ausgeschaltet. Hinweise innerhalb der App bleiben verfügbar."));
    service->setDesktopCard(true);
    EXPECT_FALSE(service->permissionHint());
    // Going back to the card clears the hint without asking for permission again.
    EXPECT_EQ(delivery.permissions.size(), 1u);
    // The store saves with a delay. Advancing the fixture's scheduler lets that time pass without
    // really waiting.
    fixture.scheduler.advance(std::chrono::milliseconds(400));
    EXPECT_EQ(fixture.persistence->stored->reminders, storeReminders(*store).reminderSettings());
}

TEST_F(ReminderFixture, NoReminderInADemoStoreAfterAStorageFailureOrDuringTheIntroduction)
{
    StoreFixture demoFixture;
    auto demo = demoFixture.make(WorklogInitialContent::empty, true);
    // Reminders are switched on explicitly, so that the silence of the demo store cannot come from
    // the switch.
    ReminderSettings on = storeReminders(*demo).reminderSettings();
    on.enabled = true;
    storeReminders(*demo).setReminderSettings(on);
    FakePresenter demoPresenter;
    // Has a presenter of its own, so that nothing shown by the fixture's service can be mistaken
    // for the demo's. It gets no source of system events.
    ReminderService demoService(demo.get(), delivery, demoPresenter, [this] { return fixture.clock; }, nullptr);
    demoService.tick(at(today, 10), true);
    EXPECT_FALSE(demoPresenter.shown);

    auto introduction = std::make_shared<OnboardingState>(nullptr);
    introduction->show();
    storeIntroduction(*store).setIntroduction(introduction);
    tick(at(today, 10));
    EXPECT_FALSE(presenter.shown);
    // Ended before the next part, so that only the storage failure can hold the reminder back
    // there.
    introduction->complete();

    fixture.persistence->saveFailure = QStringLiteral("disk full");
    // Forces the write now, so that the failure is known to the store before the tick.
    storeSaving(*store).flushPersistence();
    ASSERT_TRUE(storeBanners(*store).persistenceErrorMessage());
    tick(at(today, 10, 0, 15));
    EXPECT_FALSE(presenter.shown);
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
