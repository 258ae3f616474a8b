/*
 * Checks what a screen reader finds on timeline parts that are painted rather than built as
 * widgets. The tests put blocks into the fixture's store, show a view and walk Qt's accessibility
 * interfaces; paintedChildren turns the children of one widget into a map that the assertions look
 * up by identifier. On the day's cards the identifiers carry the stored title, markup included,
 * while the spoken names use the title as displayed. The last test compares the day's cards with
 * the week's texts in four languages. Block times are minutes since midnight, so 600 to 660 is
 * 10:00 to 11:00.
 */
#include "timeline/day/DayTimelineFixture.h"

#include "foundation/core/UuidText.h"
#include "foundation/l10n/AppLocalization.h"
#include "store/WorklogStoreBlockEdits.h"
#include "store/WorklogStoreEditors.h"
#include "store/WorklogStoreNavigation.h"
#include "support/DrawnTexts.h"
#include "timeline/accessibility/PaintedPart.h"
#include "timeline/day/DayHourRail.h"
#include "timeline/week/WeekCardTexts.h"
#include "timeline/week/WeekLanes.h"
#include "timeline/week/WeekTimelineView.h"

#include <QAccessible>

namespace kavel::test {
namespace KAVEL_TEST_SCOPE {

using TimelineAccessibilityTest = DayTimelineFixture;

// The painted children of a widget's accessible element, by identifier.
std::map<QString, QAccessibleInterface*> paintedChildren(QWidget* widget)
{
    // Identifiers have to be unique within a widget: a second child with the same one would
    // replace the first here unnoticed.
    std::map<QString, QAccessibleInterface*> found;
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
    // EXPECT with an early return stands in for ASSERT, which googletest allows only in functions
    // returning void.
    EXPECT_NE(iface, nullptr);
    if (!iface)
        return found;
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface* child = iface->child(i);
        EXPECT_NE(child, nullptr) << i;
        // A child with a QObject behind it is a real widget and is skipped; painted parts have no
        // object of their own.
        if (!child || child->object())
            continue;
        // Parent and index must lead back to where the child came from, because assistive tools
        // walk the tree in both directions.
        EXPECT_EQ(child->parent(), iface);
        EXPECT_EQ(iface->indexOfChild(child), i);
        found[child->text(identifierText)] = child;
    }
    return found;
}

TEST_F(TimelineAccessibilityTest, TheCardsGripsTitleAndTimeAreElementsNamedAfterTheStoredTitle)
{
    TimeBlock b = block(1, 600, 660);
    b.title = QStringLiteral("Review #acme");
    storeBlockEdits(*store).setBlocks({b});
    show();
    TimeBlockView& card = cardOf(1);
    const auto parts = paintedChildren(&card);
    // These are ASSERTs because parts.at() further down throws when the identifier is absent.
    ASSERT_TRUE(parts.count(QStringLiteral("moveHandle-Review #acme")));
    ASSERT_TRUE(parts.count(QStringLiteral("resizeStart-Review #acme")));
    ASSERT_TRUE(parts.count(QStringLiteral("resizeEnd-Review #acme")));
    ASSERT_TRUE(parts.count(QStringLiteral("blockTitle-Review #acme")));
    ASSERT_TRUE(parts.count(QStringLiteral("blockTime-Review #acme")));
    const auto nameOf = [&](const QString& id) { return parts.at(id)->text(QAccessible::Name); };
    // The lookup key keeps the stored title, while the expected name is built from titleText()
    // through l10n, so it follows the interface language instead of fixing one wording.
    EXPECT_EQ(nameOf(QStringLiteral("moveHandle-Review #acme")), l10n(u"%@ verschieben", {card.titleText()}));
    EXPECT_EQ(nameOf(QStringLiteral("resizeEnd-Review #acme")), l10n(u"Endzeit von %@ ändern", {card.titleText()}));
    EXPECT_EQ(nameOf(QStringLiteral("blockTime-Review #acme")), QStringLiteral("10:00–11:00"));

    // Each element stands where its part is painted, and is found there.
    QAccessibleInterface* start = parts.at(QStringLiteral("resizeStart-Review #acme"));
    // The handle's rectangle has fractional coordinates; toAlignedRect() gives the smallest
    // whole-pixel rectangle around it. Accessible rectangles are in screen coordinates, hence
    // mapToGlobal for the corner while the size stays as it is.
    EXPECT_EQ(start->rect(), QRect(card.mapToGlobal(card.resizeHandleRect(TimeBlockView::ResizeEdge::top).toAlignedRect().topLeft()),
                                   card.resizeHandleRect(TimeBlockView::ResizeEdge::top).toAlignedRect().size()));
    QAccessibleInterface* cardIface = QAccessible::queryAccessibleInterface(&card);
    const QPoint grip = card.mapToGlobal(card.moveHandleRect().center().toPoint());
    // childAt() takes screen coordinates too, so the centre of the grip is mapped before the hit
    // test.
    EXPECT_EQ(cardIface->childAt(grip.x(), grip.y()), parts.at(QStringLiteral("moveHandle-Review #acme")));
    // Asked before the rename so that the opposite answer at the end of the test is known to come
    // from the rename.
    EXPECT_TRUE(start->isValid());

    // A renamed block answers under its new title; the old element is gone.
    b.title = QStringLiteral("Call");
    storeBlockEdits(*store).setBlocks({b});
    // The card is looked up anew, so the test does not rely on the view keeping the same widget
    // after the store changed.
    const auto renamed = paintedChildren(&cardOf(1));
    EXPECT_TRUE(renamed.count(QStringLiteral("moveHandle-Call")));
    EXPECT_FALSE(renamed.count(QStringLiteral("moveHandle-Review #acme")));
    // This uses the pointer obtained before the rename. The interface object must therefore
    // survive its part and answer isValid() with false, since a client may still hold it.
    EXPECT_FALSE(start->isValid());
}

// The card speaks its title as shown, then its time and status, and opens on a press as on a
// double click; its grips are sliders named after the block.
TEST_F(TimelineAccessibilityTest, ACardSpeaksItsTitleWithoutMarkupAndOpensOnAPress)
{
    TimeBlock b = block(1, 600, 660);
    b.title = QStringLiteral("Tests #[Ops] mit @[Tom Fischer]");
    storeBlockEdits(*store).setBlocks({b});
    show();
    TimeBlockView& card = cardOf(1);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&card);
    ASSERT_NE(iface, nullptr);
    // The brackets that delimit a tag or person with spaces or capitals are dropped for speech:
    // #[Ops] becomes #Ops. The object name below keeps them.
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("Tests #Ops mit @Tom Fischer"));
    EXPECT_EQ(iface->text(QAccessible::Description), QStringLiteral("10:00–11:00, ") + l10n(u"No note yet"));
    EXPECT_EQ(card.objectName(), QStringLiteral("timeBlock-Tests #[Ops] mit @[Tom Fischer]"));

    QAccessibleActionInterface* actions = iface->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    // Nothing may be expanded yet, otherwise the check after the press would prove nothing.
    EXPECT_FALSE(storeEditors(*store).expandedBlockID());
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(storeEditors(*store).expandedBlockID(), numberedId(1));

    const auto parts = paintedChildren(&card);
    for (const char* grip : {"moveHandle-", "resizeStart-", "resizeEnd-"}) {
        // The identifier is composed from the raw title with its brackets; the name checked below
        // must contain the title without them.
        const QString id = QString::fromLatin1(grip) + b.title;
        ASSERT_TRUE(parts.count(id)) << grip;
        EXPECT_EQ(parts.at(id)->role(), QAccessible::Slider) << grip;
        EXPECT_TRUE(parts.at(id)->text(QAccessible::Name).contains(QStringLiteral("Tests #Ops mit @Tom Fischer"))) << grip;
    }
}

