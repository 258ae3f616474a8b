#pragma once

// Small builders shared by the persistence tests: blocks, day keys, snapshots, JSON documents,
// a second SQLite connection on a store file, another process on it, and the immutable flag of a
// file.
#include "persistence/BackupDocument.h"
#include "persistence/WorklogPersistence.h"
#include "persistence/WorklogSnapshot.h"

#include "foundation/core/Json.h"
#include "foundation/core/UuidText.h"
#include "support/TestBlocks.h"
#include "support/ImmutableFile.h"
#include "support/TestSupport.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTimeZone>

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

namespace kavel::test {

// A save of `snapshot` told that only the blocks of `changed` days may differ from what `p` last
// stored or loaded.
inline void saveChanges(WorklogPersistence& p, const WorklogSnapshot& snapshot, const std::set<Date>& changed,
                        bool settingsChanged = true)
{
    std::size_t blocks = 0;
    for (const auto& [day, list] : snapshot.days)
        blocks += list.size();
    WorklogSnapshot settings = snapshot;
    settings.days.clear();
    p.saveChanges({settings, settingsChanged, snapshot.days, changed, blocks});
}

inline QUuid idFromText(const char* text)
{
    return *parseUuid(QString::fromLatin1(text));
}

inline TimeBlock makeBlock(int n, std::int64_t start, std::int64_t end, BlockKind kind = BlockKind::logged)
{
    TimeBlock b;
    b.id = numberedId(n);
    b.title = QStringLiteral("Block %1 #projekt").arg(n);
    b.note = QStringLiteral("Notiz %1").arg(n);
    b.startMinute = start;
    b.endMinute = end;
    b.kind = kind;
    return b;
}

inline TimeBlock calendarCopy(int n, std::int64_t start, std::int64_t end)
{
    return asCalendarCopy(makeBlock(n, start, end, BlockKind::calendar), n);
}

inline QTimeZone zone(const char* id)
{
    return QTimeZone(QByteArray(id));
}

// Local midnight of a calendar day in a zone: a day key.
inline Date midnight(const char* zoneId, int y, int m, int d)
{
    return Date::fromDateTime(QDate(y, m, d).startOfDay(zone(zoneId)));
}

inline Date wallClock(const char* zoneId, int y, int m, int d, int h, int min)
{
    return Date::fromDateTime(QDateTime(QDate(y, m, d), QTime(h, min), zone(zoneId)));
}

inline QJsonObject parseObject(const QByteArray& bytes)
{
    return json::parse(bytes).toObject();
}

inline QJsonObject jsonObject(const char* text)
{
    return parseObject(QByteArray(text));
}

inline CompanionJournal journalFromJson(const char* text)
{
    return CompanionJournal::fromJson(jsonObject(text));
}

// A journal that passes its validity rule: one finished session, one closed interval.
inline CompanionJournal validJournal()
{
    return journalFromJson(R"({"version": 1, "sessions": [{
        "id": "6F1C2A9E-3B0D-4E57-9A63-0C1D2E3F4A5B", "title": "Konzept", "note": "", "references": "",
        "phase": "review", "timeZoneIdentifier": "Europe/Berlin", "checkpoint": 760000000,
        "recoveryRequired": false,
        "intervals": [{"id": "7A2B3C4D-5E6F-4071-8293-A4B5C6D7E8F9", "start": 759996400, "end": 760000000,
                       "isPause": false}]}]})");
}

// Version 2: fails the journal's validity rule while decoding fine.
inline CompanionJournal invalidJournal()
{
    return journalFromJson(R"({"version": 2, "sessions": []})");
}

inline AIPromptTemplate promptTemplate(const QString& id, const QString& name, const QString& prompt)
{
    return AIPromptTemplate::fromJson(QJsonObject{{QStringLiteral("id"), id},
                                                  {QStringLiteral("name"), name},
                                                  {QStringLiteral("kind"), QStringLiteral("daily")},
                                                  {QStringLiteral("prompt"), prompt}});
}

inline QJsonObject statisticsQueryJson(const char* period, Date customStart, Date customEnd)
{
    return QJsonObject{{QStringLiteral("period"), QString::fromLatin1(period)},
                       {QStringLiteral("customStart"), customStart.seconds},
                       {QStringLiteral("customEnd"), customEnd.seconds},
                       {QStringLiteral("projectIDs"), QJsonArray{QStringLiteral("#kunde")}},
                       {QStringLiteral("tagIDs"), QJsonArray{}},
                       {QStringLiteral("personIDs"), QJsonArray{QStringLiteral("@anna")}},
                       {QStringLiteral("search"), QString()},
                       {QStringLiteral("mode"), QStringLiteral("worked")},
                       {QStringLiteral("compare"), false}};
}

