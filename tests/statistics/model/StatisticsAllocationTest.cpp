#include "statistics/model/StatisticsAllocation.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

TEST(StatisticsAllocation, LabelsPseudoIdsByKeyKnownIdsByNameOthersWithoutMarker)
{
    // The pseudo labels stay unrendered source texts, whatever the language or the names say.
    test::ScopedLanguage language(AppLanguage::de);
    const StatisticsReferenceNames names{{QStringLiteral("#kunde"), QStringLiteral("Kunde GmbH")},
                                         {QStringLiteral("$unassigned"), QStringLiteral("not this")}};
    const std::pair<const char*, const char*> cases[] = {
        {"$unassigned", "Unassigned"},
        {"$ambiguous", "Shared / ambiguous"},
        {"#kunde", "Kunde GmbH"},
        {"#intern", "intern"},
        {"@anna", "anna"},
        {"", ""},
    };
    for (const auto& [id, label] : cases)
        EXPECT_EQ(StatisticsAllocation::labelFor(QString::fromUtf8(id), names), QString::fromUtf8(label)) << id;
    // The marker and a mark that combines with it form one character, and go together.
    EXPECT_EQ(StatisticsAllocation::labelFor(QStringLiteral("#\u0301x"), {}), QStringLiteral("x"));
}

TEST(StatisticsAllocation, ListHasOneLabelledEntryPerId)
{
    const std::map<QString, std::int64_t> minutes{{QStringLiteral("#a"), 30}, {QStringLiteral("$ambiguous"), 5}};
    const std::vector<StatisticsAllocation> list =
        StatisticsAllocation::list(minutes, {{QStringLiteral("#a"), QStringLiteral("Alpha")}});
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], (StatisticsAllocation{QStringLiteral("#a"), QStringLiteral("Alpha"), 30}));
    EXPECT_EQ(list[1], (StatisticsAllocation{QStringLiteral("$ambiguous"), QStringLiteral("Shared / ambiguous"), 5}));
}

} // namespace
} // namespace kavel
