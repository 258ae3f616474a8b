#include "calendar/meetings/MeetingAgendaService.h"
#include "calendar/model/CalendarAgenda.h"
#include "calendar/model/CalendarService.h"
#include "calendar/support/NotificationFakes.h"
#include "domain/models/TimeBlock.h"
#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/Defaults.h"
#include "support/TestEvents.h"
#include "support/TestSupport.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;

const QTimeZone berlin(QByteArrayLiteral("Europe/Berlin"));
const QDate today(2026, 3, 4);

Date at(int hour, int minute = 0, int second = 0, QDate day = today)
{
    return Date::fromDateTime(QDateTime(day, QTime(hour, minute, second), berlin));
}

struct Opening {
    QUrl url;
    std::function<void(bool)> done;
};

struct AgendaFixture : ::testing::Test {
    std::shared_ptr<CalendarService> connection = std::make_shared<CalendarService>(nullptr, nullptr, false);
    MemoryDefaults defaults;
    Date clock = at(9, 59, 50);
    QTimeZone zone = berlin;
    std::optional<std::vector<CalendarEventSnapshot>> events = std::vector<CalendarEventSnapshot>{};
    int reads = 0;
    std::vector<Opening> openings;
    int sounds = 0;
    FakeNotificationCenter notifications;
    ScopedLanguage german{AppLanguage::de};
    std::unique_ptr<MeetingAgendaService> agenda;

    AgendaFixture()
    {
        connection->setAccessState(CalendarAccessState::fullAccess);
        connection->setSelectedCalendarIdentifier(QStringLiteral("work"));
    }

    MeetingAgendaService& make()
    {
        MeetingAgendaEnvironment environment;
        environment.clock = [this] { return clock; };
        environment.currentCalendar = [this] { return Calendar(zone); };
        environment.readEvents = [this](Date) {
            ++reads;
            return events;
        };
        environment.openURL = [this](const QUrl& url, std::function<void(bool)> done) {
            openings.push_back({url, std::move(done)});
        };
        environment.notifications = &notifications;
        environment.playSound = [this] { ++sounds; };
        agenda = std::make_unique<MeetingAgendaService>(connection, &defaults, environment);
        return *agenda;
    }

    // One heartbeat at `when`: refresh, then the start check.
    void beat(Date when)
    {
        clock = when;
        agenda->refresh(false, false);
        agenda->processMeetingStarts();
    }
};

TEST_F(AgendaFixture, TheDayIsReadAtMostOnceAMinuteUnlessForcedInvalidatedOrTheClockWentBack)
{
    MeetingAgendaService& a = make();
    a.refresh(false, false);
    EXPECT_EQ(reads, 1);
    clock = clock.addingSeconds(30);
    a.refresh(false, false);
    EXPECT_EQ(reads, 1);
    clock = clock.addingSeconds(31);
    a.refresh(false, false);
    EXPECT_EQ(reads, 2);
    a.refresh(false, true);
    EXPECT_EQ(reads, 3);
    a.invalidate();
    a.refresh(false, false);
    EXPECT_EQ(reads, 4);
    clock = clock.addingSeconds(-5);
    a.refresh(false, false);
    EXPECT_EQ(reads, 5);
    // Busy: nothing is read, however due.
    a.refresh(true, true);
    EXPECT_EQ(reads, 5);
}

