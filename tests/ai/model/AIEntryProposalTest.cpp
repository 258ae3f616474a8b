#include "ai/model/AIEntryProposal.h"
#include "ai/model/AIEntryTimeAnchor.h"
#include "ai/model/AIEntryTimeReference.h"

#include "foundation/core/Calendar.h"
#include "foundation/core/Json.h"
#include "support/TestBlocks.h"
#include "support/TestSupport.h"

#include <QJsonDocument>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using test::numberedId;

TimeBlock anchorBlock(int n, std::int64_t start, std::int64_t end, BlockKind kind = BlockKind::logged)
{
    TimeBlock b;
    b.id = numberedId(n);
    b.title = QStringLiteral("Block #[Kunde A]");
    b.startMinute = start;
    b.endMinute = end;
    b.kind = kind;
    return b;
}

TEST(AIEntryTimeAnchor, AnchorsFollowTheTimelineWhateverTheInputOrder)
{
    const std::vector<TimeBlock> blocks{anchorBlock(3, 600, 660), anchorBlock(2, 600, 630, BlockKind::pause),
                                        anchorBlock(1, 600, 660, BlockKind::calendar), anchorBlock(4, 0, 1440),
                                        anchorBlock(5, 1380, 1439)};
    std::vector<TimeBlock> reversed(blocks.rbegin(), blocks.rend());
    const std::vector<AIEntryTimeAnchor> anchors = AIEntryTimeAnchor::make(blocks, QStringLiteral("2026-03-04"));
    EXPECT_EQ(AIEntryTimeAnchor::make(reversed, QStringLiteral("2026-03-04")), anchors);

    std::vector<QString> summary;
    for (const AIEntryTimeAnchor& a : anchors)
        summary.push_back(a.start + u'-' + a.end + u' ' + a.status + u' ' + a.id.toString(QUuid::WithoutBraces).right(1));
    EXPECT_EQ(summary, (std::vector<QString>{QStringLiteral("00:00-24:00 logged 4"), QStringLiteral("10:00-10:30 pause 2"),
                                             QStringLiteral("10:00-11:00 calendar 1"), QStringLiteral("10:00-11:00 logged 3"),
                                             QStringLiteral("23:00-23:59 logged 5")}));
    EXPECT_EQ(anchors[0].title, QStringLiteral("Block #Kunde A"));
    EXPECT_EQ(QJsonDocument(anchors[0].toJson()).toJson(QJsonDocument::Compact),
              QByteArray(R"({"date":"2026-03-04","end":"24:00","start":"00:00","status":"logged","title":"Block #Kunde A"})"));
    EXPECT_TRUE(AIEntryTimeAnchor::make({}, QStringLiteral("2026-03-04")).empty());
}

TEST(AIEntryTimeReference, DecodesEventEdgeAndMatchedEventOnly)
{
    const AIEntryTimeReference plain =
        AIEntryTimeReference::fromJson(json::parse(R"({"event":"Daily","edge":"end","chosenID":"00000000-0000-4000-8000-000000000001","sourcePhrase":"nach Daily"})"));
    EXPECT_EQ(plain, (AIEntryTimeReference{QStringLiteral("Daily"), AIEntryTimeReference::Edge::end, std::nullopt,
                                           std::nullopt, std::nullopt}));
    EXPECT_EQ(AIEntryTimeReference::fromJson(json::parse(R"({"event":"Daily","edge":"end","matchedEvent":null})")), plain);
    EXPECT_EQ(AIEntryTimeReference::fromJson(json::parse(R"({"event":"Daily","edge":"start","matchedEvent":"Daily Sync"})"))
                  .matchedEvent,
              QStringLiteral("Daily Sync"));

    for (const char* bad : {R"({"event":"Daily","edge":"End"})", R"({"event":"Daily","edge":"after"})",
                            R"({"edge":"end"})", R"({"event":3,"edge":"end"})"}) {
        EXPECT_THROW(AIEntryTimeReference::fromJson(json::parse(bad)), json::JsonFormatError) << bad;
    }
    AIEntryTimeReference chosen = plain;
    chosen.chosenID = numberedId(1);
    EXPECT_NE(chosen, plain);
}

TEST(AIEntryProposal, ResolvesOnlyCompleteProposalsToALoggedBlockOfItsDay)
{
    const Calendar calendar(QTimeZone(QByteArrayLiteral("Europe/Berlin")));
    AIEntryProposal base;
    base.id = numberedId(9);
    base.date = QStringLiteral("2026-03-04");
    base.title = QStringLiteral(" Review ");
    base.note = QStringLiteral("Notiz");
    base.start = QStringLiteral("09:00");
    base.end = QStringLiteral("24:00");

    const auto resolved = base.resolved(calendar);
    ASSERT_TRUE(resolved);
    EXPECT_EQ(resolved->first, calendar.startOfDay(QDate(2026, 3, 4)));
    EXPECT_EQ(resolved->second.id, base.id);
    EXPECT_EQ(resolved->second.title, QStringLiteral(" Review "));
    EXPECT_EQ(std::pair(resolved->second.startMinute, resolved->second.endMinute),
              std::pair(std::int64_t(540), std::int64_t(1440)));
    EXPECT_EQ(resolved->second.kind, BlockKind::logged);
    EXPECT_FALSE(resolved->second.isCalendarCopy());

    struct Case {
        const char* what;
        std::function<void(AIEntryProposal&)> change;
    };
    const std::vector<Case> unusable{
        {"a date without leading zeros", [](AIEntryProposal& p) { p.date = QStringLiteral("2026-3-4"); }},
        {"a date that does not exist", [](AIEntryProposal& p) { p.date = QStringLiteral("2026-02-30"); }},
        {"a blank title", [](AIEntryProposal& p) { p.title = QStringLiteral(" \n "); }},
        {"an open start", [](AIEntryProposal& p) { p.start.clear(); }},
        {"an end before the start", [](AIEntryProposal& p) { p.end = QStringLiteral("08:59"); }},
        {"an empty range", [](AIEntryProposal& p) { p.end = QStringLiteral("09:00"); }},
    };
    for (const Case& c : unusable) {
        AIEntryProposal p = base;
        c.change(p);
        EXPECT_FALSE(p.resolved(calendar)) << c.what;
    }
    AIEntryProposal badDate = base;
    badDate.date = QStringLiteral("2026-3-4");
    EXPECT_FALSE(badDate.day(calendar));
}

TEST(AIEntryProposal, UsedProjectReferencesAreThoseStillMentioned)
{
    AIEntryProposal p;
    p.title = QStringLiteral("#[Kunde  A] mit @[Bea]");
    p.note = QStringLiteral("für #[Intern]");
    p.projectReferenceIDs = {QStringLiteral("#kunde a"), QStringLiteral("#entfernt"), QStringLiteral("@bea")};
    EXPECT_EQ(p.usedProjectReferenceIDs(), std::set<QString>{QStringLiteral("#kunde a")});
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
