/*
 * Checks the record that keeps nine fields of a WorklogSnapshot apart from its table contents. The
 * tests take the record from a snapshot with from, send it through JSON, and write it into another
 * snapshot with applyTo. Decoding must insist on reminders, accept the other fields as absent, and
 * reject values of the wrong shape.
 */
#include "persistence/StoredSnapshotMetadata.h"

#include "PersistenceTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;

TEST(StoredSnapshotMetadata, OnlyRemindersGiveTheObjectWithTheSingleKey)
{
    WorklogSnapshot s;
    s.reminders.interval = 15;
    const QJsonObject o = StoredSnapshotMetadata::from(s).toJson();
    EXPECT_EQ(o.keys(), QStringList{QStringLiteral("reminders")});
    EXPECT_EQ(ReminderSettings::fromJson(o.value(QStringLiteral("reminders"))), s.reminders);
}

TEST(StoredSnapshotMetadata, CarriesTheNineFieldsIntoASnapshotAndBackUnchanged)
{
    const WorklogSnapshot full = fullSnapshot();
    const StoredSnapshotMetadata m = StoredSnapshotMetadata::from(full);
    EXPECT_EQ(StoredSnapshotMetadata::fromJson(json::parse(json::compact(m.toJson()))), m);
    // All nine keys being present shows that the round trip above compared filled fields and not
    // absent ones.
    EXPECT_EQ(m.toJson().size(), 9);

    // Into a snapshot that has other table contents: the nine fields are replaced, absent ones too,
    // and the five table fields stay.
    WorklogSnapshot target;
    target.days[midnight("Europe/Berlin", 2025, 5, 5)] = {makeBlock(1, 480, 540)};
    target.coreStartMinute = 420;
    // This zone has to disappear: the expected snapshot starts from full and so carries full's
    // zone.
    target.dayTimeZoneIdentifier = QStringLiteral("Asia/Tokyo");
    m.applyTo(target);
    WorklogSnapshot expected = full;
    expected.days = target.days;
    expected.quickTemplates = {};
    expected.coreStartMinute = 420;
    // The target never set its end minute, so the default must survive and not full's value.
    expected.coreEndMinute = WorklogSnapshot().coreEndMinute;
    expected.calendarSuppressions = {};
    EXPECT_EQ(target, expected);

    WorklogSnapshot cleared = full;
    // The opposite direction: absent fields in the record must clear filled ones in the snapshot.
    // Skipping absent fields would leave the old zone, journal and schedules behind.
    StoredSnapshotMetadata::from(WorklogSnapshot()).applyTo(cleared);
    EXPECT_FALSE(cleared.dayTimeZoneIdentifier);
    EXPECT_FALSE(cleared.companionJournal);
    EXPECT_FALSE(cleared.workSchedules);
    EXPECT_EQ(cleared.days, full.days);
}

TEST(StoredSnapshotMetadata, ReadsOnlyRemindersAsRequired)
{
    const StoredSnapshotMetadata bare = StoredSnapshotMetadata::fromJson(jsonObject(
        R"({"reminders": {"enabled": true, "interval": 60, "weekdays": [1]}, "dayTimeZoneIdentifier": null,
            "workSchedules": null, "unknown": 7})"));
    StoredSnapshotMetadata expected;
    // The JSON gives three reminder values; the fourth, true, is what a missing one decodes to.
    expected.reminders = {true, 60, {1}, true};
    EXPECT_EQ(bare, expected);

    // Without "reminders" the bytes are no record, even when they are bare reminder settings.
    EXPECT_THROW(StoredSnapshotMetadata::fromJson(jsonObject(R"({"enabled": true, "interval": 60, "weekdays": [1]})")),
                 json::JsonFormatError);
    EXPECT_THROW(StoredSnapshotMetadata::fromJson(jsonObject(R"({"reminders": null})")), json::JsonFormatError);
    // Null counts as absent for an optional field, but a value of the wrong type is an error and
    // must not be dropped silently.
    for (const char* text : {R"({"reminders": {"enabled": true, "interval": 60, "weekdays": []}, "workingWeekdays": {}})",
                             R"({"reminders": {"enabled": true, "interval": 60, "weekdays": []}, "dayWorkOverrides": [1]})",
                             R"({"reminders": {"enabled": true, "interval": 60, "weekdays": []}, "companionJournal": []})"})
        EXPECT_THROW(StoredSnapshotMetadata::fromJson(jsonObject(text)), json::JsonFormatError) << text;
}

} // namespace
} // namespace kavel
