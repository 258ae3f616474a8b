/*
 * Checks the statistics configuration, which holds project tags, meeting tags and saved views,
 * without any store or window. A table of small changes to an empty configuration fixes what
 * isValid accepts. Further tests rename a reference throughout a configuration and send
 * configurations through JSON text and back. Reading is strict about required keys and types,
 * where one broken view rejects the whole configuration, but tolerant of unknown keys and
 * duplicate tags.
 */
#include "statistics/model/StatisticsConfiguration.h"

#include "foundation/core/Json.h"
#include "support/TestSupport.h"

#include <QJsonArray>

#include <gtest/gtest.h>

#include <limits>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

// The same n gives the same id, so tests can make two views clash or build one again to compare.
// The fixed date keeps results independent of the clock.
SavedStatisticsView view(int n, const QString& name = QStringLiteral("Kunden im März"))
{
    SavedStatisticsView v;
    // Pads n with zeros to the twelve digits of the last group: 1 becomes 000000000001.
    v.id = QUuid::fromString(QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')));
    v.name = name;
    v.query = StatisticsQuery::fresh(Date{762'000'000});
    return v;
}

StatisticsConfiguration read(const QJsonObject& o)
{
    // Goes through the written text and not just the object, so a value that does not survive
    // writing and parsing shows up too.
    return StatisticsConfiguration::fromJson(json::parse(json::compact(o)));
}

TEST(StatisticsConfiguration, ValidityFollowsTheBackupRules)
{
    // With two blanks added this makes 101 characters. Trimmed it would be 99 and valid, so the
    // expected false shows that the length is taken before trimming.
    const QString letters99 = QString(99, u'a');
    // A family emoji is one user-perceived character of eight UTF-16 units.
    const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");
    struct Case {
        const char* name;
        // Changes a configuration that starts out empty, and empty is valid, so a false result
        // comes from this change alone.
        std::function<void(StatisticsConfiguration&)> change;
        bool valid;
    };
    // The tag limit is 1024 characters including the '#'. The emoji row has 1 + 1023 * 8 = 8185
    // UTF-16 units but 1024 perceived characters and must pass, so counting with QString::size()
    // would break it.
    const Case cases[] = {
        {"empty", [](StatisticsConfiguration&) {}, true},
        {"project tag of '#' alone", [](StatisticsConfiguration& c) { c.projectTagIDs = {QStringLiteral("#")}; }, false},
        {"project tag with '@'", [](StatisticsConfiguration& c) { c.projectTagIDs = {QStringLiteral("@anna")}; }, false},
        {"meeting tag with '@'", [](StatisticsConfiguration& c) { c.meetingTagIDs = {QStringLiteral("@anna")}; }, false},
        {"tag of 1024 characters", [](StatisticsConfiguration& c) { c.projectTagIDs = {u'#' + QString(1023, u'x')}; }, true},
        {"tag of 1025 characters", [](StatisticsConfiguration& c) { c.meetingTagIDs = {u'#' + QString(1024, u'x')}; }, false},
        {"tag of 1024 emoji characters",
         [&](StatisticsConfiguration& c) { c.projectTagIDs = {u'#' + family.repeated(1023)}; }, true},
        {"two views with one id", [](StatisticsConfiguration& c) { c.savedViews = {view(1), view(1, QStringLiteral("B"))}; }, false},
        {"distinct views", [](StatisticsConfiguration& c) { c.savedViews = {view(1), view(2)}; }, true},
        {"blank view name", [](StatisticsConfiguration& c) { c.savedViews = {view(1, QStringLiteral(" \n\t"))}; }, false},
        {"name of 100 characters", [](StatisticsConfiguration& c) { c.savedViews = {view(1, QString(100, u'n'))}; }, true},
        {"name of 101 characters with trailing blanks",
         [&](StatisticsConfiguration& c) { c.savedViews = {view(1, letters99 + QStringLiteral("  "))}; }, false},
        {"infinite custom start",
         [](StatisticsConfiguration& c) {
             c.savedViews = {view(1)};
             // The view is valid before this line, as the "distinct views" row shows, so only the
             // infinite date can make it fail.
             c.savedViews[0].query.customStart = Date{std::numeric_limits<double>::infinity()};
         },
         false},
        {"NaN custom end",
         [](StatisticsConfiguration& c) {
             c.savedViews = {view(1)};
             c.savedViews[0].query.customEnd = Date{std::numeric_limits<double>::quiet_NaN()};
         },
         false},
        {"person filter with '#'",
         [](StatisticsConfiguration& c) {
             c.savedViews = {view(1)};
             // Person ids start with '@' and project and tag ids with '#'; a filter with the other
             // kind's marker is invalid.
             c.savedViews[0].query.personIDs = {QStringLiteral("#anna")};
         },
         false},
        {"tag filter with '@'",
         [](StatisticsConfiguration& c) {
             c.savedViews = {view(1)};
             c.savedViews[0].query.tagIDs = {QStringLiteral("@anna")};
         },
         false},
        {"project filter of '#' alone",
         [](StatisticsConfiguration& c) {
             c.savedViews = {view(1)};
             // A marker with no name after it is no id, in a filter just as in the tag sets.
             c.savedViews[0].query.projectIDs = {QStringLiteral("#")};
         },
         false},
        {"query id of several thousand characters",
         [](StatisticsConfiguration& c) {
             c.savedViews = {view(1)};
             // Filter ids need the right marker but are not held to the 1024 characters of the
             // configured tags. A search of nothing but blanks and an allocation id without a
             // marker pass as well.
             c.savedViews[0].query.projectIDs = {u'#' + QString(5000, u'p')};
             c.savedViews[0].query.search = QString(5000, u' ');
             c.savedViews[0].query.allocationID = QStringLiteral("anything");
         },
         true},
    };
    for (const Case& c : cases) {
        StatisticsConfiguration config;
        c.change(config);
        EXPECT_EQ(config.isValid(), c.valid) << c.name;
    }
}

TEST(StatisticsConfiguration, RenamingReachesBothTagSetsAndEverySavedQuery)
{
    StatisticsConfiguration c;
    // Holds the old and the new id at once, so the rename has to merge them into a single entry.
    c.projectTagIDs = {QStringLiteral("#old"), QStringLiteral("#new")};
    c.meetingTagIDs = {QStringLiteral("#old")};
    // The first view is also named "#old". A name is free text and must survive the rename, unlike
    // the ids in the queries.
    c.savedViews = {view(1, QStringLiteral("#old")), view(2)};
    c.savedViews[0].query.tagIDs = {QStringLiteral("#old")};
    c.savedViews[1].query.allocationID = QStringLiteral("#old");

    c.renameReference(QStringLiteral("#old"), QStringLiteral("#new"));
    EXPECT_EQ(c.projectTagIDs, (std::set<QString>{QStringLiteral("#new")}));
    EXPECT_EQ(c.meetingTagIDs, (std::set<QString>{QStringLiteral("#new")}));
    EXPECT_EQ(c.savedViews[0].query.tagIDs, (std::set<QString>{QStringLiteral("#new")}));
    EXPECT_EQ(c.savedViews[1].query.allocationID, QStringLiteral("#new"));
    EXPECT_EQ(c.savedViews[0].name, QStringLiteral("#old"));
    EXPECT_EQ(c.savedViews[0].id, view(1).id);
}

TEST(StatisticsConfiguration, JsonRoundTripsAndCollapsesDuplicates)
{
    StatisticsConfiguration c;
    c.projectTagIDs = {QStringLiteral("#kunde"), QStringLiteral("#intern")};
    c.meetingTagIDs = {QStringLiteral("#meeting")};
    // Ids in descending order, so the round trip would notice if the views came back sorted
    // instead of in their own order.
    c.savedViews = {view(2), view(1, QStringLiteral("Zweite"))};
    c.savedViews[1].query.allocationID = QStringLiteral("$unassigned");
    EXPECT_EQ(read(c.toJson()), c);
    // The id is written without the braces that QUuid::toString adds by default.
    EXPECT_EQ(c.toJson().value(QStringLiteral("savedViews")).toArray().at(0).toObject().value(QStringLiteral("id")),
              QStringLiteral("00000000-0000-4000-8000-000000000002"));

    QJsonObject o = c.toJson();
    // A JSON array can repeat a tag but the set cannot, so reading merges the two instead of
    // failing. The unknown key added next is ignored.
    o.insert(QStringLiteral("projectTagIDs"), QJsonArray{QStringLiteral("#a"), QStringLiteral("#a")});
    o.insert(QStringLiteral("extra"), true);
    EXPECT_EQ(read(o).projectTagIDs, (std::set<QString>{QStringLiteral("#a")}));
    EXPECT_TRUE(StatisticsConfiguration().isEmpty());
    EXPECT_FALSE(c.isEmpty());
}

TEST(StatisticsConfiguration, JsonWithAMissingKeyOrABrokenViewFailsWhole)
{
    StatisticsConfiguration c;
    c.savedViews = {view(1)};
    const QJsonObject good = c.toJson();
    // Each key is required even when its list is empty, as both tag lists are here.
    for (const char* key : {"projectTagIDs", "meetingTagIDs", "savedViews"}) {
        QJsonObject o = good;
        o.remove(QLatin1StringView(key));
        EXPECT_THROW(read(o), json::JsonFormatError) << key;
    }
    for (const char* key : {"id", "name", "query"}) {
        // Removes one key from an otherwise good view, so the error must come from inside the list
        // and still reject everything.
        QJsonObject v = c.savedViews[0].toJson();
        v.remove(QLatin1StringView(key));
        QJsonObject o = good;
        o.insert(QStringLiteral("savedViews"), QJsonArray{v});
        EXPECT_THROW(read(o), json::JsonFormatError) << "view without " << key;
    }
    QJsonObject badId = c.savedViews[0].toJson();
    badId.insert(QStringLiteral("id"), QStringLiteral("not-a-uuid"));
    QJsonObject o = good;
    o.insert(QStringLiteral("savedViews"), QJsonArray{badId});
    EXPECT_THROW(read(o), json::JsonFormatError);
    // An object in place of the list is an error too, and is not taken as an empty list.
    o.insert(QStringLiteral("savedViews"), QJsonObject{});
    EXPECT_THROW(read(o), json::JsonFormatError);
}

} // namespace
} // namespace kavel
