#include "domain/features/ReminderSettings.h"

#include "foundation/core/Json.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

ReminderSettings read(const char* text)
{
    return ReminderSettings::fromJson(json::parse(QByteArray(text)));
}

TEST(ReminderSettings, NewWorkLogsStartWithRemindersOffOnWeekdays)
{
    const ReminderSettings s;
    EXPECT_FALSE(s.enabled);
    EXPECT_EQ(s.interval, 30);
    EXPECT_EQ(s.weekdays, (std::set<std::int64_t>{2, 3, 4, 5, 6}));
    EXPECT_TRUE(s.showsDesktopCard);
}

TEST(ReminderSettings, JsonRoundTripWritesAllFourMembers)
{
    ReminderSettings s;
    s.enabled = true;
    s.interval = 45;
    s.weekdays = {1, 7};
    s.showsDesktopCard = false;

    const QJsonObject o = s.toJson();
    EXPECT_EQ(o.size(), 4);
    EXPECT_EQ(o.value(QStringLiteral("interval")).toInteger(), 45);
    EXPECT_FALSE(o.value(QStringLiteral("showsDesktopCard")).toBool());
    EXPECT_EQ(ReminderSettings::fromJson(json::parse(json::compact(o))), s);
}

TEST(ReminderSettings, ReadingIsLenientOnlyWhereTheFormatAllows)
{
    // Missing or null card flag reads as true; duplicates collapse; unknown keys and unusual
    // intervals are accepted as they are.
    EXPECT_TRUE(read(R"({"enabled":true,"interval":15,"weekdays":[2]})").showsDesktopCard);
    EXPECT_TRUE(read(R"({"enabled":true,"interval":15,"weekdays":[2],"showsDesktopCard":null})").showsDesktopCard);
    const ReminderSettings s = read(R"({"enabled":false,"interval":7,"weekdays":[3,2,3,9],"extra":1})");
    EXPECT_EQ(s.interval, 7);
    EXPECT_EQ(s.weekdays, (std::set<std::int64_t>{2, 3, 9}));
    EXPECT_TRUE(read(R"({"enabled":false,"interval":30,"weekdays":[]})").weekdays.empty());
}

TEST(ReminderSettings, MissingOrMistypedMembersFailTheDocument)
{
    const char* broken[] = {
        R"({"interval":30,"weekdays":[2]})",
        R"({"enabled":true,"weekdays":[2]})",
        R"({"enabled":true,"interval":30})",
        R"({"enabled":null,"interval":30,"weekdays":[2]})",
        R"({"enabled":"yes","interval":30,"weekdays":[2]})",
        R"({"enabled":true,"interval":30.5,"weekdays":[2]})",
        R"({"enabled":true,"interval":"30","weekdays":[2]})",
        R"({"enabled":true,"interval":30,"weekdays":2})",
        R"({"enabled":true,"interval":30,"weekdays":["2"]})",
        R"({"enabled":true,"interval":30,"weekdays":[2],"showsDesktopCard":1})",
        R"([true,30,[2]])",
    };
    for (const char* text : broken)
        EXPECT_THROW(read(text), json::JsonFormatError) << text;
}

TEST(ReminderSettings, OffersTheFourIntervals)
{
    EXPECT_EQ(ReminderSettings::allowedIntervals(), (std::set<std::int64_t>{15, 30, 45, 60}));
}

} // namespace
} // namespace kavel
