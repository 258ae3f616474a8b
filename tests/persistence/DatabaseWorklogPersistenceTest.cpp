#include "persistence/DatabaseWorklogPersistence.h"

#include "persistence/BackupError.h"
#include "persistence/DatabaseMigration.h"
#include "domain/models/WorklogBounds.h"
#include "persistence/StoredSnapshotMetadata.h"

#include "PersistenceTestSupport.h"
#include "support/FileSizeLimit.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTemporaryDir>

#include <SQLiteCpp/Database.h>

#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;

const char* const bareReminders = R"({"enabled":true,"interval":15,"weekdays":[1,7],"showsDesktopCard":false})";

class DatabasePersistence : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString path() const { return m_dir.filePath(QStringLiteral("test.store")); }
    std::unique_ptr<DatabaseWorklogPersistence> open()
    {
        return std::make_unique<DatabaseWorklogPersistence>(QStringLiteral("KavelWorklog"), false, path());
    }
    // What a fresh start of the application would load from the file.
    std::optional<WorklogSnapshot> loadFresh() { return open()->load(); }

    // Opening the file is refused as `refusal`, in words that name the file.
    void expectRefusal(StoreFileError::Case refusal)
    {
        try {
            open();
            ADD_FAILURE() << "opened";
        } catch (const StoreFileError& e) {
            EXPECT_EQ(int(e.kase()), int(refusal));
            EXPECT_EQ(e.path(), path());
            EXPECT_TRUE(describe(e).contains(path()));
            EXPECT_EQ(retryCanHelp(e), refusal != StoreFileError::Case::foreignDatabase &&
                                           refusal != StoreFileError::Case::newerSchema);
        }
    }

    QTemporaryDir m_dir;
};

const Date day1 = midnight("Europe/Berlin", 2025, 3, 3);
const Date day2 = midnight("Europe/Berlin", 2025, 3, 4);
const Date day3 = midnight("Europe/Berlin", 2025, 3, 5);

WorklogSnapshot tableOnly()
{
    WorklogSnapshot s;
    s.days[day1] = {makeBlock(1, 480, 540), makeBlock(2, 600, 660)};
    s.days[day2] = {makeBlock(3, 540, 600)};
    s.quickTemplates = {{numberedId(50), QStringLiteral("A"), 15}, {numberedId(51), QStringLiteral("B"), 30},
                        {numberedId(52), QStringLiteral("C"), 45}};
    s.coreStartMinute = 500;
    s.coreEndMinute = 900;
    s.calendarSuppressions[day1] = {{QStringLiteral("cal"), QStringLiteral("e1")}};
    return s;
}

TEST_F(DatabasePersistence, AnEmptyStoreAndALoneReminderRowLoadNone)
{
    EXPECT_FALSE(open()->load());
    {
        RawDatabase raw(path());
        raw.execWithBlob("INSERT INTO StoredReminderPreferences (settings) VALUES (?1)",
                         json::compact(StoredSnapshotMetadata::from(fullSnapshot()).toJson()));
    }
    EXPECT_FALSE(loadFresh());
}

TEST_F(DatabasePersistence, InMemoryContentLivesOnlyAsLongAsTheObject)
{
    auto memory = std::make_unique<DatabaseWorklogPersistence>(QStringLiteral("KavelWorklog"), true);
    EXPECT_FALSE(memory->load());
    memory->save(fullSnapshot());
    EXPECT_EQ(memory->load(), fullSnapshot());
    memory.reset();
    EXPECT_FALSE(DatabaseWorklogPersistence(QStringLiteral("KavelWorklog"), true).load());
}

TEST_F(DatabasePersistence, AFullSnapshotSurvivesReopeningAndTheRecordIsCompactJson)
{
    const WorklogSnapshot s = fullSnapshot();
    open()->save(s);
    EXPECT_EQ(loadFresh(), s);

    RawDatabase raw(path());
    const QByteArray blob = raw.blob("SELECT settings FROM StoredReminderPreferences");
    EXPECT_FALSE(blob.contains('\n'));
    EXPECT_EQ(StoredSnapshotMetadata::fromJson(json::parse(blob)), StoredSnapshotMetadata::from(s));
    EXPECT_EQ(raw.column("SELECT key FROM StoredWorklogPreferences"), QStringList{QStringLiteral("main")});
}

TEST_F(DatabasePersistence, TextsAndDayKeysReadBackExactly)
{
    WorklogSnapshot s;
    TimeBlock odd = makeBlock(1, 0, 1440);
    odd.title = QStringLiteral("Null\u0000Byte, \U0001F600 und e\u0301");
    odd.note = QStringLiteral("Zeile 1\nZeile 2\t'\"; DROP TABLE StoredTimeBlock; --");
    odd.sourceCalendarIdentifier = QString();
    odd.sourceEventIdentifier = QStringLiteral("\u00e9v\u00e9nement");
    odd.calendarLinkState = CalendarLinkState::detached;
    int n = 10;
    // The farthest keys the calendars place; one beyond them is set aside (see below).
    for (const double key :
         {0.1, Date::distantPastSeconds, 762739200.123456789, WorklogBounds::latestDaySeconds - 0.5, -0.75}) {
        TimeBlock b = makeBlock(n++, 60, 90);
        s.days[Date{key}] = {b};
        s.calendarSuppressions[Date{key}] = {{QStringLiteral("c"), QStringLiteral("e")}};
    }
    s.days[Date{0.1}].insert(s.days[Date{0.1}].begin(), odd); // 0-1440 loads first
    s.quickTemplates = {{numberedId(60), QStringLiteral("\U0001F680 Start"), 15}};
    open()->save(s);
    const auto loaded = loadFresh();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->days, s.days);
    EXPECT_EQ(loaded->calendarSuppressions, s.calendarSuppressions);
    EXPECT_EQ(loaded->quickTemplates, s.quickTemplates);
    ASSERT_EQ(loaded->days.at(Date{0.1}).size(), 2u);
    EXPECT_EQ(loaded->days.at(Date{0.1}).front().title.size(), 20);
    EXPECT_EQ(loaded->days.at(Date{0.1}).front().sourceCalendarIdentifier, QString()); // empty, not none
}

TEST_F(DatabasePersistence, BlocksLoadSortedByStartThenEnd)
{
    WorklogSnapshot s;
    // The ids run against the time order, so that an id sort would show.
    s.days[day1] = {makeBlock(1, 720, 780), makeBlock(2, 480, 600), makeBlock(3, 480, 540), makeBlock(4, 300, 900)};
    open()->save(s);
    const auto loaded = loadFresh();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->days.at(day1), (std::vector<TimeBlock>{makeBlock(4, 300, 900), makeBlock(3, 480, 540),
                                                             makeBlock(2, 480, 600), makeBlock(1, 720, 780)}));
}

TEST_F(DatabasePersistence, KindsAndLinkStatesAreStoredAsTheirTextsAndUnknownTextsReadAsDefaults)
{
    WorklogSnapshot s;
    s.days[day1] = {makeBlock(1, 0, 30, BlockKind::calendar), makeBlock(2, 30, 60, BlockKind::planned),
                    makeBlock(3, 60, 90, BlockKind::logged), makeBlock(4, 90, 120, BlockKind::pause)};
    s.days[day1][0].sourceCalendarIdentifier = QStringLiteral("cal");
    s.days[day1][0].sourceEventIdentifier = QStringLiteral("ev");
    s.days[day1][0].calendarLinkState = CalendarLinkState::detached;
    s.days[day1][1].calendarLinkState = CalendarLinkState::linked;
    open()->save(s);
    EXPECT_EQ(loadFresh(), s);
    {
        RawDatabase raw(path());
        EXPECT_EQ(raw.column("SELECT kindRawValue FROM StoredTimeBlock ORDER BY startMinute"),
                  (QStringList{QStringLiteral("calendar"), QStringLiteral("planned"), QStringLiteral("logged"),
                               QStringLiteral("pause")}));
        EXPECT_EQ(raw.column("SELECT calendarLinkStateRawValue FROM StoredTimeBlock ORDER BY startMinute"),
                  (QStringList{QStringLiteral("detached"), QStringLiteral("linked"), QStringLiteral("<null>"),
                               QStringLiteral("<null>")}));
    }

    struct Case {
        const char* kind;
        const char* link; // nullptr stores none
        BlockKind expectedKind;
        std::optional<CalendarLinkState> expectedLink;
    };
    const Case cases[] = {
        {"Logged", "Linked", BlockKind::logged, std::nullopt},
        {"PAUSE", "", BlockKind::logged, std::nullopt},
        {"", "detached ", BlockKind::logged, std::nullopt},
        {"meeting", nullptr, BlockKind::logged, std::nullopt},
        {"pause", "linked", BlockKind::pause, CalendarLinkState::linked},
        {"calendar", "detached", BlockKind::calendar, CalendarLinkState::detached},
    };
    for (const Case& c : cases) {
        {
            RawDatabase raw(path());
            raw.exec(std::string("UPDATE StoredTimeBlock SET kindRawValue = '") + c.kind +
                     "', calendarLinkStateRawValue = " + (c.link ? "'" + std::string(c.link) + "'" : "NULL") +
                     " WHERE startMinute = 60");
        }
        const auto loaded = loadFresh();
        ASSERT_TRUE(loaded);
        const TimeBlock& b = loaded->days.at(day1).at(2);
        EXPECT_EQ(b.kind, c.expectedKind) << c.kind;
        EXPECT_EQ(b.calendarLinkState, c.expectedLink) << (c.link ? c.link : "NULL");
    }
}

TEST_F(DatabasePersistence, WithoutAPreferencesRowTheCoreHoursAreEightToFive)
{
    open()->save(tableOnly());
    RawDatabase(path()).exec("DELETE FROM StoredWorklogPreferences");
    const auto loaded = loadFresh();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->coreStartMinute, 480);
    EXPECT_EQ(loaded->coreEndMinute, 1020);
    EXPECT_EQ(loaded->days, tableOnly().days);
}

TEST_F(DatabasePersistence, TheMetadataRowHasThreeReadableForms)
{
    WorklogSnapshot stored = tableOnly();
    stored.reminders = {true, 60, {2}, true};
    stored.dayTimeZoneIdentifier = QStringLiteral("Europe/Berlin");
    stored.workSchedules = std::vector<EffectiveWorkSchedule>{};

    WorklogSnapshot defaults = tableOnly();
    WorklogSnapshot bare = tableOnly();
    bare.reminders = {true, 15, {1, 7}, false};

    struct Case {
        const char* name;
        const char* sql;
        QByteArray blob;
        WorklogSnapshot expected;
    };
    const Case cases[] = {
        {"no row", "DELETE FROM StoredReminderPreferences", {}, defaults},
        {"empty blob", "UPDATE StoredReminderPreferences SET settings = ?1", QByteArray(""), defaults},
        {"bare reminder settings", "UPDATE StoredReminderPreferences SET settings = ?1", QByteArray(bareReminders), bare},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open()->save(stored);
        {
            RawDatabase raw(path());
            if (QByteArray(c.sql).contains("?1"))
                raw.execWithBlob(c.sql, c.blob);
            else
                raw.exec(c.sql);
        }
        auto p = open();
        const auto loaded = p->load();
        ASSERT_TRUE(loaded);
        EXPECT_EQ(*loaded, c.expected);

        // The next save writes the record form, whatever was there before.
        p->save(*loaded);
        const QByteArray blob = RawDatabase(path()).blob("SELECT settings FROM StoredReminderPreferences");
        EXPECT_EQ(StoredSnapshotMetadata::fromJson(json::parse(blob)), StoredSnapshotMetadata::from(c.expected));
    }
}

