/*
 * Pins how an open stretch of a day becomes editable rows and how the edits come back as blocks.
 * The helpers build slots and blocks, BulkEntryDraft::make turns them into rows holding times as
 * text, and the tests overwrite those texts directly. From there a row answers isModified, then
 * validationMessage, then candidate, and the draft sums the rows up in modifiedCount, canApply,
 * candidates, resultingBlocks and conflicts. Nothing is shared between tests except the constant
 * day, and blocks are matched by id throughout, so a test has to hand the same block object to the
 * slot and to the block list.
 */
#include "capture/model/BulkEntryDraft.h"

#include "foundation/core/UuidText.h"
#include "support/TestSupport.h"
#include "foundation/l10n/AppLocalization.h"

#include <functional>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

// Yields minutes since midnight, so hm(7, 30) is 450. It checks no range, and the end of the day
// is written as 1440.
constexpr std::int64_t hm(std::int64_t h, std::int64_t m) { return h * 60 + m; }

// The value is exactly 9075 times 86,400 seconds, so it leaves no partial day, and being fixed it
// keeps the tests independent of the clock.
const Date day = Date::fromSecondsSince2001(784'080'000);

// Each call draws a new id, so two blocks with the same times and title still differ. Reuse the
// object where a test has to mean the same block twice.
TimeBlock block(std::int64_t start, std::int64_t end, BlockKind kind, const QString& title = QStringLiteral("Block"))
{
    TimeBlock b;
    b.id = QUuid::createUuid();
    b.title = title;
    b.startMinute = start;
    b.endMinute = end;
    b.kind = kind;
    return b;
}

// Sets both source identifiers and the linked state, which together are what a changed row turns
// into detached. The identifiers are the same for every copy, so only the block id tells two
// copies apart.
TimeBlock calendarCopy(std::int64_t start, std::int64_t end, const QString& title = QStringLiteral("Standup"))
{
    TimeBlock b = block(start, end, BlockKind::calendar, title);
    b.note = QStringLiteral("Raum 3");
    b.sourceCalendarIdentifier = QStringLiteral("work");
    b.sourceEventIdentifier = QStringLiteral("event-1");
    b.calendarLinkState = CalendarLinkState::linked;
    return b;
}

OpenSlot missing(std::int64_t start, std::int64_t end)
{
    return {start, end, QString(), OpenSlotKind::missing()};
}

// Carries ids only, so the blocks themselves must also reach make in its block list. The list must
// not be empty, because front() and back() are read unchecked, and it should be in time order,
// since the slot runs from the first start to the last end: standup and lunch give 450 to 780.
OpenSlot review(const std::vector<TimeBlock>& blocks)
{
    std::vector<QUuid> ids;
    for (const TimeBlock& b : blocks)
        ids.push_back(b.id);
    return {blocks.front().startMinute, blocks.back().endMinute, QString(), OpenSlotKind::calendarReview(ids)};
}

// Goes through make, so the row has the state a real draft would give it. The row is returned by
// value and outlives the temporary draft, and at(0) throws if make produced no row.
BulkEntryRow openRow(std::int64_t start, std::int64_t end)
{
    return BulkEntryDraft::make(day, {missing(start, end)}, {}).rows.at(0);
}

// Passes the copy twice, once by id inside the review slot and once as the block that id refers
// to.
BulkEntryRow calendarRow(const TimeBlock& copy)
{
    return BulkEntryDraft::make(day, {review({copy})}, {copy}).rows.at(0);
}

// Looks the text up at the moment of the call, so the expected message is in whatever language is
// active then, with the minimum length filled into the placeholder.
QString lengthMessage(std::int64_t minutes)
{
    return l10n(u"Das Ende muss mindestens %@ Minuten nach dem Beginn liegen (00:00–24:00).",
                {QString::number(minutes)});
}

