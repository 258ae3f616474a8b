/*
 * Drives the entry popover through a real week view and store, with key and mouse events on its
 * fields and buttons. A test fills today's blocks, begins a draft in the store, and takes the
 * popover that the view shows for it. Typed text travels from the field into the store's draft and
 * back into the dependent fields; saving moves the draft into the day's blocks and ends it. Checks
 * therefore look at both ends, the widgets and the store. One draft is open at a time, so loops
 * end theirs before the next round.
 */
#include "store/StoreTestSupport.h"
#include "foundation/l10n/AppLocalization.h"
#include "reference-editor/ReferenceTextView.h"
#include "store/WorklogStoreDayQueries.h"
#include "store/WorklogStoreNavigation.h"
#include "store/WorklogStoreWeekDrafts.h"
#include "timeline/week/WeekEntryPopover.h"
#include "timeline/week/WeekTimelineView.h"
#include "support/DrawnTexts.h"
#include "support/Pictures.h"
#include "ui/controls/FieldEndRoom.h"
#include "ui/controls/SymbolView.h"
#include "ui/controls/TimeFields.h"
#include "ui/controls/UntilNextEntryButton.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace kavel::test {
namespace KAVEL_TEST_SCOPE {

// The popover as the week timeline shows it, over the Wednesday 2026-03-04.
class WeekEntryPopoverTest : public ::testing::Test {
protected:
    // The store is put into week mode before the view is built on it. The scheduler and the time
    // of day come from the test, which keeps results independent of the real clock. The window is
    // shown and made active because a widget in an inactive window doesn't report keyboard focus,
    // which some tests check.
    void SetUp() override
    {
        store = fixture.make();
        storeNavigation(*store).setTimelineMode(TimelineMode::week);
        view = std::make_unique<WeekTimelineView>(*store);
        view->setDelayedCallScheduler(fixture.scheduler.scheduler());
        view->setNow(at(today, 10));
        view->resize(1400, 900);
        view->show();
        QApplication::setActiveWindow(view.get());
    }

    // Replaces today's whole list and leaves the other days as they are, so a call with an empty
    // list clears what an earlier round saved.
    void setToday(std::vector<TimeBlock> blocks)
    {
        WorklogDays days = store->allDays();
        days[dayKey(today)] = std::move(blocks);
        store->setDays(days);
    }

    // Pass a block to edit an existing entry, or no block and a slot to start a new one. The
    // popover is expected right after the draft begins, with no event loop in between. The view
    // owns it, so the reference is for use while this draft is open.
    WeekEntryPopover& open(const std::optional<TimeBlock>& block, std::optional<OpenSlot> slot = std::nullopt)
    {
        storeWeekDrafts(*store).beginWeekEntry(dayKey(today), block, slot);
        WeekEntryPopover* popover = view->popover();
        EXPECT_NE(popover, nullptr);
        return *popover;
    }

