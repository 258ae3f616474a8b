/*
 * Covers a card's whole behaviour: how it draws titles, how drags move and resize its block, and
 * what its keys, menu, buttons and reference chips do. A drag is played as a list of vertical
 * offsets from the press, taken in turn; it shows a preview, a drag card and markers on the hour
 * rail, and only the release hands the new time to the store. A free time is stored at once, while
 * an overlapping one becomes a pending change and leaves the block as it was. Expected positions
 * follow from 1.3 points per minute and a day starting at minute 480.
 */
#include "timeline/day/DayTimelineFixture.h"

#include "foundation/l10n/AppLocalization.h"
#include "store/WorklogStoreActivity.h"
#include "store/WorklogStoreBlockEdits.h"
#include "store/WorklogStoreEditors.h"
#include "store/WorklogStorePendingChanges.h"
#include "store/WorklogStoreSearch.h"
#include "store/WorklogStoreSelection.h"
#include "store/WorklogStoreSheets.h"
#include "support/DrawnTexts.h"
#include "reference-editor/BlockReferencesView.h"
#include "reference-editor/ReferenceTextView.h"
#include "timeline/day/DayHourRail.h"
#include "timeline/day/DragFeedbackCards.h"
#include "timeline/day/InlineNoteEditor.h"

#include <QMenu>

