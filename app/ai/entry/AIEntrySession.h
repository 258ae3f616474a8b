#pragma once

#include "ai/model/AIEntryProposal.h"
#include "ai/model/AIEntryTimeAnchor.h"
#include "ai/model/AIRequestRecord.h"
#include "domain/models/TimeBlock.h"
#include "foundation/core/Calendar.h"
#include "foundation/core/CancellationToken.h"

#include <QFuture>
#include <QObject>
#include <QPromise>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kavel {

class LocalAIController;
class LocalTextAIService;
class WorklogStore;

// The model object behind one AI entry window: the text the user wrote or dictated, at most one
// generation at a time, the proposals it gave with the log as it was when they were made (the
// baseline), the requests of the latest run and one error text. Nothing here writes to the log;
// the window applies the proposals through the store.
//
// Lives on the GUI thread. `changed` names the property and follows only real changes, except
// for `requests`, which notifies on every assignment.
class AIEntrySession final : public QObject {
    Q_OBJECT
public:
    enum class Property { input, proposals, baseline, busy, requests, sourceInput, selectedDateID, error, calendar };

    // Asks whether unapplied work may be discarded ("Buchungsvorschläge verwerfen?"); true for
    // "Verwerfen". The window shows the alert.
    using DiscardQuestion = std::function<bool()>;

    explicit AIEntrySession(QObject* parent = nullptr);
    ~AIEntrySession() override;

    const QString& input() const { return m_input; }
    const std::vector<AIEntryProposal>& proposals() const { return m_proposals; }
    const WorklogDays& baseline() const { return m_baseline; }
    bool busy() const { return m_busy; }
    const std::vector<AIRequestRecord>& requests() const { return m_requests; }
    const QString& sourceInput() const { return m_sourceInput; }
    const QString& selectedDateID() const { return m_selectedDateID; }
    const std::optional<QString>& error() const { return m_error; }
    const Calendar& calendar() const { return m_calendar; }
    const QUuid& ticket() const { return m_ticket; }

    void setInput(const QString& input);
    void setProposals(std::vector<AIEntryProposal> proposals);
    void setError(std::optional<QString> error);
    void setDiscardQuestion(DiscardQuestion question) { m_discardQuestion = std::move(question); }

    // Starts a run with the chosen engine; returns at once. Nothing while a run is going or when
    // the input is blank. `selectedDate` none: the store's selected day.
    void generate(WorklogStore& store, const QString& prompt, Date now, std::optional<Date> selectedDate,
                  LocalAIController& controller);
    // Abandons the running generation: a new ticket, and the task is told to stop. `busy` stays
    // until the task has ended.
    void cancel();

    // Fills in the clocks of every boundary tied to an event, from the baseline's blocks.
    void resolveTimes();
    // The baseline's blocks of the proposal's day that its boundaries may be tied to.
    std::vector<AIEntryTimeAnchor> anchors(const AIEntryProposal& proposal) const;
    // Moves a proposal to another day: its chosen anchors are dropped and its times resolved anew.
    void changeDate(const QUuid& id, const QString& date);
    // Whether the window may close or discard the proposals; asks when work would be lost, and
    // abandons a running generation when the user discards.
    bool mayClose();

Q_SIGNALS:
    void changed(kavel::AIEntrySession::Property property);

private:
    struct Run;

    void startRun(const std::shared_ptr<Run>& run);
    void attempt(const std::shared_ptr<Run>& run, LocalTextAIService& engine, const CancellationToken& cancellation,
                 const std::shared_ptr<QPromise<std::vector<AIEntryProposal>>>& promise);
    void complete(const std::shared_ptr<Run>& run, const QFuture<std::vector<AIEntryProposal>>& done);
    void fail(const std::shared_ptr<Run>& run, const std::exception_ptr& failure);
    void finishRun();
    void setBusy(bool busy);
    void setRequests(std::vector<AIRequestRecord> requests);
    void setProposal(std::size_t index, AIEntryProposal proposal);

    template <typename T>
    void publish(T& field, T value, Property property)
    {
        if (field == value)
            return;
        field = std::move(value);
        Q_EMIT changed(property);
    }

    QString m_input;
    std::vector<AIEntryProposal> m_proposals;
    WorklogDays m_baseline;
    bool m_busy = false;
    std::vector<AIRequestRecord> m_requests;
    QString m_sourceInput;
    QString m_selectedDateID;
    std::optional<QString> m_error;
    Calendar m_calendar;
    std::optional<CancellationToken> m_task;
    QUuid m_ticket = QUuid::createUuid();
    DiscardQuestion m_discardQuestion;
};

} // namespace kavel
