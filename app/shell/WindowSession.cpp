#include "shell/WindowSession.h"

#include "onboarding/model/OnboardingState.h"
#include "reference-editor/ReferenceTextView.h"
#include "shell/WindowRegistry.h"
#include "store/WorklogStore.h"
#include "ui/window/ScreenFit.h"
#include "workflows/entry/EntryEditorOverlay.h"
#include "workflows/entry/PendingChangeView.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QWindow>
#include <QTextEdit>

#include <algorithm>

namespace kavel {

namespace {
bool isTextEditor(const QWidget* widget)
{
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QTextEdit*>(widget)
        || qobject_cast<const QPlainTextEdit*>(widget);
}

bool isReturn(const QKeyEvent& e)
{
    return e.key() == Qt::Key_Return || e.key() == Qt::Key_Enter;
}
} // namespace

WindowSession::WindowSession(std::shared_ptr<WorklogStore> store, QString title)
    : m_store(std::move(store)), m_title(std::move(title)), m_id(QUuid::createUuid())
{
}

WindowSession::~WindowSession()
{
    detach();
}

void WindowSession::setTitle(const QString& title)
{
    m_title = title;
    if (m_window && m_window->windowTitle() != title)
        m_window->setWindowTitle(title);
}

void WindowSession::attach(QWidget* window)
{
    if (!window || window == m_window)
        return;
    detach();
    m_window = window;
    window->setWindowTitle(m_title);
    window->installEventFilter(this);
    qApp->installEventFilter(this);
    m_destroyedConnection = connect(window, &QObject::destroyed, this, [this] { detach(); });
    // The practice needs room for its stations beside the guide: up to 1440 × 900, with the
    // window manager's frame inside the screen's free area.
    if (m_store->isPracticeMode() && !window->isMaximized() && !window->isFullScreen()) {
        if (const QScreen* screen = window->screen()) {
            const QMargins margins = window->windowHandle() ? window->windowHandle()->frameMargins() : QMargins();
            const QRect frame = window->frameGeometry();
            const QRect widened = widenedFrame(frame, QSize(1440, 900), screenRoom(*screen).available, margins);
            if (widened.size() != frame.size())
                window->resize(widened.size().shrunkBy(margins));
            if (widened.topLeft() != frame.topLeft())
                window->move(widened.topLeft());
        }
    }
    WindowRegistry::shared().registerWindow(window, m_store, m_id);
    QPointer<QWidget> held = window;
    m_store->setCommitActiveEditor([held] {
        if (!held)
            return;
        // Ending the edit commits fields that take their text on leaving; the entry editor
        // keeps what is typed in its own fields until it is handed over.
        if (QWidget* focus = held->focusWidget())
            focus->clearFocus();
        for (PendingChangeView* editor : held->findChildren<PendingChangeView*>())
            editor->commit();
    });
}

void WindowSession::detach()
{
    if (m_window)
        m_window->removeEventFilter(this);
    if (qApp)
        qApp->removeEventFilter(this);
    disconnect(m_destroyedConnection);
    m_window = nullptr;
    m_closing = false;
    WindowRegistry::shared().remove(m_id);
}

bool WindowSession::shouldClose()
{
    if (m_store->isPracticeMode()) {
        if (auto background = WindowRegistry::shared().backgroundStore().lock())
            if (background->introduction())
                background->introduction()->setExitRequested(true);
        return false;
    }
    if (!m_store->resolveWeekDraft())
        return false;
    const WindowRegistry& registry = WindowRegistry::shared();
    return !registry.closeLastWindow || !registry.isLastWindow(m_window) || registry.closeLastWindow();
}

bool WindowSession::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == m_window && type == QEvent::Close) {
        if (!shouldClose()) {
            event->ignore();
            return true;
        }
        // The window's own close handling decides; when it lets the window go, it hides.
        m_closing = true;
        return false;
    }
    if (watched == m_window && type == QEvent::Hide && m_closing) {
        m_closing = false;
        m_store->windowWillClose();
        return false;
    }
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const std::function<void()> action = keyAction(*key, watched, type == QEvent::KeyPress);
    if (!action)
        return false;
    if (type == QEvent::ShortcutOverride) {
        // Claims the key before any shortcut, so that it arrives here as a key press.
        event->accept();
        return true;
    }
    action();
    return true;
}

