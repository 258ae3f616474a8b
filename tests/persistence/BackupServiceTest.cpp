#include "persistence/BackupService.h"

#include "persistence/BackupError.h"

#include "PersistenceTestSupport.h"
#include "support/TestSupport.h"

#include <AppInfo.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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

void touch(const QDir& dir, const QString& name, const QByteArray& content = QByteArray("x"))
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

class BackupServiceTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_root.isValid()); }
    QString folder() const { return m_root.filePath(QStringLiteral("KavelWorklog-Sicherungen")); }
    QDir dir() const { return QDir(folder()); }

    QTemporaryDir m_root;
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
    ASSERT_TRUE(QDir().mkpath(folder()));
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
    ASSERT_TRUE(QDir().mkpath(folder()));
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

TEST_F(BackupServiceTest, AFailedDeletionStopsThePruningAndThrows)
{
    ASSERT_TRUE(QDir().mkpath(folder()));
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
    ASSERT_TRUE(QDir().mkpath(folder()));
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
    const QString asFile = m_root.filePath(QStringLiteral("eine Datei"));
    touch(QDir(m_root.path()), QStringLiteral("eine Datei"));
    const QString loop = m_root.filePath(QStringLiteral("Schleife"));
    ASSERT_TRUE(QFile::link(loop, loop));
    for (const QString& path : {asFile, loop})
        EXPECT_THROW(BackupService(path).available(), FileSystemError) << path.toStdString();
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

} // namespace
} // namespace kavel