TEST_F(TimelineAccessibilityTest, TheRailsTicksAndMarkersAreElements)
{
    storeBlockEdits(*store).setBlocks({block(1, 600, 660)});
    show();
    auto parts = paintedChildren(view->rail());
    // Ticks stand on the hours: 480 is 08:00 and 1080 is 18:00, while the half hour 510 has none.
    EXPECT_TRUE(parts.count(QStringLiteral("timelineTick-480")));
    EXPECT_TRUE(parts.count(QStringLiteral("timelineTick-1080")));
    EXPECT_FALSE(parts.count(QStringLiteral("timelineTick-510")));
    ASSERT_TRUE(parts.count(QStringLiteral("currentTimeRailMarker")));
    EXPECT_EQ(parts.at(QStringLiteral("currentTimeRailMarker"))->text(QAccessible::Name), QStringLiteral("10:00"));
    // No drag is running yet, so no marker for a dragged span may exist.
    EXPECT_EQ(std::count_if(parts.begin(), parts.end(), [](const auto& p) { return p.first.startsWith(u"activeTime-"); }), 0);

    // During a move, the dragged span appears as two markers.
    TimeBlockView& card = cardOf(1);
    // 39 points down at 1.3 points per minute are 30 minutes, which takes the block from 600–660
    // to 630–690, the two minutes looked up below.
    drag(card, centre(card.moveHandleRect()), {6, 1.3 * 30}, false);
    // The map is a snapshot, so it has to be collected again to contain markers that appeared
    // during the drag.
    parts = paintedChildren(view->rail());
    EXPECT_TRUE(parts.count(QStringLiteral("activeTime-630")));
    EXPECT_TRUE(parts.count(QStringLiteral("activeTime-690")));
}