TEST_F(AgendaFixture, AFailedReadKeepsTheEventsAsStaleAndANewDayZoneOrCalendarEmptiesThem)
{
    events = std::vector{meeting("A", at(10), at(11))};
    MeetingAgendaService& a = make();
    a.refresh(false, false);
    ASSERT_EQ(a.todayEvents().size(), 1u);
    events.reset();
    a.refresh(false, true);
    EXPECT_TRUE(a.isStale());
    EXPECT_EQ(a.todayEvents().size(), 1u);

    // Lost access empties the agenda at once, before any refresh.
    connection->setAccessState(CalendarAccessState::denied);
    EXPECT_TRUE(a.todayEvents().empty());
    connection->setAccessState(CalendarAccessState::fullAccess);
    EXPECT_EQ(a.todayEvents().size(), 1u);

    // After midnight, while busy: the old day is gone and nothing is read.
    events = std::vector{meeting("B", at(10, 0, 0, today.addDays(1)), at(11, 0, 0, today.addDays(1)))};
    clock = at(0, 0, 10, today.addDays(1));
    const int before = reads;
    a.refresh(true, false);
    EXPECT_TRUE(a.todayEvents().empty());
    EXPECT_FALSE(a.isStale());
    EXPECT_EQ(reads, before);
    a.refresh(false, false);
    ASSERT_EQ(a.todayEvents().size(), 1u);
    EXPECT_EQ(a.todayEvents().front().identifier, QStringLiteral("B"));

    // Another zone and another calendar each start afresh.
    zone = QTimeZone(QByteArrayLiteral("America/New_York"));
    EXPECT_TRUE(a.todayEvents().empty());
    a.refresh(false, false);
    EXPECT_EQ(reads, before + 2);
    connection->setSelectedCalendarIdentifier(QStringLiteral("home"));
    EXPECT_TRUE(a.todayEvents().empty());
}

TEST_F(AgendaFixture, TodaysEventsDropDeclinedEmptyAndRepeatedOccurrencesAndSortByStartThenKey)
{
    CalendarEventSnapshot declined = meeting("D", at(9), at(10));
    declined.isDeclined = true;
    CalendarEventSnapshot allDay = meeting("All", Calendar(berlin).startOfDay(at(12)), Calendar(berlin).startOfDay(at(12), 1));
    allDay.isAllDay = true;
    events = std::vector{meeting("Z", at(11), at(12)), meeting("Y", at(11), at(11, 30)), declined,
                         meeting("Empty", at(13), at(13)), meeting("Ended", at(7), at(8)), allDay,
                         meeting("Y", at(11), at(11, 45)), meeting("Yesterday", at(20, 0, 0, today.addDays(-1)), at(23, 0, 0, today.addDays(-1)))};
    MeetingAgendaService& a = make();
    a.refresh(false, false);
    QStringList ids;
    for (const CalendarEventSnapshot& e : a.todayEvents())
        ids << e.identifier;
    EXPECT_EQ(ids, (QStringList{QStringLiteral("All"), QStringLiteral("Ended"), QStringLiteral("Y"), QStringLiteral("Z")}));
}

TEST_F(AgendaFixture, SettingsLoadWithTheirLimitsAndDefaultsAndEveryAssignmentIsWritten)
{
    defaults.setInteger(MeetingAgendaService::rotationSecondsKey, 5);
    defaults.setInteger(MeetingAgendaService::automaticLeadMinutesKey, 45);
    defaults.setString(MeetingAgendaService::displayModeKey, QStringLiteral("sometimes"));
    defaults.setInteger(MeetingAgendaService::startActionKey, 2);
    defaults.setString(MeetingAgendaService::showsTitlesKey, QStringLiteral("no"));
    MeetingAgendaService& a = make();
    EXPECT_EQ(a.menuBarRotationSeconds(), 15);
    EXPECT_EQ(a.automaticLeadMinutes(), 30);
    EXPECT_EQ(a.menuBarDisplayMode(), MenuBarDisplayMode::smart);
    EXPECT_EQ(a.startAction(), MeetingStartAction::none);
    EXPECT_TRUE(a.showsTitles());

    a.setMenuBarRotationSeconds(100);
    EXPECT_EQ(defaults.integerValue(MeetingAgendaService::rotationSecondsKey), 60);
    a.setAutomaticLeadMinutes(45);
    EXPECT_EQ(a.automaticLeadMinutes(), 45);
    EXPECT_EQ(defaults.integerValue(MeetingAgendaService::automaticLeadMinutesKey), 45);
    a.setStartAction(MeetingStartAction::sound);
    EXPECT_EQ(defaults.stringValue(MeetingAgendaService::startActionKey), QStringLiteral("sound"));

    defaults.setInteger(MeetingAgendaService::rotationSecondsKey, 90);
    defaults.setInteger(MeetingAgendaService::automaticLeadMinutesKey, -5);
    MeetingAgendaService again(connection, &defaults, {});
    EXPECT_EQ(again.menuBarRotationSeconds(), 60);
    EXPECT_EQ(again.automaticLeadMinutes(), 0);
    EXPECT_EQ(again.startAction(), MeetingStartAction::sound);
}

