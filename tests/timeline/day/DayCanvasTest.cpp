/*
 * Drives the day canvas with clicks, drops, hover events and store changes, then checks the card
 * geometry, the stacking, the drawn text and the pending change the store ends up with. Blocks go
 * into the store first and show() builds a new view over it, so the store outlives each view
 * within a test. Creating gestures do not add a block here: they leave a candidate in the store's
 * pending change, which is where its start, end and title are read. That pending change is shared
 * state, so steps that repeat a gesture cancel it first. Vertical positions come from minutes at
 * 1.3 points each, counted from the range's start at 08:00 (480).
 */
#include "timeline/day/DayTimelineFixture.h"

#include "foundation/core/UuidText.h"
#include "foundation/l10n/AppLocalization.h"
#include "store/WorklogStoreBlockEdits.h"
#include "store/WorklogStoreDayQueries.h"
#include "store/WorklogStoreEditors.h"
#include "store/WorklogStorePendingChanges.h"
#include "store/WorklogStoreSelection.h"
#include "store/WorklogStoreSettingsRequests.h"
#include "store/WorklogStoreTemplates.h"
#include "support/DrawnTexts.h"
#include "timeline/day/DayGuidanceCard.h"
#include "timeline/day/DuplicatePlacementOverlay.h"

#include <QLabel>
#include <QMimeData>
#include <QPushButton>