TEST_F(DatabasePersistence, AnUndecodableRecordFailsWithTheErrorOfTheReminderSettingsReading)
{
    for (const QByteArray& bytes : {QByteArray(R"({"interval": 30})"), QByteArray("not json at all"),
                                   QByteArray(R"({"reminders": {"enabled": true}})")}) {
        SCOPED_TRACE(bytes.toStdString());
        open()->save(tableOnly());
        RawDatabase(path()).execWithBlob("UPDATE StoredReminderPreferences SET settings = ?1", bytes);
        std::string expected;
        try {
            (void)ReminderSettings::fromJson(json::parse(bytes));
        } catch (const json::JsonFormatError& e) {
            expected = e.what();
        }
        ASSERT_FALSE(expected.empty());
        try {
            (void)loadFresh();
            ADD_FAILURE() << "loaded";
        } catch (const json::JsonFormatError& e) {
            EXPECT_EQ(std::string(e.what()), expected);
        }
    }
}

TEST_F(DatabasePersistence, ARecordWithAnInvalidCompanionJournalFailsAsAnInvalidBackup)
{
    WorklogSnapshot s = tableOnly();
    s.companionJournal = invalidJournal();
    open()->save(s); // saving does not check the journal
    try {
        (void)loadFresh();
        ADD_FAILURE() << "loaded an invalid journal";
    } catch (const BackupError& e) {
        EXPECT_EQ(e.kase(), BackupError::Case::invalid);
    }
    s.companionJournal = validJournal();
    open()->save(s);
    EXPECT_EQ(loadFresh(), s);
}

TEST_F(DatabasePersistence, TemplatesLoadInTheOrderLastSaved)
{
    WorklogSnapshot s = tableOnly();
    auto p = open();
    p->save(s);
    RawDatabase raw(path());
    const QString rowOfA = raw.column("SELECT rowid FROM StoredQuickTemplate WHERE title = 'A'").value(0);

    s.quickTemplates = {{numberedId(52), QStringLiteral("C neu"), 60}, {numberedId(50), QStringLiteral("A"), 15}};
    p->save(s);
    EXPECT_EQ(loadFresh()->quickTemplates, s.quickTemplates);
    EXPECT_EQ(raw.column("SELECT title || ':' || sortIndex FROM StoredQuickTemplate ORDER BY sortIndex"),
              (QStringList{QStringLiteral("C neu:0"), QStringLiteral("A:1")}));
    EXPECT_EQ(raw.column("SELECT rowid FROM StoredQuickTemplate WHERE title = 'A'").value(0), rowOfA);
}

TEST_F(DatabasePersistence, EmptyAndEmptiedDaysKeepNoRows)
{
    WorklogSnapshot s = tableOnly();
    s.days[day3] = {};
    auto p = open();
    p->save(s);
    RawDatabase raw(path());
    EXPECT_EQ(raw.count("StoredTimeBlock"), 3);
    const auto loaded = loadFresh();
    EXPECT_EQ(loaded->days, tableOnly().days);

    s.days.erase(day1);
    s.days[day2] = {};
    p->save(s);
    EXPECT_EQ(raw.count("StoredTimeBlock"), 0);
    const auto after = loadFresh();
    ASSERT_TRUE(after); // the preferences row still counts
    EXPECT_TRUE(after->days.empty());
}

TEST_F(DatabasePersistence, AMovedBlockKeepsItsRowAndId)
{
    WorklogSnapshot s = tableOnly();
    auto p = open();
    p->save(s);
    RawDatabase raw(path());
    const std::string idText = uuidText(numberedId(2)).toStdString();
    const QString rowBefore = raw.column("SELECT rowid FROM StoredTimeBlock WHERE id = '" + idText + "'").value(0);
    ASSERT_FALSE(rowBefore.isEmpty());

    TimeBlock moved = s.days[day1][1];
    moved.title = QStringLiteral("verschoben");
    moved.startMinute = 700;
    moved.endMinute = 760;
    s.days[day1].pop_back();
    s.days[day3] = {moved};
    p->save(s);

    EXPECT_EQ(raw.count("StoredTimeBlock"), 3);
    EXPECT_EQ(raw.column("SELECT rowid FROM StoredTimeBlock WHERE id = '" + idText + "'").value(0), rowBefore);
    EXPECT_EQ(raw.column("SELECT title FROM StoredTimeBlock WHERE id = '" + idText + "'"),
              QStringList{QStringLiteral("verschoben")});
    const auto loaded = loadFresh();
    EXPECT_EQ(loaded->days.at(day3), std::vector<TimeBlock>{moved});
    EXPECT_EQ(loaded->days.at(day1), std::vector<TimeBlock>{makeBlock(1, 480, 540)});
}

TEST_F(DatabasePersistence, SavingTwiceKeepsTheRowsAndReplacesEverySuppressionRow)
{
    WorklogSnapshot s = tableOnly();
    s.calendarSuppressions[day2] = {{QStringLiteral("cal"), QStringLiteral("e2")}, {QStringLiteral("cal"), QStringLiteral("e3")}};
    auto p = open();
    p->save(s);
    RawDatabase raw(path());
    const auto rows = [&] {
        return QStringList{raw.column("SELECT rowid || id FROM StoredTimeBlock ORDER BY rowid").join(u','),
                           raw.column("SELECT rowid || id FROM StoredQuickTemplate ORDER BY rowid").join(u','),
                           raw.column("SELECT rowid || key FROM StoredWorklogPreferences").join(u',')};
    };
    const QStringList before = rows();
    const QStringList suppressionIds = raw.column("SELECT id FROM StoredCalendarSuppression");
    ASSERT_EQ(suppressionIds.size(), 3);

    p->save(s);
    EXPECT_EQ(rows(), before);
    const QStringList newIds = raw.column("SELECT id FROM StoredCalendarSuppression");
    ASSERT_EQ(newIds.size(), 3);
    for (const QString& id : newIds)
        EXPECT_FALSE(suppressionIds.contains(id)) << id.toStdString();
    EXPECT_EQ(QSet<QString>(newIds.begin(), newIds.end()).size(), 3);
    EXPECT_EQ(loadFresh()->calendarSuppressions, s.calendarSuppressions);
}

TEST_F(DatabasePersistence, TwoEqualSuppressionRowsReadAsOneMember)
{
    open()->save(tableOnly());
    RawDatabase(path()).exec("INSERT INTO StoredCalendarSuppression SELECT * FROM StoredCalendarSuppression");
    EXPECT_EQ(RawDatabase(path()).count("StoredCalendarSuppression"), 2);
    EXPECT_EQ(loadFresh()->calendarSuppressions, tableOnly().calendarSuppressions);
}

TEST_F(DatabasePersistence, TheFirstPreferencesRowWinsAndASaveDeletesTheOthers)
{
    open()->save(tableOnly());
    {
        RawDatabase raw(path());
        raw.exec("INSERT INTO StoredWorklogPreferences (key, coreStartMinute, coreEndMinute) VALUES ('zweit', 60, 120)");
        raw.execWithBlob("INSERT INTO StoredReminderPreferences (settings) VALUES (?1)", QByteArray(bareReminders));
    }
    auto p = open();
    auto loaded = p->load();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->coreStartMinute, 500);
    EXPECT_EQ(loaded->coreEndMinute, 900);
    EXPECT_EQ(loaded->reminders, ReminderSettings());

    loaded->coreStartMinute = 420;
    loaded->reminders.interval = 45;
    p->save(*loaded);
    RawDatabase raw(path());
    EXPECT_EQ(raw.column("SELECT key || ':' || coreStartMinute || '-' || coreEndMinute FROM StoredWorklogPreferences"),
              QStringList{QStringLiteral("main:420-900")});
    // The second reminder row stays as it was; the first one took the save.
    EXPECT_EQ(raw.count("StoredReminderPreferences"), 2);
    EXPECT_EQ(raw.blob("SELECT settings FROM StoredReminderPreferences ORDER BY rowid DESC LIMIT 1"),
              QByteArray(bareReminders));
    EXPECT_EQ(loadFresh(), loaded);
}

TEST_F(DatabasePersistence, AFailingSaveRollsBackEverythingAndTheNextSaveStartsFromTheStoredRows)
{
    const WorklogSnapshot first = tableOnly();
    auto p = open();
    p->save(first);

    WorklogSnapshot second = first;
    TimeBlock moved = second.days[day1][0];
    moved.title = QStringLiteral("verschoben");
    second.days[day1].erase(second.days[day1].begin());
    second.days[day2].push_back(makeBlock(7, 700, 760));
    second.days[day3] = {moved};
    second.quickTemplates = {{numberedId(53), QStringLiteral("neu"), 20}};
    second.coreStartMinute = 420;
    second.reminders.enabled = true;
    second.calendarSuppressions[day3] = {{QStringLiteral("cal"), QStringLiteral("e9")}};

    RawDatabase raw(path());
    raw.exec("CREATE TRIGGER refuse BEFORE INSERT ON StoredCalendarSuppression "
             "BEGIN SELECT RAISE(ABORT, 'suppressions refused by test'); END");
    try {
        p->save(second);
        ADD_FAILURE() << "the save went through";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("suppressions refused by test"), std::string::npos) << e.what();
    }
    EXPECT_EQ(p->load(), first);
    EXPECT_EQ(loadFresh(), first);
    EXPECT_EQ(raw.count("StoredTimeBlock"), 3);

    raw.exec("DROP TRIGGER refuse");
    p->save(second);
    EXPECT_EQ(loadFresh(), second);
    EXPECT_EQ(raw.count("StoredTimeBlock"), 4);
    EXPECT_EQ(raw.count("StoredQuickTemplate"), 1);
}

TEST_F(DatabasePersistence, ADuplicateIdFailsTheSaveInsteadOfMergingRows)
{
    const WorklogSnapshot first = tableOnly();
    auto p = open();
    p->save(first);

    WorklogSnapshot sameIdTwice = first;
    TimeBlock twin = makeBlock(3, 800, 860); // block 3 already lives on day2
    sameIdTwice.days[day3] = {twin};
    WorklogSnapshot newIdTwice = first;
    newIdTwice.days[day3] = {makeBlock(8, 0, 30), makeBlock(8, 60, 90)};
    WorklogSnapshot templateTwice = first;
    templateTwice.quickTemplates.push_back({numberedId(50), QStringLiteral("A noch einmal"), 15});

    for (const WorklogSnapshot* s : {&sameIdTwice, &newIdTwice, &templateTwice}) {
        EXPECT_ANY_THROW(p->save(*s));
        EXPECT_EQ(p->load(), first);
    }
    EXPECT_EQ(loadFresh(), first);

    // Into an empty store too: nothing is committed.
    QTemporaryDir other;
    DatabaseWorklogPersistence fresh(QStringLiteral("KavelWorklog"), false, other.filePath(QStringLiteral("x.store")));
    EXPECT_ANY_THROW(fresh.save(newIdTwice));
    EXPECT_FALSE(fresh.load());
}

// A staged load of three days that leaves the first and the last for later.
struct StagedThree {
    std::vector<Date> keysAsked;
    WorklogSnapshot settingsAsked;
    std::optional<StagedSnapshot> staged;

    explicit StagedThree(WorklogPersistence& p)
    {
        staged = p.loadStaged([this](const WorklogSnapshot& settings, const std::vector<Date>& keys) {
            settingsAsked = settings;
            keysAsked = keys;
            return std::set<Date>{day1, day3};
        });
    }
};

WorklogSnapshot threeDays()
{
    WorklogSnapshot s = tableOnly();
    s.days[day2].push_back(calendarCopy(4, 700, 730));
    s.days[day3] = {makeBlock(5, 480, 540), makeBlock(6, 300, 420)};
    return s;
}

