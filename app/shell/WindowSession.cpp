/*
 * Filters the events of one window and of the whole application to guard closing and to give a few
 * keys their meaning. A close request goes through shouldClose, and the hide that follows an
 * accepted one triggers the save. A key comes twice, first as a shortcut override that is only
 * claimed and then as a press that is carried out; keyAction decides both times from the current
 * state of the store. Attaching and detaching keep the filters, the registry entry and the window
 * pointer in step.
 */
#include "shell/WindowSession.h"

#include "onboarding/model/OnboardingState.h"
#include "reference-editor/ReferenceTextView.h"
#include "shell/WindowRegistry.h"
#include "store/WorklogStoreAIPrompts.h"
#include "store/WorklogStoreBlockEdits.h"
#include "store/WorklogStoreBulkEntry.h"
#include "store/WorklogStoreDataOperations.h"
#include "store/WorklogStoreEditors.h"
#include "store/WorklogStoreIntroduction.h"
#include "store/WorklogStorePendingChanges.h"
#include "store/WorklogStorePractice.h"
#include "store/WorklogStoreSaving.h"
#include "store/WorklogStoreSections.h"
#include "store/WorklogStoreSheets.h"
#include "store/WorklogStoreWeekDrafts.h"
#include "store/WorklogStoreWeekReview.h"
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

