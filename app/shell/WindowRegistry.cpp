/*
 * Maps each session id to a window and its store, and answers questions about focus, undo and
 * quitting by walking that map. Work done elsewhere, such as opening a window or saving the
 * background store, comes in as callbacks that may be empty, so each is tested before it is
 * called. A session keeps its store alive, while the background store is only held weakly and has
 * to be locked at each use. At quit, resolveWeekEditors settles the drafts and may refuse,
 * flushAll then saves, and persistentStores lists what is left to check.
 */
#include "shell/WindowRegistry.h"

#include "onboarding/model/OnboardingState.h"
#include "store/CompanionLink.h"
#include "store/WorklogStoreBulkEntry.h"
#include "store/WorklogStoreCompanion.h"
#include "store/WorklogStoreDataOperations.h"
#include "store/WorklogStoreDemo.h"
#include "store/WorklogStoreEditors.h"
#include "store/WorklogStoreIntroduction.h"
#include "store/WorklogStorePendingChanges.h"
#include "store/WorklogStorePractice.h"
#include "store/WorklogStoreSaving.h"
#include "store/WorklogStoreSections.h"
#include "store/WorklogStoreSheets.h"
#include "store/WorklogStoreUndo.h"
#include "store/WorklogStoreWeekDrafts.h"
#include "ui/window/WindowActivation.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>