TEST_F(DatabasePersistence, AStagedLoadGivesThePickedDaysLaterAndTogetherTheyAreTheWholeLoad)
{
    open()->save(threeDays());
    const WorklogSnapshot whole = *loadFresh();
    auto p = open();
    StagedThree three(*p);
    ASSERT_TRUE(three.staged);
    EXPECT_EQ(three.keysAsked, (std::vector<Date>{day1, day2, day3}));
    EXPECT_TRUE(three.settingsAsked.days.empty());
    EXPECT_EQ(three.settingsAsked.quickTemplates, whole.quickTemplates);
    EXPECT_EQ(three.staged->laterDayKeys, (std::set<Date>{day1, day3}));

    WorklogSnapshot first = whole;
    first.days = {{day2, whole.days.at(day2)}};
    EXPECT_EQ(three.staged->snapshot, first);

    // Read on another thread, as the store reads it.
    ASSERT_TRUE(three.staged->readLater);
    WorklogDays later;
    std::thread reader([&] { later = three.staged->readLater(); });
    reader.join();
    EXPECT_EQ(later, (WorklogDays{{day1, whole.days.at(day1)}, {day3, whole.days.at(day3)}}));
}

// Given the days a window shows first, a staged load asks about the stored days near them alone,
// found by the day index, and leaves every other day to the rest; a store made before the index
// gets it when it opens.
TEST_F(DatabasePersistence, GivenTheFirstDaysAStagedLoadAsksOnlyAboutTheDaysNearThem)
{
    WorklogSnapshot log = tableOnly();
    const std::vector<int> offsets{-400, -30, -4, -1, 0, 2, 5, 9, 40};
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        const QDate d = QDate(2025, 3, 4).addDays(offsets[i]);
        log.days[midnight("Europe/Berlin", d.year(), d.month(), d.day())] = {makeBlock(int(20 + i), 480, 540)};
    }
    log.dayTimeZoneIdentifier = QStringLiteral("Europe/Berlin");
    log = log.normalized();
    open()->save(log);
    {
        SQLite::Database db(QFile::encodeName(path()).toStdString(), SQLite::OPEN_READWRITE);
        db.exec("DROP INDEX StoredTimeBlockDay");
    }
    const WorklogSnapshot whole = *loadFresh();
    {
        SQLite::Database db(QFile::encodeName(path()).toStdString(), SQLite::OPEN_READONLY);
        EXPECT_TRUE(db.execAndGet("SELECT count(*) FROM sqlite_master WHERE name = 'StoredTimeBlockDay'").getInt())
            << "an older store gets the index when it opens";
    }

    // The first days: day2 to day3 (one day). Stored days within three days of them are asked about.
    std::vector<Date> asked;
    auto p = open();
    const std::optional<StagedSnapshot> staged = p->loadStaged(
        [&](const WorklogSnapshot&, const std::vector<Date>& keys) {
            asked = keys;
            return std::set<Date>{keys.front()};
        },
        WorklogPersistence::FirstDays{day2, day3});
    ASSERT_TRUE(staged);
    std::vector<Date> near;
    for (const auto& [key, blocks] : whole.days) {
        if (key.seconds >= day2.seconds - 3 * 86400.0 && key.seconds < day3.seconds + 3 * 86400.0)
            near.push_back(key);
    }
    EXPECT_EQ(asked, near);
    EXPECT_TRUE(staged->laterKeysUnknown);
    EXPECT_EQ(staged->laterDayKeys, std::set<Date>{near.front()});
    WorklogDays first;
    for (std::size_t i = 1; i < near.size(); ++i)
        first[near[i]] = whole.days.at(near[i]);
    EXPECT_EQ(staged->snapshot.days, first);

    // The rest: every other day, the one asked about and left for later among them.
    ASSERT_TRUE(staged->readLater);
    WorklogDays rest = staged->readLater();
    rest.merge(first);
    EXPECT_EQ(rest, whole.days);

    // Keys written without their zone can be checked only all together: every one is asked about.
    log.dayTimeZoneIdentifier.reset();
    open()->save(log);
    const std::optional<StagedSnapshot> zoneless = open()->loadStaged(
        [&](const WorklogSnapshot&, const std::vector<Date>& keys) {
            asked = keys;
            return std::set<Date>{};
        },
        WorklogPersistence::FirstDays{day2, day3});
    ASSERT_TRUE(zoneless);
    EXPECT_EQ(asked.size(), log.days.size());
    EXPECT_FALSE(zoneless->laterKeysUnknown);
    EXPECT_EQ(zoneless->snapshot.days, log.days);
}

// Rows set aside (a day out of the bounds, or no number at all) leave nothing for later: the first
// days are the whole log, and the rows are counted as a whole load counts them.
TEST_F(DatabasePersistence, RowsSetAsideLeaveAStagedLoadNothingForLater)
{
    // With its zone, so that the first days alone are read.
    WorklogSnapshot log = threeDays();
    log.dayTimeZoneIdentifier = QStringLiteral("Europe/Berlin");
    open()->save(log.normalized());
    RawDatabase(path()).exec(
        "INSERT INTO StoredTimeBlock (id, day, title, note, startMinute, endMinute, kindRawValue) VALUES "
        "('00000000-0000-4000-8000-0000000000F1', 1e17, 'Fern', 'n', 60, 90, 'logged'), "
        "('00000000-0000-4000-8000-0000000000F2', -1e17, 'Fern', 'n', 60, 90, 'logged'), "
        "('00000000-0000-4000-8000-0000000000F3', 'morgen', 'Fern', 'n', 60, 90, 'logged')");
    const WorklogSnapshot whole = *loadFresh();
    auto p = open();
    const std::optional<StagedSnapshot> staged =
        p->loadStaged([](const WorklogSnapshot&, const std::vector<Date>&) { return std::set<Date>{}; },
                      WorklogPersistence::FirstDays{day2, day3});
    ASSERT_TRUE(staged);
    EXPECT_FALSE(staged->laterKeysUnknown);
    EXPECT_FALSE(staged->readLater);
    EXPECT_EQ(staged->snapshot.days, whole.days);
    ASSERT_TRUE(p->setAsideEntries());
    EXPECT_EQ(p->setAsideEntries()->count, 3);
}

TEST_F(DatabasePersistence, ASaveAfterAStagedLoadKeepsEveryRowWhetherOrNotTheLaterDaysWereRead)
{
    open()->save(threeDays());
    const WorklogSnapshot whole = *loadFresh();
    RawDatabase raw(path());
    const QStringList rows = raw.column("SELECT rowid || id || day FROM StoredTimeBlock ORDER BY rowid");

    for (const bool readFirst : {true, false}) {
        SCOPED_TRACE(readFirst);
        auto p = open();
        StagedThree three(*p);
        if (readFirst)
            three.staged->readLater();
        WorklogSnapshot edited = whole;
        edited.days[day3].front().note = QStringLiteral("geändert %1").arg(readFirst);
        p->save(edited);
        EXPECT_EQ(raw.column("SELECT rowid || id || day FROM StoredTimeBlock ORDER BY rowid"), rows);
        EXPECT_EQ(loadFresh(), edited);
    }
}

// Rows whose day no calendar places (written by another program, or a fault): every load leaves
// them out and counts them, and no save rewrites or deletes them.
TEST_F(DatabasePersistence, BlocksOfDaysNoCalendarPlacesAreSetAsideAndKeptUntouched)
{
    open()->save(threeDays());
    const WorklogSnapshot whole = *loadFresh();
    RawDatabase raw(path());
    raw.exec("INSERT INTO StoredTimeBlock (id, day, title, note, startMinute, endMinute, kindRawValue) VALUES "
             "('00000000-0000-4000-8000-0000000000F1', 1e17, 'Fern', 'n', 60, 90, 'logged'), "
             "('00000000-0000-4000-8000-0000000000F2', -1e17, 'Fern', 'n', 60, 90, 'logged')");
    const std::string asideRows = "SELECT rowid || id || quote(day) || title || note || startMinute || endMinute "
                                  "FROM StoredTimeBlock WHERE abs(day) > 1e16 ORDER BY rowid";
    const QStringList aside = raw.column(asideRows);
    ASSERT_EQ(aside.size(), 2);

    auto p = open();
    EXPECT_EQ(p->load(), whole);
    ASSERT_TRUE(p->setAsideEntries());
    EXPECT_EQ(p->setAsideEntries()->count, 2);
    EXPECT_EQ(p->setAsideEntries()->file, path());

    // The staged load, its later days and a save of an edited and emptied log after it.
    auto staged = open();
    StagedThree three(*staged);
    ASSERT_TRUE(three.staged && three.staged->readLater);
    EXPECT_EQ(three.keysAsked, (std::vector<Date>{day1, day2, day3}));
    EXPECT_EQ(three.staged->readLater(), (WorklogDays{{day1, whole.days.at(day1)}, {day3, whole.days.at(day3)}}));
    EXPECT_EQ(staged->setAsideEntries()->count, 2);
    WorklogSnapshot edited = whole;
    edited.days[day3].front().title = QStringLiteral("geändert");
    edited.days.erase(day1);
    staged->save(edited);
    EXPECT_EQ(raw.column(asideRows), aside);
    staged->save(WorklogSnapshot{});
    EXPECT_EQ(raw.column(asideRows), aside);
    EXPECT_EQ(raw.column("SELECT count(*) FROM StoredTimeBlock"), QStringList{QStringLiteral("2")});

    // A store without such rows sets nothing aside.
    raw.exec("DELETE FROM StoredTimeBlock");
    auto clean = open();
    clean->save(whole);
    EXPECT_EQ(clean->load(), whole);
    EXPECT_FALSE(clean->setAsideEntries());
}

// Calendar suppressions and day overrides of days no calendar places, and settings that name such
// a day, are set aside as such blocks are: the log opens without them, and every save (whole, of changed days, or by a store that
// never loaded) keeps them as they are stored, although it writes their table and settings anew.
TEST_F(DatabasePersistence, SuppressionsAndDayOverridesOfDaysNoCalendarPlacesAreSetAsideAndKept)
{
    WorklogSnapshot placed = threeDays();
    placed.dayWorkOverrides = std::map<Date, DayWorkOverride>{{day2, DayWorkOverride{WorkWindow{540, 900}}}};
    const std::map<Date, DayWorkOverride> farOverrides{{Date{1e17}, DayWorkOverride{}},
                                                       {Date{-1e17}, DayWorkOverride{WorkWindow{60, 600}}}};
    {
        // As another program would have written them.
        WorklogSnapshot far = placed;
        far.calendarSuppressions[Date{1e17}] = {{QStringLiteral("cal"), QStringLiteral("far")}};
        far.calendarSuppressions[Date{-1e17}] = {{QStringLiteral("cal"), QStringLiteral("past")}};
        far.dayWorkOverrides->insert(farOverrides.begin(), farOverrides.end());
        far.workSchedules = {{Date{-1e17}, {{2, WorkWindow{480, 960}}}}};
        SavedStatisticsView farView{numberedId(70), QStringLiteral("Fern"), StatisticsQuery::fresh(Date{1e17})};
        farView.query.period = StatisticsPeriod::custom;
        far.statisticsConfiguration = StatisticsConfiguration{{}, {}, {farView}};
        open()->save(far);
    }
    RawDatabase raw(path());
    const std::string asideSuppressions = "SELECT rowid || id || quote(day) || calendarIdentifier || eventIdentifier "
                                          "FROM StoredCalendarSuppression WHERE abs(day) > 1e16 ORDER BY rowid";
    const QStringList aside = raw.column(asideSuppressions);
    ASSERT_EQ(aside.size(), 2);
    const auto storedFarOverrides = [&] {
        std::map<Date, DayWorkOverride> all = SnapshotJson::readOverrides(
            json::parse(raw.blob("SELECT settings FROM StoredReminderPreferences"))
                .toObject()
                .value(QLatin1StringView("dayWorkOverrides")));
        std::erase_if(all, [](const auto& o) { return WorklogBounds::holdsDay(o.first); });
        return all;
    };
    ASSERT_EQ(storedFarOverrides(), farOverrides);
    const auto storedFarSettings = [&] {
        const QJsonObject o = json::parse(raw.blob("SELECT settings FROM StoredReminderPreferences")).toObject();
        return QJsonArray{o.value(QLatin1StringView("workSchedules")), o.value(QLatin1StringView("statisticsConfiguration"))};
    };
    const QJsonArray farSettings = storedFarSettings();
    const SetAsideEntries fourRecords{0, 4, path(), false, 2};

    auto p = open();
    const std::optional<WorklogSnapshot> loaded = p->load();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->calendarSuppressions, placed.calendarSuppressions);
    EXPECT_EQ(loaded->dayWorkOverrides, placed.dayWorkOverrides);
    EXPECT_EQ(loaded->workSchedules, std::vector<EffectiveWorkSchedule>{});
    EXPECT_EQ(loaded->statisticsConfiguration, StatisticsConfiguration{});
    EXPECT_EQ(p->setAsideEntries(), fourRecords);

    WorklogSnapshot edited = *loaded;
    edited.calendarSuppressions[day3] = {{QStringLiteral("cal"), QStringLiteral("e3")}};
    (*edited.dayWorkOverrides)[day3] = DayWorkOverride{WorkWindow{600, 720}};
    WorklogSnapshot emptied = edited;
    emptied.calendarSuppressions.clear();
    emptied.dayWorkOverrides->clear();
    const struct {
        const char* name;
        std::function<void()> save;
        WorklogSnapshot saved;
    } saves[] = {
        {"a whole save", [&] { p->save(edited); }, edited},
        {"a save of a changed day", [&] { p->saveChanges(emptied, {day3}); }, emptied},
        {"a save by a store that loaded nothing", [&] { open()->save(edited); }, edited},
    };
    for (const auto& s : saves) {
        SCOPED_TRACE(s.name);
        s.save();
        EXPECT_EQ(raw.column(asideSuppressions), aside);
        EXPECT_EQ(storedFarOverrides(), farOverrides);
        EXPECT_EQ(storedFarSettings(), farSettings);
        auto fresh = open();
        EXPECT_EQ(fresh->load(), s.saved);
        EXPECT_EQ(fresh->setAsideEntries(), fourRecords);
    }
    EXPECT_EQ(p->setAsideEntries(), fourRecords);
}