TEST_F(AgendaFixture, ClockTextsFollowTheTwentyFourHourSettingInAnyLanguage)
{
    MeetingAgendaService& a = make();
    const Date fivePastTwo = at(14, 5);
    EXPECT_EQ(a.formatTime(fivePastTwo, false), QStringLiteral("14:05"));
    EXPECT_EQ(a.formatTime(fivePastTwo, true), QStringLiteral("14"));
    a.setUses24HourTime(false);
    EXPECT_EQ(a.formatTime(fivePastTwo, false), QStringLiteral("2:05 PM"));
    EXPECT_EQ(a.formatTime(fivePastTwo, true), QStringLiteral("2 PM"));
}

TEST_F(AgendaFixture, AMeetingFiresOnceWhenItsStartFallsBetweenTwoChecksAtMostFortyFiveSecondsApart)
{
    defaults.setString(MeetingAgendaService::startActionKey, QStringLiteral("notification"));
    events = std::vector{meeting("Ten", at(10), at(10, 30))};
    make();
    beat(at(9, 59, 50));
    beat(at(10, 0, 5));
    ASSERT_EQ(notifications.posted.size(), 1u);
    EXPECT_EQ(notifications.posted[0].category, NotificationCategory::meetingStart);
    EXPECT_EQ(notifications.posted[0].title, l10n(u"Ein Meeting steht an"));
    beat(at(10, 0, 20));
    EXPECT_EQ(notifications.posted.size(), 1u);

    // 50 seconds between checks: the start passes, also at the check after.
    events = std::vector{meeting("Eleven", at(11), at(11, 30))};
    beat(at(10, 59, 30));
    beat(at(11, 0, 20));
    beat(at(11, 0, 35));
    EXPECT_EQ(notifications.posted.size(), 1u);

    // Exactly at the previous check: no; exactly at this check: yes.
    events = std::vector{meeting("P", at(12), at(12, 30)), meeting("Q", at(12, 0, 15), at(12, 30))};
    beat(at(12));
    EXPECT_EQ(notifications.posted.size(), 1u);
    beat(at(12, 0, 15));
    EXPECT_EQ(notifications.posted.size(), 2u);
}

TEST_F(AgendaFixture, StartsSeenWhileNothingIsToBeDoneOrTheAgendaIsStaleNeverFireLater)
{
    events = std::vector{meeting("Ten", at(10), at(10, 30)), meeting("Eleven", at(11), at(11, 30))};
    MeetingAgendaService& a = make();
    beat(at(9, 59, 50));
    beat(at(10, 0, 5));
    // Chosen a minute later: the 10:00 meeting is used up.
    clock = at(10, 1);
    a.changeStartAction(MeetingStartAction::notification);
    beat(at(10, 1, 10));
    beat(at(10, 1, 25));
    EXPECT_TRUE(notifications.posted.empty());

    beat(at(10, 59, 50));
    events.reset();
    a.refresh(false, true);
    ASSERT_TRUE(a.isStale());
    beat(at(11, 0, 5));
    events = std::vector{meeting("Ten", at(10), at(10, 30)), meeting("Eleven", at(11), at(11, 30))};
    beat(at(11, 0, 20));
    a.refresh(false, true);
    EXPECT_FALSE(a.isStale());
    beat(at(11, 0, 35));
    EXPECT_TRUE(notifications.posted.empty());
}

