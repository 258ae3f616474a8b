#include "ai/engine/ApplicationAI.h"

#include "ai/engine/OpenAICredentials.h"
#include "ai/engine/OpenAITextService.h"
#include "ai/engine/StoreModelFiles.h"
#include "text-ai/ModuleTextEngine.h"

namespace kavel {

LocalAIController::Parts applicationAIParts(Defaults& preferences, LocalInferenceGate& gate,
                                            const QString& dataDirectory)
{
    LocalAIController::Parts parts;
    parts.engine = std::make_shared<ModuleTextEngine>(0.7f, 0.8f, 20, 1.5f);
    parts.requiresModel = true;
    parts.credentials = std::make_shared<OpenAICredentials>(OpenAICredentials::applicationService,
                                                            OpenAICredentials::applicationAccount);
    parts.cloudEngine = std::make_shared<OpenAITextService>(parts.credentials, OpenAITextModel::luna6,
                                                            std::make_shared<OpenAIURLTransport>());
    // Each check on a session of its own, which goes with the check.
    parts.keyValidator = [](const QString& key, OpenAITextModel model, const CancellationToken& cancellation) {
        return OpenAITextService::checkAPIKey(key, model, std::make_shared<OpenAIURLTransport>(), cancellation);
    };
    parts.models = std::make_shared<StoreModelFiles>(ModelStore(ModelStore::defaultRoot(dataDirectory)));
    parts.model = ModelDescriptor::qwen();
    parts.hardware = LocalAIHardware::current();
    parts.gate = &gate;
    parts.preferences = &preferences;
    return parts;
}

} // namespace kavel
