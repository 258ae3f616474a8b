#include "persistence/DatabaseWorklogPersistence.h"

#include "persistence/BackupDocument.h"
#include "persistence/SetAsideSettings.h"
#include "persistence/StoredSnapshotMetadata.h"

#include "PersistenceTestSupport.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;

const QString storeName = QStringLiteral("KavelWorklog-06.store");
const std::vector<Date> placedDays = {midnight("Europe/Berlin", 2025, 3, 3), midnight("Europe/Berlin", 2025, 3, 4),
                                      midnight("Europe/Berlin", 2025, 3, 5), midnight("Europe/Berlin", 2025, 3, 6)};
const std::vector<Date> farDays = {Date{1e17}, Date{-1e17}};
// The ids the file sets aside from the start; backups bring them back, with the same or other content.
const std::vector<int> asideIds = {11, 12};

// What the file states as its log: the log a load gives, with the settings as the file holds
// them, those set aside included.
WorklogSnapshot fileLog(const QString& path)
{
    std::optional<WorklogSnapshot> log = DatabaseWorklogPersistence(QStringLiteral("KavelWorklog"), false, path).load();
    EXPECT_TRUE(log);
    RawDatabase raw(path);
    StoredSnapshotMetadata::fromJson(json::parse(raw.blob("SELECT settings FROM StoredReminderPreferences")))
        .applyTo(*log);
    return *log;
}

// The block rows of days no calendar places: their content but the id, by id.
std::map<QString, QString> asideRows(const QString& path)
{
    std::map<QString, QString> rows;
    const QStringList found = RawDatabase(path).column(
        "SELECT id || '|' || quote(day) || '|' || title || '|' || note || '|' || startMinute || '|' || endMinute "
        "|| '|' || kindRawValue FROM StoredTimeBlock WHERE typeof(day) NOT IN ('integer', 'real') OR abs(day) > 1e16");
    for (const QString& row : found)
        rows.emplace(row.section(u'|', 0, 0), row.section(u'|', 1));
    return rows;
}

SavedStatisticsView customView(const QUuid& id, Date from, Date to)
{
    SavedStatisticsView v{id, QStringLiteral("Ansicht"), StatisticsQuery::fresh(from)};
    v.query.period = StatisticsPeriod::custom;
    v.query.customStart = from;
    v.query.customEnd = to;
    return v;
}

class Steps {
public:
    explicit Steps(std::uint32_t seed) : m_random(seed) {}

