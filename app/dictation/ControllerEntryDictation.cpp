/*
 * Puts the entry interface on top of the dictation controller and the speech engine reached
 * through it. Recording state, levels, texts and errors come from the engine, while targets,
 * shortcuts, insertions and toggling go through the controller. Each getter asks at the moment of
 * the call and keeps no copy. Change signals of both sources meet in follow(), which passes them
 * on and adds phaseChanged when the phase differs from the last one announced. The controller is
 * held by reference and has to outlive this object.
 */
#include "dictation/ControllerEntryDictation.h"

#include "dictation/DictationController.h"
#include "dictation/DictationRecoveryView.h"
#include "dictation/LocalDictationSettings.h"
#include "dictation/MicrophoneInputPicker.h"

#include <QApplication>

namespace kavel {

namespace {

// Maps by name, so the two enumerations need not share an order or values; without a default,
// compilers that check switches can point out a phase added later.
EntryDictation::Phase entryPhase(LocalDictation::Phase phase)
{
    switch (phase) {
    case LocalDictation::Phase::idle:
        return EntryDictation::Phase::idle;
    case LocalDictation::Phase::downloading:
        return EntryDictation::Phase::downloading;
    case LocalDictation::Phase::preparing:
        return EntryDictation::Phase::preparing;
    case LocalDictation::Phase::removing:
        return EntryDictation::Phase::removing;
    case LocalDictation::Phase::recording:
        return EntryDictation::Phase::recording;
    case LocalDictation::Phase::transcribing:
        return EntryDictation::Phase::transcribing;
    case LocalDictation::Phase::cancelling:
        return EntryDictation::Phase::cancelling;
    case LocalDictation::Phase::startingRecording:
        return EntryDictation::Phase::startingRecording;
    }
    // Reached only by a value outside the listed phases, which then counts as idle.
    return EntryDictation::Phase::idle;
}

} // namespace

// The phase found at construction counts as already announced: built during a recording, this
// object sends no phaseChanged for it, and the first one comes when the engine moves on, say to
// transcribing.
ControllerEntryDictation::ControllerEntryDictation(DictationController& controller, QObject* parent)
    : EntryDictation(parent), m_controller(controller), m_phase(entryPhase(controller.localSpeech().phase()))
{
    connect(&controller, &DictationController::changed, this, &ControllerEntryDictation::follow);
    connect(&controller.localSpeech(), &LocalDictation::changed, this, &ControllerEntryDictation::follow);
}

void ControllerEntryDictation::follow()
{
    Q_EMIT changed();
    // Read after changed has gone out, because a slot may move the phase on. If that runs follow()
    // again, the inner call announces the new phase and this one finds it equal and stops.
    const Phase now = entryPhase(m_controller.localSpeech().phase());
    if (now == m_phase)
        return;
    // Stored before the signal, so a slot that sets off another change does not get the same phase
    // announced twice.
    m_phase = now;
    Q_EMIT phaseChanged(now);
}

EntryDictation::Phase ControllerEntryDictation::phase() const
{
    // Not m_phase, which still holds the old phase while changed is being sent.
    return entryPhase(m_controller.localSpeech().phase());
}

bool ControllerEntryDictation::enabled() const
{
    return m_controller.localSpeech().enabled();
}

bool ControllerEntryDictation::isDictating() const
{
    return m_controller.localSpeech().isDictating();
}

QString ControllerEntryDictation::phaseLabel() const
{
    return m_controller.localSpeech().phaseLabel();
}

double ControllerEntryDictation::inputLevel() const
{
    return m_controller.localSpeech().inputLevel();
}

double ControllerEntryDictation::elapsed() const
{
    return m_controller.localSpeech().elapsed();
}

QString ControllerEntryDictation::recordingSource() const
{
    return m_controller.localSpeech().recordingSource();
}

std::optional<QString> ControllerEntryDictation::error() const
{
    return m_controller.localSpeech().error();
}

bool ControllerEntryDictation::errorInModelTest() const
{
    return m_controller.localSpeech().errorInModelTest();
}

std::optional<QString> ControllerEntryDictation::recoveredText() const
{
    return m_controller.localSpeech().recoveredText();
}

void ControllerEntryDictation::cancel()
{
    m_controller.localSpeech().cancel();
}

std::optional<EntryDictation::Target> ControllerEntryDictation::activeTarget() const
{
    const std::optional<DictationShortcutTarget> target = m_controller.activeTarget();
    if (!target)
        return std::nullopt;
    switch (*target) {
    case DictationShortcutTarget::focused:
        return Target::focused;
    case DictationShortcutTarget::title:
        return Target::title;
    case DictationShortcutTarget::note:
        return Target::note;
    }
    return std::nullopt;
}

int ControllerEntryDictation::successfulLocalInsertions() const
{
    return m_controller.successfulLocalInsertions();
}

QString ControllerEntryDictation::focusedShortcutText() const
{
    return m_controller.shortcut(DictationShortcutTarget::focused).display();
}

void ControllerEntryDictation::toggleDictation(const QString& editorIdentifier)
{
    m_controller.toggleDictation(editorIdentifier);
}

std::optional<QString> ControllerEntryDictation::keyWindowTarget() const
{
    QWidget* field = m_controller.editor(QApplication::activeWindow());
    if (!field)
        return std::nullopt;
    // A field without an object name gives an empty string, not nullopt.
    return field->objectName();
}

QWidget* ControllerEntryDictation::makeMicrophonePicker(const QString& identifier, QWidget* parent)
{
    return new MicrophoneInputPicker(m_controller.localSpeech().microphones(), true, identifier, parent);
}

QWidget* ControllerEntryDictation::makeRecoveryCard(const QString& message, std::function<void()> retry,
                                                    std::function<void()> configure, QWidget* parent)
{
    LocalDictation& speech = m_controller.localSpeech();
    return new DictationRecoveryView(speech, speech.microphones(), message, std::move(retry), std::move(configure), parent);
}

QWidget* ControllerEntryDictation::makeSettings(QWidget* parent)
{
    return new LocalDictationSettings(m_controller.localSpeech(), parent);
}

} // namespace kavel
