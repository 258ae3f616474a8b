// Arbitrary bytes as a user's account and as a model answer: every clock and duration phrase
// found is a substring of the text, every clock phrase one that the answer check takes with its
// time, similarities stay in 0 to 1, every unresolved token stands where it says, and a broken
// answer fails only with the format error.
#include "ai/model/AIContract.h"
#include "ai/model/AIEntryAnswer.h"
#include "ai/model/AIEntryClockEvidence.h"
#include "ai/model/AIEntryDurationEvidence.h"
#include "ai/model/AIEntryTimeResolver.h"
#include "ai/model/AIUnresolvedReference.h"
#include "domain/features/TimeInput.h"
#include "domain/timeline/TimelineLogic.h"
#include "FuzzCheck.h"

#include <QString>

#include <cstdint>
#include <cstdlib>
#include <vector>

using kavel::fuzzing::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace kavel;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));

    if (const std::optional<int> minute = AIEntryClockEvidence::parse(text))
        check(*minute >= 0 && *minute <= 1440);
    for (const AIEntryClockEvidence::Phrase& phrase : AIEntryClockEvidence::phrases(text)) {
        check(text.contains(phrase.text));
        check(AIEntryClockEvidence::parse(phrase.text).has_value());
        check(!phrase.boundary || *phrase.boundary == u"start" || *phrase.boundary == u"end");
        // The answer check takes every phrase of the reading, quoted for its side with its time.
        AIEntryProposal quoted;
        quoted.date = QStringLiteral("2026-03-04");
        quoted.title = QStringLiteral("x");
        const bool end = phrase.boundary == u"end";
        (end ? quoted.end : quoted.start) = phrase.time;
        (end ? quoted.endText : quoted.startText) = phrase.text;
        check(!AIEntryClockEvidence::feedback({quoted}, text).has_value());
    }
    for (const AIEntryDurationEvidence::Phrase& phrase : AIEntryDurationEvidence::phrases(text)) {
        check(text.contains(phrase.text));
        check(phrase.minutes >= 1 && phrase.minutes <= 1440);
        check(AIEntryDurationEvidence::parse(phrase.text) == phrase.minutes);
    }

    // Split at the first "|" into a needle and a title.
    const qsizetype bar = text.indexOf(u'|');
    const QString a = bar < 0 ? text : text.first(bar);
    const QString b = bar < 0 ? text : text.sliced(bar + 1);
    const double score = AIEntryTimeResolver::similarity(a, b);
    check(score >= 0.0 && score <= 1.0);
    if (AIEntryTimeResolver::contains(b, a))
        check(!AIEntryTimeResolver::words(a).isEmpty());

    for (const AIUnresolvedReference& token : AIUnresolvedReference::find(text, {})) {
        check(token.location >= 0 && token.location + token.length <= text.size());
        check(QStringView(text).sliced(token.location, token.length) == token.literal);
    }

    try {
        const AIEntryAnswer answer = AIContract::decode<AIEntryAnswer>(text);
        try {
            for (const AIEntryProposal& proposal : answer.proposals(text)) {
                if (proposal.durationBoundary) {
                    const auto start = TimeInput::parse(proposal.start);
                    const auto end = TimeInput::parse(proposal.end);
                    check(start && end && *start <= *end);
                }
            }
        } catch (const AIValidationError&) {
        }
    } catch (const AIValidationError&) {
    }
    return 0;
}
