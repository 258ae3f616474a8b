/*
 * Builds the gaps panel on a store with prepared days and checks its cards, its guidance for a day
 * with nothing open, its collapsed form and how it behaves when the clock moves. Clicks on the
 * panel are followed into the store, where they show up as a pending change, a review, an opened
 * block or a bulk draft. Changes to the store's day or selection and calls to setNow() are
 * followed back into the panel. The last tests leave the widgets out and ask the guidance content
 * directly which reason and which block it picks for a given day and time.
 */
#include "capture/gaps/GapsPanelView.h"

#include "capture/CaptureTestSupport.h"
#include "capture/gaps/EmptyDayState.h"
#include "capture/gaps/OpenSlotCard.h"
#include "foundation/l10n/AppLocalization.h"
#include "store/WorklogStoreBanners.h"
#include "store/WorklogStoreBulkEntry.h"
#include "store/WorklogStoreDayQueries.h"
#include "store/WorklogStoreEditors.h"
#include "store/WorklogStoreNavigation.h"
#include "store/WorklogStorePendingChanges.h"
#include "store/WorklogStoreSaving.h"
#include "store/WorklogStoreSelection.h"
#include "store/WorklogStoreSheets.h"
#include "support/TestSupport.h"
#include "ui/controls/KavelButton.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;

class GapsPanelViewTest : public ::testing::Test {
protected:
    CaptureFixture f;
    QWidget window;
    GapsPanelView* panel = nullptr;

    // Builds a fresh panel for the given time and can be called repeatedly, as the loop over
    // languages does. Later edits, selections and setNow() calls act on the panel that is there.
    void show(Date now)
    {
        // The old panel goes first, so the lookups by name can't find its cards next to the new
        // ones. On the first call the pointer is null and delete does nothing.
        delete panel;
        // A widget can hold only one layout, so the first one is kept for later panels.
        if (!window.layout())
            new QVBoxLayout(&window);
        window.resize(260, 700);
        panel = new GapsPanelView(*f.store, now, &window);
        window.layout()->addWidget(panel);
        showActive(window);
    }

    void fill(Date day, std::vector<TimeBlock> blocks)
    {
        // Replaces all blocks of the day, so a later call for the same day leaves nothing of the
        // earlier one.
        editDay(*f.store, day, [&](std::vector<TimeBlock>& b) { b = std::move(blocks); });
    }

    QString text(const QString& name) { return child<QLabel>(window, name)->text(); }
    // Lists the names in the order of the child objects. Hidden cards would be listed too, so an
    // empty result means that no card exists, not merely that none is seen.
    std::vector<QString> cards() const
    {
        std::vector<QString> names;
        for (OpenSlotCard* card : window.findChildren<OpenSlotCard*>())
            names.push_back(card->objectName());
        return names;
    }
};