// A restore brings the backup's set-aside settings into the file, each in place of the one stored
// for the same day (an override's, a schedule's start) or view id. An ordinary save writes
// the log's own settings as the log holds them: a view changed to a range no calendar places and
// then renamed or removed is renamed or removed in the file too.
TEST_F(DatabasePersistence, ARestoreKeepsTheBackupsSetAsideSettingsAndASaveWritesTheLogsOwn)
{
    const auto farView = [](int n, const char* name) {
        SavedStatisticsView v{numberedId(n), QString::fromUtf8(name), StatisticsQuery::fresh(Date{1e17})};
        v.query.period = StatisticsPeriod::custom;
        return v;
    };
    const EffectiveWorkSchedule storedSchedule{Date{-1e17}, {{2, WorkWindow{480, 960}}}};
    const EffectiveWorkSchedule storedOnTheBackupsDay{Date{1e17}, {{4, WorkWindow{600, 700}}}};
    const EffectiveWorkSchedule backupSchedule{Date{1e17}, {{3, WorkWindow{540, 600}}}};
    WorklogSnapshot stored = threeDays();
    stored.dayWorkOverrides = std::map<Date, DayWorkOverride>{{Date{1e17}, DayWorkOverride{}}};
    stored.workSchedules = {storedSchedule, storedOnTheBackupsDay};
    stored.statisticsConfiguration =
        StatisticsConfiguration{{}, {}, {farView(70, "Gespeichert"), farView(71, "Bleibt"), farView(73, "Ersetzt")}};
    open()->save(stored);

    WorklogSnapshot backup = threeDays();
    backup.dayWorkOverrides = std::map<Date, DayWorkOverride>{{Date{1e17}, DayWorkOverride{WorkWindow{60, 600}}}};
    backup.workSchedules = {backupSchedule};
    // The backup uses a view of an id the file keeps set aside: it takes that id's place.
    SavedStatisticsView inUse = farView(73, "In Gebrauch");
    inUse.query.period = StatisticsPeriod::month;
    backup.statisticsConfiguration = StatisticsConfiguration{{}, {}, {farView(70, "Gesichert"), inUse}};
    RawDatabase raw(path());
    const auto file = [&] {
        return StoredSnapshotMetadata::fromJson(json::parse(raw.blob("SELECT settings FROM StoredReminderPreferences")));
    };
    auto p = open();
    ASSERT_TRUE(p->load());
    p->restore(backup);
    const SetAsideEntries restored{0, 1, path(), false, 4};
    EXPECT_EQ(p->setAsideEntries(), restored);
    EXPECT_EQ(file().dayWorkOverrides, backup.dayWorkOverrides);
    // One schedule from each start day, as the backup's and the stored log's own validation take it.
    EXPECT_EQ(file().workSchedules, (std::vector{backupSchedule, storedSchedule}));
    const std::vector<SavedStatisticsView> farViews{farView(70, "Gesichert"), farView(71, "Bleibt")};
    EXPECT_EQ(file().statisticsConfiguration->savedViews, (std::vector{farViews[0], farViews[1], inUse}));
    auto reopened = open();
    std::optional<WorklogSnapshot> log = reopened->load();
    ASSERT_TRUE(log);
    EXPECT_EQ(log->statisticsConfiguration->savedViews, std::vector{inUse});
    EXPECT_EQ(reopened->setAsideEntries(), restored);

    // Unread custom dates of a month view, then read once its period is custom.
    SavedStatisticsView month = farView(72, "Monat");
    month.query.period = StatisticsPeriod::month;
    log->statisticsConfiguration = StatisticsConfiguration{{}, {}, {month}};
    p->save(*log);
    month.query.period = StatisticsPeriod::custom;
    SavedStatisticsView renamed = month;
    renamed.name = QStringLiteral("Umbenannt");
    const struct {
        const char* name;
        std::vector<SavedStatisticsView> views;
    } saves[] = {{"switched to custom dates", {month}}, {"renamed", {renamed}}, {"removed", {}}};
    for (const auto& s : saves) {
        SCOPED_TRACE(s.name);
        log->statisticsConfiguration->savedViews = s.views;
        p->save(*log);
        std::vector<SavedStatisticsView> expected = farViews;
        expected.insert(expected.end(), s.views.begin(), s.views.end());
        EXPECT_EQ(file().statisticsConfiguration->savedViews, expected);
    }
    EXPECT_EQ(p->setAsideEntries(), restored);
}

