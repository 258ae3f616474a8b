#pragma once

#include "text-ai/LlamaRuntime.h"

#include <QHash>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>
#include <vector>

struct llama_vocab;

namespace kavel {

// One message of a chat: its role ("system", "user", "assistant") and its text.
struct ChatMessage {
    QString role;
    QString content;
};

// The tokenizer of a loaded model: the vocabulary, special tokens and chat template that its
// GGUF file carries. Holds the model it reads from; safe to use from one thread at a time.
class LocalTokenizer {
public:
    explicit LocalTokenizer(llama::ModelPointer model);
    // The tokenizer of a GGUF file, loading its vocabulary only; throws TextAIError when the file
    // cannot be read.
    static LocalTokenizer loadVocabulary(const QString& path);

    // Each token covers at least one byte of the text, apart from those the tokenizer adds
    // itself with `addSpecialTokens` (a beginning, an end, a leading space marker).
    static constexpr int addedTokensAtMost = 4;
    std::vector<int> encode(const QString& text, bool addSpecialTokens) const;
    std::vector<int> encode(const QByteArray& utf8, bool addSpecialTokens) const;
    QString decode(const std::vector<int>& ids, bool skipSpecialTokens) const;
    std::optional<int> convertTokenToId(const QString& token) const;
    std::optional<QString> convertIdToToken(int id) const;
    std::optional<QString> bosToken() const;
    std::optional<QString> eosToken() const;
    std::optional<int> eosTokenId() const;
    int vocabularySize() const;

    // The model's prompt for these messages through its chat template, ending where the
    // assistant's answer begins. With thinking off, a template that knows a reasoning block gets
    // an empty one. Throws TextAIError when the model has no chat template or one the runtime
    // cannot render.
    std::vector<int> applyChatTemplate(const std::vector<ChatMessage>& messages, bool enableThinking) const;
    // The same prompt as text (UTF-8), before it is tokenized.
    QByteArray chatText(const std::vector<ChatMessage>& messages, bool enableThinking) const;

    // Whether a text's lines may be tokenized one by one and come to the whole text's tokens: a
    // byte-level vocabulary whose pre-tokenizer (Qwen2's) ends a word at every line break that
    // is followed by spaces or tabs and then the next line's text, and no special token holding
    // a line break. The cuts are those line breaks.
    bool tokenizesLinesApart() const;
    // Where a text may be cut into lines for tokenizesLinesApart(): after each line break that
    // only spaces or tabs and then another character than white space (or any non-ASCII byte,
    // which might be one) follow.
    static std::vector<qsizetype> lineCuts(const QByteArray& utf8);

    const llama_vocab* vocabulary() const { return m_vocabulary; }
    const llama::ModelPointer& model() const { return m_model; }

private:
    llama::ModelPointer m_model;
    const llama_vocab* m_vocabulary;
    // Token texts to ids, built at the first lookup.
    mutable std::shared_ptr<QHash<QByteArray, int>> m_ids;
};

// Finds the model file the runtime loads in a downloaded model folder. The folder must be a local
// file URL holding `fileName` (the descriptor's GGUF, which carries vocabulary and chat template);
// otherwise this throws TextAIError("The local tokenizer files are missing. Download the model
// first.") before anything is read.
struct LocalTokenizerLoader {
    static QString modelFile(const QUrl& folder, const QString& fileName);
};

} // namespace kavel