TEST_F(GapsPanelViewTest, CardsFillSlotsAndReviewCopies)
{
    ScopedLanguage de(AppLanguage::de);
    fill(dayKey(today), {calendarCopy(1, 540, 570)});
    show(at(today, 10));
    // 08:00-09:00 missing, the copy 09:00-09:30 to review, 09:30-10:00 missing.
    EXPECT_EQ(cards(), (std::vector<QString>{QStringLiteral("openSlot-480-540"), QStringLiteral("openSlot-570-600"),
                                             QStringLiteral("openSlot-540-570")}));
    // Two missing stretches and one copy to review are counted together.
    EXPECT_EQ(text(QStringLiteral("gapsBadge")), QStringLiteral("3"));
    EXPECT_NE(window.findChild<QPushButton*>(QStringLiteral("bulkEntryButton")), nullptr);
    EXPECT_EQ(window.findChild<QWidget*>(QStringLiteral("dayEmptyGuidance")), nullptr);
    // The window shown is the whole working day, although slots are offered only up to now, 10:00.
    EXPECT_EQ(text(QStringLiteral("gapsWorkWindow")), QStringLiteral("08:00\u201317:00"));

    QTest::mouseClick(child<QWidget>(window, QStringLiteral("openSlot-540-570")), Qt::LeftButton);
    ASSERT_TRUE(storeEditors(*f.store).reviewIDs());
    // A copy already is a block, so its card opens the review of that block's id and proposes no
    // new entry, as the next line confirms.
    EXPECT_EQ(*storeEditors(*f.store).reviewIDs(), std::vector<QUuid>{numberedId(1)});
    EXPECT_FALSE(storePendingChanges(*f.store).pendingChange());
    // Clears the review, so the next click starts from a neutral store.
    storeEditors(*f.store).setReviewIDs(std::nullopt);

    QTest::mouseClick(child<QWidget>(window, QStringLiteral("openSlot-480-540")), Qt::LeftButton);
    ASSERT_TRUE(storePendingChanges(*f.store).pendingChange());
    // The proposal takes both ends of the slot, 480 and 540, unchanged.
    EXPECT_EQ(storePendingChanges(*f.store).pendingChange()->candidate.startMinute, 480);
    EXPECT_EQ(storePendingChanges(*f.store).pendingChange()->candidate.endMinute, 540);
    storePendingChanges(*f.store).cancelPendingChange();

    QTest::mouseClick(child<QWidget>(window, QStringLiteral("bulkEntryButton")), Qt::LeftButton);
    ASSERT_TRUE(storeBulkEntry(*f.store).bulkEntryDraft());
    // The sheet gets one row for each of the three cards: two gaps and the copy.
    EXPECT_EQ(storeBulkEntry(*f.store).bulkEntryDraft()->rows.size(), 3u);
}

TEST_F(GapsPanelViewTest, NothingOpenShowsTheGuidanceAndTotals)
{
    ScopedLanguage de(AppLanguage::de);
    // Recorded from the window's start, 480, up to now, 600: nothing is missing and the total is 2
    // hours.
    fill(dayKey(today), {block(1, 480, 600)});
    show(at(today, 10));
    EXPECT_TRUE(cards().empty());
    EXPECT_EQ(text(QStringLiteral("gapsBadge")), QStringLiteral("0"));
    EXPECT_EQ(window.findChild<QPushButton*>(QStringLiteral("bulkEntryButton")), nullptr);
    EXPECT_NE(window.findChild<QWidget*>(QStringLiteral("dayEmptyGuidance")), nullptr);
    EXPECT_EQ(text(QStringLiteral("gapsTotals")),
              QStringLiteral("Geleistete Arbeit 2 h \u00b7 Noch offen 0 Min."));
    EXPECT_EQ(text(QStringLiteral("dayGuidanceTitle")), QStringLiteral("F\u00fcr jetzt ist alles erfasst"));
    // Recorded time: the report is offered, adding is no longer the main action.
    auto* add = child<KavelButton>(window, QStringLiteral("dayGuidanceAdd"));
    EXPECT_FALSE(add->isProminent());
    QTest::mouseClick(child<QWidget>(window, QStringLiteral("dayGuidanceReport")), Qt::LeftButton);
    EXPECT_TRUE(storeSheets(*f.store).reportPresented());
    // Closed again so the open report doesn't affect the steps that follow.
    storeSheets(*f.store).setReportPresented(false);

    // A tick that leaves the day as complete keeps the card the user may be on.
    QPointer<QWidget> guidance = child<QWidget>(window, QStringLiteral("dayEmptyGuidance"));
    // Fifteen seconds later the minute is still 600 and the day still complete.
    panel->setNow(at(today, 10, 0, 15));
    QCoreApplication::processEvents();
    // A QPointer turns null when its widget is destroyed, so this notices a rebuild that a lookup
    // by name would miss.
    EXPECT_TRUE(guidance);
    EXPECT_EQ(window.findChild<QWidget*>(QStringLiteral("dayEmptyGuidance")), guidance.data());
    // The next hour the 10:00-11:00 stretch is open again.
    panel->setNow(at(today, 11));
    EXPECT_EQ(cards(), std::vector<QString>{QStringLiteral("openSlot-600-660")});
    // A slot ending at midnight carries 1440.
    storeSelection(*f.store).setSelectedDate(dayKey(today.addDays(-1)));
    // The recorded block covers the whole window, 480-1020, so the only card is the copy from
    // 23:00 to midnight, which lies outside it.
    fill(dayKey(today.addDays(-1)), {block(2, 480, 1020), calendarCopy(3, 1380, 1440)});
    EXPECT_EQ(cards(), std::vector<QString>{QStringLiteral("openSlot-1380-1440")});
    // The end is written as 1440 and not as 0, so it stays greater than the start.
    EXPECT_EQ(window.findChild<OpenSlotCard*>()->dragPayload(), QStringLiteral("slot:1380:1440"));
}