// Four rows come out of two missing slots and two distinct copies, ordered by start: 07:30, 08:00,
// 12:00, 23:00. The reviewed logged block gets no row but is still kept among the original blocks.
TEST(BulkEntryDraft, MakesOneRowPerMissingSlotAndReviewedCopyInRowOrder)
{
    const TimeBlock standup = calendarCopy(hm(7, 30), hm(8, 0));
    const TimeBlock lunch = calendarCopy(hm(12, 0), hm(13, 0), QStringLiteral("Mittag"));
    const TimeBlock logged = block(hm(10, 0), hm(11, 0), BlockKind::logged);
    const std::vector<TimeBlock> blocks = {lunch, logged, standup};
    // The missing slots come first and the copies are listed twice, the logged block once.
    const std::vector<OpenSlot> slots = {missing(hm(8, 0), hm(8, 45)), missing(hm(23, 0), 1440),
                                         review({standup, logged}), review({standup, lunch})};

    const BulkEntryDraft draft = BulkEntryDraft::make(day, slots, blocks);

    EXPECT_FALSE(draft.id.isNull());
    // The same input gives a new draft id on each call, so the id identifies one draft and not its
    // content.
    EXPECT_NE(draft.id, BulkEntryDraft::make(day, slots, blocks).id);
    EXPECT_EQ(draft.day, day);
    // The blocks went in as lunch, logged, standup, so this order (07:30, 10:00, 12:00) is made by
    // the draft, and the standup named by two slots appears once.
    EXPECT_EQ(draft.originalBlocks, (std::vector<TimeBlock>{standup, logged, lunch}));
    ASSERT_EQ(draft.rows.size(), 4u);

    const BulkEntryRow& first = draft.rows[0];
    // A calendar row takes over the id of its block, which is what later lets its candidate
    // replace that block instead of adding a second one.
    EXPECT_EQ(first.id, standup.id);
    EXPECT_EQ(first.original, standup);
    EXPECT_EQ(first.title, QStringLiteral("Standup"));
    EXPECT_EQ(first.note, QStringLiteral("Raum 3"));
    EXPECT_EQ(first.start, QStringLiteral("07:30"));
    EXPECT_EQ(first.end, QStringLiteral("08:00"));
    EXPECT_EQ(first.fieldIdentifier(), QStringLiteral("calendar-") + uuidText(standup.id));

    const BulkEntryRow& gap = draft.rows[1];
    // An empty original is what sets an open row apart from a calendar row. It has no block to
    // borrow an id from, so it gets one of its own.
    EXPECT_EQ(gap.original, std::nullopt);
    EXPECT_FALSE(gap.id.isNull());
    EXPECT_EQ(gap.initialStart, hm(8, 0));
    EXPECT_EQ(gap.initialEnd, hm(8, 45));
    EXPECT_EQ(gap.start, QStringLiteral("08:00"));
    EXPECT_EQ(gap.end, QStringLiteral("08:45"));
    EXPECT_TRUE(gap.title.isEmpty());
    EXPECT_TRUE(gap.note.isEmpty());
    EXPECT_FALSE(gap.confirmActual);
    // 480 is the slot's start, 8 * 60. Unlike the row's id, this identifier can be predicted from
    // the slot.
    EXPECT_EQ(gap.fieldIdentifier(), QStringLiteral("missing-480"));

    EXPECT_EQ(draft.rows[2].id, lunch.id);
    EXPECT_EQ(draft.rows[3].start, QStringLiteral("23:00"));
    // Minute 1440 has to read 24:00. Written as 00:00 it would parse as a time before the start.
    EXPECT_EQ(draft.rows[3].end, QStringLiteral("24:00"));

    EXPECT_EQ(draft.modifiedCount(), 0);
    // No row is invalid here, yet the draft can't be applied, because an unchanged draft has
    // nothing to write.
    EXPECT_FALSE(draft.canApply());
    EXPECT_TRUE(draft.candidates().empty());
}

// With equal times the id text decides: the one beginning with 1 sorts before the one beginning
// with F, although a was passed first. Without a tie-break the order of such rows would depend on
// the input.
TEST(BulkEntryDraft, RowsOfEqualTimesAreOrderedByIdText)
{
    TimeBlock a = calendarCopy(hm(9, 0), hm(10, 0));
    TimeBlock b = calendarCopy(hm(9, 0), hm(10, 0));
    a.id = QUuid(QStringLiteral("{F0000000-0000-4000-8000-000000000000}"));
    b.id = QUuid(QStringLiteral("{10000000-0000-4000-8000-000000000000}"));
    const BulkEntryDraft draft = BulkEntryDraft::make(day, {review({a, b})}, {a, b});
    ASSERT_EQ(draft.rows.size(), 2u);
    EXPECT_EQ(draft.rows[0].id, b.id);
    EXPECT_EQ(draft.rows[1].id, a.id);
}

