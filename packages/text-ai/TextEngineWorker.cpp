#include "text-ai/TextEngineWorker.h"

#include "foundation/core/Unicode.h"
#include "foundation/l10n/AppLocalization.h"
#include "text-ai/EntryOutputGrammar.h"
#include "text-ai/TextAIError.h"

#include <llama.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace kavel {

namespace {

// Room for the longest input and the longest answer.
constexpr int contextTokens = TextEngine::inputLimit + TextEngine::answerCeiling;
constexpr int batchTokens = 512;
// Progress is reported every this many tokens (or entry fragments).
constexpr int progressInterval = 32;
// Penalties look back this far.
constexpr int penaltyWindow = 20;
// The likeliest tokens an entry step tries against the grammar before all others.
constexpr size_t favourites = 8;
// Room for a token's text that nearly every token fits; a longer one is asked for again.
constexpr size_t pieceBytes = 256;

// The text of the token that the grammar reads, special tokens spelled out, however long: in
// `buffer`, which grows to fit.
QByteArrayView pieceOf(const llama_vocab* vocabulary, llama_token id, std::vector<char>& buffer)
{
    int length = llama_token_to_piece(vocabulary, id, buffer.data(), int(buffer.size()), 0, true);
    if (length < 0) {
        buffer.resize(size_t(-length));
        length = llama_token_to_piece(vocabulary, id, buffer.data(), int(buffer.size()), 0, true);
    }
    return QByteArrayView(buffer.data(), std::max(length, 0));
}

TextAIError notReady()
{
    return TextAIError::message(l10n(u"The AI model is not ready."));
}

} // namespace

TextEngine::Worker::Worker(QString modelFile, int threads)
    : m_modelFile(std::move(modelFile)), m_threads(threads), m_context(new QObject)
{
    m_thread.setObjectName(QStringLiteral("TextEngine"));
    m_context->moveToThread(&m_thread);
    QObject::connect(&m_thread, &QThread::finished, m_context, &QObject::deleteLater);
    m_thread.start();
}

TextEngine::Worker::~Worker()
{
    m_stopping.store(true);
    m_thread.quit();
    m_thread.wait();
    // The thread has ended: nothing else can reach the llama objects now.
    m_tokenizer.reset();
    m_llama.reset();
    m_model.reset();
}

bool TextEngine::Worker::cancelled() const
{
    return m_stopping.load() || m_cancellation.isCancelled();
}

void TextEngine::Worker::throwIfCancelled() const
{
    if (cancelled())
        throw TextAICancelled();
}

bool TextEngine::Worker::abortRequested(void* worker)
{
    return static_cast<const Worker*>(worker)->cancelled();
}

void TextEngine::Worker::load(const QUrl& folder, const CancellationToken& cancellation)
{
    if (m_model)
        return;
    m_cancellation = cancellation;
    throwIfCancelled();
    const QString path = LocalTokenizerLoader::modelFile(folder, m_modelFile);
    llama::ModelPointer model = llama::loadModel(
        path, false, [](float, void* worker) { return !static_cast<const Worker*>(worker)->cancelled(); }, this);
    throwIfCancelled();
    // A file the runtime cannot read is of no use: the user removes the model with the AI model
    // card's button and downloads it again.
    if (!model)
        throw TextAIError::message(l10n(u"The local AI model could not be loaded. Click “%@”, then download the model again.",
                                        {l10n(u"Modell entfernen")}));

    llama_context_params params = llama_context_default_params();
    params.n_ctx = contextTokens;
    params.n_batch = batchTokens;
    params.n_ubatch = batchTokens;
    params.n_seq_max = 1;
    params.n_threads = m_threads;
    params.n_threads_batch = params.n_threads;
    params.abort_callback = &Worker::abortRequested;
    params.abort_callback_data = this;
    params.no_perf = true;
    llama::ContextPointer context(llama_init_from_model(model.get(), params));
    // The model has loaded, so its file is sound: what a context lacks is memory.
    if (!context)
        throw TextAIError::message(
            l10n(u"The local AI model could not be started. Close other programs to free memory, then try again."));
    m_tokenizer.emplace(model);
    m_linesApart = m_tokenizer->tokenizesLinesApart();
    m_addedTokens = int(m_tokenizer->encode(QByteArray(), true).size());
    m_lineTokens.clear();
    m_llama = std::move(context);
    m_model = std::move(model);
}

ChatPrompt TextEngine::Worker::chatText(const QString& prompt, const QString& input) const
{
    return m_tokenizer->chatText({{QStringLiteral("system"), prompt}, {QStringLiteral("user"), input}}, false);
}

std::vector<int> TextEngine::Worker::chatInput(const QString& prompt, const QString& input) const
{
    return m_tokenizer->encode(chatText(prompt, input));
}

