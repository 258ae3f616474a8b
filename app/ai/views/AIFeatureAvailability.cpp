/*
 * Passes questions about the AI's availability on to LocalAIController at the moment they are
 * asked, keeping no copy of the answers.
 */
#include "ai/views/AIFeatureAvailability.h"

#include "ai/engine/LocalAIController.h"

namespace kavel {

ControllerEntryAvailability::ControllerEntryAvailability(LocalAIController& controller, QObject* parent)
    : AIAvailability(parent), m_controller(controller)
{
    connect(&m_controller, &LocalAIController::changed, this, &AIAvailability::changed);
}

bool ControllerEntryAvailability::canOpenFeatures() const
{
    return m_controller.canOpenFeatures();
}

bool ControllerEntryAvailability::busy() const
{
    return m_controller.busy();
}

QString ControllerEntryAvailability::availabilityHint() const
{
    return m_controller.availabilityHint();
}

QuickCaptureAI quickCaptureAI(LocalAIController& controller)
{
    // The callables hold the controller by reference, so they must not be called after it is
    // destroyed. The fourth member stays empty.
    return {[&controller] { return controller.canOpenFeatures(); }, [&controller] { return controller.busy(); },
            [&controller] { return controller.availabilityHint(); }, {}};
}

} // namespace kavel
