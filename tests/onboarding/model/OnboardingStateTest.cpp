/*
 * Checks OnboardingState through its public setters, its signals and what it leaves in the
 * Defaults store. Data goes both ways: a store is seeded and a state built on it to see what
 * loading accepts, or a state is driven and the store, or a second state on the same store, is
 * read back. Stations are the indexes 0 to 3, and numbers outside that range are clamped for the
 * current station but dropped from the completed and skipped sets. Presentation is kept apart from
 * the stored status, so a reload brings back progress without opening the introduction.
 */
#include "onboarding/model/OnboardingState.h"

#include "support/TestSupport.h"
#include "foundation/l10n/Defaults.h"

#include <QSignalSpy>
#include <QVariantList>

#include <map>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

// In-memory defaults that count the writes per key, so that a rewrite of the same value shows.
class CountingDefaults final : public Defaults {
public:
    QVariant value(const QString& key) const override { return m_store.value(key); }
    void setValue(const QString& key, const QVariant& value) override
    {
        ++writes[key];
        m_store.setValue(key, value);
    }
    void remove(const QString& key) override
    {
        ++writes[key];
        m_store.remove(key);
    }
    QStringList keys() const override { return m_store.keys(); }

    // Reading with operator[] inserts a zero for a missing key, so a test that checks the size or
    // emptiness of the map must not first ask for a key that was not written.
    std::map<QString, int> writes;

private:
    MemoryDefaults m_store;
};

// Elements are stored as qlonglong because loading rejects a whole array that holds a text,
// fractional or Boolean element.
QVariantList integers(std::initializer_list<qlonglong> values)
{
    QVariantList list;
    for (qlonglong v : values)
        list.append(QVariant(v));
    return list;
}

// A missing key and a stored empty array both come back as an empty set. A test that must tell
// them apart has to compare arrayValue itself.
std::set<int> storedSet(const Defaults& defaults, const QString& key)
{
    std::set<int> out;
    for (const QVariant& v : defaults.arrayValue(key).value_or(QVariantList{}))
        out.insert(int(v.toLongLong()));
    return out;
}

// A null store is a supported state: values start empty or zero, and the setters work in memory
// alone.
TEST(OnboardingState, WithoutDefaultsStartsFreshAndStillWorks)
{
    OnboardingState state(nullptr);
    EXPECT_FALSE(state.status());
    EXPECT_EQ(state.station(), 0);
    EXPECT_TRUE(state.completed().empty());
    EXPECT_TRUE(state.skipped().empty());
    EXPECT_FALSE(state.isPresented());

    state.show();
    state.setStation(2);
    // True means skipped, so station 2 goes into the skipped set; false would put it into the
    // completed set.
    state.record(true);
    EXPECT_EQ(state.status(), OnboardingState::startedStatus);
    EXPECT_TRUE(state.isPresented());
    EXPECT_EQ(state.skipped(), std::set<int>{2});
    state.complete();
    EXPECT_EQ(state.status(), OnboardingState::completeStatus);
    EXPECT_EQ(state.defaults(), nullptr);
}

// The constructor loads and clamps: 7 becomes 3 and -2 becomes 0. A missing value or the text "2"
// falls back to 0, since text is not converted to a number.
TEST(OnboardingState, LoadingRepairsTheStationAndWritesItBack)
{
    struct Row {
        const char* name;
        std::optional<QVariant> stored;
        int expected;
    };
    const Row rows[] = {
        {"too high", QVariant(qlonglong(7)), 3},
        {"negative", QVariant(qlonglong(-2)), 0},
        {"in range", QVariant(qlonglong(2)), 2},
        {"absent", std::nullopt, 0},
        {"not an integer", QVariant(QStringLiteral("2")), 0},
    };
    for (const Row& r : rows) {
        CountingDefaults defaults;
        if (r.stored)
            defaults.setValue(OnboardingState::stationKey, *r.stored);
        // Seeding the store was itself a write, so the counts start again before the constructor
        // runs.
        defaults.writes.clear();
        OnboardingState state(&defaults);
        EXPECT_EQ(state.station(), r.expected) << r.name;
        EXPECT_EQ(defaults.integerValue(OnboardingState::stationKey), r.expected) << r.name;
        // One write is expected even for the row that was already in range, so loading stores the
        // station whether or not it had to be repaired.
        EXPECT_EQ(defaults.writes[OnboardingState::stationKey], 1) << r.name;
        EXPECT_EQ(defaults.writes.size(), 1u) << r.name << ": loading writes nothing else";
    }
}

