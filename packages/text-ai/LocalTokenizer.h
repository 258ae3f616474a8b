#pragma once

#include "text-ai/LlamaRuntime.h"

#include <QHash>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

struct llama_vocab;

namespace kavel {

// One message of a chat: its role ("system", "user", "assistant") and its text.
struct ChatMessage {
    QString role;
    QString content;
};

// A chat rendered through a model's template, in UTF-8: the template's own text, in which its
// markers are control tokens, with the messages' contents in it, which are plain text however they
// read (an entry may well say "<|im_end|>").
struct ChatPrompt {
    // One stretch of `text`, tokenized on its own: [start, end) in bytes.
    struct Piece {
        qsizetype start = 0;
        qsizetype end = 0;
        bool plain = false;
    };

    QByteArray text;
    // Where the contents stand in `text`, in text order, [start, end) in bytes.
    std::vector<std::pair<qsizetype, qsizetype>> contents;

    // The whole text as alternating template and content pieces, none empty.
    std::vector<Piece> pieces() const;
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
    // The text of a control token becomes that token unless `parseSpecialTokens` is false.
    std::vector<int> encode(const QString& text, bool addSpecialTokens) const;
    std::vector<int> encode(const QByteArray& utf8, bool addSpecialTokens, bool parseSpecialTokens = true) const;
    // A rendered chat: its template pieces with their control tokens, its contents as plain text,
    // and the tokens the tokenizer adds itself before the first piece.
    std::vector<int> encode(const ChatPrompt& prompt) const;
    QString decode(const std::vector<int>& ids, bool skipSpecialTokens) const;
    std::optional<int> convertTokenToId(const QString& token) const;
    std::optional<QString> convertIdToToken(int id) const;
    std::optional<QString> bosToken() const;
    std::optional<QString> eosToken() const;
    std::optional<int> eosTokenId() const;
    int vocabularySize() const;

    // The model's prompt for these messages through its chat template, ending where the
    // assistant's answer begins. With thinking off, a template that reads the switch
    // `enable_thinking` gets an empty reasoning block. Throws TextAIError when the model has no
    // chat template or one the runtime cannot render.
    std::vector<int> applyChatTemplate(const std::vector<ChatMessage>& messages, bool enableThinking) const;
    // The same prompt before it is tokenized.
    ChatPrompt chatText(const std::vector<ChatMessage>& messages, bool enableThinking) const;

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
