/*
 * Carries one generation from the typed text to published proposals, with at most one retry.
 * `generate` freezes the request and the state to compare against, then queues `startRun`, which
 * asks the controller for an engine. `attempt` sends the request, checks the answer and calls
 * itself again with feedback after a first rejection. Its promise leads to `complete`, which
 * publishes the proposals or hands over to `fail`; each of these paths ends in `finishRun`. A
 * shared `Run` holds the data across the asynchronous steps, and its ticket decides whether the
 * result still counts.
 */
#include "ai/entry/AIEntryRequest.h"
#include "ai/entry/AIEntrySession.h"

#include "ai/engine/AIErrorText.h"
#include "ai/engine/FutureResults.h"
#include "ai/engine/LocalAIController.h"
#include "ai/model/AIContract.h"
#include "ai/model/AIEntryTimeResolver.h"
#include "ai/model/AIValidationError.h"
#include "foundation/core/Unicode.h"
#include "foundation/l10n/AppLocalization.h"
#include "store/WorklogStore.h"
#include "store/WorklogStoreSelection.h"
#include "text-ai/TextAIError.h"

#include <QPointer>
#include <QPromise>

namespace kavel {

namespace {

constexpr int maximumTokens = 2048;
// Counted in graphemes and inclusive: 160 pass, 161 do not.
constexpr qsizetype longestEvent = 160;

using Proposals = std::vector<AIEntryProposal>;

// Whether the event's words stand, in order and whole, among the words of the text.
bool namesEvent(QStringView text, QStringView event)
{
    if (unicode::graphemeCount(event) > longestEvent)
        return false;
    const QStringList eventWords = AIEntryTimeResolver::words(event);
    if (eventWords.isEmpty())
        return false;
    // The spaces around both strings force whole words: "meet" is not found in " meeting notes ",
    // while words at the very start or end of the text still match.
    const QString words = u' ' + AIEntryTimeResolver::words(text).join(u' ') + u' ';
    return words.contains(u' ' + eventWords.join(u' ') + u' ');
}

} // namespace

// What a run carries from its start to its end.
struct AIEntrySession::Run {
    AIEntryRequest request;
    QUuid ticket;
    // `m_task` takes this token too, which is how `cancel` reaches the run.
    CancellationToken cancellation;
    // Compared in `complete` to notice proposals edited during the run.
    Proposals proposalsAtCall;
    // The log as it was at the start; it becomes the baseline even if the store has changed since.
    WorklogDays days;
    // Both pointers turn null if their object is deleted during the run, so they are tested before
    // use in later steps.
    QPointer<WorklogStore> store;
    QPointer<LocalAIController> controller;
    // The retry's feedback and the answer it corrects.
    int attempt = 1;
    std::optional<QString> feedback;
    std::optional<QString> previousResponse;
};

void AIEntrySession::generate(WorklogStore& store, const QString& prompt, Date now, std::optional<Date> selectedDate,
                              LocalAIController& controller)
{
    if (m_busy || unicode::isBlank(m_input))
        return;
    const Date day = store.calendar().startOfDay(selectedDate.value_or(storeSelection(store).selectedDate()));
    auto run = std::make_shared<Run>();
    run->request = AIEntryRequest::make(store, prompt, m_input, now, day);
    run->proposalsAtCall = m_proposals;
    run->days = store.allDays();
    run->store = &store;
    run->controller = &controller;

    // Taken before anything is queued, so a `cancel` from here on makes the run stale.
    m_ticket = QUuid::createUuid();
    run->ticket = m_ticket;
    // Set before returning, so that a second call stops at the guard above although `startRun` has
    // not run yet.
    setBusy(true);
    setError(std::nullopt);
    m_task = run->cancellation;
    // Runs from the event loop after this call has returned; with the session as context, the call
    // is dropped if the session is destroyed first.
    QMetaObject::invokeMethod(this, [this, run] { startRun(run); }, Qt::QueuedConnection);
}

void AIEntrySession::startRun(const std::shared_ptr<Run>& run)
{
    setRequests({});
    // Ends as a cancellation, for which `fail` sets no error text.
    if (!run->controller) {
        fail(run, std::make_exception_ptr(TextAICancelled()));
        return;
    }
    QPointer<AIEntrySession> self(this);
    LocalAIController::Body<Proposals> body = [self, run](LocalTextAIService& engine,
                                                           const CancellationToken& cancellation) {
        // The controller may call the body after the session has gone.
        if (!self)
            return failedFuture<Proposals>(TextAICancelled());
        // One promise serves both attempts: the future is returned at once and finished by
        // whichever attempt ends the run.
        auto promise = std::make_shared<QPromise<Proposals>>();
        promise->start();
        self->attempt(run, engine, cancellation, promise);
        return promise->future();
    };
    whenDone(run->controller->withEngine(std::move(body), run->cancellation), this,
             [this, run](const QFuture<Proposals>& done) { complete(run, done); });
}

void AIEntrySession::attempt(const std::shared_ptr<Run>& run, LocalTextAIService& engine,
                             const CancellationToken& cancellation, const std::shared_ptr<QPromise<Proposals>>& promise)
{
    // The exception alone does not finish the future; without `finish` the run would stay busy.
    const auto end = [promise](std::exception_ptr error) {
        promise->setException(std::move(error));
        promise->finish();
    };
    QString input;
    try {
        input = AIContract::json(run->request.input(run->feedback, run->previousResponse), true);
    } catch (...) {
        end(std::current_exception());
        return;
    }
    // Recorded before sending, so the request is visible while its answer is still awaited.
    std::vector<AIRequestRecord> records = m_requests;
    records.push_back({QUuid::createUuid(), run->request.systemPrompt, input, std::nullopt, std::nullopt});
    setRequests(std::move(records));

    // The controller outlives the session, so the answer is always taken and the engine always
    // released, also when the window has gone meanwhile.
    QPointer<AIEntrySession> self(this);
    whenDone(engine.generateEntries(run->request.systemPrompt, input, maximumTokens, cancellation),
             run->controller.data(), [self, run, &engine, cancellation, promise, end](const QFuture<QString>& answered) {
        if (const std::exception_ptr failure = failureOf(answered)) {
            end(failure);
            return;
        }
        // `self` is tested first because the ticket is read through it.
        if (!self || cancellation.isCancelled() || self->m_ticket != run->ticket) {
            end(std::make_exception_ptr(TextAICancelled()));
            return;
        }
        const QString answer = answered.result();
        // The last record is the one this attempt added; a retry adds its own.
        std::vector<AIRequestRecord> requests = self->m_requests;
        if (!requests.empty())
            requests.back().response = answer;
        self->setRequests(requests);

        AIEntryRequest::Verdict verdict;
        try {
            // A verdict with feedback leads to a retry, but an exception ends the run at once.
            verdict = run->request.check(answer);
        } catch (...) {
            end(std::current_exception());
            return;
        }
        if (!verdict.feedback) {
            promise->addResult(std::move(verdict.proposals));
            promise->finish();
            return;
        }
        if (!requests.empty())
            requests.back().validation = verdict.feedback;
        self->setRequests(std::move(requests));
        // The first rejection puts the feedback and the rejected answer into the next input. A
        // second one finds `attempt` at 2 and falls through to the error, so a run sends at most
        // two requests.
        if (run->attempt == 1) {
            run->attempt = 2;
            run->feedback = verdict.feedback;
            run->previousResponse = answer;
            self->attempt(run, engine, cancellation, promise);
            return;
        }
        end(std::make_exception_ptr(AIValidationError::message(
            l10n(u"Die KI konnte keine zuverlässigen Buchungsvorschläge erzeugen. Es wurde nichts gespeichert. "
                 u"Versuche es erneut oder bearbeite die Eingabe. Details stehen bei den verwendeten Prompts."))));
    });
}

void AIEntrySession::complete(const std::shared_ptr<Run>& run, const QFuture<Proposals>& done)
{
    if (const std::exception_ptr failure = failureOf(done)) {
        fail(run, failure);
        return;
    }
    // An abandoned run that still succeeded ends without proposals or an error.
    if (m_ticket != run->ticket) {
        finishRun();
        return;
    }
    // Publishing now would overwrite edits made during the run or show proposals for a text that
    // is no longer there.
    if (m_input != run->request.text || m_proposals != run->proposalsAtCall) {
        fail(run, std::make_exception_ptr(
                      AIValidationError::message(l10n(u"Die Eingabe wurde inzwischen geändert. Bitte erneut erzeugen."))));
        return;
    }
    Proposals proposals = done.result();
    // Checked in full before anything is published: one event that the text does not name rejects
    // all proposals and leaves the earlier ones in place.
    for (const AIEntryProposal& proposal : proposals) {
        for (const auto* reference : {&proposal.startReference, &proposal.endReference}) {
            if (*reference && !namesEvent(run->request.text, (*reference)->event)) {
                fail(run, std::make_exception_ptr(AIValidationError::message(
                              l10n(u"Der Zeitbezug kommt in deiner Eingabe nicht vor. Bitte formuliere ihn genauer."))));
                return;
            }
        }
    }
    // Baseline and calendar come before `resolveTimes`, since `anchors` looks up each day's blocks
    // with both. If the store has gone, the previous calendar stays.
    publish(m_baseline, run->days, Property::baseline);
    if (run->store)
        publish(m_calendar, run->store->calendar(), Property::calendar);
    publish(m_sourceInput, run->request.text, Property::sourceInput);
    publish(m_selectedDateID, run->request.selectedDate, Property::selectedDateID);
    setProposals(std::move(proposals));
    resolveTimes();
    finishRun();
}

void AIEntrySession::fail(const std::shared_ptr<Run>& run, const std::exception_ptr& failure)
{
    // A stale run must not put its error over the current state, and a cancellation is not
    // reported as an error.
    if (m_ticket == run->ticket && !isCancellation(failure))
        setError(aiErrorText(failure));
    finishRun();
}

// Stale and cancelled runs must come here too, since `generate` refuses to start while `m_busy` is
// set.
void AIEntrySession::finishRun()
{
    setBusy(false);
    m_task.reset();
}

} // namespace kavel
