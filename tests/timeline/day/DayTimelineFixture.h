#pragma once

// A day timeline over a store on fakes (Berlin, today 2026-03-04 at 10:00), shown offscreen, with
// the pointer helpers its tests share.
#include "store/StoreTestSupport.h"
#include "store/WorklogStoreBlockEdits.h"
#include "timeline/day/DayCanvas.h"
#include "timeline/day/DayTimelineView.h"
#include "timeline/day/TimeBlockView.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace kavel::test {

class DayTimelineFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        store = fixture.make();
        storeBlockEdits(*store).setBlocks({});
    }

    // Builds and shows the view; blocks set before stay on the selected day.
    DayTimelineView& show(int width = 1000, int height = 700)
    {
        view = std::make_unique<DayTimelineView>(*store);
        view->setDelayedCallScheduler(fixture.scheduler.scheduler());
        view->setNow(at(today, 10));
        view->resize(width, height);
        view->show();
        QApplication::setActiveWindow(view.get());
        return *view;
    }

    TimeBlockView& cardOf(int n)
    {
        TimeBlockView* card = view->card(numberedId(n));
        EXPECT_NE(card, nullptr) << n;
        return *card;
    }

    std::optional<TimeBlock> stored(int n) const { return findBlock(storeBlockEdits(*store).blocks(), numberedId(n)); }
    std::size_t saves() const { return fixture.persistence->saved.size(); }

    static void send(QWidget* widget, QEvent::Type type, QPointF global, Qt::MouseButton button,
                     Qt::MouseButtons buttons)
    {
        const QPointF local = widget->mapFromGlobal(global);
        QMouseEvent event(type, local, local, global, button, buttons, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }

    // Presses at a point of the card, moves the pointer by each step in turn (points, from the
    // press) and lets go unless asked to hold.
    void drag(TimeBlockView& card, QPointF at, std::vector<double> steps, bool release = true)
    {
        const QPointF start = card.mapToGlobal(at);
        send(&card, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
        for (double dy : steps)
            send(&card, QEvent::MouseMove, start + QPointF(0, dy), Qt::NoButton, Qt::LeftButton);
        if (release)
            send(&card, QEvent::MouseButtonRelease, start + QPointF(0, steps.empty() ? 0 : steps.back()),
                 Qt::LeftButton, Qt::NoButton);
    }

    static QPointF centre(QRectF r) { return r.center(); }

    // The point of the canvas at a minute, left of every card.
    QPoint canvasPoint(std::int64_t minute, double x = 3) const
    {
        return QPointF(x, view->minuteHeight() * double(minute - view->range().lower) + 0.5).toPoint();
    }

    StoreFixture fixture;
    std::unique_ptr<WorklogStore> store;
    std::unique_ptr<DayTimelineView> view;
};

} // namespace kavel::test