    int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(m_random); }
    bool chance(int percent) { return pick(100) < percent; }

    TimeBlock block(const QUuid& id)
    {
        TimeBlock b;
        b.id = id;
        static const char* const titles[] = {"Fern", "Konzept #kunde", "Pause"};
        b.title = QString::fromUtf8(titles[pick(3)]);
        b.note = chance(50) ? QString() : QStringLiteral("Notiz");
        b.startMinute = 60 * pick(20);
        b.endMinute = b.startMinute + 30 + 30 * pick(4);
        b.kind = chance(80) ? BlockKind::logged : BlockKind::planned;
        return b;
    }

    Date placedDay() { return placedDays[std::size_t(pick(int(placedDays.size())))]; }
    Date anyDay() { return chance(35) ? farDays[std::size_t(pick(2))] : placedDay(); }

    SavedStatisticsView view(const QUuid& id, Date from, Date to)
    {
        SavedStatisticsView v = customView(id, from, to);
        if (chance(25))
            v.query.period = StatisticsPeriod::month;
        return v;
    }

    // A backup as a user might restore one: blocks of ids the file sets aside among others, and
    // settings on days no calendar places beside placed ones. Valid as every backup restored is.
    WorklogSnapshot backup()
    {
        WorklogSnapshot s;
        s.dayTimeZoneIdentifier = QStringLiteral("Europe/Berlin");
        for (int n = 1; n <= 12; ++n) {
            if (chance(40))
                s.days[placedDay()].push_back(block(numberedId(n)));
        }
        std::map<Date, DayWorkOverride> overrides;
        for (int n = pick(3); n > 0; --n)
            overrides[anyDay()] = chance(50) ? DayWorkOverride{} : DayWorkOverride{WorkWindow{540, 600 + 30 * pick(4)}};
        s.dayWorkOverrides = overrides;
        std::vector<EffectiveWorkSchedule> schedules;
        for (int n = pick(4); n > 0; --n) {
            const Date from = chance(15) ? Date::distantPast() : anyDay();
            if (std::none_of(schedules.begin(), schedules.end(), [&](const auto& w) { return w.effectiveFrom == from; }))
                schedules.push_back({from, {{1 + pick(7), WorkWindow{480, 960 - 30 * pick(4)}}}});
        }
        s.workSchedules = schedules;
        StatisticsConfiguration statistics;
        for (int n = 70; n < 73; ++n) {
            if (chance(50))
                statistics.savedViews.push_back(view(numberedId(n), anyDay(), anyDay()));
        }
        s.statisticsConfiguration = statistics;
        return s;
    }

    // The program's log edited as its user edits it: new blocks and views get ids of their own, and
    // every setting names a day the calendars place.
    void edit(WorklogSnapshot& log)
    {
        switch (pick(5)) {
        case 0:
            log.days[placedDay()].push_back(block(QUuid::createUuid()));
            break;
        case 1:
            if (!log.days.empty()) {
                auto day = std::next(log.days.begin(), pick(int(log.days.size())));
                if (!day->second.empty())
                    day->second.erase(day->second.begin() + pick(int(day->second.size())));
                else
                    log.days.erase(day);
            }
            break;
        case 2: {
            auto& overrides = log.dayWorkOverrides.emplace();
            overrides[placedDay()] = DayWorkOverride{WorkWindow{600, 720}};
            break;
        }
        case 3: {
            auto& schedules = log.workSchedules.emplace();
            const Date from = placedDay();
            std::erase_if(schedules, [&](const auto& w) { return w.effectiveFrom == from; });
            schedules.push_back({from, {{2, WorkWindow{480, 900}}}});
            break;
        }
        default: {
            auto& views = log.statisticsConfiguration.emplace().savedViews;
            if (!views.empty() && chance(50))
                views.erase(views.begin() + pick(int(views.size())));
            else
                views.push_back(view(QUuid::createUuid(), placedDay(), placedDay()));
        }
        }
    }

private:
    std::mt19937 m_random;
};