int TextEngine::Worker::tokenCount(const QString& prompt, const QString& input)
{
    if (!m_model)
        throw TextAIError::message(l10n(u"Download the AI model first."));
    return int(chatInput(prompt, input).size());
}

bool TextEngine::Worker::fitsWithin(const QString& prompt, const QString& input, int budget)
{
    if (!m_model)
        throw TextAIError::message(l10n(u"Download the AI model first."));
    // Rendering the template is cheap, tokenizing is not: a text with fewer bytes than the budget
    // leaves room for the few tokens the tokenizer adds of its own, since every other token
    // covers at least one byte.
    const ChatPrompt text = chatText(prompt, input);
    if (text.text.size() + LocalTokenizer::addedTokensAtMost <= budget)
        return true;
    // A request is measured again and again as it grows by a few lines: only its new lines are
    // tokenized where lines tokenize as in the whole text.
    const int count = m_linesApart ? countByLines(text) : int(m_tokenizer->encode(text).size());
    return count <= budget;
}

int TextEngine::Worker::countByLines(const ChatPrompt& text)
{
    // Lines seen are few compared with what they are counted in; the memory stays bounded.
    constexpr qsizetype linesKept = 50'000;
    if (m_lineTokens.size() > linesKept)
        m_lineTokens.clear();
    int count = m_addedTokens;
    // Each piece is tokenized on its own, the contents without control tokens: a line is known by
    // its text and the way it was read.
    for (const ChatPrompt::Piece& piece : text.pieces()) {
        const QByteArray part = text.text.sliced(piece.start, piece.end - piece.start);
        qsizetype start = 0;
        std::vector<qsizetype> cuts = LocalTokenizer::lineCuts(part);
        cuts.push_back(part.size());
        for (const qsizetype cut : cuts) {
            const QByteArray line = (piece.plain ? 'p' : 't') + part.sliced(start, cut - start);
            start = cut;
            auto known = m_lineTokens.constFind(line);
            if (known == m_lineTokens.constEnd())
                known = m_lineTokens.insert(line, int(m_tokenizer->encode(line.sliced(1), false, !piece.plain).size()));
            count += *known;
        }
    }
    return count;
}

void TextEngine::Worker::decode(std::vector<int> tokens)
{
    for (size_t start = 0; start < tokens.size(); start += batchTokens) {
        throwIfCancelled();
        const int count = int(std::min<size_t>(batchTokens, tokens.size() - start));
        const int result = llama_decode(m_llama.get(), llama_batch_get_one(tokens.data() + start, count));
        throwIfCancelled();
        if (result != 0)
            throw TextAIError::message(l10n(u"The local generation stopped before completion."));
    }
}

