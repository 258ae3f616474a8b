/*
 * Adapts the dictation router and its on-device engine to the interface the companion reads.
 * Status queries, finishing and cancelling go to the engine, while the target field and toggling
 * go to the router. Nothing is cached: each getter asks at the time of the call. The router is
 * held by reference and has to outlive this object.
 */
#include "companion/dictation/ControllerCompanionDictation.h"

#include "dictation/DictationController.h"

#include <QWidget>

namespace kavel {

ControllerCompanionDictation::ControllerCompanionDictation(DictationController& controller, QObject* parent)
    : CompanionDictation(parent), m_controller(controller)
{
    // Either source raises the same signal, which carries no value, so listeners read the getters
    // again.
    connect(&controller, &DictationController::changed, this, &CompanionDictation::changed);
    connect(&controller.localSpeech(), &LocalDictation::changed, this, &CompanionDictation::changed);
}

CompanionDictation::Phase ControllerCompanionDictation::phase() const
{
    // Without a default label the compiler can warn when a phase is added to the engine; a value
    // outside the listed ones falls through to busy.
    switch (m_controller.localSpeech().phase()) {
    case LocalDictation::Phase::idle:
        return Phase::idle;
    case LocalDictation::Phase::recording:
        return Phase::recording;
    case LocalDictation::Phase::downloading:
    case LocalDictation::Phase::preparing:
    case LocalDictation::Phase::removing:
    case LocalDictation::Phase::transcribing:
    case LocalDictation::Phase::cancelling:
    // Not recording yet: the companion sees the recording phase only once the engine itself
    // reports it.
    case LocalDictation::Phase::startingRecording:
        return Phase::busy;
    }
    return Phase::busy;
}

QString ControllerCompanionDictation::phaseLabel() const
{
    return m_controller.localSpeech().phaseLabel();
}

double ControllerCompanionDictation::inputLevel() const
{
    return m_controller.localSpeech().inputLevel();
}

QString ControllerCompanionDictation::recordingSource() const
{
    return m_controller.localSpeech().recordingSource();
}

std::optional<QString> ControllerCompanionDictation::error() const
{
    return m_controller.localSpeech().error();
}

std::optional<QString> ControllerCompanionDictation::recoveredText() const
{
    return m_controller.localSpeech().recoveredText();
}

bool ControllerCompanionDictation::enabled() const
{
    return m_controller.localSpeech().enabled();
}

bool ControllerCompanionDictation::modelReady() const
{
    return m_controller.localSpeech().modelReady();
}

std::optional<QString> ControllerCompanionDictation::activeTarget() const
{
    // Callers must tell no value (no dictation has a target) from a value without a name (a target
    // exists, but its widget is gone).
    if (!m_controller.activeTarget())
        return std::nullopt;
    // A field that went away while its dictation ends still holds the companion's fields.
    const QWidget* field = m_controller.dictatedEditor();
    return field ? field->objectName() : QString();
}

void ControllerCompanionDictation::finish()
{
    m_controller.localSpeech().finish();
}

void ControllerCompanionDictation::cancel()
{
    m_controller.localSpeech().cancel();
}

void ControllerCompanionDictation::toggle(const QString& editorIdentifier)
{
    // Goes to the router because a start needs the field looked up by its identifier; finish and
    // cancel need no field.
    m_controller.toggleDictation(editorIdentifier);
}

} // namespace kavel
