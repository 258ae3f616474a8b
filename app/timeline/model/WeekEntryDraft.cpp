/*
 * Holds a week entry while it is edited, with its times kept as typed text, so unfinished input
 * survives. The setters signal only real changes. candidate() lays the texts over the initial
 * block, and valid() checks that block against minimumLength().
 */
#include "timeline/model/WeekEntryDraft.h"

#include "foundation/core/Unicode.h"
#include "domain/features/TimeInput.h"
#include "domain/timeline/MinuteArithmetic.h"
#include "domain/timeline/TimelineLogic.h"

#include <algorithm>

namespace kavel {

namespace {

constexpr std::int64_t minimumEntryMinutes = 10;

} // namespace

// The texts read m_initial because `candidate` has been moved from; m_initial must therefore be
// initialised before them.
WeekEntryDraft::WeekEntryDraft(Date day, std::optional<TimeBlock> original, TimeBlock candidate, QObject* parent)
    : QObject(parent),
      m_id(QUuid::createUuid()),
      m_day(day),
      m_original(std::move(original)),
      m_initial(std::move(candidate)),
      m_title(m_initial.title),
      m_note(m_initial.note),
      m_start(TimelineLogic::format(m_initial.startMinute)),
      m_end(TimelineLogic::format(m_initial.endMinute))
{
}

void WeekEntryDraft::setTitle(const QString& title)
{
    if (m_title == title)
        return;
    m_title = title;
    Q_EMIT titleChanged();
}

void WeekEntryDraft::setNote(const QString& note)
{
    if (m_note == note)
        return;
    m_note = note;
    Q_EMIT noteChanged();
}

void WeekEntryDraft::setStart(const QString& start)
{
    if (m_start == start)
        return;
    m_start = start;
    Q_EMIT startChanged();
}

void WeekEntryDraft::setEnd(const QString& end)
{
    if (m_end == end)
        return;
    m_end = end;
    Q_EMIT endChanged();
}

TimeBlock WeekEntryDraft::candidate() const
{
    TimeBlock block = m_initial;
    block.title = m_title;
    block.note = m_note;
    // Text that does not parse becomes -1, which valid() rejects: a start below 0 fails directly,
    // and an end of -1 makes the length negative.
    block.startMinute = TimeInput::parse(m_start).value_or(-1);
    block.endMinute = TimeInput::parse(m_end).value_or(-1);
    return block;
}

bool WeekEntryDraft::valid() const
{
    if (unicode::isBlank(m_title))
        return false;
    const TimeBlock block = candidate();
    return block.startMinute >= 0 && block.endMinute <= 1440 && block.endMinute - block.startMinute >= minimumLength();
}

std::int64_t WeekEntryDraft::minimumLength() const
{
    if (!m_original)
        return minimumEntryMinutes;
    // A stored block may be reversed; its negative length must not let a reversed entry pass.
    const std::int64_t ownLength = saturating::subtract(m_original->endMinute, m_original->startMinute);
    // An existing block shorter than 10 minutes may keep its length: 5 gives 5, 45 gives 10, and a
    // reversed one gives 0.
    return std::clamp<std::int64_t>(ownLength, 0, minimumEntryMinutes);
}

} // namespace kavel
