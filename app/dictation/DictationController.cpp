/*
 * Connects the dictation shortcuts, a floating button and the on-device speech engine to the text
 * field that has the focus. A key seen by the application-wide event filter, or a click, leads to
 * startDictation, which remembers the window, the field, its parent and its text; the transcript
 * comes back through insertTranscript. m_activeTarget marks a dictation as under way here and the
 * engine's isDictating does so there; engineChanged clears the first once the second has ended.
 * Focus, mouse, geometry and engine events meet in scheduleRefresh, whose one queued refresh
 * cancels a recording whose field has changed and then places or hides the button.
 */
#include "dictation/DictationController.h"

#include "dictation/DictationAlerts.h"
#include "dictation/DictationButton.h"
#include "dictation/DictationButtonPlacement.h"
#include "dictation/DictationDestination.h"
#include "dictation/DictationRecoveryView.h"
#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/Defaults.h"
#include "ui/controls/FieldEndRoom.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWindow>
#include <QWidget>

#include <cmath>
#include <memory>
#include <utility>

namespace kavel {

namespace {

// Not owned. A controller made later takes the place, and the destructor clears it only for the
// one still standing here.
DictationController* sharedController = nullptr;

// Time inputs take digits, not sentences.
bool isTimeField(const QString& name)
{
    return name == u"startTimeField" || name == u"endTimeField" || name == u"onboardingStart" || name == u"onboardingEnd";
}

bool applicationActive()
{
    return QGuiApplication::applicationState() == Qt::ApplicationActive;
}

// The editable text fields of a window that are not hidden themselves, depth first.
QList<QWidget*> editableFields(QWidget* window)
{
    QList<QWidget*> fields;
    if (!window)
        return fields;
    for (QWidget* child : window->findChildren<QWidget*>()) {
        // isHidden is true only for a widget hidden itself, so a field on a page that is not
        // showing is still listed. Callers that need it on screen test isVisible too.
        if (!child->isHidden() && DictationDestination::accepts(child))
            fields.push_back(child);
    }
    return fields;
}

QWidget* firstNamed(const QList<QWidget*>& fields, const QString& name)
{
    // With duplicate names the first in the list's order wins.
    for (QWidget* field : fields) {
        if (field->objectName() == name)
            return field;
    }
    return nullptr;
}

QString shortcutLine(const QString& shortcut)
{
    return l10n(u"Text diktieren") + QStringLiteral(" \u00B7 ") + shortcut;
}

} // namespace

DictationController::DictationController(LocalDictation::Parts speech, Environment environment, QObject* parent)
    : QObject(parent), m_environment(std::move(environment))
{
    // Empty callbacks are filled in here, so later code calls beep, presentSetup and
    // presentFailure without testing them. practiceRefuses may stay empty; refuses() reads that as
    // no refusal.
    if (!m_environment.beep)
        m_environment.beep = [] { QApplication::beep(); };
    if (!m_environment.presentSetup)
        m_environment.presentSetup = [open = m_environment.openDictationSettings](QWidget* window) {
            DictationAlerts::presentSetup(window, open);
        };
    if (!m_environment.presentFailure)
        m_environment.presentFailure = &DictationAlerts::presentFailure;
    m_localSpeech = std::make_unique<LocalDictation>(std::move(speech));
    m_shortcuts = loadShortcuts(m_environment.defaults);
    // onChange is a plain function and not a Qt connection, so Qt does not cut it when this object
    // dies. The guarded pointer turns a late call into nothing.
    QPointer<DictationController> self = this;
    m_localSpeech->onChange = [self] {
        if (self)
            self->engineChanged();
    };
    // The signal only asks for a new look at the button and the field; it is onChange above that
    // ends the bookkeeping of a finished dictation.
    connect(m_localSpeech.get(), &LocalDictation::changed, this, &DictationController::scheduleRefresh);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        // Only the shortcut recording is ended directly. A speech recording is cancelled by the
        // refresh below, which finds the application inactive.
        if (state != Qt::ApplicationActive)
            endShortcutRecording();
        scheduleRefresh();
    });
    connect(qApp, &QApplication::focusChanged, this, &DictationController::scheduleRefresh);
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this] {
        // The window that records a shortcut lost the keyboard: the recording ends unchanged.
        if (m_recordingTarget && QApplication::activeWindow() != m_recordingWindow)
            endShortcutRecording();
        scheduleRefresh();
    });
    // A filter on the application object sees the events of all its widgets, so no field or window
    // has to register here.
    qApp->installEventFilter(this);
    sharedController = this;
}

