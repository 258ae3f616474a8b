#include "persistence/BackupService.h"

#include "persistence/BackupError.h"
#include "persistence/DatabaseWorklogPersistence.h"
#include "foundation/core/Json.h"
#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/ByteCountText.h"
#include "foundation/l10n/SystemErrorText.h"

#include "PersistenceTestSupport.h"
#include "support/FileSizeLimit.h"
#include "support/TestSupport.h"

#include <AppInfo.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;

constexpr qint64 limit = 33554432;

BackupDocument document(const QString& marker = QStringLiteral("erste"))
{
    WorklogSnapshot s = fullSnapshot();
    s.days.begin()->second.front().note = marker;
    return BackupDocument::make(std::move(s), QStringLiteral("cal-1"), Date{762739200.5});
}

BackupDocument invalidDocument()
{
    BackupDocument d = document();
    d.version = 2;
    return d;
}

// A moment shortly after midnight of a day in the system's time zone.
Date justAfterMidnight(int y, int m, int d)
{
    return Date::fromDateTime(QDate(y, m, d).startOfDay(QTimeZone::systemTimeZone())).addingSeconds(60);
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The smallest backup that reads back: pruning keeps only backups that can be restored.
QByteArray tinyBackup()
{
    static const QByteArray data = BackupService::encode(BackupDocument::make(WorklogSnapshot{}, std::nullopt, Date{0}));
    return data;
}

// A backup of a long log with bytes overwritten halfway through its snapshot.
QByteArray damagedInside()
{
    WorklogSnapshot s;
    for (int n = 0; n < 2000; ++n)
        s.days[Date{double(n) * 86400}] = {test::makeBlock(n + 1, 480, 540)};
    QByteArray data = BackupService::encode(BackupDocument::make(s, std::nullopt, Date{0}));
    data.replace(data.size() / 2, 64, QByteArray(64, '\0'));
    return data;
}

// A readable backup with a member this build does not know, "tags", which sorts between
// "snapshot" and "version".
QByteArray withLaterMember()
{
    QJsonObject o = BackupDocument::make(WorklogSnapshot{}, std::nullopt, Date{0}).toJson();
    o.insert(QStringLiteral("tags"), QJsonArray{QStringLiteral("neu")});
    return json::pretty(o);
}

void touch(const QDir& dir, const QString& name, const QByteArray& content = tinyBackup())
{
    QFile f(dir.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << name.toStdString();
    f.write(content);
}

QStringList names(const QDir& dir)
{
    QStringList out = dir.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    return out;
}

// A temporary folder that holds the backup folder, which is not there until made.
class BackupFolder {
public:
    bool valid() const { return m_root.isValid(); }
    bool make() const { return valid() && QDir().mkpath(path()); }
    QString path() const { return m_root.filePath(QStringLiteral("KavelWorklog-Sicherungen")); }
    // Beside the backup folder.
    QString beside(const QString& name) const { return m_root.filePath(name); }

private:
    QTemporaryDir m_root;
};

class BackupServiceTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_backups.valid()); }
    QString folder() const { return m_backups.path(); }
    QDir dir() const { return QDir(folder()); }

    BackupFolder m_backups;
};

TEST_F(BackupServiceTest, TheFirstDailyBackupOfADayStaysAllDay)
{
    BackupService service(folder());
    EXPECT_TRUE(service.available().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(folder())); // the initialiser touches nothing

    const Date now = justAfterMidnight(2025, 3, 8);
    service.saveDaily(document(QStringLiteral("morgens")), now);
    EXPECT_EQ(names(dir()), QStringList{QStringLiteral("Tag-2025-03-08.kavelworklog")});
    const QByteArray first = readAll(dir().filePath(QStringLiteral("Tag-2025-03-08.kavelworklog")));
    EXPECT_EQ(BackupService::decode(first), document(QStringLiteral("morgens")));

    // Later that day, even a document that would not validate: nothing happens.
    service.saveDaily(document(QStringLiteral("abends")), now.addingSeconds(20 * 3600));
    service.saveDaily(invalidDocument(), now.addingSeconds(21 * 3600));
    EXPECT_EQ(readAll(dir().filePath(QStringLiteral("Tag-2025-03-08.kavelworklog"))), first);
    EXPECT_EQ(names(dir()).size(), 1);
}

TEST_F(BackupServiceTest, TheDateInTheNameIsTheDayInTheSystemsZone)
{
    // Shortly after midnight in Auckland it is still the day before in UTC and in the zone of the
    // store's day keys.
    const ScopedSystemZone auckland("Pacific/Auckland");
    if (QTimeZone::systemTimeZone().id() != QByteArray("Pacific/Auckland"))
        GTEST_SKIP() << "the system zone does not follow TZ here";
    const Date now = wallClock("Pacific/Auckland", 2025, 3, 8, 0, 1);
    BackupService service(folder());
    service.saveDaily(document(), now);
    service.saveScheduled(document(), now, QStringLiteral("Morgen"));
    EXPECT_EQ(names(dir()), (QStringList{QStringLiteral("Tag-2025-03-08.kavelworklog"),
                                         QStringLiteral("Zeitplan-2025-03-08-Morgen.kavelworklog")}));
}

TEST_F(BackupServiceTest, ANewDailyBackupKeepsTheSevenNewestAndNeverTouchesOtherFiles)
{
    ASSERT_TRUE(m_backups.make());
    for (int day = 1; day <= 7; ++day)
        touch(dir(), QStringLiteral("Tag-2025-03-0%1.kavelworklog").arg(day));
    const QStringList others{QStringLiteral("Tag-Notizen.kavelworklog"), QStringLiteral("Tag-2025-01-01-kopie.kavelworklog"),
                             QStringLiteral("Tag-2024-12-31.txt"), QStringLiteral("Zeitplan-2020-01-01-Morgen.kavelworklog"),
                             QStringLiteral("Vor-Wiederherstellung-1B4E28BA-2FA1-4D3B-A3F5-EF19B5A7633B.kavelworklog")};
    for (const QString& n : others)
        touch(dir(), n);

    BackupService(folder()).saveDaily(document(), justAfterMidnight(2025, 3, 8));
    QStringList expected = others;
    for (int day = 2; day <= 8; ++day)
        expected.append(QStringLiteral("Tag-2025-03-0%1.kavelworklog").arg(day));
    expected.sort();
    EXPECT_EQ(names(dir()), expected);

    // A day that already has its backup prunes nothing, however many old files there are.
    touch(dir(), QStringLiteral("Tag-2024-01-01.kavelworklog"));
    BackupService(folder()).saveDaily(document(), justAfterMidnight(2025, 3, 8).addingSeconds(3600));
    EXPECT_TRUE(dir().exists(QStringLiteral("Tag-2024-01-01.kavelworklog")));
}

