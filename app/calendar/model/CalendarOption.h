#pragma once

#include <QString>

namespace kavel {

// One entry of the calendar list; identified by `id`.
struct CalendarOption {
    // The calendar's identifier in the store.
    QString id;
    QString title;
    // The title of the account the calendar belongs to; empty when it has none.
    QString sourceTitle;

    // "title · sourceTitle", or the title alone without an account.
    QString displayTitle() const;

    friend bool operator==(const CalendarOption&, const CalendarOption&) = default;
};

} // namespace kavel