namespace kavel {

namespace {
bool onboardingPresented(const WorklogStore& store)
{
    return storeIntroduction(store).introduction() && storeIntroduction(store).introduction()->isPresented();
}

// While one of these is open, undo goes to the focused text before the log.
// WindowSession::keyAction tests the same list for Ctrl+Z, so a new editor belongs in both.
bool editorOpen(const WorklogStore& s)
{
    return storeWeekDrafts(s).weekDraft() || storePendingChanges(s).pendingChange() ||
           storeBulkEntry(s).bulkEntryDraft() || storeEditors(s).expandedBlockID() ||
           storeEditors(s).editingBlockID() || storeSheets(s).searchPresented() || storeSheets(s).templateFormOpen();
}

bool timelineSection(const WorklogStore& s)
{
    return storeSections(s).appSection() == AppSection::timeline ||
           storeSections(s).appSection() == AppSection::weeklyReview;
}

// Overloads the one-argument accessor it calls; the extra bool selects this function.
void storeUndo(WorklogStore& s, bool redo)
{
    if (redo)
        storeUndo(s).redoLastChange();
    else
        storeUndo(s).undoLastTimeChange();
}

// The focused text editor of the window, when there is one: it has its own undo history.
bool textUndo(QWidget* window, bool redo)
{
    QWidget* focus = window ? window->focusWidget() : nullptr;
    if (!focus || focus->window() != window)
        return false;
    if (auto* line = qobject_cast<QLineEdit*>(focus)) {
        redo ? line->redo() : line->undo();
        // True even if the field had nothing left to undo: the key belonged to the text and must
        // not go on to change the log.
        return true;
    }
    if (auto* text = qobject_cast<QTextEdit*>(focus)) {
        redo ? text->redo() : text->undo();
        return true;
    }
    if (auto* plain = qobject_cast<QPlainTextEdit*>(focus)) {
        redo ? plain->redo() : plain->undo();
        return true;
    }
    return false;
}
} // namespace

bool isPanelWindow(const QWidget* window)
{
    // The property lets a window of an ordinary type count as a panel; where it was never set, it
    // reads as false.
    const Qt::WindowType type = window->windowType();
    return type == Qt::Tool || type == Qt::Popup || type == Qt::Drawer || window->property("kavelPanel").toBool();
}

void raiseWindow(QWidget* window)
{
    raiseWindow(window, {takePendingActivationToken()});
}

WindowRegistry& WindowRegistry::shared()
{
    static WindowRegistry registry;
    return registry;
}

WindowRegistry::WindowRegistry()
{
    // Only keyWindow and bringForward start with a default; the other callbacks stay empty until
    // the application sets them.
    resetForTesting();
}

void WindowRegistry::resetForTesting()
{
    reopenMain = nullptr;
    flushBackgroundStore = nullptr;
    commitSettingsEditor = nullptr;
    cancelQuickCapture = nullptr;
    keyWindow = [] { return QApplication::activeWindow(); };
    bringForward = [](QWidget* window) { raiseWindow(window); };
    closeLastWindow = nullptr;
    m_initialWindowRequested = false;
    m_backgroundStore.reset();
    m_sessions.clear();
}

void WindowRegistry::registerWindow(QWidget* window, std::shared_ptr<WorklogStore> store, const QUuid& id)
{
    // An id already present gets the new window and store in place of the old ones, so a session
    // that moves keeps a single entry.
    m_sessions[id] = Session{window, std::move(store)};
}

void WindowRegistry::remove(const QUuid& id)
{
    m_sessions.erase(id);
}

bool WindowRegistry::isLastWindow(const QWidget* window) const
{
    // Hidden windows, panels and sessions whose window is gone are passed over. With main window A
    // and a visible panel, A is the last window; with a second visible main window B, it is not.
    for (const auto& [id, session] : m_sessions)
        if (session.window && session.window != window && session.window->isVisible()
            && !isPanelWindow(session.window))
            return false;
    return true;
}

std::shared_ptr<WorklogStore> WindowRegistry::focusedStore() const
{
    QWidget* key = keyWindow ? keyWindow() : nullptr;
    if (!key)
        return nullptr;
    // The key window is not null here, so a session whose window was destroyed cannot match it.
    for (const auto& [id, session] : m_sessions)
        if (session.window == key)
            return session.store;
    return nullptr;
}

void WindowRegistry::openMain()
{
    // The map is sorted by id, so the first match is not necessarily the window opened first.
    for (const auto& [id, session] : m_sessions) {
        if (!session.window || storeDemo(*session.store).isDemoMode() || isPanelWindow(session.window))
            continue;
        if (bringForward)
            bringForward(session.window);
        return;
    }
    if (reopenMain)
        reopenMain();
}

void WindowRegistry::connectMainOpener(std::function<void()> opener)
{
    reopenMain = std::move(opener);
    if (m_initialWindowRequested)
        return;
    // Set before the timer fires, so a second opener installed meanwhile plans no second call. The
    // timer reads reopenMain when it runs and therefore calls the opener installed last.
    m_initialWindowRequested = true;
    QTimer::singleShot(0, qApp, [this] {
        if (reopenMain)
            reopenMain();
    });
}

void WindowRegistry::undo(bool redo)
{
    const std::shared_ptr<WorklogStore> store = focusedStore();
    // Fetched apart from the store, because a key window without a session has no store but may
    // still have a text field to undo in.
    QWidget* key = keyWindow ? keyWindow() : nullptr;
    if (store && (onboardingPresented(*store) || storeDataOperations(*store).dataOperationActive() ||
                  storeSheets(*store).quickCapturePresented()))
        return;
    // In the companion's window the focused text comes first, even when its store shows the
    // timeline.
    const bool companionWindow = key && key->objectName() == QStringLiteral("companionWindow");
    // On the timeline and in the weekly review the log's history wins over a focused text field,
    // unless an editor is open. Otherwise the text field is tried first and the log is the
    // fallback.
    if (!companionWindow && store && timelineSection(*store) && !editorOpen(*store)) {
        storeUndo(*store, redo);
        return;
    }
    if (textUndo(key, redo))
        return;
    if (store)
        storeUndo(*store, redo);
}

std::vector<std::shared_ptr<WorklogStore>> WindowRegistry::persistentStores() const
{
    std::vector<std::shared_ptr<WorklogStore>> candidates;
    for (const auto& [id, session] : m_sessions)
        candidates.push_back(session.store);
    if (auto background = m_backgroundStore.lock())
        candidates.push_back(background);
    std::vector<std::shared_ptr<WorklogStore>> stores;
    for (const auto& store : candidates) {
        if (storeDemo(*store).isDemoMode() || storePractice(*store).isPracticeMode())
            continue;
        // Two windows on store A with A also as the background store give three candidates but one
        // entry, so a quit asks about A once.
        if (std::find(stores.begin(), stores.end(), store) == stores.end())
            stores.push_back(store);
    }
    return stores;
}

std::shared_ptr<WorklogStore> WindowRegistry::orphanedBackgroundStore() const
{
    auto background = m_backgroundStore.lock();
    if (!background)
        return nullptr;
    for (const auto& [id, session] : m_sessions)
        if (session.store == background)
            return nullptr;
    return background;
}

void WindowRegistry::flushAll()
{
    // The companion's live session ends first, so that the stores save it closed.
    if (const std::shared_ptr<WorklogStore> background = m_backgroundStore.lock()) {
        if (CompanionLink* companion = storeCompanion(*background).companionController())
            companion->suspend();
    }
    // The settings editor and quick capture end before the stores are saved, so that what they
    // change or drop is settled by then.
    if (commitSettingsEditor)
        commitSettingsEditor();
    if (cancelQuickCapture)
        cancelQuickCapture();
    // Copies: a store's clean-up may close a window, which removes its session.
    const std::map<QUuid, Session> sessions = m_sessions;
    for (const auto& [id, session] : sessions) {
        if (session.window) {
            if (QWidget* focus = session.window->focusWidget())
                focus->clearFocus();
        }
        // Runs after the focus was cleared, since some fields hand over their text only on losing
        // it.
        storeSaving(*session.store).windowWillClose();
    }
    // Comes last, so that it also saves what the steps above changed in the background store,
    // which may have no window in the loop.
    if (flushBackgroundStore)
        flushBackgroundStore();
}

bool WindowRegistry::resolveWeekEditors()
{
    // A copy again: settling a draft may add or remove a session, which could invalidate the
    // iterator. It also keeps each store alive until the loop ends.
    const std::map<QUuid, Session> sessions = m_sessions;
    for (const auto& [id, session] : sessions)
        if (!storeWeekDrafts(*session.store).resolveWeekDraft())
            return false;
    // With no window on the main store (say only the quick-capture panel is open), its drafts
    // would otherwise be dropped unasked.
    if (auto orphan = orphanedBackgroundStore())
        return storeWeekDrafts(*orphan).resolveWeekDraft();
    return true;
}

} // namespace kavel