TEST_F(BackupServiceTest, ScheduledBackupsAreWrittenOncePerSlotAndPrunedOnEveryCall)
{
    ASSERT_TRUE(m_backups.make());
    // Fifteen days with both slots: 30 files, from 2025-02-01 to 2025-02-15.
    for (int day = 1; day <= 15; ++day) {
        touch(dir(), QStringLiteral("Zeitplan-2025-02-%1-Morgen.kavelworklog").arg(day, 2, 10, QLatin1Char('0')));
        touch(dir(), QStringLiteral("Zeitplan-2025-02-%1-Abend.kavelworklog").arg(day, 2, 10, QLatin1Char('0')));
    }
    touch(dir(), QStringLiteral("Zeitplan-alt.kavelworklog"));
    touch(dir(), QStringLiteral("Zeitplan-2020-01-01-Mittag.kavelworklog"));

    // The call's own file exists already: nothing is written, the oldest day goes all the same.
    BackupService service(folder());
    const Date now = justAfterMidnight(2025, 2, 15);
    const QByteArray existing = readAll(dir().filePath(QStringLiteral("Zeitplan-2025-02-15-Abend.kavelworklog")));
    service.saveScheduled(document(), now, QStringLiteral("Abend"));
    EXPECT_EQ(readAll(dir().filePath(QStringLiteral("Zeitplan-2025-02-15-Abend.kavelworklog"))), existing);
    EXPECT_FALSE(dir().exists(QStringLiteral("Zeitplan-2025-02-01-Morgen.kavelworklog")));
    EXPECT_FALSE(dir().exists(QStringLiteral("Zeitplan-2025-02-01-Abend.kavelworklog")));
    EXPECT_TRUE(dir().exists(QStringLiteral("Zeitplan-2025-02-02-Morgen.kavelworklog")));
    EXPECT_TRUE(dir().exists(QStringLiteral("Zeitplan-alt.kavelworklog")));
    EXPECT_TRUE(dir().exists(QStringLiteral("Zeitplan-2020-01-01-Mittag.kavelworklog")));
    EXPECT_EQ(names(dir()).size(), 30);

    // A new morning file makes 29: within the oldest day the evening backup ranks first, so the
    // oldest morning backup is the one that goes.
    service.saveScheduled(document(QStringLiteral("neu")), justAfterMidnight(2025, 2, 16), QStringLiteral("Morgen"));
    EXPECT_EQ(BackupService::decode(readAll(dir().filePath(QStringLiteral("Zeitplan-2025-02-16-Morgen.kavelworklog")))),
              document(QStringLiteral("neu")));
    EXPECT_FALSE(dir().exists(QStringLiteral("Zeitplan-2025-02-02-Morgen.kavelworklog")));
    EXPECT_TRUE(dir().exists(QStringLiteral("Zeitplan-2025-02-02-Abend.kavelworklog")));
    EXPECT_EQ(names(dir()).size(), 30);
}

// Damaged backups neither count toward the number kept nor push a readable one out; once enough
// newer readable ones exist, older files go whatever their state.
TEST_F(BackupServiceTest, PruningCountsOnlyReadableBackups)
{
    enum class Content { readable, truncated, empty, oversized, foreignJson, randomBytes, damagedInside, laterMember };
    const auto bytes = [](Content c) {
        switch (c) {
        case Content::readable: return tinyBackup();
        case Content::damagedInside: return damagedInside();
        case Content::laterMember: return withLaterMember();
        case Content::truncated: return tinyBackup().left(tinyBackup().size() / 2);
        case Content::empty: return QByteArray();
        case Content::oversized: return QByteArray(); // sized below, sparse
        case Content::foreignJson: return QByteArray(R"({"name": "fremd", "version": 1})");
        case Content::randomBytes: return QByteArray("\x8f\x00\xd3\x17\xfe\x42\x99\x01", 8);
        }
        return QByteArray();
    };
    using C = Content;
    const auto day = [](int d) { return QStringLiteral("Tag-2026-12-%1.kavelworklog").arg(d, 2, 10, QLatin1Char('0')); };
    const auto slot = [](int d, const char* s) {
        return QStringLiteral("Zeitplan-2026-11-%1-%2.kavelworklog").arg(d, 2, 10, QLatin1Char('0')).arg(QLatin1String(s));
    };
    struct Case {
        const char* name;
        std::vector<std::pair<QString, Content>> files;
        std::optional<QString> scheduledSlot; // none: a daily backup of the 18th; else the 16th's slot
        QStringList gone;
    };
    std::vector<Case> cases;
    // Three good days, then six damaged ones: the new backup makes four readable, nothing goes.
    cases.push_back({"good copies older than damaged ones",
                     {{day(8), C::readable}, {day(9), C::readable}, {day(10), C::readable}, {day(11), C::truncated},
                      {day(12), C::empty}, {day(13), C::oversized}, {day(14), C::foreignJson}, {day(15), C::randomBytes},
                      {day(16), C::truncated}},
                     std::nullopt, {}});
    // Seven readable ones with the new one: the older readable and the damaged beyond them go.
    cases.push_back({"enough newer readable ones",
                     {{day(1), C::randomBytes}, {day(2), C::empty}, {day(10), C::readable}, {day(11), C::readable},
                      {day(12), C::readable}, {day(13), C::readable}, {day(14), C::readable}, {day(15), C::readable},
                      {day(16), C::readable}},
                     std::nullopt, {day(1), day(2), day(10)}});
    // Damaged days among readable ones stay; the readable count reaches seven at the 3rd.
    cases.push_back({"damaged days in between",
                     {{day(1), C::readable}, {day(2), C::readable}, {day(3), C::readable}, {day(4), C::readable},
                      {day(5), C::foreignJson}, {day(6), C::readable}, {day(7), C::truncated}, {day(9), C::readable},
                      {day(17), C::readable}},
                     std::nullopt, {day(1)}});
    // A file damaged far from its ends counts as damaged: the older readable one stays in its place.
    cases.push_back({"damaged inside",
                     {{day(9), C::readable}, {day(10), C::readable}, {day(11), C::readable}, {day(12), C::readable},
                      {day(13), C::readable}, {day(14), C::readable}, {day(15), C::readable}, {day(16), C::damagedInside}},
                     std::nullopt, {day(9)}});
    // A member a later build might add, sorted between the snapshot and the version, still reads.
    cases.push_back({"a later member",
                     {{day(9), C::readable}, {day(10), C::readable}, {day(11), C::readable}, {day(12), C::readable},
                      {day(13), C::readable}, {day(14), C::readable}, {day(15), C::readable}, {day(16), C::laterMember}},
                     std::nullopt, {day(9), day(10)}});
    // Scheduled backups: the two newest are empty, the oldest morning is the 29th readable one.
    {
        Case scheduled{"scheduled, newest damaged", {}, QStringLiteral("Morgen"), {slot(1, "Morgen")}};
        for (int d = 1; d <= 15; ++d) {
            const Content c = d == 15 ? C::empty : C::readable;
            scheduled.files.push_back({slot(d, "Morgen"), c});
            scheduled.files.push_back({slot(d, "Abend"), c});
        }
        cases.push_back(std::move(scheduled));
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BackupFolder backups;
        ASSERT_TRUE(backups.make());
        const QString path = backups.path();
        QStringList before;
        for (const auto& [name, content] : c.files) {
            touch(QDir(path), name, bytes(content));
            if (content == C::oversized) {
                ASSERT_TRUE(QFile(QDir(path).filePath(name)).resize(limit + 1));
            }
            before.append(name);
        }
        BackupService service(path);
        if (c.scheduledSlot) {
            service.saveScheduled(document(), justAfterMidnight(2026, 11, 16), *c.scheduledSlot);
            before.append(slot(16, "Morgen"));
        } else {
            service.saveDaily(document(), justAfterMidnight(2026, 12, 18));
            before.append(day(18));
        }
        QStringList expected;
        for (const QString& n : before)
            if (!c.gone.contains(n))
                expected.append(n);
        expected.sort();
        EXPECT_EQ(names(QDir(path)), expected);
    }
}

