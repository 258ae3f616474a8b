#pragma once

#include "ai/model/AIConversationTurn.h"
#include "ai/model/AIEditScope.h"
#include "ai/model/AIRequestRecord.h"
#include "ai/report/AIContextSnapshot.h"
#include "foundation/core/CancellationToken.h"
#include "foundation/core/TextRange.h"

#include <QFuture>
#include <QObject>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <optional>
#include <vector>

namespace kavel {

// The working document of one AI report window: the report text the model wrote and the user
// revised, the snapshot it rests on, its undo history and export marks, and the state of the
// request that runs for it. GUI thread only; `changed` follows every real change of a field.
class LocalAIController;

class AIReportSession final : public QObject {
    Q_OBJECT
public:
    static constexpr std::size_t historyLimit = 100;
    // Counted tokens a request (prompt and input) may take, and the longest answer of a chunk.
    static constexpr int contextBudget = 6144;
    static constexpr int answerLimit = 2048;

    // One undo step: a full copy of the text and the snapshot it rested on.
    struct DraftState {
        QString text;
        std::optional<AIContextSnapshot> context;
    };

    explicit AIReportSession(QObject* parent = nullptr);
    // Stops a running request: nobody is left to see its outcome.
    ~AIReportSession() override;

    const QString& text() const { return m_text; }
    // +1 for every replacement of the text; never goes down.
    std::int64_t revision() const { return m_revision; }
    const std::optional<QString>& exportedText() const { return m_exportedText; }
    const std::optional<std::int64_t>& exportedRevision() const { return m_exportedRevision; }
    const std::optional<AIContextSnapshot>& context() const { return m_context; }
    // The conversation about the current report, oldest first.
    const std::vector<AIConversationTurn>& turns() const { return m_turns; }
    const std::vector<AIRequestRecord>& requests() const { return m_requests; }
    const std::vector<TextRange>& highlights() const { return m_highlights; }
    bool busy() const { return m_busy; }
    const QString& progress() const { return m_progress; }
    const std::optional<QString>& error() const { return m_error; }
    TextRange selection() const { return m_selection; }
    const std::vector<DraftState>& history() const { return m_history; }
    const QUuid& generation() const { return m_generation; }

    // Work that was never exported: a text that is not empty and differs from the last export in
    // text or revision.
    bool dirty() const;

    // Written by the window.
    void setSelection(TextRange selection);
    // Written by the export when saving fails.
    void setError(std::optional<QString> error);

    // Writes a new report from the snapshot's sources with one engine run: the sources packed
    // into chunks whose request fits the budget, each chunk sent once and its answer checked
    // against it, the texts joined with a blank line. Returns at once; nothing happens while
    // busy, without sources or with a blank prompt. The result replaces the text only while this
    // is still the current generation and nothing else changed the text meanwhile.
    void generate(const AIContextSnapshot& context, const QString& prompt, LocalAIController& controller);

    // A question about the report or a request to change part of it, as one model call. The
    // model sees the editable sections (the selection, the whole text with `wholeDocument`, else
    // the paragraphs, narrowed to those naming a reference the request names), the sources that
    // matter and the whole conversation; its edits are applied whole or not at all, and only
    // while this is still the current request. Nothing happens while busy, without a report or
    // with a blank request.
    void converse(const QString& request, const QString& prompt, bool wholeDocument, LocalAIController& controller);

    // The input of one chunk as the model is sent it.
    static QString input(const std::vector<AISource>& chunk, const AIContextSnapshot& snapshot);

    // The user's complete new text; an unchanged text (compared code unit for code unit) is no
    // edit. Allowed while a request runs: the request then finds the revision moved on. With
    // `continuesTyping` the text carries on the run of typing that made the newest step and
    // joins it instead of recording a step of its own; once anything else replaced the text
    // (the model, an undo) it records its own step all the same.
    void manualEdit(const QString& text, bool continuesTyping = false);
    // Back to the newest step; nothing while a request runs or without a step.
    void undo();
    // The current text and revision were exported and read back.
    void exported();
    // Stops the running request: a new generation first, so that whatever it still delivers
    // is dropped, then its cancellation. `busy` clears when the request has ended.
    void cancel();

Q_SIGNALS:
    void changed();

private:
    struct GenerationRun;

    void setProgress(QString progress) { publish(m_progress, std::move(progress)); }
    void appendRequest(AIRequestRecord record);
    void recordResponse(const QString& response);
    void finishConversation(const QUuid& generation, const QString& request, const AIEditScope& scope, bool targeted,
                            const std::vector<QString>& allowed, const QFuture<QString>& outcome);
    void finishGeneration(const QUuid& generation, std::int64_t baseRevision, const AIContextSnapshot& context,
                          const QFuture<QString>& outcome);
    // Records the state before the text is replaced; the oldest step goes beyond the limit.
    void remember();
    template <typename T>
    void publish(T& field, T value)
    {
        if (field == value)
            return;
        field = std::move(value);
        Q_EMIT changed();
    }

    QString m_text;
    std::int64_t m_revision = 0;
    std::optional<QString> m_exportedText;
    std::optional<std::int64_t> m_exportedRevision;
    std::optional<AIContextSnapshot> m_context;
    std::vector<AIConversationTurn> m_turns;
    std::vector<AIRequestRecord> m_requests;
    std::vector<TextRange> m_highlights;
    bool m_busy = false;
    QString m_progress;
    std::optional<QString> m_error;
    TextRange m_selection;
    std::vector<DraftState> m_history;
    // The revision the last manual edit left; a run of typing joins its step only while it holds.
    std::optional<std::int64_t> m_typedRevision;
    std::optional<CancellationToken> m_task;
    QUuid m_generation = QUuid::createUuid();
};

} // namespace kavel
