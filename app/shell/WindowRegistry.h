#pragma once

#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace kavel {

class WorklogStore;

// The process's open windows and the store each shows: the focused store, raising or opening
// the main window, undo routing, and settling and saving every store before quitting.
// GUI thread only.
class WindowRegistry final {
public:
    // The process-wide registry, created on first use.
    static WindowRegistry& shared();

    WindowRegistry();

    // Opens a new main window.
    std::function<void()> reopenMain;
    // Saves the background store at once.
    std::function<void()> flushBackgroundStore;
    std::function<void()> commitSettingsEditor;
    std::function<void()> cancelQuickCapture;
    // The window the user works in; the application's active window unless replaced (tests).
    std::function<QWidget*()> keyWindow;
    // Brings a window forward; show, raise and activate unless replaced.
    std::function<void(QWidget*)> bringForward;
    // Asked before the last window closes (see `isLastWindow`); false keeps it open.
    std::function<bool()> closeLastWindow;

    const std::weak_ptr<WorklogStore>& backgroundStore() const { return m_backgroundStore; }
    void setBackgroundStore(const std::shared_ptr<WorklogStore>& store) { m_backgroundStore = store; }

    void registerWindow(QWidget* window, std::shared_ptr<WorklogStore> store, const QUuid& id);
    void remove(const QUuid& id);
    bool contains(const QUuid& id) const { return m_sessions.count(id) != 0; }
    // Whether no other session's window shows (a panel does not count).
    bool isLastWindow(const QWidget* window) const;
    std::size_t sessionCount() const { return m_sessions.size(); }

    // The key window's store; null without a key window or when it belongs to no session.
    std::shared_ptr<WorklogStore> focusedStore() const;
    // Raises the first main window (no demo store, no panel), else asks for a new one.
    void openMain();
    // Installs the opener; the first time only, calls it once on a later turn of the event loop.
    void connectMainOpener(std::function<void()> opener);
    void undo(bool redo);
    // The stores whose unsaved changes matter at quit: no demo or practice store, each once.
    std::vector<std::shared_ptr<WorklogStore>> persistentStores() const;
    // Closes the live session of the companion linked to the background store, then ends the
    // open editors and saves every store.
    void flushAll();
    // Settles open drafts in every session's store and in a background store no window shows;
    // false as soon as the user keeps editing one.
    bool resolveWeekEditors();

    // Forgets every session and callback (tests).
    void resetForTesting();

private:
    struct Session {
        QPointer<QWidget> window;
        std::shared_ptr<WorklogStore> store;
    };
    // A background store that no session shows: quitting must settle it as a window would.
    std::shared_ptr<WorklogStore> orphanedBackgroundStore() const;

    bool m_initialWindowRequested = false;
    std::weak_ptr<WorklogStore> m_backgroundStore;
    std::map<QUuid, Session> m_sessions;
};

// A panel (a tool window such as the quick-capture panel) is never the main window.
bool isPanelWindow(const QWidget* window);
// Brings a window to the front for the launch that asked to come forward (the pending token).
void raiseWindow(QWidget* window);

} // namespace kavel
