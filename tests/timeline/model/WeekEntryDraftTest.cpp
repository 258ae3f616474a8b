/*
 * Checks the draft behind the week's entry form, which keeps title, note and times as editable
 * texts. A draft starts from an initial block and, when an existing entry is edited, from its
 * original as well. Writes to the texts flow into candidate(), which parses the times and copies
 * the remaining fields from the initial block, and into valid(), which decides whether the entry
 * is acceptable. The original matters for validity, since a short existing block lowers the
 * minimum length. Each text has its own change signal.
 */
#include "timeline/model/WeekEntryDraft.h"

#include "support/TestSupport.h"

#include <QSignalSpy>

#include <limits>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

const Date day{762'000'000};

TimeBlock block(std::int64_t start, std::int64_t end)
{
    // Each call makes a new id, so tests that expect equal blocks copy one instead of calling this
    // twice.
    TimeBlock b;
    b.id = QUuid::createUuid();
    b.title = QStringLiteral("Planung #kunde");
    b.note = QStringLiteral("Notiz");
    b.startMinute = start;
    b.endMinute = end;
    return b;
}

TEST(WeekEntryDraft, StartsFromTheCandidateWithClockTexts)
{
    TimeBlock existing = block(480, 510);
    existing.kind = BlockKind::calendar;
    existing.sourceCalendarIdentifier = QStringLiteral("cal");
    existing.sourceEventIdentifier = QStringLiteral("evt");
    existing.calendarLinkState = CalendarLinkState::detached;
    // The same block serves as original and as initial state, which is how these tests edit an
    // existing entry; a new entry passes nullopt as its original.
    WeekEntryDraft draft(day, existing, existing);
    EXPECT_EQ(draft.day(), day);
    EXPECT_EQ(draft.original(), existing);
    EXPECT_EQ(draft.initial(), existing);
    EXPECT_EQ(draft.title(), existing.title);
    EXPECT_EQ(draft.note(), existing.note);
    EXPECT_EQ(draft.start(), QStringLiteral("08:00"));
    EXPECT_EQ(draft.end(), QStringLiteral("08:30"));
    // Untouched, the candidate is the initial block field for field: the store sees no change.
    EXPECT_EQ(draft.candidate(), existing);
    EXPECT_TRUE(draft.valid());

    // Minute 1440 must read 24:00. As 00:00 it would parse back to 0 and put the end before the
    // start.
    WeekEntryDraft late(day, std::nullopt, block(1380, 1440));
    EXPECT_EQ(late.end(), QStringLiteral("24:00"));
    EXPECT_EQ(late.original(), std::nullopt);
    EXPECT_EQ(late.candidate().endMinute, 1440);
}

TEST(WeekEntryDraft, EveryDraftHasItsOwnIdentity)
{
    const TimeBlock b = block(480, 510);
    WeekEntryDraft first(day, b, b);
    WeekEntryDraft second(day, b, b);
    EXPECT_FALSE(first.id().isNull());
    EXPECT_NE(first.id(), second.id());
    // The draft's id is not the block's either, so two drafts of one block can be told apart.
    EXPECT_NE(first.id(), b.id);
}

TEST(WeekEntryDraft, CandidateTakesTheEditedTextsAndKeepsTheRest)
{
    TimeBlock initial = block(480, 510);
    // A kind other than the helper's default shows that candidate() carries over fields that have
    // no text.
    initial.kind = BlockKind::planned;
    WeekEntryDraft draft(day, std::nullopt, initial);
    draft.setTitle(QStringLiteral("Review"));
    draft.setNote(QString());
    // Spaces around the time and a one-digit hour are accepted: 9 × 60 + 5 = 545.
    draft.setStart(QStringLiteral(" 9:05 "));
    draft.setEnd(QStringLiteral("8h"));
    TimeBlock expected = initial;
    expected.title = QStringLiteral("Review");
    expected.note = QString();
    expected.startMinute = 545;
    // "8h" is no clock time. The candidate then holds -1 as its end, so it may be used only after
    // valid() has agreed.
    expected.endMinute = -1;
    EXPECT_EQ(draft.candidate(), expected);
    EXPECT_NE(draft.candidate(), draft.initial());
}

