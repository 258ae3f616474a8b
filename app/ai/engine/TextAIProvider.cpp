#include "ai/engine/TextAIProvider.h"

namespace kavel {

QString toText(TextAIProvider provider)
{
    switch (provider) {
    case TextAIProvider::openai: return QStringLiteral("openai");
    case TextAIProvider::local: return QStringLiteral("local");
    }
    return {};
}

std::optional<TextAIProvider> textAIProviderFromText(QStringView text)
{
    for (TextAIProvider p : allTextAIProviders) {
        if (text == toText(p))
            return p;
    }
    return std::nullopt;
}

QString toText(OpenAITextModel model)
{
    switch (model) {
    case OpenAITextModel::luna6: return QStringLiteral("gpt-6-luna");
    case OpenAITextModel::luna56: return QStringLiteral("gpt-5.6-luna");
    }
    return {};
}

std::optional<OpenAITextModel> openAITextModelFromText(QStringView text)
{
    for (OpenAITextModel m : allOpenAITextModels) {
        if (text == toText(m))
            return m;
    }
    return std::nullopt;
}

QString label(OpenAITextModel model)
{
    switch (model) {
    case OpenAITextModel::luna6: return QStringLiteral("GPT-6 Luna");
    case OpenAITextModel::luna56: return QStringLiteral("GPT-5.6 Luna");
    }
    return {};
}

} // namespace kavel
