/*
 * Checks how open drafts are settled before the store lets a caller go on, and how entries of the
 * week view are begun and saved. resolveWeekDraft goes through the kinds of open work (AI entry
 * window, pending change, bulk fill-in, inline, expanded and week draft), asks about those with
 * changes, and returns false as soon as something must stay open. The fixture answers these
 * questions from a scripted list and records their texts, so each test can compare what was asked
 * with what remains open and what was written. saveWeekDraft either writes a week draft at once
 * or, when new times overlap, hands it to the entry editor as a pending change.
 */
#include "store/WorklogStoreAIPrompts.h"
#include "store/WorklogStoreBulkEntry.h"
#include "store/WorklogStoreDataOperations.h"
#include "store/WorklogStoreDayQueries.h"
#include "store/WorklogStoreEditors.h"
#include "store/WorklogStorePendingChanges.h"
#include "store/WorklogStoreSchedules.h"
#include "store/WorklogStoreUndo.h"
#include "store/WorklogStoreWeekDrafts.h"

#include "EditingTestSupport.h"
#include "support/TestSupport.h"

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;
using namespace Qt::StringLiterals;

// The day off for the week entry table; counting from the fixed test day keeps it on the same
// weekday in each run.
const QDate saturday = today.addDays(3);

// Having no original block is what makes the change a new entry, as opposed to a move or edit of a
// block in the log.
PendingChange newEntry(TimeBlock candidate)
{
    return PendingChange{dayKey(today), std::nullopt, std::move(candidate), std::nullopt, std::nullopt};
}

// A fill-in of the day at 10:00: one open-time row 08:00-09:00 and one row for the copy 09:00-10:00.
BulkEntryDraft bulkDraft(const WorklogStore& store)
{
    return BulkEntryDraft::make(dayKey(today), storeDayQueries(store).openSlots(dayKey(today), at(today, 10)),
                                storeDayQueries(store).blocks(dayKey(today)));
}

TEST(WorklogStoreDraftResolution, NothingOpenLetsTheCallerGoOnWithoutAQuestion)
{
    EditingFixture f({block(1, 540, 600)});
    EXPECT_TRUE(storeWeekDrafts(*f.store).resolveWeekDraft());
    EXPECT_TRUE(f.asked.messages.empty());

    // The AI entry window decides first.
    bool asked = false;
    // The callback's answer is enough to stop the caller: the store itself has nothing open here,
    // and still resolveWeekDraft returns false.
    storeAIPrompts(*f.store).setResolveAIChanges([&] {
        asked = true;
        return false;
    });
    EXPECT_FALSE(storeWeekDrafts(*f.store).resolveWeekDraft());
    EXPECT_TRUE(asked);
}

