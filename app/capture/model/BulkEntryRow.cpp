/*
 * Decides whether the typed contents of a row differ from where it started, whether its times can
 * be used, and which time block it becomes. Both validationMessage() and candidate() first ask
 * isModified(), then judge freshly parsed times with the same problem() check. A modified row
 * therefore has either a message or a candidate, and an unmodified one has neither.
 */
#include "capture/model/BulkEntryRow.h"

#include "foundation/core/Unicode.h"
#include "foundation/core/UuidText.h"
#include "domain/features/TimeInput.h"
#include "domain/timeline/MinuteArithmetic.h"
#include "domain/timeline/TimelineLogic.h"
#include "foundation/l10n/AppLocalization.h"

#include <algorithm>

namespace kavel {
namespace {

constexpr std::int64_t standardMinimum = 10;

// Hours and minutes as two digits each; the end of the day reads "24:00".
QString clockText(std::int64_t minute)
{
    // 510 becomes "08:30".
    return QString::asprintf("%02lld:%02lld", static_cast<long long>(minute / 60), static_cast<long long>(minute % 60));
}

bool sameTrimmedText(const QString& typed, const QString& original)
{
    // Texts that differ only in their Unicode composition are the same text to the user.
    return unicode::nfc(unicode::trimmed(typed)) == unicode::nfc(unicode::trimmed(original));
}

struct ParsedTimes {
    std::optional<std::int64_t> start;
    std::optional<std::int64_t> end;
};

ParsedTimes parsedTimes(const BulkEntryRow& row)
{
    return {TimeInput::parse(row.start), TimeInput::parse(row.end)};
}

enum class RowProblem { none, unreadableTime, tooShort };

RowProblem problem(const BulkEntryRow& row, const ParsedTimes& times)
{
    // This check has to come first, because the next one dereferences both times.
    if (!times.start || !times.end)
        return RowProblem::unreadableTime;
    // Times outside the day and reversed ranges are also reported as too short: 600 to 540 gives
    // -60, below the smallest possible minimum of 1.
    if (*times.start < 0 || *times.end > 1440 || *times.end - *times.start < row.minimumLength())
        return RowProblem::tooShort;
    return RowProblem::none;
}

} // namespace

BulkEntryRow BulkEntryRow::openTime(std::int64_t start, std::int64_t end)
{
    BulkEntryRow row;
    row.id = QUuid::createUuid();
    row.initialStart = start;
    row.initialEnd = end;
    row.start = clockText(start);
    row.end = clockText(end);
    return row;
}

BulkEntryRow BulkEntryRow::calendar(const TimeBlock& block)
{
    BulkEntryRow row;
    row.id = block.id;
    row.original = block;
    row.initialStart = block.startMinute;
    row.initialEnd = block.endMinute;
    row.title = block.title;
    row.note = block.note;
    // isModified() parses these texts again, so they must read as the block's own minutes, or an
    // untouched row would count as changed.
    row.start = TimelineLogic::format(block.startMinute);
    row.end = TimelineLogic::format(block.endMinute);
    return row;
}

bool BulkEntryRow::isModified() const
{
    if (confirmActual)
        return true;
    if (!sameTrimmedText(title, original ? original->title : QString()))
        return true;
    if (!sameTrimmedText(note, original ? original->note : QString()))
        return true;
    const ParsedTimes times = parsedTimes(*this);
    // An unreadable time is an empty optional and differs from any initial minute. The row then
    // counts as modified, which is what lets validationMessage() report it.
    return times.start != initialStart || times.end != initialEnd;
}

std::int64_t BulkEntryRow::minimumLength() const
{
    if (!original)
        return standardMinimum;
    // A 45-minute copy needs 10 minutes, a 5-minute copy only 5, so a short event can be confirmed
    // without being lengthened.
    const std::int64_t own = saturating::subtract(original->endMinute, original->startMinute);
    // A copy stored with no length must not let an empty or reversed range through.
    return std::clamp<std::int64_t>(own, 1, standardMinimum);
}

std::optional<QString> BulkEntryRow::validationMessage() const
{
    if (!isModified())
        return std::nullopt;
    switch (problem(*this, parsedTimes(*this))) {
    case RowProblem::none: return std::nullopt;
    case RowProblem::unreadableTime: return l10n(u"Bitte gültige Zeiten als HH:MM eingeben.");
    case RowProblem::tooShort:
        return l10n(u"Das Ende muss mindestens %@ Minuten nach dem Beginn liegen (00:00–24:00).",
                    {QString::number(minimumLength())});
    }
    return std::nullopt;
}

std::optional<TimeBlock> BulkEntryRow::candidate() const
{
    const ParsedTimes times = parsedTimes(*this);
    if (!isModified() || problem(*this, times) != RowProblem::none)
        return std::nullopt;
    TimeBlock block;
    if (original) {
        // Starting from the whole original keeps its id and every field not set below.
        block = *original;
    } else {
        // The row's id, not a new one for each call: BulkEntryDraft::conflicts() computes the
        // candidates twice and matches them by id.
        block.id = id;
    }
    const QString trimmedTitle = unicode::trimmed(title);
    // The title is stored trimmed, with a default text when nothing is left; the note is stored as
    // typed.
    block.title = trimmedTitle.isEmpty() ? l10n(u"Tätigkeit") : trimmedTitle;
    block.note = note;
    block.startMinute = *times.start;
    block.endMinute = *times.end;
    // Without confirmActual an edited calendar copy remains a calendar block; confirmed copies and
    // open-time rows become logged ones.
    const bool staysCalendarCopy = original && original->kind == BlockKind::calendar && !confirmActual;
    block.kind = staysCalendarCopy ? BlockKind::calendar : BlockKind::logged;
    // Edited here, the block no longer follows its calendar event.
    if (block.sourceCalendarIdentifier && block.sourceEventIdentifier)
        block.calendarLinkState = CalendarLinkState::detached;
    return block;
}

QString BulkEntryRow::fieldIdentifier() const
{
    // The initial start does not follow the typed text, so the name holds during editing, and
    // unlike the id it is not random.
    if (!original)
        return QStringLiteral("missing-") + QString::number(initialStart);
    return QStringLiteral("calendar-") + uuidText(id);
}

} // namespace kavel
