/*
 * Turns a store event into a plain value and derives the texts used to key and show it. Missing
 * texts become empty strings, except the title, which gets a placeholder. The occurrence key
 * builds on the identifier chosen during the copy, so changing how identifiers are formed changes
 * those keys too.
 */
#include "calendar/model/CalendarEventSnapshot.h"

#include "calendar/model/CalendarStoreEvent.h"
#include "foundation/core/NumberText.h"
#include "foundation/core/Unicode.h"
#include "foundation/l10n/AppLocalization.h"

#include <QStringList>

#include <algorithm>
#include <utility>

namespace kavel {

namespace {

// Occurrences without an identifier of their own are told apart by their start, so that two
// occurrences of one recurring item on different days never share a key.
QString identifierOf(const CalendarStoreEvent& event)
{
    if (event.eventIdentifier)
        return *event.eventIdentifier;
    return event.calendarItemIdentifier + u'-' + shortestNumberText(event.startDate.seconds);
}

bool currentUserDeclined(const CalendarStoreEvent& event)
{
    // An absent attendee list counts as not declined, and another attendee's refusal does not
    // matter.
    if (!event.attendees)
        return false;
    return std::any_of(event.attendees->begin(), event.attendees->end(), [](const CalendarStoreAttendee& a) {
        return a.isCurrentUser && a.status == CalendarParticipantStatus::declined;
    });
}

} // namespace

CalendarEventSnapshot CalendarEventSnapshot::fromStoreEvent(const CalendarStoreEvent& event)
{
    QString title = unicode::trimmed(event.title.value_or(QString()));
    // Checked after trimming, so a title of spaces alone gets the placeholder as well.
    if (title.isEmpty())
        title = l10n(u"Kalendertermin");
    return CalendarEventSnapshot{
        .identifier = identifierOf(event),
        .title = title,
        .note = event.notes.value_or(QString()),
        .startDate = event.startDate,
        .endDate = event.endDate,
        .isAllDay = event.isAllDay,
        .location = event.location.value_or(QString()),
        .eventURL = event.url,
        .isDeclined = currentUserDeclined(event),
        .isCancelled = event.status == CalendarEventStatus::cancelled,
        .isFree = event.availability == CalendarEventAvailability::free,
        .isAvailabilityKnown = event.availability != CalendarEventAvailability::notSupported,
    };
}

QString CalendarEventSnapshot::agendaIdentifier() const
{
    // Occurrences of a recurring event may share one identifier; the start keeps their keys apart.
    return identifier + u'@' + shortestNumberText(startDate.seconds);
}

QString CalendarEventSnapshot::menuTitle() const
{
    QStringList words;
    QString word;
    // Goes by code points, not UTF-16 units, so a character outside the basic plane stays whole.
    // "Team", a line break, two spaces and "Sync" become "Team Sync".
    for (const char32_t c : title.toStdU32String()) {
        if (unicode::isWhitespace(c)) {
            // Only a non-empty word is stored, so leading and repeated whitespace adds nothing;
            // the exchange empties the word for the next one.
            if (!word.isEmpty())
                words.append(std::exchange(word, QString()));
            continue;
        }
        word += QString::fromUcs4(&c, 1);
    }
    // The last word has no whitespace after it when the title is trimmed, so it is added here.
    if (!word.isEmpty())
        words.append(word);
    return words.isEmpty() ? l10n(u"Kalendertermin") : words.join(u' ');
}

} // namespace kavel
