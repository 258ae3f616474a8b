#pragma once

#include "calendar/model/CalendarAccessState.h"
#include "calendar/model/CalendarOption.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kavel {

class CalendarEventStore;

// The three store operations the calendar service needs besides reading events. A reader given
// to the service stands in for the store (fixtures, tests) and lists synchronously.
struct CalendarConnectionReader {
    std::function<CalendarAccessState()> authorization;
    // Makes the store reload its calendar data.
    std::function<void()> reset;
    // The event calendars in the store's order.
    std::function<std::vector<CalendarOption>()> calendars;
    // Why a part of the program that reads calendars did not open; none when nothing is missing.
    std::function<std::optional<QString>()> missingPart{};
    // Calendar files left unread for their size.
    std::function<QStringList()> tooLargeFiles{};

    // The reader over a store: its authorization, its reset and its calendar list.
    static CalendarConnectionReader overStore(std::shared_ptr<CalendarEventStore> store);
    // The store's calendars as options (no account gives an empty source title).
    static std::vector<CalendarOption> optionsOf(const CalendarEventStore& store);
};

} // namespace kavel
