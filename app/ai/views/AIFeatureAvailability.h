#pragma once

#include "capture/quick/QuickCaptureAI.h"
#include "workflows/model/AIAvailability.h"

namespace kavel {

class LocalAIController;

// What the main window's header reads of the AI controller, following its changes.
class ControllerEntryAvailability final : public AIAvailability {
    Q_OBJECT
public:
    explicit ControllerEntryAvailability(LocalAIController& controller, QObject* parent = nullptr);

    bool canOpenFeatures() const override;
    bool busy() const override;
    QString availabilityHint() const override;

private:
    LocalAIController& m_controller;
};

// What the quick-capture panel asks of the AI controller.
QuickCaptureAI quickCaptureAI(LocalAIController& controller);

} // namespace kavel
