/*
 * Checks which text the menu bar label shows for a given store, meeting list and time. beat()
 * takes a moment and returns the label's text for it; reading text() directly instead checks that
 * a settings or store change alone has updated the label. A pending reminder comes first, then the
 * introduction, then the display mode with its day status, facts and meetings. The smart mode's
 * turns depend on the time itself, so those tests choose their moments by tick number.
 */
#include "menubar/LaunchAwareMenuLabel.h"

#include "domain/features/ReminderDecision.h"
#include "foundation/core/Unicode.h"
#include "menubar/MenuBarFixture.h"
#include "menubar/model/MenuWorklogStatus.h"
#include "onboarding/model/OnboardingState.h"
#include "store/WorklogStoreIntroduction.h"
#include "store/WorklogStoreReminders.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test::menubar;

TEST_F(LabelFixture, APendingReminderWinsOverEverythingUnlessRemindersAreOff)
{
    setBlocks({block(1, 600, 700)});
    ReminderDecision decision;
    decision.day = Calendar(berlin).startOfDay(wednesday);
    decision.slot.startMinute = 540;
    decision.slot.endMinute = 565;
    storeReminders(*store).setReminderNotice(decision);
    meetings->setMenuBarDisplayMode(MenuBarDisplayMode::appName);
    // The spy listens from before reminders are enabled, so the count of one below also proves
    // that the disabled phase sent no signal.
    QSignalSpy statusChanges(label.get(), &LaunchAwareMenuLabel::reminderStatusChanged);
    EXPECT_EQ(beat(at(11, 5)), QStringLiteral("KavelWorklog")); // reminders are off by default
    EXPECT_FALSE(label->reminderStatus());

    ReminderSettings settings = storeReminders(*store).reminderSettings();
    settings.enabled = true;
    storeReminders(*store).setReminderSettings(settings);
    // The open slot runs from 540 to 565, which gives the 25 minutes in the text.
    const QString gap = QStringLiteral("\u25CF ") + l10n(u"%@ Min. offen", {QStringLiteral("25")});
    EXPECT_EQ(label->text(), gap);
    EXPECT_EQ(label->reminderStatus(), gap);
    EXPECT_EQ(statusChanges.count(), 1);

    // A presented introduction has a label text of its own. The reminder must keep covering it
    // here, and it appears only once the notice is removed further down.
    auto intro = std::make_shared<OnboardingState>(nullptr);
    intro->setIsPresented(true);
    storeIntroduction(*store).setIntroduction(intro);
    EXPECT_EQ(label->text(), gap);

    // For this kind the wording no longer depends on the slot's minutes. The block is made only
    // for its id.
    decision.slot.kind = OpenSlotKind::calendarReview({block(1, 0, 0).id});
    storeReminders(*store).setReminderNotice(decision);
    EXPECT_EQ(label->text(), QStringLiteral("\u25CF ") + l10n(u"Termin prüfen"));

    storeReminders(*store).setReminderNotice(std::nullopt);
    EXPECT_EQ(label->text(), QStringLiteral("KavelWorklog · Practice"));
    EXPECT_FALSE(label->reminderStatus());

    // The language is read again when it changes.
    storeReminders(*store).setReminderNotice(decision);
    const QString inFrench = label->text();
    AppLocalization::shared().setLanguage(AppLanguage::pl);
    EXPECT_EQ(label->text(), QStringLiteral("\u25CF ") + l10n(u"Termin prüfen"));
    // Proves that the two translations differ; were they equal, the check above would pass even
    // with a stale label.
    EXPECT_NE(label->text(), inFrench);
}