std::function<void()> WindowSession::keyAction(const QKeyEvent& event, QObject* receiver, bool pressed)
{
    auto* target = qobject_cast<QWidget*>(receiver);
    if (!m_window || !target || target->window() != m_window)
        return {};
    const WindowRegistry& registry = WindowRegistry::shared();
    if ((registry.keyWindow ? registry.keyWindow() : nullptr) != m_window)
        return {};
    WorklogStore& s = *m_store;
    if (s.quickCapturePresented())
        return {};
    QWidget* focus = m_window->focusWidget();
    if (auto* reference = qobject_cast<ReferenceTextView*>(focus)) {
        if (reference->hasMarkedText())
            return {};
        if (!pressed) {
            // The view claims its own suggestion and submit keys; the press comes back here.
            if ((reference->suggestionPanel() && event.key() != Qt::Key_F && event.key() != Qt::Key_Z)
                || isReturn(event))
                return {};
        } else {
            if (reference->handleSuggestionKey(event) || reference->handleSubmitKey(event))
                return [] {};
        }
    }
    if ((s.introduction() && s.introduction()->isPresented()) || s.dataOperationActive())
        return {};
    if (event.key() == Qt::Key_Escape) {
        if (std::function<void()> escape = escapeAction())
            return escape;
    }
    const Qt::KeyboardModifiers mods = event.modifiers() & ~Qt::KeypadModifier;
    // The desktop's close keys, as a secondary window takes them, close the sheet in front, as
    // Escape does; the window's own editing modes (placing a copy, the week popover) are no sheets
    // and stay.
    if (event.matches(QKeySequence::Close) && !s.duplicatePlacement() && !s.weekDraft()) {
        const bool weekReview = s.weekReviewSession() && s.weekReviewSession()->route == WeekReviewSession::Route::review;
        if (s.searchPresented() || s.bulkEntryDraft() || s.pendingChange() || s.expandedBlockID() || s.reviewIDs() ||
            s.reportPresented() || weekReview)
            return escapeAction();
    }
    if ((mods & Qt::ControlModifier) && event.key() == Qt::Key_Z) {
        const bool redo = mods & Qt::ShiftModifier;
        if (!isTextEditor(focus))
            return [redo] { WindowRegistry::shared().undo(redo); };
        const bool editorOpen = s.weekDraft() || s.pendingChange() || s.bulkEntryDraft() || s.expandedBlockID()
            || s.editingBlockID() || s.searchPresented() || s.templateFormOpen();
        if (editorOpen)
            return {};
        if (s.appSection() == AppSection::timeline || s.appSection() == AppSection::weeklyReview)
            return [redo] { WindowRegistry::shared().undo(redo); };
        return {};
    }
    if (mods == Qt::ControlModifier && event.key() == Qt::Key_F) {
        std::shared_ptr<WorklogStore> store = m_store;
        return [store] {
            if (store->weekReviewSession() || store->bulkEntryDraft() || !store->resolveWeekDraft())
                return;
            store->setSearchPresented(true);
        };
    }
    return {};
}

std::function<void()> WindowSession::escapeAction()
{
    std::shared_ptr<WorklogStore> store = m_store;
    WorklogStore& s = *store;
    if (s.duplicatePlacement())
        return [store] { store->setDuplicatePlacement(std::nullopt); };
    if (s.weekDraft())
        return [store] { store->setWeekDraft(nullptr); };
    if (s.searchPresented())
        return [store] { store->setSearchPresented(false); };
    if (s.bulkEntryDraft())
        return [store] {
            store->setBulkEntryDraft(std::nullopt);
            store->setBulkEntryError(std::nullopt);
        };
    if (s.pendingChange()) {
        // The window's entry sheet holds what was typed: it asks before it lets that go.
        QPointer<EntryEditorOverlay> sheet = m_window ? m_window->findChild<EntryEditorOverlay*>() : nullptr;
        if (sheet && sheet->isVisible())
            return [sheet] {
                if (sheet)
                    sheet->editor().dismiss();
            };
        return [store] { store->cancelPendingChange(); };
    }
    if (s.expandedBlockID())
        return [store] { store->closeExpandedBlock(); };
    if (s.reviewIDs())
        return [store] {
            store->setReviewIDs(std::nullopt);
            store->flushPersistence();
        };
    if (s.reportPresented())
        return [store] {
            if (!store->resolveAIChanges() || store->resolveAIChanges()())
                store->setReportPresented(false);
        };
    if (s.weekReviewSession() && s.weekReviewSession()->route == WeekReviewSession::Route::review)
        return [store] { store->closeWeekReview(); };
    if (s.editingBlockID())
        return [store] { store->cancelTextMode(); };
    return {};
}

} // namespace kavel