TEST_F(AgendaFixture, TwoMeetingsAtOnceGiveOneSoundOrOneNotificationAndAllDayOrDeclinedOnesNone)
{
    CalendarEventSnapshot declined = meeting("Declined", at(11), at(11, 30));
    declined.isDeclined = true;
    CalendarEventSnapshot allDay = meeting("AllDay", at(11), at(12));
    allDay.isAllDay = true;
    events = std::vector{meeting("A", at(10), at(10, 30)), meeting("B", at(10), at(11)), declined, allDay,
                         meeting("Short", at(12, 0, 2), at(12, 0, 8))};
    MeetingAgendaService& a = make();
    a.setStartAction(MeetingStartAction::sound);
    beat(at(9, 59, 50));
    beat(at(10, 0, 5));
    EXPECT_EQ(sounds, 1);
    beat(at(10, 59, 50));
    beat(at(11, 0, 5));
    // A meeting that starts and ends between two checks never fires.
    beat(at(11, 59, 55));
    beat(at(12, 0, 10));
    EXPECT_EQ(sounds, 1);
}

TEST_F(AgendaFixture, TheAutomaticActionOpensTheFirstRecognisedLinkEarlyAndNotifiesOnlyOnceTheOpenerAnswered)
{
    events = std::vector{meeting("Page", at(10), at(11), QStringLiteral("https://intranet.example.com/x")),
                         meeting("Zoom", at(10), at(11, 30), QStringLiteral("Join https://zoom.us/j/123")),
                         meeting("Meet", at(10), at(12), QStringLiteral("https://meet.google.com/abc-defg")),
                         meeting("Later", at(11), at(12), QStringLiteral("https://meet.jit.si/later"))};
    MeetingAgendaService& a = make();
    a.setStartAction(MeetingStartAction::automatic);
    a.setAutomaticLeadMinutes(5);
    beat(at(9, 54, 50));
    EXPECT_TRUE(openings.empty());
    beat(at(9, 55, 5));
    ASSERT_EQ(openings.size(), 1u);
    EXPECT_EQ(openings[0].url, QUrl(QStringLiteral("https://zoom.us/j/123")));
    // The notification waits for the opener's outcome.
    EXPECT_TRUE(notifications.posted.empty());
    openings[0].done(true);
    ASSERT_EQ(notifications.posted.size(), 1u);
    EXPECT_EQ(notifications.posted[0].title, l10n(u"Meeting geöffnet"));
    EXPECT_EQ(a.actionMessage(), l10n(u"%@-Link übergeben.", {QStringLiteral("Zoom")}));

    // A stored lead of 45 opens 30 minutes early; a refused link says so twice.
    a.setAutomaticLeadMinutes(45);
    beat(at(10, 29, 50));
    beat(at(10, 30, 5));
    ASSERT_EQ(openings.size(), 2u);
    EXPECT_EQ(openings[1].url, QUrl(QStringLiteral("https://meet.jit.si/later")));
    openings[1].done(false);
    ASSERT_EQ(notifications.posted.size(), 2u);
    EXPECT_EQ(notifications.posted[1].title, l10n(u"Ein Meeting steht an"));
    EXPECT_EQ(a.actionMessage(), l10n(u"Der Meeting-Link konnte nicht geöffnet werden. Bitte versuche es erneut."));
}

TEST_F(AgendaFixture, TheAutomaticActionIgnoresAnUnrecognisedEventUrl)
{
    CalendarEventSnapshot page = meeting("Page", at(10), at(11));
    page.eventURL = QUrl(QStringLiteral("https://intranet.example.com/event"));
    events = std::vector{page};
    MeetingAgendaService& a = make();
    a.setStartAction(MeetingStartAction::automatic);
    beat(at(9, 59, 50));
    beat(at(10, 0, 5));
    EXPECT_TRUE(openings.empty());
    EXPECT_TRUE(notifications.posted.empty());
    // Joining by hand takes the fallback link.
    a.join(page);
    ASSERT_EQ(openings.size(), 1u);
    EXPECT_EQ(openings[0].url, *page.eventURL);
}

