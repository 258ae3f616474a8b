// A secondary window's close keys: Escape and Ctrl+W close it from the control that has the
// focus, unless that control takes Escape for itself.
#include "ui/window/WindowCloseKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

// A control that ends something of its own on Escape, as a shortcut recorder does.
class TakesEscape final : public QLineEdit {
protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Escape) {
            event->accept();
            return;
        }
        QLineEdit::keyPressEvent(event);
    }
};

TEST(WindowCloseKeys, EscapeAndCtrlWCloseTheWindowUnlessAControlTakesEscape)
{
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool onRecorder;
        bool closes;
    } cases[] = {
        {"Escape", Qt::Key_Escape, Qt::NoModifier, false, true},
        {"Ctrl+W", Qt::Key_W, Qt::ControlModifier, false, true},
        {"Ctrl+W in a control that takes Escape", Qt::Key_W, Qt::ControlModifier, true, true},
        {"Escape taken by the control", Qt::Key_Escape, Qt::NoModifier, true, false},
        {"Shift+Escape", Qt::Key_Escape, Qt::ShiftModifier, false, false},
        {"W", Qt::Key_W, Qt::NoModifier, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        auto* field = new QLineEdit(&window);
        auto* recorder = new TakesEscape;
        column->addWidget(field);
        column->addWidget(recorder);
        closeWithKeys(window);
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        QWidget* target = c.onRecorder ? static_cast<QWidget*>(recorder) : field;
        target->setFocus();
        QTest::keyClick(target, c.key, c.modifiers);
        EXPECT_EQ(window.isVisible(), !c.closes);
    }
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
