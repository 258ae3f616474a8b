#pragma once

#include "calendar/model/CalendarEventSnapshot.h"
#include "calendar/model/MeetingLink.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace kavel {

// Finds the online-meeting link of an event and names its service. Links come from outside
// (invitations, notes pasted from mails): only https links without credentials on the standard
// port are ever matched or handed out. Stateless and pure.
namespace MeetingLinkResolver {

// Longer location and note texts are searched only this far (in characters).
inline constexpr qsizetype searchedCharacters = 100'000;

// The event's URL field when it is a recognised join link; else the first recognised link in
// its location, then in its notes; else the event's URL itself when it has a safe host.
std::optional<MeetingLink> resolve(const CalendarEventSnapshot& event);
// The join link of one of the known services, unwrapped from the mail provider's link wrapper.
std::optional<MeetingLink> recognize(const QUrl& url);
// The lower-cased host of an https URL that may be matched at all: no user name or password,
// no port but 443, a host that does not end in a dot.
std::optional<QString> safeHost(const QUrl& url);

} // namespace MeetingLinkResolver

} // namespace kavel
