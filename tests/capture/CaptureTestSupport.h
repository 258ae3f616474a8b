#pragma once

// A store on fakes for the capture widgets, with the question about kept changes answered by
// the test, and a few builders of days.
#include "store/StoreTestSupport.h"

#include <QApplication>
#include <QTest>

#include <deque>

namespace kavel::test {

struct CaptureFixture {
    StoreFixture base;
    std::deque<KeepChangesAnswer> answers;
    QStringList questions;
    std::unique_ptr<WorklogStore> store;

    explicit CaptureFixture(WorklogDays days = {})
    {
        if (!days.empty())
            base.persistence->stored = StoreFixture::storedForm(std::move(days));
        WorklogStoreEnvironment e = base.environment();
        e.askKeepChanges = [this](const QString& message, const QString&) {
            questions.append(message);
            if (answers.empty())
                return KeepChangesAnswer::keepEditing;
            const KeepChangesAnswer a = answers.front();
            answers.pop_front();
            return a;
        };
        store = std::make_unique<WorklogStore>(at(today, 10), Calendar(berlin), base.calendarService, base.persistence,
                                               WorklogInitialContent::empty, false, true, base.backup,
                                               &base.defaults, e);
    }

    Date now() const { return base.clock; }
};

// Shows a top-level widget and makes it the active window, as the offscreen platform needs.
inline void showActive(QWidget& widget)
{
    widget.show();
    QApplication::setActiveWindow(&widget);
    widget.activateWindow();
}

template <typename T = QWidget>
T* child(const QWidget& root, const QString& name)
{
    T* found = root.findChild<T*>(name);
    EXPECT_NE(found, nullptr) << name.toStdString();
    return found;
}

} // namespace kavel::test