// The panel's column is narrow: in every language each text of the guidance card shows whole
// inside it, wrapped where a line is too long.
TEST_F(GapsPanelViewTest, EveryGuidanceCardShowsItsTextsWholeInsideTheColumnInEveryLanguage)
{
    struct Case {
        const char* name;
        int dayOffset;
        std::vector<TimeBlock> blocks;
    };
    // Each case is a day that leads to the guidance card. Today is a Wednesday, so an offset of -3
    // is a Sunday. The planned block at 1100-1130 lies after the working window.
    const std::vector<Case> cases{
        {"Sunday without working hours", -3, {}},
        {"Sunday with something recorded", -3, {block(1, 600, 660)}},
        {"past day with a planned block", -1, {block(1, 480, 1020), block(2, 1100, 1130, BlockKind::planned)}},
        {"past working day fully covered", -1, {block(1, 480, 1020)}},
        {"future day", 1, {}},
    };
    for (AppLanguage language : allAppLanguages) {
        const ScopedLanguage shown(language);
        for (const Case& c : cases) {
            SCOPED_TRACE(toText(language).toStdString() + ": " + c.name);
            const Date day = dayKey(today.addDays(c.dayOffset));
            // Blocks and selection are set before show(), so the panel is built for this case from
            // the start. The two Sunday cases share a day, and the second replaces the blocks of
            // the first.
            fill(day, c.blocks);
            storeSelection(*f.store).setSelectedDate(day);
            show(at(today, 10));
            QCoreApplication::processEvents();
            auto* list = child<QScrollArea>(window, QStringLiteral("gapsList"));
            auto* card = child<QWidget>(window, QStringLiteral("dayEmptyGuidance"));
            // Nothing stands past the column's edge, where the list would be cut.
            // Nothing stands past the column's edge, where the list would be cut.
            for (int i = 0; i < 3; ++i) {
                // Laying out wrapped text can change a height and so post another layout request.
                // Several rounds let nested layouts settle before anything is measured.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                QCoreApplication::processEvents();
            }
            // The content's minimum width must fit the viewport, or the list would be wider than
            // the column.
            EXPECT_LE(list->widget()->minimumSizeHint().width(), list->viewport()->width());
            // Maps the card's right edge into the viewport's coordinates, where it can be compared
            // with the visible width.
            EXPECT_LE(card->mapTo(list->viewport(), QPoint(card->width(), 0)).x(), list->viewport()->width());
            const QRect inside = card->contentsRect();
            for (auto* button : card->findChildren<KavelButton*>()) {
                SCOPED_TRACE(button->text().toStdString());
                // geometry() is relative to the parent widget, so the comparison with the card's
                // contents holds for buttons placed directly in the card.
                EXPECT_TRUE(inside.contains(button->geometry())) << "button past the card's edge";
                // A button either fits its text on one line or must be as high as its wrapped text
                // needs at the present width.
                const bool oneLine = button->sizeHint().width() <= button->width();
                EXPECT_TRUE(oneLine || button->height() >= button->heightForWidth(button->width()));
            }
            for (auto* label : card->findChildren<QLabel*>()) {
                if (label->text().isEmpty())
                    continue;
                SCOPED_TRACE(label->text().toStdString());
                EXPECT_TRUE(inside.contains(label->geometry()));
                const QFontMetrics metrics(label->font());
                const QRect room = label->contentsRect();
                // A text is whole if it fits on one line, or if the label wraps and the wrapped
                // lines fit its height. A text of 300 pixels in a room of 200 passes only with
                // word wrap and enough height.
                EXPECT_TRUE(metrics.horizontalAdvance(label->text()) <= room.width() ||
                            (label->wordWrap() &&
                             metrics.boundingRect(room, Qt::TextWordWrap, label->text()).height() <= room.height()));
            }
        }
    }
}

