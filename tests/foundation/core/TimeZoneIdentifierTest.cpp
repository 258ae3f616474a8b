#include "foundation/core/TimeZoneIdentifier.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

TEST(TimeZoneIdentifier, LinksAndAliasesOfTheZoneDatabaseNameTheirZone)
{
    // Qt's list of available zones leaves all of these out, though the system knows each one.
    for (const char* id :
         {"Etc/UTC", "GMT", "Etc/GMT+5", "Europe/Kiev", "Asia/Calcutta", "US/Eastern", "Europe/Berlin"}) {
        const std::optional<QTimeZone> zone = timeZoneNamed(QString::fromLatin1(id));
        ASSERT_TRUE(zone.has_value()) << id;
        EXPECT_EQ(zone->id(), QByteArray(id));
    }
    // Etc/GMT+5 is five hours behind UTC, whatever its name suggests.
    EXPECT_EQ(timeZoneNamed(QStringLiteral("Etc/GMT+5"))->offsetFromUtc(QDateTime::currentDateTimeUtc()), -5 * 3600);
    // The machine's own zone, whichever it is, reads back.
    const QByteArray system = QTimeZone::systemTimeZone().id();
    EXPECT_TRUE(timeZoneNamed(QString::fromUtf8(system)).has_value()) << system.constData();
}

TEST(TimeZoneIdentifier, NothingElseNamesAZone)
{
    const char* const ids[] = {
        "", // Qt reads it as the system zone
        "Mars/Olympus_Mons",
        "europe/berlin",
        "Europe/Berlin ",
        // Paths that Qt would follow to a zone file outside the database.
        "Europe/../Europe/Berlin",
        "../../../etc/localtime",
        "/usr/share/zoneinfo/Europe/Berlin",
    };
    for (const char* id : ids)
        EXPECT_FALSE(timeZoneNamed(QString::fromLatin1(id)).has_value()) << id;
    // Qt cuts the file name at the zero and finds Europe/Berlin.
    EXPECT_FALSE(timeZoneNamed(QStringLiteral("Europe/Berlin") + QChar(0) + QStringLiteral("x")).has_value());
}

} // namespace
} // namespace kavel
