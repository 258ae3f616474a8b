#pragma once

#include "capture/hotkey/GlobalHotKey.h"
#include "capture/quick/QuickCaptureAI.h"
#include "domain/features/PendingChange.h"
#include "domain/features/ReminderDecision.h"
#include "foundation/core/Date.h"
#include "ui/window/WindowActivation.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QKeyEvent;
class QWidget;

namespace kavel {

class Defaults;
class QuickCapturePanel;
class WorklogStore;

// Records time from any application: holds the global hot key while the user's switch is on,
// opens the floating panel with a new entry of today, watches the keys typed into it, and when
// the panel closes ends the capture and shows the day the main window showed before. The window
// manager hands the focus back to the window that had it.
class QuickCaptureController final : public QObject {
    Q_OBJECT
public:
    static inline const QString enabledKey = QStringLiteral("KavelWorklog.quickCapture.enabled");

    // Builds the panel's content for the store's new entry; `finished` closes the panel.
    using ContentFactory =
        std::function<QWidget*(WorklogStore& store, const PendingChange& change, std::function<void()> finished)>;
    // The panel's own content: the AI button over the quick-capture entry editor.
    static ContentFactory standardContent(QuickCaptureAI ai);

    // Without `defaults` the switch is on and nothing is written; with `registrationAllowed`
    // false the key is never grabbed. `openMain` brings the main window to the front.
    QuickCaptureController(WorklogStore& store, Defaults* defaults, bool registrationAllowed,
                           std::function<Date()> clock, std::unique_ptr<GlobalHotKey> hotKey,
                           std::function<void()> openMain, ContentFactory content, QObject* parent = nullptr);
    ~QuickCaptureController() override;

    bool enabled() const { return m_enabled; }
    // Every assignment, also of the same value, writes the switch and grabs the key afresh.
    void setEnabled(bool enabled);
    // Why the key is not held although the switch is on; none otherwise.
    const std::optional<QString>& registrationError() const { return m_registrationError; }
    // The session lets no program hold a key across the desktop (Wayland), as the last grab
    // found: the switch cannot work here.
    bool shortcutUnsupported() const { return m_unsupported; }

    // Opens the capture (for a reminder about missing time when one is given); brings an open
    // panel to the front instead, and opens the main window when the store cannot start one.
    // `activation` is the user's action that asked for it (the hot key's press, a launch's token):
    // with it the panel takes the keyboard from the application in front.
    void show(const std::optional<ReminderDecision>& reminder = std::nullopt,
              const WindowActivationRequest& activation = {});
    QWidget* panel() const;
    // The application's cancel hook (before quitting): closes the panel without a question.
    void cancel();

    // Raises the panel and asks the window system for the focus; tests replace it.
    std::function<void(QWidget* panel, const WindowActivationRequest& activation)> bringForward;

Q_SIGNALS:
    // `enabled`, `registrationError` or the panel changed.
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void registerShortcut();
    bool handleKey(QObject* watched, QKeyEvent& event);
    // Escape and the window manager's close: an entry with typed text is not dropped unasked.
    bool settleTypedEntry();
    bool shouldClose();
    void panelWillClose();

    WorklogStore& m_store;
    std::function<Date()> m_clock;
    Defaults* m_defaults = nullptr;
    bool m_registrationAllowed = false;
    std::unique_ptr<GlobalHotKey> m_hotKey;
    std::function<void()> m_openMain;
    ContentFactory m_content;
    QPointer<QuickCapturePanel> m_panel;
    // A closed panel waits for its deletion; it must not outlive the controller (or the store).
    QPointer<QuickCapturePanel> m_closedPanel;
    std::optional<PendingChange> m_initialChange;
    std::optional<Date> m_previousDay;
    std::optional<QString> m_registrationError;
    bool m_unsupported = false;
    bool m_enabled = true;
};

} // namespace kavel