// Pruning reads each backup whole once, where the check runner runs it, and again only after the
// file changed; until then a file not judged counts as none of the kept and stays.
TEST_F(BackupServiceTest, EachBackupIsJudgedOnceWhereTheChecksRunAndAgainWhenItChanges)
{
    const auto day = [](int d) { return QStringLiteral("Tag-2026-12-%1.kavelworklog").arg(d, 2, 10, QLatin1Char('0')); };
    ASSERT_TRUE(QDir().mkpath(folder()));
    for (int d = 1; d <= 8; ++d)
        touch(dir(), day(d));
    std::vector<std::function<void()>> queued;
    BackupService service(folder(), {}, [&](std::function<void()> task) { queued.push_back(std::move(task)); });
    const auto present = [&](std::initializer_list<int> days) {
        QStringList expected;
        for (int d : days)
            expected.append(day(d));
        return expected;
    };

    // Nothing judged yet: nothing goes until the checks have run.
    service.saveDaily(document(), justAfterMidnight(2026, 12, 18));
    EXPECT_EQ(names(dir()), present({1, 2, 3, 4, 5, 6, 7, 8, 18}));
    ASSERT_EQ(queued.size(), 1u);
    std::exchange(queued, {}).front()();
    EXPECT_EQ(names(dir()), present({3, 4, 5, 6, 7, 8, 18}));

    // Judged ones are not read again: the next day prunes at once.
    service.saveDaily(document(), justAfterMidnight(2026, 12, 19));
    EXPECT_TRUE(queued.empty());
    EXPECT_EQ(names(dir()), present({4, 5, 6, 7, 8, 18, 19}));

    // A file that changed is judged again, and counts only once it reads.
    touch(dir(), day(8), tinyBackup().left(40));
    service.saveDaily(document(), justAfterMidnight(2026, 12, 20));
    EXPECT_EQ(names(dir()), present({4, 5, 6, 7, 8, 18, 19, 20}));
    ASSERT_EQ(queued.size(), 1u);
    std::exchange(queued, {}).front()();
    EXPECT_EQ(names(dir()), present({4, 5, 6, 7, 8, 18, 19, 20}));
    touch(dir(), day(8));
    service.saveDaily(document(), justAfterMidnight(2026, 12, 21));
    EXPECT_EQ(names(dir()), present({5, 6, 7, 8, 18, 19, 20, 21}));
    ASSERT_EQ(queued.size(), 1u);
    std::exchange(queued, {}).front()();
    EXPECT_EQ(names(dir()), present({6, 7, 8, 18, 19, 20, 21}));
}

// A clock that was or is wrong dates backups far from the real days. Pruning never deletes the
// backup it has just written, and backups dated after today neither count toward the number kept
// nor push out today's and the days before; they stay.
TEST_F(BackupServiceTest, AWrongClockNeverPrunesTheNewBackupNorTheNewestRealOnes)
{
    const auto daily = [](QDate d) { return QStringLiteral("Tag-%1.kavelworklog").arg(d.toString(Qt::ISODate)); };
    const auto scheduled = [](QDate d, const char* slot) {
        return QStringLiteral("Zeitplan-%1-%2.kavelworklog").arg(d.toString(Qt::ISODate), QLatin1String(slot));
    };
    const auto dailies = [&](QDate first, int count) {
        QStringList out;
        for (int i = 0; i < count; ++i)
            out.append(daily(first.addDays(i)));
        return out;
    };
    const auto slots = [&](QDate first, int days) {
        QStringList out;
        for (int i = 0; i < days; ++i)
            out << scheduled(first.addDays(i), "Morgen") << scheduled(first.addDays(i), "Abend");
        return out;
    };
    const QDate real(2026, 12, 12);  // seven real days up to the 18th
    const QDate behind(2020, 1, 5);  // a dead clock battery
    const QDate ahead(2027, 12, 1);  // a clock a year ahead for a week
    const QDate today(2026, 12, 19); // the clock right again
    struct Case {
        const char* name;
        QStringList present;
        QDate now;
        const char* slot; // none: a daily backup
        QStringList gone;
    };
    const std::vector<Case> cases{
        {"daily, clock behind", dailies(real, 7), behind, nullptr, {}},
        {"daily, clock behind for a second day", dailies(real, 7) << daily(behind), behind.addDays(1), nullptr, {}},
        {"daily, clock behind for a week", dailies(real, 7) + dailies(behind, 7), behind.addDays(7), nullptr,
         {daily(behind)}},
        {"daily, right again after running ahead", dailies(real, 7) + dailies(ahead, 7), today, nullptr,
         {daily(real)}},
        {"daily, right again after running behind", dailies(real, 7) + dailies(behind, 2), today, nullptr,
         {daily(real), daily(behind), daily(behind.addDays(1))}},
        {"scheduled, clock behind", slots(real.addDays(-7), 14), behind, "Morgen", {}},
        {"scheduled, right again after running ahead", slots(real.addDays(-7), 14) + slots(ahead, 2), today,
         "Abend", {scheduled(real.addDays(-7), "Morgen")}},
        {"scheduled, right again after running behind", slots(real.addDays(-7), 14) << scheduled(behind, "Abend"),
         today, "Morgen", {scheduled(real.addDays(-7), "Morgen"), scheduled(behind, "Abend")}},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BackupFolder backups;
        ASSERT_TRUE(backups.make());
        const QString path = backups.path();
        for (const QString& name : c.present)
            touch(QDir(path), name);
        BackupService service(path);
        const Date now = justAfterMidnight(c.now.year(), c.now.month(), c.now.day());
        const QString written = c.slot ? scheduled(c.now, c.slot) : daily(c.now);
        if (c.slot)
            service.saveScheduled(document(QStringLiteral("neu")), now, QString::fromLatin1(c.slot));
        else
            service.saveDaily(document(QStringLiteral("neu")), now);

        QStringList expected{written};
        for (const QString& n : c.present)
            if (!c.gone.contains(n))
                expected.append(n);
        expected.sort();
        EXPECT_EQ(names(QDir(path)), expected);
        EXPECT_EQ(BackupService::read(QDir(path).filePath(written)), document(QStringLiteral("neu")));
    }
}

