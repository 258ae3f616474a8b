#pragma once

#include "ai/engine/LocalAIController.h"

namespace kavel {

// The program's AI parts: the on-device engine with its sampling, the model store under the data
// folder, the cloud engine and the key check each on a transport of their own, the key in the
// Secret Service, the shipped model, this computer's hardware.
LocalAIController::Parts applicationAIParts(Defaults& preferences, LocalInferenceGate& gate,
                                            const QString& dataDirectory);

} // namespace kavel