// The title is remembered even without a window, and attach applies it later.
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
    // Leaves the previous window first, so that its filter and destroyed connection do not act on
    // the new one.
    detach();
    m_window = window;
    window->setWindowTitle(m_title);
    window->installEventFilter(this);
    // The application filter sees a key before the child widget it is meant for, which the
    // window's own filter would not.
    qApp->installEventFilter(this);
    m_destroyedConnection = connect(window, &QObject::destroyed, this, [this] { detach(); });
    // The practice needs room for its stations beside the guide: up to 1440 × 900, with the
    // window manager's frame inside the screen's free area.
    if (storePractice(*m_store).isPracticeMode() && !window->isMaximized() && !window->isFullScreen()) {
        if (const QScreen* screen = window->screen()) {
            // Before the native window exists there is no frame to measure, and the margins count
            // as zero.
            const QMargins margins = window->windowHandle() ? window->windowHandle()->frameMargins() : QMargins();
            const QRect frame = window->frameGeometry();
            const QRect widened = widenedFrame(frame, QSize(1440, 900), screenRoom(*screen).available, margins);
            // The frame sizes include the window manager's borders but resize takes the inner
            // size. With borders of 4 left, right and below and 30 above, a 1440 × 900 frame means
            // an inner size of 1432 × 866. move, in contrast, takes the frame's corner.
            if (widened.size() != frame.size())
                window->resize(widened.size().shrunkBy(margins));
            if (widened.topLeft() != frame.topLeft())
                window->move(widened.topLeft());
        }
    }
    WindowRegistry::shared().registerWindow(window, m_store, m_id);
    // The store may keep this callback longer than the window lives, so it holds a guarded pointer
    // and does nothing once the window is gone.
    QPointer<QWidget> held = window;
    storeEditors(*m_store).setCommitActiveEditor([held] {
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

// May run repeatedly: from attach, from the destructor and when the window is destroyed. In the
// last case the guarded pointer is already null and there is no filter left to remove from the
// window.
void WindowSession::detach()
{
    if (m_window)
        m_window->removeEventFilter(this);
    // The application object may be gone before the session at shutdown.
    if (qApp)
        qApp->removeEventFilter(this);
    disconnect(m_destroyedConnection);
    m_window = nullptr;
    m_closing = false;
    WindowRegistry::shared().remove(m_id);
}

bool WindowSession::shouldClose()
{
    // A practice window does not close by itself. The request goes to the introduction in the
    // background store, which decides about leaving.
    if (storePractice(*m_store).isPracticeMode()) {
        if (auto background = WindowRegistry::shared().backgroundStore().lock())
            if (storeIntroduction(*background).introduction())
                storeIntroduction(*background).introduction()->setExitRequested(true);
        return false;
    }
    // Comes before the last-window question, so that a user who keeps editing a draft is not asked
    // about closing as well.
    if (!storeWeekDrafts(*m_store).resolveWeekDraft())
        return false;
    const WindowRegistry& registry = WindowRegistry::shared();
    // closeLastWindow is asked only if it is set and no other main window shows. With a second one
    // visible, the window closes without the question.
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
    // A hide without an accepted close request, as when the window is minimised, must not count as
    // closing.
    if (watched == m_window && type == QEvent::Hide && m_closing) {
        m_closing = false;
        storeSaving(*m_store).windowWillClose();
        return false;
    }
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // During an override the action is only tested for and dropped. An empty one lets the event go
    // on to its receiver, so the focused widget keeps its usual keys.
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
    // Each session filters the whole application, so this check keeps it from acting on keys of
    // other windows, dialogs included.
    if (!m_window || !target || target->window() != m_window)
        return {};
    const WindowRegistry& registry = WindowRegistry::shared();
    if ((registry.keyWindow ? registry.keyWindow() : nullptr) != m_window)
        return {};
    WorklogStore& s = *m_store;
    if (storeSheets(s).quickCapturePresented())
        return {};
    QWidget* focus = m_window->focusWidget();
    if (auto* reference = qobject_cast<ReferenceTextView*>(focus)) {
        // While the view has marked text it gets its keys untouched, Escape and Ctrl+Z included.
        if (reference->hasMarkedText())
            return {};
        if (!pressed) {
            // The view claims its own suggestion and submit keys; the press comes back here.
            if ((reference->suggestionPanel() && event.key() != Qt::Key_F && event.key() != Qt::Key_Z)
                || isReturn(event))
                return {};
        } else {
            // Here the view has already acted on the press. The empty lambda still counts as an
            // action, so eventFilter swallows the key instead of delivering it a second time.
            if (reference->handleSuggestionKey(event) || reference->handleSubmitKey(event))
                return [] {};
        }
    }
    if ((storeIntroduction(s).introduction() && storeIntroduction(s).introduction()->isPresented()) ||
        storeDataOperations(s).dataOperationActive())
        return {};
    if (event.key() == Qt::Key_Escape) {
        // With nothing to close, no action results and Escape reaches the focused widget.
        if (std::function<void()> escape = escapeAction())
            return escape;
    }
    // The keypad flag is dropped because the Ctrl+F test below compares the modifiers exactly.
    const Qt::KeyboardModifiers mods = event.modifiers() & ~Qt::KeypadModifier;
    // The desktop's close keys, as a secondary window takes them, close the sheet in front, as
    // Escape does; the window's own editing modes (placing a copy, the week popover) are no sheets
    // and stay.
    if (event.matches(QKeySequence::Close) && !storeBlockEdits(s).duplicatePlacement() &&
        !storeWeekDrafts(s).weekDraft()) {
        // Only the review route counts as a sheet; a week review session on another route leaves
        // the close keys alone.
        const bool weekReview = storeWeekReview(s).weekReviewSession() &&
                                storeWeekReview(s).weekReviewSession()->route == WeekReviewSession::Route::review;
        // The sheets escapeAction can close; one added there needs a place here too. Editing a
        // block in place is left out, so the close keys do not cancel it.
        if (storeSheets(s).searchPresented() || storeBulkEntry(s).bulkEntryDraft() ||
            storePendingChanges(s).pendingChange() || storeEditors(s).expandedBlockID() ||
            storeEditors(s).reviewIDs() || storeSheets(s).reportPresented() || weekReview)
            return escapeAction();
    }
    if ((mods & Qt::ControlModifier) && event.key() == Qt::Key_Z) {
        const bool redo = mods & Qt::ShiftModifier;
        // Without a text field in focus the registry chooses the history. It looks at the focus
        // and open editors again when the action runs.
        if (!isTextEditor(focus))
            return [redo] { WindowRegistry::shared().undo(redo); };
        const bool editorOpen = storeWeekDrafts(s).weekDraft() || storePendingChanges(s).pendingChange() ||
                                storeBulkEntry(s).bulkEntryDraft() || storeEditors(s).expandedBlockID() ||
                                storeEditors(s).editingBlockID() || storeSheets(s).searchPresented() ||
                                storeSheets(s).templateFormOpen();
        // The focused field keeps its own undo while an editor is open.
        if (editorOpen)
            return {};
        // On the timeline a field in focus, with no editor open, gives way to the log's undo; in
        // other sections the field keeps the key.
        if (storeSections(s).appSection() == AppSection::timeline ||
            storeSections(s).appSection() == AppSection::weeklyReview)
            return [redo] { WindowRegistry::shared().undo(redo); };
        return {};
    }
    if (mods == Qt::ControlModifier && event.key() == Qt::Key_F) {
        std::shared_ptr<WorklogStore> store = m_store;
        // The conditions are tested when the action runs, so Ctrl+F is swallowed even if the
        // search stays shut. Settling the week draft comes last, so it happens only when nothing
        // else bars the search.
        return [store] {
            if (storeWeekReview(*store).weekReviewSession() || storeBulkEntry(*store).bulkEntryDraft() ||
                !storeWeekDrafts(*store).resolveWeekDraft())
                return;
            storeSheets(*store).setSearchPresented(true);
        };
    }
    return {};
}

// Returns the action for the first open layer in a fixed order, so each Escape closes one. With
// the search open over a pending change, the first press ends the search and the second deals with
// the change. The actions share ownership of the store, which therefore outlives them.
std::function<void()> WindowSession::escapeAction()
{
    std::shared_ptr<WorklogStore> store = m_store;
    WorklogStore& s = *store;
    if (storeBlockEdits(s).duplicatePlacement())
        return [store] { storeBlockEdits(*store).setDuplicatePlacement(std::nullopt); };
    if (storeWeekDrafts(s).weekDraft())
        return [store] { storeWeekDrafts(*store).setWeekDraft(nullptr); };
    if (storeSheets(s).searchPresented())
        return [store] { storeSheets(*store).setSearchPresented(false); };
    if (storeBulkEntry(s).bulkEntryDraft())
        return [store] {
            storeBulkEntry(*store).setBulkEntryDraft(std::nullopt);
            // The error goes with the draft, or the next bulk entry would start with an old
            // message.
            storeBulkEntry(*store).setBulkEntryError(std::nullopt);
        };
    if (storePendingChanges(s).pendingChange()) {
        // The window's entry sheet holds what was typed: it asks before it lets that go.
        QPointer<EntryEditorOverlay> sheet = m_window ? m_window->findChild<EntryEditorOverlay*>() : nullptr;
        if (sheet && sheet->isVisible())
            return [sheet] {
                if (sheet)
                    sheet->editor().dismiss();
            };
        // With no visible sheet there is no one to ask, so the change is cancelled in the store
        // directly.
        return [store] { storePendingChanges(*store).cancelPendingChange(); };
    }
    if (storeEditors(s).expandedBlockID())
        return [store] { storeEditors(*store).closeExpandedBlock(); };
    if (storeEditors(s).reviewIDs())
        return [store] {
            storeEditors(*store).setReviewIDs(std::nullopt);
            // Saved at once when the review closes, rather than left to a later save.
            storeSaving(*store).flushPersistence();
        };
    if (storeSheets(s).reportPresented())
        return [store] {
            // The first call fetches the callback and the second runs it. Without a callback the
            // report closes; a false answer keeps it open.
            if (!storeAIPrompts(*store).resolveAIChanges() || storeAIPrompts(*store).resolveAIChanges()())
                storeSheets(*store).setReportPresented(false);
        };
    if (storeWeekReview(s).weekReviewSession() &&
        storeWeekReview(s).weekReviewSession()->route == WeekReviewSession::Route::review)
        return [store] { storeWeekReview(*store).closeWeekReview(); };
    // Last in order, so an open sheet closes before the text edit beneath it is cancelled.
    if (storeEditors(s).editingBlockID())
        return [store] { storeEditors(*store).cancelTextMode(); };
    return {};
}

} // namespace kavel