TEST_F(BackupServiceTest, AFailedDeletionStopsThePruningAndThrows)
{
    ASSERT_TRUE(m_backups.make());
    for (int day = 1; day <= 15; ++day) {
        touch(dir(), QStringLiteral("Zeitplan-2025-02-%1-Morgen.kavelworklog").arg(day, 2, 10, QLatin1Char('0')));
        touch(dir(), QStringLiteral("Zeitplan-2025-02-%1-Abend.kavelworklog").arg(day, 2, 10, QLatin1Char('0')));
    }
    const ImmutableFile locked(folder()); // nothing in it can be deleted
    if (!locked.active())
        GTEST_SKIP() << "cannot make the folder immutable here";
    EXPECT_ANY_THROW(BackupService(folder()).saveScheduled(document(), justAfterMidnight(2025, 2, 15),
                                                           QStringLiteral("Morgen")));
    EXPECT_EQ(names(dir()).size(), 30);
}

// The disk fills up while a backup is written (a file-size limit makes writes past it fail): the
// error names the cause, not an empty "Unknown error", and no partial file is left.
TEST_F(BackupServiceTest, AFailedWriteReportsTheCause)
{
    std::optional<QString> message;
    {
        const FileSizeLimit full(64);
        ASSERT_TRUE(full.active());
        try {
            BackupService(folder()).saveDaily(document(), justAfterMidnight(2025, 3, 8));
        } catch (const FileSystemError& e) {
            message = e.description();
        }
    }
    ASSERT_TRUE(message);
    EXPECT_TRUE(message->contains(QString::fromLocal8Bit(std::strerror(EFBIG)))) << message->toStdString();
    EXPECT_TRUE(names(dir()).isEmpty()) << names(dir()).join(u' ').toStdString();
}