namespace kavel::test {
namespace KAVEL_TEST_SCOPE {

using DayCanvasTest = DayTimelineFixture;

// The start snaps to the nearest five minutes and the new entry gets 30 minutes and an empty
// title. The last case shows that only the start is held to the range: 1079 snaps to 1080, the
// range's end, and the entry still runs on to 1110.
TEST_F(DayCanvasTest, DoubleClickOnEmptySpaceOpensAClampedEntry)
{
    struct Case {
        std::int64_t pointerMinute;
        std::int64_t start;
        std::int64_t end;
    };
    // The range of this day is 08:00 to 18:00; 612 and 613 round to 610 and 615.
    for (const Case c : {Case{612, 610, 640}, Case{613, 615, 645}, Case{480, 480, 510}, Case{1079, 1080, 1110}}) {
        // The store keeps its pending change when show() replaces the view. Without this cancel,
        // the entry of the previous case would satisfy the ASSERT below even if the double click
        // did nothing.
        storePendingChanges(*store).cancelPendingChange();
        show();
        QTest::mouseDClick(view->canvas(), Qt::LeftButton, Qt::NoModifier, canvasPoint(c.pointerMinute));
        ASSERT_TRUE(storePendingChanges(*store).pendingChange()) << c.pointerMinute;
        EXPECT_EQ(storePendingChanges(*store).pendingChange()->candidate.startMinute, c.start) << c.pointerMinute;
        EXPECT_EQ(storePendingChanges(*store).pendingChange()->candidate.endMinute, c.end) << c.pointerMinute;
        EXPECT_TRUE(storePendingChanges(*store).pendingChange()->candidate.title.isEmpty());
    }
}

// The day has no blocks, so minute 600 is free space where a double click would open an entry.
TEST_F(DayCanvasTest, ASingleClickOnEmptySpaceDoesNothing)
{
    show();
    QTest::mouseClick(view->canvas(), Qt::LeftButton, Qt::NoModifier, canvasPoint(600));
    EXPECT_FALSE(storePendingChanges(*store).pendingChange());
}

TEST_F(DayCanvasTest, CardsStandInTheirColumnsAndRiseWhenHovered)
{
    // Blocks 1 and 2 overlap from 570 to 600 and share the width; block 3 overlaps nothing and
    // gets all of it. On 1012 points, 12 go to the margins, leaving two lanes of 500, and a card
    // is 8 narrower than its lane: 492 for a shared lane, 992 for the full width. Tops follow the
    // start: (540 - 480) * 1.3 = 78 and (570 - 480) * 1.3 = 117.
    storeBlockEdits(*store).setBlocks({block(1, 540, 600), block(2, 570, 630), block(3, 700, 760)});
    show(1082, 700); // a 1012-point canvas
    ASSERT_DOUBLE_EQ(view->canvasWidth(), 1012);
    EXPECT_EQ(cardOf(1).geometry(), QRect(6, 78, 492, 78));
    EXPECT_EQ(cardOf(2).geometry(), QRect(506, 117, 492, 78));
    EXPECT_EQ(cardOf(3).x(), 6);
    EXPECT_EQ(cardOf(3).width(), 992);

    // Hover raises a card over its neighbour; the editing card stands over the selected one.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    // Sent straight to the card, so the hover does not depend on where the real pointer rests.
    QApplication::sendEvent(&cardOf(1), &enter);
    EXPECT_EQ(view->state().hoveredBlockID, numberedId(1));
    // Qt paints sibling widgets in the order of the parent's child list, and raising one moves it
    // to the end. A higher index therefore means drawn on top.
    const auto above = [this](int upper, int lower) {
        const QObjectList& children = view->canvas()->children();
        return children.indexOf(&cardOf(upper)) > children.indexOf(&cardOf(lower));
    };
    EXPECT_TRUE(above(1, 2));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&cardOf(1), &leave);
    EXPECT_EQ(view->state().hoveredBlockID, std::nullopt);
    // With the hover gone, selection alone has to keep card 1 above card 2.
    storeSelection(*store).setSelectedBlockID(numberedId(1));
    EXPECT_TRUE(above(1, 2));
    storeEditors(*store).openTextMode(numberedId(2));
    EXPECT_TRUE(above(2, 1));
}

TEST_F(DayCanvasTest, DropsOfTemplatesAndSlotsOpenEntries)
{
    // The block fills the day up to 590, so the free gap begins there, ten minutes before the drop
    // at 600.
    storeBlockEdits(*store).setBlocks({block(9, 480, 590)});
    show();
    const QuickTemplate tpl = storeTemplates(*store).quickTemplates().front();
    QMimeData mime;
    // Calls the canvas's text handler directly instead of running a drag session. Cancelling first
    // ties whatever is pending afterwards to this drop alone, which the refused texts below rely
    // on.
    const auto drop = [&](const QString& text, std::int64_t minute) {
        storePendingChanges(*store).cancelPendingChange();
        mime.setText(text);
        return view->canvas()->dropText(mime, canvasPoint(minute));
    };

    EXPECT_TRUE(drop(QStringLiteral("template:") + uuidText(tpl.id), 600));
    ASSERT_TRUE(storePendingChanges(*store).pendingChange());
    EXPECT_EQ(storePendingChanges(*store).pendingChange()->candidate.title, tpl.title);
    // The store anchors the entry to the start of the free gap it was dropped in.
    EXPECT_EQ(storePendingChanges(*store).pendingChange()->candidate.startMinute, 590);
    EXPECT_EQ(storePendingChanges(*store).pendingChange()->candidate.lengthMinutes(), tpl.duration);

    // Only the first of several strings counts.
    EXPECT_TRUE(drop(QStringLiteral("template:") + uuidText(tpl.id) + QStringLiteral("\nslot:1:2"), 700));

    // Today at 10:00 the window's missing time runs from 09:50 to 10:00.
    const auto slots = storeDayQueries(*store).openSlots(storeSelection(*store).selectedDate(), at(today, 10));
    ASSERT_FALSE(slots.empty());
    const OpenSlot slot = slots.front();
    // Dropped at 700 on purpose: the entry must take the slot's own minutes, not the pointer's.
    EXPECT_TRUE(drop(QStringLiteral("slot:%1:%2").arg(slot.startMinute).arg(slot.endMinute), 700));
    ASSERT_TRUE(storePendingChanges(*store).pendingChange());
    EXPECT_EQ(storePendingChanges(*store).pendingChange()->candidate.startMinute, slot.startMinute);
    EXPECT_EQ(storePendingChanges(*store).pendingChange()->candidate.endMinute, slot.endMinute);

    // Refused in turn: a malformed id, a well-formed id no template has, a third number, a start
    // that is no number, a missing end, an end five minutes off the open slot, text without a
    // known prefix, and no text. A refusal must also leave nothing pending.
    for (const QString& refused : QStringList
         {QStringLiteral("template:not-a-uuid"), QStringLiteral("template:") + uuidText(QUuid::createUuid()),
          QStringLiteral("slot:%1:%2:5").arg(slot.startMinute).arg(slot.endMinute),
          QStringLiteral("slot:x:%1").arg(slot.endMinute), QStringLiteral("slot:%1").arg(slot.startMinute),
          QStringLiteral("slot:%1:%2").arg(slot.startMinute).arg(slot.endMinute + 5), QStringLiteral("hello"),
          QString()}) {
        EXPECT_FALSE(drop(refused, 600)) << refused.toStdString();
        EXPECT_FALSE(storePendingChanges(*store).pendingChange()) << refused.toStdString();
    }
}

TEST_F(DayCanvasTest, GuidanceOnAnEmptyDayStartsAnEntryAndAsksForTheCalendar)
{
    show();
    QWidget* guidance = view->emptyDayGuidance();
    ASSERT_TRUE(guidance->isVisible());
    // On today the card sits 30 points below the current-time line (10:00).
    EXPECT_EQ(guidance->y(), int(1.3 * 120 + 30));
    EXPECT_EQ(guidance->x(), 28);
    int opened = 0;
    view->setOpenSettings([&] { ++opened; });
    auto* calendar = guidance->findChild<QPushButton*>(QStringLiteral("dayGuidanceCalendar"));
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->text(), l10n(u"Kalender auswählen"));
    QTest::mouseClick(calendar, Qt::LeftButton);
    // The click has two effects: it records the request in the store and calls the callback given
    // to the view.
    EXPECT_TRUE(storeSettingsRequests(*store).requestCalendarSettings());
    EXPECT_EQ(opened, 1);