TEST_F(GapsPanelViewTest, GuidanceButtonsOpenTheBlockOrAddAnEntry)
{
    // A past day with a planned block to check and nothing missing.
    const Date yesterday = dayKey(today.addDays(-1));
    // The planned block fills the working window, so nothing is missing, but planned time doesn't
    // count as recorded.
    fill(yesterday, {block(1, 480, 1020, BlockKind::planned)});
    storeSelection(*f.store).setSelectedDate(yesterday);
    show(at(today, 10));
    EXPECT_EQ(window.findChild<QWidget*>(QStringLiteral("dayGuidanceReport")), nullptr) << "nothing recorded";
    EXPECT_TRUE(child<KavelButton>(window, QStringLiteral("dayGuidanceAdd"))->isProminent());
    QTest::mouseClick(child<QWidget>(window, QStringLiteral("dayGuidanceReview")), Qt::LeftButton);
    EXPECT_EQ(storeEditors(*f.store).expandedBlockID(), numberedId(1));
    // Closed so the following steps don't run with an open block.
    storeEditors(*f.store).closeExpandedBlock();

    // "Add" on another day asks for the working window's start; the store finds room after it.
    fill(yesterday, {});
    // Selecting tomorrow is enough to change the panel; it isn't built anew by the test.
    storeSelection(*f.store).setSelectedDate(dayKey(today.addDays(1)));
    QTest::mouseClick(child<QWidget>(window, QStringLiteral("dayGuidanceAdd")), Qt::LeftButton);
    ASSERT_TRUE(storePendingChanges(*f.store).pendingChange());
    // The proposal starts at the window's start, 480, and is 30 minutes long.
    EXPECT_EQ(storePendingChanges(*f.store).pendingChange()->candidate.startMinute, 480);
    EXPECT_EQ(storePendingChanges(*f.store).pendingChange()->candidate.endMinute, 510);
}

TEST_F(GapsPanelViewTest, CollapsedIsAThinStripWithItsToggle)
{
    ScopedLanguage de(AppLanguage::de);
    show(at(today, 10));
    EXPECT_EQ(panel->width(), 224);
    auto* toggle = child<QAbstractButton>(window, QStringLiteral("gapsToggleButton"));
    EXPECT_EQ(toggle->toolTip(), l10n(u"Offene Zeiten ausblenden"));
    QTest::mouseClick(toggle, Qt::LeftButton);
    // The collapsed state is kept in the store's navigation, and the panel's width follows it from
    // 224 to 38.
    EXPECT_TRUE(storeNavigation(*f.store).gapsCollapsed());
    EXPECT_EQ(panel->width(), 38);
    // The same button pointer is used after the click: the toggle lives on through collapsing and
    // only its text changes.
    EXPECT_EQ(toggle->toolTip(), l10n(u"Offene Zeiten einblenden"));
    EXPECT_TRUE(cards().empty());
    // The cards are gone altogether, but the badge still exists and is merely hidden.
    EXPECT_FALSE(child<QLabel>(window, QStringLiteral("gapsBadge"))->isVisible());
}

