/*
 * Builds a complete window for tests without real time, settings or dialogs. services() wires the
 * fakes into the view, open() creates and shows it over the store, and the lookup helpers then
 * find, inspect and click widgets by object name. The helpers need a view, so open() comes first;
 * a test that replaces the store must reset the view before that.
 */
#pragma once

// A ContentView over a store on fakes: Berlin, 10:00 on a Wednesday, hand-driven clock timers
// and countdowns, in-memory defaults and a reminder service that records its calls.
#include "main-window/ContentView.h"
#include "main-window/ReminderActions.h"

#include "store/StoreTestSupport.h"
#include "support/TestSupport.h"
#include "ui/support/AppearanceFakes.h"

#include <QAbstractButton>
#include <QLayout>
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace kavel::test {

class RecordingReminders final : public ReminderActions {
public:
    void open() override { calls.push_back(QStringLiteral("open")); }
    void setEnabled(bool enabled) override { calls.push_back(QStringLiteral("enabled:%1").arg(enabled)); }
    void snooze() override { calls.push_back(QStringLiteral("snooze")); }
    void pauseToday() override { calls.push_back(QStringLiteral("pauseToday")); }
    std::vector<QString> calls;
};

// Members are destroyed in reverse order, so view goes before the fakes and the store it was
// given. Keep it declared after them.
class WindowFixture : public ::testing::Test {
protected:
    StoreFixture fixture;
    std::unique_ptr<WorklogStore> store = fixture.make();
    FakeTimers timers;
    ManualScheduler countdowns;
    MemoryDefaults defaults;
    RecordingReminders reminders;
    std::unique_ptr<ContentView> view;
    int settingsOpened = 0;
    int resets = 0;

    ContentViewServices services()
    {
        ContentViewServices s;
        s.windowTitle = QStringLiteral("KavelWorklog");
        s.defaults = &defaults;
        // The clock is read on each call, so a test can move fixture.clock under an open window.
        s.now = [this] { return fixture.clock; };
        s.timers = &timers;
        s.delayedCalls = countdowns.scheduler();
        s.currentCalendar = [] { return Calendar(berlin); };
        // Without motion, geometry can be checked right after settle().
        s.reduceMotion = [] { return true; };
        s.reminders = &reminders;
        s.openSettings = [this] { ++settingsOpened; };
        s.confirmResetDay = [] { return true; };
        s.resetSelectedDay = [this] { ++resets; };
        s.askRename = [](const QString&) { return std::optional<QString>(); };
        return s;
    }

    ContentView& open(QSize size = QSize(1280, 800), std::optional<std::vector<OverlayRow>> rows = std::nullopt)
    {
        // On a second open() the new view is built before the old one is destroyed, so both exist
        // briefly.
        view = rows ? std::make_unique<ContentView>(*store, services(), *rows)
                    : std::make_unique<ContentView>(*store, services());
        view->resize(size);
        view->show();
        settle();
        return *view;
    }

    static void settle()
    {
        // processEvents() does not carry out deleteLater() requests here, so they are sent
        // explicitly, and again afterwards for those that the processing added.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    template <typename T = QWidget>
    T* find(const QString& name) const
    {
        return view->findChild<T*>(name);
    }

    // Shown on screen: the widget and every parent up to the view are visible.
    bool showing(const QString& name) const
    {
        QWidget* widget = find(name);
        return widget && widget->isVisibleTo(view.get()) && view->isVisible();
    }

    void click(const QString& name)
    {
        // The assertion leaves only this helper; the calling test carries on.
        QWidget* widget = find(name);
        ASSERT_NE(widget, nullptr) << name.toStdString();
        QTest::mouseClick(widget, Qt::LeftButton);
        settle();
    }

    // Puts blocks on a day of the log as a stored edit would.
    void putBlocks(QDate day, std::vector<TimeBlock> blocks)
    {
        // Works on a copy of the whole log and writes it back, replacing that day's blocks and
        // keeping the other days.
        WorklogDays days = store->allDays();
        days[dayKey(day)] = std::move(blocks);
        store->setDays(std::move(days));
    }
};

} // namespace kavel::test