    // 16:58 starts at 17:00 on today; another day starts at its window.
    view->setNow(at(today, 16, 58));
    QTest::mouseClick(guidance->findChild<QPushButton*>(QStringLiteral("dayGuidanceAdd")), Qt::LeftButton);
    ASSERT_TRUE(storePendingChanges(*store).pendingChange());
    EXPECT_EQ(storePendingChanges(*store).pendingChange()->candidate.startMinute, 1020);
    EXPECT_EQ(storePendingChanges(*store).pendingChange()->candidate.endMinute, 1050);
    storePendingChanges(*store).cancelPendingChange();
    // Only the clock moves to tomorrow; the selected day stays the same and so stops being today.
    // The entry then starts at 480, whatever the time is.
    view->setNow(at(today.addDays(1), 9));
    QTest::mouseClick(guidance->findChild<QPushButton*>(QStringLiteral("dayGuidanceAdd")), Qt::LeftButton);
    ASSERT_TRUE(storePendingChanges(*store).pendingChange());
    EXPECT_EQ(storePendingChanges(*store).pendingChange()->candidate.startMinute, 480);

    // A block hides the guidance; another widget can take its place.
    storePendingChanges(*store).cancelPendingChange();
    // A local widget, so it is destroyed before the fixture's view.
    QWidget offer;
    view->setEmptyDayGuidance(&offer);
    EXPECT_EQ(view->emptyDayGuidance(), &offer);
    EXPECT_TRUE(offer.isVisible());
    storeBlockEdits(*store).setBlocks({block(1, 540, 600)});
    EXPECT_FALSE(offer.isVisible());
    // The view must let go of the widget, and the widget of any parent, before it goes out of
    // scope.
    view->setEmptyDayGuidance(nullptr);
    offer.setParent(nullptr);
}

