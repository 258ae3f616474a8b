/*
 * Builds a tiny GGUF model by copying the metadata of a vocabulary file, overriding the keys that
 * give its dimensions, and adding freshly filled tensors. Token texts are settled before the
 * biases, because biases are looked up by final text. The tensors' numbers live in a ggml context
 * that the GGUF context only points into, so that context has to last until the file is written.
 */
#include "TextModelWriter.h"

#include <QFile>

#include <ggml.h>
#include <gguf.h>

#include <random>
#include <stdexcept>
#include <vector>

namespace kavel::datagen {

namespace {

constexpr int embedding = 32;
constexpr int feedForward = 64;
// Has to divide `embedding` evenly: 32 / 4 gives 8 values per head. The key/value head count is
// set to the same number, which is why the q, k and v matrices below are all square.
constexpr int heads = 4;

} // namespace

void writeTextModel(const QString& vocabularyPath, const QString& path, const TextModelShape& shape)
{
    // No tensor context is asked for, so only the metadata and the vocabulary are loaded.
    gguf_init_params read{true, nullptr};
    gguf_context* vocabulary = gguf_init_from_file(QFile::encodeName(vocabularyPath).constData(), read);
    if (vocabulary == nullptr)
        throw std::runtime_error("cannot read the vocabulary model " + vocabularyPath.toStdString());
    gguf_context* out = gguf_init_empty();
    gguf_set_kv(out, vocabulary);
    // Three cases: false drops the template even if a text is given, a text replaces it, and an
    // empty text keeps the one copied from the vocabulary.
    if (!shape.chatTemplate)
        gguf_remove_key(out, "tokenizer.chat_template");
    else if (!shape.chatTemplateText.empty())
        gguf_set_val_str(out, "tokenizer.chat_template", shape.chatTemplateText.c_str());
    gguf_set_val_u32(out, "qwen2.block_count", 1);
    gguf_set_val_u32(out, "qwen2.context_length", 8192);
    gguf_set_val_u32(out, "qwen2.embedding_length", embedding);
    gguf_set_val_u32(out, "qwen2.feed_forward_length", feedForward);
    gguf_set_val_u32(out, "qwen2.attention.head_count", heads);
    gguf_set_val_u32(out, "qwen2.attention.head_count_kv", heads);
    gguf_set_val_u32(out, "general.file_type", 0);

    const int64_t tokens = gguf_get_arr_n(vocabulary, gguf_find_key(vocabulary, "tokenizer.ggml.tokens"));
    std::vector<std::string> texts(static_cast<size_t>(tokens));
    for (int64_t id = 0; id < tokens; ++id) {
        const auto renamed = shape.tokenTexts.find(int(id));
        texts[size_t(id)] = renamed != shape.tokenTexts.end()
            ? renamed->second
            : std::string(gguf_get_arr_str(vocabulary, gguf_find_key(vocabulary, "tokenizer.ggml.tokens"), id));
    }
    // The pointers refer into `texts`, which must not change until the call below has copied the
    // strings.
    if (!shape.tokenTexts.empty()) {
        std::vector<const char*> spelled;
        spelled.reserve(texts.size());
        for (const std::string& text : texts)
            spelled.push_back(text.c_str());
        gguf_set_arr_str(out, "tokenizer.ggml.tokens", spelled.data(), spelled.size());
    }
    std::vector<float> bias(size_t(tokens), 0.0f);
    for (int64_t id = 0; id < tokens; ++id) {
        // A renamed token is found by its new text only, and ids that share a text get the same
        // bias.
        const auto it = shape.bias.find(texts[size_t(id)]);
        if (it != shape.bias.end())
            bias[size_t(id)] = it->second;
    }

    std::vector<ggml_context*> contexts;
    if (!shape.vocabularyOnly) {
        // Room for the embedding at 4 bytes a value (half precision needs 2), the output bias, and
        // 64 MiB for the small layer tensors and ggml's own bookkeeping. For 150,000 tokens that
        // is 19.2 MB + 0.6 MB + 64 MiB.
        const size_t bytes = size_t(tokens) * embedding * 4 + size_t(tokens) * 4 + 64 * 1024 * 1024;
        ggml_init_params init{bytes, nullptr, false};
        ggml_context* ctx = ggml_init(init);
        contexts.push_back(ctx);
        std::mt19937 random(shape.randomSeed);
        std::normal_distribution<float> normal(0.0f, 0.5f);
        // Zero rows makes a one-dimensional tensor. A `value` of 0 also marks weights that a seed
        // may randomize, while the norms pass 1 and keep it. Tensors draw from one generator in
        // call order, so reordering the calls changes the weights a seed gives.
        const auto add = [&](const char* tensorName, int64_t columns, int64_t rows, float value) {
            ggml_tensor* t = rows > 0 ? ggml_new_tensor_2d(ctx, GGML_TYPE_F32, columns, rows)
                                      : ggml_new_tensor_1d(ctx, GGML_TYPE_F32, columns);
            ggml_set_name(t, tensorName);
            auto* data = static_cast<float*>(t->data);
            for (int64_t i = 0; i < ggml_nelements(t); ++i)
                data[i] = shape.randomSeed != 0 && value == 0.0f ? normal(random) : value;
            gguf_add_tensor(out, t);
            return data;
        };
        // The embedding, which the output shares, is the model's bulk: half precision keeps each
        // step's reading small.
        ggml_tensor* embeddings = ggml_new_tensor_2d(ctx, GGML_TYPE_F16, embedding, tokens);
        ggml_set_name(embeddings, "token_embd.weight");
        auto* halves = static_cast<ggml_fp16_t*>(embeddings->data);
        for (int64_t i = 0; i < ggml_nelements(embeddings); ++i)
            halves[i] = ggml_fp32_to_fp16(shape.randomSeed != 0 ? normal(random) : 0.0f);
        gguf_add_tensor(out, embeddings);
        add("output_norm.weight", embedding, 0, 1.0f);
        // With a seed this fills the bias with draws that the copy then overwrites; they still
        // advance the generator for the layer's weights.
        float* outputBias = add("output.bias", tokens, 0, 0.0f);
        std::copy(bias.begin(), bias.end(), outputBias);
        add("blk.0.attn_norm.weight", embedding, 0, 1.0f);
        add("blk.0.attn_q.weight", embedding, embedding, 0.0f);
        add("blk.0.attn_k.weight", embedding, embedding, 0.0f);
        add("blk.0.attn_v.weight", embedding, embedding, 0.0f);
        add("blk.0.attn_output.weight", embedding, embedding, 0.0f);
        add("blk.0.ffn_norm.weight", embedding, 0, 1.0f);
        // The first size is the input width: gate and up go from 32 to 64, down goes back from 64
        // to 32.
        add("blk.0.ffn_gate.weight", embedding, feedForward, 0.0f);
        add("blk.0.ffn_up.weight", embedding, feedForward, 0.0f);
        add("blk.0.ffn_down.weight", feedForward, embedding, 0.0f);
    }
    // False writes the tensor data along with the metadata, so the contexts are freed only
    // afterwards, yet before the result is checked, so that a failed write doesn't leak them.
    const bool ok = gguf_write_to_file(out, QFile::encodeName(path).constData(), false);
    for (ggml_context* ctx : contexts)
        ggml_free(ctx);
    gguf_free(out);
    gguf_free(vocabulary);
    if (!ok)
        throw std::runtime_error("cannot write " + path.toStdString());
}

} // namespace kavel::datagen
