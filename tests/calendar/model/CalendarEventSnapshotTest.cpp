/*
 * Checks how CalendarEventSnapshot::fromStoreEvent turns an event from the store into a snapshot.
 * The tests start from the complete event that storeEvent() builds, change the fields in question
 * and compare the resulting title, identifier, flags, texts and times. Where there are several
 * cases they sit in a table whose row name or value is printed on failure. The last test looks at
 * how two snapshots compare.
 */
#include "calendar/model/CalendarEventSnapshot.h"

#include "calendar/model/CalendarStoreEvent.h"
#include "support/TestSupport.h"
#include "foundation/l10n/AppLocalization.h"

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

// An event of one hour (784,003,600 - 784,000,000 = 3,600 s) with both identifiers set. Notes,
// location, link, attendees, status and availability keep their defaults, and tests rely on the
// first three being absent.
CalendarStoreEvent storeEvent()
{
    CalendarStoreEvent e;
    e.eventIdentifier = QStringLiteral("EV-1");
    e.calendarItemIdentifier = QStringLiteral("ITEM-1");
    e.title = QStringLiteral("Planning");
    e.startDate = Date{784'000'000};
    e.endDate = Date{784'003'600};
    return e;
}

CalendarStoreAttendee attendee(bool currentUser, CalendarParticipantStatus status)
{
    return {currentUser, status};
}

TEST(CalendarEventSnapshot, TitleIsTrimmedAndFallsBackToTheCatalogueText)
{
    struct Row {
        const char* name;
        std::optional<QString> title;
        QString expected;
    };
    // Trimming touches only the ends, so the two spaces inside "Team  sync" stay. The line
    // separator U+2028 counts as white space, so the second title is empty after trimming. An
    // empty title and an absent one are separate rows because the field is optional; both get the
    // fallback.
    const Row rows[] = {
        {"words keep their inner spacing", QStringLiteral(" \n Team  sync\t\n"), QStringLiteral("Team  sync")},
        {"only spaces and line breaks", QStringLiteral("  \n\u2028 "), l10n(u"Kalendertermin")},
        {"empty", QString(), l10n(u"Kalendertermin")},
        {"absent", std::nullopt, l10n(u"Kalendertermin")},
    };
    for (const Row& r : rows) {
        CalendarStoreEvent e = storeEvent();
        e.title = r.title;
        EXPECT_EQ(CalendarEventSnapshot::fromStoreEvent(e).title, r.expected) << r.name;
    }
}

TEST(CalendarEventSnapshot, FallbackTitleUsesTheLanguageCurrentWhenMade)
{
    CalendarStoreEvent e = storeEvent();
    e.title = QStringLiteral(" ");
    // In force until the end of the test, so the expected text and the snapshot's title are both
    // made in French.
    const test::ScopedLanguage french(AppLanguage::fr);
    const QString rendered = l10n(u"Kalendertermin");
    EXPECT_EQ(CalendarEventSnapshot::fromStoreEvent(e).title, rendered);
    // Guards the check above: if the catalogue had no French text, both sides could be the German
    // source text and would still match.
    EXPECT_NE(rendered, QStringLiteral("Kalendertermin"));
}

TEST(CalendarEventSnapshot, OccurrencesWithoutOwnIdentifierAreKeyedByItemAndStart)
{
    CalendarStoreEvent first = storeEvent();
    // Without its own identifier the event is keyed by the item identifier, a hyphen and the start
    // in seconds.
    first.eventIdentifier.reset();
    first.startDate = Date{784'000'000};
    CalendarStoreEvent second = first;
    // One day and half a second after the first (86,400.5 s). The two share an item identifier, so
    // only the start keeps their keys apart; the key holds a decimal even for whole seconds, as in
    // "784000000.0".
    second.startDate = Date{784'086'400.5};

    EXPECT_EQ(CalendarEventSnapshot::fromStoreEvent(first).identifier, QStringLiteral("ITEM-1-784000000.0"));
    EXPECT_EQ(CalendarEventSnapshot::fromStoreEvent(second).identifier, QStringLiteral("ITEM-1-784086400.5"));
    // An event with its own identifier uses it alone, and the start plays no part.
    EXPECT_EQ(CalendarEventSnapshot::fromStoreEvent(storeEvent()).identifier, QStringLiteral("EV-1"));
}

