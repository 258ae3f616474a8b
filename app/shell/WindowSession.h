#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <memory>

class QKeyEvent;

namespace kavel {

class WorklogStore;

// Ties one window to the store its content shows: registers the pair with the window registry,
// guards the close request, lets the store commit the window's editor, cleans up and saves when
// the window closes, and gives Escape, Ctrl+Z, Ctrl+Shift+Z and Ctrl+F their application-wide
// meaning in that window. Parented to the window; detaches when it or the window goes.
class WindowSession final : public QObject {
    Q_OBJECT
public:
    static inline const QString defaultTitle = QStringLiteral("KavelWorklog");

    WindowSession(std::shared_ptr<WorklogStore> store, QString title = defaultTitle);
    ~WindowSession() override;

    // Takes the window over (once per window); a session moving to another window leaves the
    // first one before, under the same id.
    void attach(QWidget* window);
    void detach();

    const QUuid& id() const { return m_id; }
    QWidget* window() const { return m_window; }
    const std::shared_ptr<WorklogStore>& store() const { return m_store; }
    void setTitle(const QString& title);

    // The action the key stands for in this window, or nothing when the key is passed on.
    // Performing it is separate so that a shortcut override can claim a key without acting.
    std::function<void()> keyAction(const QKeyEvent& event, QObject* receiver, bool pressed);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // False when the window must stay open.
    bool shouldClose();
    std::function<void()> escapeAction();

    std::shared_ptr<WorklogStore> m_store;
    QString m_title;
    QUuid m_id;
    QPointer<QWidget> m_window;
    QMetaObject::Connection m_destroyedConnection;
    // A close request was let through; the hide that follows is the window closing.
    bool m_closing = false;
};

} // namespace kavel