// Two kinds of bad data are treated differently. An integer outside 0 to 3 is dropped by itself,
// so {0, 2, 5, -1} gives {0, 2}, while one element of the wrong type empties the whole set, even
// with a good 1 beside it.
TEST(OnboardingState, LoadingKeepsOnlyStationIndexesAndRejectsMalformedArrays)
{
    struct Row {
        const char* name;
        QVariant stored;
        std::set<int> expected;
    };
    const Row rows[] = {
        {"out-of-range values dropped", integers({0, 2, 5, -1}), {0, 2}},
        {"duplicates collapse", integers({3, 3, 1}), {1, 3}},
        {"a text element spoils the array",
         QVariant(QVariantList{QVariant(qlonglong(1)), QVariant(QStringLiteral("2"))}), {}},
        {"a fractional element spoils the array", QVariant(QVariantList{QVariant(qlonglong(1)), QVariant(2.0)}), {}},
        {"a Boolean element spoils the array", QVariant(QVariantList{QVariant(true)}), {}},
        {"not an array", QVariant(QStringLiteral("0,1")), {}},
    };
    for (const Row& r : rows) {
        MemoryDefaults defaults;
        defaults.setValue(OnboardingState::completedKey, r.stored);
        defaults.setValue(OnboardingState::skippedKey, r.stored);
        // A valid status next to the bad arrays shows that rejecting them does not discard the
        // rest of the stored progress.
        defaults.setString(OnboardingState::statusKey, QStringLiteral("started"));
        OnboardingState state(&defaults);
        EXPECT_EQ(state.completed(), r.expected) << r.name;
        EXPECT_EQ(state.skipped(), r.expected) << r.name;
        EXPECT_EQ(state.status(), QStringLiteral("started")) << r.name;
    }
}

TEST(OnboardingState, ShowPresentsResumesAndNeverReopensAFinishedStatus)
{
    MemoryDefaults defaults;
    defaults.setInteger(OnboardingState::stationKey, 2);
    defaults.setValue(OnboardingState::completedKey, integers({0, 1}));
    OnboardingState state(&defaults);
    // Both flags are raised first so that their being false after show() proves a reset and not
    // just their initial value.
    state.setActive(true);
    state.setExitRequested(true);

    state.show();
    EXPECT_TRUE(state.isPresented());
    EXPECT_FALSE(state.active());
    EXPECT_FALSE(state.exitRequested());
    EXPECT_EQ(state.status(), OnboardingState::startedStatus);
    EXPECT_EQ(defaults.stringValue(OnboardingState::statusKey), OnboardingState::startedStatus);
    EXPECT_EQ(state.station(), 2) << "a second showing resumes where the user left off";
    EXPECT_EQ(state.completed(), (std::set<int>{0, 1}));

    // While presented, show() changes nothing at all.
    state.setExitRequested(true);
    // The spy is attached after the flag is set, so a signal counted here could come only from the
    // second show().
    QSignalSpy exit(&state, &OnboardingState::exitRequestedChanged);
    state.show();
    EXPECT_TRUE(state.exitRequested());
    EXPECT_EQ(exit.count(), 0);

    state.complete();
    EXPECT_FALSE(state.isPresented());
    EXPECT_EQ(defaults.stringValue(OnboardingState::statusKey), OnboardingState::completeStatus);
    // Showing again after completion opens the introduction but leaves the status complete, in
    // memory and in the store. Going back to started would lose the fact that the user had
    // finished.
    state.show();
    EXPECT_TRUE(state.isPresented());
    EXPECT_EQ(state.status(), OnboardingState::completeStatus);
    EXPECT_EQ(defaults.stringValue(OnboardingState::statusKey), OnboardingState::completeStatus);

    OnboardingState reloaded(&defaults);
    EXPECT_EQ(reloaded.status(), OnboardingState::completeStatus);
    EXPECT_FALSE(reloaded.isPresented()) << "a stored status does not reopen the introduction";
}

// Recording a station moves it: adding it to one set takes it out of the other. Both arrays are
// then stored, since writing just the changed one could leave the station in both after a reload.
TEST(OnboardingState, RecordKeepsAStationInExactlyOneSetAndStoresBoth)
{
    CountingDefaults defaults;
    OnboardingState state(&defaults);
    state.setStation(1);
    state.record(false);
    EXPECT_EQ(state.completed(), std::set<int>{1});
    EXPECT_EQ(storedSet(defaults, OnboardingState::completedKey), std::set<int>{1});
    // Loading writes the station key alone, so this single write of the skipped set comes from
    // record(false), although that set did not change.
    EXPECT_EQ(defaults.writes[OnboardingState::skippedKey], 1) << "both sets are written every time";

    state.record(true);
    EXPECT_TRUE(state.completed().empty());
    EXPECT_EQ(state.skipped(), std::set<int>{1});
    EXPECT_EQ(state.station(), 1);
    EXPECT_TRUE(storedSet(defaults, OnboardingState::completedKey).empty());
    EXPECT_EQ(storedSet(defaults, OnboardingState::skippedKey), std::set<int>{1});

    state.setStation(3);
    state.record(false);
    // Station 3 was completed and station 1 skipped earlier, so the second state must find both
    // entries and not just the last one recorded.
    OnboardingState reloaded(&defaults);
    EXPECT_EQ(reloaded.completed(), std::set<int>{3});
    EXPECT_EQ(reloaded.skipped(), std::set<int>{1});
    EXPECT_EQ(reloaded.station(), 3);
}

