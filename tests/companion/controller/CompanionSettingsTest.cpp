/*
 * Checks how the companion's settings are read, written and announced, and how its session lists
 * follow from the journal and the selection. The settings are gathered into one comparable value,
 * and a second controller built on the same defaults shows what was really stored. Stored values
 * may have the wrong type, and the settings differ in whether they convert such a value or fall
 * back to their default.
 */
#include "companion/controller/ControllerTestSupport.h"

#include "store/WorklogStoreCompanion.h"

#include <QSignalSpy>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;

using Settings = ControllerFixture;

struct Read {
    // read() and the expected values fill these fields by position. All seven flags are bool, so a
    // changed order would still compile and compare the wrong settings.
    bool compact, pinned, motivation, introduction, characterVisible, gentlePrompts, desktopEnabled;
    CompanionCalendarMode mode;
    friend bool operator==(const Read&, const Read&) = default;
};

Read read(const CompanionController& c)
{
    return {c.compact(), c.pinned(), c.motivation(), c.introduction(), c.characterVisible(), c.gentlePrompts(),
            c.desktopEnabled(), c.calendarMode()};
}

TEST_F(Settings, MissingOrForeignValuesReadAsTheirDefaults)
{
    const Read standard{false, true, true, true, true, true, false, CompanionCalendarMode::suggest};
    // No settings store at all has to give the same result as one in which nothing is set.
    EXPECT_EQ(read(make(true, false, nullptr)), standard);
    EXPECT_EQ(read(make(true, false, &defaults)), standard);
    EXPECT_EQ(controller->area(), 1);

    // The three converted flags follow the Boolean conversion; the other four count only as
    // Booleans; the mode only as one of its exact texts.
    defaults.setInteger(CompanionController::compactKey, 1);
    // This key is the opposite of its getter: the text YES converts to true, and introduction()
    // then reads false. The text "nein" for the desktop flag converts to false.
    defaults.setString(CompanionController::introducedKey, QStringLiteral("YES"));
    defaults.setString(CompanionController::desktopEnabledKey, QStringLiteral("nein"));
    // Neither the text "false" nor the integer 0 is a Boolean, so pinned and motivation keep their
    // default true. A conversion would have turned both off.
    defaults.setString(CompanionController::pinnedKey, QStringLiteral("false"));
    defaults.setInteger(CompanionController::motivationKey, 0);
    defaults.setBool(CompanionController::gentlePromptsKey, false);
    // The capital letter is enough to miss the exact text, so the mode stays at suggest until the
    // lower-case spelling is stored below.
    defaults.setString(CompanionController::calendarModeKey, QStringLiteral("Automatic"));
    EXPECT_EQ(read(make(true, false, &defaults)),
              (Read{true, true, true, false, true, false, false, CompanionCalendarMode::suggest}));
    defaults.setString(CompanionController::calendarModeKey, QStringLiteral("automatic"));
    // The fraction counts as true, so it must not be cut to the integer 0 on its way to a Boolean.
    defaults.setDouble(CompanionController::desktopEnabledKey, 0.5);
    EXPECT_EQ(read(make(true, false, &defaults)),
              (Read{true, true, true, false, true, false, true, CompanionCalendarMode::automatic}));
}

TEST_F(Settings, EveryAssignmentWritesItsKeyButOnlyAChangeIsAnnounced)
{
    CompanionController& c = make(true, false, &defaults);
    QSignalSpy spy(&c, &CompanionController::changed);
    c.setCompact(false);
    EXPECT_EQ(defaults.boolValue(CompanionController::compactKey), false) << "written although unchanged";
    EXPECT_EQ(spy.count(), 0);
    c.setCompact(true);
    c.setPinned(false);
    c.setMotivation(false);
    c.setCharacterVisible(false);
    c.setGentlePrompts(false);
    c.setDesktopEnabled(true);
    c.setCalendarMode(CompanionCalendarMode::off);
    // Seven assignments changed a value and gave one signal each; the first setCompact(false)
    // matched the default and is not among them.
    EXPECT_EQ(spy.count(), 7);
    EXPECT_EQ(defaults.stringValue(CompanionController::calendarModeKey), QStringLiteral("off"));
    // Copied before the next make() builds another controller, after which c is no longer used.
    const Read written = read(c);
    EXPECT_EQ(read(make(true, false, &defaults)), written);
}

TEST_F(Settings, ASwitchedOffCompanionStillKeepsItsSettings)
{
    CompanionController& c = make(false, true, &defaults);
    // The disabled companion still writes its settings; what it leaves out is the hook in the
    // store.
    c.setDesktopEnabled(true);
    EXPECT_EQ(defaults.boolValue(CompanionController::desktopEnabledKey), true);
    EXPECT_FALSE(storeCompanion(*store).openCompanion());
}

TEST_F(Settings, ListsFollowTheJournalAndTheSelection)
{
    CompanionController& c = make();
    EXPECT_FALSE(c.active());
    EXPECT_FALSE(c.session());
    EXPECT_TRUE(c.pending().empty());
    EXPECT_TRUE(c.reviews().empty());

    CompanionSession ready = reviewSession({}, 1);
    ready.phase = CompanionPhase::ready;
    CompanionSession first = reviewSession({interval(1, at(today, 8), at(today, 9))}, 2);
    // A paused session ends in an open pause interval. It still counts as live, so it is the
    // active one and appears in neither list.
    CompanionSession paused = reviewSession({interval(2, at(today, 9), at(today, 9, 10)),
                                             interval(3, at(today, 9, 10), std::nullopt, true)},
                                            3);
    paused.phase = CompanionPhase::paused;
    // Earlier in the day than the first session but later in the journal, which shows below that
    // the lists keep the journal's order and do not sort by time.
    CompanionSession second = reviewSession({interval(4, at(today, 7), at(today, 7, 30))}, 4);
    storeCompanion(*store).setCompanionJournal(CompanionJournal{1, {ready, first, paused, second}});

    const auto ids = [](const std::vector<CompanionSession>& list) {
        std::vector<QUuid> out;
        for (const CompanionSession& s : list)
            out.push_back(s.id);
        return out;
    };
    EXPECT_EQ(c.active()->id, paused.id);
    // Nothing is selected yet, so pending holds every session that is not live, the ready one
    // included, while reviews takes only those in review.
    EXPECT_EQ(ids(c.pending()), (std::vector<QUuid>{ready.id, first.id, second.id}));
    EXPECT_EQ(ids(c.reviews()), (std::vector<QUuid>{first.id, second.id}));
    c.select(first.id);
    EXPECT_EQ(c.session()->id, first.id);
    // The selected session drops out of pending but stays in reviews.
    EXPECT_EQ(ids(c.pending()), (std::vector<QUuid>{ready.id, second.id}));
    EXPECT_EQ(ids(c.reviews()), (std::vector<QUuid>{first.id, second.id}));
    // An id that is not in the journal gives no session at all; there is no fallback to another
    // one.
    c.select(QUuid::createUuid());
    EXPECT_FALSE(c.session());
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