DictationController::~DictationController()
{
    if (sharedController == this)
        sharedController = nullptr;
    if (qApp)
        qApp->removeEventFilter(this);
    // The ways back into this object are cut before the engine is destroyed, so nothing it reports
    // while ending reaches a controller that is half gone.
    m_localSpeech->onChange = {};
    disconnect(m_localSpeech.get(), nullptr, this, nullptr);
    m_localSpeech.reset();
    // The button is a child of the window it stands in and not of this object, so it is deleted
    // here. If that window has already taken it along, the pointer is null and the delete does
    // nothing.
    delete m_accessory.data();
}

DictationController* DictationController::shared()
{
    return sharedController;
}

void DictationController::shutDown()
{
    m_localSpeech->shutDown();
}

bool DictationController::refuses() const
{
    return m_environment.practiceRefuses && m_environment.practiceRefuses();
}

bool DictationController::isAccessory(const QObject* object) const
{
    // Climbs the parents, so anything inside the button counts as the button. Before the button
    // exists nothing matches, since the loop ends before a null object is compared.
    for (; object; object = object->parent()) {
        if (object == m_accessory)
            return true;
    }
    return false;
}

// --- fields

QWidget* DictationController::editor(QWidget* window) const
{
    if (!window || !window->isVisible())
        return nullptr;
    // A window remembers its focus widget while another window is active, so this answers for
    // inactive windows as well. insertTranscript and refresh test for the active window
    // themselves.
    QWidget* field = window->focusWidget();
    // A field without a parent is refused too; the parent is what later shows whether the field
    // still sits where the dictation began.
    if (!field || field->window() != window || !field->isVisible() || !field->parentWidget())
        return nullptr;
    // Only editable fields that show what they hold: never a password field.
    if (!DictationDestination::accepts(field) || isTimeField(field->objectName()))
        return nullptr;
    // refresh and insertTranscript also ask through this method, so a refusal that begins during a
    // recording cancels it, and one that begins during a transcription blocks the insertion.
    if (refuses())
        return nullptr;
    return field;
}

QWidget* DictationController::targetedEditor(DictationShortcutTarget target, QWidget* window) const
{
    const QList<QWidget*> fields = editableFields(window);
    // The window must not be null here; startDictation has tested it before the call.
    const QString focused = window->focusWidget() ? window->focusWidget()->objectName() : QString();
    const bool title = target == DictationShortcutTarget::title;
    // In the bulk entry rows the shortcut goes to the same row's field.
    if (focused.startsWith(u"bulkTitle-") || focused.startsWith(u"bulkNote-")) {
        // Takes everything after the first hyphen: with the focus in "bulkNote-7" the row is "7",
        // and the title shortcut looks for "bulkTitle-7". A row without that field falls through
        // to the fixed names below.
        const QString row = focused.section(u'-', 1);
        if (!row.isEmpty()) {
            if (QWidget* found = firstNamed(fields, (title ? QStringLiteral("bulkTitle-") : QStringLiteral("bulkNote-")) + row))
                return found;
        }
    }
    const QStringList names = title ? QStringList{QStringLiteral("companionTitle"), QStringLiteral("newEntryTitle"),
                                                  QStringLiteral("entryDetailTitle"), QStringLiteral("weekEntryTitle")}
                                    : QStringList{QStringLiteral("companionNote"), QStringLiteral("newEntryNote"),
                                                  QStringLiteral("entryDetailNote"), QStringLiteral("weekEntryNote")};
    // The order of the list is the precedence when a window holds several of these fields.
    for (const QString& name : names) {
        if (QWidget* found = firstNamed(fields, name))
            return found;
    }
    return nullptr;
}

// --- dictation

void DictationController::start()
{
    // Goes by m_activeTarget and not by the engine's phase, so a second click while a transcript
    // is being made leads to stopDictation, which lets it end.
    if (!m_activeTarget)
        startDictation(DictationShortcutTarget::focused);
    else
        stopDictation();
}

