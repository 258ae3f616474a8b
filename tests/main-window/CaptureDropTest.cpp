// From drag source to store in the real window: a template chip of the strip and a slot card of
// the open-slots panel dropped onto the day timeline become entries once the editor confirms.
#include "WindowFixture.h"

#include "capture/common/CaptureDragPayload.h"
#include "capture/gaps/GapsPanelView.h"
#include "capture/gaps/OpenSlotCard.h"
#include "capture/strip/QuickStripView.h"
#include "capture/strip/TemplateChip.h"
#include "reference-editor/ReferenceTextView.h"
#include "store/WorklogStoreDayQueries.h"
#include "store/WorklogStoreNavigation.h"
#include "store/WorklogStorePendingChanges.h"
#include "store/WorklogStoreSelection.h"
#include "store/WorklogStoreTemplates.h"
#include "store/WorklogStoreWeekDrafts.h"
#include "timeline/day/DayCanvas.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

#include <memory>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using test::block;
using test::today;

class CaptureDropTest : public test::WindowFixture {
protected:
    DayCanvas* canvas() const { return view->findChild<DayCanvas*>(); }

    // Drops what the source's drag would carry at a minute of the day canvas.
    bool drop(const QString& payload, std::int64_t minute)
    {
        DayCanvas* target = canvas();
        EXPECT_NE(target, nullptr);
        if (!target)
            return false;
        const std::unique_ptr<QMimeData> mime(CaptureDragPayload::mimeData(payload));
        const QPointF point(target->width() / 2.0, double(minute - target->range().lower) * target->minuteHeight());
        // The application hands a drop to the widget that took the drag's entry.
        QDragEnterEvent enter(point.toPoint(), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent event(point, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &event);
        settle();
        return event.isAccepted();
    }

    // Confirms the open editor, naming the entry first when it has no title.
    void confirmTitled(const QString& title)
    {
        auto* field = view->findChild<ReferenceTextView*>(QStringLiteral("newEntryTitle"));
        ASSERT_NE(field, nullptr);
        if (field->toPlainText().isEmpty()) {
            field->setFocus();
            QTest::keyClicks(field, title);
        }
        click(QStringLiteral("confirmChange"));
    }

    std::optional<TimeBlock> stored(const QString& title) const
    {
        for (const TimeBlock& b : storeDayQueries(*store).blocks(storeSelection(*store).selectedDate())) {
            if (b.title == title)
                return b;
        }
        return std::nullopt;
    }
};

TEST_F(CaptureDropTest, ATemplateChipDroppedOnTheDayStartsTheGapItFellInto)
{
    const QuickTemplate review{QUuid::createUuid(), QStringLiteral("Code review"), 45};
    storeTemplates(*store).setQuickTemplates({review});
    putBlocks(today, {block(1, 8 * 60, 13 * 60 + 30), block(2, 15 * 60, 16 * 60)});
    open();
    auto* strip = view->findChild<QuickStripView*>();
    ASSERT_NE(strip, nullptr);
    TemplateChip* chip = strip->findChild<TemplateChip*>();
    ASSERT_NE(chip, nullptr);
    ASSERT_EQ(chip->quickTemplate().id, review.id);

    EXPECT_TRUE(drop(chip->dragPayload(), 14 * 60));
    ASSERT_TRUE(storePendingChanges(*store).pendingChange().has_value());
    confirmTitled(review.title);
    const std::optional<TimeBlock> entry = stored(review.title);
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->startMinute, 13 * 60 + 30);
    EXPECT_EQ(entry->endMinute, 14 * 60 + 15);
    EXPECT_FALSE(storePendingChanges(*store).pendingChange().has_value());
}

TEST_F(CaptureDropTest, ASlotCardDroppedOnTheDayFillsThatSlot)
{
    putBlocks(today, {block(1, 8 * 60, 9 * 60 + 30)});
    open();
    auto* panel = view->findChild<GapsPanelView*>();
    ASSERT_NE(panel, nullptr);
    const QList<OpenSlotCard*> cards = panel->findChildren<OpenSlotCard*>();
    ASSERT_FALSE(cards.isEmpty());
    const OpenSlot slot = cards.front()->slot();

    EXPECT_TRUE(drop(cards.front()->dragPayload(), 16 * 60));
    ASSERT_TRUE(storePendingChanges(*store).pendingChange().has_value());
    confirmTitled(QStringLiteral("Filled slot"));
    const std::optional<TimeBlock> entry = stored(QStringLiteral("Filled slot"));
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->startMinute, slot.startMinute);
    EXPECT_EQ(entry->endMinute, slot.endMinute);
    // The slot is no longer offered.
    for (const OpenSlotCard* card : panel->findChildren<OpenSlotCard*>())
        EXPECT_FALSE(card->slot().startMinute == slot.startMinute && card->slot().endMinute == slot.endMinute);
}

TEST_F(CaptureDropTest, AStaleSlotOrAnUnknownTemplateIsRefused)
{
    open();
    EXPECT_FALSE(drop(CaptureDragPayload::forTemplate(QUuid::createUuid()), 14 * 60));
    EXPECT_FALSE(drop(CaptureDragPayload::forSlot(3, 7), 14 * 60));
    EXPECT_FALSE(storePendingChanges(*store).pendingChange().has_value());
}

TEST_F(CaptureDropTest, TheStripAndThePanelFollowTheClockAndRestWhileAWeekEntryIsOpen)
{
    putBlocks(today, {block(1, 8 * 60, 9 * 60)});
    open();
    auto* strip = view->findChild<QuickStripView*>();
    auto* panel = view->findChild<GapsPanelView*>();
    ASSERT_NE(strip, nullptr);
    ASSERT_NE(panel, nullptr);
    const auto latestEnd = [&] {
        std::int64_t end = -1;
        for (const OpenSlotCard* card : panel->findChildren<OpenSlotCard*>())
            end = std::max(end, card->slot().endMinute);
        return end;
    };
    // The missing time runs up to the window's clock.
    EXPECT_EQ(latestEnd(), 10 * 60);
    fixture.clock = test::at(today, 11, 0, 0);
    ASSERT_NE(timers.last(), nullptr);
    timers.last()->action();
    settle();
    EXPECT_EQ(latestEnd(), 11 * 60);
    EXPECT_TRUE(strip->isEnabled());
    EXPECT_TRUE(panel->isEnabled());
    storeNavigation(*store).setTimelineMode(TimelineMode::week);
    storeWeekDrafts(*store).beginWeekEntry(storeSelection(*store).selectedDate(), std::nullopt, std::nullopt);
    settle();
    ASSERT_NE(storeWeekDrafts(*store).weekDraft(), nullptr);
    EXPECT_FALSE(strip->isEnabled());
    EXPECT_FALSE(panel->isEnabled());
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