    // Searches the whole subtree for both type and object name: a widget of another type under the
    // same name counts as missing. A miss is recorded with the name, and the test goes on.
    template <typename T>
    T* child(WeekEntryPopover& popover, const char* name)
    {
        auto* widget = popover.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // Replaces a field's text the way a user does: select everything, then type.
    static void retype(QLineEdit* field, const QString& text)
    {
        // Focus comes first, as the keys are meant for a field that is being edited. The text
        // passes through empty and through each prefix, such as "1", "10" and "10:" on the way to
        // "10:30", so the popover also has to cope with unfinished input.
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }

    // Destroyed in reverse order: the view goes before the store it was built on, and the store
    // before its fixture.
    StoreFixture fixture;
    std::unique_ptr<WorklogStore> store;
    std::unique_ptr<WeekTimelineView> view;
};

// The heading writes the day in the interface language's own date form (CLDR's, through ICU),
// with its punctuation: the German ordinal dot, no comma in French.
TEST_F(WeekEntryPopoverTest, TheHeadingWritesTheDayInTheLocalesDateForm)
{
    const struct {
        AppLanguage language;
        const char* day;
    } cases[] = {
        {AppLanguage::de, "Mittwoch, 4. März"},
        {AppLanguage::en, "Wednesday, March 4"},
        {AppLanguage::fr, "mercredi 4 mars"},
        {AppLanguage::pl, "środa, 4 marca"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.day);
        // Set before the popover opens, so that its heading is composed in the case's language.
        const ScopedLanguage shown(c.language);
        // Times are minutes from midnight: 600 to 660 is 10:00 to 11:00.
        WeekEntryPopover& popover = open(std::nullopt, OpenSlot{600, 660, QString(), OpenSlotKind::missing()});
        auto* day = child<QLabel>(popover, "weekEntryDay");
        ASSERT_NE(day, nullptr);
        EXPECT_EQ(day->text(), QString::fromUtf8(c.day));
        QDir pictures(QCoreApplication::applicationDirPath());
        pictures.mkpath(QStringLiteral("pictures"));
        popover.grab().save(pictures.filePath(QStringLiteral("pictures/week-entry-%1.png").arg(toText(c.language))));
        // Ends the draft, so that the next round opens a new popover in the next language.
        storeWeekDrafts(*store).setWeekDraft(nullptr);
    }
}

TEST_F(WeekEntryPopoverTest, TypedTimesEditTheDraftAndTheDurationKeepsTheEndInStep)
{
    setToday({block(1, 600, 660), block(2, 760, 800)});
    WeekEntryPopover& popover = open(block(1, 600, 660));
    auto* start = child<QLineEdit>(popover, "startTimeField");
    auto* end = child<QLineEdit>(popover, "endTimeField");
    auto* duration = child<QLineEdit>(popover, "durationField");
    auto* save = child<QPushButton>(popover, "weekEntrySave");
    EXPECT_EQ(duration->text(), QStringLiteral("1h"));

    retype(start, QStringLiteral("10:30"));
    EXPECT_EQ(storeWeekDrafts(*store).weekDraft()->start(), QStringLiteral("10:30"));
    // With no duration typed yet, a new start leaves the end at 11:00 and the duration shrinks
    // from 1h to 30m.
    EXPECT_EQ(duration->text(), QStringLiteral("30m"));

    // A typed duration moves the end, and keeps moving it with the start.
    retype(duration, QStringLiteral("1,5h"));
    // The comma is read as a decimal sign: 1.5 hours from 10:30 end at 12:00. With the start moved
    // to 09:00 below, the same 90 minutes end at 10:30.
    EXPECT_EQ(storeWeekDrafts(*store).weekDraft()->end(), QStringLiteral("12:00"));
    retype(start, QStringLiteral("09:00"));
    EXPECT_EQ(storeWeekDrafts(*store).weekDraft()->end(), QStringLiteral("10:30"));
    EXPECT_EQ(end->text(), QStringLiteral("10:30"));
    EXPECT_TRUE(save->isEnabled());

    // Too short a duration empties the end, says why, and blocks saving.
    auto* message = child<QLabel>(popover, "timeValidation");
    retype(duration, QStringLiteral("5m"));
    EXPECT_EQ(storeWeekDrafts(*store).weekDraft()->end(), QString());
    EXPECT_FALSE(save->isEnabled());
    // isHidden() looks at the label's own state, whatever its parents' visibility is.
    EXPECT_FALSE(message->isHidden());
    EXPECT_EQ(message->text(),
              l10n(u"Dauer wie 45m oder 1h 20m eingeben. Mindestens %@ Minuten; das Ende muss am selben Tag liegen.",
                   {QStringLiteral("10")}));
    // Return in the title saves nothing while the times are wrong.
    QTest::keyClick(popover.titleField(), Qt::Key_Return);
    ASSERT_TRUE(storeWeekDrafts(*store).weekDraft());

    // A typed end takes over from the rejected duration: 09:00 to 10:15 is valid again, so the
    // message goes and saving works.
    retype(end, QStringLiteral("10:15"));
    EXPECT_TRUE(message->isHidden());
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_FALSE(storeWeekDrafts(*store).weekDraft());
    // Found under its old id, the entry was changed in place. 09:00 is minute 540 and 10:15 is
    // minute 615.
    const auto saved = findBlock(storeDayQueries(*store).blocks(dayKey(today)), numberedId(1));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->startMinute, 540);
    EXPECT_EQ(saved->endMinute, 615);
}

// Return in the single-line title saves the entry, as in the other single-line entry fields, and
// Ctrl+Return does too; Return in the note starts a new line.
TEST_F(WeekEntryPopoverTest, ReturnInTheTitleSavesAndInTheNoteBreaksTheLine)
{
    for (const Qt::KeyboardModifiers modifiers : {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ControlModifier)}) {
        SCOPED_TRACE(int(modifiers));
        // Clears the entry that the round before saved; otherwise the count of one below would
        // fail the second time.
        setToday({});
        WeekEntryPopover& popover = open(std::nullopt, OpenSlot{600, 660, QString(), OpenSlotKind::missing()});
        auto* note = child<QWidget>(popover, "weekEntryNote");
        note->setFocus();
        QTest::keyClicks(note, QStringLiteral("a"));
        QTest::keyClick(note, Qt::Key_Return);
        ASSERT_TRUE(storeWeekDrafts(*store).weekDraft()) << "Return in the note saves nothing";
        // The line break reaches the draft's note, which shows that the note itself took the key.
        EXPECT_EQ(storeWeekDrafts(*store).weekDraft()->note(), QStringLiteral("a\n"));
        popover.titleField()->setFocus();
        QTest::keyClicks(popover.titleField(), QStringLiteral("Review"));
        QTest::keyClick(popover.titleField(), Qt::Key_Return, modifiers);
        EXPECT_FALSE(storeWeekDrafts(*store).weekDraft());
        ASSERT_EQ(storeDayQueries(*store).blocks(dayKey(today)).size(), 1u);
        EXPECT_EQ(storeDayQueries(*store).blocks(dayKey(today))[0].title, QStringLiteral("Review"));
    }
}

