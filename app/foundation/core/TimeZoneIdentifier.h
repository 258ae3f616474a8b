#pragma once

#include <QString>
#include <QTimeZone>

#include <optional>

namespace kavel {

// The zone a stored identifier names, or none. Every zone the system's database holds counts,
// links and aliases too ("Etc/UTC", "Europe/Kiev"), and so does every identifier the system zone
// itself can report. The empty text names nothing (Qt would read it as the system zone), and
// neither does a path that reaches outside the zone database.
std::optional<QTimeZone> timeZoneNamed(const QString& identifier);

} // namespace kavel