// Every save, restore and replacement of the store file leaves a file whose log passes the
// validation every backup passes, and keeps each set-aside row's content: still set aside, or
// taken by the block of its id that holds the same entry.
TEST(StoreFileValidity, EverySaveRestoreAndReplacementLeavesAValidLogAndEverySetAsideRow)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("Daten"));
    const QString path = QDir(folder).filePath(storeName);
    ASSERT_TRUE(QDir().mkpath(folder));
    {
        WorklogSnapshot written;
        written.dayTimeZoneIdentifier = QStringLiteral("Europe/Berlin");
        written.days[placedDays[0]] = {makeBlock(1, 480, 540), makeBlock(2, 600, 660)};
        written.days[farDays[0]] = {makeBlock(11, 60, 120)};
        written.days[farDays[1]] = {makeBlock(12, 60, 120)};
        written.dayWorkOverrides = std::map<Date, DayWorkOverride>{{farDays[0], DayWorkOverride{}}};
        written.workSchedules = std::vector<EffectiveWorkSchedule>{{farDays[0], {{2, WorkWindow{480, 900}}}},
                                                                   {farDays[1], {{3, WorkWindow{540, 900}}}}};
        written.statisticsConfiguration = StatisticsConfiguration{{}, {}, {customView(numberedId(70), farDays[0], farDays[0])}};
        // As another program would have written them, with a day that is no number among them.
        DatabaseWorklogPersistence(QStringLiteral("KavelWorklog"), false, path).save(written);
        RawDatabase(path).exec("INSERT INTO StoredTimeBlock (id, day, title, note, startMinute, endMinute, "
                               "kindRawValue) VALUES ('00000000-0000-4000-8000-0000000000F1', 'gestern', 'Text', "
                               "'n', 60, 90, 'logged'); INSERT INTO StoredCalendarSuppression (id, day, "
                               "calendarIdentifier, eventIdentifier) VALUES "
                               "('00000000-0000-4000-8000-0000000000F2', 'gestern', 'cal', 'text')");
    }

    Steps steps(20250303);
    auto p = std::make_unique<DatabaseWorklogPersistence>(QStringLiteral("KavelWorklog"), false, path);
    WorklogSnapshot log = *p->load();
    int moves = 0;
    for (int step = 0; step < 160; ++step) {
        const std::map<QString, QString> asideBefore = asideRows(path);
        const int action = steps.pick(10);
        // The data folder moved away before a save or a restore: that write makes the store file
        // anew at the path.
        const bool replaced = action > 0 && steps.chance(12);
        if (replaced) {
            ASSERT_TRUE(QDir().rename(folder, dir.filePath(QStringLiteral("Verschoben-%1").arg(++moves))));
        }
        std::string done = replaced ? "replaced by " : "";
        if (action == 0) {
            p = std::make_unique<DatabaseWorklogPersistence>(QStringLiteral("KavelWorklog"), false, path);
            log = *p->load();
            done += "a reopening";
        } else if (action <= 3) {
            const WorklogSnapshot backup = steps.backup();
            ASSERT_NO_THROW(BackupDocument::make(backup, std::nullopt, Date{0}).validate(std::nullopt));
            p->restore(backup);
            // What the store keeps of it: the settings that name a placed day.
            log = backup;
            SetAsideSettings::takeFrom(log);
            done += "a restore";
        } else {
            WorklogSnapshot edited = log;
            steps.edit(edited);
            if (steps.chance(50)) {
                std::set<Date> changed;
                for (const auto* days : {&log.days, &edited.days}) {
                    for (const auto& [day, blocks] : *days)
                        changed.insert(day);
                }
                saveChanges(*p, edited, changed);
            } else {
                p->save(edited);
            }
            log = edited;
            done += "a save";
        }
        SCOPED_TRACE(std::to_string(step) + ": " + done);
        EXPECT_EQ(p->takeReplacedStoreFile().has_value(), replaced);

        const WorklogSnapshot stated = fileLog(path);
        EXPECT_NO_THROW(BackupDocument::make(stated, std::nullopt, Date{0}).validate(std::nullopt));
        // Every row set aside before the step: set aside still, whatever its id now, or taken by
        // the block of its id holding the same entry. A file made anew holds none.
        if (replaced)
            continue;
        const std::map<QString, QString> asideAfter = asideRows(path);
        std::multiset<QString> kept;
        for (const auto& [id, content] : asideAfter)
            kept.insert(content);
        for (const auto& [id, content] : asideBefore) {
            if (const auto found = kept.find(content); found != kept.end()) {
                kept.erase(found);
                continue;
            }
            const std::optional<QUuid> uuid = parseUuid(id);
            ASSERT_TRUE(uuid);
            bool taken = false;
            for (const auto& [day, blocks] : stated.days) {
                for (const TimeBlock& b : blocks) {
                    const QString placed = QStringLiteral("%1|%2|%3|%4|%5")
                                               .arg(b.title, b.note)
                                               .arg(b.startMinute)
                                               .arg(b.endMinute)
                                               .arg(toText(b.kind));
                    taken |= b.id == *uuid && content.section(u'|', 1) == placed;
                }
            }
            EXPECT_TRUE(taken) << "lost: " << content.toStdString();
        }
    }
    EXPECT_GT(moves, 0);
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