TEST_F(AgendaFixture, JoiningReadsAFreshCopyAndAMeetingGoneMeanwhileIsNotCurrent)
{
    const CalendarEventSnapshot zoom = meeting("Zoom", at(10), at(11), QStringLiteral("https://zoom.us/j/1"));
    events = std::vector{zoom};
    MeetingAgendaService& a = make();
    a.refresh(false, false);
    events = std::vector<CalendarEventSnapshot>{};
    std::optional<bool> result;
    a.join(zoom, [&](bool handed) { result = handed; });
    EXPECT_EQ(result, false);
    EXPECT_TRUE(openings.empty());
    EXPECT_EQ(a.actionMessage(), l10n(u"Der Termin ist nicht mehr aktuell oder hat keinen lesbaren Meeting-Link."));

    // The link comes from the fresh copy, not from the event handed in.
    CalendarEventSnapshot moved = zoom;
    moved.note = QStringLiteral("now https://meet.google.com/new-room");
    events = std::vector{moved};
    result.reset();
    a.join(zoom, [&](bool handed) { result = handed; });
    ASSERT_EQ(openings.size(), 1u);
    EXPECT_EQ(openings[0].url, QUrl(QStringLiteral("https://meet.google.com/new-room")));
    EXPECT_FALSE(result);
    openings[0].done(true);
    EXPECT_EQ(result, true);
    EXPECT_EQ(a.actionMessage(), l10n(u"%@-Link übergeben.", {QStringLiteral("Google Meet")}));
}

TEST_F(AgendaFixture, JoiningABlockOpensOnlyARecognisedLinkFromItsNoteOnToday)
{
    TimeBlock copy;
    copy.id = QUuid::createUuid();
    copy.title = QStringLiteral("Sync");
    copy.startMinute = 600;
    copy.endMinute = 660;
    copy.kind = BlockKind::calendar;
    copy.sourceCalendarIdentifier = QStringLiteral("work");
    copy.sourceEventIdentifier = QStringLiteral("sync");
    copy.calendarLinkState = CalendarLinkState::linked;
    const QString notCurrent = l10n(u"Der Termin ist nicht mehr aktuell oder hat keinen lesbaren Meeting-Link.");
    struct Case {
        const char* name;
        QString note;
        Date day;
        std::optional<QUrl> opened;
    } const cases[] = {
        {"teams link today", QStringLiteral("Dial in: https://teams.live.com/meet/9876543 please"), at(0),
         QUrl(QStringLiteral("https://teams.live.com/meet/9876543"))},
        {"yesterday's copy", QStringLiteral("https://teams.live.com/meet/9876543"), at(0, 0, 0, today.addDays(-1)),
         std::nullopt},
        {"unrecognised link", QStringLiteral("https://example.com/room"), at(0), std::nullopt},
        {"no link", QStringLiteral("agenda"), at(0), std::nullopt},
    };
    // The calendar is not read at all: a block's link needs no access.
    connection->setAccessState(CalendarAccessState::denied);
    MeetingAgendaService& a = make();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openings.clear();
        copy.note = c.note;
        std::optional<bool> result;
        a.joinLocalBlock(copy, c.day, [&](bool handed) { result = handed; });
        EXPECT_EQ(reads, 0);
        if (!c.opened) {
            EXPECT_TRUE(openings.empty());
            EXPECT_EQ(result, false);
            EXPECT_EQ(a.actionMessage(), notCurrent);
            continue;
        }
        ASSERT_EQ(openings.size(), 1u);
        EXPECT_EQ(openings[0].url, *c.opened);
        openings[0].done(true);
        EXPECT_EQ(result, true);
        EXPECT_EQ(a.actionMessage(), l10n(u"%@-Link übergeben.", {QStringLiteral("Microsoft Teams")}));
    }
}