// A restore written into a new store file, one that takes the path of a file moved away or a
// recovered one, names the backup's set-aside settings at once, not only from the next save on.
TEST_F(DatabasePersistence, ARestoreIntoANewStoreFileNamesItsSetAsideSettingsAtOnce)
{
    WorklogSnapshot backup = threeDays();
    backup.workSchedules = {{Date{1e17}, {{3, WorkWindow{540, 600}}}}};
    const QString folder = m_dir.filePath(QStringLiteral("Daten"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString store = QDir(folder).filePath(QStringLiteral("KavelWorklog-06.store"));
    DatabaseWorklogPersistence moved(QStringLiteral("KavelWorklog"), false, store);
    moved.save(threeDays());
    ASSERT_TRUE(QDir().rename(folder, m_dir.filePath(QStringLiteral("Verschoben"))));
    moved.restore(backup);
    ASSERT_TRUE(moved.takeReplacedStoreFile());
    EXPECT_EQ(moved.setAsideEntries(), (SetAsideEntries{0, 0, store, false, 1}));

    const std::unique_ptr<WorklogPersistence> recovered =
        DatabaseMigration::recover(backup, m_dir.filePath(QStringLiteral("Wiederhergestellt")));
    EXPECT_EQ(recovered->setAsideEntries(),
              (SetAsideEntries{0, 0, static_cast<DatabaseWorklogPersistence&>(*recovered).databasePath(), false, 1}));
}

// A block placed again on a day (a restored backup) whose id a set-aside row holds takes that row
// where the row holds the same entry. A row that holds more or other than the block, the title and
// note edited since the backup, keeps all it holds under an id of its own, still set aside, and
// the block gets a row of its own. The other set-aside rows stay as they are, and a new block
// written after it in the same save is written as any. The same id twice in one snapshot still fails.
TEST_F(DatabasePersistence, ABlockPlacedAgainTakesTheSetAsideRowOfItsIdOnlyWhereItHoldsTheSameEntry)
{
    const std::string asideRows = "SELECT rowid || id || quote(day) || title || note FROM StoredTimeBlock "
                                  "WHERE abs(day) > 1e16 ORDER BY rowid";
    const std::string asideContent = "SELECT rowid || quote(day) || title || note || startMinute || endMinute || "
                                     "kindRawValue FROM StoredTimeBlock WHERE abs(day) > 1e16 ORDER BY rowid";
    const std::string blockFive = "'" + uuidText(numberedId(5)).toStdString() + "'";
    // The log as saved and loaded, and the file with block 5 and another row set aside.
    WorklogSnapshot whole;
    const auto prepare = [&](const std::string& edit) {
        QFile::remove(path());
        open()->save(threeDays());
        whole = *loadFresh();
        // A new block after it in the same save.
        whole.days[day3.addingSeconds(86400)] = {makeBlock(9, 600, 660)};
        RawDatabase raw(path());
        raw.exec("UPDATE StoredTimeBlock SET day = 1e17" + edit + " WHERE id = " + blockFive);
        raw.exec("INSERT INTO StoredTimeBlock (id, day, title, note, startMinute, endMinute, kindRawValue) VALUES "
                 "('00000000-0000-4000-8000-0000000000F1', -1e17, 'Fern', 'n', 60, 90, 'logged')");
        return raw.column(asideRows);
    };
    const struct {
        const char* name;
        std::function<void(DatabaseWorklogPersistence&)> save;
        std::string edit;
        bool taken;
    } saves[] = {
        {"a whole save", [&](DatabaseWorklogPersistence& p) { p.save(whole); }, "", true},
        {"a save of the changed days", [&](DatabaseWorklogPersistence& p) {
             p.saveChanges(whole, {day3, day3.addingSeconds(86400)});
         }, "", true},
        {"a whole save, the row edited", [&](DatabaseWorklogPersistence& p) { p.save(whole); },
         ", title = 'Später', note = 'Nachgetragen'", false},
        {"a save of the changed days, the row's times edited",
         [&](DatabaseWorklogPersistence& p) { p.saveChanges(whole, {day3, day3.addingSeconds(86400)}); },
         ", endMinute = endMinute + 5", false},
    };
    for (const auto& s : saves) {
        SCOPED_TRACE(s.name);
        const QStringList aside = prepare(s.edit);
        ASSERT_EQ(aside.size(), 2);
        const QStringList content = RawDatabase(path()).column(asideContent);
        auto p = open();
        ASSERT_EQ(p->load()->days.at(day3).size(), 1u);
        ASSERT_TRUE(p->setAsideEntries());
        EXPECT_EQ(p->setAsideEntries()->count, 2);

        s.save(*p);
        RawDatabase raw(path());
        const std::int64_t left = s.taken ? 1 : 2;
        if (s.taken)
            EXPECT_EQ(raw.column(asideRows), aside.mid(1));
        else
            EXPECT_EQ(raw.column(asideContent), content);
        EXPECT_EQ(raw.column("SELECT count(*) FROM StoredTimeBlock WHERE id = " + blockFive),
                  QStringList{QStringLiteral("1")});
        EXPECT_EQ(raw.column("SELECT count(*) FROM StoredTimeBlock WHERE abs(day) > 1e16 AND id = " + blockFive),
                  QStringList{QStringLiteral("0")});
        ASSERT_TRUE(p->setAsideEntries());
        EXPECT_EQ(p->setAsideEntries()->count, left);
        auto fresh = open();
        EXPECT_EQ(fresh->load(), whole);
        ASSERT_TRUE(fresh->setAsideEntries());
        EXPECT_EQ(fresh->setAsideEntries()->count, left);
    }

    // The id twice in one snapshot: the save fails and the row stays set aside.
    const QStringList aside = prepare("");
    auto p = open();
    ASSERT_TRUE(p->load());
    WorklogSnapshot twice = whole;
    const std::vector<TimeBlock>& third = whole.days.at(day3);
    const TimeBlock five = *std::find_if(third.begin(), third.end(), [](const TimeBlock& b) { return b.id == numberedId(5); });
    twice.days[day1].push_back(five);
    twice.days[day2].push_back(five);
    EXPECT_ANY_THROW(p->save(twice));
    EXPECT_EQ(RawDatabase(path()).column(asideRows), aside);
    EXPECT_EQ(p->setAsideEntries()->count, 2);
}

// A placed block takes the set-aside row of its id only where every stored column but the row's id
// and day holds what the block writes: an edit in any one column keeps the row whole, under an id
// of its own. The columns come from the table itself, so that one added later counts as well.
TEST_F(DatabasePersistence, ASetAsideRowEditedInAnyColumnIsKeptWhole)
{
    open()->save(threeDays());
    const WorklogSnapshot whole = *loadFresh();
    const std::string blockFive = "'" + uuidText(numberedId(5)).toStdString() + "'";
    std::vector<std::pair<std::string, std::string>> columns; // name, declared type
    std::string everyColumnButTheId = "SELECT rowid";
    {
        RawDatabase raw(path());
        const QStringList names = raw.column("SELECT name FROM pragma_table_info('StoredTimeBlock') ORDER BY cid");
        const QStringList types = raw.column("SELECT type FROM pragma_table_info('StoredTimeBlock') ORDER BY cid");
        ASSERT_EQ(names.size(), types.size());
        for (qsizetype i = 0; i < names.size(); ++i) {
            if (names[i] == u"id")
                continue;
            everyColumnButTheId += " || '|' || quote(" + names[i].toStdString() + ")";
            if (names[i] != u"day")
                columns.emplace_back(names[i].toStdString(), types[i].toStdString());
        }
    }
    everyColumnButTheId += " FROM StoredTimeBlock WHERE abs(day) > 1e16";
    // At least the columns of today's table: a later one joins the loop by itself.
    ASSERT_GE(columns.size(), 8u);
    for (const auto& [name, type] : columns) {
        SCOPED_TRACE(name);
        QFile::remove(path());
        open()->save(threeDays());
        const std::string edit = type == "INTEGER" || type == "REAL" ? name + " + 1" : "coalesce(" + name + ", '') || 'x'";
        RawDatabase raw(path());
        raw.exec("UPDATE StoredTimeBlock SET day = 1e17, " + name + " = " + edit + " WHERE id = " + blockFive);
        const QStringList aside = raw.column(everyColumnButTheId);
        ASSERT_EQ(aside.size(), 1);

        auto p = open();
        ASSERT_TRUE(p->load());
        p->save(whole);
        EXPECT_EQ(raw.column(everyColumnButTheId), aside);
        EXPECT_EQ(raw.column("SELECT count(*) FROM StoredTimeBlock WHERE abs(day) > 1e16 AND id = " + blockFive),
                  QStringList{QStringLiteral("0")});
        EXPECT_EQ(open()->load(), whole);
    }
}

// A day that is no number at all, a text or a blob put in by hand, places no row: blocks and
// suppressions of such a day are set aside by every read and kept as they are by every write.
TEST_F(DatabasePersistence, ADayThatIsNoNumberSetsItsRowAsideForReadsAndWritesAlike)
{
    open()->save(threeDays());
    const WorklogSnapshot whole = *loadFresh();
    RawDatabase raw(path());
    raw.exec("INSERT INTO StoredTimeBlock (id, day, title, note, startMinute, endMinute, kindRawValue) VALUES "
             "('00000000-0000-4000-8000-0000000000F1', 'gestern', 'Text', 'n', 60, 90, 'logged'), "
             "('00000000-0000-4000-8000-0000000000F2', x'00', 'Blob', 'n', 60, 90, 'logged')");
    raw.exec("INSERT INTO StoredCalendarSuppression (id, day, calendarIdentifier, eventIdentifier) VALUES "
             "('00000000-0000-4000-8000-0000000000F3', 'gestern', 'cal', 'text'), "
             "('00000000-0000-4000-8000-0000000000F4', x'00', 'cal', 'blob')");
    const std::string rows = "SELECT 'b' || rowid || id || quote(day) || title FROM StoredTimeBlock UNION ALL "
                             "SELECT 's' || rowid || id || quote(day) || eventIdentifier FROM StoredCalendarSuppression";
    const QStringList before = raw.column(rows);

    auto p = open();
    EXPECT_EQ(p->load(), whole);
    EXPECT_EQ(p->setAsideEntries(), (SetAsideEntries{2, 2, path(), false, 0}));
    WorklogSnapshot edited = whole;
    edited.days[day3].front().title = QStringLiteral("geändert");
    for (int save = 0; save < 3; ++save) {
        SCOPED_TRACE(save);
        edited.days[day3].front().note = QString::number(save);
        p->save(edited);
        auto fresh = open();
        EXPECT_EQ(fresh->load(), edited);
        EXPECT_EQ(fresh->setAsideEntries(), (SetAsideEntries{2, 2, path(), false, 0}));
    }
    EXPECT_EQ(raw.count("StoredCalendarSuppression"), 3);
    const QRegularExpression aside(QStringLiteral("(gestern|X'00')"));
    EXPECT_EQ(raw.column(rows).filter(aside), before.filter(aside));
    EXPECT_EQ(before.filter(aside).size(), 4);
}

TEST_F(DatabasePersistence, AStagedLoadOfASmallOrInMemoryLogReadsEverythingAtOnce)
{
    DatabaseWorklogPersistence memory(QStringLiteral("KavelWorklog"), true);
    memory.save(threeDays());
    StagedThree inMemory(memory);
    ASSERT_TRUE(inMemory.staged);
    EXPECT_EQ(inMemory.staged->snapshot, memory.load());
    EXPECT_FALSE(inMemory.staged->readLater);
    EXPECT_TRUE(inMemory.staged->laterDayKeys.empty());

    open()->save(threeDays());
    const auto none = [](const WorklogSnapshot&, const std::vector<Date>&) { return std::set<Date>{}; };
    const std::optional<StagedSnapshot> small = open()->loadStaged(none);
    ASSERT_TRUE(small);
    EXPECT_EQ(small->snapshot, loadFresh());
    EXPECT_FALSE(small->readLater);

    QTemporaryDir other;
    EXPECT_FALSE(DatabaseWorklogPersistence(QStringLiteral("KavelWorklog"), false, other.filePath(QStringLiteral("x.store")))
                     .loadStaged(none));
}

TEST_F(DatabasePersistence, TheLaterDaysOfAStoreFileGoneSinceFailToRead)
{
    open()->save(threeDays());
    auto p = open();
    StagedThree three(*p);
    ASSERT_TRUE(QFile::remove(path()));
    EXPECT_ANY_THROW(three.staged->readLater());
}

// A save told which days changed leaves the same rows, rowids included, as a save that compares
// every row; also where the rows show that the days it names are not all that changed.
// A log long enough that its rows are filed by id beside the read: the load gives every day, and
// the next save finds every row again (a row it did not know would be inserted a second time).
TEST_F(DatabasePersistence, ALongLogLoadsWholeAndItsNextSaveKnowsEveryRow)
{
    WorklogSnapshot s;
    int n = 0;
    for (int d = 0; d < 420; ++d) {
        std::vector<TimeBlock>& blocks = s.days[midnight("Europe/Berlin", 2024, 1, 1).addingSeconds(d * 86400.0)];
        for (int b = 0; b < 80; ++b, ++n)
            blocks.push_back(makeBlock(n, b * 10, b * 10 + 10));
    }
    open()->save(s);
    auto p = open();
    const std::optional<WorklogSnapshot> loaded = p->load();
    ASSERT_TRUE(loaded.has_value());
    EXPECT_TRUE(loaded->days == s.days);
    WorklogSnapshot edited = *loaded;
    edited.days.rbegin()->second.back().note = QStringLiteral("neu");
    p->save(edited);
    RawDatabase raw(path());
    EXPECT_EQ(raw.column("SELECT count(*) FROM StoredTimeBlock"), QStringList{QString::number(n)});
    EXPECT_EQ(raw.column("SELECT count(*) FROM StoredTimeBlock WHERE note = 'neu'"), QStringList{QStringLiteral("1")});
    EXPECT_TRUE(loadFresh()->days == edited.days);
}

TEST_F(DatabasePersistence, ASaveOfTheChangedDaysWritesWhatAWholeSaveWrites)
{
    const Date day4 = midnight("Europe/Berlin", 2025, 3, 6);
    const auto take = [](std::vector<TimeBlock>& blocks, int n) {
        const auto it = std::find_if(blocks.begin(), blocks.end(), [n](const TimeBlock& b) { return b.id == numberedId(n); });
        TimeBlock taken = *it;
        blocks.erase(it);
        return taken;
    };
    struct Case {
        const char* name;
        std::function<void(WorklogSnapshot&)> edit;
        std::set<Date> changed;
    };
    const std::vector<Case> cases = {
        {"a note", [](WorklogSnapshot& s) { s.days[day3].front().note = QStringLiteral("neu"); }, {day3}},
        {"a block moved to another day",
         [&](WorklogSnapshot& s) { s.days[day3].push_back(take(s.days[day1], 1)); }, {day1, day3}},
        {"a block removed", [&](WorklogSnapshot& s) { take(s.days[day1], 2); }, {day1}},
        {"a day emptied", [](WorklogSnapshot& s) { s.days.erase(day2); }, {day2}},
        {"a block replaced by a new one",
         [&](WorklogSnapshot& s) {
             take(s.days[day3], 6);
             s.days[day3].push_back(makeBlock(7, 300, 420));
         },
         {day3}},
        {"a new day", [=](WorklogSnapshot& s) { s.days[day4] = {makeBlock(8, 60, 90)}; }, {day4, day1}},
        {"nothing", [](WorklogSnapshot&) {}, {}},
        // The rows contradict the claim, and every row is compared.
        {"a move from a day not named",
         [&](WorklogSnapshot& s) { s.days[day3].push_back(take(s.days[day1], 1)); }, {day3}},
        {"a removal on a day not named",
         [&](WorklogSnapshot& s) {
             take(s.days[day2], 3);
             s.days[day3].front().note = QStringLiteral("neu");
         },
         {day3}},
        {"an addition on a day not named", [](WorklogSnapshot& s) { s.days[day2].push_back(makeBlock(9, 800, 830)); },
         {day3}},
    };
    const std::string rowsQuery = "SELECT rowid || ' ' || id || ' ' || day || ' ' || title || ' ' || note "
                                  "FROM StoredTimeBlock ORDER BY rowid";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorklogSnapshot edited = threeDays();
        c.edit(edited);
        edited = edited.normalized();

        QTemporaryDir dir;
        const QString wholePath = dir.filePath(QStringLiteral("whole.store"));
        const QString changedPath = dir.filePath(QStringLiteral("changed.store"));
        {
            DatabaseWorklogPersistence whole(QStringLiteral("KavelWorklog"), false, wholePath);
            whole.save(threeDays());
            whole.save(edited);
            DatabaseWorklogPersistence changed(QStringLiteral("KavelWorklog"), false, changedPath);
            changed.save(threeDays());
            changed.saveChanges(edited, c.changed);
        }
        const auto loaded = [](const QString& file) {
            return DatabaseWorklogPersistence(QStringLiteral("KavelWorklog"), false, file).load();
        };
        EXPECT_EQ(loaded(changedPath), loaded(wholePath));
        EXPECT_EQ(loaded(changedPath)->days, edited.days);
        EXPECT_EQ(RawDatabase(changedPath).column(rowsQuery), RawDatabase(wholePath).column(rowsQuery));
    }
}

// A save tells a changed block from an unchanged one by what it last wrote: a change of any one
// attribute, texts whose boundary moved included, reaches the file, whether the rows were last
// written by this object or read from the file.
TEST_F(DatabasePersistence, EveryAttributeChangedOnItsOwnIsWrittenWhateverTheRowsCameFrom)
{
    const auto base = [] {
        WorklogSnapshot s;
        TimeBlock b = calendarCopy(1, 480, 540);
        b.title = QStringLiteral("ab");
        b.note = QString();
        s.days[day1] = {b, makeBlock(2, 600, 660)};
        return s;
    };
    struct Case {
        const char* name;
        std::function<void(TimeBlock&)> edit;
    };
    const std::vector<Case> cases = {
        {"the title", [](TimeBlock& b) { b.title = QStringLiteral("ac"); }},
        {"a letter from the title to the note",
         [](TimeBlock& b) {
             b.title = QStringLiteral("a");
             b.note = QStringLiteral("b");
         }},
        {"the start", [](TimeBlock& b) { b.startMinute = 481; }},
        {"the end", [](TimeBlock& b) { b.endMinute = 541; }},
        {"the kind", [](TimeBlock& b) { b.kind = BlockKind::logged; }},
        {"the calendar", [](TimeBlock& b) { b.sourceCalendarIdentifier = QStringLiteral("other"); }},
        {"the calendar gone", [](TimeBlock& b) { b.sourceCalendarIdentifier.reset(); }},
        {"the event", [](TimeBlock& b) { b.sourceEventIdentifier = QString(); }},
        {"the link state", [](TimeBlock& b) { b.calendarLinkState = CalendarLinkState::detached; }},
        {"the link state gone", [](TimeBlock& b) { b.calendarLinkState.reset(); }},
    };
    ASSERT_TRUE(base().days.at(day1).front().calendarLinkState.has_value());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorklogSnapshot edited = base();
        c.edit(edited.days[day1].front());
        ASSERT_NE(edited.days, base().days);
        for (const bool readFirst : {false, true}) {
            for (const bool changedDaysOnly : {false, true}) {
                SCOPED_TRACE(testing::Message() << "rows read first " << readFirst << ", changed days " << changedDaysOnly);
                QFile::remove(path());
                auto store = open();
                store->save(base());
                if (readFirst) {
                    store = open();
                    ASSERT_EQ(store->load()->days, base().days);
                }
                if (changedDaysOnly)
                    store->saveChanges(edited, {day1});
                else
                    store->save(edited);
                store.reset();
                EXPECT_EQ(loadFresh()->days, edited.days);
            }
        }
    }
}