TEST(OnboardingState, RestartProgressClearsAndStoresEmptySets)
{
    MemoryDefaults defaults;
    OnboardingState state(&defaults);
    state.setStation(2);
    state.record(false);
    state.setStation(3);
    state.record(true);

    state.restartProgress();
    EXPECT_EQ(state.station(), 0);
    EXPECT_TRUE(state.completed().empty());
    EXPECT_TRUE(state.skipped().empty());
    EXPECT_EQ(defaults.integerValue(OnboardingState::stationKey), 0);
    // The comparison is with a present but empty list, so a removed key would fail here:
    // restarting must store empty arrays.
    EXPECT_EQ(defaults.arrayValue(OnboardingState::completedKey), QVariantList{});
    EXPECT_EQ(defaults.arrayValue(OnboardingState::skippedKey), QVariantList{});
}

// Storing and signalling follow different rules: a call with the same station writes again, but
// stationChanged fires only when the clamped value differs from the current one.
TEST(OnboardingState, StationSetterClampsRewritesAndSignalsOnlyChanges)
{
    CountingDefaults defaults;
    OnboardingState state(&defaults);
    QSignalSpy changed(&state, &OnboardingState::stationChanged);
    defaults.writes.clear();

    state.setStation(0);
    state.setStation(0);
    EXPECT_EQ(defaults.writes[OnboardingState::stationKey], 2) << "the same station is written again";
    EXPECT_EQ(changed.count(), 0);

    state.setStation(9);
    EXPECT_EQ(state.station(), 3);
    EXPECT_EQ(defaults.integerValue(OnboardingState::stationKey), 3);
    state.setStation(std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(state.station(), 0);
    // The two changes are 0 to 3, from the clamped 9, and 3 to 0, from the clamped minimum. The
    // two earlier calls with 0 add nothing.
    EXPECT_EQ(changed.count(), 2);
}

// Unlike setStation() and record(), these setters change memory alone, so a caller that uses them
// directly must not expect the values to survive a reload.
TEST(OnboardingState, PlainSettersStoreWithoutPersisting)
{
    CountingDefaults defaults;
    OnboardingState state(&defaults);
    defaults.writes.clear();
    QSignalSpy presented(&state, &OnboardingState::isPresentedChanged);

    state.setStatus(QStringLiteral("complete"));
    state.setIsPresented(true);
    state.setIsPresented(true);
    // The setter filters as loading does: 4 and -3 are no station indexes and are dropped.
    state.setCompleted({0, 1, 4, -3});
    state.setSkipped({2});
    state.setOverview(true);
    EXPECT_TRUE(defaults.writes.empty());
    EXPECT_EQ(presented.count(), 1);
    EXPECT_EQ(state.completed(), (std::set<int>{0, 1})) << "only station indexes are kept";
    EXPECT_EQ(state.key(), QStringLiteral("KavelWorklog.onboarding.v1"));
}

// The seconds of the stations not completed are summed and rounded up to minutes, with one minute
// as the lowest answer. The rows imply 15, 40, 60 and 15 seconds for stations 0 to 3: with station
// 1 done, 130 - 40 = 90 seconds, which reads as 2 minutes.
TEST(OnboardingState, RemainingMinutesCountsStationsNotCompleted)
{
    struct Row {
        std::set<int> completed;
        std::set<int> skipped;
        std::int64_t minutes;
    };
    const Row rows[] = {
        {{}, {}, 3},             // 130 s
        {{0}, {}, 2},            // 115 s
        {{0, 1, 2}, {}, 1},      // 15 s
        {{0, 1, 2, 3}, {}, 1},   // nothing left still reads one minute
        {{1}, {0, 2, 3}, 2},     // skipped stations still count: 90 s
        {{2}, {}, 2},            // 70 s
    };
    for (const Row& r : rows) {
        OnboardingState state(nullptr);
        state.setCompleted(r.completed);
        state.setSkipped(r.skipped);
        EXPECT_EQ(state.remainingMinutes(), r.minutes) << "completed " << r.completed.size();
    }
}

} // namespace
} // namespace kavel