TEST_F(WeekEntryPopoverTest, UntilNextEndsAtTheFollowingEntryButNeverAtTheEditedOne)
{
    setToday({block(1, 600, 660), block(2, 760, 800)});
    WeekEntryPopover& popover = open(block(1, 600, 660));
    auto* untilNext = child<QAbstractButton>(popover, "weekEntryUntilNext");
    // The edited block itself, starting later than the typed start, is not "the next entry".
    retype(child<QLineEdit>(popover, "startTimeField"), QStringLiteral("09:00"));
    // With the start at 09:00, the edited block's stored start at 10:00 would be the nearest one.
    // It has to be skipped, which leaves block 2 at minute 760, or 12:40: 220 minutes, shown as 3h
    // 40m.
    ASSERT_TRUE(popover.untilNextButton()->nextEntry());
    EXPECT_EQ(popover.untilNextButton()->nextEntry()->id, numberedId(2));
    ASSERT_TRUE(untilNext->isEnabled());
    QTest::mouseClick(untilNext, Qt::LeftButton);
    EXPECT_EQ(storeWeekDrafts(*store).weekDraft()->end(), QStringLiteral("12:40"));
    EXPECT_EQ(child<QLineEdit>(popover, "durationField")->text(), QStringLiteral("3h 40m"));

    // Five minutes before the next entry is too close for the ten-minute minimum.
    retype(child<QLineEdit>(popover, "startTimeField"), QStringLiteral("12:35"));
    EXPECT_FALSE(popover.untilNextButton()->canApply());
    EXPECT_FALSE(untilNext->isEnabled());
    EXPECT_EQ(child<QLabel>(popover, "weekEntryUntilNextHint")->text(),
              l10n(u"Der nächste Eintrag beginnt in weniger als %@ Minuten.", {QStringLiteral("10")}));
}