// The day's backup leaves the volume the room that the store's own save needs; one that would not
// is refused with the cause before anything is written or pruned.
TEST_F(BackupServiceTest, ADailyBackupLeavesTheRoomAskedFor)
{
    const qint64 size = BackupService::encode(document()).size();
    struct Case {
        const char* name;
        std::optional<qint64> free;
        qint64 spaceToLeave;
        bool written;
    };
    const std::vector<Case> cases{
        {"room for both", size + 5000, 5000, true},
        {"one byte short", size + 4999, 5000, false},
        {"not even room for the backup", size - 1, 0, false},
        {"a volume that cannot tell", std::nullopt, qint64(1) << 40, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BackupFolder backups;
        ASSERT_TRUE(backups.make());
        const QString path = backups.path();
        QStringList before;
        for (int day = 1; day <= 7; ++day) {
            before.append(QStringLiteral("Tag-2026-12-0%1.kavelworklog").arg(day));
            touch(QDir(path), before.back());
        }
        QStringList asked;
        BackupService service(path, [&](const QString& folder) {
            asked.append(folder);
            return c.free;
        });
        std::optional<QString> refusal;
        try {
            service.saveDaily(document(), justAfterMidnight(2026, 12, 8), c.spaceToLeave);
        } catch (const FileSystemError& e) {
            refusal = e.description();
        }
        EXPECT_EQ(asked, QStringList{path});
        if (c.written) {
            EXPECT_FALSE(refusal.has_value());
            EXPECT_TRUE(QDir(path).exists(QStringLiteral("Tag-2026-12-08.kavelworklog")));
            EXPECT_FALSE(QDir(path).exists(before.front()));
        } else {
            EXPECT_EQ(refusal, l10n(u"Auf dem Datenträger ist nicht genug Platz für die heutige Sicherung (%@) und das "
                                    u"nächste Speichern der Daten; frei sind %@. Das Speichern der Daten geht vor.",
                                    {byteCountText(size), byteCountText(*c.free)}));
            EXPECT_EQ(names(QDir(path)), before);
        }
    }
}

TEST_F(BackupServiceTest, AnUnknownSlotIsInvalidAndTouchesNothing)
{
    BackupService service(folder());
    for (const char* slot : {"morgen", "ABEND", "Mittag", "", "Abend "}) {
        try {
            service.saveScheduled(document(), justAfterMidnight(2025, 2, 15), QString::fromLatin1(slot));
            ADD_FAILURE() << "accepted '" << slot << "'";
        } catch (const BackupError& e) {
            EXPECT_EQ(e.kase(), BackupError::Case::invalid);
        }
    }
    EXPECT_FALSE(QFileInfo::exists(folder()));
}

TEST_F(BackupServiceTest, SafetyCopiesGetNewNamesAndAreNeverPruned)
{
    BackupService service(folder());
    service.saveBeforeRestore(document());
    service.saveBeforeRestore(document());
    service.saveBeforeReferenceChange(document());
    for (int day = 1; day <= 9; ++day)
        service.saveDaily(document(), justAfterMidnight(2025, 4, day));

    const QRegularExpression restore(QStringLiteral(
        "^Vor-Wiederherstellung-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.kavelworklog$"));
    const QRegularExpression reference(QString::fromUtf8(
        "^Vor-Verweisänderung-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.kavelworklog$"));
    const QStringList all = names(dir());
    EXPECT_EQ(all.filter(restore).size(), 2) << all.join(u' ').toStdString();
    EXPECT_EQ(all.filter(reference).size(), 1);
    EXPECT_EQ(all.filter(QRegularExpression(QStringLiteral("^Tag-"))).size(), 7);
    for (const QString& n : all.filter(restore))
        EXPECT_EQ(BackupService::decode(readAll(dir().filePath(n))), document());

    // A document that fails validation stops before any file exists.
    EXPECT_THROW(service.saveBeforeRestore(invalidDocument()), BackupError);
    EXPECT_EQ(names(dir()), all);
    QTemporaryDir other;
    BackupService elsewhere(other.filePath(QStringLiteral("neu/tief")));
    EXPECT_THROW(elsewhere.saveBeforeReferenceChange(invalidDocument()), BackupError);
    EXPECT_TRUE(QFileInfo(elsewhere.directory()).isDir());
    EXPECT_TRUE(QDir(elsewhere.directory()).isEmpty());
}

TEST_F(BackupServiceTest, ListsOnlyFilesWithTheExactExtensionNewestNameFirst)
{
    BackupService service(folder());
    EXPECT_TRUE(service.available().isEmpty()); // no folder
    ASSERT_TRUE(m_backups.make());
    touch(dir(), QStringLiteral("notizen.txt"));
    touch(dir(), QStringLiteral("Tag-2025-01-01.KAVELWORKLOG"));
    touch(dir(), QStringLiteral("Tag-2025-01-02.kavelworklog.bak"));
    touch(dir(), QStringLiteral("kavelworklog"));
    EXPECT_TRUE(service.available().isEmpty());

    for (const char* n : {"Tag-2025-01-03.kavelworklog", "eigene Sicherung.kavelworklog",
                          "Zeitplan-2025-01-03-Abend.kavelworklog", ".versteckt.kavelworklog"})
        touch(dir(), QString::fromUtf8(n));
    QStringList expected;
    for (const char* n : {"eigene Sicherung.kavelworklog", "Zeitplan-2025-01-03-Abend.kavelworklog",
                          "Tag-2025-01-03.kavelworklog", ".versteckt.kavelworklog"})
        expected.append(dir().filePath(QString::fromUtf8(n)));
    EXPECT_EQ(service.available(), expected);
}

// Pruning lists the folder; an empty list in place of the error would keep every old backup.
TEST_F(BackupServiceTest, AFolderThatExistsButCannotBeListedIsAnError)
{
    const QString asFile = m_backups.beside(QStringLiteral("eine Datei"));
    touch(QFileInfo(asFile).dir(), QStringLiteral("eine Datei"));
    const QString loop = m_backups.beside(QStringLiteral("Schleife"));
    ASSERT_TRUE(QFile::link(loop, loop));
    for (const QString& path : {asFile, loop})
        EXPECT_THROW(BackupService(path).available(), FileSystemError) << path.toStdString();
}

// A log whose backup file would pass the limit by a few bytes: its note alone fills it.
BackupDocument pastTheLimit()
{
    BackupDocument d = document();
    d.snapshot.days.begin()->second.front().note = QString(limit, u'n');
    return d;
}

// A store file beside the backup folder holding `log`, and the copy of it a backup may keep.
struct StoredLog {
    StoredLog(const BackupFolder& backups, const WorklogSnapshot& log)
        : persistence(QStringLiteral("KavelWorklog"), false, backups.beside(QStringLiteral("KavelWorklog-06.store")))
    {
        persistence.save(log);
        copy = *persistence.storeCopy();
    }
    DatabaseWorklogPersistence persistence;
    StoreCopy copy;
};

mode_t rightsOf(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

// Bytes 18 and 19 of an SQLite file: 1 for an ordinary database, 2 for one in write-ahead-log mode.
QByteArray journalMarks(const QString& path)
{
    return readAll(path).mid(18, 2);
}

TEST_F(BackupServiceTest, ABackupPastTheLimitIsACopyOfTheStoreKeptLikeABackupFile)
{
    StoredLog store(m_backups, fullSnapshot());
    BackupService service(folder());
    const Date now = justAfterMidnight(2025, 3, 8);

    // Without a copy to keep, the backup is refused and nothing is written.
    EXPECT_THROW(service.saveDaily(pastTheLimit(), now), BackupError);
    EXPECT_TRUE(names(dir()).isEmpty());
    EXPECT_FALSE(service.hasDaily(now));

    // The daily, scheduled and safety backups each keep the store's copy under their own names,
    // whole, private and with nothing beside them; the first of a day or slot stays.
    EXPECT_EQ(service.saveDaily(pastTheLimit(), now, 0, &store.copy), WorklogBackup::Kept::storeCopy);
    EXPECT_TRUE(service.hasDaily(now));
    EXPECT_EQ(service.saveDaily(pastTheLimit(), now, 0, &store.copy), WorklogBackup::Kept::nothing);
    EXPECT_EQ(service.saveScheduled(pastTheLimit(), now, QStringLiteral("Abend"), &store.copy),
              WorklogBackup::Kept::storeCopy);
    EXPECT_EQ(service.saveScheduled(pastTheLimit(), now, QStringLiteral("Abend"), &store.copy),
              WorklogBackup::Kept::nothing);
    EXPECT_EQ(service.saveBeforeRestore(pastTheLimit(), &store.copy), WorklogBackup::Kept::storeCopy);
    EXPECT_EQ(service.saveBeforeReferenceChange(pastTheLimit(), &store.copy), WorklogBackup::Kept::storeCopy);
    // A document that fits is still a backup file, with a copy at hand or not.
    EXPECT_EQ(service.saveBeforeRestore(document(), &store.copy), WorklogBackup::Kept::file);

    const QStringList all = names(dir());
    ASSERT_EQ(all.size(), 5) << all.join(u' ').toStdString();
    EXPECT_EQ(all.filter(QRegularExpression(QStringLiteral("\\.store$"))).size(), 4);
    EXPECT_TRUE(all.contains(QStringLiteral("Tag-2025-03-08.store")));
    EXPECT_TRUE(all.contains(QStringLiteral("Zeitplan-2025-03-08-Abend.store")));
    EXPECT_EQ(service.available().size(), 5);
    const std::optional<WorklogSnapshot> stored = store.persistence.load();
    for (const QString& path : service.available()) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(rightsOf(path), mode_t(0600));
        if (!BackupService::isStoreCopy(path))
            continue;
        EXPECT_EQ(journalMarks(path), QByteArray("\x01\x01", 2));
        const BackupDocument read = BackupService::read(path);
        EXPECT_EQ(read.snapshot, *stored);
        EXPECT_EQ(read.calendarIdentifier, std::nullopt);
        EXPECT_EQ(service.created(path), read.created);
        EXPECT_NEAR(read.created.unixSeconds(), double(QFileInfo(path).lastModified().toSecsSinceEpoch()), 1.0);
    }
    // Reading a copy leaves it alone: no journal or index appears beside it.
    EXPECT_EQ(names(dir()), all);
}

// A copy of the store that fills the disk (a file-size limit makes its writes fail) says why: the
// backup takes nothing over and finds no database in use. No part of it is left.
TEST_F(BackupServiceTest, ACopyOfTheStoreThatFindsNoRoomSaysWhy)
{
    StoredLog store(m_backups, fullSnapshot());
    std::optional<QString> message;
    {
        const FileSizeLimit full(1024);
        ASSERT_TRUE(full.active());
        try {
            BackupService(folder()).saveDaily(pastTheLimit(), justAfterMidnight(2025, 3, 8), 0, &store.copy);
        } catch (const FileSystemError& e) {
            message = e.description();
        }
    }
    EXPECT_EQ(message, systemErrorText(EFBIG));
    EXPECT_TRUE(names(dir()).isEmpty()) << names(dir()).join(u' ').toStdString();
}

TEST_F(BackupServiceTest, CopiesOfTheStoreArePrunedAndListedWithTheBackupFiles)
{
    StoredLog store(m_backups, fullSnapshot());
    ASSERT_TRUE(m_backups.make());
    for (int day = 1; day <= 3; ++day)
        touch(dir(), QStringLiteral("Tag-2025-03-0%1.kavelworklog").arg(day));
    BackupService service(folder());
    for (int day = 4; day <= 7; ++day)
        service.saveDaily(pastTheLimit(), justAfterMidnight(2025, 3, day), 0, &store.copy);
    // A damaged copy does not count among the seven kept, and one that is not a backup's is no backup.
    touch(dir(), QStringLiteral("Tag-2025-02-28.store"), QByteArray("kein SQLite"));
    touch(dir(), QStringLiteral("KavelWorklog-06.store"));
    touch(dir(), QStringLiteral("eigene Kopie.store"));

    service.saveDaily(pastTheLimit(), justAfterMidnight(2025, 3, 8), 0, &store.copy);
    QStringList daily = names(dir()).filter(QRegularExpression(QStringLiteral("^Tag-")));
    EXPECT_EQ(daily, (QStringList{QStringLiteral("Tag-2025-03-02.kavelworklog"),
                                  QStringLiteral("Tag-2025-03-03.kavelworklog"), QStringLiteral("Tag-2025-03-04.store"),
                                  QStringLiteral("Tag-2025-03-05.store"), QStringLiteral("Tag-2025-03-06.store"),
                                  QStringLiteral("Tag-2025-03-07.store"), QStringLiteral("Tag-2025-03-08.store")}));
    EXPECT_FALSE(service.available().contains(dir().filePath(QStringLiteral("KavelWorklog-06.store"))));
    EXPECT_FALSE(service.available().contains(dir().filePath(QStringLiteral("eigene Kopie.store"))));
    EXPECT_FALSE(BackupService::isIntact(dir().filePath(QStringLiteral("KavelWorklog-06.store"))));
}

// A copy of the store is as large as the store: every kind of backup kept as one leaves the room
// the store's next save needs, or is refused with the cause before anything is written.
TEST_F(BackupServiceTest, EveryCopyOfTheStoreLeavesTheRoomTheStoresSaveNeeds)
{
    StoredLog store(m_backups, fullSnapshot());
    const qint64 needed = store.copy.size + spaceForStoreSave(store.copy.size);
    using Save = std::function<WorklogBackup::Kept(BackupService&)>;
    const Date now = justAfterMidnight(2025, 3, 8);
    struct Kind {
        const char* name;
        Save save;
        bool daily;
    };
    const std::vector<Kind> kinds{
        {"daily", [&](BackupService& s) { return s.saveDaily(pastTheLimit(), now, 0, &store.copy); }, true},
        {"scheduled",
         [&](BackupService& s) { return s.saveScheduled(pastTheLimit(), now, QStringLiteral("Morgen"), &store.copy); },
         false},
        {"before a restore", [&](BackupService& s) { return s.saveBeforeRestore(pastTheLimit(), &store.copy); }, false},
        {"before a reference change",
         [&](BackupService& s) { return s.saveBeforeReferenceChange(pastTheLimit(), &store.copy); }, false},
    };
    for (const Kind& kind : kinds) {
        for (const qint64 free : {needed - 1, needed}) {
            SCOPED_TRACE(std::string(kind.name) + (free < needed ? ", one byte short" : ", just enough"));
            const BackupFolder backups;
            ASSERT_TRUE(backups.make());
            BackupService service(backups.path(), [free](const QString&) { return std::optional<qint64>(free); });
            std::optional<QString> refusal;
            try {
                EXPECT_EQ(kind.save(service), WorklogBackup::Kept::storeCopy);
            } catch (const FileSystemError& e) {
                refusal = e.description();
            }
            if (free >= needed) {
                EXPECT_FALSE(refusal.has_value()) << refusal->toStdString();
                EXPECT_EQ(names(QDir(backups.path())).size(), 1);
                continue;
            }
            const QStringList figures{byteCountText(store.copy.size), byteCountText(free)};
            EXPECT_EQ(refusal, kind.daily ? l10n(u"Auf dem Datenträger ist nicht genug Platz für die heutige Sicherung "
                                                 u"(%@) und das nächste Speichern der Daten; frei sind %@. Das "
                                                 u"Speichern der Daten geht vor.",
                                                 figures)
                                          : l10n(u"Auf dem Datenträger ist nicht genug Platz für die Sicherung (%@) "
                                                 u"und das nächste Speichern der Daten; frei sind %@. Das Speichern "
                                                 u"der Daten geht vor.",
                                                 figures));
            EXPECT_TRUE(names(QDir(backups.path())).isEmpty()) << names(QDir(backups.path())).join(u' ').toStdString();
        }
    }
}

// What the data pane labels a file with: known without reading it again for a file the service
// wrote or judged as it is now, read whole otherwise.
TEST_F(BackupServiceTest, AFileIsReadForItsTimeOnceAsItIs)
{
    BackupService service(folder());
    const Date now = justAfterMidnight(2025, 3, 8);
    service.saveDaily(document(), now);
    const QString path = dir().filePath(QStringLiteral("Tag-2025-03-08.kavelworklog"));
    ASSERT_EQ(service.created(path), document().created);

    // The same size and modification time with other bytes: the service goes by what it knows,
    // where another service reads the file and finds no backup.
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);
    const QByteArray garbage(qsizetype(before.st_size), 'x');
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(garbage), garbage.size());
    }
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    EXPECT_EQ(service.created(path), document().created);
    EXPECT_EQ(BackupService(folder()).created(path), std::nullopt);

    // A change of the file is seen: read again, once.
    touch(dir(), QStringLiteral("Tag-2025-03-08.kavelworklog"), tinyBackup());
    EXPECT_EQ(service.created(path), Date{0});
}

