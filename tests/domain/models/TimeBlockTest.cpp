/*
 * Checks that detaching a block from its calendar event changes only blocks that carry both source
 * identifiers. A detached copy keeps counting as a calendar copy but no longer as a linked one.
 */
#include "domain/models/TimeBlock.h"

#include "support/TestBlocks.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;

TimeBlock entry()
{
    TimeBlock b;
    b.id = numberedId(1);
    b.title = QStringLiteral("Entry");
    b.startMinute = 540;
    b.endMinute = 600;
    return b;
}

TEST(TimeBlock, OnlyABlockWithBothSourceIdentifiersIsDetachedFromItsEvent)
{
    TimeBlock copy = asCalendarCopy(entry(), 1);
    ASSERT_TRUE(copy.isLinkedCalendarCopy());
    copy.detachCalendarCopy();
    EXPECT_EQ(copy.calendarLinkState, CalendarLinkState::detached);
    EXPECT_TRUE(copy.isCalendarCopy());
    EXPECT_FALSE(copy.isLinkedCalendarCopy());

    TimeBlock halfCopy = asCalendarCopy(entry(), 2);
    halfCopy.sourceEventIdentifier.reset();
    // The whole block is kept for comparison, so a change to any compared field would be noticed,
    // not just one to the link state.
    const TimeBlock halfBefore = halfCopy;
    halfCopy.detachCalendarCopy();
    EXPECT_EQ(halfCopy, halfBefore);
    EXPECT_FALSE(halfCopy.isCalendarCopy());

    TimeBlock recorded = entry();
    recorded.detachCalendarCopy();
    EXPECT_FALSE(recorded.calendarLinkState.has_value());
}

} // namespace
} // namespace kavel
