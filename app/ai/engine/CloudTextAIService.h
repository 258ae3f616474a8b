#pragma once

#include "ai/engine/TextAIProvider.h"
#include "text-ai/LocalTextAIService.h"

namespace kavel {

// A text engine in the cloud: the contract, and the model its next request names.
class CloudTextAIService : public LocalTextAIService {
public:
    virtual void setModel(OpenAITextModel model) = 0;
};

} // namespace kavel