TEST(CalendarEventSnapshot, DeclinedOnlyWhenTheCurrentUserDeclined)
{
    using S = CalendarParticipantStatus;
    struct Row {
        const char* name;
        std::optional<std::vector<CalendarStoreAttendee>> attendees;
        bool declined;
    };
    // Only an entry that is both the current user's and declined gives true. The fourth row has a
    // refusal by someone else beside the user's own acceptance and stays false, as do tentative
    // and unknown.
    const Row rows[] = {
        {"no attendee list", std::nullopt, false},
        {"empty attendee list", std::vector<CalendarStoreAttendee>{}, false},
        {"current user declined among others",
         std::vector{attendee(false, S::accepted), attendee(true, S::declined)}, true},
        {"someone else declined", std::vector{attendee(false, S::declined), attendee(true, S::accepted)}, false},
        {"current user tentative", std::vector{attendee(true, S::tentative)}, false},
        {"current user without status", std::vector{attendee(true, S::unknown)}, false},
    };
    for (const Row& r : rows) {
        CalendarStoreEvent e = storeEvent();
        e.attendees = r.attendees;
        EXPECT_EQ(CalendarEventSnapshot::fromStoreEvent(e).isDeclined, r.declined) << r.name;
    }
}

TEST(CalendarEventSnapshot, StatusAndAvailabilityBecomeFlags)
{
    using A = CalendarEventAvailability;
    struct Row {
        A availability;
        bool isFree;
        bool isKnown;
    };
    // "Not free" has two meanings that isKnown separates: notSupported says nothing about the
    // time, while busy, tentative and unavailable are definite answers. Only free sets isFree.
    const Row rows[] = {
        {A::notSupported, false, false}, {A::busy, false, true}, {A::free, true, true},
        {A::tentative, false, true},     {A::unavailable, false, true},
    };
    for (const Row& r : rows) {
        CalendarStoreEvent e = storeEvent();
        e.availability = r.availability;
        const CalendarEventSnapshot s = CalendarEventSnapshot::fromStoreEvent(e);
        EXPECT_EQ(s.isFree, r.isFree) << toText(r.availability).toStdString();
        EXPECT_EQ(s.isAvailabilityKnown, r.isKnown) << toText(r.availability).toStdString();
    }
    // Runs over the whole list of statuses, so one added to that list is covered here and is
    // expected not to count as cancelled.
    for (CalendarEventStatus status : allCalendarEventStatuses) {
        CalendarStoreEvent e = storeEvent();
        e.status = status;
        EXPECT_EQ(CalendarEventSnapshot::fromStoreEvent(e).isCancelled, status == CalendarEventStatus::cancelled)
            << toText(status).toStdString();
    }
}

TEST(CalendarEventSnapshot, KeepsTextsTimesAndLinkAsStored)
{
    CalendarStoreEvent e = storeEvent();
    // Notes and location keep their outer spaces and line breaks, unlike the title.
    e.notes = QStringLiteral("  agenda:\n- budget  ");
    e.location = QStringLiteral(" Room 4 ");
    e.url = QUrl(QStringLiteral("https://meet.example.com/abc"));
    e.isAllDay = true;
    // The range is 86,400 s, one full day; an all-day event keeps its times as they came.
    e.startDate = Date{783'993'600};
    e.endDate = Date{784'080'000};

    const CalendarEventSnapshot s = CalendarEventSnapshot::fromStoreEvent(e);
    EXPECT_EQ(s.note, *e.notes);
    EXPECT_EQ(s.location, *e.location);
    EXPECT_EQ(s.eventURL, e.url);
    EXPECT_TRUE(s.isAllDay);
    EXPECT_EQ(s.startDate, e.startDate);
    EXPECT_EQ(s.endDate, e.endDate);

    // Absent notes and an absent location become empty strings, while an absent link stays absent.
    const CalendarEventSnapshot bare = CalendarEventSnapshot::fromStoreEvent(storeEvent());
    EXPECT_EQ(bare.note, QString());
    EXPECT_EQ(bare.location, QString());
    EXPECT_FALSE(bare.eventURL.has_value());
}

TEST(CalendarEventSnapshot, EqualityComparesEveryFieldIncludingTheLink)
{
    const CalendarEventSnapshot a = CalendarEventSnapshot::fromStoreEvent(storeEvent());
    EXPECT_EQ(a, CalendarEventSnapshot::fromStoreEvent(storeEvent()));

    // Each comparison changes one thing in a copy: a link against none, then two different links,
    // then the end time.
    CalendarEventSnapshot withLink = a;
    withLink.eventURL = QUrl(QStringLiteral("https://example.com"));
    EXPECT_NE(a, withLink);
    CalendarEventSnapshot otherLink = withLink;
    otherLink.eventURL = QUrl(QStringLiteral("https://example.org"));
    EXPECT_NE(withLink, otherLink);
    CalendarEventSnapshot later = a;
    // One millisecond is enough to differ. A double near 784 million resolves about a
    // ten-millionth, so the step is not lost in rounding.
    later.endDate = a.endDate.addingSeconds(0.001);
    EXPECT_NE(a, later);
}

} // namespace
} // namespace kavel
