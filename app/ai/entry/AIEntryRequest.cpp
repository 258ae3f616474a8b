/*
 * Builds the JSON input for a model that turns free text into entries, and checks the answer.
 * make() collects the context once from the store; input() and check() then work from these stored
 * values, without the store. check() returns either proposals or a feedback text, and input() can
 * take such feedback and the earlier answer for another try. Both use the same clock reading, so
 * an answer is measured by the clocks that were offered.
 */
#include "ai/entry/AIEntryRequest.h"

#include "ai/entry/AIEntryContract.h"
#include "ai/model/AIContract.h"
#include "ai/model/AIEntryAnswer.h"
#include "ai/model/AIEntryClockEvidence.h"
#include "ai/model/AIEntryClockReading.h"
#include "ai/model/AIEntryDurationEvidence.h"
#include "ai/model/AIEntryReferences.h"
#include "ai/model/AIEntryTimeResolver.h"
#include "ai/model/AIValidationError.h"
#include "domain/references/ReferenceCodec.h"
#include "domain/references/ReferenceIndex.h"
#include "store/WorklogStore.h"
#include "store/WorklogStoreDayQueries.h"
#include "store/WorklogStoreStatistics.h"

#include <QJsonArray>

namespace kavel {

namespace {

// A person stays a person even if its id is among the project ids; for other kinds the set decides
// between project and tag.
QString role(const WorklogReference& reference, const std::set<QString>& projectIDs)
{
    if (reference.kind == ReferenceKind::person)
        return QStringLiteral("person");
    return projectIDs.contains(reference.id()) ? QStringLiteral("project") : QStringLiteral("tag");
}

template <typename Item>
QJsonArray objects(const std::vector<Item>& items)
{
    QJsonArray array;
    for (const Item& item : items)
        array.append(item.toJson());
    return array;
}

} // namespace

AIEntryRequest AIEntryRequest::make(const WorklogStore& store, const QString& prompt, const QString& text, Date now,
                                    Date day)
{
    const Calendar& calendar = store.calendar();
    AIEntryRequest request;
    request.systemPrompt = prompt + QStringLiteral("\n\n") + AIEntryContract::text();
    request.text = text;
    request.selectedDate = store.dateID(day);
    request.today = store.dateID(now);
    // The relative dates count from now, not from the selected day: with now on 10 March and day
    // on 3 March, yesterday is 9 March.
    request.yesterday = store.dateID(calendar.startOfDay(now, -1));
    request.tomorrow = store.dateID(calendar.startOfDay(now, 1));
    request.timeZone = QString::fromUtf8(calendar.timeZone().id());
    request.projectIDs = storeStatistics(store).statisticsConfiguration().projectTagIDs;

    // The day's blocks serve twice: the references in their titles count as known, and the time
    // anchors are made from them.
    const std::vector<TimeBlock> blocks = storeDayQueries(store).blocks(day);
    std::set<QString> titled;
    for (const TimeBlock& block : blocks) {
        for (const ReferenceCodec::IdentifiedReference& r : ReferenceCodec::identifiedReferences(block.title))
            titled.insert(r.id);
    }
    const QString plain = ReferenceCodec::plainText(text);
    // A reference is offered if its id is in one of the day's titles or its name is mentioned in
    // the text. The others are left out, so the request does not carry the references of all days.
    for (const WorklogReference& reference : ReferenceIndex(store.allDays()).references) {
        if (titled.contains(reference.id()) || AIEntryReferences::mentions(reference.name, plain))
            request.known.push_back(reference);
    }
    request.anchors =
        AIEntryTimeResolver::contextAnchors(text, AIEntryTimeAnchor::make(blocks, request.selectedDate));
    request.clocks = std::make_shared<const AIEntryClockReading>(text);
    return request;
}

QJsonObject AIEntryRequest::input(const std::optional<QString>& feedback,
                                  const std::optional<QString>& previousResponse) const
{
    QJsonArray knownTokens;
    QJsonArray details;
    for (const WorklogReference& reference : known) {
        const QString token = ReferenceCodec::markup(reference);
        knownTokens.append(token);
        details.append(QJsonObject{{QStringLiteral("id"), reference.id()},
                                   {QStringLiteral("token"), token},
                                   {QStringLiteral("role"), role(reference, projectIDs)}});
    }
    // Taken from the text itself, whether or not the reference is known; check() later refuses an
    // answer that loses one of them.
    QJsonArray required;
    for (const WorklogReference& reference : ReferenceCodec::references(text))
        required.append(ReferenceCodec::markup(reference));

    QJsonObject input{
        {QStringLiteral("responseFormat"),
         QStringLiteral("entries: six-column rows [date,title,note,startPhrase,endPhrase,durationPhrase]")},
        {QStringLiteral("text"), text},
        {QStringLiteral("selectedDate"), selectedDate},
        {QStringLiteral("today"), today},
        {QStringLiteral("timeZone"), timeZone},
        {QStringLiteral("knownReferences"), knownTokens},
        {QStringLiteral("availableTimeAnchors"), objects(anchors)},
        {QStringLiteral("clockPhrases"),
         objects(clocks ? AIEntryClockEvidence::phrases(*clocks) : AIEntryClockEvidence::phrases(text))},
        {QStringLiteral("relativeDates"), QJsonObject{{QStringLiteral("yesterday"), yesterday},
                                                      {QStringLiteral("today"), today},
                                                      {QStringLiteral("tomorrow"), tomorrow}}},
        {QStringLiteral("durationPhrases"), objects(AIEntryDurationEvidence::phrases(text))},
        {QStringLiteral("eventPhrases"), objects(AIEntryTimeResolver::eventPhrases(text, anchors))},
        {QStringLiteral("requiredReferences"), required},
        {QStringLiteral("knownReferenceDetails"), details},
    };
    // Without a value the key is left out altogether, so a first try carries neither feedback nor
    // an earlier answer.
    if (feedback)
        input.insert(QStringLiteral("validationFeedback"), *feedback);
    if (previousResponse)
        input.insert(QStringLiteral("previousResponse"), *previousResponse);
    return input;
}

AIEntryRequest::Verdict AIEntryRequest::check(QStringView answer) const
{
    // The answer's clocks and their check follow the reading of the text the request offered.
    const std::shared_ptr<const AIEntryClockReading> reading =
        clocks ? clocks : std::make_shared<const AIEntryClockReading>(text);
    std::vector<AIEntryProposal> proposals;
    // An answer that cannot be decoded or fails the reference checks ends here, as the later
    // checks need proposals. Only AIValidationError becomes feedback; another exception would
    // reach the caller.
    try {
        const auto decoded = AIContract::decode<AIEntryAnswer>(answer);
        proposals = AIEntryReferences::checked(decoded.proposalsAgainst(*reading), decoded.projectReferences, text,
                                               known, projectIDs);
    } catch (const AIValidationError& error) {
        return {{}, error.text() + QStringLiteral(" Return only the six-column JSON rows specified in the system "
                                                  "prompt. Keep every stated activity, including ones with missing "
                                                  "times.")};
    }

    // Clock and reference findings are collected together, so one round of feedback can name both.
    QStringList findings;
    if (const std::optional<QString> clock = AIEntryClockEvidence::feedback(proposals, *reading))
        findings << *clock;
    std::set<QString> kept;
    for (const AIEntryProposal& proposal : proposals) {
        // The space keeps the end of the title and the start of the note from running together.
        for (const auto& r : ReferenceCodec::identifiedReferences(QString(proposal.title + u' ' + proposal.note)))
            kept.insert(r.id);
    }
    QStringList missing;
    // Compared by id over all proposals, so a token may stand in any entry: if the text holds A
    // and B and the answer keeps only A, missing holds the markup of B.
    for (const auto& r : ReferenceCodec::identifiedReferences(text)) {
        if (!kept.contains(r.id))
            missing << ReferenceCodec::markup(r.reference);
    }
    if (!missing.isEmpty())
        findings << QStringLiteral("Preserve these exact reference tokens in their corresponding activity title or "
                                   "note: ") +
                        missing.join(QStringLiteral(", "));
    if (findings.isEmpty())
        return {std::move(proposals), std::nullopt};
    // One finding is enough to hold back all proposals, so the caller never gets a partly accepted
    // answer.
    return {{}, findings.join(u'\n')};
}

} // namespace kavel