namespace kavel::test {
namespace KAVEL_TEST_SCOPE {

using TimeBlockViewTest = DayTimelineFixture;
using Edge = TimeBlockView::ResizeEdge;

// The card draws its title set apart from its own words, so that an override in it turns only
// the title, and a control character in it draws no box.
TEST_F(TimeBlockViewTest, TheTitleIsDrawnIsolatedAndWithoutControlCharacters)
{
    TimeBlock b = block(1, 600, 660);
    // U+202E turns the text after it right to left, so "gnp.exe" would read as "exe.png"; U+0007
    // is a control character with no glyph of its own.
    b.title = QString::fromUtf16(u"Rechnung \u202Egnp.exe\u0007 Bidi");
    storeBlockEdits(*store).setBlocks({b});
    show();
    const QStringList drawn = test::drawnTexts(cardOf(1));
    // Joined into one string, so that the checks hold however many pieces the card draws its text
    // in.
    const QString shown = drawn.join(QString());
    EXPECT_FALSE(shown.contains(QChar(0x0007))) << shown.toStdString();
    const auto title = shown.indexOf(QStringLiteral("Rechnung"));
    // Stops the test here if the title is missing or comes first, as the next line reads the
    // character before it.
    ASSERT_GE(title, 1) << shown.toStdString();
    EXPECT_EQ(shown[title - 1], QChar(0x2068)) << "a first-strong isolate before the title";
    EXPECT_NE(shown.indexOf(QChar(0x2069), title), -1) << "and its pop after it";
}

// An override in a reference's name ends with the reference: the words and the person after it
// keep their order.
TEST_F(TimeBlockViewTest, AReferenceInTheTitleIsDrawnIsolatedOnItsOwn)
{
    TimeBlock b = block(1, 600, 660);
    b.title = QString::fromUtf16(u"Tests #[\u202EOps] mit @[Tom]");
    storeBlockEdits(*store).setBlocks({b});
    show();
    const QString shown = test::drawnTexts(cardOf(1)).join(QString());
    // Each reference has its own pair of isolates. The closing U+2069 also ends the override
    // opened inside the pair, so " mit " and "@Tom" keep their direction. In the tooltip a second
    // pair encloses the whole title, with these two nested in it.
    EXPECT_TRUE(shown.contains(QString::fromUtf16(u"\u2068#\u202EOps\u2069 mit \u2068@Tom\u2069")))
        << shown.toStdString();
    // The tooltip sets the title beside the card's time and status.
    EXPECT_TRUE(cardOf(1).toolTip().startsWith(
        QString::fromUtf16(u"\u2068Tests \u2068#\u202EOps\u2069 mit \u2068@Tom\u2069\u2069 · ")))
        << cardOf(1).toolTip().toStdString();
}

TEST_F(TimeBlockViewTest, MoveDragsTurnPointsIntoFiveMinuteSteps)
{
    struct Case {
        double dy;
        std::int64_t start;
    };
    // At 1.3 points per minute: 3 points stay (2 minutes), 4 move 5, 10 still 5, 11 move 10.
    for (const Case c : {Case{3, 600}, Case{4, 605}, Case{10, 605}, Case{11, 610}, Case{-4, 595}, Case{-11, 590}}) {
        // Set afresh for each case, so that every distance is measured from 600 and not from where
        // the last case left the block.
        storeBlockEdits(*store).setBlocks({block(1, 600, 660)});
        show();
        const std::size_t before = saves();
        // The first offset, 6 points in the drag's direction, starts the move; the second is where
        // the pointer ends. The results fit whole minutes first and the nearest five after: 10
        // points are 7.69 minutes, cut to 7 and rounded to 5, where 7.69 itself would round to 10.
        drag(cardOf(1), centre(cardOf(1).moveHandleRect()), {6 * (c.dy < 0 ? -1.0 : 1.0), c.dy});
        ASSERT_TRUE(stored(1)) << c.dy;
        EXPECT_EQ(stored(1)->startMinute, c.start) << c.dy;
        EXPECT_EQ(stored(1)->lengthMinutes(), 60) << c.dy;
        // Let go at its old time, the block is unchanged, and the store must not save it again.
        if (c.start == 600) {
            EXPECT_EQ(saves(), before) << c.dy;
        }
        EXPECT_FALSE(storePendingChanges(*store).pendingChange()) << c.dy;
        EXPECT_FALSE(storeActivity(*store).isInteracting());
        EXPECT_EQ(view->state().interactionStart, std::nullopt);
    }
}

TEST_F(TimeBlockViewTest, ADragShowsWhereTheBlockWillBeStored)
{
    // A 33-minute block dragged to the bottom of a range ending at 18:00: the store would snap
    // 17:27 to 17:25, so the preview shows 17:25-17:58 already.
    storeBlockEdits(*store).setBlocks({block(1, 600, 633), block(2, 700, 760)});
    show();
    TimeBlockView& card = cardOf(1);
    // 2000 points go far past the end of the day, so the range limits the move. The latest start
    // for 33 minutes is 1080 - 33 = 1047, which snaps down to 1045 and ends at 1078.
    drag(card, centre(card.moveHandleRect()), {10, 2000}, false);
    ASSERT_TRUE(card.moving());
    ASSERT_TRUE(card.movePreview());
    EXPECT_EQ(card.movePreview()->proposedStart, 1045);
    EXPECT_EQ(card.movePreview()->proposedEnd, 1078);
    EXPECT_EQ(storeSelection(*store).selectedBlockID(), numberedId(1));
    EXPECT_TRUE(storeActivity(*store).isInteracting());
    EXPECT_EQ(view->rail()->interactionMarkers(), (std::vector<std::int64_t>{1045, 1078}));
    auto* moveCard = qobject_cast<MoveDragCard*>(card.dragCard());
    ASSERT_NE(moveCard, nullptr);
    EXPECT_EQ(MoveDragCard::statusText(moveCard->preview()), l10n(u"FREI"));
    // The card itself sits at the snapped time, not under the pointer, which is much further down.
    EXPECT_EQ(card.y(), int(std::lround(1.3 * (1045 - 480))));

    send(&card, QEvent::MouseButtonRelease, card.mapToGlobal(QPointF(10, 10)), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(stored(1)->startMinute, 1045);
    EXPECT_EQ(stored(1)->endMinute, 1078);
    EXPECT_TRUE(view->rail()->interactionMarkers().empty());
    EXPECT_FALSE(card.dragCard());
}

TEST_F(TimeBlockViewTest, OverlapsAreReportedAndLeftToTheEntryEditor)
{
    // A neighbour's title may be an invitation's: an override in it ends with it on the drag card.
    TimeBlock invitation = block(2, 700, 760);
    invitation.title = QString::fromUtf16(u"Rechnung \u202Egnp.exe\u0007");
    storeBlockEdits(*store).setBlocks({block(1, 600, 660), invitation, block(3, 760, 800)});
    show();
    TimeBlockView& card = cardOf(1);
    // 120 minutes down: 12:00-13:00 overlaps both neighbours.
    drag(card, centre(card.moveHandleRect()), {10, 1.3 * 120 + 1}, false);
    ASSERT_TRUE(card.movePreview());
    EXPECT_EQ(MoveDragCard::statusText(*card.movePreview()), l10n(u"%@ KONFLIKTE", {QStringLiteral("2")}));
    EXPECT_EQ(MoveDragCard::detailLines(*card.movePreview()).size(), 2);
    ASSERT_TRUE(card.dragCard());
    const QString drawn = test::drawnTexts(*card.dragCard()).join(QString());
    EXPECT_TRUE(drawn.contains(QString::fromUtf16(u"\u2068Rechnung \u202Egnp.exe\u2069"))) << drawn.toStdString();
    EXPECT_FALSE(drawn.contains(QChar(0x0007))) << drawn.toStdString();
    send(&card, QEvent::MouseButtonRelease, card.mapToGlobal(QPointF(10, 10)), Qt::LeftButton, Qt::NoButton);
    // The overlap isn't stored: the new time waits as the candidate of a pending change, and the
    // block keeps its start at 600 until that is confirmed.
    ASSERT_TRUE(storePendingChanges(*store).pendingChange());
    EXPECT_EQ(storePendingChanges(*store).pendingChange()->candidate.startMinute, 720);
    EXPECT_EQ(stored(1)->startMinute, 600);
}

TEST_F(TimeBlockViewTest, EscapeAndLettingGoInPlaceChangeNothing)
{
    storeBlockEdits(*store).setBlocks({block(1, 600, 660)});
    show();
    const std::size_t before = saves();
    TimeBlockView& card = cardOf(1);
    drag(card, centre(card.moveHandleRect()), {10, 40}, false);
    ASSERT_TRUE(card.moving());
    QTest::keyClick(&card, Qt::Key_Escape);
    EXPECT_FALSE(card.isInteracting());
    EXPECT_FALSE(storeActivity(*store).isInteracting());
    EXPECT_EQ(card.y(), int(std::lround(1.3 * 120)));
    // The button comes up after Escape has already ended the drag. This late release must not
    // store the time that was dropped.
    send(&card, QEvent::MouseButtonRelease, card.mapToGlobal(QPointF(10, 50)), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(*stored(1), block(1, 600, 660));

    // Back to where it started before letting go.
    drag(card, centre(card.moveHandleRect()), {30, 0});
    EXPECT_EQ(*stored(1), block(1, 600, 660));
    EXPECT_EQ(saves(), before);
    EXPECT_FALSE(storePendingChanges(*store).pendingChange());
}

TEST_F(TimeBlockViewTest, EdgesResizeWithinTheMinimumAndTheRange)
{
    struct Case {
        TimeBlock block;
        Edge edge;
        double dy;
        std::int64_t start;
        std::int64_t end;
    };
    // Dragging an edge counts minutes as a move does: 14 points are 10.8 minutes, so 630 becomes
    // 640. In the 08:03 case the ten-minute minimum asks for 493, which snaps up to 495. In the
    // two seven-minute cases, 7 points are 5 minutes: down would leave only 2 minutes, so the
    // block stays, and up takes the start from 542 to 537.
    for (const Case& c : {
             Case{block(1, 600, 630), Edge::bottom, 14, 600, 640},   // +10
             Case{block(1, 600, 630), Edge::top, -14, 590, 630},     // -10
             Case{block(1, 600, 630), Edge::bottom, -200, 600, 610}, // stops at 10 minutes
             Case{block(1, 600, 630), Edge::top, -2000, 480, 630},   // not above the range
             Case{block(1, 600, 630), Edge::bottom, 2000, 600, 1080},
             // The store snaps 08:13 once more; the preview already shows 08:15.
             Case{block(1, 483, 513), Edge::bottom, -200, 483, 495},
             // A block under 10 minutes keeps its odd minutes and its length as the minimum.
             Case{block(1, 542, 549), Edge::top, 7, 542, 549},
             Case{block(1, 542, 549), Edge::top, -7, 537, 549},
         }) {
        storeBlockEdits(*store).setBlocks({c.block});
        show();
        TimeBlockView& card = cardOf(1);
        drag(card, centre(card.resizeHandleRect(c.edge)), {c.dy > 0 ? 1.0 : -1.0, c.dy}, false);
        ASSERT_TRUE(card.resizing());
        EXPECT_EQ(card.shownBlock().startMinute, c.start);
        EXPECT_EQ(card.shownBlock().endMinute, c.end);
        ASSERT_NE(qobject_cast<ResizeDragCard*>(card.dragCard()), nullptr);
        // Sent near the card's top left corner, not at the dragged edge. The stored times must
        // still equal the preview, so they can't be worked out again from where the button came
        // up.
        send(&card, QEvent::MouseButtonRelease, card.mapToGlobal(QPointF(10, 10)), Qt::LeftButton, Qt::NoButton);
        EXPECT_EQ(stored(1)->startMinute, c.start);
        EXPECT_EQ(stored(1)->endMinute, c.end);
        EXPECT_EQ(stored(1)->id, c.block.id);
        EXPECT_FALSE(storeActivity(*store).isInteracting());
    }
}

TEST_F(TimeBlockViewTest, TheResizeCardCountsOverlaps)
{
    storeBlockEdits(*store).setBlocks({block(1, 600, 630), block(2, 640, 660), block(3, 670, 700)});
    show();
    TimeBlockView& card = cardOf(1);
    // 80 minutes take the end from 630 to 710, over both block 2 and block 3, so the drag card has
    // to count two.
    drag(card, centre(card.resizeHandleRect(Edge::bottom)), {1, 1.3 * 80}, false);
    auto* resizeCard = qobject_cast<ResizeDragCard*>(card.dragCard());
    ASSERT_NE(resizeCard, nullptr);
    EXPECT_EQ(resizeCard->conflicts(), 2);
    EXPECT_TRUE(ResizeDragCard::detailText(600, 710, 2).endsWith(l10n(u" · %@ Überschneidungen", {QStringLiteral("2")})));
    EXPECT_TRUE(ResizeDragCard::detailText(600, 630, 0).endsWith(l10n(u" · Frei")));
    // Resizing follows the same rule as moving: an end that overlaps opens a pending change
    // instead of being stored.
    send(&card, QEvent::MouseButtonRelease, card.mapToGlobal(QPointF(10, 10)), Qt::LeftButton, Qt::NoButton);
    EXPECT_TRUE(storePendingChanges(*store).pendingChange());
}

TEST_F(TimeBlockViewTest, AnOpenNoteEditorPinsItsBlock)
{
    storeBlockEdits(*store).setBlocks({block(1, 600, 660)});
    show();
    storeEditors(*store).openTextMode(numberedId(1));
    TimeBlockView& card = cardOf(1);
    // Without the open editor these two drags would move the block by 45 minutes and lengthen it
    // by 30. Neither may start, and the editor has to stay open through both.
    drag(card, centre(card.moveHandleRect()), {10, 60});
    drag(card, centre(card.resizeHandleRect(Edge::bottom)), {1, 40});
    EXPECT_EQ(*stored(1), block(1, 600, 660));
    EXPECT_EQ(storeEditors(*store).editingBlockID(), numberedId(1));
    ASSERT_NE(card.noteEditor(), nullptr);
    EXPECT_FALSE(storeActivity(*store).isInteracting());
}

TEST_F(TimeBlockViewTest, ACardTakenAwayMidDragLeavesNoDragBehind)
{
    storeBlockEdits(*store).setBlocks({block(1, 600, 660)});
    show();
    drag(cardOf(1), centre(cardOf(1).moveHandleRect()), {10, 40}, false);
    ASSERT_TRUE(storeActivity(*store).isInteracting());
    // The card goes while the button is still down, so no release will reach it. Its removal has
    // to clear the store's interaction flag, the view's start of the interaction and the rail's
    // markers; a flag left set would make the store look busy with a drag that no longer exists.
    storeBlockEdits(*store).setBlocks({});
    EXPECT_FALSE(storeActivity(*store).isInteracting());
    EXPECT_EQ(view->state().interactionStart, std::nullopt);
    EXPECT_TRUE(view->rail()->interactionMarkers().empty());
}

TEST_F(TimeBlockViewTest, ClicksAndKeys)
{
    storeBlockEdits(*store).setBlocks({block(1, 600, 660), block(2, 700, 760)});
    show();
    TimeBlockView& card = cardOf(1);
    QTest::mouseClick(&card, Qt::LeftButton, Qt::NoModifier, QPoint(100, 20));
    EXPECT_EQ(storeSelection(*store).selectedBlockID(), numberedId(1));
    EXPECT_TRUE(card.hasFocus());

    // Return opens the text mode with its field focused; Escape closes it again.
    QTest::keyClick(&card, Qt::Key_Return);
    EXPECT_EQ(storeEditors(*store).editingBlockID(), numberedId(1));
    ASSERT_NE(card.noteEditor(), nullptr);
    EXPECT_TRUE(card.noteEditor()->field()->hasFocus());
    // 60 minutes make a card of 78 points, and the open note panel adds 100 below it.
    EXPECT_EQ(card.height(), int(std::ceil(78 + 100)));
    QTest::keyClick(card.noteEditor()->field(), Qt::Key_Escape);
    EXPECT_EQ(storeEditors(*store).editingBlockID(), std::nullopt);

    // With a pending change Return confirms it and Escape cancels it, whichever block it is for.
    storePendingChanges(*store).requestTimeChange(block(2, 650, 710)); // overlaps block 1: stays open
    ASSERT_TRUE(storePendingChanges(*store).pendingChange());
    // The focus is on block 1 while the pending change belongs to block 2, so the keys must act on
    // the change and not on the focused card.
    card.setFocus();
    QTest::keyClick(&card, Qt::Key_Escape);
    EXPECT_FALSE(storePendingChanges(*store).pendingChange());
    // 900 to 930 is free, so Return can store the entry and the two blocks become three. With no
    // change pending, the same key would have opened the note editor.
    storePendingChanges(*store).beginEntry(QStringLiteral("New"), 900, 930);
    QTest::keyClick(&card, Qt::Key_Return);
    EXPECT_FALSE(storePendingChanges(*store).pendingChange());
    EXPECT_EQ(storeBlockEdits(*store).blocks().size(), 3u);

    // Double click opens the expanded editor.
    QTest::mouseDClick(&cardOf(2), Qt::LeftButton, Qt::NoModifier, QPoint(100, 20));
    EXPECT_EQ(storeEditors(*store).expandedBlockID(), numberedId(2));
}

TEST_F(TimeBlockViewTest, TheContextMenuOffersTheBlocksActions)
{
    storeBlockEdits(*store).setBlocks({calendarCopy(1, 600, 660), block(2, 700, 760)});
    show();
    // The menu belongs to the caller, so the helper reads the texts, with "-" for a separator, and
    // then deletes it.
    const auto texts = [](QMenu* menu) {
        QStringList out;
        for (QAction* a : menu->actions())
            out << (a->isSeparator() ? QStringLiteral("-") : a->text());
        delete menu;
        return out;
    };
    EXPECT_EQ(texts(cardOf(1).contextMenuForTest()),
              (QStringList{l10n(u"Großansicht"), l10n(u"Notiz bearbeiten"), l10n(u"Duplizieren und platzieren"),
                           l10n(u"Ins Worklog übernehmen"), l10n(u"Als Pause übernehmen"), QStringLiteral("-"),
                           l10n(u"Eintrag löschen")}));
    // An ordinary block lacks the two actions for taking over a calendar entry: seven entries less
    // two leave five, the separator included.
    EXPECT_EQ(texts(cardOf(2).contextMenuForTest()).size(), 5);

    QMenu* menu = cardOf(1).contextMenuForTest();
    // Counted from 0, index 4 is the entry that takes the copy over as a pause. The position is
    // tied to the list checked above, so a new entry before it shifts this one.
    menu->actions().at(4)->trigger();
    delete menu;
    EXPECT_EQ(stored(1)->kind, BlockKind::pause);
    menu = cardOf(2).contextMenuForTest();
    menu->actions().back()->trigger();
    delete menu;
    EXPECT_FALSE(stored(2));
}

TEST_F(TimeBlockViewTest, ActionButtonsAppearOnlyWhereTheyFit)
{
    struct Case {
        TimeBlock block;
        int buttons;
    };
    // At 50 minutes a card is 65 points high and has room for the buttons; at 49 it is 63.7 and
    // shows none. A calendar copy has one button more than an ordinary block.
    for (const Case& c : {Case{block(1, 600, 650), 2}, Case{calendarCopy(1, 600, 650), 3},
                          Case{block(1, 600, 649), 0}}) {
        storeBlockEdits(*store).setBlocks({c.block});
        show();
        // The buttons are looked for on a selected card, so a count of 0 comes from the height and
        // not from a missing selection.
        storeSelection(*store).setSelectedBlockID(numberedId(1));
        int shown = 0;
        for (QWidget* w : cardOf(1).findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            shown += w->objectName().startsWith(u"blockAction") && w->isVisible() ? 1 : 0;
        EXPECT_EQ(shown, c.buttons) << c.block.lengthMinutes();
    }
    // The remove button removes.
    storeBlockEdits(*store).setBlocks({block(1, 600, 650)});
    storeSelection(*store).setSelectedBlockID(numberedId(1));
    QWidget* remove = cardOf(1).findChild<QWidget*>(QStringLiteral("blockActionRemove"));
    ASSERT_TRUE(remove->isVisible());
    QTest::mouseClick(remove, Qt::LeftButton);
    EXPECT_FALSE(stored(1));
}

TEST_F(TimeBlockViewTest, TitlesAndTimes)
{
    TimeBlock untitled = block(1, 600, 610);
    // Only spaces: the title is not empty, yet the card has to treat it as missing and show the
    // replacement text.
    untitled.title = QStringLiteral("   ");
    TimeBlock marked = block(2, 700, 760);
    marked.title = QStringLiteral("#[Alpha] review");
    marked.note = QStringLiteral("ok");
    storeBlockEdits(*store).setBlocks({untitled, marked});
    show();
    EXPECT_EQ(cardOf(1).titleText(), l10n(u"Ohne Titel"));
    // Ten minutes would give 13 points; the card is kept at 18, so a short block is drawn taller
    // than its time.
    EXPECT_EQ(cardOf(1).height(), 18);
    // The object name keeps the title as stored, brackets included, while the shown title drops
    // them.
    EXPECT_EQ(cardOf(2).objectName(), QStringLiteral("timeBlock-#[Alpha] review"));
    EXPECT_EQ(cardOf(2).titleText(), QStringLiteral("#Alpha review"));
    EXPECT_EQ(cardOf(2).timeText(), QStringLiteral("11:40–12:40"));
    // A logged block with a note has no status words: the tooltip ends with the time.
    EXPECT_EQ(test::withoutIsolation(cardOf(2).toolTip()), QStringLiteral("#Alpha review · 11:40–12:40"));

    // A card of 64 points or more shows its references; a chip opens the search filtered by it.
    auto* references = cardOf(2).findChild<BlockReferencesView*>();
    ASSERT_NE(references, nullptr);
    EXPECT_TRUE(references->isVisible());
    ASSERT_EQ(references->references().size(), 1u);
    EXPECT_FALSE(references->compact());
    auto* chip = references->findChild<ReferenceChip*>();
    ASSERT_NE(chip, nullptr);
    // The chip hands over the bare name "Alpha", without the mark and brackets, and the search
    // opens already filtered by it.
    QTest::mouseClick(chip, Qt::LeftButton);
    EXPECT_TRUE(storeSheets(*store).searchPresented());
    ASSERT_TRUE(storeSearch(*store).referenceFilter());
    EXPECT_EQ(storeSearch(*store).referenceFilter()->name, QStringLiteral("Alpha"));
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel::test
