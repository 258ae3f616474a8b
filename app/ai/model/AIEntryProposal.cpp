#include "ai/model/AIEntryProposal.h"

#include "ai/model/AIEntryDurationEvidence.h"
#include "domain/timeline/TimelineLogic.h"

#include "domain/features/TimeInput.h"
#include "domain/references/ReferenceCodec.h"
#include "foundation/core/Calendar.h"
#include "foundation/core/Unicode.h"

#include <QDate>

namespace kavel {

std::optional<Date> AIEntryProposal::day(const Calendar& calendar) const
{
    const QString format = QStringLiteral("yyyy-MM-dd");
    const QDate parsed = QDate::fromString(date, format);
    // Only the canonical spelling: "2025-3-7" and "2025-02-30" are not dates here.
    if (!parsed.isValid() || parsed.toString(format) != date)
        return std::nullopt;
    const Date dayStart = calendar.startOfDay(parsed);
    if (!dayStart.isFinite())
        return std::nullopt;
    return dayStart;
}

std::optional<std::pair<Date, TimeBlock>> AIEntryProposal::resolved(const Calendar& calendar) const
{
    const std::optional<Date> dayStart = day(calendar);
    if (!dayStart || unicode::isBlank(title))
        return std::nullopt;
    const std::optional<std::int64_t> startMinute = TimeInput::parse(start);
    const std::optional<std::int64_t> endMinute = TimeInput::parse(end);
    if (!startMinute || !endMinute || *startMinute < 0 || *endMinute > 1440 || *endMinute - *startMinute < 1)
        return std::nullopt;
    TimeBlock block;
    block.id = id;
    block.title = title;
    block.note = note;
    block.startMinute = *startMinute;
    block.endMinute = *endMinute;
    block.kind = BlockKind::logged;
    return std::pair(*dayStart, block);
}

std::set<QString> AIEntryProposal::usedProjectReferenceIDs() const
{
    std::set<QString> used;
    for (const WorklogReference& reference : ReferenceCodec::references(QString(title + u'\n' + note))) {
        if (reference.kind != ReferenceKind::project)
            continue;
        const QString key = reference.id();
        if (projectReferenceIDs.contains(key))
            used.insert(key);
    }
    return used;
}

std::optional<int> AIEntryProposal::durationMinutes() const
{
    return durationText ? AIEntryDurationEvidence::parse(*durationText) : std::nullopt;
}

bool AIEntryProposal::followDuration(bool fromStart)
{
    const std::optional<int> minutes = durationMinutes();
    const std::optional<std::int64_t> from = TimeInput::parse(fromStart ? start : end);
    if (!minutes || !from)
        return false;
    const std::int64_t other = fromStart ? *from + *minutes : *from - *minutes;
    if (other < 0 || other > 1440)
        return false;
    (fromStart ? end : start) = TimelineLogic::format(other);
    durationBoundary = fromStart ? QStringLiteral("end") : QStringLiteral("start");
    return true;
}

} // namespace kavel