inline StatisticsConfiguration statisticsConfiguration(const QJsonArray& savedViews,
                                                       const QJsonArray& projectTags = {QStringLiteral("#kunde")})
{
    return StatisticsConfiguration::fromJson(QJsonObject{{QStringLiteral("projectTagIDs"), projectTags},
                                                         {QStringLiteral("meetingTagIDs"), QJsonArray{}},
                                                         {QStringLiteral("savedViews"), savedViews}});
}

inline QJsonObject savedViewJson(int n, const QJsonObject& query)
{
    return QJsonObject{{QStringLiteral("id"), uuidText(numberedId(900 + n))},
                       {QStringLiteral("name"), QStringLiteral("Ansicht %1").arg(n)},
                       {QStringLiteral("query"), query}};
}

// A snapshot with every one of the fourteen fields set, keyed in Berlin.
inline WorklogSnapshot fullSnapshot()
{
    WorklogSnapshot s;
    s.companionJournal = validJournal();
    const Date monday = midnight("Europe/Berlin", 2025, 3, 3);
    const Date tuesday = midnight("Europe/Berlin", 2025, 3, 4);
    s.days[monday] = {makeBlock(1, 480, 540), calendarCopy(2, 600, 660), makeBlock(3, 720, 750, BlockKind::pause)};
    s.days[tuesday] = {makeBlock(4, 540, 600, BlockKind::planned)};
    s.quickTemplates = {{numberedId(50), QStringLiteral("Standup"), 15}, {numberedId(51), QStringLiteral("Review"), 60}};
    s.coreStartMinute = 510;
    s.coreEndMinute = 990;
    s.calendarSuppressions[monday] = {{QStringLiteral("cal-1"), QStringLiteral("event-9")},
                                      {QStringLiteral("cal-2"), QStringLiteral("event-1")}};
    s.reminders.enabled = true;
    s.reminders.interval = 45;
    s.reminders.weekdays = {2, 4, 6};
    s.reminders.showsDesktopCard = false;
    s.dayTimeZoneIdentifier = QStringLiteral("Europe/Berlin");
    s.workingWeekdays = std::set<std::int64_t>{2, 3, 4, 5};
    s.referenceStyles = std::map<QString, ReferenceStyle>{
        {QStringLiteral("#projekt"), ReferenceStyle::fromJson(QJsonObject{{QStringLiteral("color"), QStringLiteral("ochre")}})},
        {QStringLiteral("#intern"), ReferenceStyle::fromJson(QJsonObject{})}};
    s.aiPromptTemplates = std::vector<AIPromptTemplate>{
        promptTemplate(QStringLiteral("mein-tagesbericht"), QStringLiteral("Tagesbericht"), QStringLiteral("Fasse zusammen."))};
    s.statisticsConfiguration = statisticsConfiguration(
        QJsonArray{savedViewJson(1, statisticsQueryJson("custom", monday, tuesday))});
    EffectiveWorkSchedule always;
    always.effectiveFrom = Date::distantPast();
    always.windowsByWeekday = {{2, {480, 1020}}, {3, {480, 1020}}};
    EffectiveWorkSchedule fromMarch;
    fromMarch.effectiveFrom = monday;
    fromMarch.windowsByWeekday = {{2, {540, 960}}};
    s.workSchedules = std::vector<EffectiveWorkSchedule>{always, fromMarch};
    s.dayWorkOverrides = std::map<Date, DayWorkOverride>{{tuesday, {WorkWindow{600, 720}}},
                                                         {midnight("Europe/Berlin", 2025, 3, 5), {std::nullopt}}};
    return s;
}