void DictationController::startDictation(DictationShortcutTarget target)
{
    // A refusal is silent, while a missing window or field beeps.
    if (refuses())
        return;
    QWidget* window = QApplication::activeWindow();
    if (!applicationActive() || !window) {
        m_environment.beep();
        return;
    }
    QWidget* field = target == DictationShortcutTarget::focused ? editor(window) : targetedEditor(target, window);
    if (!field) {
        m_environment.beep();
        return;
    }
    // The field needs the focus before recording begins: refresh and insertTranscript both compare
    // it with the window's focus widget, so a title or note field reached by its own shortcut
    // would otherwise be cancelled at the next refresh.
    if (window->focusWidget() != field || !field->hasFocus())
        field->setFocus(Qt::OtherFocusReason);
    if (!m_localSpeech->enabled()) {
        // The desktop has no dictation of its own to hand over to.
        m_environment.presentSetup(window);
        return;
    }
    // Work the engine already has in hand goes on undisturbed, and no state of this object has
    // been touched yet.
    if (m_localSpeech->phase() != LocalDictation::Phase::idle)
        return;
    // The state the recording depends on, taken after the focus has moved. refresh cancels as soon
    // as the window, the field, its parent or its text differs from it.
    m_speechWindow = window;
    m_speechEditor = field;
    m_speechOwner = field->parent();
    m_speechOriginal = DictationDestination::textOf(field);
    // Shared because the callback below is copyable and keeps the destination alive until the
    // engine lets go of it.
    auto destination = std::make_shared<DictationDestination>(field);
    // Set before the engine starts: engineChanged ignores reports while no target is active, so a
    // start that fails at once would otherwise show no alert and leave the field pointers set.
    setActiveTarget(target);
    QPointer<DictationController> self = this;
    const QPointer<QWidget> weakWindow = window;
    const QPointer<QWidget> weakField = field;
    // The result tells the engine whether the text arrived; it is false when the controller has
    // gone or the field no longer qualifies.
    m_localSpeech->startRecording(false, [self, weakWindow, weakField, destination](const QString& transcript) {
        return self && self->insertTranscript(transcript, weakWindow, weakField, destination);
    });
    hearKeysFirst();
    scheduleRefresh();
}

void DictationController::hearKeysFirst()
{
    // The application hands a key to the watcher installed last first; a window opened since
    // this controller was made (a main window's session, which asks about the entry on Escape)
    // would take the Escape that ends the dictation. Moved after the press being handled.
    QPointer<DictationController> self = this;
    QMetaObject::invokeMethod(this, [self] {
        if (!self || !qApp)
            return;
        qApp->removeEventFilter(self);
        qApp->installEventFilter(self);
    }, Qt::QueuedConnection);
}

bool DictationController::insertTranscript(const QString& transcript, const QPointer<QWidget>& window,
                                           const QPointer<QWidget>& field, const std::shared_ptr<DictationDestination>& destination)
{
    // refresh leaves a running transcription alone, so a focus, window or application that changed
    // in the meantime is caught here, at the last moment before writing.
    if (!window || !field || !applicationActive() || QApplication::activeWindow() != window || editor(window) != field)
        return false;
    if (!destination->insert(transcript, field))
        return false;
    ++m_successfulLocalInsertions;
    Q_EMIT changed();
    return true;
}

void DictationController::stopDictation()
{
    // While the engine dictates, m_activeTarget is left set; engineChanged clears it when the
    // engine reports that it has stopped. Clearing it here would make engineChanged skip the
    // failure alert.
    if (m_localSpeech->isDictating()) {
        switch (m_localSpeech->phase()) {
        case LocalDictation::Phase::recording:
            m_localSpeech->finish();
            break;
        case LocalDictation::Phase::startingRecording:
        case LocalDictation::Phase::preparing:
            m_localSpeech->cancel();
            break;
        default:
            // A transcription that runs is left to end.
            break;
        }
        return;
    }
    // Reached when a target is still marked but the engine is not dictating; clearing it lets the
    // next shortcut or click start again.
    setActiveTarget(std::nullopt);
    scheduleRefresh();
}

void DictationController::toggleDictation(const QString& editorIdentifier)
{
    QWidget* window = QApplication::activeWindow();
    if (!window)
        return;
    QWidget* view = nullptr;
    // The visibility test matters when the same object name also exists on a page that is not
    // showing.
    for (QWidget* field : editableFields(window)) {
        if (field->objectName() == editorIdentifier && field->isVisible()) {
            view = field;
            break;
        }
    }
    if (!view)
        return;
    // With a dictation running into another field and the engine enabled, none of the branches
    // applies and that dictation goes on.
    if (!m_activeTarget) {
        view->setFocus(Qt::OtherFocusReason);
        startDictation(DictationShortcutTarget::focused);
    } else if (view == m_speechEditor) {
        // The focus goes back first, because the transcript is inserted only while the field is
        // its window's focus widget.
        view->setFocus(Qt::OtherFocusReason);
        stopDictation();
    } else if (!m_localSpeech->enabled()) {
        view->setFocus(Qt::OtherFocusReason);
        stopDictation();
    }
}

