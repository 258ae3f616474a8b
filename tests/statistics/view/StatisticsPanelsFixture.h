#pragma once

// The statistics screen over a small log of today with two tags and a person, and the ways a
// user reaches its menus.
#include "StatisticsViewFixture.h"

#include "foundation/l10n/AppLocalization.h"
#include "statistics/view/StatisticsButton.h"
#include "statistics/view/StatisticsTheme.h"
#include "store/WorklogStoreStatistics.h"
#include "support/TestBlocks.h"

#include <QMenu>

namespace kavel::test {

class StatisticsPanelsFixture : public StatisticsViewFixture {
protected:
    // Today 08:00-09:30 "Design #[Kavel] @[Ada Lovelace]", 10:00-10:30 "Standup #[Team Sync]".
    void useSmallLog()
    {
        TimeBlock design = block(1, 480, 570);
        design.title = QStringLiteral("Design #[Kavel] @[Ada Lovelace]");
        TimeBlock standup = block(2, 600, 630);
        standup.title = QStringLiteral("Standup #[Team Sync]");
        store->setDays({{dayKey(today, berlin), {design, standup}}});
    }

    void editQuery(const std::function<void(StatisticsQuery&)>& edit)
    {
        StatisticsQuery q = storeStatistics(*store).statisticsQuery();
        edit(q);
        storeStatistics(*store).setStatisticsQuery(q);
    }

    // Opens a menu button's menu with a click and waits (bounded) until it shows.
    QMenu* openMenu(const QString& button)
    {
        auto* b = find<StatisticsButton>(button);
        EXPECT_NE(b, nullptr) << button.toStdString();
        if (!b)
            return nullptr;
        QTest::mouseClick(b, Qt::LeftButton);
        QMenu* menu = menuOf(*b);
        EXPECT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, 5000));
        return menu;
    }

    // Chooses an item of an open menu as a click would, and lets the screen follow.
    static void choose(QMenu* menu, const QString& item)
    {
        ASSERT_NE(menu, nullptr);
        QAction* action = menu->findChild<QAction*>(item);
        ASSERT_NE(action, nullptr) << item.toStdString();
        menu->hide();
        action->trigger();
        settle();
    }

    std::vector<QString> actionNames(QMenu* menu) const
    {
        std::vector<QString> names;
        for (QAction* a : menu->actions())
            names.push_back(a->objectName());
        return names;
    }
};

} // namespace kavel::test
