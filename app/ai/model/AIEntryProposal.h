#pragma once

#include "ai/model/AIEntryTimeReference.h"
#include "domain/models/TimeBlock.h"
#include "foundation/core/Date.h"

#include <QString>
#include <QUuid>

#include <optional>
#include <set>
#include <utility>

namespace kavel {

class Calendar;

// One activity the entry assistant found, as the user reviews, edits and selects it before the
// store books it. Clocks are "HH:MM" texts; an open side is the empty text.
struct AIEntryProposal {
    // Becomes the id of the block the proposal creates.
    QUuid id;
    bool selected = true;
    // "yyyy-MM-dd", verbatim from the answer.
    QString date;
    QString title;
    QString note;
    QString start;
    QString end;
    std::optional<AIEntryTimeReference> startReference;
    std::optional<AIEntryTimeReference> endReference;
    // The literal clock quotes behind `start` and `end`.
    std::optional<QString> startText;
    std::optional<QString> endText;
    std::optional<QString> durationText;
    // "start" or "end": the side computed from the duration.
    std::optional<QString> durationBoundary;
    // Identity keys ("#" and key name) of this proposal's references that are projects.
    std::set<QString> projectReferenceIDs;

    // The start of the proposal's day; none unless `date` reads back exactly as written.
    std::optional<Date> day(const Calendar& calendar) const;
    // The day and the logged block the proposal stands for; none unless the day reads, the
    // title is not blank and the clocks give 0 <= start < end <= 1440. The title stays as typed.
    std::optional<std::pair<Date, TimeBlock>> resolved(const Calendar& calendar) const;
    // Those of `projectReferenceIDs` whose project is still mentioned in the title or note.
    std::set<QString> usedProjectReferenceIDs() const;
    // The minutes of `durationText`; none without a readable duration quote.
    std::optional<int> durationMinutes() const;
    // Sets the other side from the start (`fromStart`) or the end by the quoted duration, on the
    // same day: end = start + duration, start = end - duration; `durationBoundary` then names the
    // side so set. False, and nothing changed, without a duration, with an unreadable side to
    // start from, or when the other side would cross midnight.
    bool followDuration(bool fromStart);

    friend bool operator==(const AIEntryProposal&, const AIEntryProposal&) = default;
};

} // namespace kavel