TEST_F(DayCanvasTest, TheEmptyDaysCardShowsItsTitleWholeInEveryLanguage)
{
    // "De la place pour votre journée de travail." is wider than the card: it wraps.
    for (AppLanguage language : allAppLanguages) {
        for (int width : {480, 360}) {
            SCOPED_TRACE(toText(language).toStdString() + " " + std::to_string(width));
            // Has to be in force before the card is built and until the title is compared, since
            // l10n() answers in the current language.
            const ScopedLanguage shown(language);
            DayGuidanceCard card(*store);
            // heightForWidth() is -1 for a widget whose height does not depend on its width; 400
            // stands in then.
            card.resize(width, card.heightForWidth(width) > 0 ? card.heightForWidth(width) : 400);
            card.show();
            QCoreApplication::processEvents();
            // The card keeps the width it is given: an unwrapped title would widen it.
            EXPECT_LE(card.width(), width);
            EXPECT_LE(card.minimumSizeHint().width(), width);
            // Relies on the title being the first label found; the text comparison below stops the
            // test if another label comes first.
            auto* title = card.findChildren<QLabel*>().value(0);
            ASSERT_NE(title, nullptr);
            ASSERT_EQ(title->text(), l10n(u"Platz für deinen Arbeitstag."));
            const QFontMetrics metrics(title->font());
            const QRect room = title->contentsRect();
            // A title passes if it fits on one line, or if wrapping is on and the wrapped text is
            // no taller than the label's room.
            const bool oneLine = metrics.horizontalAdvance(title->text()) <= room.width();
            EXPECT_TRUE(oneLine || (title->wordWrap() &&
                                    metrics.boundingRect(room, Qt::TextWordWrap, title->text()).height() <= room.height()))
                << title->text().toStdString() << " in " << room.width() << "x" << room.height();
        }
    }
}

TEST_F(DayCanvasTest, DuplicatePlacementTakesEveryClickAndPlacesOnTheGrid)
{
    TimeBlock b = block(1, 540, 585); // 45 minutes
    storeBlockEdits(*store).setBlocks({b});
    show();
    storeBlockEdits(*store).prepareDuplicate(b);
    DuplicatePlacementOverlay* overlay = view->canvas()->duplicateOverlay();
    ASSERT_TRUE(overlay->isVisible());
    // Nothing hovered yet: the copy's own start.
    EXPECT_EQ(overlay->previewStart(), 540);

    // Hovered at 17:50 on a range ending at 18:00: the copy shows at 17:15.
    const QPointF point = overlay->mapToGlobal(QPointF(canvasPoint(1070, 200)));
    // A 45-minute copy can start no later than 1080 - 45 = 1035, so hovering at 1070 shows it
    // there.
    send(overlay, QEvent::MouseMove, point, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(overlay->previewStart(), 1035);

    // A double click on the canvas behind starts no entry; a click places the copy.
    QTest::mouseDClick(view->canvas(), Qt::LeftButton, Qt::NoModifier, canvasPoint(700));
    EXPECT_FALSE(storePendingChanges(*store).pendingChange());
    // The press alone places the copy, without a release, at the start the preview showed. It gets
    // an id of its own and the placement ends.
    send(overlay, QEvent::MouseButtonPress, point, Qt::LeftButton, Qt::LeftButton);
    ASSERT_TRUE(storePendingChanges(*store).pendingChange());
    EXPECT_EQ(storePendingChanges(*store).pendingChange()->candidate.startMinute, 1035);
    EXPECT_EQ(storePendingChanges(*store).pendingChange()->candidate.lengthMinutes(), 45);
    EXPECT_NE(storePendingChanges(*store).pendingChange()->candidate.id, b.id);
    EXPECT_FALSE(storeBlockEdits(*store).duplicatePlacement());
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_EQ(view->state().duplicateMinute, std::nullopt);
}

// The copy's title is drawn beside its times: an override in it ends with it.
TEST_F(DayCanvasTest, TheDuplicatesTitleEndsWithItself)
{
    TimeBlock b = block(1, 540, 585);
    // U+202E turns the text after it right to left, and U+0007 is a control character with nothing
    // to show.
    b.title = QString::fromUtf16(u"Rechnung \u202Egnp.exe\u0007");
    storeBlockEdits(*store).setBlocks({b});
    show();
    storeBlockEdits(*store).prepareDuplicate(b);
    DuplicatePlacementOverlay* overlay = view->canvas()->duplicateOverlay();
    ASSERT_TRUE(overlay->isVisible());
    // Joined, because the line may be drawn in several pieces.
    const QString drawn = drawnTexts(*overlay).join(QString());
    // U+2068 and U+2069 isolate the title, so the override stays in the text but cannot reorder
    // the times beside it. The control character is dropped.
    EXPECT_TRUE(drawn.contains(QString::fromUtf16(u"09:00\u201309:45 · \u2068Rechnung \u202Egnp.exe\u2069")))
        << drawn.toStdString();
    EXPECT_FALSE(drawn.contains(QChar(0x0007))) << drawn.toStdString();
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel::test
