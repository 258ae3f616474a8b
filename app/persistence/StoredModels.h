#pragma once

#include "domain/models/TimeBlock.h"

#include <QByteArray>

#include <array>
#include <cstdint>
#include <optional>

// The rows of the store database: five classes whose names, attribute names, types and text
// encodings are a stored contract that every later run reads again. `rowID` is SQLite's own key.
namespace kavel {

struct StoredTimeBlock {
    std::int64_t rowID = 0;
    QUuid id;
    Date day;
    QString title;
    QString note;
    std::int64_t startMinute = 0;
    std::int64_t endMinute = 0;
    QString kindRawValue;
    std::optional<QString> sourceCalendarIdentifier;
    std::optional<QString> sourceEventIdentifier;
    std::optional<QString> calendarLinkStateRawValue;

    StoredTimeBlock() = default;
    StoredTimeBlock(Date dayKey, const TimeBlock& block);
    // Writes the day and every attribute but the id.
    void update(Date dayKey, const TimeBlock& block);
    // An unknown kind text reads as logged, an unknown link-state text as none.
    TimeBlock block() const&;
    // The same, taking the row's texts along.
    TimeBlock block() &&;

    friend bool operator==(const StoredTimeBlock&, const StoredTimeBlock&) = default;
};

// What a save needs to know of a committed block row: where it is, its day, and a digest of
// the other attributes it wrote, which tells an unchanged block from a changed one without keeping
// the row's texts a second time.
struct CommittedBlock {
    using Digest = std::array<std::size_t, 2>;

    std::int64_t rowID = 0;
    Date day;
    Digest digest{};

    CommittedBlock() = default;
    explicit CommittedBlock(const StoredTimeBlock& row);

    // Whether writing `block` on `dayKey` would leave the row as it is.
    bool holds(Date dayKey, const TimeBlock& block) const;

    static Digest digestOf(const StoredTimeBlock& row);
};

struct StoredQuickTemplate {
    std::int64_t rowID = 0;
    QUuid id;
    QString title;
    std::int64_t duration = 0;
    std::int64_t sortIndex = 0;

    StoredQuickTemplate() = default;
    StoredQuickTemplate(const QuickTemplate& t, std::int64_t index)
        : id(t.id), title(t.title), duration(t.duration), sortIndex(index)
    {
    }
    QuickTemplate quickTemplate() const { return {id, title, duration}; }
};

struct StoredWorklogPreferences {
    std::int64_t rowID = 0;
    QString key; // always "main"; loading does not look at it
    std::int64_t coreStartMinute = 0;
    std::int64_t coreEndMinute = 0;
};

struct StoredCalendarSuppression {
    std::int64_t rowID = 0;
    QUuid id; // a new random id for every row
    Date day;
    QString calendarIdentifier;
    QString eventIdentifier;

    StoredCalendarSuppression() = default;
    StoredCalendarSuppression(Date dayKey, const CalendarEventReference& ref)
        : id(QUuid::createUuid()), day(dayKey), calendarIdentifier(ref.calendarIdentifier),
          eventIdentifier(ref.eventIdentifier)
    {
    }
    CalendarEventReference reference() const { return {calendarIdentifier, eventIdentifier}; }
};

struct StoredReminderPreferences {
    std::int64_t rowID = 0;
    QByteArray settings; // UTF-8 JSON of the snapshot metadata record; empty by default
};

} // namespace kavel
