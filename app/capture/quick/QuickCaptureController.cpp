/*
 * Runs one quick capture at a time, from the hot key or a direct call to the closing of its panel.
 * show() has the store start a pending change, builds the content around it and filters the
 * application's keys while the panel is open. Escape and window closes pass through
 * settleTypedEntry(), which may ask about typed text. A close that goes through ends in
 * panelWillClose(), which undoes what show() set up and gives the store the earlier day back.
 */
#include "capture/quick/QuickCaptureController.h"

#include "capture/quick/QuickCapturePanel.h"
#include "capture/quick/QuickCapturePanelContent.h"
#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/Defaults.h"
#include "onboarding/model/OnboardingState.h"
#include "reference-editor/ReferenceTextView.h"
#include "store/WorklogStoreAIPrompts.h"
#include "store/WorklogStoreActivity.h"
#include "store/WorklogStoreEditors.h"
#include "store/WorklogStoreHandOffs.h"
#include "store/WorklogStoreIntroduction.h"
#include "store/WorklogStorePendingChanges.h"
#include "store/WorklogStoreSchedules.h"
#include "store/WorklogStoreSelection.h"
#include "store/WorklogStoreSheets.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

namespace kavel {

QuickCaptureController::QuickCaptureController(WorklogStore& store, Defaults* defaults, bool registrationAllowed,
                                               std::function<Date()> clock, std::unique_ptr<GlobalHotKey> hotKey,
                                               std::function<void()> openMain, ContentFactory content,
                                               QObject* parent)
    : QObject(parent),
      m_store(store),
      m_clock(std::move(clock)),
      m_defaults(defaults),
      m_registrationAllowed(registrationAllowed),
      m_hotKey(std::move(hotKey)),
      m_openMain(std::move(openMain)),
      m_content(std::move(content))
{
    bringForward = [](QWidget* panel, const WindowActivationRequest& activation) { raiseWindow(panel, activation); };
    // A switch that was never stored counts as on.
    if (m_defaults)
        m_enabled = m_defaults->boolValue(enabledKey).value_or(true);
    registerShortcut();
}

QuickCaptureController::~QuickCaptureController()
{
    // The hot key's callback captures this controller, so it is let go before anything else is
    // torn down.
    if (m_hotKey)
        m_hotKey->release();
    qApp->removeEventFilter(this);
    for (QuickCapturePanel* panel : {m_panel.data(), m_closedPanel.data()}) {
        if (panel) {
            // The hooks point back into this controller and are emptied before the deletion.
            // Ending the store's capture is therefore not part of destruction; cancel() does that
            // through willClose.
            panel->willClose = nullptr;
            panel->shouldClose = nullptr;
            delete panel;
        }
    }
}

QuickCaptureController::ContentFactory QuickCaptureController::standardContent(QuickCaptureAI ai)
{
    // The factory keeps its own copy of the AI callbacks, so it can build the content of several
    // panels in turn.
    return [ai](WorklogStore& store, const PendingChange& change, std::function<void()> finished) -> QWidget* {
        return new QuickCapturePanelContent(store, ai, change, std::move(finished));
    };
}

void QuickCaptureController::setEnabled(bool enabled)
{
    if (m_defaults)
        m_defaults->setBool(enabledKey, enabled);
    m_enabled = enabled;
    registerShortcut();
}

void QuickCaptureController::registerShortcut()
{
    // A key still held is released first, which lets setEnabled() call this repeatedly. With the
    // switch off the method stops at the cleared error, and m_unsupported keeps what the last grab
    // found.
    if (m_hotKey)
        m_hotKey->release();
    m_registrationError.reset();
    if (m_enabled && m_registrationAllowed && m_hotKey) {
        const GlobalHotKey::Status status =
            m_hotKey->grab([this](std::uint32_t time) { show(std::nullopt, WindowActivationRequest{{}, time}); });
        m_unsupported = status == GlobalHotKey::Status::unsupported;
        if (m_unsupported)
            m_registrationError = l10n(u"Unter Wayland kann keine App einen systemweiten Kurzbefehl belegen. Lege in den "
                                       u"Tastenkürzeln deiner Arbeitsumgebung einen für „kavelworklog --quick-capture“ "
                                       u"an.");
        else if (status != GlobalHotKey::Status::registered)
            m_registrationError = l10n(u"\u2325\u2318L ist momentan nicht verf\u00fcgbar, m\u00f6glicherweise verwendet "
                                       u"eine andere App diesen Kurzbefehl. Nutze die Men\u00fcleiste oder schalte ihn "
                                       u"erneut ein.");
    }
    Q_EMIT changed();
}

QWidget* QuickCaptureController::panel() const
{
    return m_panel.data();
}

void QuickCaptureController::show(const std::optional<ReminderDecision>& reminder,
                                  const WindowActivationRequest& activation)
{
    const auto openMain = [this] {
        if (m_openMain)
            m_openMain();
    };
    // The guided introduction keeps every capture inside its practice window.
    if (const std::shared_ptr<OnboardingState>& intro = storeIntroduction(m_store).introduction();
        intro && intro->isPresented()) {
        // The practice store gets a 30-minute entry at its core start, for example 540–570. In the
        // overview, during an exit or without a practice store, the main window just comes
        // forward.
        if (!intro->overview() && !intro->exitRequested() && intro->practice()) {
            WorklogStore& practice = *intro->practice();
            storePendingChanges(practice).beginEntry(QString(), storeSchedules(practice).coreStartMinute(),
                                                     storeSchedules(practice).coreStartMinute() + 30);
        }
        openMain();
        return;
    }
    // An open panel keeps its entry; a reminder passed in this call is not used.
    if (m_panel && m_panel->isVisible()) {
        if (bringForward)
            bringForward(m_panel, activation);
        return;
    }
    if (storeActivity(m_store).busy())
        return openMain();

    // Read before the capture begins, so it is still the day shown until now. The member is set
    // after a successful start, which leaves it untouched when the store refuses.
    const Date previousDay = storeSelection(m_store).selectedDate();
    if (!storeHandOffs(m_store).beginQuickCapture(m_clock(), reminder) || !storePendingChanges(m_store).pendingChange())
        return openMain();
    m_previousDay = previousDay;
    // A copy of the untouched entry, against which settleTypedEntry() later measures what was
    // typed.
    m_initialChange = storePendingChanges(m_store).pendingChange();

    // The content may call back late, so the callback checks that both the controller and its
    // panel still exist. It closes directly because the entry is already settled by then.
    QPointer<QuickCaptureController> self(this);
    // Either branch yields a temporary, which the reference keeps alive until show() returns.
    // Without a factory of its own the controller uses the standard content with empty AI
    // callbacks, which leaves the AI button disabled.
    const ContentFactory& factory = m_content ? m_content : standardContent({});
    QWidget* content = factory(m_store, *m_initialChange, [self] {
        if (self && self->m_panel)
            self->m_panel->closeDirectly();
    });
    m_panel = new QuickCapturePanel(content);
    m_panel->shouldClose = [this] { return shouldClose(); };
    m_panel->willClose = [this] { panelWillClose(); };
    // Keys go to whichever child has the focus, so the filter sits on the application instead of
    // the panel.
    qApp->installEventFilter(this);

    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = m_panel->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        m_panel->move(frame.topLeft());
    }
    m_panel->show();
    if (bringForward)
        bringForward(m_panel, activation);
    Q_EMIT changed();
}