TEST_F(TimelineAccessibilityTest, TheWeeksCardsAndOpenSlotsAreElements)
{
    storeNavigation(*store).setTimelineMode(TimelineMode::week);
    storeBlockEdits(*store).setBlocks({block(1, 600, 660)});
    // The week view is built here directly on the fixture's store, with its own clock and size, so
    // its result does not come from the fixture's day view.
    WeekTimelineView week(*store);
    week.setDelayedCallScheduler(fixture.scheduler.scheduler());
    week.setNow(at(today, 10));
    week.resize(1400, 900);
    week.show();
    const auto parts = paintedChildren(week.lanes());
    // Week cards are identified by the block's id, where the day's cards use the title.
    const QString blockID = QStringLiteral("weekBlock-") + uuidText(numberedId(1));
    ASSERT_TRUE(parts.count(blockID));
    EXPECT_EQ(parts.at(blockID)->role(), QAccessible::Button);
    // Today (Wednesday) is open from 08:00 until the block.
    const QString gapID = QStringLiteral("weekGap-") + store->dateID(at(today, 0)) + QStringLiteral("-480");
    // The identifier ends in the slot's start minute, 480 for 08:00.
    EXPECT_TRUE(parts.count(gapID)) << gapID.toStdString();
}

// The status words are shown and spoken in the interface language, on the day's cards and the
// week's alike, while the block's status description stays English for what reads it as data.
TEST_F(TimelineAccessibilityTest, TheStatusIsShownAndSpokenInTheInterfaceLanguage)
{
    // The four blocks cover a note, no note, a calendar copy and a planned block without a note,
    // which gives none, one, one and two status words.
    TimeBlock noted = block(1, 480, 540);
    noted.note = QStringLiteral("done");
    TimeBlock bare = block(2, 600, 660);
    TimeBlock copy = block(3, 720, 780, BlockKind::calendar);
    copy.note = QStringLiteral("agenda");
    TimeBlock planned = block(4, 840, 900, BlockKind::planned);
    const struct {
        int n;
        TimeBlock block;
        std::vector<const char16_t*> words;
        const char* english;
    } cases[] = {
        {1, noted, {}, ""},
        {2, bare, {u"No note yet"}, "No note yet"},
        {3, copy, {u"Calendar import"}, "Calendar import"},
        {4, planned, {u"Planned, not yet recorded", u"No note yet"}, "Planned, not yet recorded, No note yet"},
    };
    const std::vector<AppLanguage> languages{AppLanguage::de, AppLanguage::en, AppLanguage::fr, AppLanguage::pl};
    for (const AppLanguage language : languages) {
        // The language is set before blocks, view and expected words are made, so that all of them
        // use it.
        ScopedLanguage scoped(language);
        storeBlockEdits(*store).setBlocks({noted, bare, copy, planned});
        show();
        for (const auto& c : cases) {
            SCOPED_TRACE(QStringLiteral("%1 in %2").arg(c.block.title, toText(language)).toStdString());
            QStringList words;
            for (const char16_t* key : c.words)
                words << l10n(key);
            const QString status = words.join(QStringLiteral(", "));
            // If l10n returned the English key, expected and shown texts would agree and the
            // comparisons below would pass without a translation. English itself and the block
            // without status words have nothing to differ in.
            if (language != AppLanguage::en && !c.words.empty()) {
                EXPECT_NE(status, QString::fromUtf8(c.english)) << "the catalogue renders the words";
            }
            EXPECT_EQ(c.block.statusDescription(), QString::fromUtf8(c.english));

            const QString time = WeekCardTexts::range(c.block.startMinute, c.block.endMinute);
            // The separator belongs to the status: a block without one must not end in a dangling
            // dot.
            const QString withStatus = status.isEmpty() ? QString() : QStringLiteral(" · ") + status;
            TimeBlockView& card = cardOf(c.n);
            EXPECT_EQ(test::withoutIsolation(card.toolTip()),
                      c.block.title + QStringLiteral(" · ") + time + withStatus);
            // The day's card speaks time and status in its description, joined by a comma.
            EXPECT_EQ(QAccessible::queryAccessibleInterface(&card)->text(QAccessible::Description),
                      status.isEmpty() ? time : time + QStringLiteral(", ") + status);

            EXPECT_EQ(WeekCardTexts::blockHelp(c.block), c.block.title + QStringLiteral(" · ") + time + withStatus);
            // The week splits the same facts differently: the time is part of the name, and the
            // description holds the status alone, empty when there is none.
            EXPECT_EQ(WeekCardTexts::blockAccessibleName(c.block), c.block.title + u' ' + time);
            EXPECT_EQ(WeekCardTexts::blockAccessibleDescription(c.block), status);
        }
    }
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel::test
