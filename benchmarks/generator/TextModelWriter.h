#pragma once

// Small GGUF language models for the engine's tests and benchmarks, written from a vocabulary-only
// Qwen2 model: one layer of 32 dimensions, so that the real runtime answers in milliseconds.
#include <QString>

#include <map>
#include <string>

namespace kavel::datagen {

struct TextModelShape {
    // Output bias per token text (as the vocabulary spells it); the rest get 0. With zero weights
    // the model then always ranks its tokens by this bias alone.
    std::map<std::string, float> bias{};
    // Seeded random weights in place of zeros, for answers that depend on the input.
    unsigned randomSeed = 0;
    bool chatTemplate = true;
    // In place of the vocabulary's chat template, when not empty.
    std::string chatTemplateText{};
    // New texts (spelled as the vocabulary spells them) for some token ids, for tokens the
    // vocabulary lacks; `bias` names them by their new text.
    std::map<int, std::string> tokenTexts{};
    bool vocabularyOnly = false;
};

// Writes the model to `path`; throws std::runtime_error when the vocabulary cannot be read or the
// file cannot be written.
void writeTextModel(const QString& vocabulary, const QString& path, const TextModelShape& shape);

} // namespace kavel::datagen