TEST_F(GapsPanelViewTest, AClockTickKeepsTheListWhereTheUserLeftIt)
{
    ScopedLanguage de(AppLanguage::de);
    // Ten-minute blocks every twenty minutes from 08:00, and one just ahead of now: six gaps.
    std::vector<TimeBlock> blocks;
    // Gives 480-490, 500-510 and so on to 580-590. The gaps between them start at 490, 510, 530,
    // 550 and 570, and the sixth runs from 590 to now.
    for (int n = 0; n < 6; ++n)
        blocks.push_back(block(n + 1, 480 + 20 * n, 490 + 20 * n));
    // Limits the last gap: it can grow with the clock up to 605, and a new one can only open after
    // 610.
    blocks.push_back(block(9, 605, 610));
    fill(dayKey(today), blocks);
    show(at(today, 10));
    // Made lower than in show(), so six cards no longer fit and the list has something to scroll.
    window.resize(260, 320);
    QCoreApplication::processEvents();
    ASSERT_EQ(cards().size(), 6u);
    auto* list = child<QScrollArea>(window, QStringLiteral("gapsList"));
    ASSERT_TRUE(list);
    // The range must exceed 40, because a scroll bar limits its value to its maximum and the
    // position set below wouldn't be reached.
    ASSERT_GT(list->verticalScrollBar()->maximum(), 40) << "the list must scroll for this test";
    list->verticalScrollBar()->setValue(40);
    // This gap lies between two blocks and never changes, while the next one ends at now and
    // grows. Both must keep their widgets.
    QPointer<OpenSlotCard> focused = child<OpenSlotCard>(window, QStringLiteral("openSlot-550-560"));
    QPointer<OpenSlotCard> growing = child<OpenSlotCard>(window, QStringLiteral("openSlot-590-600"));
    ASSERT_TRUE(focused && growing);
    focused->setFocus();
    ASSERT_TRUE(focused->hasFocus());
    // Taken before the clock moves, so the growth of the last gap can be seen in the text.
    const QString totals = text(QStringLiteral("gapsTotals"));

    // A tick within the minute, then one that lets the last gap grow: the same cards, updated.
    for (const Date now : {at(today, 10, 0, 15), at(today, 10, 1, 30)}) {
        // 10:00:15 is still minute 600, so nothing changes; 10:01:30 is minute 601 and lengthens
        // the last gap.
        panel->setNow(now);
        QCoreApplication::processEvents();
        ASSERT_EQ(window.findChild<QScrollArea*>(QStringLiteral("gapsList")), list);
        // A list built anew would start at the top again and lose the position.
        EXPECT_EQ(list->verticalScrollBar()->value(), 40);
        ASSERT_TRUE(focused && growing) << "the cards were rebuilt";
        EXPECT_TRUE(focused->hasFocus());
    }
    // The name, the slot and the drag text of the same widget move on together. If one stayed
    // behind, dragging or looking up the card would use the old end.
    EXPECT_EQ(growing->objectName(), QStringLiteral("openSlot-590-601"));
    EXPECT_EQ(growing->slot().endMinute, 601);
    EXPECT_EQ(growing->dragPayload(), QStringLiteral("slot:590:601"));
    EXPECT_NE(text(QStringLiteral("gapsTotals")), totals) << "the missing minute is counted";
    // The gap grew, but there are still six.
    EXPECT_EQ(text(QStringLiteral("gapsBadge")), QStringLiteral("6"));
    // The card fills the slot as it is now.
    QTest::mouseClick(growing, Qt::LeftButton);
    ASSERT_TRUE(storePendingChanges(*f.store).pendingChange());
    EXPECT_EQ(storePendingChanges(*f.store).pendingChange()->candidate.startMinute, 590);
    storePendingChanges(*f.store).cancelPendingChange();

    // Past the block ahead, a seventh gap opens: the list is built anew with it.
    panel->setNow(at(today, 10, 12));
    QCoreApplication::processEvents();
    // Minute 612 is two minutes past the block ending at 610. The sixth gap has stopped at 605,
    // and the seventh stands last in the list.
    EXPECT_EQ(cards().back(), QStringLiteral("openSlot-610-612"));
    EXPECT_EQ(text(QStringLiteral("gapsBadge")), QStringLiteral("7"));
}