TEST_F(DatabasePersistence, OpeningPicksTheFileByConfigurationNameAndFailsOnAForeignFile)
{
    const QString support = m_dir.filePath(QStringLiteral("Support"));
    DatabaseWorklogPersistence practice(QStringLiteral("Übung"), false, std::nullopt, support);
    practice.save(tableOnly());
    EXPECT_TRUE(QFileInfo(QDir(support).filePath(QStringLiteral("Übung-06.store"))).isFile());

    DatabaseWorklogPersistence main(QStringLiteral("KavelWorklog"), false, std::nullopt, support);
    main.save(fullSnapshot());
    EXPECT_EQ(DatabaseWorklogPersistence(QStringLiteral("KavelWorklog"), false,
                                         QDir(support).filePath(QStringLiteral("KavelWorklog-06.store")))
                  .load(),
              fullSnapshot());
    EXPECT_EQ(practice.load(), tableOnly());

    QFile foreign(path());
    ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
    foreign.write(QByteArray(4096, 'x'));
    foreign.close();
    EXPECT_ANY_THROW(open());
}

// A file that is not this program's store is refused as it was found: not a byte of it changes
// and no side file of a write-ahead log appears beside it.
TEST_F(DatabasePersistence, AForeignFileIsRefusedUntouched)
{
    const auto sqliteFile = [this](const QString& name, const std::string& sql) {
        const QString file = m_dir.filePath(name);
        {
            RawDatabase raw(file);
            raw.exec(sql);
        }
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray foreign = sqliteFile(QStringLiteral("foreign.db"),
                                          "CREATE TABLE notes(id INTEGER PRIMARY KEY, body TEXT);"
                                          "INSERT INTO notes(body) VALUES ('fremd');");
    const QByteArray newer = sqliteFile(QStringLiteral("newer.db"), "PRAGMA user_version = 20000;");
    const QByteArray newerWithTables =
        sqliteFile(QStringLiteral("newer-tables.db"), "CREATE TABLE StoredTimeBlock(id BLOB); PRAGMA user_version = 20000;");
    using Refusal = StoreFileError::Case;
    const struct {
        const char* name;
        QByteArray content;
        Refusal refusal;
    } cases[] = {
        {"random bytes", QByteArray("\x13\x8f\xa0\x00\x42\xfe\x07\x99", 8).repeated(512), Refusal::notADatabase},
        {"truncated database", foreign.left(1024), Refusal::damaged},
        {"header only", foreign.left(100), Refusal::damaged},
        {"foreign schema", foreign, Refusal::foreignDatabase},
        {"newer version", newer, Refusal::foreignDatabase},
        {"newer version with tables", newerWithTables, Refusal::newerSchema},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.content.isEmpty());
        QFile::remove(path());
        {
            QFile f(path());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.content);
        }
        expectRefusal(c.refusal);
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), c.content);
        EXPECT_FALSE(QFileInfo::exists(path() + QStringLiteral("-wal")));
        EXPECT_FALSE(QFileInfo::exists(path() + QStringLiteral("-shm")));
        EXPECT_FALSE(QFileInfo::exists(path() + QStringLiteral("-journal")));
    }

    // Damage behind an intact first page shows when the rows are read.
    QFile::remove(path());
    open()->save(tableOnly());
    {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_GT(f.size(), 4096 * 2);
        f.seek(4096);
        f.write(QByteArray(4096, '\x5a'));
    }
    try {
        open()->load();
        ADD_FAILURE() << "loaded";
    } catch (const StoreFileError& e) {
        EXPECT_EQ(e.kase(), StoreFileError::Case::damaged);
        EXPECT_TRUE(describe(e).contains(path()));
        EXPECT_TRUE(describe(e).contains(QStringLiteral("malformed")));
    }

    // Nothing but a regular file is taken for a store.
    QFile::remove(path());
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("test.store")));
    expectRefusal(StoreFileError::Case::notRegularFile);
    ASSERT_TRUE(QDir(m_dir.path()).rmdir(QStringLiteral("test.store")));

    // The program's own store and a new file still get their write-ahead log.
    QFile::remove(path());
    open()->save(tableOnly());
    EXPECT_EQ(RawDatabase(path()).column("PRAGMA journal_mode"), QStringList{QStringLiteral("wal")});
    EXPECT_EQ(loadFresh(), tableOnly());
}

// Another program's database whose write-ahead log was left behind is refused without folding
// the log into it: the file, its log and the log's index stay byte for byte.
TEST_F(DatabasePersistence, ADatabaseInWriteAheadModeThatIsNotOursKeepsItsFileAndLog)
{
    const struct {
        const char* name;
        std::string schema;
        std::string lastRows;
        StoreFileError::Case refusal;
        // Else the tables too are only in the log, and the file holds an empty database.
        bool tablesInTheFile = true;
    } cases[] = {
        {"another program's", "CREATE TABLE notes(body TEXT);", "INSERT INTO notes VALUES ('fremd');",
         StoreFileError::Case::foreignDatabase},
        {"a newer version's", "CREATE TABLE StoredTimeBlock(id BLOB); PRAGMA user_version = 20000;",
         "INSERT INTO StoredTimeBlock VALUES (x'01');", StoreFileError::Case::newerSchema},
        {"another program's, all in the log", "CREATE TABLE notes(body TEXT);", "INSERT INTO notes VALUES ('fremd');",
         StoreFileError::Case::foreignDatabase, false},
        {"a newer version's, all in the log", "CREATE TABLE StoredTimeBlock(id BLOB); PRAGMA user_version = 20000;",
         "INSERT INTO StoredTimeBlock VALUES (x'01');", StoreFileError::Case::newerSchema, false},
    };
    const QStringList files{path(), path() + QStringLiteral("-wal"), path() + QStringLiteral("-shm")};
    const auto contents = [&files] {
        QList<QByteArray> all;
        for (const QString& file : files) {
            QFile f(file);
            all.append(f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray());
        }
        return all;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& file : files)
            QFile::remove(file);
        {
            RawDatabase raw(path());
            raw.exec("PRAGMA journal_mode = WAL;");
            raw.exec(c.schema);
            // The tables reach the file; the last rows stay in the log.
            if (c.tablesInTheFile)
                raw.exec("PRAGMA wal_checkpoint(TRUNCATE);");
            raw.exec(c.lastRows);
            raw.keepLogOnClose();
        }
        const QList<QByteArray> before = contents();
        for (const QByteArray& content : before)
            ASSERT_FALSE(content.isEmpty());
        // A rewrite with the same bytes still shows in the time stamps, which keep nanoseconds.
        const auto modified = [&files] {
            std::vector<std::pair<long, long>> stamps;
            for (const QString& file : files) {
                struct stat info {};
                EXPECT_EQ(::stat(QFile::encodeName(file).constData(), &info), 0);
                stamps.emplace_back(long(info.st_mtim.tv_sec), long(info.st_mtim.tv_nsec));
            }
            return stamps;
        };
        const auto stampsBefore = modified();
        expectRefusal(c.refusal);
        EXPECT_EQ(contents(), before);
        EXPECT_EQ(modified(), stampsBefore);
    }
}

// The store file removed, renamed or moved away with its folder between two saves: the second
// save finds the path no longer naming the open file, writes the whole log into a new file there
// and says so once; a fresh start at the path reads every entry, and saves go on into the new file.
TEST_F(DatabasePersistence, ASaveAfterTheFileWasRemovedOrMovedAwayWritesTheWholeLogAtThePath)
{
    const QString folder = m_dir.filePath(QStringLiteral("Daten"));
    const QString store = QDir(folder).filePath(QStringLiteral("KavelWorklog-06.store"));
    const QStringList sideFiles{QStringLiteral(""), QStringLiteral("-wal"), QStringLiteral("-shm")};
    const auto renameAll = [&](const QString& to) {
        for (const QString& side : sideFiles)
            QFile::rename(store + side, to + side);
    };
    const QString renamed = QDir(folder).filePath(QStringLiteral("Alt.store"));
    const QString movedFolder = m_dir.filePath(QStringLiteral("Verschoben"));
    const struct {
        const char* name;
        std::function<void()> move;
        // Where the old file went, which then holds the log as it was.
        QString oldFile;
    } cases[] = {
        {"removed with its side files", [&] { for (const QString& side : sideFiles) QFile::remove(store + side); }, {}},
        {"only the file removed", [&] { QFile::remove(store); }, {}},
        {"renamed", [&] { QFile::rename(store, renamed); }, renamed},
        {"renamed with its side files", [&] { renameAll(renamed); }, renamed},
        {"its folder moved", [&] { QDir().rename(folder, movedFolder); },
         QDir(movedFolder).filePath(QStringLiteral("KavelWorklog-06.store"))},
    };
    const auto fresh = [](const QString& file) {
        return DatabaseWorklogPersistence(QStringLiteral("KavelWorklog"), false, file).load();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(folder).removeRecursively();
        QDir(movedFolder).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder));
        DatabaseWorklogPersistence p(QStringLiteral("KavelWorklog"), false, store);
        const WorklogSnapshot first = tableOnly();
        p.save(first);
        EXPECT_FALSE(p.takeReplacedStoreFile());

        c.move();
        ASSERT_FALSE(QFileInfo::exists(store));
        WorklogSnapshot second = first;
        second.days[day3] = {makeBlock(7, 600, 660)};
        p.saveChanges(second, {day3});
        // Said at once, with where the old file went.
        const std::optional<ReplacedStoreFile> replaced = p.takeReplacedStoreFile();
        ASSERT_TRUE(replaced);
        EXPECT_EQ(replaced->path, store);
        EXPECT_EQ(QFileInfo(replaced->previousAt).canonicalFilePath(), QFileInfo(c.oldFile).canonicalFilePath());
        EXPECT_EQ(replaced->previousAt.isEmpty(), c.oldFile.isEmpty());
        EXPECT_FALSE(p.takeReplacedStoreFile());
        EXPECT_EQ(fresh(store), second);
        if (!c.oldFile.isEmpty()) {
            EXPECT_EQ(fresh(c.oldFile), first);
        }

        second.days[day3].push_back(makeBlock(8, 700, 760));
        p.saveChanges(second, {day3});
        EXPECT_FALSE(p.takeReplacedStoreFile());
        EXPECT_EQ(fresh(store), second);
    }
}