void QuickCaptureController::cancel()
{
    // This skips shouldClose but still runs willClose, so the store's capture is ended properly.
    if (m_panel)
        m_panel->closeDirectly();
}

bool QuickCaptureController::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && m_panel)
        return handleKey(watched, static_cast<QKeyEvent&>(*event));
    return false;
}

bool QuickCaptureController::handleKey(QObject* watched, QKeyEvent& event)
{
    // Key events also reach objects that are not widgets, and widgets of other windows such as the
    // AI sheet; those pass untouched.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != m_panel || !m_panel->isActiveWindow())
        return false;
    // A key travels up the parents when ignored; look at it once, where it was first delivered.
    QWidget* focus = QApplication::focusWidget();
    if (focus ? widget != focus : widget != m_panel)
        return false;
    // Marked text keeps every key, Escape included. Otherwise the suggestions get the key before
    // the submit check, and a key either of them takes never reaches the Escape handling below.
    if (auto* text = qobject_cast<ReferenceTextView*>(focus)) {
        if (text->hasMarkedText())
            return false;
        if (text->handleSuggestionKey(event) || text->handleSubmitKey(event))
            return true;
    }
    if (storeSheets(m_store).aiEntriesPresented())
        return false;
    if (event.key() == Qt::Key_Escape) {
        // Saving can already close the panel through the content's finished callback, hence the
        // second look at m_panel. The question has been asked by now, so the close must not ask
        // again.
        if (settleTypedEntry() && m_panel)
            m_panel->closeDirectly();
        return true;
    }
    return false;
}

