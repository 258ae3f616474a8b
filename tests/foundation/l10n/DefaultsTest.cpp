#include "foundation/l10n/Defaults.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

void storeOneOfEach(Defaults& d)
{
    d.setBool(QStringLiteral("b"), false);
    d.setInteger(QStringLiteral("i"), 1);
    d.setDouble(QStringLiteral("d"), 1.0);
    d.setString(QStringLiteral("s"), QStringLiteral("1"));
    d.setData(QStringLiteral("data"), QByteArray("\x00\x01", 2));
    d.setValue(QStringLiteral("a"), QVariantList{true, qlonglong(2), QStringLiteral("x")});
    d.setValue(QStringLiteral("m"), QVariantMap{{QStringLiteral("k"), 0.25}});
}

void expectOneOfEach(const Defaults& d)
{
    EXPECT_EQ(d.boolValue(QStringLiteral("b")), false);
    EXPECT_EQ(d.integerValue(QStringLiteral("i")), 1);
    EXPECT_EQ(d.doubleValue(QStringLiteral("d")), 1.0);
    EXPECT_EQ(d.stringValue(QStringLiteral("s")), QStringLiteral("1"));
    EXPECT_EQ(d.dataValue(QStringLiteral("data")), QByteArray("\x00\x01", 2));
    EXPECT_EQ(d.arrayValue(QStringLiteral("a")), (QVariantList{true, qlonglong(2), QStringLiteral("x")}));
    EXPECT_EQ(d.dictionaryValue(QStringLiteral("m")), (QVariantMap{{QStringLiteral("k"), 0.25}}));
    // A value of another type is not that type: a Boolean is no integer, an integer no double.
    EXPECT_EQ(d.integerValue(QStringLiteral("b")), std::nullopt);
    EXPECT_EQ(d.boolValue(QStringLiteral("i")), std::nullopt);
    EXPECT_EQ(d.doubleValue(QStringLiteral("i")), std::nullopt);
    EXPECT_EQ(d.stringValue(QStringLiteral("data")), std::nullopt);
}

TEST(Defaults, MemoryStoreKeepsTypes)
{
    MemoryDefaults d;
    storeOneOfEach(d);
    expectOneOfEach(d);
    d.remove(QStringLiteral("b"));
    EXPECT_FALSE(d.contains(QStringLiteral("b")));
}

TEST(Defaults, FileStoreKeepsTypesAcrossReopening)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("cfg/defaults.json"));
    {
        FileDefaults d(path);
        storeOneOfEach(d);
        d.setDouble(QStringLiteral("precise"), 0.1 + 0.2);
    }
    FileDefaults reopened(path);
    expectOneOfEach(reopened);
    EXPECT_EQ(reopened.doubleValue(QStringLiteral("precise")), 0.1 + 0.2);
    EXPECT_EQ(reopened.keys().size(), 8);
}

// The program sets several values to what they already are at every start; each write is a file
// made and synced to disk. The file is written only when what it holds would change.
TEST(Defaults, FileStoreWritesOnlyWhatChanges)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("defaults.json"));
    FileDefaults d(path);
    d.setStringArray(QStringLiteral("languages"), {QStringLiteral("de")});
    d.setBool(QStringLiteral("flag"), true);
    ASSERT_TRUE(QFile::remove(path));
    // The same values again: nothing is written.
    d.setStringArray(QStringLiteral("languages"), {QStringLiteral("de")});
    d.setBool(QStringLiteral("flag"), true);
    d.remove(QStringLiteral("absent"));
    EXPECT_FALSE(QFile::exists(path));
    // An integer is not the Boolean it equals, and a new value is written with all the others.
    d.setInteger(QStringLiteral("flag"), 1);
    ASSERT_TRUE(QFile::exists(path));
    const FileDefaults reopened(path);
    EXPECT_EQ(reopened.integerValue(QStringLiteral("flag")), 1);
    EXPECT_EQ(reopened.boolValue(QStringLiteral("flag")), std::nullopt);
    EXPECT_EQ(reopened.arrayValue(QStringLiteral("languages")), QVariantList{QStringLiteral("de")});
}

TEST(Defaults, CorruptFileStartsEmptyAndIsReplacedByTheNextWrite)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("defaults.json"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{ not json");
    f.close();
    FileDefaults d(path);
    EXPECT_TRUE(d.keys().isEmpty());
    d.setString(QStringLiteral("k"), QStringLiteral("v"));
    EXPECT_EQ(FileDefaults(path).stringValue(QStringLiteral("k")), QStringLiteral("v"));
}

} // namespace
} // namespace kavel
