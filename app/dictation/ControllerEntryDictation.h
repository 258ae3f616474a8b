/*
 * Forwards questions and commands about dictation to a controller it does not own, and turns that
 * controller's change signals into its own.
 */
#pragma once

#include "ai/entry/EntryDictation.h"

namespace kavel {

class DictationController;

// The AI entry window's view of dictation, over the process's dictation router and its engine.
class ControllerEntryDictation final : public EntryDictation {
    Q_OBJECT
public:
    // Subscribes to the controller and its engine at once, so both must exist by then; the parent,
    // if given, deletes this object.
    explicit ControllerEntryDictation(DictationController& controller, QObject* parent = nullptr);

    Phase phase() const override;
    bool enabled() const override;
    bool isDictating() const override;
    QString phaseLabel() const override;
    double inputLevel() const override;
    double elapsed() const override;
    QString recordingSource() const override;
    std::optional<QString> error() const override;
    bool errorInModelTest() const override;
    std::optional<QString> recoveredText() const override;
    void cancel() override;

    std::optional<Target> activeTarget() const override;
    int successfulLocalInsertions() const override;
    QString focusedShortcutText() const override;
    void toggleDictation(const QString& editorIdentifier) override;
    // The object name of the field the controller finds in the active window, or nullopt when it
    // finds none.
    std::optional<QString> keyWindowTarget() const override;

    QWidget* makeMicrophonePicker(const QString& identifier, QWidget* parent) override;
    QWidget* makeRecoveryCard(const QString& message, std::function<void()> retry, std::function<void()> configure,
                              QWidget* parent) override;
    // The on-device dictation settings over the router's engine.
    QWidget* makeSettings(QWidget* parent) override;

private:
    void follow();

    DictationController& m_controller;
    // The phase last announced through phaseChanged, kept for comparison alone; phase() asks the
    // engine.
    Phase m_phase = Phase::idle;
};

} // namespace kavel