QString TextEngine::Worker::generate(const Request& request, const Sampling& sampling)
{
    if (!m_model)
        throw notReady();
    m_cancellation = request.cancellation;
    throwIfCancelled();
    const std::vector<int> input = chatInput(request.prompt, request.input);
    if (int(input.size()) > inputLimit)
        throw TextAIError::contextTooLong();

    const llama_vocab* vocabulary = m_tokenizer->vocabulary();
    const int vocabularySize = llama_vocab_n_tokens(vocabulary);
    // The presence penalty only lowers tokens among the last 20 produced, so the k tokens a
    // greedy or top-k choice keeps after it are among the k + 20 best before it: the chain is
    // handed just those, with the penalty applied here, instead of the whole vocabulary.
    const bool greedy = sampling.temperature <= 0;
    const float presence = sampling.presencePenalty.value_or(0.0f);
    const size_t kept = greedy ? 1 : size_t(sampling.topK);
    const bool narrowed = presence >= 0 && kept > 0;
    const size_t poolSize = kept + (presence > 0 ? size_t(penaltyWindow) : 0);
    llama::SamplerPointer chain(llama_sampler_chain_init(llama_sampler_chain_default_params()));
    if (sampling.presencePenalty && !narrowed)
        llama_sampler_chain_add(chain.get(), llama_sampler_init_penalties(vocabularySize, penaltyWindow, 1.0f, 0.0f,
                                                                          *sampling.presencePenalty));
    if (greedy) {
        llama_sampler_chain_add(chain.get(), llama_sampler_init_greedy());
    } else {
        if (sampling.topK > 0)
            llama_sampler_chain_add(chain.get(), llama_sampler_init_top_k(sampling.topK));
        llama_sampler_chain_add(chain.get(), llama_sampler_init_top_p(sampling.topP, 1));
        llama_sampler_chain_add(chain.get(), llama_sampler_init_temp(sampling.temperature));
        llama_sampler_chain_add(chain.get(), llama_sampler_init_dist(LLAMA_DEFAULT_SEED));
    }

    llama_memory_clear(llama_get_memory(m_llama.get()), true);
    decode(input);
    std::vector<int> produced;
    std::vector<llama_token_data> pool;
    pool.reserve(poolSize + 1);
    bool stopped = false;
    while (int(produced.size()) < request.maximumTokens) {
        llama_token token = LLAMA_TOKEN_NULL;
        if (narrowed) {
            const float* logits = llama_get_logits_ith(m_llama.get(), -1);
            // The best `poolSize` tokens, in id order; among equals the lower id.
            pool.clear();
            const auto weaker = [](const llama_token_data& a, const llama_token_data& b) {
                return a.logit < b.logit || (a.logit == b.logit && a.id > b.id);
            };
            size_t weakest = 0;
            for (llama_token id = 0; id < vocabularySize; ++id) {
                if (pool.size() < poolSize) {
                    pool.push_back({id, logits[id], 0.0f});
                    if (pool.size() == poolSize)
                        weakest = size_t(std::min_element(pool.begin(), pool.end(), weaker) - pool.begin());
                } else if (logits[id] > pool[weakest].logit) {
                    pool[weakest] = {id, logits[id], 0.0f};
                    weakest = size_t(std::min_element(pool.begin(), pool.end(), weaker) - pool.begin());
                }
            }
            std::sort(pool.begin(), pool.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
            const size_t recent = std::min(produced.size(), size_t(penaltyWindow));
            for (llama_token_data& candidate : pool) {
                if (presence > 0 && std::find(produced.end() - qsizetype(recent), produced.end(), candidate.id) != produced.end())
                    candidate.logit -= presence;
            }
            llama_token_data_array array{pool.data(), pool.size(), -1, false};
            llama_sampler_apply(chain.get(), &array);
            if (array.selected < 0 || size_t(array.selected) >= array.size)
                throw TextAIError::message(l10n(u"The local generation stopped before completion."));
            token = array.data[array.selected].id;
            llama_sampler_accept(chain.get(), token);
        } else {
            token = llama_sampler_sample(chain.get(), m_llama.get(), -1);
        }
        if (llama_vocab_is_eog(vocabulary, token)) {
            stopped = true;
            break;
        }
        produced.push_back(token);
        if (request.onProgress && produced.size() % progressInterval == 0)
            request.onProgress(m_tokenizer->decode(produced, false));
        decode({token});
    }
    throwIfCancelled();
    if (!stopped)
        throw TextAIError::outputLimit();
    const QString answer = m_tokenizer->decode(produced, false);
    if (unicode::isBlank(answer))
        throw TextAIError::message(l10n(u"The model returned no answer. Try a more specific request."));
    return answer;
}

QString TextEngine::Worker::generateEntries(const Request& request)
{
    if (!m_model)
        throw notReady();
    m_cancellation = request.cancellation;
    throwIfCancelled();
    const QString grammarText = EntryOutputGrammar::make(request.input);
    const llama_vocab* vocabulary = m_tokenizer->vocabulary();
    const int vocabularySize = llama_vocab_n_tokens(vocabulary);
    if (vocabularySize <= 0 || !m_tokenizer->eosTokenId())
        throw TextAIError::message(l10n(u"The local tokenizer cannot constrain entry output."));
    llama::SamplerPointer grammar(llama_sampler_init_grammar(vocabulary, grammarText.toUtf8().constData(), "root"));
    if (!grammar)
        throw TextAIError::message(l10n(u"The local entry grammar is not ready."));
    const std::vector<int> input = chatInput(request.prompt, request.input);
    if (int(input.size()) > inputLimit)
        throw TextAIError::contextTooLong();

    llama_memory_clear(llama_get_memory(m_llama.get()), true);
    decode(input);

    const auto allows = [&](llama_token token, float logit) {
        llama_token_data candidate{token, logit, 0.0f};
        llama_token_data_array one{&candidate, 1, -1, false};
        llama_sampler_apply(grammar.get(), &one);
        return candidate.logit != -std::numeric_limits<float>::infinity();
    };
    if (!m_leadingBytes)
        m_leadingBytes = leadingBytes(vocabulary);
    const LeadingBytes& lead = *m_leadingBytes;
    std::vector<llama_token_data> candidates;
    candidates.reserve(static_cast<size_t>(vocabularySize));
    QByteArray answer;
    int fragments = 0;
    bool complete = false;
    std::vector<char> piece(pieceBytes);
    for (int step = 0; step < request.maximumTokens; ++step) {
        const float* logits = llama_get_logits_ith(m_llama.get(), -1);
        // Most steps one of the model's favourites fits the grammar: they are tried one by one,
        // best first (the lower id first among equals). Only when all are refused does the step
        // pay for the pass over the whole vocabulary.
        std::array<llama_token, favourites> top;
        top.fill(LLAMA_TOKEN_NULL);
        for (llama_token id = 0; id < vocabularySize; ++id) {
            if (top.back() != LLAMA_TOKEN_NULL && logits[id] <= logits[top.back()])
                continue;
            size_t at = top.size() - 1;
            while (at > 0 && (top[at - 1] == LLAMA_TOKEN_NULL || logits[id] > logits[top[at - 1]])) {
                top[at] = top[at - 1];
                --at;
            }
            top[at] = id;
        }
        llama_token best = LLAMA_TOKEN_NULL;
        for (const llama_token candidate : top) {
            if (candidate != LLAMA_TOKEN_NULL && allows(candidate, logits[candidate])) {
                best = candidate;
                break;
            }
        }
        if (best == LLAMA_TOKEN_NULL) {
            // Only tokens whose first byte may come next can fit: the grammar is asked about
            // every byte once, then about the tokens that begin with one it allows (and those
            // it must always judge itself, like the end of the answer).
            std::array<llama_token_data, 256> probes{};
            size_t probeCount = 0;
            std::array<bool, 256> open{};
            for (size_t byte = 0; byte < open.size(); ++byte) {
                if (lead.single[byte] == LLAMA_TOKEN_NULL)
                    open[byte] = true; // no token to ask about: the byte's tokens are all judged
                else
                    probes[probeCount++] = {lead.single[byte], 0.0f, 0.0f};
            }
            llama_token_data_array asked{probes.data(), probeCount, -1, false};
            llama_sampler_apply(grammar.get(), &asked);
            for (size_t i = 0; i < asked.size; ++i) {
                if (asked.data[i].logit != -std::numeric_limits<float>::infinity())
                    open[size_t(lead.ofToken[size_t(asked.data[i].id)])] = true;
            }
            candidates.clear();
            for (llama_token id = 0; id < vocabularySize; ++id) {
                const std::int16_t first = lead.ofToken[size_t(id)];
                if (first == LeadingBytes::always || (first >= 0 && open[size_t(first)]))
                    candidates.push_back({id, logits[id], 0.0f});
            }
            llama_token_data_array all{candidates.data(), candidates.size(), -1, false};
            llama_sampler_apply(grammar.get(), &all);
            float bestLogit = -std::numeric_limits<float>::infinity();
            for (size_t i = 0; i < all.size; ++i) {
                if (all.data[i].logit > bestLogit) {
                    bestLogit = all.data[i].logit;
                    best = all.data[i].id;
                }
            }
            if (best == LLAMA_TOKEN_NULL)
                throw TextAIError::message(l10n(u"The local generation stopped before completion."));
        }
        if (llama_vocab_is_eog(vocabulary, best)) {
            complete = true;
            break;
        }
        llama_sampler_accept(grammar.get(), best);
        answer.append(pieceOf(vocabulary, best, piece));
        ++fragments;
        if (request.onProgress && fragments % progressInterval == 0)
            request.onProgress(QString::fromUtf8(answer));
        throwIfCancelled();
        decode({best});
    }
    throwIfCancelled();
    // The budget may end just as the answer is whole: then the grammar allows only its end.
    if (!complete) {
        const llama_token end = *m_tokenizer->eosTokenId();
        if (!allows(end, 0.0f))
            throw TextAIError::outputLimit();
    }
    const QString text = QString::fromUtf8(answer);
    if (request.onProgress)
        request.onProgress(text);
    return text;
}

TextEngine::Worker::LeadingBytes TextEngine::Worker::leadingBytes(const llama_vocab* vocabulary)
{
    LeadingBytes lead;
    lead.single.fill(LLAMA_TOKEN_NULL);
    const int size = llama_vocab_n_tokens(vocabulary);
    lead.ofToken.resize(size_t(std::max(size, 0)), LeadingBytes::empty);
    std::vector<char> buffer(pieceBytes);
    for (llama_token id = 0; id < size; ++id) {
        const QByteArrayView piece = pieceOf(vocabulary, id, buffer);
        if (llama_vocab_is_eog(vocabulary, id)) {
            lead.ofToken[size_t(id)] = LeadingBytes::always;
        } else if (!piece.isEmpty()) {
            const auto first = static_cast<unsigned char>(piece[0]);
            lead.ofToken[size_t(id)] = first;
            if (piece.size() == 1 && lead.single[first] == LLAMA_TOKEN_NULL)
                lead.single[first] = id;
        }
    }
    return lead;
}

void TextEngine::Worker::unload()
{
    m_leadingBytes.reset();
    m_lineTokens.clear();
    m_tokenizer.reset();
    m_llama.reset();
    m_model.reset();
}

} // namespace kavel
