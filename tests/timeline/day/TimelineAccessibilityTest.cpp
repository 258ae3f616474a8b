#include "timeline/day/DayTimelineFixture.h"

#include "foundation/core/UuidText.h"
#include "foundation/l10n/AppLocalization.h"
#include "timeline/accessibility/PaintedPart.h"
#include "timeline/day/DayHourRail.h"
#include "timeline/week/WeekLanes.h"
#include "timeline/week/WeekTimelineView.h"

#include <QAccessible>

namespace kavel::test {
namespace KAVEL_TEST_SCOPE {

using TimelineAccessibilityTest = DayTimelineFixture;

// The painted children of a widget's accessible element, by identifier.
std::map<QString, QAccessibleInterface*> paintedChildren(QWidget* widget)
{
    std::map<QString, QAccessibleInterface*> found;
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
    EXPECT_NE(iface, nullptr);
    if (!iface)
        return found;
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface* child = iface->child(i);
        EXPECT_NE(child, nullptr) << i;
        if (!child || child->object())
            continue;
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
    store->setBlocks({b});
    show();
    TimeBlockView& card = cardOf(1);
    const auto parts = paintedChildren(&card);
    ASSERT_TRUE(parts.count(QStringLiteral("moveHandle-Review #acme")));
    ASSERT_TRUE(parts.count(QStringLiteral("resizeStart-Review #acme")));
    ASSERT_TRUE(parts.count(QStringLiteral("resizeEnd-Review #acme")));
    ASSERT_TRUE(parts.count(QStringLiteral("blockTitle-Review #acme")));
    ASSERT_TRUE(parts.count(QStringLiteral("blockTime-Review #acme")));
    const auto nameOf = [&](const QString& id) { return parts.at(id)->text(QAccessible::Name); };
    EXPECT_EQ(nameOf(QStringLiteral("moveHandle-Review #acme")), l10n(u"%@ verschieben", {card.titleText()}));
    EXPECT_EQ(nameOf(QStringLiteral("resizeEnd-Review #acme")), l10n(u"Endzeit von %@ ändern", {card.titleText()}));
    EXPECT_EQ(nameOf(QStringLiteral("blockTime-Review #acme")), QStringLiteral("10:00–11:00"));

    // Each element stands where its part is painted, and is found there.
    QAccessibleInterface* start = parts.at(QStringLiteral("resizeStart-Review #acme"));
    EXPECT_EQ(start->rect(), QRect(card.mapToGlobal(card.resizeHandleRect(TimeBlockView::ResizeEdge::top).toAlignedRect().topLeft()),
                                   card.resizeHandleRect(TimeBlockView::ResizeEdge::top).toAlignedRect().size()));
    QAccessibleInterface* cardIface = QAccessible::queryAccessibleInterface(&card);
    const QPoint grip = card.mapToGlobal(card.moveHandleRect().center().toPoint());
    EXPECT_EQ(cardIface->childAt(grip.x(), grip.y()), parts.at(QStringLiteral("moveHandle-Review #acme")));
    EXPECT_TRUE(start->isValid());

    // A renamed block answers under its new title; the old element is gone.
    b.title = QStringLiteral("Call");
    store->setBlocks({b});
    const auto renamed = paintedChildren(&cardOf(1));
    EXPECT_TRUE(renamed.count(QStringLiteral("moveHandle-Call")));
    EXPECT_FALSE(renamed.count(QStringLiteral("moveHandle-Review #acme")));
    EXPECT_FALSE(start->isValid());
}

// The card speaks its title as shown, then its time and status, and opens on a press as on a
// double click; its grips are sliders named after the block.
TEST_F(TimelineAccessibilityTest, ACardSpeaksItsTitleWithoutMarkupAndOpensOnAPress)
{
    TimeBlock b = block(1, 600, 660);
    b.title = QStringLiteral("Tests #[Ops] mit @[Tom Fischer]");
    store->setBlocks({b});
    show();
    TimeBlockView& card = cardOf(1);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&card);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("Tests #Ops mit @Tom Fischer"));
    const QString details = iface->text(QAccessible::Description);
    EXPECT_TRUE(details.startsWith(QStringLiteral("10:00–11:00"))) << details.toStdString();
    EXPECT_TRUE(details.contains(b.statusDescription())) << details.toStdString();
    EXPECT_EQ(card.objectName(), QStringLiteral("timeBlock-Tests #[Ops] mit @[Tom Fischer]"));

    QAccessibleActionInterface* actions = iface->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    EXPECT_FALSE(store->expandedBlockID());
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(store->expandedBlockID(), numberedId(1));

    const auto parts = paintedChildren(&card);
    for (const char* grip : {"moveHandle-", "resizeStart-", "resizeEnd-"}) {
        const QString id = QString::fromLatin1(grip) + b.title;
        ASSERT_TRUE(parts.count(id)) << grip;
        EXPECT_EQ(parts.at(id)->role(), QAccessible::Slider) << grip;
        EXPECT_TRUE(parts.at(id)->text(QAccessible::Name).contains(QStringLiteral("Tests #Ops mit @Tom Fischer"))) << grip;
    }
}

TEST_F(TimelineAccessibilityTest, TheRailsTicksAndMarkersAreElements)
{
    store->setBlocks({block(1, 600, 660)});
    show();
    auto parts = paintedChildren(view->rail());
    EXPECT_TRUE(parts.count(QStringLiteral("timelineTick-480")));
    EXPECT_TRUE(parts.count(QStringLiteral("timelineTick-1080")));
    EXPECT_FALSE(parts.count(QStringLiteral("timelineTick-510")));
    ASSERT_TRUE(parts.count(QStringLiteral("currentTimeRailMarker")));
    EXPECT_EQ(parts.at(QStringLiteral("currentTimeRailMarker"))->text(QAccessible::Name), QStringLiteral("10:00"));
    EXPECT_EQ(std::count_if(parts.begin(), parts.end(), [](const auto& p) { return p.first.startsWith(u"activeTime-"); }), 0);

    // During a move, the dragged span appears as two markers.
    TimeBlockView& card = cardOf(1);
    drag(card, centre(card.moveHandleRect()), {6, 1.3 * 30}, false);
    parts = paintedChildren(view->rail());
    EXPECT_TRUE(parts.count(QStringLiteral("activeTime-630")));
    EXPECT_TRUE(parts.count(QStringLiteral("activeTime-690")));
}

TEST_F(TimelineAccessibilityTest, TheWeeksCardsAndOpenSlotsAreElements)
{
    store->setTimelineMode(TimelineMode::week);
    store->setBlocks({block(1, 600, 660)});
    WeekTimelineView week(*store);
    week.setDelayedCallScheduler(fixture.scheduler.scheduler());
    week.setNow(at(today, 10));
    week.resize(1400, 900);
    week.show();
    const auto parts = paintedChildren(week.lanes());
    const QString blockID = QStringLiteral("weekBlock-") + uuidText(numberedId(1));
    ASSERT_TRUE(parts.count(blockID));
    EXPECT_EQ(parts.at(blockID)->role(), QAccessible::Button);
    // Today (Wednesday) is open from 08:00 until the block.
    const QString gapID = QStringLiteral("weekGap-") + store->dateID(at(today, 0)) + QStringLiteral("-480");
    EXPECT_TRUE(parts.count(gapID)) << gapID.toStdString();
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel::test