TEST_F(AgendaFixture, ChoosingAnActionThatNotifiesAsksForPermissionAndARefusalLeavesAHint)
{
    notifications.answersAtOnce = false;
    MeetingAgendaService& a = make();
    a.changeStartAction(MeetingStartAction::notification);
    ASSERT_EQ(notifications.pendingPermissions.size(), 1u);
    notifications.pendingPermissions[0](false);
    EXPECT_EQ(a.notificationHint(),
              l10n(u"Mitteilungen sind nicht erlaubt. Bitte in den macOS-Systemeinstellungen aktivieren."));
    // Sound clears the hint and asks nothing.
    a.changeStartAction(MeetingStartAction::sound);
    EXPECT_FALSE(a.notificationHint());
    EXPECT_EQ(notifications.permissionRequests, 1);
    // A refusal that arrives after the action changed to sound leaves no hint.
    a.changeStartAction(MeetingStartAction::automatic);
    a.changeStartAction(MeetingStartAction::sound);
    notifications.pendingPermissions[1](false);
    EXPECT_FALSE(a.notificationHint());
}

// Refused while no notification server ran: the hint goes once notifications are allowed, when
// asked again, when a server appears or when a meeting's notification gets through.
TEST_F(AgendaFixture, ARefusalHintIsLookedAtAgainAndGoesOnceNotificationsAreAllowed)
{
    const QString refused = l10n(u"Mitteilungen sind nicht erlaubt. Bitte in den macOS-Systemeinstellungen aktivieren.");
    notifications.allowed = false;
    events = std::vector{meeting("Ten", at(10), at(10, 30))};
    MeetingAgendaService& a = make();
    a.changeStartAction(MeetingStartAction::notification);
    ASSERT_EQ(a.notificationHint(), refused);
    a.reviewNotificationHint();
    EXPECT_EQ(notifications.permissionRequests, 2);
    EXPECT_EQ(a.notificationHint(), refused);
    notifications.allowed = true;
    a.reviewNotificationHint();
    EXPECT_FALSE(a.notificationHint());
    // Without a hint nothing is asked.
    a.reviewNotificationHint();
    EXPECT_EQ(notifications.permissionRequests, 3);

    notifications.allowed = false;
    a.changeStartAction(MeetingStartAction::automatic);
    ASSERT_EQ(a.notificationHint(), refused);
    notifications.allowed = true;
    notifications.appear();
    EXPECT_FALSE(a.notificationHint());

    notifications.allowed = false;
    a.changeStartAction(MeetingStartAction::notification);
    ASSERT_EQ(a.notificationHint(), refused);
    notifications.allowed = true;
    beat(at(9, 59, 50));
    beat(at(10, 0, 5));
    ASSERT_EQ(notifications.posted.size(), 1u);
    EXPECT_FALSE(a.notificationHint());

    // A hint about a notification that was not shown is not one of permission: it stays.
    notifications.accepts = false;
    events = std::vector{meeting("Eleven", at(11), at(11, 30))};
    a.refresh(false, true);
    beat(at(10, 59, 50));
    beat(at(11, 0, 5));
    const std::optional<QString> notShown = a.notificationHint();
    ASSERT_TRUE(notShown);
    const int asked = notifications.permissionRequests;
    a.reviewNotificationHint();
    EXPECT_EQ(notifications.permissionRequests, asked);
    EXPECT_EQ(a.notificationHint(), notShown);
}

