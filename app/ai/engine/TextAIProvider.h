#pragma once

#include <QString>

#include <array>
#include <optional>

namespace kavel {

// Where AI requests run: the cloud engine with the user's own key, or the on-device model.
enum class TextAIProvider { openai, local };

inline constexpr std::array<TextAIProvider, 2> allTextAIProviders{TextAIProvider::openai, TextAIProvider::local};

// "openai" or "local", as kept in the defaults.
QString toText(TextAIProvider provider);
// Exact match only: "OpenAI" names no provider.
std::optional<TextAIProvider> textAIProviderFromText(QStringView text);

// The cloud model of the requests; `luna6` is the default.
enum class OpenAITextModel { luna6, luna56 };

inline constexpr std::array<OpenAITextModel, 2> allOpenAITextModels{OpenAITextModel::luna6, OpenAITextModel::luna56};

// The model identifier sent to the service and kept in the defaults.
QString toText(OpenAITextModel model);
std::optional<OpenAITextModel> openAITextModelFromText(QStringView text);
// The name shown as it is ("GPT-6 Luna").
QString label(OpenAITextModel model);

} // namespace kavel
