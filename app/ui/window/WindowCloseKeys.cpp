#include "ui/window/WindowCloseKeys.h"

#include <QEvent>
#include <QKeyEvent>
#include <QShortcut>
#include <QTimer>
#include <QWidget>

namespace kavel {

namespace {

// Sees the Escape that reaches the window itself (the controls inside it had their turn and let
// the key go on to their parents), and the window's showing.
class EscapeCloses final : public QObject {
public:
    explicit EscapeCloses(QWidget& window) : QObject(&window), m_window(window) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A window shown on purpose without the keyboard (an offer found in the background) keeps
        // it where it was.
        if (watched == &m_window && event->type() == QEvent::Show &&
            !m_window.testAttribute(Qt::WA_ShowWithoutActivating)) {
            // Shown from a click in another window, or right after a file panel closed, the window
            // would leave the keyboard where it was: its keys would reach it only once clicked.
            QTimer::singleShot(0, &m_window, [window = &m_window] {
                if (window->isVisible() && !window->isActiveWindow()) {
                    window->raise();
                    window->activateWindow();
                }
            });
        }
        if (watched == &m_window && event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Escape && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
                m_window.close();
                return true;
            }
        }
        return false;
    }

private:
    QWidget& m_window;
};

} // namespace

void closeWithKeys(QWidget& window)
{
    auto* close = new QShortcut(QKeySequence::Close, &window);
    close->setContext(Qt::WindowShortcut);
    QObject::connect(close, &QShortcut::activated, &window, &QWidget::close);
    window.installEventFilter(new EscapeCloses(window));
}

} // namespace kavel