void DictationController::engineChanged()
{
    // The engine reports many changes; only the first one after it has stopped dictating gets in,
    // since the target is cleared right away.
    if (m_activeTarget && !m_localSpeech->isDictating()) {
        setActiveTarget(std::nullopt);
        // A failure in this field raises no alert from here; its state is cleared like that of the
        // others.
        const bool entryInput = m_speechEditor && m_speechEditor->objectName() == aiEntryInput;
        if (m_localSpeech->error() && m_speechWindow && m_speechWindow->isVisible() && !entryInput)
            showFailure();
        // Cleared only after showFailure has copied these pointers for its retry.
        m_speechEditor = nullptr;
        m_speechWindow = nullptr;
        m_speechOwner = nullptr;
    }
    scheduleRefresh();
}

void DictationController::showFailure()
{
    // Copies for the retry, which runs after engineChanged has cleared the members. They are
    // guarded, so a closed window or deleted field reads as null.
    QPointer<DictationController> self = this;
    const QPointer<QWidget> window = m_speechWindow;
    const QPointer<QWidget> field = m_speechEditor;
    const QPointer<QObject> owner = m_speechOwner;
    DictationFailure failure{m_localSpeech->error().value_or(QString()), m_localSpeech->recoveredText(), {}, {}};
    failure.retry = [self, window, field, owner] {
        // A field that has moved to another parent since the dictation counts as gone.
        if (!self || !window || !window->isVisible() || !field || field->parent() != owner)
            return;
        window->raise();
        window->activateWindow();
        self->startOnceActive(window, field);
    };
    LocalDictation* speech = m_localSpeech.get();
    failure.card = [speech, message = failure.message](QWidget* parent, std::function<void()> retry) -> QWidget* {
        return new DictationRecoveryView(*speech, speech->microphones(), message, std::move(retry), {}, parent);
    };
    m_environment.presentFailure(window, failure);
}

void DictationController::startOnceActive(const QPointer<QWidget>& window, const QPointer<QWidget>& field)
{
    // Everything is tested again when this runs, since the window or the field may have gone while
    // the call was waiting.
    const auto start = [self = QPointer<DictationController>(this), window, field] {
        if (!self || !window || !field || QApplication::activeWindow() != window)
            return;
        field->setFocus(Qt::OtherFocusReason);
        self->startDictation(DictationShortcutTarget::focused);
    };
    if (QApplication::activeWindow() == window) {
        // Queued even though the window is already active, so the handler that asked for the retry
        // returns before the recording starts.
        QMetaObject::invokeMethod(this, start, Qt::QueuedConnection);
        return;
    }
    // The alert that asked is closing: the keyboard comes back to its window a moment later, and
    // a recording started before would end at once, as one does when its window loses the keyboard.
    // Any other window taking the keyboard first drops the retry.
    auto once = std::make_shared<QMetaObject::Connection>();
    *once = connect(qApp, &QGuiApplication::focusWindowChanged, this, [once, window, start] {
        // While the keyboard passes from one window to the next, none may be active; the wait then
        // goes on.
        QWidget* active = QApplication::activeWindow();
        if (!active)
            return;
        // Cut before starting, so the retry runs at most once. The connection is shared because
        // the lambda needs it before connect has returned it.
        QObject::disconnect(*once);
        if (active == window)
            start();
    });
}

// --- the key and mouse watch

bool DictationController::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress: {
        // Key events also pass through here for QWindow objects, which are not widgets; the null
        // test below drops them.
        auto* widget = qobject_cast<QWidget*>(watched);
        // A key reaches the focus widget first (or the window without one); its way up through
        // the parents is not a second press.
        QWidget* focus = QApplication::focusWidget();
        if (!widget || (focus ? widget != focus : !widget->isWindow()))
            return false;
        return keyEvent(widget, *static_cast<QKeyEvent*>(event));
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::Wheel:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::EnabledChange:
    case QEvent::ReadOnlyChange:
        // The button's own events are left out: refresh moves and shows it, and each of those
        // events would ask for another refresh. The event itself is only watched and always goes
        // on to its receiver.
        if (watched->isWidgetType() && !isAccessory(watched))
            scheduleRefresh();
        return false;
    default:
        return false;
    }
}

