#include "text-ai/LocalTokenizer.h"

#include "text-ai/TextAIError.h"

#include "foundation/l10n/AppLocalization.h"

#include <QDir>
#include <QFileInfo>

#include <cstring>

#include <llama.h>

namespace kavel {

LocalTokenizer::LocalTokenizer(llama::ModelPointer model)
    : m_model(std::move(model)), m_vocabulary(llama_model_get_vocab(m_model.get()))
{
}

LocalTokenizer LocalTokenizer::loadVocabulary(const QString& path)
{
    llama::ModelPointer model = llama::loadModel(path, true);
    if (!model)
        throw TextAIError::message(l10n(u"The local model file cannot be read: %@", {QFileInfo(path).fileName()}));
    return LocalTokenizer(std::move(model));
}

std::vector<int> LocalTokenizer::encode(const QString& text, bool addSpecialTokens) const
{
    return encode(text.toUtf8(), addSpecialTokens);
}

std::vector<int> LocalTokenizer::encode(const QByteArray& utf8, bool addSpecialTokens, bool parseSpecialTokens) const
{
    std::vector<llama_token> ids(size_t(utf8.size()) + addedTokensAtMost);
    int count = llama_tokenize(m_vocabulary, utf8.constData(), int(utf8.size()), ids.data(), int(ids.size()),
                               addSpecialTokens, parseSpecialTokens);
    if (count < 0) {
        ids.resize(size_t(-count));
        count = llama_tokenize(m_vocabulary, utf8.constData(), int(utf8.size()), ids.data(), int(ids.size()),
                               addSpecialTokens, parseSpecialTokens);
    }
    ids.resize(size_t(std::max(count, 0)));
    return {ids.begin(), ids.end()};
}

std::vector<int> LocalTokenizer::encode(const ChatPrompt& prompt) const
{
    std::vector<int> ids = encode(QByteArray(), true);
    for (const ChatPrompt::Piece& piece : prompt.pieces()) {
        const std::vector<int> piecesIds =
            encode(prompt.text.sliced(piece.start, piece.end - piece.start), false, !piece.plain);
        ids.insert(ids.end(), piecesIds.begin(), piecesIds.end());
    }
    return ids;
}

std::vector<ChatPrompt::Piece> ChatPrompt::pieces() const
{
    std::vector<Piece> out;
    qsizetype at = 0;
    const auto add = [&](qsizetype start, qsizetype end, bool plain) {
        if (end > start)
            out.push_back({start, end, plain});
    };
    for (const auto& [start, end] : contents) {
        add(at, start, false);
        add(start, end, true);
        at = end;
    }
    add(at, text.size(), false);
    return out;
}

QString LocalTokenizer::decode(const std::vector<int>& ids, bool skipSpecialTokens) const
{
    if (ids.empty())
        return {};
    const std::vector<llama_token> tokens(ids.begin(), ids.end());
    QByteArray text(qsizetype(tokens.size()) * 8, Qt::Uninitialized);
    int length = llama_detokenize(m_vocabulary, tokens.data(), int(tokens.size()), text.data(), int(text.size()),
                                  false, !skipSpecialTokens);
    if (length < 0) {
        text.resize(-length);
        length = llama_detokenize(m_vocabulary, tokens.data(), int(tokens.size()), text.data(), int(text.size()),
                                  false, !skipSpecialTokens);
    }
    text.resize(std::max(length, 0));
    return QString::fromUtf8(text);
}

std::optional<int> LocalTokenizer::convertTokenToId(const QString& token) const
{
    if (!m_ids) {
        auto ids = std::make_shared<QHash<QByteArray, int>>();
        const int size = vocabularySize();
        ids->reserve(size);
        for (int id = 0; id < size; ++id)
            ids->insert(QByteArray(llama_vocab_get_text(m_vocabulary, id)), id);
        m_ids = std::move(ids);
    }
    const auto it = m_ids->constFind(token.toUtf8());
    if (it == m_ids->constEnd())
        return std::nullopt;
    return *it;
}

std::optional<QString> LocalTokenizer::convertIdToToken(int id) const
{
    if (id < 0 || id >= vocabularySize())
        return std::nullopt;
    return QString::fromUtf8(llama_vocab_get_text(m_vocabulary, id));
}

std::optional<QString> LocalTokenizer::bosToken() const
{
    const llama_token id = llama_vocab_bos(m_vocabulary);
    return id == LLAMA_TOKEN_NULL ? std::nullopt : convertIdToToken(id);
}

std::optional<QString> LocalTokenizer::eosToken() const
{
    const std::optional<int> id = eosTokenId();
    return id ? convertIdToToken(*id) : std::nullopt;
}

std::optional<int> LocalTokenizer::eosTokenId() const
{
    const llama_token id = llama_vocab_eos(m_vocabulary);
    if (id == LLAMA_TOKEN_NULL)
        return std::nullopt;
    return id;
}

int LocalTokenizer::vocabularySize() const
{
    return llama_vocab_n_tokens(m_vocabulary);
}

std::vector<int> LocalTokenizer::applyChatTemplate(const std::vector<ChatMessage>& messages, bool enableThinking) const
{
    return encode(chatText(messages, enableThinking));
}

namespace {

// Stands for message `index` while the template is rendered: a byte no template writes and the
// runtime keeps as it is, so that only the template's own text surrounds it.
constexpr char slotMark = '\x1A';

QByteArray slot(size_t index)
{
    return slotMark + QByteArray::number(qulonglong(index)) + slotMark;
}

} // namespace

ChatPrompt LocalTokenizer::chatText(const std::vector<ChatMessage>& messages, bool enableThinking) const
{
    const char* chatTemplate = llama_model_chat_template(m_model.get(), nullptr);
    if (chatTemplate == nullptr)
        throw TextAIError::message(l10n(u"The local model has no chat template."));
    // The template is rendered around a placeholder for each content, so that the contents never
    // go through the tokenizer's parsing of control tokens.
    std::vector<QByteArray> texts;
    std::vector<QByteArray> contents;
    std::vector<llama_chat_message> chat;
    texts.reserve(messages.size() * 2);
    for (size_t i = 0; i < messages.size(); ++i) {
        texts.push_back(messages[i].role.toUtf8());
        texts.push_back(slot(i));
        contents.push_back(messages[i].content.toUtf8());
    }
    for (size_t i = 0; i < messages.size(); ++i)
        chat.push_back({texts[2 * i].constData(), texts[2 * i + 1].constData()});

    qsizetype capacity = 256;
    for (const QByteArray& text : texts)
        capacity += 2 * text.size();
    QByteArray rendered(capacity, Qt::Uninitialized);
    int length = llama_chat_apply_template(chatTemplate, chat.data(), chat.size(), true, rendered.data(), int(rendered.size()));
    if (length > rendered.size()) {
        rendered.resize(length);
        length = llama_chat_apply_template(chatTemplate, chat.data(), chat.size(), true, rendered.data(), int(rendered.size()));
    }
    if (length < 0)
        throw TextAIError::message(l10n(u"The local model's chat template is not supported."));
    rendered.resize(length);

    ChatPrompt prompt;
    qsizetype capacityNeeded = rendered.size();
    for (const QByteArray& content : contents)
        capacityNeeded += content.size();
    prompt.text.reserve(capacityNeeded);
    for (qsizetype at = 0; at < rendered.size();) {
        const qsizetype open = rendered.indexOf(slotMark, at);
        const qsizetype close = open < 0 ? -1 : rendered.indexOf(slotMark, open + 1);
        if (close < 0) {
            prompt.text += QByteArrayView(rendered).sliced(at);
            break;
        }
        prompt.text += QByteArrayView(rendered).sliced(at, open - at);
        bool isNumber = false;
        const qulonglong index = rendered.sliced(open + 1, close - open - 1).toULongLong(&isNumber);
        if (!isNumber || index >= contents.size())
            throw TextAIError::message(l10n(u"The local model's chat template is not supported."));
        const qsizetype start = prompt.text.size();
        prompt.text += contents[size_t(index)];
        prompt.contents.emplace_back(start, prompt.text.size());
        at = close + 1;
    }
    // The templates that reason first open the answer with an empty reasoning block when thinking
    // is switched off; the runtime renders no template logic, so the block is added here where the
    // template reads that switch (one that only strips old reasoning from the history does not).
    if (!enableThinking && QByteArray(chatTemplate).contains("enable_thinking"))
        prompt.text += "<think>\n\n</think>\n\n";
    return prompt;
}

bool LocalTokenizer::tokenizesLinesApart() const
{
    if (llama_vocab_type(m_vocabulary) != LLAMA_VOCAB_TYPE_BPE)
        return false;
    // The pre-tokenizer's words: a line break is taken with the white space before it and the
    // line breaks right after it, or with the punctuation before it; nothing else takes one. A
    // break followed by spaces and text thus always ends its word, and BPE merges only within words.
    char preTokenizer[32] = {};
    if (llama_model_meta_val_str(m_model.get(), "tokenizer.ggml.pre", preTokenizer, sizeof preTokenizer) < 0 ||
        qstrcmp(preTokenizer, "qwen2") != 0)
        return false;
    // Special tokens are matched in the whole text before the words are formed.
    const int special = LLAMA_TOKEN_ATTR_CONTROL | LLAMA_TOKEN_ATTR_USER_DEFINED;
    for (int id = 0; id < vocabularySize(); ++id) {
        if ((int(llama_vocab_get_attr(m_vocabulary, id)) & special) && std::strchr(llama_vocab_get_text(m_vocabulary, id), '\n'))
            return false;
    }
    return true;
}

std::vector<qsizetype> LocalTokenizer::lineCuts(const QByteArray& utf8)
{
    std::vector<qsizetype> cuts;
    const qsizetype size = utf8.size();
    for (qsizetype i = 0; i < size; ++i) {
        if (utf8[i] != '\n')
            continue;
        qsizetype next = i + 1;
        while (next < size && (utf8[next] == ' ' || utf8[next] == '\t'))
            ++next;
        if (next == size)
            continue;
        const auto c = static_cast<unsigned char>(utf8[next]);
        if (c >= 0x80 || c == '\n' || c == '\r' || c == '\v' || c == '\f')
            continue;
        cuts.push_back(i + 1);
    }
    return cuts;
}

QString LocalTokenizerLoader::modelFile(const QUrl& folder, const QString& fileName)
{
    const QString missing = l10n(u"The local tokenizer files are missing. Download the model first.");
    if (!folder.isLocalFile() || fileName.isEmpty())
        throw TextAIError::message(missing);
    const QString path = QDir(folder.toLocalFile()).filePath(fileName);
    if (!QFileInfo(path).isFile())
        throw TextAIError::message(missing);
    return path;
}

} // namespace kavel
