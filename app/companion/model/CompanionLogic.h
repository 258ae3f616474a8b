#pragma once

#include "companion/model/CompanionBooking.h"
#include "companion/model/CompanionInterval.h"
#include "companion/model/CompanionSession.h"
#include "foundation/core/Date.h"
#include "domain/models/TimeBlock.h"

#include <QString>
#include <QUuid>

#include <cstdint>
#include <vector>

// The pure rules that turn a reviewed companion session into work-log blocks and print its times.
namespace kavel::CompanionLogic {

// Most bookings one session may produce (about 27 years of days). A real session books a few
// days at most; the limit only stops a damaged journal (an interval spanning centuries) from
// costing minutes and memory. Beyond it the session fails as invalid.
inline constexpr std::size_t maxBookings = 10'000;

// The blocks of a session under review, interval by interval and day by day in the session's
// zone, on whole minutes. Throws CompanionError (invalid, title or shortInterval) and then
// returns nothing at all.
std::vector<CompanionBooking> bookings(const CompanionSession& session);
// A stable block id: the first 16 bytes of SHA-256 over the interval id's upper-case text, ":"
// and the day's whole seconds since 1970. The same interval and day always give the same id.
QUuid bookingID(const CompanionInterval& interval, Date day);
// Distinct minutes in [start, end) that logged and pause blocks cover.
std::int64_t documentedMinutes(const std::vector<TimeBlock>& blocks, std::int64_t start, std::int64_t end);
// "HH:MM:SS" of whole seconds (truncated; negative and NaN give 0); hours are not capped.
QString durationLabel(double seconds);

} // namespace kavel::CompanionLogic