// Decides in a fixed order: Escape in a microphone test, then a shortcut recording, then Escape in
// a dictation, then the shortcuts. Override and press take the same path, so what the override
// claims is what the press acts on. True keeps the event from its receiver.
bool DictationController::keyEvent(QWidget* receiver, QKeyEvent& event)
{
    // A shortcut override only asks whether the press is ours: claiming it keeps menu shortcuts
    // from taking the key; the press itself acts.
    const bool act = event.type() == QEvent::KeyPress;
    // The press whose override ended a recording belongs to the window it was made in.
    if (std::exchange(m_passOnPress, false) && act)
        return false;
    const bool escape = event.key() == Qt::Key_Escape && DictationShortcut::modifiersOf(event) == 0;
    // Both parts are needed: Qt reads the accepted flag of an override to learn that the key is
    // not to trigger a shortcut, and the true result stops the event here.
    const auto claim = [&event] {
        event.accept();
        return true;
    };
    if (escape && m_localSpeech->isTesting()) {
        if (act)
            m_localSpeech->cancel();
        return claim();
    }
    if (m_recordingTarget) {
        if (receiver->window() == m_recordingWindow.data() || (!m_recordingWindow && !receiver->window())) {
            if (act) {
                if (escape)
                    endShortcutRecording();
                else if (!DictationShortcut::isModifierKey(event.key()))
                    // A modifier pressed on its way to the key is not an answer yet.
                    record(event, *m_recordingTarget);
            }
            return claim();
        }
        // A press in another window ends the recording and goes on there. Its override ends it
        // already, since a shortcut of that window takes the press instead of a key event. A
        // modifier on its way to a key is no press of its own.
        if (DictationShortcut::isModifierKey(event.key()))
            return false;
        endShortcutRecording();
        // Set only when an override came this way, as the press itself is then still to come. If a
        // menu shortcut takes that press instead, the next override clears the flag through the
        // exchange above, which runs for both kinds of event.
        m_passOnPress = !act;
        return false;
    }
    if (escape && m_activeTarget) {
        // Escape cancels whatever the phase, where the shortcut and the button finish a recording.
        // With a target left over but no dictation running, the target is cleared and Escape still
        // reaches the window.
        if (m_localSpeech->isDictating()) {
            if (act)
                m_localSpeech->cancel();
            return claim();
        }
        if (act)
            stopDictation();
        return false;
    }
    for (const DictationShortcutTarget target : allDictationShortcutTargets) {
        const auto found = m_shortcuts.find(target);
        if (found == m_shortcuts.end() || !found->second.matches(event))
            continue;
        // Auto-repeats are claimed but not acted on; holding the key down would otherwise start
        // and stop in turn. The shortcut of any target stops a running dictation, whichever target
        // began it.
        if (act && !event.isAutoRepeat()) {
            if (!m_activeTarget)
                startDictation(target);
            else
                stopDictation();
        }
        return claim();
    }
    // The refresh is queued, so it runs after the field has taken the key. A letter typed during a
    // recording then makes the text differ from m_speechOriginal, and the recording is cancelled.
    if (act)
        scheduleRefresh();
    return false;
}

// --- refresh

void DictationController::scheduleRefresh()
{
    if (m_refreshPending)
        return;
    // A burst of events, such as the moves and resizes of a layout, leads to a single refresh.
    m_refreshPending = true;
    QPointer<DictationController> self = this;
    QMetaObject::invokeMethod(this, [self] {
        if (!self)
            return;
        // Cleared before the refresh, so that a change it causes itself can ask for another one.
        self->m_refreshPending = false;
        self->refresh();
    }, Qt::QueuedConnection);
}