// A second, raw connection on a store file: it shows what the persistence really wrote and
// changes rows behind its back.
class RawDatabase {
public:
    explicit RawDatabase(const QString& path)
    {
        if (sqlite3_open(path.toUtf8().constData(), &m_db) != SQLITE_OK)
            ADD_FAILURE() << "cannot open " << path.toStdString();
        sqlite3_busy_timeout(m_db, 2000);
    }
    ~RawDatabase() { sqlite3_close(m_db); }
    // Closing then leaves a write-ahead log and its index beside the file, as a killed program does.
    void keepLogOnClose() { sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr); }
    RawDatabase(const RawDatabase&) = delete;
    RawDatabase& operator=(const RawDatabase&) = delete;

    void exec(const std::string& sql)
    {
        char* error = nullptr;
        if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK)
            ADD_FAILURE() << sql << ": " << (error ? error : "?");
        sqlite3_free(error);
    }

    // Binds one blob to ?1.
    void execWithBlob(const std::string& sql, const QByteArray& blob)
    {
        sqlite3_stmt* st = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(m_db, sql.c_str(), -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(m_db);
        sqlite3_bind_blob(st, 1, blob.constData(), int(blob.size()), SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(st), SQLITE_DONE) << sqlite3_errmsg(m_db);
        sqlite3_finalize(st);
    }

    // The first column of every row, as text.
    QStringList column(const std::string& sql)
    {
        QStringList out;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << sqlite3_errmsg(m_db);
            return out;
        }
        while (sqlite3_step(st) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            out.append(text ? QString::fromUtf8(text, sqlite3_column_bytes(st, 0)) : QStringLiteral("<null>"));
        }
        sqlite3_finalize(st);
        return out;
    }

    QByteArray blob(const std::string& sql)
    {
        QByteArray out;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << sqlite3_errmsg(m_db);
            return out;
        }
        if (sqlite3_step(st) == SQLITE_ROW)
            out = QByteArray(static_cast<const char*>(sqlite3_column_blob(st, 0)), sqlite3_column_bytes(st, 0));
        sqlite3_finalize(st);
        return out;
    }

    qint64 count(const std::string& table)
    {
        const QStringList c = column("SELECT count(*) FROM " + table);
        return c.isEmpty() ? -1 : c.front().toLongLong();
    }

private:
    sqlite3* m_db = nullptr;
};

// Whether this process holds a POSIX lock on the file at `path`, as /proc/locks lists them. An
// SQLite connection in write-ahead mode keeps one on its database file for as long as it is open:
// with it, no other program takes the file for unused and removes its log and index.
inline bool holdsLockOn(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    const QByteArray file = QString::asprintf("%02x:%02x:%llu", ::major(info.st_dev), ::minor(info.st_dev),
                                              static_cast<unsigned long long>(info.st_ino))
                                .toLatin1();
    const QByteArray pid = QByteArray::number(::getpid());
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return false;
    // "1: POSIX  ADVISORY  READ 4711 fe:00:10954688 1073741826 1073742335"; a waiter's line has "->".
    for (const QByteArray& line : locks.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 6 && fields[1] == "POSIX" && fields[4] == pid && fields[5] == file)
            return true;
    }
    return false;
}

// Another program on the store file: the sqlite3 shell opens it, runs `sql`, prints the result
// and closes it again, as a user's look into the file does. None when it failed or did not end.
inline std::optional<QString> anotherProgramReads(const QString& path, const QString& sql)
{
    QProcess shell;
    shell.start(QStringLiteral("sqlite3"), {QStringLiteral("-cmd"), QStringLiteral(".timeout 2000"), path, sql});
    if (!shell.waitForFinished(20000) || shell.exitStatus() != QProcess::NormalExit || shell.exitCode() != 0) {
        shell.kill();
        shell.waitForFinished(5000);
        return std::nullopt;
    }
    return QString::fromUtf8(shell.readAllStandardOutput()).trimmed();
}

} // namespace kavel::test

namespace kavel {
inline void PrintTo(const TimeBlock& b, std::ostream* os)
{
    *os << "TimeBlock(" << uuidText(b.id).right(4).toStdString() << " " << b.startMinute << "-" << b.endMinute << " "
        << toText(b.kind).toStdString() << " title=" << QString::fromLatin1(b.title.toUtf8().toPercentEncoding(" #")).toStdString()
        << " note=" << QString::fromLatin1(b.note.toUtf8().toPercentEncoding(" #")).toStdString()
        << " source=" << (b.sourceCalendarIdentifier ? b.sourceCalendarIdentifier->toStdString() : "none") << "/"
        << (b.sourceEventIdentifier ? b.sourceEventIdentifier->toStdString() : "none")
        << " link=" << (b.calendarLinkState ? toText(*b.calendarLinkState).toStdString() : "none") << ")";
}
// Failures show a snapshot as its JSON text.
inline void PrintTo(const WorklogSnapshot& s, std::ostream* os)
{
    *os << json::compact(s.toJson()).toStdString();
}
inline void PrintTo(const BackupDocument& d, std::ostream* os)
{
    *os << json::compact(d.toJson()).toStdString();
}
} // namespace kavel