// A row counts as modified by what its fields mean and not by their characters. Times are compared
// after parsing, so 9:00 and 09:00 are both 540, and a title of white space equals no title.
TEST(BulkEntryDraft, UntouchedOrEquivalentRowsAreNotModified)
{
    struct Case {
        const char* name;
        std::function<void(BulkEntryRow&)> edit;
        bool modified;
    };
    // The last case matters most: a time that can't be read counts as a change, so the row is
    // validated and blocks the draft instead of passing as untouched.
    const std::vector<Case> cases = {
        {"untouched", [](BulkEntryRow&) {}, false},
        {"title of only spaces", [](BulkEntryRow& r) { r.title = QStringLiteral("  \n\t"); }, false},
        {"hour without leading zero", [](BulkEntryRow& r) { r.start = QStringLiteral("9:00"); }, false},
        {"spaces around a time", [](BulkEntryRow& r) { r.end = QStringLiteral(" 09:45 "); }, false},
        {"title", [](BulkEntryRow& r) { r.title = QStringLiteral("Review"); }, true},
        {"note", [](BulkEntryRow& r) { r.note = QStringLiteral("x"); }, true},
        {"start", [](BulkEntryRow& r) { r.start = QStringLiteral("09:05"); }, true},
        {"end", [](BulkEntryRow& r) { r.end = QStringLiteral("09:40"); }, true},
        {"unreadable time", [](BulkEntryRow& r) { r.end = QStringLiteral("9"); }, true},
    };
    for (const Case& c : cases) {
        // A new row for every case keeps one edit from leaking into the next.
        BulkEntryRow row = openRow(hm(9, 0), hm(9, 45));
        c.edit(row);
        EXPECT_EQ(row.isModified(), c.modified) << c.name;
        // An unmodified row yields neither a message nor a block, so rows left alone can't block
        // the others or end up in the result.
        if (!c.modified) {
            EXPECT_EQ(row.validationMessage(), std::nullopt) << c.name;
            EXPECT_EQ(row.candidate(), std::nullopt) << c.name;
        }
    }

    // A calendar row compares with its copy's texts, trimmed and in any Unicode composition.
    TimeBlock copy = calendarCopy(hm(9, 0), hm(9, 30), QStringLiteral("Caf\u00e9"));
    BulkEntryRow row = calendarRow(copy);
    row.title = QStringLiteral(" Cafe\u0301 ");
    row.note = QStringLiteral("Raum 3\n");
    EXPECT_FALSE(row.isModified());
    // The texts still equal the copy's, so the confirmation alone is enough to make the row a
    // change.
    row.confirmActual = true;
    EXPECT_TRUE(row.isModified());
}