void DictationController::refresh()
{
    QWidget* key = QApplication::activeWindow();
    const LocalDictation::Phase phase = m_localSpeech->phase();
    if (m_localSpeech->isDictating()
        && (phase == LocalDictation::Phase::recording || phase == LocalDictation::Phase::preparing
            || phase == LocalDictation::Phase::startingRecording)) {
        // Leaving the field, typing into it or changing windows ends the dictation before
        // anything is written; a transcription that already runs is not touched.
        const bool survives = applicationActive() && key == m_speechWindow.data() && m_speechEditor
                              && editor(m_speechWindow) == m_speechEditor.data() && m_speechEditor->parent() == m_speechOwner.data()
                              && DictationDestination::textOf(m_speechEditor) == m_speechOriginal;
        if (!survives)
            m_localSpeech->cancel();
    }
    QWidget* field = applicationActive() ? editor(key) : nullptr;
    // A field scrolled out of its viewport still counts as visible but has an empty visible
    // region; it gets no button.
    if (field && !field->visibleRegion().isEmpty()) {
        setCanDictate(true);
        showButton(key, field);
    } else {
        setCanDictate(false);
        hideButton();
    }
}

void DictationController::showButton(QWidget* window, QWidget* field)
{
    // The AI entry window has a dictation button of its own; the desktop's dialogs take none.
    if (field->objectName() == aiEntryInput || isSystemDialog(*window)) {
        hideButton();
        return;
    }
    // The pointer is null at first and again after a window was destroyed with the button in it;
    // the new button has to be connected again.
    if (!m_accessory) {
        m_accessory = new DictationButton(window);
        connect(m_accessory, &QAbstractButton::clicked, this, &DictationController::start);
    }
    DictationButton& button = *m_accessory;
    const QString shortcutText = shortcut(DictationShortcutTarget::focused).display();
    QString title;
    if (m_localSpeech->isDictating()) {
        // While recording, the title shows whole seconds, cut off and not rounded: 7.9 gives a
        // square and "7s". The engine's other dictating phases show an ellipsis.
        title = m_localSpeech->phase() == LocalDictation::Phase::recording
                    ? QStringLiteral("\u25A0 %1s").arg(qint64(std::trunc(m_localSpeech->elapsed())))
                    : QStringLiteral("\u2026");
    } else if (!m_activeTarget) {
        title = shortcutText;
    } else {
        title = QStringLiteral("\u25A0  ") + shortcutText;
    }
    button.setTitle(title);
    button.setTint(m_activeTarget ? DictationButton::activeTint : DictationButton::idleTint);
    const QString tip = m_localSpeech->isDictating() ? m_localSpeech->phaseLabel() : shortcutLine(shortcutText);
    if (button.toolTip() != tip)
        button.setToolTip(tip);
    button.setAccessibleName(shortcutLine(shortcutText));

    // setParent hides a widget, so after a change of window the test at the end shows the button
    // again and raises it.
    if (button.parentWidget() != window)
        button.setParent(window);
    // The title is set before this, since the place depends on the button's size. The button
    // passes itself so that it is not taken for a control in the way.
    const std::optional<QPoint> place = dictationButtonPlace(*window, *field, button.size(), &button);
    if (!place) {
        hideButton();
        return;
    }
    if (button.pos() != *place)
        button.move(*place);
    // In the field's own corner: what is typed ends before the button instead of running under it.
    const QRect onField(field->mapFrom(window, *place), button.size());
    // Only a place inside the field costs it room. With a field 200 wide starting at x 100 and the
    // button at x 236 of the window, the button's left edge is at 136 in the field, so the room is
    // 200 - 136 + 3 = 67, three pixels more than the button covers from the right end.
    if (field->rect().intersects(onField))
        coverField(field, field->width() - onField.left() + 3);
    else
        coverField(nullptr, 0);
    if (!button.isVisible()) {
        button.show();
        button.raise();
    }
}

void DictationController::hideButton()
{
    coverField(nullptr, 0);
    if (m_accessory && m_accessory->isVisible())
        m_accessory->hide();
}

void DictationController::coverField(QWidget* field, int room)
{
    // The field covered before gets its full width back first, so at most one field is narrowed at
    // a time. The same field again only gets its new room, and null just releases the old one.
    if (m_coveredField && m_coveredField != field)
        setFieldEndRoom(*m_coveredField, 0);
    m_coveredField = field;
    if (field)
        setFieldEndRoom(*field, room);
}

void DictationController::setActiveTarget(std::optional<DictationShortcutTarget> target)
{
    // Without a real change no signal is sent; refresh calls the setters repeatedly. The signal
    // follows the assignment, so listeners read the new value.
    if (m_activeTarget == target)
        return;
    m_activeTarget = target;
    Q_EMIT changed();
}

void DictationController::setCanDictate(bool value)
{
    if (m_canDictate == value)
        return;
    m_canDictate = value;
    Q_EMIT changed();
}

