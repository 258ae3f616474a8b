/*
 * Checks how cards of the gaps panel fade in and out when a day's blocks are edited, on a clock
 * the test moves by hand. The fixture records a first hour, builds the panel and gives it the
 * manual scheduler and the switch for reduced motion. A test then edits the blocks, advances the
 * frames by exact milliseconds and reads progress or opacity between the steps. A slot that closes
 * loses its card at once and is replaced by a leaving view until the fade is over, so both kinds
 * of widget are looked up separately.
 */
#include "capture/gaps/GapsPanelView.h"

#include "capture/CaptureTestSupport.h"
#include "capture/gaps/LeavingSlotView.h"
#include "capture/gaps/OpenSlotCard.h"
#include "store/WorklogStoreSelection.h"
#include "timeline/motion/SteppedAnimation.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QGraphicsOpacityEffect>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;
using std::chrono::milliseconds;

// Today at 10:00 with 08:00-09:00 recorded: one missing card, 09:00-10:00, and the bulk button.
class GapsPanelMotionTest : public ::testing::Test {
protected:
    CaptureFixture f;
    // Time passes only through advance(), so the tests can stop one millisecond before an
    // animation ends.
    ManualScheduler frames;
    // The panel gets a function that reads this flag, not its value, so a test can switch it after
    // SetUp.
    bool reduceMotion = false;
    QWidget window;
    GapsPanelView* panel = nullptr;

    void SetUp() override
    {
        // Filled before the panel exists, so the first cards are its starting state and not an
        // edit to animate.
        fill({block(1, 480, 540)});
        new QVBoxLayout(&window);
        window.resize(260, 700);
        panel = new GapsPanelView(*f.store, at(today, 10), &window);
        // Has to be in place before a test edits the blocks; otherwise the animation wouldn't run
        // on the manual frames.
        panel->setFrameScheduler(frames.scheduler());
        panel->setReduceMotion([this] { return reduceMotion; });
        window.layout()->addWidget(panel);
        showActive(window);
        ASSERT_NE(card(QStringLiteral("openSlot-540-600")), nullptr);
    }

    void fill(std::vector<TimeBlock> blocks)
    {
        // Replaces the day's whole list, so a test states the complete new day and not a
        // difference.
        editDay(*f.store, dayKey(today), [&](std::vector<TimeBlock>& b) { b = std::move(blocks); });
    }

    OpenSlotCard* card(const QString& name) const { return window.findChild<OpenSlotCard*>(name); }
    LeavingSlotView* leaving(const QString& key) const
    {
        // The key holds only the start of the slot, as in missing-540, while a card's name holds
        // start and end, as in openSlot-540-600.
        return panel->findChild<LeavingSlotView*>(QStringLiteral("leaving-") + key);
    }
    // The opacity a card is drawn with: 1 without an effect of its own.
    static double opacity(QWidget* w)
    {
        auto* effect = qobject_cast<QGraphicsOpacityEffect*>(w->graphicsEffect());
        return effect ? effect->opacity() : 1.0;
    }
};

TEST_F(GapsPanelMotionTest, AFilledSlotDissolvesOverItsDuration)
{
    // The entry now reaches 600, which is the panel's current time, so nothing is left open.
    fill({block(1, 480, 600)});
    EXPECT_EQ(card(QStringLiteral("openSlot-540-600")), nullptr) << "the card itself takes no more clicks";
    LeavingSlotView* slot = leaving(QStringLiteral("missing-540"));
    ASSERT_NE(slot, nullptr);
    ASSERT_NE(leaving(QStringLiteral("bulk")), nullptr) << "the bulk button leaves the same way";
    EXPECT_DOUBLE_EQ(slot->dissolve().progress, 0);
    EXPECT_TRUE(slot->testAttribute(Qt::WA_TransparentForMouseEvents));

    frames.advance(milliseconds(160));
    const GapDissolve half = slot->dissolve();
    // The full run is 320 ms (160, 159 and 1 below), so this is half the time. The easing is
    // applied to that half.
    EXPECT_DOUBLE_EQ(half.progress, SteppedAnimation::easeOut(0.5));
    EXPECT_GT(half.progress, 0.5) << "ease-out runs ahead of linear time";
    EXPECT_LT(half.progress, 1);
    // The other values all follow from the eased progress. At 0.8 the scale would be 1.028, the
    // blur 4, the opacity 0.2 and the lift 4.
    EXPECT_DOUBLE_EQ(half.scale(), 1 + 0.035 * half.progress);
    EXPECT_DOUBLE_EQ(half.blurRadius(), 5 * half.progress);
    EXPECT_DOUBLE_EQ(half.opacity(), 1 - half.progress);
    EXPECT_DOUBLE_EQ(half.offsetUp(), 5 * half.progress);

    // A look mid-way, written beside the test executable, once the new list is laid out.
    QCoreApplication::processEvents();
    QDir dir(QCoreApplication::applicationDirPath() + QStringLiteral("/pictures"));
    // Creates the directory itself if needed; saving into a missing one would fail.
    dir.mkpath(QStringLiteral("."));
    EXPECT_TRUE(window.grab().save(dir.filePath(QStringLiteral("gaps-dissolve-mid.png"))));

    frames.advance(milliseconds(159));
    EXPECT_NE(leaving(QStringLiteral("missing-540")), nullptr) << "still there 1 ms before the end";
    frames.advance(milliseconds(1));
    EXPECT_EQ(leaving(QStringLiteral("missing-540")), nullptr);
    EXPECT_EQ(leaving(QStringLiteral("bulk")), nullptr);
    // Once the last view is gone no further frame may be requested, or the panel would keep
    // running while idle.
    EXPECT_EQ(frames.pending(), 0u);
}