// Readability is checked before length: a time that can't be parsed gives the format message, and
// only two readable times are measured against the minimum of 10 minutes.
TEST(BulkEntryDraft, ValidationNamesUnreadableTimesAndTooShortRanges)
{
    const QString format = l10n(u"Bitte gültige Zeiten als HH:MM eingeben.");
    struct Case {
        QString start;
        QString end;
        std::optional<QString> message;
    };
    // 24:00 is the last readable time, so 24:30 fails as a format while 24:00 to 24:00 fails on
    // its length of 0. The limit is inclusive: 09:00 to 09:09 is 9 minutes and refused, 09:10 is
    // 10 and accepted. An end before its start gets the length message too.
    const std::vector<Case> cases = {
        {QStringLiteral("7:60"), QStringLiteral("09:00"), format},
        {QStringLiteral("09:00"), QStringLiteral("24:30"), format},
        {QStringLiteral("8"), QStringLiteral("09:00"), format},
        {QStringLiteral("8:"), QStringLiteral("09:00"), format},
        {QStringLiteral("8:00:00"), QStringLiteral("09:00"), format},
        {QStringLiteral(""), QStringLiteral("09:00"), format},
        {QStringLiteral("23:00"), QStringLiteral("24:00"), std::nullopt},
        {QStringLiteral("09:00"), QStringLiteral("09:09"), lengthMessage(10)},
        {QStringLiteral("09:00"), QStringLiteral("09:10"), std::nullopt},
        {QStringLiteral("10:00"), QStringLiteral("09:00"), lengthMessage(10)},
        {QStringLiteral("24:00"), QStringLiteral("24:00"), lengthMessage(10)},
    };
    for (const Case& c : cases) {
        BulkEntryRow row = openRow(hm(9, 0), hm(9, 45));
        row.start = c.start;
        row.end = c.end;
        // Stops the test if a case happened to match the slot's own 09:00 to 09:45, since an
        // unmodified row would report no message whatever its validation does.
        ASSERT_TRUE(row.isModified()) << c.start.toStdString() << "-" << c.end.toStdString();
        EXPECT_EQ(row.validationMessage(), c.message) << c.start.toStdString() << "-" << c.end.toStdString();
        // For a modified row, a candidate exists exactly when there is no message.
        EXPECT_EQ(row.candidate().has_value(), !c.message) << c.start.toStdString() << "-" << c.end.toStdString();
    }
}

// The usual 10 minutes would make a 5-minute copy impossible to annotate without also stretching
// it, so its own length becomes the limit.
TEST(BulkEntryDraft, AShortCalendarCopyKeepsItsOwnLengthAsMinimum)
{
    BulkEntryRow row = calendarRow(calendarCopy(hm(9, 0), hm(9, 5)));
    // The note makes the row modified. Without an edit the missing message would prove nothing.
    row.note = QStringLiteral("kurz");
    EXPECT_EQ(row.validationMessage(), std::nullopt);
    row.end = QStringLiteral("09:04");
    // 09:00 to 09:04 is 4 minutes, one below the copy's own 5, and the message names 5 instead of
    // 10.
    EXPECT_EQ(row.validationMessage(), lengthMessage(5));

    // A copy stored without length still needs its end after its start.
    BulkEntryRow empty = calendarRow(calendarCopy(hm(9, 0), hm(9, 0)));
    empty.note = QStringLiteral("leer");
    // Its own length is 0, but the limit doesn't fall below 1, so even a change to the note alone
    // is refused until the end moves to 09:01.
    EXPECT_EQ(empty.validationMessage(), lengthMessage(1));
    empty.end = QStringLiteral("09:01");
    EXPECT_EQ(empty.validationMessage(), std::nullopt);
}

TEST(BulkEntryDraft, MessagesFollowTheInterfaceLanguage)
{
    // Stays in scope for the whole test, so the row's texts and the expected ones are both
    // produced under French.
    test::ScopedLanguage language(AppLanguage::fr);
    BulkEntryRow row = openRow(hm(9, 0), hm(9, 45));
    row.end = QStringLiteral("09:05");
    EXPECT_EQ(row.validationMessage(), lengthMessage(10));
    row.end = QStringLiteral("x");
    EXPECT_EQ(row.validationMessage(), l10n(u"Bitte gültige Zeiten als HH:MM eingeben."));
    row.end = QStringLiteral("10:00");
    // The fallback title is taken from the active language and then stored in the block like any
    // typed title.
    EXPECT_EQ(row.candidate()->title, l10n(u"Tätigkeit"));
    // The French table really differs from the key, so the comparisons above say something.
    EXPECT_NE(l10n(u"Tätigkeit"), QStringLiteral("Tätigkeit"));
}

