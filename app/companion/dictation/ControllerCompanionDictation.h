#pragma once

#include "companion/controller/CompanionDictation.h"

namespace kavel {

class DictationController;

// The companion's view of dictation, over the process's dictation router and its on-device
// engine: the companion's fields are dictated into like any other, and its status block shows
// the engine's state.
class ControllerCompanionDictation final : public CompanionDictation {
    Q_OBJECT
public:
    explicit ControllerCompanionDictation(DictationController& controller, QObject* parent = nullptr);

    Phase phase() const override;
    QString phaseLabel() const override;
    double inputLevel() const override;
    QString recordingSource() const override;
    std::optional<QString> error() const override;
    std::optional<QString> recoveredText() const override;
    bool enabled() const override;
    bool modelReady() const override;
    std::optional<QString> activeTarget() const override;

    void finish() override;
    void cancel() override;
    void toggle(const QString& editorIdentifier) override;

private:
    DictationController& m_controller;
};

} // namespace kavel