// A file this service has not judged is labelled from its first and last bytes: the time, the
// build and a whole document's end tell a backup from what is none, and the log between them is
// read only by a restore or a prune. A file in a shape those bytes cannot tell is read whole.
TEST_F(BackupServiceTest, AFilesTimeIsReadFromItsHeadAndItsEnd)
{
    ASSERT_TRUE(m_backups.make());
    const QByteArray valid = BackupService::encode(document());
    BackupDocument newer = document();
    newer.buildNumber = QStringLiteral("999999");
    QJsonObject unsorted = document().toJson();
    // The snapshot first, as another program might write it: only the whole file tells.
    const QJsonObject snapshot = unsorted.take(QStringLiteral("snapshot")).toObject();
    const auto text = [](const QJsonValue& v) {
        return QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact).sliced(1).chopped(1);
    };
    QByteArray snapshotFirst = "{\"snapshot\": " + text(snapshot);
    for (auto it = unsorted.begin(); it != unsorted.end(); ++it)
        snapshotFirst += ", " + text(it.key()) + ": " + text(it.value());
    snapshotFirst += '}';
    QByteArray versionTwo = valid;
    versionTwo.replace(versionTwo.lastIndexOf("1"), 1, "2");
    QByteArray timeAsText = valid;
    timeAsText.replace("762739200.5", "\"762739200.5\"");
    const QByteArray damaged = damagedInside();
    const std::optional<Date> made = document().created;
    const struct {
        const char* name;
        QByteArray bytes;
        std::optional<Date> created;
    } cases[] = {
        {"a backup file", valid, made},
        {"padded with blanks to the limit", valid + QByteArray(limit - valid.size(), ' '), made},
        {"one byte past the limit", valid + QByteArray(limit + 1 - valid.size(), ' '), std::nullopt},
        {"cut short", valid.left(valid.size() - 3), std::nullopt},
        {"cut inside the head", valid.left(40), std::nullopt},
        {"from a newer build", json::pretty(newer.toJson()), std::nullopt},
        {"of a newer format", versionTwo, std::nullopt},
        {"its time a text", timeAsText, std::nullopt},
        {"an array", QByteArray("[1, 2]"), std::nullopt},
        {"empty", QByteArray(), std::nullopt},
        {"in another key order", snapshotFirst, made},
        // Only a restore or a prune reads this far.
        {"damaged inside its log", damaged, Date{0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        touch(dir(), QStringLiteral("Tag-2025-03-01.kavelworklog"), c.bytes);
        const QString path = dir().filePath(QStringLiteral("Tag-2025-03-01.kavelworklog"));
        EXPECT_EQ(BackupService(folder()).created(path), c.created);
        EXPECT_EQ(BackupService(folder()).WorklogBackup::created(path), c.created);
    }
    const QString path = dir().filePath(QStringLiteral("Tag-2025-03-01.kavelworklog"));
    EXPECT_ANY_THROW(BackupService::read(path));
    EXPECT_FALSE(BackupService::isIntact(path));
}

// A copy of the store, as large as the log, is labelled with when it was written: a look at its
// header tells a store from another file, and its rows are read only by a restore or a prune.
TEST_F(BackupServiceTest, ACopyOfTheStoreIsLabelledWithItsTimeWithoutReadingItsRows)
{
    StoredLog store(m_backups, fullSnapshot());
    BackupService(folder()).saveDaily(pastTheLimit(), justAfterMidnight(2025, 3, 8), 0, &store.copy);
    const QString copy = dir().filePath(QStringLiteral("Tag-2025-03-08.store"));
    ASSERT_TRUE(QFileInfo::exists(copy));
    RawDatabase(copy).exec("UPDATE StoredReminderPreferences SET settings = x'7b'");
    ASSERT_ANY_THROW(BackupService::read(copy));
    {
        RawDatabase other(dir().filePath(QStringLiteral("Tag-2025-03-06.store")));
        other.exec("CREATE TABLE t (x); PRAGMA user_version = 7;");
    }
    touch(dir(), QStringLiteral("Tag-2025-03-05.store"), QByteArray("kein SQLite"));

    BackupService service(folder());
    const std::optional<Date> created = service.created(copy);
    ASSERT_TRUE(created.has_value());
    EXPECT_NEAR(created->unixSeconds(), double(QFileInfo(copy).lastModified().toMSecsSinceEpoch()) / 1000, 0.01);
    EXPECT_EQ(service.created(dir().filePath(QStringLiteral("Tag-2025-03-06.store"))), std::nullopt);
    EXPECT_EQ(service.created(dir().filePath(QStringLiteral("Tag-2025-03-05.store"))), std::nullopt);
}

TEST(BackupServiceFile, EncodesPrettyPrintedWithSortedKeys)
{
    const BackupDocument d = document();
    const QByteArray data = BackupService::encode(d);
    EXPECT_EQ(BackupService::decode(data), d);
    EXPECT_TRUE(data.contains("\n    \"buildNumber\": "));
    qsizetype last = -1;
    for (const char* key : {"\"appVersion\"", "\"buildNumber\"", "\"calendarIdentifier\"", "\"created\"", "\"snapshot\"",
                            "\"version\""}) {
        const qsizetype at = data.indexOf(key);
        EXPECT_GT(at, last) << key;
        last = at;
    }
    // Nested objects are sorted too.
    EXPECT_LT(data.indexOf("\"calendarSuppressions\""), data.indexOf("\"companionJournal\""));
    EXPECT_LT(data.indexOf("\"workSchedules\""), data.indexOf("\"workingWeekdays\""));
    EXPECT_THROW(BackupService::encode(invalidDocument()), BackupError);
}

TEST(BackupServiceFile, DecodingChecksSizeThenJsonThenValidation)
{
    EXPECT_THROW(BackupService::decode(QByteArray("{ nicht json")), json::JsonFormatError);
    QJsonObject noSnapshot = document().toJson();
    noSnapshot.remove(QStringLiteral("snapshot"));
    EXPECT_THROW(BackupService::decode(json::compact(noSnapshot)), json::JsonFormatError);
    try {
        (void)BackupService::decode(json::compact(invalidDocument().toJson()));
        ADD_FAILURE();
    } catch (const BackupError& e) {
        EXPECT_EQ(e.kase(), BackupError::Case::invalid);
    }
    BackupDocument newer = document();
    newer.buildNumber = AppInfo::buildNumber() + QStringLiteral("0");
    try {
        (void)BackupService::decode(json::compact(newer.toJson()));
        ADD_FAILURE();
    } catch (const BackupError& e) {
        EXPECT_EQ(e.kase(), BackupError::Case::newerBuild);
    }
    // Oversized data are refused before anything is parsed.
    try {
        (void)BackupService::decode(QByteArray(limit + 1, '{'));
        ADD_FAILURE();
    } catch (const BackupError& e) {
        EXPECT_EQ(e.kase(), BackupError::Case::tooLarge);
    }
}

TEST(BackupServiceFile, ThirtyTwoMebibytesPassAndOneByteMoreIsTooLarge)
{
    // Encoding: a note grows the file one byte per character.
    BackupDocument d = document(QString());
    const qsizetype base = BackupService::encode(d).size();
    d.snapshot.days.begin()->second.front().note = QString(limit - base, u'a');
    const QByteArray exact = BackupService::encode(d);
    EXPECT_EQ(exact.size(), limit);
    d.snapshot.days.begin()->second.front().note.append(u'a');
    try {
        (void)BackupService::encode(d);
        ADD_FAILURE();
    } catch (const BackupError& e) {
        EXPECT_EQ(e.kase(), BackupError::Case::tooLarge);
    }

    // Decoding: a valid file padded with trailing blanks.
    QByteArray padded = BackupService::encode(document());
    padded.append(QByteArray(limit - padded.size(), ' '));
    EXPECT_EQ(BackupService::decode(padded), document());
    padded.append(' ');
    try {
        (void)BackupService::decode(padded);
        ADD_FAILURE();
    } catch (const BackupError& e) {
        EXPECT_EQ(e.kase(), BackupError::Case::tooLarge);
    }
}

// Pruning judges backups by their size and ends alone; on every head, end and cut that a damaged
// file shows, that judgement agrees with reading the whole file.
TEST(BackupServiceFile, AnIntactFileIsOneThatReadsWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Tag-2026-12-18.kavelworklog"));
    const auto write = [&](const QByteArray& bytes) {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    };
    const auto readsWhole = [&] {
        try {
            (void)BackupService::read(path);
            return true;
        } catch (const std::exception&) {
            return false;
        }
    };
    const auto replaced = [](QByteArray bytes, const char* from, const char* to) {
        EXPECT_TRUE(bytes.contains(from)) << from;
        return bytes.replace(from, to);
    };

    BackupDocument bare = document();
    bare.appVersion.reset();
    bare.buildNumber.reset();
    bare.calendarIdentifier = QStringLiteral("\n    \"snapshot\": {\n    },\n    \"version\": 1\n}");
    const QByteArray small = tinyBackup();
    const QByteArray large = BackupService::encode(document(QString(200000, u'a')));
    QByteArray zeroedEnd = large;
    zeroedEnd.replace(zeroedEnd.size() - 64, 64, QByteArray(64, '\0'));
    QByteArray newer = small;
    const QByteArray build = QByteArray("\"buildNumber\": \"") + AppInfo::buildNumber().toUtf8();
    newer.replace(QByteArray(build + '"'), QByteArray(build + "0\""));
    struct Case {
        const char* name;
        QByteArray bytes;
        bool intact;
    };
    const std::vector<Case> cases{
        {"an empty log", small, true},
        {"a log with a calendar", BackupService::encode(document()), true},
        {"no build, a calendar name that looks like the members", BackupService::encode(bare), true},
        {"a long log", large, true},
        {"without the last line break", small.chopped(1), true},
        {"a long log cut short", large.left(large.size() - 100), false},
        {"a long log with its end overwritten", zeroedEnd, false},
        {"a long log with its head overwritten", QByteArray(64, '\0') + large.mid(64), false},
        {"a long log overwritten in its middle", damagedInside(), false},
        {"a member sorted between the snapshot and the version", withLaterMember(), true},
        {"another version", replaced(small, "\"version\": 1", "\"version\": 2"), false},
        {"a newer build", newer, false},
        {"a created date as text", replaced(small, "\"created\": 0", "\"created\": \"0\""), false},
        {"something after the document", small + "{}", false},
        {"no snapshot member", replaced(small, "\"snapshot\"", "\"snapshots\""), false},
        {"other JSON", QByteArray(R"({"name": "fremd", "version": 1})"), false},
        {"empty", QByteArray(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write(c.bytes);
        EXPECT_EQ(BackupService::isIntact(path), c.intact);
        EXPECT_EQ(readsWhole(), c.intact);
    }
    // Cuts of a small backup: every one through its head and its end.
    const qsizetype headEnd = small.indexOf("\"snapshot\"") + 16;
    for (qsizetype n = 0; n < small.size(); n += (n < headEnd || n > small.size() - 48) ? 1 : 13) {
        write(small.left(n));
        EXPECT_EQ(BackupService::isIntact(path), readsWhole()) << "cut to " << n << " bytes";
    }
    // Larger than a backup may be, whatever its content.
    write(small);
    ASSERT_TRUE(QFile(path).resize(limit + 1));
    EXPECT_FALSE(BackupService::isIntact(path));
    EXPECT_FALSE(BackupService::isIntact(dir.path()));
}

TEST(BackupServiceFile, ReadTakesOnlyRegularFilesAndReadsWithABound)
{
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("gut.kavelworklog"));
    touch(QDir(dir.path()), QStringLiteral("gut.kavelworklog"), BackupService::encode(document()));
    EXPECT_EQ(BackupService::read(good), document());

    EXPECT_ANY_THROW(BackupService::read(dir.filePath(QStringLiteral("fehlt.kavelworklog"))));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("ordner.kavelworklog")));
    EXPECT_ANY_THROW(BackupService::read(dir.filePath(QStringLiteral("ordner.kavelworklog"))));
    // A pipe would block a reader that opened it; it is refused before it is opened.
    const QString fifo = dir.filePath(QStringLiteral("rohr.kavelworklog"));
    ASSERT_EQ(::mkfifo(fifo.toUtf8().constData(), 0600), 0);
    EXPECT_ANY_THROW(BackupService::read(fifo));

    // A huge sparse file: only one byte beyond the limit is read before it is refused.
    QFile huge(dir.filePath(QStringLiteral("riesig.kavelworklog")));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    ASSERT_TRUE(huge.resize(qint64(3) << 30));
    huge.close();
    try {
        (void)BackupService::read(huge.fileName());
        ADD_FAILURE();
    } catch (const BackupError& e) {
        EXPECT_EQ(e.kase(), BackupError::Case::tooLarge);
    }
}