// Where no new file can take the path, the save fails as any failed save does and leaves what
// stands there alone; once the path is free, the next save writes the whole log there.
TEST_F(DatabasePersistence, AMovedAwayFileThatCannotBeReplacedFailsTheSaveUntilThePathIsFree)
{
    const QString folder = m_dir.filePath(QStringLiteral("Daten"));
    const QString store = QDir(folder).filePath(QStringLiteral("KavelWorklog-06.store"));
    const QString moved = m_dir.filePath(QStringLiteral("Verschoben/KavelWorklog-06.store"));
    ASSERT_TRUE(QDir().mkpath(folder));
    DatabaseWorklogPersistence p(QStringLiteral("KavelWorklog"), false, store);
    p.save(tableOnly());
    WorklogSnapshot later = tableOnly();
    later.days[day3] = {makeBlock(7, 600, 660)};

    // The save is refused, names what stands in the way and where the work went, and leaves no
    // database open: every other member says so or reads the path.
    const auto expectRefused = [&](const QString& taken) {
        try {
            p.save(later);
            ADD_FAILURE() << "saved";
        } catch (const StoreFileError& e) {
            EXPECT_EQ(e.kase(), StoreFileError::Case::otherFileAtPath);
            EXPECT_EQ(e.path(), taken);
            EXPECT_EQ(QFileInfo(e.keptAt()).canonicalFilePath(), QFileInfo(moved).canonicalFilePath());
            EXPECT_TRUE(describe(e).contains(taken));
            EXPECT_TRUE(describe(e).contains(e.keptAt()));
        }
        EXPECT_FALSE(p.takeReplacedStoreFile());
        EXPECT_EQ(p.sizeOnDisk(), QFileInfo(store).size());
        for (const auto& member : std::vector<std::function<void()>>{
                 [&] { (void)p.load(); }, [&] { (void)p.loadStaged([](const WorklogSnapshot&, const std::vector<Date>&) { return std::set<Date>{}; }); }, [&] { p.checkpoint(); }}) {
            try {
                member();
                ADD_FAILURE() << "no refusal";
            } catch (const StoreFileError& e) {
                EXPECT_EQ(e.kase(), StoreFileError::Case::movedAway);
                EXPECT_TRUE(describe(e).contains(e.keptAt()));
            }
        }
    };
    // A file stands where the folder was.
    ASSERT_TRUE(QDir().rename(folder, m_dir.filePath(QStringLiteral("Verschoben"))));
    {
        QFile blocker(folder);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        blocker.write("im Weg");
    }
    expectRefused(folder);
    ASSERT_TRUE(QFile::remove(folder));
    // Another file was put at the path meanwhile.
    ASSERT_TRUE(QDir().mkpath(folder));
    {
        QFile other(store);
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write("fremd");
    }
    expectRefused(store);
    {
        QFile other(store);
        ASSERT_TRUE(other.open(QIODevice::ReadOnly));
        EXPECT_EQ(other.readAll(), QByteArray("fremd"));
    }
    ASSERT_TRUE(QFile::remove(store));

    p.save(later);
    EXPECT_EQ(p.takeReplacedStoreFile()->path, store);
    EXPECT_EQ(p.sizeOnDisk(), QFileInfo(store).size());
    EXPECT_EQ(DatabaseWorklogPersistence(QStringLiteral("KavelWorklog"), false, store).load(), later);
    // The moved file keeps the work up to the last save before the move.
    EXPECT_EQ(DatabaseWorklogPersistence(QStringLiteral("KavelWorklog"), false, moved).load(), tableOnly());
}

// The file that went from the path comes back (its folder put back): the next save goes on in it,
// the very file, and writes no new one. Until then every refusal names where the file lies now,
// also after it moved on.
TEST_F(DatabasePersistence, AFileThatComesBackToThePathIsSavedIntoAgain)
{
    const QString folder = m_dir.filePath(QStringLiteral("Daten"));
    const QString store = QDir(folder).filePath(QStringLiteral("KavelWorklog-06.store"));
    ASSERT_TRUE(QDir().mkpath(folder));
    DatabaseWorklogPersistence p(QStringLiteral("KavelWorklog"), false, store);
    p.save(tableOnly());
    struct stat original {};
    ASSERT_EQ(::stat(QFile::encodeName(store).constData(), &original), 0);
    WorklogSnapshot later = tableOnly();
    later.days[day3] = {makeBlock(7, 600, 660)};

    const auto refusedNaming = [&](const QString& away) {
        try {
            p.save(later);
            ADD_FAILURE() << "saved";
        } catch (const StoreFileError& e) {
            EXPECT_EQ(e.kase(), StoreFileError::Case::otherFileAtPath);
            EXPECT_EQ(QFileInfo(e.keptAt()).canonicalFilePath(),
                      QFileInfo(QDir(away).filePath(QStringLiteral("KavelWorklog-06.store"))).canonicalFilePath());
        }
    };
    // The folder goes, and a file takes its place: nothing can be written at the path.
    const QString moved = m_dir.filePath(QStringLiteral("Verschoben"));
    ASSERT_TRUE(QDir().rename(folder, moved));
    {
        QFile blocker(folder);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    refusedNaming(moved);
    const QString further = m_dir.filePath(QStringLiteral("Woanders"));
    ASSERT_TRUE(QDir().rename(moved, further));
    refusedNaming(further);

    ASSERT_TRUE(QFile::remove(folder));
    ASSERT_TRUE(QDir().rename(further, folder));
    p.save(later);
    EXPECT_FALSE(p.takeReplacedStoreFile());
    struct stat now {};
    ASSERT_EQ(::stat(QFile::encodeName(store).constData(), &now), 0);
    EXPECT_EQ(now.st_ino, original.st_ino);
    EXPECT_EQ(DatabaseWorklogPersistence(QStringLiteral("KavelWorklog"), false, store).load(), later);
    later.days[day3].push_back(makeBlock(8, 700, 760));
    p.saveChanges(later, {day3});
    EXPECT_EQ(DatabaseWorklogPersistence(QStringLiteral("KavelWorklog"), false, store).load(), later);
}

// A new file for a store that went is written whole before it takes the path: a write that fails
// half way (a disk that fills) leaves the path free, not an empty store the next start would show,
// and the next save writes it whole.
TEST_F(DatabasePersistence, AReplacementThatCannotBeWrittenWholeLeavesThePathFree)
{
    const QString folder = m_dir.filePath(QStringLiteral("Daten"));
    const QString store = QDir(folder).filePath(QStringLiteral("KavelWorklog-06.store"));
    ASSERT_TRUE(QDir().mkpath(folder));
    DatabaseWorklogPersistence p(QStringLiteral("KavelWorklog"), false, store);
    WorklogSnapshot log = tableOnly();
    for (int n = 0; n < 1500; ++n) {
        TimeBlock block = makeBlock(100 + n, 480, 540);
        block.note = QString(200, QChar(u'a' + n % 26));
        log.days[day1.addingSeconds(86400.0 * (n + 10))].push_back(block);
    }
    p.save(log);
    p.checkpoint();
    ASSERT_TRUE(QDir().rename(folder, m_dir.filePath(QStringLiteral("Verschoben"))));
    log.days[day3] = {makeBlock(7, 600, 660)};
    {
        // Room for the tables, not for the log.
        const FileSizeLimit full(96 * 1024);
        ASSERT_TRUE(full.active());
        EXPECT_THROW(p.save(log), StoreFileError);
    }
    EXPECT_FALSE(QFileInfo::exists(store));
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    p.save(log);
    EXPECT_EQ(p.takeReplacedStoreFile()->path, store);
    EXPECT_EQ(DatabaseWorklogPersistence(QStringLiteral("KavelWorklog"), false, store).load(), log);
}

// Dates a file a day back, as a file of an earlier run is dated, or one written after the clock
// was set back.
void dateBack(const QString& path)
{
    const timespec yesterday[2] = {{::time(nullptr) - 86400, 0}, {::time(nullptr) - 86400, 0}};
    EXPECT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), yesterday, 0), 0) << path.toStdString();
}

// A replacement of the store file killed while it was built leaves the hidden partial copy of the
// log beside the store, with its journal files. The next open removes them; the store's own files,
// other names and a build this process has open stay.
TEST_F(DatabasePersistence, WhatAKilledReplacementLeftBesideTheStoreGoesAtTheNextOpen)
{
    const QString folder = m_dir.filePath(QStringLiteral("Daten"));
    const QString store = QDir(folder).filePath(QStringLiteral("KavelWorklog-06.store"));
    ASSERT_TRUE(QDir().mkpath(folder));
    DatabaseWorklogPersistence(QStringLiteral("KavelWorklog"), false, store).save(tableOnly());
    const auto inFolder = [&](const char* name) { return QDir(folder).filePath(QString::fromUtf8(name)); };
    // The build's database and its write-ahead log, left as a kill leaves them.
    const QString part = inFolder(".KavelWorklog-06.store-a1B2c3.part");
    {
        RawDatabase build(part);
        build.exec("PRAGMA journal_mode = WAL; CREATE TABLE StoredTimeBlock (day REAL); "
                   "INSERT INTO StoredTimeBlock VALUES (1)");
        build.keepLogOnClose();
    }
    const QStringList leftovers = {part, part + QStringLiteral("-wal"), part + QStringLiteral("-shm")};
    QStringList kept = {inFolder(".KavelWorklog-Andere.store-a1B2c3.part"), inFolder("KavelWorklog-06.store-a1B2c3.part"),
                        inFolder(".KavelWorklog-06.store-a1B2.part"), inFolder(".KavelWorklog-06.store-a1B2c3.part-alt")};
    for (const QString& name : kept)
        ASSERT_TRUE(QFile(name).open(QIODevice::WriteOnly));
    // A build under way in this process.
    QTemporaryFile building(QDir(folder).filePath(QStringLiteral(".KavelWorklog-06.store-XXXXXX.part")));
    ASSERT_TRUE(building.open());
    kept.append(building.fileName());
    for (const QString& name : leftovers + kept) {
        ASSERT_TRUE(QFileInfo::exists(name)) << name.toStdString();
        dateBack(name);
    }

    DatabaseWorklogPersistence opened(QStringLiteral("KavelWorklog"), false, store);
    for (const QString& name : leftovers)
        EXPECT_FALSE(QFileInfo::exists(name)) << name.toStdString();
    for (const QString& name : kept)
        EXPECT_TRUE(QFileInfo::exists(name)) << name.toStdString();
    EXPECT_EQ(opened.load(), tableOnly());
}

