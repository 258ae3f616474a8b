#pragma once

// The statistics screen on a store on fakes (Berlin, Wednesday 4 March 2026, 10:00), with the
// controller's wait on a hand-driven scheduler and the engine's calculation inline on the pool
// thread the controller uses.
#include "statistics/view/StatisticsView.h"

#include "onboarding/model/DemoDataGenerator.h"
#include "statistics/engine/StatisticsController.h"
#include "statistics/engine/StatisticsEngine.h"
#include "store/StoreTestSupport.h"
#include "store/WorklogStoreSections.h"
#include "support/TestSupport.h"
#include "ui/palette/Palette.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

namespace kavel::test {

class StatisticsViewFixture : public ::testing::Test {
protected:
    StoreFixture fixture;
    std::unique_ptr<WorklogStore> store = fixture.make();
    ManualScheduler waits;
    MemoryDefaults defaults;
    std::unique_ptr<StatisticsView> view;
    int calculations = 0;

    StatisticsView& open(AppSection section = AppSection::statistics, QSize size = {1280, 900})
    {
        storeSections(*store).navigateApp(section);
        auto* controller = new StatisticsController(
            waits.scheduler(), [this](const StatisticsSnapshot& snapshot, const StatisticsQuery& query,
                                      const CancellationToken&) { return StatisticsEngine::calculate(snapshot, query); });
        QObject::connect(controller, &StatisticsController::calculatingChanged, controller,
                         [this](bool on) { calculations += on ? 1 : 0; });
        view = std::make_unique<StatisticsView>(*store, fixture.clock, controller, &defaults);
        view->resize(size);
        view->show();
        settle();
        return *view;
    }

    // The demo log of the weeks around today.
    void useDemoLog()
    {
        const DemoDataset demo = DemoDataGenerator::generate(at(today, 10), Calendar(berlin), 7);
        store->setDays(demo.days);
    }

    static void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    // Lets the controller's wait pass and waits (bounded) for the published result.
    bool publish()
    {
        waits.advance(StatisticsController::debounce);
        return QTest::qWaitFor(
            [&] {
                settle();
                if (view->controller().calculating() || !view->controller().result())
                    return false;
                // The page follows the publication one event later; until then the older page,
                // status line included, still shows.
                settle();
                return showing(QStringLiteral("statisticsStatus"));
            },
            10000);
    }

    template <typename T = QWidget>
    T* find(const QString& name) const
    {
        return view->findChild<T*>(name);
    }

    bool showing(const QString& name) const
    {
        QWidget* w = find(name);
        return w && w->isVisibleTo(view.get());
    }

    static QDir pictures()
    {
        QDir dir(QCoreApplication::applicationDirPath() + QStringLiteral("/pictures"));
        EXPECT_TRUE(dir.mkpath(QStringLiteral(".")));
        return dir;
    }

    static QImage render(QWidget& widget, qreal ratio)
    {
        QImage image(widget.size() * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        QPainter p(&image);
        widget.render(&p);
        return image;
    }
};

} // namespace kavel::test
