#pragma once

#include <QJsonObject>
#include <QJsonValue>

#include <cstdint>
#include <set>

namespace kavel {

// The user's reminder preferences, persisted with the work log. The default value is what a new
// work log, or a snapshot without stored settings, starts with.
struct ReminderSettings {
    bool enabled = false;
    // Minutes between two checks that may remind.
    std::int64_t interval = 30;
    // Weekdays on which reminders may come, 1 = Sunday ... 7 = Saturday.
    std::set<std::int64_t> weekdays{2, 3, 4, 5, 6};
    // A desktop card; false means a system notification.
    bool showsDesktopCard = true;

    // The intervals the settings offer; backups holding any other value are refused.
    static const std::set<std::int64_t>& allowedIntervals();

    // Always writes all four members.
    QJsonObject toJson() const;
    // "enabled", "interval" and "weekdays" are required; a missing or null "showsDesktopCard"
    // reads as true. Nothing is range-checked. Throws json::JsonFormatError.
    static ReminderSettings fromJson(const QJsonValue& value);

    friend bool operator==(const ReminderSettings&, const ReminderSettings&) = default;
};

} // namespace kavel