// An SQLite file system that, once armed, runs `swap` just before a connection next opens `path`:
// another program putting a file of its own at the path at that moment.
class SwappingFileSystem {
public:
    SwappingFileSystem()
    {
        s_base = sqlite3_vfs_find(nullptr);
        m_vfs = *s_base;
        m_vfs.zName = "kavelSwapping";
        m_vfs.xOpen = &open;
        sqlite3_vfs_register(&m_vfs, 1);
    }
    ~SwappingFileSystem()
    {
        sqlite3_vfs_unregister(&m_vfs);
        sqlite3_vfs_register(s_base, 1);
        s_swap = nullptr;
    }
    void arm(const QString& path, std::function<void()> swap)
    {
        s_path = QFile::encodeName(path).toStdString();
        s_swap = std::move(swap);
    }

private:
    static int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
    {
        if (s_swap && name && s_path == name && (flags & SQLITE_OPEN_MAIN_DB))
            std::exchange(s_swap, nullptr)();
        return s_base->xOpen(s_base, name, file, flags, outFlags);
    }

    static inline sqlite3_vfs* s_base = nullptr;
    static inline std::string s_path;
    static inline std::function<void()> s_swap;
    sqlite3_vfs m_vfs{};
};

// The file that went comes back to the path, and just then another file takes the path: that file
// is neither written into nor changed in any way, and the file that went is still known, so that
// the save goes into it once it is back at the path.
TEST_F(DatabasePersistence, AFileThatTakesThePathAsTheOneThatWentComesBackIsNeverWrittenInto)
{
    const QString folder = m_dir.filePath(QStringLiteral("Daten"));
    const QString store = QDir(folder).filePath(QStringLiteral("KavelWorklog-06.store"));
    const QString ours = QDir(folder).filePath(QStringLiteral("Unsere.store"));
    const QString moved = m_dir.filePath(QStringLiteral("Verschoben"));
    const struct {
        const char* name;
        std::function<void()> make;
    } others[] = {
        {"an empty file", [&] { ASSERT_TRUE(QFile(store).open(QIODevice::WriteOnly)); }},
        {"another program's database",
         [&] { RawDatabase(store).exec("CREATE TABLE Fremd (x); INSERT INTO Fremd VALUES (1)"); }},
    };
    // Before any connection, which keeps it until it closes.
    SwappingFileSystem files;
    for (const auto& other : others) {
        SCOPED_TRACE(other.name);
        QDir(folder).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder));
        DatabaseWorklogPersistence p(QStringLiteral("KavelWorklog"), false, store);
        p.save(tableOnly());
        struct stat original {};
        ASSERT_EQ(::stat(QFile::encodeName(store).constData(), &original), 0);
        // The folder goes and a file takes its place: the save fails, and the file that went is kept open.
        ASSERT_TRUE(QDir().rename(folder, moved));
        ASSERT_TRUE(QFile(folder).open(QIODevice::WriteOnly));
        WorklogSnapshot later = tableOnly();
        later.days[day3] = {makeBlock(7, 600, 660)};
        EXPECT_THROW(p.save(later), StoreFileError);
        ASSERT_TRUE(QFile::remove(folder));
        ASSERT_TRUE(QDir().rename(moved, folder));

        QByteArray otherBytes;
        files.arm(QFileInfo(store).canonicalFilePath(), [&] {
            for (const char* side : {"", "-wal", "-shm"})
                QFile::rename(store + QLatin1StringView(side), ours + QLatin1StringView(side));
            other.make();
            QFile made(store);
            EXPECT_TRUE(made.open(QIODevice::ReadOnly));
            otherBytes = made.readAll();
        });
        try {
            p.save(later);
            ADD_FAILURE() << "saved";
        } catch (const StoreFileError& e) {
            EXPECT_EQ(e.kase(), StoreFileError::Case::otherFileAtPath);
        }
        QFile found(store);
        ASSERT_TRUE(found.open(QIODevice::ReadOnly));
        EXPECT_EQ(found.readAll(), otherBytes);
        for (const char* side : {"-wal", "-shm", "-journal"})
            EXPECT_FALSE(QFileInfo::exists(store + QLatin1StringView(side))) << side;

        ASSERT_TRUE(QFile::remove(store));
        for (const char* side : {"", "-wal", "-shm"})
            QFile::rename(ours + QLatin1StringView(side), store + QLatin1StringView(side));
        p.save(later);
        EXPECT_FALSE(p.takeReplacedStoreFile());
        struct stat now {};
        ASSERT_EQ(::stat(QFile::encodeName(store).constData(), &now), 0);
        EXPECT_EQ(now.st_ino, original.st_ino);
        EXPECT_EQ(DatabaseWorklogPersistence(QStringLiteral("KavelWorklog"), false, store).load(), later);
    }
}

// The rows a replaced file keeps set aside are named where that file lies now: after its folder
// moved on, after a second replacement, and not at all once the file is gone with them.
TEST_F(DatabasePersistence, TheSetAsideRowsOfAReplacedFileAreNamedWhereverThatFileGoesNext)
{
    const QString folder = m_dir.filePath(QStringLiteral("Daten"));
    const QString store = QDir(folder).filePath(QStringLiteral("KavelWorklog-06.store"));
    ASSERT_TRUE(QDir().mkpath(folder));
    DatabaseWorklogPersistence(QStringLiteral("KavelWorklog"), false, store).save(tableOnly());
    RawDatabase(store).exec("INSERT INTO StoredTimeBlock (id, day, title, note, startMinute, endMinute, kindRawValue) "
                            "VALUES ('00000000-0000-4000-8000-0000000000F1', 1e17, 'Fern', 'n', 60, 90, 'logged')");
    DatabaseWorklogPersistence p(QStringLiteral("KavelWorklog"), false, store);
    WorklogSnapshot log = *p.load();
    const auto namedAt = [&](const char* away) {
        const QString file =
            QFileInfo(QDir(m_dir.filePath(QString::fromUtf8(away))).filePath(QStringLiteral("KavelWorklog-06.store")))
                .canonicalFilePath();
        return SetAsideEntries{1, 0, file, true, 0};
    };

    ASSERT_TRUE(QDir().rename(folder, m_dir.filePath(QStringLiteral("Verschoben"))));
    p.save(log);
    ASSERT_TRUE(p.takeReplacedStoreFile());
    EXPECT_EQ(p.setAsideEntries(), namedAt("Verschoben"));
    ASSERT_TRUE(QDir().rename(m_dir.filePath(QStringLiteral("Verschoben")), m_dir.filePath(QStringLiteral("Zweiter"))));
    EXPECT_EQ(p.setAsideEntries(), namedAt("Zweiter"));

    ASSERT_TRUE(QDir().rename(folder, m_dir.filePath(QStringLiteral("Dritter"))));
    log.days[day3] = {makeBlock(7, 600, 660)};
    p.save(log);
    ASSERT_TRUE(p.takeReplacedStoreFile());
    EXPECT_EQ(p.setAsideEntries(), namedAt("Zweiter"));

    ASSERT_TRUE(QDir(m_dir.filePath(QStringLiteral("Zweiter"))).removeRecursively());
    EXPECT_FALSE(p.setAsideEntries());
}

// Every file that takes the path stays this process's against other programs: a new one after the
// file went (the file that went held open for the rows it keeps set aside), the one that went
// coming back, and that one again after a new file could not be made. Another program that opens
// and closes the store meanwhile must find it in use and leave its log alone; a lock lost to a
// descriptor closed on the same file lets it remove the log, and later saves go into one no path
// names any more. A save after its visit is read by a third process.
TEST_F(DatabasePersistence, EveryFileThatTakesThePathStaysInUseForOtherPrograms)
{
    if (QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty())
        KAVEL_SKIP("sqlite3 is not installed");
    const QString folder = m_dir.filePath(QStringLiteral("Daten"));
    const QString store = QDir(folder).filePath(QStringLiteral("KavelWorklog-06.store"));
    const auto away = [&](const char* name) { return m_dir.filePath(QString::fromUtf8(name)); };
    const auto storeIn = [](const QString& other) { return QDir(other).filePath(QStringLiteral("KavelWorklog-06.store")); };
    const std::string setAside = "INSERT INTO StoredTimeBlock (id, day, title, note, startMinute, endMinute, "
                                 "kindRawValue) VALUES ('%1', 1e17, 'Fern', 'n', 60, 90, 'logged')";
    const auto setAsideRow = [&](const QString& file, int n) {
        RawDatabase(file).exec(QString::fromStdString(setAside).arg(uuidText(numberedId(800 + n))).toStdString());
    };
    ASSERT_TRUE(QDir().mkpath(folder));
    DatabaseWorklogPersistence(QStringLiteral("KavelWorklog"), false, store).save(tableOnly());
    setAsideRow(store, 1);
    DatabaseWorklogPersistence p(QStringLiteral("KavelWorklog"), false, store);
    WorklogSnapshot log = *p.load();
    const std::optional<QString> yes = QStringLiteral("1");
    const QString anyRows = QStringLiteral("SELECT count(*) > 0 FROM StoredTimeBlock");
    int saves = 0;
    const auto expectInUse = [&](const char* step) {
        SCOPED_TRACE(step);
        EXPECT_TRUE(holdsLockOn(store));
        EXPECT_EQ(anotherProgramReads(store, anyRows), yes);
        const QString title = QStringLiteral("Nach Besuch %1").arg(++saves);
        log.days[day3].push_back(makeBlock(300 + saves, 600 + saves, 660));
        log.days[day3].back().title = title;
        p.saveChanges(log, {day3});
        EXPECT_EQ(anotherProgramReads(store, QStringLiteral("SELECT count(*) = 1 FROM StoredTimeBlock WHERE title = '") +
                                                 title + u'\''),
                  yes);
    };
    expectInUse("as opened");

    ASSERT_TRUE(QDir().rename(folder, away("Erster")));
    p.save(log);
    ASSERT_TRUE(p.takeReplacedStoreFile());
    ASSERT_TRUE(p.setAsideEntries());
    EXPECT_TRUE(p.setAsideEntries()->previousFile);
    expectInUse("a new file at the path, the file that went held open");

    ASSERT_TRUE(QDir().rename(folder, away("Zweiter")));
    ASSERT_TRUE(QFile(folder).open(QIODevice::WriteOnly));
    EXPECT_THROW(p.save(log), StoreFileError);
    ASSERT_TRUE(QFile::remove(folder));
    ASSERT_TRUE(QDir().rename(away("Zweiter"), folder));
    p.save(log);
    EXPECT_FALSE(p.takeReplacedStoreFile());
    expectInUse("the file that went back at the path");

    // The file keeps a row set aside, so that a new file would hold it open; none can be written.
    setAsideRow(store, 2);
    log = *p.load();
    p.checkpoint();
    ASSERT_TRUE(QDir().rename(folder, away("Dritter")));
    {
        const FileSizeLimit full(4096);
        ASSERT_TRUE(full.active());
        EXPECT_THROW(p.save(log), StoreFileError);
    }
    EXPECT_TRUE(holdsLockOn(storeIn(away("Dritter")))) << "the file that went, after the failed replacement";
    EXPECT_EQ(anotherProgramReads(storeIn(away("Dritter")), anyRows), yes);
    ASSERT_TRUE(QDir().rmdir(folder) || !QFileInfo::exists(folder));
    ASSERT_TRUE(QDir().rename(away("Dritter"), folder));
    p.save(log);
    EXPECT_FALSE(p.takeReplacedStoreFile());
    expectInUse("the file that went back at the path after a failed replacement");
}

} // namespace
} // namespace kavel
