#pragma once

#include <QObject>

#include <functional>

class QWidget;

namespace kavel {

// Keeps an AI window's closing behind its close guard and tells it when to give up running work.
// In a sheet, the sheet's Escape and its frame's close button go to `close` (they would reject the
// sheet past the guard) and the sheet hiding to `hidden`. The application turning inactive calls
// `abandon`, and so does the focus moving, while `shown()` holds, to a window that is not the
// view's own (its alerts, file dialogs and popovers are its own).
class AISheetWatch final : public QObject {
public:
    struct Hooks {
        std::function<bool()> shown;
        std::function<void()> close;
        std::function<void()> hidden;
        std::function<void()> abandon;
    };

    AISheetWatch(QWidget& view, Hooks hooks);

    // Watches the view's window when that is a sheet around it; called when the view appears.
    void watchSheet();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& m_view;
    Hooks m_hooks;
};

} // namespace kavel
