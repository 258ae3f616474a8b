#pragma once

// Acts on the next menu that opens, as a user at the pointer would. A menu that runs a loop of
// its own holds the test inside that loop until it closes, so the act comes from a polling timer,
// which runs in either case.
#include <QApplication>
#include <QDeadlineTimer>
#include <QMenu>
#include <QObject>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace kavel::test {

class NextMenu final : public QObject {
public:
    explicit NextMenu(std::function<void(QMenu&)> act, std::chrono::milliseconds limit = std::chrono::seconds(5))
        : m_act(std::move(act)), m_deadline(limit)
    {
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
        m_timer.start();
    }

    // Waits, within the limit, until the menu has been acted on.
    bool wait()
    {
        return QTest::qWaitFor([this] { return m_acted || m_deadline.hasExpired(); }) && m_acted;
    }

    // The menu on screen, if one is.
    static QMenu* shown()
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* menu = qobject_cast<QMenu*>(widget); menu && menu->isVisible())
                return menu;
        }
        return nullptr;
    }

    // Clicks the item with that text, as the pointer would; fails when there is none.
    static void click(QMenu& menu, const QString& text)
    {
        for (QAction* action : menu.actions()) {
            if (action->text() == text) {
                QTest::mouseClick(&menu, Qt::LeftButton, Qt::NoModifier, menu.actionGeometry(action).center());
                return;
            }
        }
        ADD_FAILURE() << "no menu item " << text.toStdString();
        menu.close();
    }

private:
    void poll()
    {
        if (QMenu* menu = shown()) {
            m_timer.stop();
            m_acted = true;
            m_act(*menu);
        } else if (m_deadline.hasExpired()) {
            m_timer.stop();
        }
    }

    std::function<void(QMenu&)> m_act;
    QDeadlineTimer m_deadline;
    QTimer m_timer;
    bool m_acted = false;
};

} // namespace kavel::test