// The title is trimmed on the way into the block, while the note keeps its spaces and line break.
// The note's white space is ignored only when deciding whether the row changed.
TEST(BulkEntryDraft, AFilledOpenRowBecomesANewLoggedBlock)
{
    BulkEntryRow row = openRow(hm(9, 0), hm(9, 45));
    row.title = QStringLiteral("  Angebot schreiben \n");
    row.note = QStringLiteral("  Entwurf\n");
    row.end = QStringLiteral("9:30");

    TimeBlock expected;
    // The block reuses the row's id, so repeated calls to candidate describe the same block and
    // conflicts can be looked up by row id.
    expected.id = row.id;
    expected.title = QStringLiteral("Angebot schreiben");
    expected.note = QStringLiteral("  Entwurf\n");
    expected.startMinute = hm(9, 0);
    expected.endMinute = hm(9, 30);
    expected.kind = BlockKind::logged;
    // Compares the whole block, so a field not set above must still have its default value, the
    // source identifiers included.
    EXPECT_EQ(row.candidate(), expected);

    // New times and no title: the block gets the generic activity title.
    BulkEntryRow untitled = openRow(hm(9, 0), hm(9, 45));
    // The changed start alone makes the row modified, which is why a candidate exists without any
    // title.
    untitled.start = QStringLiteral("09:15");
    EXPECT_EQ(untitled.candidate()->title, l10n(u"Tätigkeit"));
}

// The candidate starts out as the original block, so whatever the row can't edit, such as the
// source identifiers, survives. Confirming changes the kind to logged; the link state becomes
// detached with or without it.
TEST(BulkEntryDraft, ACalendarRowStaysACopyUnlessConfirmedAndIsDetachedEitherWay)
{
    const TimeBlock copy = calendarCopy(hm(9, 0), hm(9, 30));

    BulkEntryRow noteOnly = calendarRow(copy);
    noteOnly.note = QStringLiteral("Protokoll folgt");
    TimeBlock stays = copy;
    stays.note = QStringLiteral("Protokoll folgt");
    stays.calendarLinkState = CalendarLinkState::detached;
    EXPECT_EQ(noteOnly.candidate(), stays);

    BulkEntryRow confirmed = calendarRow(copy);
    confirmed.confirmActual = true;
    TimeBlock logged = copy;
    logged.kind = BlockKind::logged;
    logged.calendarLinkState = CalendarLinkState::detached;
    EXPECT_EQ(confirmed.candidate(), logged);

    // Without both source identifiers the link state is left as it was.
    TimeBlock local = copy;
    // One missing identifier is enough. The calendar name is still set here, yet the state stays
    // linked and the kind stays calendar.
    local.sourceEventIdentifier.reset();
    BulkEntryRow localRow = calendarRow(local);
    localRow.title = QStringLiteral("Standup Team");
    EXPECT_EQ(localRow.candidate()->calendarLinkState, CalendarLinkState::linked);
    EXPECT_EQ(localRow.candidate()->kind, BlockKind::calendar);
}

// canApply needs at least one modified row and no invalid one among them, so a single bad row
// holds back the whole draft.
TEST(BulkEntryDraft, AppliesOnlyWhenSomethingChangedAndEveryChangeIsValid)
{
    BulkEntryDraft draft = BulkEntryDraft::make(day, {missing(hm(8, 0), hm(9, 0)), missing(hm(10, 0), hm(11, 0)),
                                                      missing(hm(14, 0), hm(15, 0))},
                                                {});
    EXPECT_FALSE(draft.canApply());

    draft.rows[0].title = QStringLiteral("Mails");
    draft.rows[1].title = QStringLiteral("Planung");
    EXPECT_EQ(draft.modifiedCount(), 2);
    EXPECT_TRUE(draft.canApply());
    EXPECT_EQ(draft.candidates().size(), 2u);

    // 25:00 can't be read, so the third row is modified and invalid at once: the count rises to 3
    // while canApply turns false. candidates() still returns the two good rows, so a filled list
    // is no sign that the draft may be applied.
    draft.rows[2].end = QStringLiteral("25:00");
    EXPECT_EQ(draft.modifiedCount(), 3);
    EXPECT_FALSE(draft.canApply());
    // The invalid row has no candidate; the valid ones keep theirs, in row order.
    const std::vector<TimeBlock> candidates = draft.candidates();
    ASSERT_EQ(candidates.size(), 2u);
    EXPECT_EQ(candidates[0].id, draft.rows[0].id);
    EXPECT_EQ(candidates[1].id, draft.rows[1].id);
}