// The guidance's reason for a day with nothing open, at 10:00 on a Wednesday unless stated.
TEST(EmptyDayStateTest, FirstReasonThatHolds)
{
    struct Case {
        const char* name;
        int dayOffset;
        int hour, minute;
        std::vector<TimeBlock> blocks;
        EmptyDayState expected;
    };
    // The day's offset counts from today, and the blocks are chosen so that just the expected
    // reason applies first. Note the pair for today: at 08:00 the day hasn't begun, at 17:00 the
    // covered day is complete.
    const std::vector<Case> cases{
        {"future day, whatever it holds", 1, 10, 0, {block(1, 480, 600, BlockKind::planned)}, EmptyDayState::futureDay},
        {"past day with a planned block", -1, 10, 0, {block(1, 480, 1020), block(2, 1100, 1130, BlockKind::planned)},
         EmptyDayState::plannedToCheck},
        {"Sunday without working hours", -3, 10, 0, {}, EmptyDayState::noWorkingHours},
        {"past working day fully covered", -1, 10, 0, {block(1, 480, 1020)}, EmptyDayState::complete},
        {"today at the window's start", 0, 8, 0, {}, EmptyDayState::notBegun},
        {"today inside the window, covered", 0, 10, 0, {block(1, 480, 600)}, EmptyDayState::upToDate},
        {"today from the window's end on", 0, 17, 0, {block(1, 480, 1020)}, EmptyDayState::complete},
    };
    for (const Case& c : cases) {
        // A new store for each case, so neither blocks nor selection carry over.
        CaptureFixture f;
        const Date day = dayKey(today.addDays(c.dayOffset));
        editDay(*f.store, day, [&](std::vector<TimeBlock>& b) { b = c.blocks; });
        storeSelection(*f.store).setSelectedDate(day);
        const Date now = at(today, c.hour, c.minute);
        // The reason is meant for a day with nothing open, so this is checked first. Only the case
        // with a planned block to check is exempt.
        ASSERT_TRUE(storeDayQueries(*f.store).openSlots(day, now).empty() ||
                    c.expected == EmptyDayState::plannedToCheck)
            << c.name;
        EXPECT_EQ(EmptyDayGuidanceContent::make(*f.store, now).state, c.expected) << c.name;
    }
}

TEST(EmptyDayStateTest, ReviewButtonTakesTheFirstCheckableBlockAlreadyBegun)
{
    CaptureFixture f;
    // Today: the planned block starts after now, so there is no button.
    editDay(*f.store, dayKey(today), [&](std::vector<TimeBlock>& b) {
        b = {block(1, 480, 600), block(2, 660, 690, BlockKind::planned)};
    });
    // Now is 600 and the planned block starts at 660, so it can't be checked yet. At 11:30, minute
    // 690, its start has passed and it is offered.
    EXPECT_FALSE(EmptyDayGuidanceContent::make(*f.store, at(today, 10)).reviewBlock);
    EXPECT_EQ(EmptyDayGuidanceContent::make(*f.store, at(today, 11, 30)).reviewBlock, numberedId(2));

    // A past day: the first calendar or planned block in the day's order, wherever it lies.
    const Date yesterday = dayKey(today.addDays(-1));
    editDay(*f.store, yesterday, [&](std::vector<TimeBlock>& b) {
        b = {block(3, 480, 1020), block(4, 1100, 1130, BlockKind::planned), calendarCopy(5, 1200, 1230)};
    });
    storeSelection(*f.store).setSelectedDate(yesterday);
    const EmptyDayGuidanceContent past = EmptyDayGuidanceContent::make(*f.store, at(today, 10));
    // Block 3 is plain recorded time and is passed over. Of the two that qualify, the planned one
    // at 1100 comes before the copy at 1200, so position decides and not the kind.
    EXPECT_EQ(past.reviewBlock, numberedId(4));
    // Block 3 counts here, although it isn't the one to review.
    EXPECT_TRUE(past.hasRecorded);
}

TEST(EmptyDayStateTest, ASaveFailureWinsOnEveryDay)
{
    CaptureFixture f;
    // Set before the edit, so the write of that edit already fails.
    f.base.persistence->saveFailure = QStringLiteral("disk full");
    editDay(*f.store, dayKey(today.addDays(1)), [&](std::vector<TimeBlock>& b) { b = {block(1, 480, 600)}; });
    // Forces the write now, so the failure is known to the store before the guidance is asked.
    storeSaving(*f.store).flushPersistence();
    ASSERT_TRUE(storeBanners(*f.store).persistenceErrorMessage());
    storeSelection(*f.store).setSelectedDate(dayKey(today.addDays(1)));
    // Tomorrow would otherwise give futureDay, the first reason in the table above; the failed
    // save comes before it.
    EXPECT_EQ(EmptyDayGuidanceContent::make(*f.store, at(today, 10)).state, EmptyDayState::unsaved);
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