TEST_F(WeekEntryPopoverTest, TheKindLineTheAdoptButtonAndTheMinimumFollowTheOriginal)
{
    // What the popover derives from the entry it was opened on. The minimum is normally ten
    // minutes, but an entry that is already shorter keeps its own length: 900 to 905 gives 5, so
    // it can still be saved unchanged.
    struct Case {
        const char* name;
        std::optional<TimeBlock> original;
        const char16_t* kind;
        const char* symbol;
        bool adopts;
        std::int64_t minimum;
    };
    const Case cases[] = {
        {"new entry", std::nullopt, u"Tätigkeit fehlt", "square.and.pencil", false, 10},
        {"calendar copy", calendarCopy(3, 900, 960), u"Kalendertermin prüfen", "calendar", true, 10},
        {"planned", block(4, 900, 960, BlockKind::planned), u"Geplante Tätigkeit", "clock", true, 10},
        {"pause", block(5, 900, 960, BlockKind::pause), u"Erfasst", "square.and.pencil", false, 10},
        {"five minutes", block(6, 900, 905), u"Erfasst", "square.and.pencil", false, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setToday(c.original ? std::vector{*c.original} : std::vector<TimeBlock>{});
        WeekEntryPopover& popover =
            c.original ? open(c.original) : open(std::nullopt, OpenSlot{900, 960, QString(), OpenSlotKind::missing()});
        EXPECT_EQ(child<QLabel>(popover, "weekEntryKind")->text(), l10n(c.kind));
        EXPECT_EQ(popover.kindSymbol(), QString::fromLatin1(c.symbol));
        EXPECT_EQ(child<SymbolView>(popover, "weekEntryKindSymbol")->symbol(), QString::fromLatin1(c.symbol));
        // The button must not exist at all where adoption isn't offered; a hidden one would fail
        // here too.
        EXPECT_EQ(popover.findChild<QPushButton*>(QStringLiteral("weekEntryAdopt")) != nullptr, c.adopts);
        EXPECT_EQ(popover.timeFields()->minimum(), c.minimum);
        EXPECT_TRUE(popover.titleField()->hasFocus());
        // Ends the draft for the next case and shows at the same time that Escape works on the
        // popover itself.
        QTest::keyClick(&popover, Qt::Key_Escape);
        EXPECT_FALSE(storeWeekDrafts(*store).weekDraft());
    }
}

// The title's prompt shows whole on its one line, in every language (the dictation button stands
// above the field's end, on the popover, and leaves the line to the text).
TEST_F(WeekEntryPopoverTest, TheTitlesPromptShowsWholeOnItsLine)
{
    for (const AppLanguage language : {AppLanguage::de, AppLanguage::en, AppLanguage::fr, AppLanguage::pl}) {
        SCOPED_TRACE(toText(language).toStdString());
        const ScopedLanguage shown(language);
        WeekEntryPopover& popover = open(std::nullopt, OpenSlot{600, 660, QString(), OpenSlotKind::missing()});
        ReferenceTextView& title = *popover.titleField();
        const QString prompt = l10n(u"Was hast du gemacht?");
        EXPECT_EQ(title.placeholderText(), prompt);
        EXPECT_EQ(fieldEndRoom(title), 0);
        // Measured with the viewport's own font, since that is where the prompt is painted.
        EXPECT_LE(QFontMetrics(title.viewport()->font()).horizontalAdvance(prompt), title.viewport()->width());
        // Exactly one drawn string equal to the prompt: a wrapped prompt would give several, a
        // shortened one a different text.
        EXPECT_EQ(test::drawnTexts(*title.viewport()), QStringList{prompt});
        savePicture(popover, QStringLiteral("week-entry-prompt-%1").arg(toText(language)));
        storeWeekDrafts(*store).setWeekDraft(nullptr);
    }
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel::test