TEST(WorklogStoreDraftResolution, AnOpenChangeIsKeptDiscardedOrSaved)
{
    const TimeBlock existing = block(1, 540, 545);
    // One open change with one answer. goesOn is the expected return value, stillOpen tells
    // whether the change survives, and written whether the log holds the candidate afterwards. In
    // the rows where saving fails, the caller is held and the change stays open, so no typing is
    // lost.
    struct Row {
        const char* name;
        PendingChange change;
        KeepChangesAnswer answer;
        bool goesOn;
        bool stillOpen;
        bool written;
    };
    // Saving is refused for a duration of 5 minutes, such as 600 to 605, and for a blank title.
    // The moved block shows that the duration rule also holds for a block that was already 5
    // minutes long in the log: 540 to 545 may not be saved as 700 to 705.
    const Row rows[] = {
        {"keep editing", newEntry(block(9, 600, 630)), KeepChangesAnswer::keepEditing, false, true, false},
        {"discard", newEntry(block(9, 600, 630)), KeepChangesAnswer::discard, true, false, false},
        {"save", newEntry(block(9, 600, 630)), KeepChangesAnswer::save, true, false, true},
        {"save an entry of 5 minutes", newEntry(block(9, 600, 605)), KeepChangesAnswer::save, false, true, false},
        {"save a short block moved", PendingChange{dayKey(today), existing, withTimes(existing, 700, 705), {}, {}},
         KeepChangesAnswer::save, false, true, false},
        {"save an entry without title", newEntry([] {
             auto b = block(9, 600, 630);
             // A single space counts as no title. It has to be set by hand because block() fills
             // in a title.
             b.title = u" "_s;
             return b;
         }()),
         KeepChangesAnswer::save, false, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EditingFixture f({existing});
        storePendingChanges(*f.store).setPendingChange(row.change);
        storeEditors(*f.store).setTitleFocusRequestID(row.change.candidate.id);
        // One answer for the single question expected; the answers are used up in the order they
        // are asked for.
        f.asked.answers = {row.answer};

        EXPECT_EQ(storeWeekDrafts(*f.store).resolveWeekDraft(), row.goesOn);

        EXPECT_EQ(f.asked.messages, std::vector<QString>{entryQuestion()});
        EXPECT_EQ(storePendingChanges(*f.store).pendingChange().has_value(), row.stillOpen);
        if (row.stillOpen) {
            EXPECT_EQ(storePendingChanges(*f.store).pendingChange(), row.change);
        } else {
            EXPECT_FALSE(storeEditors(*f.store).titleFocusRequestID());
        }
        const auto stored = f.find(row.change.candidate.id);
        // Finding the id is not enough, because the moved block is in the log under the same id
        // either way. The start tells them apart: 540 means the old block is still there, 700
        // would mean the move was written.
        EXPECT_EQ(stored && stored->startMinute == row.change.candidate.startMinute, row.written);
    }
}

TEST(WorklogStoreDraftResolution, ABulkFillInAsksOnlyWithModifiedRows)
{
    EditingFixture f({calendarCopy(1, 540, 600)});
    const BulkEntryDraft untouched = bulkDraft(*f.store);
    ASSERT_EQ(untouched.rows.size(), 2u);
    storeBulkEntry(*f.store).setBulkEntryDraft(untouched);
    EXPECT_TRUE(storeWeekDrafts(*f.store).resolveWeekDraft());
    EXPECT_TRUE(f.asked.messages.empty());
    // An untouched sheet does not hold the caller, but it is not closed either, unlike an
    // unchanged inline or week draft.
    EXPECT_EQ(storeBulkEntry(*f.store).bulkEntryDraft(), untouched) << "an untouched sheet stays open";

    BulkEntryDraft typed = untouched;
    typed.rows[0].title = u"Mail"_s;
    storeBulkEntry(*f.store).setBulkEntryDraft(typed);
    // The first answer serves the call that returns false and leaves the typed sheet open, the
    // second the call that discards it.
    f.asked.answers = {KeepChangesAnswer::keepEditing, KeepChangesAnswer::discard};
    EXPECT_FALSE(storeWeekDrafts(*f.store).resolveWeekDraft());
    EXPECT_EQ(storeBulkEntry(*f.store).bulkEntryDraft(), typed);
    // Set so that discarding can be seen to clear the error along with the sheet; a message left
    // behind would refer to rows that are gone.
    storeBulkEntry(*f.store).setBulkEntryError(u"shown"_s);
    EXPECT_TRUE(storeWeekDrafts(*f.store).resolveWeekDraft());
    EXPECT_FALSE(storeBulkEntry(*f.store).bulkEntryDraft());
    EXPECT_FALSE(storeBulkEntry(*f.store).bulkEntryError());
    EXPECT_EQ(f.day().size(), 1u);

    // Saving applies the sheet; a sheet that cannot be applied stays open and holds the caller.
    BulkEntryDraft invalid = typed;
    // A time of 25:00 cannot be applied. The sheet must stay open exactly as typed, because
    // closing it would throw away the other rows as well.
    invalid.rows[0].end = u"25:00"_s;
    storeBulkEntry(*f.store).setBulkEntryDraft(invalid);
    f.asked.answers = {KeepChangesAnswer::save};
    EXPECT_FALSE(storeWeekDrafts(*f.store).resolveWeekDraft());
    EXPECT_EQ(storeBulkEntry(*f.store).bulkEntryDraft(), invalid);
    storeBulkEntry(*f.store).setBulkEntryDraft(typed);
    f.asked.answers = {KeepChangesAnswer::save};
    EXPECT_TRUE(storeWeekDrafts(*f.store).resolveWeekDraft());
    EXPECT_FALSE(storeBulkEntry(*f.store).bulkEntryDraft());
    // The calendar copy plus the row titled "Mail", which was written into the open time before
    // it. After the discard above it was still 1.
    EXPECT_EQ(f.day().size(), 2u);
}

TEST(WorklogStoreDraftResolution, AnInlineDraftClosesWhenUnchangedAndIsAskedForOtherwise)
{
    const TimeBlock edited = block(1, 540, 600);
    {
        // With nothing changed the editor closes without a question: both the draft and the id of
        // the block being edited are cleared, and no undo step appears for an edit that did
        // nothing.
        EditingFixture f({edited});
        storeEditors(*f.store).setEditingBlockID(edited.id);
        storeEditors(*f.store).setInlineDraft(draftOf(edited));
        EXPECT_TRUE(storeWeekDrafts(*f.store).resolveWeekDraft());
        EXPECT_TRUE(f.asked.messages.empty());
        EXPECT_FALSE(storeEditors(*f.store).inlineDraft());
        EXPECT_FALSE(storeEditors(*f.store).editingBlockID());
        EXPECT_EQ(f.undoSteps(), 0u);
    }
    struct Row {
        const char* name;
        KeepChangesAnswer answer;
        bool goesOn;
        QString title;
    };
    const Row rows[] = {
        {"keep editing", KeepChangesAnswer::keepEditing, false, edited.title},
        {"discard", KeepChangesAnswer::discard, true, edited.title},
        {"save", KeepChangesAnswer::save, true, u"Typed"_s},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EditingFixture f({edited});
        auto draft = draftOf(edited);
        storeEditors(*f.store).setEditingBlockID(edited.id);
        storeEditors(*f.store).setInlineDraft(draft);
        // The window's editor still holds the typed text: it reaches the draft before the question.
        storeEditors(*f.store).setCommitActiveEditor([draft] { draft->setTitle(u"Typed"_s); });
        f.asked.answers = {row.answer};

        EXPECT_EQ(storeWeekDrafts(*f.store).resolveWeekDraft(), row.goesOn);

        EXPECT_EQ(f.asked.messages, std::vector<QString>{entryQuestion()});
        // Checks the log, not the draft. After "keep editing" the typed title lives on in the open
        // draft, while the stored block keeps its old one.
        EXPECT_EQ(f.find(edited.id)->title, row.title);
        EXPECT_EQ(storeEditors(*f.store).inlineDraft() != nullptr, !row.goesOn);
    }
}

TEST(WorklogStoreDraftResolution, AnExpandedDraftIsAskedForOnlyWhenChanged)
{
    const TimeBlock shown = block(1, 540, 600);
    struct Row {
        const char* name;
        bool typed;
        KeepChangesAnswer answer;
        bool goesOn;
        bool editorOpen;
        QString note;
    };
    // The first row expects no question, so its answer is never handed out. An unchanged expanded
    // editor stays open and lets the caller go on; a changed one closes unless the user keeps
    // editing.
    const Row rows[] = {
        {"unchanged stays open", false, KeepChangesAnswer::keepEditing, true, true, QString()},
        {"keep editing", true, KeepChangesAnswer::keepEditing, false, true, QString()},
        {"discard", true, KeepChangesAnswer::discard, true, false, QString()},
        {"save", true, KeepChangesAnswer::save, true, false, u"typed"_s},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EditingFixture f({shown});
        auto draft = draftOf(shown);
        if (row.typed)
            draft->setNote(u"typed"_s);
        storeEditors(*f.store).setExpandedBlockID(shown.id);
        storeEditors(*f.store).setExpandedDraft(draft);
        if (row.typed)
            f.asked.answers = {row.answer};

        EXPECT_EQ(storeWeekDrafts(*f.store).resolveWeekDraft(), row.goesOn);

        EXPECT_EQ(f.asked.messages.size(), row.typed ? 1u : 0u);
        EXPECT_EQ(storeEditors(*f.store).expandedDraft() != nullptr, row.editorOpen);
        EXPECT_EQ(f.find(shown.id)->note, row.note);
    }
}

// Settling one draft must not end the search for others. First an unchanged expanded editor comes
// before a changed week draft, then a discarded change does; in both cases the week draft still
// gets its own question.
TEST(WorklogStoreDraftResolution, EveryKindOfDraftIsSettledBeforeTheCallerGoesOn)
{
    // An unchanged expanded editor, a changed week draft: the week draft is still asked for.
    const TimeBlock shown = block(1, 540, 600);
    const TimeBlock other = block(2, 700, 760);
    EditingFixture f({shown, other});
    storeEditors(*f.store).setExpandedBlockID(shown.id);
    storeEditors(*f.store).setExpandedDraft(draftOf(shown));
    auto week = draftOf(other);
    week->setTitle(u"Typed"_s);
    storeWeekDrafts(*f.store).setWeekDraft(week);
    f.asked.answers = {KeepChangesAnswer::keepEditing};
    EXPECT_FALSE(storeWeekDrafts(*f.store).resolveWeekDraft());
    EXPECT_EQ(f.asked.messages, std::vector<QString>{weekQuestion()});
    EXPECT_EQ(storeWeekDrafts(*f.store).weekDraft(), week);

    // A discarded change does not let typed text of another draft go unasked.
    storePendingChanges(*f.store).setPendingChange(newEntry(block(9, 800, 830)));
    // The earlier call already recorded a week question, which would otherwise show up in the
    // comparison below.
    f.asked.messages.clear();
    f.asked.answers = {KeepChangesAnswer::discard, KeepChangesAnswer::save};
    EXPECT_TRUE(storeWeekDrafts(*f.store).resolveWeekDraft());
    // The order matters as well: the pending change is asked about first, then the week draft, and
    // the two scripted answers depend on it. Swapped, the change would be saved and the typed
    // title discarded.
    EXPECT_EQ(f.asked.messages, (std::vector<QString>{entryQuestion(), weekQuestion()}));
    EXPECT_FALSE(storePendingChanges(*f.store).pendingChange());
    EXPECT_EQ(f.find(other.id)->title, u"Typed"_s);
    EXPECT_TRUE(storeEditors(*f.store).expandedDraft()) << "the unchanged expanded editor stays open";
}

TEST(WorklogStoreDraftResolution, AWeekDraftIsDroppedWhenUnchangedAndAskedForOtherwise)
{
    const TimeBlock edited = block(1, 540, 600);
    {
        EditingFixture f({edited});
        storeWeekDrafts(*f.store).setWeekDraft(draftOf(edited));
        EXPECT_TRUE(storeWeekDrafts(*f.store).resolveWeekDraft());
        EXPECT_FALSE(storeWeekDrafts(*f.store).weekDraft());
        EXPECT_TRUE(f.asked.messages.empty());
    }
    struct Row {
        const char* name;
        QString end;
        KeepChangesAnswer answer;
        bool goesOn;
        bool draftOpen;
        std::int64_t endMinute;
    };
    // The block ends at 600 in the log. Saving "10:30" moves its end to 630, while keeping or
    // discarding leaves 600. "25:00" cannot be saved, so the draft stays open and the caller is
    // held even though the answer was to save.
    const Row rows[] = {
        {"keep editing", u"10:30"_s, KeepChangesAnswer::keepEditing, false, true, 600},
        {"discard", u"10:30"_s, KeepChangesAnswer::discard, true, false, 600},
        {"save", u"10:30"_s, KeepChangesAnswer::save, true, false, 630},
        {"save an invalid time", u"25:00"_s, KeepChangesAnswer::save, false, true, 600},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EditingFixture f({edited});
        auto draft = draftOf(edited);
        draft->setEnd(row.end);
        storeWeekDrafts(*f.store).setWeekDraft(draft);
        f.asked.answers = {row.answer};

        EXPECT_EQ(storeWeekDrafts(*f.store).resolveWeekDraft(), row.goesOn);

        EXPECT_EQ(f.asked.messages, std::vector<QString>{weekQuestion()});
        EXPECT_EQ(storeWeekDrafts(*f.store).weekDraft() != nullptr, row.draftOpen);
        EXPECT_EQ(f.find(edited.id)->endMinute, row.endMinute);
    }
}

// Covers a week draft that has already been saved once but overlaps another block, so that it now
// waits in the entry editor as a pending change. It is still one piece of work, and the user gets
// one question with the week wording, not one for each place it is held in.
TEST(WorklogStoreDraftResolution, AWeekDraftWaitingInTheEntryEditorIsDecidedThere)
{
    const TimeBlock edited = block(1, 540, 600);
    const TimeBlock neighbour = block(2, 600, 660);
    for (const KeepChangesAnswer answer : {KeepChangesAnswer::save, KeepChangesAnswer::discard}) {
        EditingFixture f({edited, neighbour});
        auto draft = draftOf(edited);
        // Moves the end from 600 to 630, into the neighbour that starts at 600. These 30 minutes
        // of overlap are why saveWeekDraft below returns false and opens a pending change.
        draft->setEnd(u"10:30"_s);
        storeWeekDrafts(*f.store).setWeekDraft(draft);
        ASSERT_FALSE(storeWeekDrafts(*f.store).saveWeekDraft(false));
        ASSERT_TRUE(storePendingChanges(*f.store).pendingChange());
        ASSERT_EQ(WorklogStoreProbe::weekConfirmationDraft(*f.store), draft);
        f.asked.answers = {answer};

        const bool goesOn = storeWeekDrafts(*f.store).resolveWeekDraft();

        EXPECT_EQ(f.asked.messages, std::vector<QString>{weekQuestion()});
        // Answering "save" does not settle the overlap, so the caller is held and the change stays
        // open for a decision in the entry editor. Discarding removes the change together with the
        // draft behind it. Neither answer touches the stored block.
        if (answer == KeepChangesAnswer::save) {
            EXPECT_FALSE(goesOn);
            EXPECT_TRUE(storePendingChanges(*f.store).pendingChange());
        } else {
            EXPECT_TRUE(goesOn);
            EXPECT_FALSE(storePendingChanges(*f.store).pendingChange());
            EXPECT_FALSE(WorklogStoreProbe::weekConfirmationDraft(*f.store));
        }
        EXPECT_EQ(f.find(edited.id), edited);
    }
}

// The question says what discarding does: an entry of the log stays as it was, while the typing
// of an entry not yet in the log is lost.
TEST(WorklogStoreDraftResolution, TheQuestionSaysThatDiscardingANewEntryLosesTheTyping)
{
    const TimeBlock existing = block(1, 540, 600);
    // The German source texts double as the keys given to l10n, so they must match the texts used
    // by the store character for character.
    const char16_t* entryKept = u"Speichern übernimmt alle Änderungen. Verwerfen lässt den Eintrag unverändert.";
    const char16_t* weekKept =
        u"Speichern übernimmt gültige Änderungen. Verwerfen lässt den bisherigen Eintrag unverändert.";
    const char16_t* typingLost = u"Speichern trägt ein, was du eingegeben hast. Verwerfen löscht deine Eingabe.";
    struct Row {
        const char* name;
        std::function<void(WorklogStore&)> open;
        bool week;
        const char16_t* detail;
    };
    // Whether the entry is already in the log decides about the detail text, and the kind of draft
    // decides about the question. A week draft of an open slot therefore pairs the week question
    // with the text about lost typing, like a new entry does.
    const Row rows[] = {
        {"a new entry", [](WorklogStore& s) { storePendingChanges(s).setPendingChange(newEntry(block(9, 600, 630))); },
         false, typingLost},
        {"a block moved",
         [existing](WorklogStore& s) {
             storePendingChanges(s).setPendingChange(
                 PendingChange{dayKey(today), existing, withTimes(existing, 700, 760), {}, {}});
         },
         false, entryKept},
        {"an inline draft",
         [existing](WorklogStore& s) {
             auto draft = draftOf(existing);
             draft->setTitle(u"Typed"_s);
             storeEditors(s).setEditingBlockID(existing.id);
             storeEditors(s).setInlineDraft(draft);
         },
         false, entryKept},
        {"a week draft of a block",
         [existing](WorklogStore& s) {
             auto draft = draftOf(existing);
             draft->setTitle(u"Typed"_s);
             storeWeekDrafts(s).setWeekDraft(draft);
         },
         true, weekKept},
        {"a week draft of an open slot",
         [](WorklogStore& s) {
             auto draft = std::make_shared<WeekEntryDraft>(dayKey(today), std::nullopt, block(9, 720, 780));
             draft->setTitle(u"Typed"_s);
             storeWeekDrafts(s).setWeekDraft(draft);
         },
         true, typingLost},
    };
    for (AppLanguage language : allAppLanguages) {
        const ScopedLanguage shown(language);
        for (const Row& row : rows) {
            SCOPED_TRACE(toText(language).toStdString() + ": " + row.name);
            EditingFixture f({existing});
            row.open(*f.store);
            // Keeping is the answer that changes nothing, so the row tests the wording alone.
            f.asked.answers = {KeepChangesAnswer::keepEditing};
            EXPECT_FALSE(storeWeekDrafts(*f.store).resolveWeekDraft());
            EXPECT_EQ(f.asked.messages, std::vector<QString>{row.week ? weekQuestion() : entryQuestion()});
            EXPECT_EQ(f.asked.details, std::vector<QString>{l10n(row.detail)});
        }
        // The entry sheet and quick capture ask over a new entry's typing.
        EditingFixture f;
        f.asked.answers = {KeepChangesAnswer::keepEditing};
        EXPECT_EQ(storeEditors(*f.store).askKeepEntryChanges(), KeepChangesAnswer::keepEditing);
        EXPECT_EQ(f.asked.details, std::vector<QString>{l10n(typingLost)});
        // If both texts came out the same in some language, the comparisons above could not tell
        // the two cases apart there, and neither could the user.
        EXPECT_NE(l10n(typingLost), l10n(entryKept));
    }
}

TEST(WorklogStoreWeekDrafts, BeginningAWeekEntryDraftsTheBlockOrTheSlot)
{
    const TimeBlock shown = block(1, 540, 600);
    const auto missing = [](std::int64_t start, std::int64_t end) {
        return OpenSlot{start, end, QString(), OpenSlotKind::missing()};
    };
    struct Row {
        const char* name;
        QDate day;
        std::optional<TimeBlock> block;
        std::optional<OpenSlot> slot;
        std::int64_t start;
        std::int64_t end;
    };
    // A slot keeps its own times, except that one of 5 minutes is lengthened: 600 to 605 becomes
    // 600 to 610. The day's last slot, 1435 to 1440, stays at 5 minutes because the day ends at
    // 1440. With neither block nor slot the draft starts at the core start and lasts 30 minutes,
    // 480 to 510, on a day off as well.
    const Row rows[] = {
        {"a block", today, shown, std::nullopt, 540, 600},
        {"a slot", today, std::nullopt, missing(600, 690), 600, 690},
        {"a slot of 5 minutes", today, std::nullopt, missing(600, 605), 600, 610},
        {"the day's last slot", today, std::nullopt, missing(1435, 1440), 1435, 1440},
        {"a working day", today, std::nullopt, std::nullopt, 480, 510},
        {"a day off", saturday, std::nullopt, std::nullopt, 480, 510},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EditingFixture f({shown});
        storeSchedules(*f.store).setCoreStartMinute(480);
        // Passes 15:00 on the day instead of the day's key, so the draft has to work out the key
        // itself. The time of day must not affect the start either, which stays at 480 when no
        // slot is given.
        storeWeekDrafts(*f.store).beginWeekEntry(at(row.day, 15), row.block, row.slot);
        ASSERT_TRUE(storeWeekDrafts(*f.store).weekDraft());
        const WeekEntryDraft& draft = *storeWeekDrafts(*f.store).weekDraft();
        EXPECT_EQ(draft.day(), dayKey(row.day));
        EXPECT_EQ(draft.original(), row.block);
        EXPECT_EQ(draft.initial().startMinute, row.start);
        EXPECT_EQ(draft.initial().endMinute, row.end);
        // Without a block the draft starts as logged work with an empty title, which leaves the
        // naming to the user.
        if (!row.block) {
            EXPECT_EQ(draft.initial().kind, BlockKind::logged);
            EXPECT_TRUE(draft.initial().title.isEmpty());
        }
    }
}

TEST(WorklogStoreWeekDrafts, NoWeekEntryBeginsOverAnOpenChangeADataOperationOrAKeptDraft)
{
    const TimeBlock shown = block(1, 540, 600);
    EditingFixture f({shown});
    storePendingChanges(*f.store).setPendingChange(newEntry(block(9, 800, 830)));
    // Refused silently: an open change blocks the new entry without a question. The data operation
    // below does the same, whereas an existing week draft with typed text is asked about first.
    storeWeekDrafts(*f.store).beginWeekEntry(dayKey(today), shown, std::nullopt);
    EXPECT_FALSE(storeWeekDrafts(*f.store).weekDraft());
    EXPECT_TRUE(f.asked.messages.empty());

    // Each obstacle is removed before the next one is set up, so that every refusal has a single
    // possible cause.
    storePendingChanges(*f.store).cancelPendingChange();
    storeDataOperations(*f.store).setDataOperationActive(true);
    storeWeekDrafts(*f.store).beginWeekEntry(dayKey(today), shown, std::nullopt);
    EXPECT_FALSE(storeWeekDrafts(*f.store).weekDraft());

    storeDataOperations(*f.store).setDataOperationActive(false);
    auto typed = draftOf(shown);
    typed->setTitle(u"Typed"_s);
    storeWeekDrafts(*f.store).setWeekDraft(typed);
    f.asked.answers = {KeepChangesAnswer::keepEditing};
    storeWeekDrafts(*f.store).beginWeekEntry(dayKey(today), block(2, 700, 760), std::nullopt);
    EXPECT_EQ(storeWeekDrafts(*f.store).weekDraft(), typed);
}

TEST(WorklogStoreWeekDrafts, SavingWritesAtOnceUnlessNewTimesOverlap)
{
    const TimeBlock edited = block(1, 540, 600);
    const TimeBlock parallel = block(2, 570, 630);
    {
        // New text on a block that already overlaps is written at once.
        EditingFixture f({edited, parallel});
        // The blocks share 570 to 600 already. Since just the title changes, the overlap is not
        // new and needs no confirmation; asking each time would make such a block tiresome to
        // rename.
        auto draft = draftOf(edited);
        draft->setTitle(u"Renamed"_s);
        storeWeekDrafts(*f.store).setWeekDraft(draft);
        EXPECT_TRUE(storeWeekDrafts(*f.store).saveWeekDraft(false));
        EXPECT_FALSE(storeWeekDrafts(*f.store).weekDraft());
        EXPECT_FALSE(storePendingChanges(*f.store).pendingChange());
        EXPECT_EQ(f.find(edited.id)->title, u"Renamed"_s);
        EXPECT_EQ(storeUndo(*f.store).actionFeedback()->kind, WorklogActionFeedback::Kind::updated);
    }
    {
        // A new entry that overlaps waits in the entry editor; confirming it there ends the wait.
        EditingFixture f({edited});
        storeWeekDrafts(*f.store).beginWeekEntry(dayKey(today), std::nullopt,
                                                 OpenSlot{570, 630, QString(), OpenSlotKind::missing()});
        storeWeekDrafts(*f.store).weekDraft()->setTitle(u"Call"_s);
        // Kept because saveWeekDraft clears weekDraft when it hands the entry over. The same
        // object must then turn up as the confirmation draft, which links the pending change to
        // the week entry it came from.
        const auto draft = storeWeekDrafts(*f.store).weekDraft();
        EXPECT_FALSE(storeWeekDrafts(*f.store).saveWeekDraft(false));
        EXPECT_FALSE(storeWeekDrafts(*f.store).weekDraft());
        ASSERT_TRUE(storePendingChanges(*f.store).pendingChange());
        EXPECT_TRUE(storePendingChanges(*f.store).pendingChange()->isNew());
        EXPECT_EQ(WorklogStoreProbe::weekConfirmationDraft(*f.store), draft);
        // This confirmation makes room for the new entry: the stored block from 540 to 600 is cut
        // back to end at 570, where the entry begins. The confirmation draft is released too, so
        // nothing is left waiting.
        storePendingChanges(*f.store).confirmPendingChange(false, true);
        EXPECT_FALSE(WorklogStoreProbe::weekConfirmationDraft(*f.store));
        EXPECT_EQ(f.find(edited.id)->endMinute, 570);
    }
}

// A return value of true means that the draft is settled, even if nothing had to be written. False
// covers an unreadable time, a running data operation and the absence of any draft.
TEST(WorklogStoreWeekDrafts, SavingRefusesWhatCannotBeWrittenAndSkipsWhatDidNotChange)
{
    const TimeBlock edited = block(1, 540, 600);
    EditingFixture f({edited});
    auto invalid = draftOf(edited);
    invalid->setStart(u"nine"_s);
    storeWeekDrafts(*f.store).setWeekDraft(invalid);
    EXPECT_FALSE(storeWeekDrafts(*f.store).saveWeekDraft(false));
    EXPECT_EQ(storeWeekDrafts(*f.store).weekDraft(), invalid);

    auto typed = draftOf(edited);
    typed->setTitle(u"Typed"_s);
    storeWeekDrafts(*f.store).setWeekDraft(typed);
    storeDataOperations(*f.store).setDataOperationActive(true);
    EXPECT_FALSE(storeWeekDrafts(*f.store).saveWeekDraft(false));
    storeDataOperations(*f.store).setDataOperationActive(false);

    storeWeekDrafts(*f.store).setWeekDraft(draftOf(edited));
    // Counted before saving an unchanged draft, which must close it without a write to storage or
    // an undo step. An empty step would make the next undo appear to do nothing.
    const std::size_t saves = f.saves();
    EXPECT_TRUE(storeWeekDrafts(*f.store).saveWeekDraft(false));
    EXPECT_FALSE(storeWeekDrafts(*f.store).weekDraft());
    EXPECT_EQ(f.find(edited.id), edited);
    EXPECT_EQ(f.undoSteps(), 0u);
    EXPECT_EQ(f.saves(), saves);
    EXPECT_FALSE(storeWeekDrafts(*f.store).saveWeekDraft(false)) << "no draft";
}

TEST(WorklogStoreWeekDrafts, AdoptingACalendarCopyWritesItAsDetachedWork)
{
    const TimeBlock copy = calendarCopy(1, 540, 600);
    EditingFixture f({copy});
    storeWeekDrafts(*f.store).setWeekDraft(draftOf(copy));

    // The argument true asks for adoption, and that counts as a change in itself. The draft equals
    // the copy, and with false it would close without writing; here the block is rewritten and one
    // undo step recorded.
    EXPECT_TRUE(storeWeekDrafts(*f.store).saveWeekDraft(true));

    // Starting from the copy and changing two fields shows that everything else, such as id, times
    // and title, has to stay as it was.
    TimeBlock expected = copy;
    expected.kind = BlockKind::logged;
    expected.calendarLinkState = CalendarLinkState::detached;
    EXPECT_EQ(f.find(copy.id), expected);
    EXPECT_EQ(f.undoSteps(), 1u);
}

} // namespace
} // namespace kavel