TEST_F(GapsPanelMotionTest, ReducedMotionOnlyFadesAndFaster)
{
    // Switched on before the edit, so the fade starts under the reduced setting.
    reduceMotion = true;
    fill({block(1, 480, 600)});
    LeavingSlotView* slot = leaving(QStringLiteral("missing-540"));
    ASSERT_NE(slot, nullptr);
    frames.advance(milliseconds(64));
    const GapDissolve fade = slot->dissolve();
    EXPECT_GT(fade.progress, 0);
    EXPECT_LT(fade.opacity(), 1);
    // Scale, blur and lift keep their resting values although progress has moved; only the opacity
    // changes.
    EXPECT_DOUBLE_EQ(fade.scale(), 1);
    EXPECT_DOUBLE_EQ(fade.blurRadius(), 0);
    EXPECT_DOUBLE_EQ(fade.offsetUp(), 0);
    // 64 + 55 is 119 ms, one short of the end.
    frames.advance(milliseconds(55));
    EXPECT_NE(leaving(QStringLiteral("missing-540")), nullptr);
    frames.advance(milliseconds(1));
    EXPECT_EQ(leaving(QStringLiteral("missing-540")), nullptr) << "gone after 0.12 seconds";
}

TEST_F(GapsPanelMotionTest, ACardThatComesBackMidFadeStandsAtOnce)
{
    fill({block(1, 480, 600)});
    // 100 of 320 ms, so the views are still fading when the slot reopens.
    frames.advance(milliseconds(100));
    ASSERT_NE(leaving(QStringLiteral("missing-540")), nullptr);
    // The entry is undone: the same slot is open again.
    fill({block(1, 480, 540)});
    OpenSlotCard* back = card(QStringLiteral("openSlot-540-600"));
    ASSERT_NE(back, nullptr);
    // The leaving views are dropped at once. Otherwise the slot would be seen twice, as a card and
    // as its own fading copy.
    EXPECT_EQ(leaving(QStringLiteral("missing-540")), nullptr);
    EXPECT_EQ(leaving(QStringLiteral("bulk")), nullptr);
    EXPECT_DOUBLE_EQ(opacity(back), 1);
    EXPECT_DOUBLE_EQ(opacity(window.findChild<QWidget*>(QStringLiteral("bulkEntryButton"))), 1);
    frames.advance(milliseconds(400));
    // 400 ms is more than the 220 left of the old run. Comparing the pointer shows that the card
    // wasn't rebuilt either.
    EXPECT_EQ(card(QStringLiteral("openSlot-540-600")), back) << "the remaining frames leave it alone";
}

TEST_F(GapsPanelMotionTest, OnlyAnEditOfTheDaysBlocksAnimates)
{
    // A removed entry opens a slot: the new card fades in.
    fill({block(1, 480, 510)});
    OpenSlotCard* opened = card(QStringLiteral("openSlot-510-600"));
    ASSERT_NE(opened, nullptr);
    // The gap was 540-600 and is now 510-600. Since the key is taken from the start, the old card
    // leaves and a new one arrives.
    EXPECT_NE(leaving(QStringLiteral("missing-540")), nullptr) << "its start moved: a new identity";
    EXPECT_DOUBLE_EQ(opacity(opened), 0);
    frames.advance(milliseconds(160));
    EXPECT_DOUBLE_EQ(opacity(opened), SteppedAnimation::easeOut(0.5));
    frames.advance(milliseconds(160));
    EXPECT_DOUBLE_EQ(opacity(opened), 1);
    // The effect itself is removed at the end, not just left at full opacity.
    EXPECT_EQ(opened->graphicsEffect(), nullptr);
    EXPECT_DOUBLE_EQ(opacity(window.findChild<QWidget*>(QStringLiteral("bulkEntryButton"))), 1)
        << "the bulk button stayed";

    // The clock moves: the slot grows, nothing animates.
    panel->setNow(at(today, 11));
    // Only the end moved, from 600 to 660. The start and thus the key stay the same.
    ASSERT_NE(card(QStringLiteral("openSlot-510-660")), nullptr);
    EXPECT_DOUBLE_EQ(opacity(card(QStringLiteral("openSlot-510-660"))), 1);
    EXPECT_EQ(panel->findChildren<LeavingSlotView*>().size(), 0);

    // Another day replaces the panel as one, though its blocks differ.
    storeSelection(*f.store).setSelectedDate(dayKey(today.addDays(-1)));
    // Yesterday has no entries while today has one, so the lists differ, yet no card of the old
    // day is left fading.
    EXPECT_EQ(panel->findChildren<LeavingSlotView*>().size(), 0);
    for (OpenSlotCard* c : window.findChildren<OpenSlotCard*>())
        EXPECT_DOUBLE_EQ(opacity(c), 1) << c->objectName().toStdString();
    EXPECT_EQ(frames.pending(), 0u);
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