// What a write killed in its middle leaves in the folder, the hidden part of a new file and a
// backup's save-file temporary, goes when the folder is next listed, once it is older than this
// process; a write of this process, even one dated before its start as a clock set back dates it,
// and every other name stay.
TEST(BackupService, LeftoversOfAKilledWriteGoWhenTheFolderIsListed)
{
    QTemporaryDir dir;
    const QDir folder(dir.path());
    // Named as the writes name them: their own templates, kept as a kill keeps them.
    const auto leftover = [&](const QString& templateName) {
        QTemporaryFile file(folder.filePath(templateName));
        file.setAutoRemove(false);
        EXPECT_TRUE(file.open());
        return QFileInfo(file.fileName()).fileName();
    };
    const auto made = [&](const QString& name) {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return name;
    };
    const auto age = [&](const QString& name) {
        const timespec yesterday[2] = {{::time(nullptr) - 86400, 0}, {::time(nullptr) - 86400, 0}};
        EXPECT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(folder.filePath(name)).constData(), yesterday, 0), 0);
        return name;
    };
    for (const QString& name : {
             age(leftover(QStringLiteral(".KavelWorklog-Session-Backup-2026-12-24-181500-XXXXXX.part"))),
             age(leftover(QStringLiteral("Tag-2026-12-24.kavelworklog"))),
             age(leftover(QStringLiteral("Zeitplan-2026-12-24-Abend.kavelworklog"))),
             age(leftover(QStringLiteral("Vor-Wiederherstellung-0F8FAD5B-D9CB-469F-A165-70867728950E.kavelworklog"))),
             age(leftover(QString::fromUtf8("Vor-Verweis\u00e4nderung-0F8FAD5B-D9CB-469F-A165-70867728950E.kavelworklog"))),
         }) {
        // Each one really is a leftover of the name's own write.
        EXPECT_TRUE(name.endsWith(QStringLiteral(".part")) || name.contains(QStringLiteral(".kavelworklog.")))
            << name.toStdString();
    }
    // Being written by this process.
    QTemporaryFile writing(folder.filePath(QStringLiteral(".KavelWorklog-Session-Backup-2026-12-25-100000-XXXXXX.part")));
    ASSERT_TRUE(writing.open());
    QStringList kept = {
        age(QFileInfo(writing.fileName()).fileName()),
        leftover(QStringLiteral(".KavelWorklog-Session-Backup-2026-12-25-090000-XXXXXX.part")),
        leftover(QStringLiteral("Tag-2026-12-25.kavelworklog")),
        age(made(QStringLiteral("notes-abcdef.part"))),
        age(made(QStringLiteral(".notes.part"))),
        age(made(QStringLiteral("Tag-2026-12-24.kavelworklog.bak"))),
        age(made(QStringLiteral("Tag-2026-12-24.kavelworklog.abc12"))),
        age(made(QStringLiteral("Eigene-Sicherung.kavelworklog.abcdef"))),
    };
    const QString backup = age(made(QStringLiteral("Tag-2026-12-23.kavelworklog")));

    BackupService service(dir.path());
    EXPECT_EQ(service.available(), QStringList{folder.filePath(backup)});
    QStringList left = folder.entryList(QDir::Files | QDir::Hidden);
    left.removeOne(backup);
    left.sort();
    kept.sort();
    EXPECT_EQ(left, kept);
}

} // namespace
} // namespace kavel
