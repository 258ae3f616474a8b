/*
 * Holds the state of an entry session and fills in the clocks of proposals whose start or end is
 * tied to an event of the log. Setters store a value and emit `changed`; `changeDate` edits one
 * proposal and then has `resolveTimes` work through the whole list. That pass takes each day's
 * blocks from `m_baseline` through `anchors` and writes results back through `setProposal`, so the
 * baseline and calendar must be in place before it runs. `m_ticket` marks the current run, and
 * replacing it makes an older run's result stale.
 */
#include "ai/entry/AIEntrySession.h"

#include "ai/model/AIEntryTimeResolver.h"
#include "domain/features/TimeInput.h"

#include <algorithm>

namespace kavel {

AIEntrySession::AIEntrySession(QObject* parent) : QObject(parent) {}

AIEntrySession::~AIEntrySession()
{
    // A run still going publishes nothing once the session is gone.
    if (m_task)
        m_task->cancel();
}

void AIEntrySession::setInput(const QString& input)
{
    publish(m_input, input, Property::input);
}

void AIEntrySession::setProposals(std::vector<AIEntryProposal> proposals)
{
    publish(m_proposals, std::move(proposals), Property::proposals);
}

// An index past the end is ignored and an equal proposal is not announced, so `resolveTimes` can
// write back each proposal without checking whether it changed.
void AIEntrySession::setProposal(std::size_t index, AIEntryProposal proposal)
{
    if (index >= m_proposals.size() || m_proposals[index] == proposal)
        return;
    m_proposals[index] = std::move(proposal);
    Q_EMIT changed(Property::proposals);
}

void AIEntrySession::setError(std::optional<QString> error)
{
    publish(m_error, std::move(error), Property::error);
}

void AIEntrySession::setBusy(bool busy)
{
    publish(m_busy, busy, Property::busy);
}

void AIEntrySession::setRequests(std::vector<AIRequestRecord> requests)
{
    m_requests = std::move(requests);
    Q_EMIT changed(Property::requests);
}

void AIEntrySession::cancel()
{
    // The new ticket alone is enough to have the answer dropped, even if the engine finishes
    // before it notices the cancelled token.
    m_ticket = QUuid::createUuid();
    if (m_task)
        m_task->cancel();
}

std::vector<AIEntryTimeAnchor> AIEntrySession::anchors(const AIEntryProposal& proposal) const
{
    // A proposal whose date gives no day has no anchors, so its references stay unresolved.
    const std::optional<Date> day = proposal.day(m_calendar);
    if (!day)
        return {};
    const auto blocks = m_baseline.find(*day);
    return AIEntryTimeAnchor::make(blocks == m_baseline.end() ? std::vector<TimeBlock>{} : blocks->second,
                                   proposal.date);
}

void AIEntrySession::changeDate(const QUuid& id, const QString& date)
{
    const auto found = std::find_if(m_proposals.begin(), m_proposals.end(),
                                    [&id](const AIEntryProposal& p) { return p.id == id; });
    if (found == m_proposals.end())
        return;
    // Edited as a copy: changed in place, the element would already equal the new value and
    // `setProposal` would stay silent.
    AIEntryProposal moved = *found;
    moved.date = date;
    // The chosen ID belongs to a block of the old day.
    if (moved.startReference)
        moved.startReference->chosenID.reset();
    if (moved.endReference)
        moved.endReference->chosenID.reset();
    setProposal(std::size_t(found - m_proposals.begin()), std::move(moved));
    // The whole list is resolved again, because the neighbours' bounds depend on which proposals
    // share a date.
    resolveTimes();
}

void AIEntrySession::resolveTimes()
{
    const auto minute = [](const QString& clock) -> std::optional<int> {
        if (const auto parsed = TimeInput::parse(clock))
            return int(*parsed);
        return std::nullopt;
    };
    // A side taken from an event is open until the event is found again, and so is the side that
    // followed from it by the quoted duration.
    for (std::size_t i = 0; i < m_proposals.size(); ++i) {
        AIEntryProposal reset = m_proposals[i];
        if (reset.startReference) {
            reset.start.clear();
            // `durationBoundary` names the side that was computed from the duration. With "end",
            // the end came from the start being cleared here, so it goes too; an end set otherwise
            // stays.
            if (reset.durationBoundary == u"end") {
                reset.end.clear();
                reset.durationBoundary.reset();
            }
        }
        if (reset.endReference) {
            reset.end.clear();
            if (reset.durationBoundary == u"start") {
                reset.start.clear();
                reset.durationBoundary.reset();
            }
        }
        setProposal(i, std::move(reset));
    }
    // The other side of an event's follows from the quoted duration where it is open or was set
    // by it, as it does for a quoted clock.
    const auto follow = [](AIEntryProposal& p, bool fromStart) {
        // A side tied to its own event is left to that event. Otherwise a filled side is
        // overwritten only if the duration had set it: an end of 10:00 the user gave stays when
        // the start is found.
        const bool otherTied = fromStart ? p.endReference.has_value() : p.startReference.has_value();
        const QString& other = fromStart ? p.end : p.start;
        if (!otherTied && (other.isEmpty() || p.durationBoundary == (fromStart ? u"end" : u"start")))
            p.followDuration(fromStart);
    };
    // The first pass goes front to back, so a proposal may be resolved while the next one's start
    // is still open. The second pass repeats the search with the clocks found later in the first.
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < m_proposals.size(); ++i) {
            AIEntryProposal p = m_proposals[i];
            if (!p.startReference && !p.endReference)
                continue;
            const std::vector<AIEntryTimeAnchor> dayAnchors = anchors(p);
            std::optional<int> previousEnd;
            // Neighbours are taken by list position and bound each other only when their dates are
            // equal.
            if (i > 0 && m_proposals[i - 1].date == p.date)
                previousEnd = minute(m_proposals[i - 1].end);
            std::optional<int> nextStart;
            if (i + 1 < m_proposals.size() && m_proposals[i + 1].date == p.date)
                nextStart = minute(m_proposals[i + 1].start);
            const auto edgeTime = [](const AIEntryTimeReference& r, const AIEntryTimeAnchor& a) {
                return r.edge == AIEntryTimeReference::Edge::start ? a.start : a.end;
            };
            if (p.startReference) {
                // The proposal's own end is the nearer limit for its start; the next proposal's
                // start stands in while that end is open.
                std::optional<int> before = minute(p.end);
                if (!before)
                    before = nextStart;
                // Widened by one, so that an event exactly at the previous end stays within the
                // bound: 600 becomes 599. The next start is widened the other way below, 600 to
                // 601.
                const std::optional<int> after = previousEnd ? std::optional<int>(*previousEnd - 1) : std::nullopt;
                if (const auto hit = AIEntryTimeResolver::resolve(*p.startReference, dayAnchors, after, before)) {
                    p.start = edgeTime(*p.startReference, *hit);
                    p.startReference->chosenID = hit->id;
                    follow(p, true);
                }
                setProposal(i, p);
            }
            if (p.endReference) {
                const std::optional<int> before = nextStart ? std::optional<int>(*nextStart + 1) : std::nullopt;
                // `p.start` may have been found just above, so the end is searched from the new
                // start.
                if (const auto hit = AIEntryTimeResolver::resolve(*p.endReference, dayAnchors, minute(p.start), before)) {
                    p.end = edgeTime(*p.endReference, *hit);
                    p.endReference->chosenID = hit->id;
                    follow(p, false);
                }
                setProposal(i, p);
            }
        }
    }
}

bool AIEntrySession::mayClose()
{
    // Input of spaces alone is not empty here and still leads to the question.
    if (!m_busy && m_proposals.empty() && m_input.isEmpty())
        return true;
    // Without a way to ask, nothing is discarded.
    const bool discard = m_discardQuestion && m_discardQuestion();
    if (!discard)
        return false;
    cancel();
    return true;
}

} // namespace kavel
