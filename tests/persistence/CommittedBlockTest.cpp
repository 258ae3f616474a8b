#include "persistence/StoredModels.h"

#include "PersistenceTestSupport.h"

#include <gtest/gtest.h>

#include <set>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

// A save rewrites only the rows whose block no longer matches what was committed: blocks that
// differ in any written attribute, or only where texts meet, end or are padded, must never look
// alike, and a block as it was must always match.
TEST(CommittedBlock, HoldsTheSameBlockOnItsDayAndNoBlockThatDiffersInAnyWrittenAttribute)
{
    TimeBlock base;
    base.id = QUuid::createUuid();
    base.title = QStringLiteral("Review");
    base.note = QStringLiteral("Notes on the draft");
    base.startMinute = 540;
    base.endMinute = 600;
    const auto edited = [&base](auto change) {
        TimeBlock b = base;
        change(b);
        return b;
    };
    const std::vector<TimeBlock> blocks{
        base,
        edited([](TimeBlock& b) { b.title = QStringLiteral("Revie"); }),
        edited([](TimeBlock& b) { b.title = QStringLiteral("Revieww"); }),
        // Only the length tells these from the title before: the last word is padded with zeros.
        edited([](TimeBlock& b) { b.title = QStringLiteral("Review") + QChar(u'\0'); }),
        edited([](TimeBlock& b) { b.title = QStringLiteral("Review") + QChar(u'\0') + QChar(u'\0'); }),
        // A text's end moved to the next one.
        edited([](TimeBlock& b) {
            b.title = QStringLiteral("ReviewN");
            b.note = QStringLiteral("otes on the draft");
        }),
        edited([](TimeBlock& b) { b.note = QStringLiteral("Notes on the drafT"); }),
        edited([](TimeBlock& b) { b.note = QStringLiteral("Notes in the draft"); }),
        edited([](TimeBlock& b) { b.note.clear(); }),
        edited([](TimeBlock& b) { b.startMinute = 541; }),
        edited([](TimeBlock& b) { b.endMinute = 601; }),
        edited([](TimeBlock& b) {
            b.startMinute = 600;
            b.endMinute = 540;
        }),
        edited([](TimeBlock& b) { b.kind = BlockKind::planned; }),
        edited([](TimeBlock& b) { b.sourceCalendarIdentifier = QString(); }),
        edited([](TimeBlock& b) { b.sourceCalendarIdentifier = QStringLiteral("cal"); }),
        edited([](TimeBlock& b) { b.sourceEventIdentifier = QStringLiteral("cal"); }),
        edited([](TimeBlock& b) {
            b.sourceCalendarIdentifier = QStringLiteral("cal");
            b.sourceEventIdentifier = QStringLiteral("event");
        }),
        edited([](TimeBlock& b) {
            b.sourceCalendarIdentifier = QStringLiteral("calevent");
            b.sourceEventIdentifier = QString();
        }),
        edited([](TimeBlock& b) { b.calendarLinkState = CalendarLinkState::linked; }),
        edited([](TimeBlock& b) { b.calendarLinkState = CalendarLinkState::detached; }),
    };
    const Date day = test::midnight("Europe/Berlin", 2024, 3, 5);
    std::set<CommittedBlock::Digest> digests;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const CommittedBlock committed(StoredTimeBlock(day, blocks[i]));
        digests.insert(committed.digest);
        EXPECT_TRUE(committed.holds(day, blocks[i])) << i;
        EXPECT_FALSE(committed.holds(day.addingSeconds(86400), blocks[i])) << i;
        for (std::size_t j = 0; j < blocks.size(); ++j) {
            if (j != i) {
                EXPECT_FALSE(committed.holds(day, blocks[j])) << i << " holds " << j;
            }
        }
    }
    EXPECT_EQ(digests.size(), blocks.size());
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