bool QuickCaptureController::settleTypedEntry()
{
    // Text still held by an active editor is committed first, so that the comparison below sees
    // it.
    if (const auto& commit = storeEditors(m_store).commitActiveEditor())
        commit();
    const std::optional<PendingChange>& change = storePendingChanges(m_store).pendingChange();
    if (!change || !m_initialChange)
        return true;
    // The editor keeps what is typed in its own fields until it saves.
    auto* content = m_panel ? m_panel->findChild<QuickCapturePanelContent*>() : nullptr;
    const TimeBlock& typed = change->candidate;
    const TimeBlock& initial = m_initialChange->candidate;
    // Title and note alone decide, without surrounding spaces; a changed time is dropped unasked.
    // The comparison with the pending change serves content built by another factory.
    const bool holdsInput = content ? content->holdsInput()
                                    : typed.title.trimmed() != initial.title.trimmed() ||
                                          typed.note.trimmed() != initial.note.trimmed();
    if (!holdsInput)
        return true;
    // No answer lets the panel close, the same as discarding.
    const std::optional<KeepChangesAnswer> answer = storeEditors(m_store).askKeepEntryChanges();
    if (!answer)
        return true;
    switch (*answer) {
    case KeepChangesAnswer::keepEditing:
        return false;
    case KeepChangesAnswer::discard:
        return true;
    case KeepChangesAnswer::save:
        if (content)
            return content->save();
        storePendingChanges(m_store).confirmPendingChange(false, true);
        // An entry the store refuses (no title, too short) stays open in the panel.
        return !storePendingChanges(m_store).pendingChange();
    }
    return false;
}

bool QuickCaptureController::shouldClose()
{
    // The AI changes are settled before the typed entry, and a refusal there keeps the panel open
    // without a second question. With no resolver set, this step is passed over.
    if (const auto& resolve = storeAIPrompts(m_store).resolveAIChanges(); resolve && !resolve())
        return false;
    return settleTypedEntry();
}

void QuickCaptureController::panelWillClose()
{
    qApp->removeEventFilter(this);
    QuickCapturePanel* panel = m_panel.data();
    // Cleared before the store ends the capture: if that removes the pending change, the content's
    // finished callback finds no panel and does not close it again.
    m_panel.clear();
    if (panel) {
        delete m_closedPanel.data();
        m_closedPanel = panel;
        // This runs inside the panel's own closeEvent(), so the panel cannot be deleted on the
        // spot. An earlier closed panel still waiting is deleted first, since m_closedPanel tracks
        // just one.
        panel->deleteLater();
    }
    m_initialChange.reset();
    // The panel's own AI entry window goes with it, settled by the close (asked before it, or a
    // close that asks nothing, such as the one before exit): returning to the previous day must
    // not ask for it again.
    if (panel) {
        for (const QWidget* inside : panel->findChildren<QWidget*>())
            storeAIPrompts(m_store).unregisterAIChangesGuard(inside);
    }
    storeHandOffs(m_store).endQuickCapture(m_previousDay);
    m_previousDay.reset();
    Q_EMIT changed();
}

} // namespace kavel
