/*
 * Checks that block titles and notes over a fixed length are cut when they are entered, while
 * texts the log already held stay whole. One table passes the blocks before and after an edit to
 * fitEnteredTexts, which changes the second list in place and returns whether a cut has to be
 * reported. The other test covers cutToLength, whose limit counts UTF-16 units.
 */
#include "domain/models/WorklogBounds.h"

#include "support/TestBlocks.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <optional>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;

// One unit over the limit, the shortest text that has to be cut.
const QString longTitle(WorklogBounds::titleLength + 1, u't');
const QString longNote(WorklogBounds::noteLength + 1, u'n');

TimeBlock withTexts(QString title, QString note)
{
    TimeBlock b = block(1, 540, 600);
    b.title = std::move(title);
    b.note = std::move(note);
    return b;
}

// Gives the stored block a different id, so the entered texts can be recognised only by their
// content, not by their block.
TimeBlock otherBlock(TimeBlock b)
{
    b.id = numberedId(2);
    return b;
}

// Entered text is cut to the bounds; what the log already holds as it is stays whole, in whichever
// block, and text cut the same way as before is not reported again.
TEST(WorklogBounds, OnlyEnteredTextIsCutAndACutIsReportedOnce)
{
    const QString cutTitle = longTitle.first(WorklogBounds::titleLength);
    const QString cutNote = longNote.first(WorklogBounds::noteLength);
    const struct {
        const char* name;
        // Empty for a block without an earlier state; the list of old blocks is then empty too.
        std::optional<TimeBlock> before;
        TimeBlock entered;
        TimeBlock kept;
        // Stays false after a cut whose result equals the stored text, as when longTitle is
        // entered over cutTitle.
        bool reported;
    } cases[] = {
        {"a new block at the bounds", std::nullopt, withTexts(cutTitle, cutNote), withTexts(cutTitle, cutNote), false},
        {"a new block beyond them", std::nullopt, withTexts(longTitle, longNote), withTexts(cutTitle, cutNote), true},
        {"stored texts, another field edited", withTexts(longTitle, longNote), withTexts(longTitle, longNote + u'x'),
         withTexts(longTitle, cutNote), true},
        {"stored texts unchanged", withTexts(longTitle, longNote), withTexts(longTitle, longNote),
         withTexts(longTitle, longNote), false},
        {"a long title edited", withTexts(longTitle, QString()), withTexts(u'x' + longTitle, QString()),
         withTexts(u'x' + cutTitle.first(WorklogBounds::titleLength - 1), QString()), true},
        {"built again as it was cut", withTexts(cutTitle, QString()), withTexts(longTitle, QString()),
         withTexts(cutTitle, QString()), false},
        {"stored texts taken on by another block", otherBlock(withTexts(longTitle, longNote)),
         withTexts(longTitle, longNote), withTexts(longTitle, longNote), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<TimeBlock> before;
        if (c.before)
            before.push_back(*c.before);
        std::vector<TimeBlock> after{c.entered};
        EXPECT_EQ(WorklogBounds::fitEnteredTexts(before, after), c.reported);
        EXPECT_EQ(after.front(), c.kept);
    }
}

TEST(WorklogBounds, ACutNeverSplitsACharacterOutsideTheBasicPlane)
{
    const QString emoji = QStringLiteral("\U0001F600");
    // The emoji takes two units, so the whole text is 4 long. A cut at 3 would leave half a
    // surrogate pair; the result falls back to 2 units.
    EXPECT_EQ(WorklogBounds::cutToLength(QStringLiteral("ab") + emoji, 3), QStringLiteral("ab"));
    EXPECT_EQ(WorklogBounds::cutToLength(QStringLiteral("ab") + emoji, 4), QStringLiteral("ab") + emoji);
    EXPECT_EQ(WorklogBounds::cutToLength(QStringLiteral("a") + emoji + u'b', 3), QStringLiteral("a") + emoji);
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