// A refusal seen in one interface language is still one in the next: it shows in the new
// language, and a review or a meeting's notification that gets through takes it back.
TEST_F(AgendaFixture, ARefusalOutlivesALanguageSwitch)
{
    events = std::vector{meeting("Ten", at(10), at(10, 30))};
    MeetingAgendaService& a = make();
    const auto refuseInGerman = [&] {
        AppLocalization::shared().setLanguage(AppLanguage::de);
        notifications.allowed = false;
        a.changeStartAction(MeetingStartAction::notification);
        ASSERT_EQ(a.notificationHint(),
                  QStringLiteral("Mitteilungen sind nicht verfügbar. Bitte prüfe, ob der Mitteilungsdienst des "
                                 "Desktops läuft."));
        AppLocalization::shared().setLanguage(AppLanguage::en);
        notifications.allowed = true;
    };

    refuseInGerman();
    EXPECT_EQ(a.notificationHint(),
              l10n(u"Mitteilungen sind nicht erlaubt. Bitte in den macOS-Systemeinstellungen aktivieren."));
    a.reviewNotificationHint();
    EXPECT_FALSE(a.notificationHint());

    refuseInGerman();
    beat(at(9, 59, 50));
    beat(at(10, 0, 5));
    ASSERT_EQ(notifications.posted.size(), 1u);
    EXPECT_FALSE(a.notificationHint());

    // The hint of a notification that was not shown follows the language too.
    AppLocalization::shared().setLanguage(AppLanguage::de);
    notifications.accepts = false;
    events = std::vector{meeting("Eleven", at(11), at(11, 30))};
    a.refresh(false, true);
    beat(at(10, 59, 50));
    beat(at(11, 0, 5));
    ASSERT_EQ(a.notificationHint(), QStringLiteral("Die Meeting-Benachrichtigung konnte nicht angezeigt werden."));
    AppLocalization::shared().setLanguage(AppLanguage::en);
    EXPECT_EQ(a.notificationHint(), l10n(u"Die Meeting-Benachrichtigung konnte nicht angezeigt werden."));
}

TEST_F(AgendaFixture, ANotificationTheServerRefusesLeavesTheNotShownHint)
{
    notifications.accepts = false;
    events = std::vector{meeting("Ten", at(10), at(10, 30))};
    MeetingAgendaService& a = make();
    a.setStartAction(MeetingStartAction::notification);
    beat(at(9, 59, 50));
    beat(at(10, 0, 5));
    EXPECT_EQ(a.notificationHint(), l10n(u"Die Meeting-Benachrichtigung konnte nicht angezeigt werden."));
    notifications.allowed = false;
    beat(at(10, 0, 20));
    events = std::vector{meeting("Ten", at(10), at(10, 30)), meeting("Later", at(10, 0, 30), at(11))};
    a.refresh(false, true);
    beat(at(10, 0, 35));
    EXPECT_EQ(a.notificationHint(),
              l10n(u"Mitteilungen sind nicht erlaubt. Bitte in den macOS-Systemeinstellungen aktivieren."));
}

TEST(CalendarAgenda, RunningAndUpcomingSplitAtNowWithoutAllDayOrEndedEvents)
{
    const Date now = at(10);
    CalendarEventSnapshot allDay = meeting("All", at(0), at(23));
    allDay.isAllDay = true;
    const CalendarAgenda agenda({meeting("Later", at(11), at(12)), meeting("Now", at(10), at(10, 30)),
                                 meeting("EndsNow", at(9), at(10)), allDay, meeting("B", at(9, 30), at(10, 30)),
                                 meeting("A", at(9, 30), at(10, 30)), meeting("A", at(9, 30), at(11))},
                                now);
    QStringList running;
    for (const CalendarEventSnapshot& e : agenda.running)
        running << e.identifier + u'-' + QString::number(e.endDate.secondsSince(at(10)));
    EXPECT_EQ(running, (QStringList{QStringLiteral("A-1800"), QStringLiteral("B-1800"), QStringLiteral("Now-1800")}));
    ASSERT_EQ(agenda.upcoming.size(), 1u);
    EXPECT_EQ(agenda.upcoming[0].identifier, QStringLiteral("Later"));
}

TEST(CalendarEventSnapshot, TheAgendaKeyAndTheMenuTitle)
{
    ScopedLanguage german(AppLanguage::de);
    CalendarEventSnapshot e = meeting("X1", Date{1762646400.0}, Date{1762650000.0});
    EXPECT_EQ(e.agendaIdentifier(), QStringLiteral("X1@1762646400.0"));
    e.title = QStringLiteral(" Team  sync\nweekly ");
    EXPECT_EQ(e.menuTitle(), QStringLiteral("Team sync weekly"));
    e.title = QStringLiteral(" \n\t ");
    EXPECT_EQ(e.menuTitle(), l10n(u"Kalendertermin"));
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