TEST_F(LabelFixture, StatusFollowsTheDayCoverageWithoutFacts)
{
    const QString question = l10n(u"Was machst du gerade?");
    const QString nothing = l10n(u"Heute noch nichts protokolliert");
    // 11:05 is minute 665, so a block from 600 to 700 has 35 minutes left, which is the figure
    // shown. A block that ended at 600 leaves working time uncovered and brings the question. A
    // planned block does not count as work done, and a pause does not bring the question. Outside
    // working hours or on a day off, the text depends only on whether anything was worked.
    struct Case {
        const char* name;
        std::vector<TimeBlock> blocks;
        Date now;
        QString expected;
    } const cases[] = {
        {"activity", {block(1, 600, 700)}, at(11, 5), unicode::isolated(u"Block 1") + QStringLiteral(" \u00B7 35 min")},
        {"working hours, nothing at now", {block(1, 480, 600)}, at(11, 5), question},
        {"planned block covers now", {block(1, 600, 700, BlockKind::planned)}, at(11, 5), nothing},
        {"pause covers now after work",
         {block(1, 480, 600), block(2, 600, 700, BlockKind::pause)},
         at(11, 5),
         QStringLiteral("KavelWorklog")},
        {"outside hours, nothing worked", {}, at(19), nothing},
        {"outside hours, worked", {block(1, 480, 600)}, at(19), QStringLiteral("KavelWorklog")},
        {"day off, nothing worked", {}, at(11, 5, 0, saturday), nothing},
        {"day off, worked", {block(1, 480, 600)}, at(11, 5, 0, saturday), QStringLiteral("KavelWorklog")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The blocks go on the local day of the case's own time; the Saturday cases would
        // otherwise find an empty day.
        setBlocks(c.blocks, Calendar(berlin).localDate(c.now));
        EXPECT_EQ(beat(c.now), c.expected);
    }
}

TEST_F(LabelFixture, SmartModeShowsTheMeetingTwoPeriodsInThreeAndRotatesFacts)
{
    // One block covers all 1440 minutes, so the status part names the same activity at every tick.
    setBlocks({block(1, 0, 1440)});
    const QString title = unicode::isolated(u"Block 1") + QStringLiteral(" \u00B7 ");
    // Ticks of 15 s, taken at whole multiples of the period from 2001 on.
    const std::int64_t base = static_cast<std::int64_t>(at(11, 0).seconds) / 15 / 3 * 3 + 3;
    // The base is rounded down to a multiple of 3 and moved on by 3, so it starts a full turn
    // after 11:00: tick 1000 gives 333 * 3 + 3 = 1002. The meeting starts 40 ticks of 15 seconds
    // later, 600 seconds, hence the 10 minutes expected next.
    events = std::vector{meeting("Planning", tickStart(base + 40, 15), tickStart(base + 80, 15))};
    EXPECT_TRUE(beat(tickStart(base, 15)).startsWith(l10n(u"In %@ Min.", {QStringLiteral("10")})));
    EXPECT_TRUE(beat(tickStart(base + 1, 15)).contains(QStringLiteral("Planning")));
    EXPECT_TRUE(beat(tickStart(base + 2, 15)).startsWith(title));

    // A rotation below 15 seconds behaves as 15.
    meetings->setMenuBarRotationSeconds(5);
    // The moment is chosen to tell the two periods apart. Counted in real 5-second ticks it would
    // be number 3 * (base + 2), a multiple of 3 and so a meeting turn; the status shows only if 15
    // seconds still apply.
    EXPECT_TRUE(beat(tickStart(base + 2, 15)).startsWith(title));

    // Facts on: each status period moves one fact on; the meeting count is the last fact.
    meetings->setShowsDailyFacts(true);
    // Offsets 2, 5, 8, 11 and 14 all leave remainder 2 when divided by 3, so every sample falls on
    // a status turn.
    const QString fact0 = beat(tickStart(base + 2, 15));
    const QString fact1 = beat(tickStart(base + 5, 15));
    const QString fact2 = beat(tickStart(base + 8, 15));
    const QStringList seen{fact0, fact1, fact2, beat(tickStart(base + 11, 15)), beat(tickStart(base + 14, 15))};
    EXPECT_TRUE(seen.contains(l10n(u"Heute steht noch 1 Termin an"))) << seen.join(u'|').toStdString();
    // The plain status stays part of the rotation and is not pushed out by the facts.
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [&](const QString& s) { return s.startsWith(title); }));
    EXPECT_NE(fact0, fact1);
    EXPECT_NE(fact1, fact2);
    // Offset 3 starts a new turn, which belongs to the meeting again even with facts on.
    EXPECT_TRUE(beat(tickStart(base + 3, 15)).contains(QStringLiteral("Planning")));

    // A period of 60 seconds: the meeting holds for two minutes, then the status for one.
    meetings->setShowsDailyFacts(false);
    meetings->setMenuBarRotationSeconds(60);
    // The same rounding as for the base above, now in ticks of one minute.
    const std::int64_t minuteTick = static_cast<std::int64_t>(at(11, 0).seconds) / 60 / 3 * 3 + 3;
    events = std::vector{meeting("Planning", tickStart(minuteTick + 10, 60), tickStart(minuteTick + 20, 60))};
    // This is the last second of the second minute, where the meeting must still hold. One second
    // later the third tick begins and the status takes over.
    EXPECT_TRUE(beat(Date{tickStart(minuteTick + 1, 60).seconds + 59}).contains(QStringLiteral("Planning")));
    EXPECT_TRUE(beat(tickStart(minuteTick + 2, 60)).startsWith(title));
}

TEST_F(LabelFixture, OtherModes)
{
    setBlocks({block(1, 600, 700)});
    meetings->setShowsDailyFacts(true);
    meetings->setMenuBarDisplayMode(MenuBarDisplayMode::worklog);
    EXPECT_EQ(beat(at(11, 5)), unicode::isolated(u"Block 1") + QStringLiteral(" \u00B7 35 min"));
    // Fifteen seconds on, one full tick, the text is unchanged: this mode does not rotate, even
    // with facts enabled.
    EXPECT_EQ(beat(at(11, 5, 15)), unicode::isolated(u"Block 1") + QStringLiteral(" \u00B7 35 min"));
    meetings->setMenuBarDisplayMode(MenuBarDisplayMode::appName);
    EXPECT_EQ(label->text(), QStringLiteral("KavelWorklog"));

    meetings->setMenuBarDisplayMode(MenuBarDisplayMode::nextMeeting);
    EXPECT_EQ(beat(at(11, 5)), l10n(u"Heute keine weiteren Termine"));
    // No list at all means that the calendar could not be read, which has its own message,
    // distinct from having no further meetings.
    events = std::nullopt;
    EXPECT_EQ(beat(at(11, 6)), l10n(u"Kalender derzeit nicht verfügbar"));
    events = std::vector{meeting("Planning", at(12), at(13))};
    EXPECT_EQ(beat(at(11, 7)), MenuWorklogStatus::meetingTitle(CalendarAgenda(*events, at(11, 7)), at(11, 7), true, false));
    calendars->setSelectedCalendarIdentifier(std::nullopt);
    EXPECT_EQ(label->text(), l10n(u"Kein Kalender verbunden"));
    // The selection is restored first, so the denied access alone has to bring back the same text
    // as a missing calendar.
    calendars->setSelectedCalendarIdentifier(QStringLiteral("work"));
    calendars->setAccessState(CalendarAccessState::denied);
    EXPECT_EQ(label->text(), l10n(u"Kein Kalender verbunden"));
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