// --- shortcuts

DictationShortcut DictationController::shortcut(DictationShortcutTarget target) const
{
    const auto found = m_shortcuts.find(target);
    // A target missing from the stored set falls back to its default, which must exist.
    return found != m_shortcuts.end() ? found->second : DictationShortcutStorage::defaults().at(target);
}

void DictationController::beginRecording(DictationShortcutTarget target)
{
    m_shortcutError.reset();
    // Only presses in the window active now are taken as the new shortcut; a press in another one
    // ends the recording.
    m_recordingWindow = QApplication::activeWindow();
    m_recordingTarget = target;
    hearKeysFirst();
    Q_EMIT changed();
}

void DictationController::endShortcutRecording()
{
    // A message can stand without a recording, as when resetShortcut meets a conflict, so each of
    // the three is reason enough to clear and notify.
    if (!m_recordingTarget && !m_shortcutError && !m_recordingWindow)
        return;
    m_recordingTarget.reset();
    m_recordingWindow = nullptr;
    m_shortcutError.reset();
    Q_EMIT changed();
}

void DictationController::record(const QKeyEvent& event, DictationShortcutTarget target)
{
    const std::optional<DictationShortcut> captured = DictationShortcut::capture(event);
    // The recording goes on after a refused press, so another key can be tried at once.
    if (!captured) {
        m_shortcutError =
            l10n(u"Verwende eine Funktionstaste oder mindestens ⌘, ⌥ oder ⌃ zusammen mit einer weiteren Taste.");
        Q_EMIT changed();
        return;
    }
    assignShortcut(*captured, target);
}

void DictationController::assignShortcut(const DictationShortcut& shortcut, DictationShortcutTarget target)
{
    for (const auto& [other, assigned] : m_shortcuts) {
        // On a conflict nothing is changed and a running recording stays open. Giving a target the
        // keys it already has is no conflict.
        if (other != target && assigned.sameKeys(shortcut)) {
            m_shortcutError = l10n(u"Dieser Kurzbefehl ist bereits für die Diktierfunktion vergeben.");
            Q_EMIT changed();
            return;
        }
    }
    m_shortcuts[target] = shortcut;
    saveShortcuts();
    m_recordingTarget.reset();
    m_recordingWindow = nullptr;
    m_shortcutError.reset();
    Q_EMIT changed();
    scheduleRefresh();
}

void DictationController::resetShortcut(DictationShortcutTarget target)
{
    // Goes through the same conflict check: a default that now belongs to another target is
    // refused with a message.
    assignShortcut(DictationShortcutStorage::defaults().at(target), target);
}

void DictationController::saveShortcuts()
{
    // During practice the changes stay in memory only; endPractice stores or drops them.
    if (m_practiceBaseline || !m_environment.defaults)
        return;
    m_environment.defaults->setData(DictationShortcutStorage::key, DictationShortcutStorage::encode(m_shortcuts));
}

DictationShortcuts DictationController::loadShortcuts(const Defaults* defaults)
{
    return DictationShortcutStorage::decode(defaults ? defaults->dataValue(DictationShortcutStorage::key) : std::nullopt);
}

void DictationController::beginPractice()
{
    // A second call keeps the first baseline, so leaving without keeping returns to the shortcuts
    // from before the practice.
    if (!m_practiceBaseline)
        m_practiceBaseline = m_shortcuts;
}

void DictationController::endPractice(bool keep)
{
    if (!m_practiceBaseline)
        return;
    if (keep) {
        // The baseline has to go first, because saveShortcuts writes nothing while it is set.
        m_practiceBaseline.reset();
        saveShortcuts();
    } else {
        // Nothing needs storing here: the stored shortcuts were not written during the practice.
        m_shortcuts = *m_practiceBaseline;
        m_practiceBaseline.reset();
    }
    m_recordingTarget.reset();
    m_recordingWindow = nullptr;
    m_localSpeech->cancel();
    // Cancelling may already have cleared this through engineChanged; the reset covers a target
    // left over without a running dictation. The one signal below reports all of it.
    m_activeTarget.reset();
    // With no field focused, the refresh that follows finds no editor and hides the button.
    if (QWidget* key = QApplication::activeWindow(); key && key->focusWidget())
        key->focusWidget()->clearFocus();
    Q_EMIT changed();
    scheduleRefresh();
}

} // namespace kavel
