#pragma once

#include "domain/timeline/MinuteArithmetic.h"
#include "foundation/core/Date.h"

#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace kavel {

enum class BlockKind { calendar, planned, logged, pause };
inline constexpr std::array<BlockKind, 4> allBlockKinds{BlockKind::calendar, BlockKind::planned, BlockKind::logged,
                                                        BlockKind::pause};
QString toText(BlockKind kind);
std::optional<BlockKind> blockKindFromText(QStringView text);

enum class CalendarLinkState { linked, detached };
QString toText(CalendarLinkState state);
std::optional<CalendarLinkState> calendarLinkStateFromText(QStringView text);

// One entry on the timeline. Minutes are minutes of day; the block covers [startMinute, endMinute).
// Nothing is checked on construction or decoding: the operations that change blocks keep the ranges.
struct TimeBlock {
    QUuid id;
    QString title;
    QString note;
    std::int64_t startMinute = 0;
    std::int64_t endMinute = 0;
    BlockKind kind = BlockKind::logged;
    std::optional<QString> sourceCalendarIdentifier;
    std::optional<QString> sourceEventIdentifier;
    std::optional<CalendarLinkState> calendarLinkState;

    // The status words, as catalogue keys: "Calendar import" or "Planned, not yet recorded" by the
    // kind, then "No note yet" while the note is missing.
    QStringList statusWords() const;
    // The words joined by ", " in English, for what reads the status as data; not translated.
    QString statusDescription() const;
    // The same words in the interface language, for what is shown and spoken.
    QString renderedStatus() const;
    // A pause never misses a note; otherwise a note that is empty after trimming.
    bool hasMissingNote() const;
    // Both source identifiers present and the link state linked.
    bool isLinkedCalendarCopy() const;
    // Both source identifiers present, whatever the link state: the block came from an event.
    // End minus start, saturating: stored minutes are not range-checked.
    std::int64_t lengthMinutes() const { return saturating::subtract(endMinute, startMinute); }
    bool isCalendarCopy() const { return sourceCalendarIdentifier && sourceEventIdentifier; }
    // A calendar copy no longer follows its event; other blocks stay as they are.
    void detachCalendarCopy()
    {
        if (isCalendarCopy())
            calendarLinkState = CalendarLinkState::detached;
    }

    QJsonObject toJson() const;
    static TimeBlock fromJson(const QJsonValue& value); // throws json::JsonFormatError

    friend bool operator==(const TimeBlock&, const TimeBlock&) = default;
};

// The block order every rule shares: startMinute, then endMinute, then the id's upper-case text.
bool blockOrderLess(const TimeBlock& a, const TimeBlock& b);
void sortInBlockOrder(std::vector<TimeBlock>& blocks);
// The block with that id among `blocks`, if there is one.
std::optional<TimeBlock> findBlock(const std::vector<TimeBlock>& blocks, const QUuid& id);

// Names one event of one system calendar.
struct CalendarEventReference {
    QString calendarIdentifier;
    QString eventIdentifier;

    QJsonObject toJson() const;
    static CalendarEventReference fromJson(const QJsonValue& value);

    friend bool operator==(const CalendarEventReference&, const CalendarEventReference&) = default;
    friend auto operator<=>(const CalendarEventReference& a, const CalendarEventReference& b)
    {
        if (const int c = a.calendarIdentifier.compare(b.calendarIdentifier); c != 0)
            return c <=> 0;
        return a.eventIdentifier.compare(b.eventIdentifier) <=> 0;
    }
};
size_t qHash(const CalendarEventReference& ref, size_t seed = 0);

// A title with a duration (minutes) that the user drops onto the timeline.
struct QuickTemplate {
    QUuid id;
    QString title;
    std::int64_t duration = 0;

    QJsonObject toJson() const;
    static QuickTemplate fromJson(const QJsonValue& value);

    friend bool operator==(const QuickTemplate&, const QuickTemplate&) = default;
};

// The work log's days: day key (start of the day) to that day's blocks.
using WorklogDays = std::map<Date, std::vector<TimeBlock>>;

} // namespace kavel
