/*
 * Checks when a chosen report range is valid and how report preferences are stored as JSON. The
 * JSON tests pass through the text form with json::compact and json::parse, and expect a
 * json::JsonFormatError instead of default values when a member is unusable. The texts of the
 * ranges are part of that stored form, so they are checked as well.
 */
#include "domain/models/ReportPreferences.h"

#include "foundation/core/Json.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace Qt::StringLiterals;

TEST(ReportPreferences, ChecksOnlyACustomRangeAndComparesWholeDays)
{
    const Calendar calendar{QTimeZone("Europe/Berlin")};
    const QDate d{2025, 3, 30}; // the spring DST change in Berlin
    // Later than earlyEnd as a point in time but on the same day, so a custom range from 23:00 to
    // 01:00 of that day is still valid.
    const Date lateStart = calendar.dateAt(d, 23, 0);
    const Date earlyEnd = calendar.dateAt(d, 1, 0);
    const Date dayBefore = calendar.dateAt(d.addDays(-1), 23, 59);
    const Date nextDay = calendar.dateAt(d.addDays(1), 0, 0);
    struct Case {
        const char* name;
        ReportRange range;
        Date start;
        Date end;
        bool valid;
    };
    // Only whole days count: going back from 00:00 on 31 March to 23:00 on 30 March is one hour,
    // yet it crosses midnight and is refused. The other ranges accept reversed dates.
    const std::vector<Case> cases = {
        {"week ignores reversed dates", ReportRange::week, lateStart, dayBefore, true},
        {"day ignores reversed dates", ReportRange::day, nextDay, dayBefore, true},
        {"month ignores reversed dates", ReportRange::month, nextDay, dayBefore, true},
        {"custom on one day, end earlier in it", ReportRange::custom, lateStart, earlyEnd, true},
        {"custom ending the day before", ReportRange::custom, earlyEnd, dayBefore, false},
        {"custom over two days", ReportRange::custom, lateStart, nextDay, true},
        {"custom reversed over midnight", ReportRange::custom, nextDay, lateStart, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ((ReportPreferences{c.range, {}, false}.isValidRange(c.start, c.end, calendar)), c.valid) << c.name;
}

TEST(ReportPreferences, WritesAllMembersAndReadsThemBack)
{
    // An empty project is written as an empty string, not left out, because reading requires all
    // three members.
    EXPECT_EQ(ReportPreferences{}.toJson(),
              (QJsonObject{{u"range"_s, u"day"_s}, {u"projectID"_s, QString()}, {u"includeNotes"_s, false}}));
    for (ReportRange range : allReportRanges) {
        const ReportPreferences p{range, u"#alpha one"_s, true};
        EXPECT_EQ(ReportPreferences::fromJson(json::parse(json::compact(p.toJson()))), p);
    }
    // Unknown members are ignored when reading.
    EXPECT_EQ(ReportPreferences::fromJson(json::parse(R"({"range":"month","projectID":"#x","includeNotes":false,"extra":1})")),
              (ReportPreferences{ReportRange::month, u"#x"_s, false}));
}

TEST(ReportPreferences, ReadingFailsOnAMissingNullOrMistypedMemberOrAnUnknownRange)
{
    // Values are not converted: 0 is no false, and "Day" is no "day".
    for (const char* bad : {
             R"({"projectID":"","includeNotes":false})",
             R"({"range":"day","includeNotes":false})",
             R"({"range":"day","projectID":""})",
             R"({"range":null,"projectID":"","includeNotes":false})",
             R"({"range":"day","projectID":null,"includeNotes":false})",
             R"({"range":"day","projectID":"","includeNotes":0})",
             R"({"range":"day","projectID":7,"includeNotes":false})",
             R"({"range":"year","projectID":"","includeNotes":false})",
             R"({"range":"Day","projectID":"","includeNotes":false})",
             R"(["day","",false])",
         })
        EXPECT_THROW(ReportPreferences::fromJson(json::parse(bad)), json::JsonFormatError) << bad;
}

TEST(ReportRange, ListsItsValuesInOrderAndReadsOnlyTheirTexts)
{
    QStringList texts;
    for (ReportRange range : allReportRanges) {
        texts.append(toText(range));
        EXPECT_EQ(reportRangeFromText(toText(range)), range);
    }
    EXPECT_EQ(texts, (QStringList{u"day"_s, u"week"_s, u"month"_s, u"custom"_s}));
    // Starts with a valid text, so matching by prefix would wrongly accept it.
    EXPECT_EQ(reportRangeFromText(u"weekly"), std::nullopt);
}

} // namespace
} // namespace kavel