TEST(WeekEntryDraft, ValidityNeedsATitleParsedTimesAndTheMinimumLength)
{
    struct Case {
        const char* name;
        QString title;
        QString start;
        QString end;
        bool valid;
    };
    // None of these drafts has an original, so the full minimum of ten minutes applies: 8:10
    // passes and 8:09 fails. 24:00 is the last time that parses. A title counts as empty when
    // nothing but white space is in it, line breaks and the no-break space included.
    const Case cases[] = {
        {"ten minutes", QStringLiteral("Arbeit"), QStringLiteral("8:00"), QStringLiteral("8:10"), true},
        {"nine minutes", QStringLiteral("Arbeit"), QStringLiteral("8:00"), QStringLiteral("8:09"), false},
        {"up to midnight", QStringLiteral("Arbeit"), QStringLiteral("8:00"), QStringLiteral("24:00"), true},
        {"past midnight does not parse", QStringLiteral("Arbeit"), QStringLiteral("8:00"), QStringLiteral("24:01"),
         false},
        {"start not a clock time", QStringLiteral("Arbeit"), QStringLiteral("8h"), QStringLiteral("9:00"), false},
        {"empty end", QStringLiteral("Arbeit"), QStringLiteral("8:00"), QString(), false},
        {"end before start", QStringLiteral("Arbeit"), QStringLiteral("9:00"), QStringLiteral("8:00"), false},
        {"spaces only", QStringLiteral("   "), QStringLiteral("8:00"), QStringLiteral("9:00"), false},
        {"line breaks only", QStringLiteral("\n\r\n"), QStringLiteral("8:00"), QStringLiteral("9:00"), false},
        {"no-break space only", QString(QChar(0x00A0)), QStringLiteral("8:00"), QStringLiteral("9:00"), false},
        {"empty title", QString(), QStringLiteral("8:00"), QStringLiteral("9:00"), false},
        {"padded title", QStringLiteral("\n x "), QStringLiteral("8:00"), QStringLiteral("9:00"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The half-hour block is only a valid starting point; title, start and end are all
        // replaced before the check.
        WeekEntryDraft draft(day, std::nullopt, block(0, 30));
        draft.setTitle(c.title);
        draft.setStart(c.start);
        draft.setEnd(c.end);
        EXPECT_EQ(draft.valid(), c.valid);
    }
}

TEST(WeekEntryDraft, ShortExistingBlockKeepsItsOwnLengthAsMinimum)
{
    struct Case {
        const char* name;
        std::int64_t originalStart;
        std::int64_t originalEnd;
        QString start;
        QString end;
        bool valid;
    };
    // The minimum is ten minutes or the original's own length if that is shorter, but not below
    // zero. An original of 5 minutes accepts 5 and refuses 4; one of 100 minutes still needs 10. A
    // reversed original of -5 minutes counts as zero, so -5 is refused and 5 accepted. In the
    // extreme case, plainly subtracting start from end would overflow the 64-bit range; the length
    // must come out as zero there too.
    const Case cases[] = {
        {"five minutes untouched", 600, 605, QStringLiteral("10:00"), QStringLiteral("10:05"), true},
        {"five minutes shortened to four", 600, 605, QStringLiteral("10:00"), QStringLiteral("10:04"), false},
        {"zero minutes untouched", 600, 600, QStringLiteral("10:00"), QStringLiteral("10:00"), true},
        {"long block shortened to nine", 600, 700, QStringLiteral("10:00"), QStringLiteral("10:09"), false},
        {"long block shortened to ten", 600, 700, QStringLiteral("10:00"), QStringLiteral("10:10"), true},
        // A reversed stored block must not make a reversed entry acceptable.
        {"reversed original kept reversed", 605, 600, QStringLiteral("10:05"), QStringLiteral("10:00"), false},
        {"reversed original set straight", 605, 600, QStringLiteral("10:00"), QStringLiteral("10:05"), true},
        {"extreme original", std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min(),
         QStringLiteral("10:00"), QStringLiteral("10:00"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TimeBlock original = block(c.originalStart, c.originalEnd);
        // Title and note stay those of the helper, so only the two times decide the outcome.
        WeekEntryDraft draft(day, original, original);
        draft.setStart(c.start);
        draft.setEnd(c.end);
        EXPECT_EQ(draft.valid(), c.valid);
    }
}

TEST(WeekEntryDraft, WritesNotifyOnlyTheChangedFieldAndOnlyOnChange)
{
    WeekEntryDraft draft(day, std::nullopt, block(480, 510));
    // One spy per signal shows not only that a write notified, but that the other fields stayed
    // silent.
    QSignalSpy title(&draft, &WeekEntryDraft::titleChanged);
    QSignalSpy note(&draft, &WeekEntryDraft::noteChanged);
    QSignalSpy start(&draft, &WeekEntryDraft::startChanged);
    QSignalSpy end(&draft, &WeekEntryDraft::endChanged);

    // Writing the value already held must not signal. Start is 08:00 because the block begins at
    // minute 480.
    draft.setTitle(draft.title());
    draft.setStart(QStringLiteral("08:00"));
    EXPECT_EQ(title.count(), 0);
    EXPECT_EQ(start.count(), 0);

    draft.setTitle(QStringLiteral("Neu"));
    draft.setTitle(QStringLiteral("Neu"));
    // Two identical writes count once: the second finds the title unchanged.
    EXPECT_EQ(title.count(), 1);
    EXPECT_EQ(note.count(), 0);
    draft.setEnd(QStringLiteral("09:00"));
    EXPECT_EQ(end.count(), 1);
    EXPECT_EQ(start.count(), 0);

    // Text fields bind through the property system and get the same rule.
    EXPECT_TRUE(draft.setProperty("note", QStringLiteral("Mehr")));
    // setProperty() returns false for a name the class does not declare and merely attaches a
    // dynamic property, so the true above shows that note is a declared one. The getter and the
    // signal count show that the write went through the same setter rule.
    EXPECT_EQ(draft.note(), QStringLiteral("Mehr"));
    EXPECT_EQ(note.count(), 1);
    // Reading through the property system gives the text that start() holds, untouched by the
    // other writes.
    EXPECT_EQ(draft.property("start").toString(), QStringLiteral("08:00"));
}

} // namespace
} // namespace kavel
