#pragma once

#include "foundation/core/Date.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace kavel {

struct CalendarStoreEvent;

// The value copy of one calendar event. Only the calendar service makes snapshots from store
// events; everything else (the store's calendar merge, the agenda, the companion, the
// onboarding's example meetings) passes snapshots around or builds them by hand. There is no
// ordering: every consumer sorts and keys snapshots itself.
struct CalendarEventSnapshot {
    // Stable key of the event within its calendar.
    QString identifier;
    // Trimmed; never empty when made from a store event.
    QString title;
    // As stored, not trimmed; empty when the event has none.
    QString note;
    Date startDate;
    Date endDate;
    bool isAllDay = false;
    // As stored, not trimmed; empty when the event has none.
    QString location;
    std::optional<QUrl> eventURL;
    bool isDeclined = false;
    bool isCancelled = false;
    bool isFree = false;
    // False when the calendar keeps no availability for the event at all.
    bool isAvailabilityKnown = false;

    // Copies what the service keeps of a store event. An empty title becomes the catalogue's
    // "Kalendertermin" in the interface language current at this moment.
    static CalendarEventSnapshot fromStoreEvent(const CalendarStoreEvent& event);

    // The key of one occurrence: the identifier, "@" and the start in seconds since 2001.
    QString agendaIdentifier() const;
    // The title on one line with single spaces; the rendered "Kalendertermin" when it is blank.
    QString menuTitle() const;

    friend bool operator==(const CalendarEventSnapshot&, const CalendarEventSnapshot&) = default;
};

} // namespace kavel