// A candidate whose id is already in the list takes that block's place, and one with a new id is
// added. The result is sorted afresh: 07:00, 08:30, 12:00, 13:00, from an input that began with
// the 12:00 block.
TEST(BulkEntryDraft, ResultingBlocksReplaceByIdAndKeepTheRestInBlockOrder)
{
    const TimeBlock copy = calendarCopy(hm(9, 0), hm(9, 30));
    const TimeBlock pause = block(hm(12, 0), hm(12, 30), BlockKind::pause);
    const TimeBlock early = block(hm(7, 0), hm(8, 0), BlockKind::logged);
    const std::vector<TimeBlock> blocks = {pause, copy, early};
    BulkEntryDraft draft = BulkEntryDraft::make(day, {review({copy}), missing(hm(13, 0), hm(14, 0))}, blocks);
    ASSERT_EQ(draft.rows.size(), 2u);
    // Moves only the start, so the copy now lasts from 08:30 to 09:30 and keeps its id.
    draft.rows[0].start = QStringLiteral("08:30");
    draft.rows[1].title = QStringLiteral("Tests");

    const std::vector<TimeBlock> candidates = draft.candidates();
    ASSERT_EQ(candidates.size(), 2u);
    EXPECT_EQ(draft.resultingBlocks(blocks), (std::vector<TimeBlock>{early, candidates[0], pause, candidates[1]}));
    EXPECT_EQ(candidates[0].id, copy.id);
    EXPECT_EQ(candidates[0].startMinute, hm(8, 30));
}

// Each changed row is checked against the blocks passed in and against the other changed rows,
// which no block list contains yet.
TEST(BulkEntryDraft, ConflictsListEveryOtherBlockSharingMinutes)
{
    const TimeBlock touching = block(hm(10, 0), hm(11, 0), BlockKind::logged, QStringLiteral("Danach"));
    const TimeBlock overlapping = block(hm(9, 30), hm(10, 30), BlockKind::planned, QStringLiteral("Plan"));
    BulkEntryDraft draft = BulkEntryDraft::make(day, {missing(hm(9, 0), hm(10, 0)), missing(hm(13, 0), hm(14, 0)),
                                                      missing(hm(15, 0), hm(16, 0))},
                                                {});
    draft.rows[0].title = QStringLiteral("Konzept");
    draft.rows[1].title = QStringLiteral("A");
    draft.rows[2].title = QStringLiteral("B");
    // The row now runs from 13:45 to 16:00 and shares 13:45 to 14:00 with the row before it, hence
    // the 15 minutes expected below.
    draft.rows[2].start = QStringLiteral("13:45");

    // Touching is no overlap.
    EXPECT_FALSE(draft.conflicts({touching}).contains(draft.rows[0].id));

    const auto result = draft.conflicts({touching, overlapping});
    ASSERT_TRUE(result.contains(draft.rows[0].id));
    // The entry gives the other block's full range, 09:30 to 10:30, and separately the 30 minutes
    // it shares with the row's 09:00 to 10:00.
    EXPECT_EQ(result.value(draft.rows[0].id),
              (std::vector<MoveOverlap>{{overlapping.id, QStringLiteral("Plan"), hm(9, 30), hm(10, 30), 30}}));

    // Two changed rows that overlap each report the other.
    const std::vector<TimeBlock> candidates = draft.candidates();
    ASSERT_EQ(candidates.size(), 3u);
    EXPECT_EQ(result.value(draft.rows[1].id),
              (std::vector<MoveOverlap>{{draft.rows[2].id, QStringLiteral("B"), hm(13, 45), hm(16, 0), 15}}));
    EXPECT_EQ(result.value(draft.rows[2].id),
              (std::vector<MoveOverlap>{{draft.rows[1].id, QStringLiteral("A"), hm(13, 0), hm(14, 0), 15}}));
    // The keys are the ids of changed rows only. The two blocks passed in overlap each other from
    // 10:00 to 10:30, but that gets no entry.
    EXPECT_EQ(result.size(), 3);
}

} // namespace
} // namespace kavel
