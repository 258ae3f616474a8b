// The entry editor over the main window, driven through its real fields: a new entry's form, a
// changed block's confirmation, the overlap and split review, and what reaches the store.
#include "EntryFixture.h"

#include "reference-editor/EditorFixture.h"
#include "reference-editor/ReferenceTextView.h"
#include "store/WorklogStoreBanners.h"
#include "store/WorklogStoreDataOperations.h"
#include "store/WorklogStoreDayQueries.h"
#include "store/WorklogStoreEditors.h"
#include "store/WorklogStorePendingChanges.h"
#include "store/WorklogStoreSearch.h"
#include "store/WorklogStoreSheets.h"
#include "store/WorklogStoreWeekReview.h"
#include "ui/controls/KavelIconButton.h"
#include "ui/controls/WorklogOverlay.h"
#include "ui/palette/Palette.h"
#include "workflows/entry/EntryEditorOverlay.h"
#include "workflows/entry/OverlapReview.h"
#include "workflows/entry/PendingChangeView.h"
#include "workflows/support/OverlayTestSupport.h"

#include <QAccessible>
#include <QCheckBox>
#include <QKeySequence>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using test::block;
using test::q;

// Each test puts a pending change into the store, builds the overlay over the window, drives its
// fields by object name and reads the result back from the store. The store, window and
// persistence come from the base fixture. Times are minutes since midnight, so 540 is 09:00.
class EntryEditorTest : public test::EntryFixture {
protected:
    // Starts a new entry in the store first and then builds the overlay, which shows whatever
    // change is pending. It checks with EXPECT because ASSERT can only be used in a function
    // returning void.
    EntryEditorOverlay& open(std::int64_t start, std::int64_t end, const QString& title = {})
    {
        EXPECT_TRUE(storePendingChanges(*store).beginEntry(title, start, end));
        return show();
    }
    // Builds an overlay for the change already pending in the store. A second call overwrites the
    // pointer without deleting the earlier overlay, so a test that opens twice deletes the first
    // one itself.
    EntryEditorOverlay& show()
    {
        editor = new EntryEditorOverlay(*store, &window);
        editor->show();
        // Runs the queued layout and focus events, so that a test can look up fields and ask for
        // the focus right after this returns.
        QCoreApplication::processEvents();
        return *editor;
    }
    ReferenceTextView& titleView() const { return get<ReferenceTextView>(q("newEntryTitle")); }
    QAbstractButton& confirm() const { return get<QAbstractButton>(q("confirmChange")); }
    // Hands out a copy of the day's blocks, so a caller can go on reading it after the store has
    // changed.
    std::vector<TimeBlock> todays() const { return storeDayQueries(*store).blocks(today()); }
    // A block of today moved to new times, waiting to be confirmed, as a drag leaves it.
    void proposeMove(const TimeBlock& original, std::int64_t start, std::int64_t end)
    {
        // The candidate starts as a copy of the original, so it differs from it in its times
        // alone. Passing the original along is what makes this a change of an existing block; a
        // new entry has none.
        TimeBlock candidate = original;
        candidate.startMinute = start;
        candidate.endMinute = end;
        storePendingChanges(*store).setPendingChange(
            PendingChange{today(), original, candidate, std::nullopt, std::nullopt});
    }
    void typeTitle(const QString& text)
    {
        // The focus comes first because taking it selects the text: a cursor moved earlier would
        // be lost, and typing would replace the title.
        titleView().setFocus();
        // The title selects its text when it takes the focus; these tests type after it.
        QTextCursor end = titleView().textCursor();
        end.movePosition(QTextCursor::End);
        titleView().setTextCursor(end);
        QTest::keyClicks(&titleView(), text);
    }
    void key(Qt::Key k, QWidget* to = nullptr, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // Without a target the key goes to whichever widget has the focus at that moment, so the
        // test must have set the focus before.
        QTest::keyClick(to ? to : QApplication::focusWidget(), k, mods);
    }
    // Finds the first block of today by its title in the encoded form, with the "#[...]" markup,
    // as the store keeps it. The result is empty if no title matches exactly.
    std::optional<TimeBlock> stored(const QString& title) const
    {
        for (const TimeBlock& b : todays()) {
            if (b.title == title)
                return b;
        }
        return std::nullopt;
    }


    // The overlay built last. Deleting it does not clear the pointer, so a test that deletes it
    // either opens another at once or sets it back to null, which also makes a later delete
    // harmless.
    EntryEditorOverlay* editor = nullptr;
};

TEST_F(EntryEditorTest, ANewEntryNeedsATitleAndSavesWithReturn)
{
    open(540, 600);
    EXPECT_EQ(editor->overlay()->plainTitle(), render(u"Neue Tätigkeit"));
    EXPECT_TRUE(titleView().hasFocus()) << "the title takes the focus";
    ASSERT_TRUE(shown(q("newEntryTitleRequired")));
    // Before anything was typed the line is a hint, not a warning.
    const auto& required = get<QLabel>(q("newEntryTitleRequired"));
    // The state is read from the label's text colour: muted at first, then danger once something
    // was typed that still makes no title.
    EXPECT_EQ(required.palette().color(QPalette::WindowText), Palette::muted.resolve(required));
    EXPECT_FALSE(confirm().isEnabled());
    EXPECT_EQ(text(q("entryKeyHint")), render(u"Enter speichern · Escape fragt vor dem Verwerfen"));
    // Blanks are no title: Return in the title and in a time field both do nothing.
    typeTitle(q("   "));
    EXPECT_EQ(required.palette().color(QPalette::WindowText), Palette::danger.resolve(required));
    key(Qt::Key_Return);
    QTest::keyClick(&get(q("startTimeField")), Qt::Key_Return);
    EXPECT_TRUE(storePendingChanges(*store).pendingChange());
    EXPECT_TRUE(todays().empty());

    // This is typed after the three blanks, so the field holds "   Focus". The lookup below finds
    // the block as "Focus", which shows that the blanks around a title are dropped on saving.
    typeTitle(q("Focus"));
    EXPECT_FALSE(shown(q("newEntryTitleRequired")));
    EXPECT_TRUE(confirm().isEnabled());
    EXPECT_EQ(confirm().text(), render(u"Eintragen"));
    key(Qt::Key_Return);
    // A cleared pending change alone would not prove a save, since cancelling clears it too. The
    // stored block is what tells them apart.
    EXPECT_FALSE(storePendingChanges(*store).pendingChange());
    const auto saved = stored(q("Focus"));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->startMinute, 540);
    EXPECT_EQ(saved->endMinute, 600);
    // The entry ends at 10:00, exactly the test clock's time, and still counts as logged. One that
    // starts later than the clock becomes planned, as the 13:00 entry in TypedTimesDecideValidity
    // does.
    EXPECT_EQ(saved->kind, BlockKind::logged);
    EXPECT_FALSE(fixture.persistence->saved.empty()) << "confirming saves at once";
}

TEST_F(EntryEditorTest, AReferenceTokenInTheTitleOpensTheSearchFilteredByIt)
{
    open(540, 600, q("#[Alpha] review"));
    // The click goes to the viewport because a scrolling text view receives its mouse events
    // there, not on the outer widget.
    QTest::mouseClick(titleView().viewport(), Qt::LeftButton, Qt::NoModifier, test::tokenCentre(titleView(), 0));
    EXPECT_TRUE(storeSheets(*store).searchPresented());
    // The filter holds the bare name of the token that was clicked: "#[Alpha] review" gives
    // "Alpha", without the markup or the word after it.
    EXPECT_EQ(storeSearch(*store).referenceFilter(), (WorklogReference{ReferenceKind::project, q("Alpha")}));
}

TEST_F(EntryEditorTest, TypedTimesDecideValidity)
{
    open(480, 540, q("Plan"));
    struct Case {
        const char* start;
        const char* end;
        bool valid;
    };
    // 08:00–08:09 is nine minutes, one short of the least length of ten. 24:00 is allowed as an
    // end, 24:30 is not, and a dot is no separator. The order matters: the checks after the loop
    // rely on the unusable end of the last row.
    for (const Case& c : std::initializer_list<Case>{{"08:00", "08:09", false},
                                                     {"08:00", "08:10", true},
                                                     {"23:00", "24:00", true},
                                                     {"8.00", "09:00", false},
                                                     {"08:00", "24:30", false}}) {
        SCOPED_TRACE(std::string(c.start) + "–" + c.end);
        retype(q("startTimeField"), q(c.start));
        retype(q("endTimeField"), q(c.end));
        EXPECT_EQ(editor->editor().valid(), c.valid);
        EXPECT_EQ(confirm().isEnabled(), c.valid);
    }
    // Saving an invalid editor does nothing; an unparsable start counts as minute -1.
    EXPECT_EQ(editor->editor().candidate().endMinute, -1);
    // The last row left the end at 24:30, so it is the end that reads as -1 here. The save must
    // leave the change pending.
    editor->editor().save();
    EXPECT_TRUE(storePendingChanges(*store).pendingChange());
    retype(q("startTimeField"), q("13:00"));
    // The duration is counted from the start, so the start has to be typed first: 13:00 is 780,
    // and 45 minutes more make the end 825.
    retype(q("durationField"), q("45m"));
    // Return in a time field confirms.
    QTest::keyClick(&get(q("durationField")), Qt::Key_Return);
    const auto saved = stored(q("Plan"));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->startMinute, 780);
    EXPECT_EQ(saved->endMinute, 825);
    // Later today than the clock (10:00): the store keeps it as planned.
    EXPECT_EQ(saved->kind, BlockKind::planned);
}

TEST_F(EntryEditorTest, QuickDurationsAndThePauseFlag)
{
    // The entry runs from 23:30 to 23:45, so near midnight that most quick durations would pass
    // the end of the day.
    open(1410, 1425, q("Late"));
    click(q("newEntryDuration60"));
    // 23:30 plus 60 minutes would be 24:30. The end stops at 24:00, and the duration field shows
    // the 30 minutes that are left rather than the 60 asked for.
    EXPECT_EQ(editor->editor().end(), q("24:00"));
    EXPECT_EQ(get<QLineEdit>(q("endTimeField")).text(), q("24:00"));
    EXPECT_EQ(get<QLineEdit>(q("durationField")).text(), q("30m"));
    click(q("newEntryDuration15"));
    EXPECT_EQ(editor->editor().end(), q("23:45"));
    // With a start that cannot be read there is nothing to count from, so the button leaves the
    // end where the 15-minute click put it.
    retype(q("startTimeField"), q("x"));
    click(q("newEntryDuration30"));
    EXPECT_EQ(editor->editor().end(), q("23:45")) << "no start, no duration";

    retype(q("startTimeField"), q("08:00"));
    click(q("newEntryDuration45"));
    get<QCheckBox>(q("newEntryPause")).click();
    // The tick changes the candidate's kind at once. Saving keeps it, although the block lies
    // before the clock's 10:00 and would otherwise count as logged.
    EXPECT_EQ(editor->editor().candidate().kind, BlockKind::pause);
    click(q("confirmChange"));
    const auto saved = stored(q("Late"));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->kind, BlockKind::pause);
    // 08:00 is 480, and the 45-minute button makes the end 525.
    EXPECT_EQ(saved->endMinute, 525);
}

TEST_F(EntryEditorTest, RecentActivitiesOfferUpToFiveTitles)
{
    // Nothing logged yet: no section.
    open(540, 600);
    EXPECT_FALSE(shown(q("recentActivities")));
    // Ends the first entry, so that the second open() starts without a pending change.
    storePendingChanges(*store).cancelPendingChange();
    delete editor;

    WorklogDays days;
    std::vector<TimeBlock> yesterday;
    // Block n starts at 400 + 40n and lasts 30 minutes, so the blocks do not overlap and a higher
    // number is always newer: block 1 ends at 470, block 7 at 710.
    for (int n = 1; n <= 7; ++n) {
        TimeBlock b = block(n, 400 + 40 * n, 430 + 40 * n);
        b.title = QStringLiteral("#[P%1] task").arg(n);
        b.note = q("kept");
        yesterday.push_back(b);
    }
    days[test::dayKey(test::today.addDays(-1))] = yesterday;
    store->setDays(days);
    // The recent titles come from the days in the store, so these have to be in place before the
    // editor is built.
    open(540, 600);
    ASSERT_TRUE(shown(q("recentActivities")));
    const auto buttons = get(q("recentActivities")).findChildren<QAbstractButton*>();
    EXPECT_EQ(buttons.size(), 5);
    // Newest first: the latest ending block of the day.
    QAbstractButton& newest = get<QAbstractButton>(q("recentActivity-") + uuidText(test::numberedId(7)));
    // The tooltip gives the title as it reads, without the brackets, while a click below puts the
    // encoded title with its markup into the field.
    EXPECT_EQ(newest.toolTip(), q("#P7 task"));
    // The end is moved from 10:00 to 10:30 first. The 630 found after the click can then only be
    // the typed time, not one taken from the recent block or from the opened entry.
    retype(q("endTimeField"), q("10:30"));
    QTest::mouseClick(&newest, Qt::LeftButton);
    EXPECT_EQ(editor->editor().title(), q("#[P7] task"));
    EXPECT_EQ(titleView().encoded(), q("#[P7] task"));
    const TimeBlock candidate = editor->editor().candidate();
    EXPECT_EQ(candidate.endMinute, 630) << "times stay";
    // The recent block has the note "kept", so an empty note here proves that a click takes over
    // the title alone.
    EXPECT_TRUE(candidate.note.isEmpty()) << "the note stays";
}

// The row of recent titles shows as many buttons as it holds, each whole or elided, the newest
// first: none stands cut at the sheet's edge, at a narrow window or a wide one.
TEST_F(EntryEditorTest, RecentActivitiesShowTheButtonsThatFitWholeOrElided)
{
    WorklogDays days;
    std::vector<TimeBlock> yesterday;
    for (int n = 1; n <= 5; ++n) {
        TimeBlock b = block(n, 400 + 40 * n, 430 + 40 * n);
        b.title = QStringLiteral("Recherche #[Projekt %1] und Abstimmung mit dem Team").arg(n);
        yesterday.push_back(b);
    }
    days[test::dayKey(test::today.addDays(-1))] = yesterday;
    store->setDays(days);
    for (const int width : {560, 900, 1440}) {
        SCOPED_TRACE(width);
        // The window gets its width before the editor opens, so the row is fitted to that width
        // from the start. TheRecentTitlesRowSettlesOnceFitted covers resizing an open editor.
        window.resize(width, 800);
        open(540, 600);
        QCoreApplication::processEvents();
        auto* row = get(q("recentActivities")).findChild<QScrollArea*>();
        ASSERT_TRUE(row);
        const QRect room = row->viewport()->rect();
        int visible = 0;
        bool gap = false;
        // Goes from the newest block to the oldest. Once one button is hidden, every older one
        // must be hidden too, or a newer title would have given way to an older one.
        for (int n = 5; n >= 1; --n) {
            auto& button = get<QAbstractButton>(q("recentActivity-") + uuidText(test::numberedId(n)));
            if (!button.isVisibleTo(&window)) {
                gap = true;
                continue;
            }
            EXPECT_FALSE(gap) << "a later button shown after a hidden one";
            ++visible;
            // The button's place is taken in the viewport's coordinates, because the viewport is
            // what cuts it off. Its place within the row's content would not show a cut.
            const QRect shown(button.mapTo(row->viewport(), QPoint()), button.size());
            EXPECT_TRUE(room.contains(shown)) << n << " stands cut at the edge";
            // A button squeezed below its size hint would cut its text without any sign. A text
            // that is too long has to be shortened in the label itself, with an ellipsis.
            EXPECT_GE(button.width(), button.sizeHint().width()) << n << " is narrower than its text";
            const QString text = test::withoutIsolation(test::shownLabel(button.text()));
            // The tooltip holds the whole title, so a label must either equal it or end in an
            // ellipsis.
            EXPECT_TRUE(text == button.toolTip() || text.endsWith(u'\u2026')) << text.toStdString();
        }
        EXPECT_GE(visible, 1);
        // Guards the test itself: if all five fitted, the checks on hidden and shortened buttons
        // would prove nothing.
        EXPECT_LT(visible, 5) << "five long titles do not all fit";
        picture(QStringLiteral("entry-recent-%1").arg(width));
        // Each width starts over: the change is cancelled and the overlay deleted before the next
        // open().
        storePendingChanges(*store).cancelPendingChange();
        delete editor;
        editor = nullptr;
    }
}

// Counts the layout requests an object is sent.
class LayoutRequests final : public QObject {
public:
    // Starts counting at once. The watched object keeps receiving its events as before, since the
    // filter only looks at them.
    explicit LayoutRequests(QObject& watched) { watched.installEventFilter(this); }
    // Tests set this back to zero to begin a new count, after the layouts they expect have run.
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The comparison adds one for a layout request and zero for any other event. Returning
        // false lets the event go on to its receiver, so counting does not alter the layout being
        // measured.
        count += event->type() == QEvent::LayoutRequest;
        return false;
    }
};

// Fitting the row sets the buttons' texts, which asks the row to lay out again: the second fit
// must find nothing to change, or the window lays out and paints for ever and the editor stalls.
// Once fitted, the row asks for no further layout. Titles of many lengths, in rooms a pixel
// apart, under a desktop font smaller than the buttons' own.
TEST_F(EntryEditorTest, TheRecentTitlesRowSettlesOnceFitted)
{
    const char* const activities[] = {"Review", "Planung", "Umsetzung", "Abstimmung", "Recherche"};
    const char* const projects[] = {"Projekt Alpha", "Marketing Q3"};
    QStringList unsettled;
    for (const char* project : projects) {
        WorklogDays days;
        std::vector<TimeBlock> yesterday;
        for (int n = 1; n <= 5; ++n) {
            TimeBlock b = block(n, 400 + 40 * n, 430 + 40 * n);
            b.title = q(activities[n - 1]) + q(" #[") + q(project) + u']';
            yesterday.push_back(b);
        }
        days[test::dayKey(test::today.addDays(-1))] = yesterday;
        store->setDays(days);
        {
            // The small font is set before the editor opens, so the buttons are built and measured
            // under it.
            QFont font = window.font();
            font.setPointSize(9);
            window.setFont(font);
            window.resize(900, 800);
            open(540, 600);
            // Reads the texts of all five buttons, hidden ones too, so that a change to a button
            // not on screen is noticed as well.
            const auto texts = [&] {
                QStringList out;
                for (int n = 1; n <= 5; ++n)
                    out << get<QAbstractButton>(q("recentActivity-") + uuidText(test::numberedId(n))).text();
                return out;
            };
            auto* scroll = get(q("recentActivities")).findChild<QScrollArea*>();
            ASSERT_TRUE(scroll && scroll->widget());
            // Watches the widget inside the scroll area, the one that holds the buttons and is
            // asked to lay out again when their texts change.
            LayoutRequests requests(*scroll->widget());
            // The sheet narrows with the window below its own width.
            for (int width = 560; width <= 660; ++width) {
                // Resizing starts a chain of layouts, some of which are only queued by the one
                // before. The first three turns of the event loop let that chain run out.
                window.resize(width, 800);
                for (int turn = 0; turn < 3; ++turn)
                    QCoreApplication::processEvents();
                const QStringList fitted = texts();
                // From here on the row must be quiet: a layout request during the next three turns
                // means that fitting has set off another fitting.
                requests.count = 0;
                for (int turn = 0; turn < 3; ++turn)
                    QCoreApplication::processEvents();
                // Either sign is enough, further requests or changed texts. The widths are
                // collected instead of failing at the first, so that one run names every width
                // that does not settle.
                if (requests.count > 0 || texts() != fitted)
                    unsettled << q(project) + QStringLiteral(" at %1 px (%2 layouts)").arg(width).arg(requests.count);
            }
            storePendingChanges(*store).cancelPendingChange();
            delete editor;
            editor = nullptr;
        }
    }
    EXPECT_TRUE(unsettled.isEmpty()) << "still changing: " << unsettled.join(u", ").toStdString();
}

// A title of the user's own is a button's text as written: its "&" is no shortcut mark.
TEST_F(EntryEditorTest, ARecentTitleWithAnAmpersandIsShownAsWrittenWithNoShortcut)
{
    WorklogDays days;
    TimeBlock b = block(1, 480, 510);
    // Holds both a reference markup to be taken off and an "&" to be kept.
    b.title = q("#[R&D] sync");
    days[test::dayKey(test::today.addDays(-1))] = {b};
    store->setDays(days);
    open(540, 600);
    QAbstractButton& recent = get<QAbstractButton>(q("recentActivity-") + uuidText(test::numberedId(1)));
    EXPECT_EQ(test::withoutIsolation(test::shownLabel(recent.text())), q("#R&D sync"));
    // In a Qt button text a single "&" is not drawn and makes the next letter a shortcut, so "R&D"
    // would show as "RD" and bind D. No mnemonic here, together with the right label above, shows
    // that the "&" was escaped.
    EXPECT_TRUE(QKeySequence::mnemonic(recent.text()).isEmpty());
    EXPECT_EQ(recent.toolTip(), q("#R&D sync"));
}

TEST_F(EntryEditorTest, OverlapsAreTrimmedOrKeptAsTheSwitchSays)
{
    // Runs from 23:00 to 24:00, far from the entry's first times, and comes into play only once
    // the entry is moved into it.
    TimeBlock late = block(3, 1380, 1440);
    setToday({block(1, 480, 570), block(2, 600, 630), late});
    open(540, 660, q("Workshop"));
    EXPECT_TRUE(shown(q("overlapReview")));
    EXPECT_FALSE(shown(q("quickAddSplitPreview")));
    // The entry takes 09:00–11:00. Block 1 ends at 09:30, so it loses its last half hour; block 2
    // lies wholly inside and is removed; block 3 is not touched and gets no row.
    EXPECT_EQ(text(q("overlapRow-") + uuidText(test::numberedId(1))), q("Block 1 · 08:00–09:30 → 08:00–09:00"));
    EXPECT_EQ(text(q("overlapRow-") + uuidText(test::numberedId(2))),
              q("Block 2 · 10:00–10:30 → ") + render(u"Entfernen"));
    EXPECT_FALSE(find(q("overlapRow-") + uuidText(test::numberedId(3))));
    EXPECT_EQ(confirm().text(), render(u"Zeiten anpassen"));

    // Unticked: the label is the plain one and saving leaves the others as they were.
    QTest::mouseClick(&get<QCheckBox>(q("adjustPreviousToggle")), Qt::LeftButton,
                      {}, QPoint(8, get<QCheckBox>(q("adjustPreviousToggle")).height() / 2));
    EXPECT_FALSE(editor->editor().adjustPrevious());
    EXPECT_EQ(confirm().text(), render(u"Eintragen"));
    // An entry reaching midnight, inside the late block: two pieces, the end as 24:00.
    retype(q("startTimeField"), q("23:10"));
    // The entry now lies inside block 3, 23:10–23:30 within 23:00–24:00, which leaves a piece on
    // either side. The second piece ends at minute 1440 and must read 24:00, not 00:00.
    retype(q("endTimeField"), q("23:30"));
    EXPECT_EQ(text(q("overlapRow-") + uuidText(test::numberedId(3))),
              q("Block 3 · 23:00–24:00 → 23:00–23:10 / 23:30–24:00"));
    // Goes back to times that overlap blocks 1 and 2, so that saving with the switch off has
    // something it must leave alone.
    retype(q("startTimeField"), q("09:00"));
    retype(q("endTimeField"), q("11:00"));
    click(q("confirmChange"));
    // Three blocks before and the new one make four: block 2 was not removed, although the entry
    // covers it.
    EXPECT_EQ(todays().size(), 4u);
    EXPECT_EQ(storeDayQueries(*store).blocks(today())[0], block(1, 480, 570));
}

// Every row of the overlap list lies whole inside the list's visible part: what Return removes
// can be read first, however the list came to be rebuilt. Nested layouts settle over a few
// turns of the event loop, so this polls, within a bound.
void expectOverlapRowsReadable(QWidget& review, const std::vector<QUuid>& ids)
{
    auto* list = review.findChild<QScrollArea*>();
    ASSERT_TRUE(list);
    const QWidget* viewport = list->viewport();
    // Gives the row's place in the viewport's coordinates, so a row that is scrolled away or
    // pushed out lies outside the viewport's rectangle.
    const auto placeOf = [&](const QLabel& row) { return QRect(row.mapTo(viewport, QPoint(0, 0)), row.size()); };
    std::vector<const QLabel*> rows;
    for (const QUuid& id : ids) {
        rows.push_back(review.findChild<QLabel*>(q("overlapRow-") + uuidText(id)));
        ASSERT_TRUE(rows.back()) << uuidText(id).toStdString();
    }
    // Both conditions are needed: a row squashed to a few pixels could lie wholly inside the list
    // and still be unreadable.
    const auto readable = [&] {
        return std::all_of(rows.begin(), rows.end(), [&](const QLabel* row) {
            return row->height() >= row->fontMetrics().height() && viewport->rect().contains(placeOf(*row));
        });
    };
    (void)QTest::qWaitFor(readable, 2000); // the checks below say what failed
    // Checks the same two conditions once more, row by row, so that a failure names the row and
    // its measures instead of reporting only a timeout.
    for (const QLabel* row : rows) {
        const QRect place = placeOf(*row);
        EXPECT_GE(row->height(), row->fontMetrics().height()) << row->text().toStdString();
        EXPECT_TRUE(viewport->rect().contains(place))
            << row->text().toStdString() << ": row at y " << place.y() << ", " << place.height()
            << " high, in a list " << viewport->height() << " high";
    }
}

TEST_F(EntryEditorTest, TheOverlapListIsAsTallAsItsRows)
{
    // The block at 08:00–09:00 is proposed for 09:50–11:50, where the day is still empty.
    TimeBlock moved = block(1, 480, 540);
    setToday({moved});
    // A block dragged to a new place: "Zeiten prüfen", nothing in the way yet.
    proposeMove(moved, 590, 710);
    show();
    EXPECT_FALSE(shown(q("overlapReview")));
    // Blocks arrive under it while the editor is on screen: the list appears there.
    setToday({moved, block(2, 600, 630), block(3, 630, 700), block(4, 700, 720)});
    ASSERT_TRUE(shown(q("overlapReview")));
    QWidget& review = get(q("overlapReview"));
    // All three lie under 590–710: blocks 2 and 3 wholly, and block 4 with its first ten minutes,
    // 700–710.
    const std::vector<QUuid> overlapped{test::numberedId(2), test::numberedId(3), test::numberedId(4)};
    expectOverlapRowsReadable(review, overlapped);
    picture(q("entry-editor-check-times"));
    // The switch draws the rows again.
    for (int i = 0; i < 2; ++i) {
        // Clicks near the left edge, at half height, where the box itself is drawn. Two rounds
        // take the switch off and on again, and the rows must be readable after each.
        QTest::mouseClick(&get<QCheckBox>(q("adjustPreviousToggle")), Qt::LeftButton, {},
                          QPoint(8, get<QCheckBox>(q("adjustPreviousToggle")).height() / 2));
        expectOverlapRowsReadable(review, overlapped);
    }
}

TEST_F(EntryEditorTest, OverlapsTypedIntoANewEntryAreListedReadably)
{
    // Twelve blocks of ten minutes each, end to end from 10:00 to 12:00, so the typed end decides
    // how many rows appear.
    std::vector<TimeBlock> day;
    for (int n = 1; n <= 12; ++n)
        day.push_back(block(n, 600 + 10 * (n - 1), 600 + 10 * n));
    setToday(day);
    open(540, 590, q("Workshop"));
    EXPECT_FALSE(shown(q("overlapReview")));
    // 10:25 is minute 625. It covers 600–610 and 610–620 and reaches into 620–630, which makes
    // three rows.
    retype(q("endTimeField"), q("10:25"));
    ASSERT_TRUE(shown(q("overlapReview")));
    expectOverlapRowsReadable(get(q("overlapReview")), {test::numberedId(1), test::numberedId(2), test::numberedId(3)});
    // Twelve rows are more than the list's 160: it stops there and scrolls.
    retype(q("endTimeField"), q("12:00"));
    auto* list = get(q("overlapReview")).findChild<QScrollArea*>();
    ASSERT_TRUE(list);
    (void)QTest::qWaitFor([&] { return list->height() >= 150; }, 2000);
    // The lower bound matters as much as the upper one: a list that stayed at its height for three
    // rows would also be under 160.
    EXPECT_LE(list->height(), 160);
    EXPECT_GE(list->height(), 150);
    // A scroll range above zero means that the rows are taller than the visible part and can be
    // reached by scrolling.
    EXPECT_GT(list->verticalScrollBar()->maximum(), 0);
}

TEST_F(EntryEditorTest, TickedOverlapsAreTrimmedAsListed)
{
    // The entry at 540–660 meets all three in different ways: it cuts the end of block 1, covers
    // block 2 and cuts the start of block 3.
    setToday({block(1, 480, 570), block(2, 600, 630), block(3, 630, 720)});
    open(540, 660, q("Workshop"));
    click(q("confirmChange"));
    std::vector<std::pair<std::int64_t, std::int64_t>> ranges;
    for (const TimeBlock& b : todays())
        ranges.emplace_back(b.startMinute, b.endMinute);
    // Block 1 shrinks from 480–570 to 480–540 and block 3 from 630–720 to 660–720, so the blocks
    // now touch the entry without overlapping it.
    EXPECT_EQ(ranges, (std::vector<std::pair<std::int64_t, std::int64_t>>{{480, 540}, {540, 660}, {660, 720}}));
    EXPECT_FALSE(stored(q("Block 2")));
}

TEST_F(EntryEditorTest, AnInvalidEditorHidesTheOverlaps)
{
    setToday({block(1, 480, 570)});
    open(540, 600, q("Workshop"));
    ASSERT_TRUE(shown(q("overlapReview")));
    // The times still overlap block 1. It is the missing title that makes the editor invalid, and
    // the review goes although the times did not change.
    retype(q("newEntryTitle"), QString());
    EXPECT_FALSE(shown(q("overlapReview")));
    EXPECT_TRUE(shown(q("newEntryTitleRequired")));
}

// Another entry's title may be an invitation's: an override in it ends with it, and the times and
// words after it keep their order.
TEST_F(EntryEditorTest, AnOverlappedTitleEndsWithItself)
{
    TimeBlock invitation = block(1, 480, 570);
    // Holds U+202E, the right-to-left override, without the mark that would end it, and the
    // control character U+0007.
    invitation.title = QString::fromUtf16(u"Rechnung \u202Egnp.exe\u0007");
    setToday({invitation});
    open(540, 660, q("Workshop"));
    QLabel& row = get<QLabel>(q("overlapRow-") + uuidText(test::numberedId(1)));
    const QString drawn = test::drawnTexts(row).join(QString());
    // The title must stand between U+2068 and U+2069. The closing mark ends an override left open
    // inside the pair, so the times after it still read from left to right. The control character
    // is dropped.
    EXPECT_TRUE(drawn.contains(QString::fromUtf16(u"\u2068Rechnung \u202Egnp.exe\u2069 · 08:00–09:30 → 08:00–09:00")))
        << drawn.toStdString();
    EXPECT_FALSE(drawn.contains(QChar(0x0007))) << drawn.toStdString();
    // So it does on its button among the recent titles.
    auto& recent = get<QAbstractButton>(q("recentActivity-") + uuidText(test::numberedId(1)));
    // Today's block counts as recent too, so the same title also appears on a button.
    const QString onButton = test::drawnTexts(recent).join(QString());
    EXPECT_TRUE(onButton.contains(QString::fromUtf16(u"\u2068Rechnung \u202Egnp.exe\u2069"))) << onButton.toStdString();
    EXPECT_FALSE(onButton.contains(QChar(0x0007))) << onButton.toStdString();
    picture(q("overlap-direction-override-de"));
}

TEST_F(EntryEditorTest, ASplitPreviewCutsTheHostBlock)
{
    TimeBlock host = block(1, 480, 600);
    host.title = q("#[Client] work");
    setToday({host});
    ASSERT_TRUE(storePendingChanges(*store).beginEntry(q("Call"), 520, 550));
    // This is a copy, so the store learns of the split only when the change is set again below.
    PendingChange change = *storePendingChanges(*store).pendingChange();
    // Naming the host here turns the entry into a split: the preview takes the place of the
    // overlap list, although the host overlaps the entry.
    change.splitOriginal = host;
    storePendingChanges(*store).setPendingChange(change);
    show();
    EXPECT_TRUE(shown(q("quickAddSplitPreview")));
    EXPECT_FALSE(shown(q("overlapReview")));
    // The host runs 08:00–10:00 and the entry 08:40–09:10. That leaves 08:00–08:40 before it and
    // 09:10–10:00 after it, both under the host's title.
    EXPECT_EQ(text(q("splitFirstRest")), q("08:00–08:40 · #Client work"));
    EXPECT_EQ(text(q("splitNewEntry")), q("08:40–09:10 · Call · ") + render(u"%@ Min.", {q("30")}));
    EXPECT_EQ(text(q("splitSecondRest")), q("09:10–10:00 · #Client work"));
    EXPECT_FALSE(shown(q("splitInvalid")));
    // The split original overlaps the entry, so the label speaks of adjusting.
    EXPECT_EQ(confirm().text(), render(u"Zeiten anpassen"));

    // A rest below ten minutes: invalid, the danger caption shows the typed text as it is.
    retype(q("startTimeField"), q("8:05"));
    EXPECT_TRUE(shown(q("splitInvalid")));
    EXPECT_EQ(text(q("splitFirstRest")), q("08:00–8:05 · #Client work"));
    EXPECT_FALSE(confirm().isEnabled());
    // The start moves to 08:20 and the end stays at 09:10, so the first rest is twenty minutes
    // long and the split is valid again.
    retype(q("startTimeField"), q("08:20"));
    click(q("confirmChange"));
    std::vector<std::pair<std::int64_t, std::int64_t>> ranges;
    for (const TimeBlock& b : todays())
        ranges.emplace_back(b.startMinute, b.endMinute);
    // The host is replaced by its two rests, 480–500 and 550–600, with the entry at 500–550
    // between them.
    EXPECT_EQ(ranges, (std::vector<std::pair<std::int64_t, std::int64_t>>{{480, 500}, {500, 550}, {550, 600}}));
}

TEST_F(EntryEditorTest, AChangedBlockIsConfirmedAsShown)
{
    TimeBlock moved = block(1, 480, 540);
    moved.title = q("#[Alpha] sync");
    setToday({moved, block(2, 600, 660)});
    // The new place, 09:30–10:30, overlaps the first half hour of block 2. That is why the button
    // first speaks of adjusting times.
    proposeMove(moved, 570, 630);
    show();
    EXPECT_EQ(editor->overlay()->plainTitle(), render(u"Zeiten prüfen"));
    EXPECT_TRUE(find(q("moveConfirmation")));
    EXPECT_FALSE(find(q("startTimeField"))) << "a change shows no fields";
    EXPECT_EQ(text(q("moveConfirmationTitle")), q("#Alpha sync")) << "the title as it reads, without its markup";
    EXPECT_EQ(text(q("moveConfirmationTimes")), q("09:30–10:30 · ") + render(u"%@ h", {q("1")}));
    EXPECT_EQ(text(q("moveConfirmationPrevious")), render(u"Vorher: %@–%@", {q("08:00"), q("09:00")}));
    EXPECT_EQ(text(q("entryKeyHint")), render(u"Enter bestätigen · Escape abbrechen"));
    EXPECT_EQ(confirm().text(), render(u"Zeiten anpassen"));
    QTest::mouseClick(&get<QCheckBox>(q("adjustPreviousToggle")), Qt::LeftButton, {},
                      QPoint(8, get<QCheckBox>(q("adjustPreviousToggle")).height() / 2));
    EXPECT_EQ(confirm().text(), render(u"So übernehmen"));
    // Without fields there is no text input to receive Return, so the key goes to the overlay
    // itself.
    QTest::keyClick(editor->overlay(), Qt::Key_Return);
    EXPECT_FALSE(storePendingChanges(*store).pendingChange());
    const auto saved = stored(q("#[Alpha] sync"));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->startMinute, 570);
    // The saved block now ends at 630, while block 2 keeps its start at 600: with the switch off
    // the two may overlap.
    EXPECT_EQ(stored(q("Block 2"))->startMinute, 600) << "unticked: the overlap stays";
}

TEST_F(EntryEditorTest, AShortBlockKeepsItsOwnLength)
{
    TimeBlock shortOne = block(1, 480, 485);
    setToday({shortOne});
    proposeMove(shortOne, 490, 495);
    show();
    // The block was five minutes long before it was moved, less than the ten a new entry needs.
    // Its own length becomes the limit, or a short block could never be moved.
    EXPECT_EQ(editor->editor().minimumLength(), 5);
    EXPECT_TRUE(editor->editor().valid());
}

TEST_F(EntryEditorTest, EscapeCancelsAndSavesNothing)
{
    open(540, 600, q("Draft"));
    // Points the focus request at the candidate, so that the check below can show that cancelling
    // clears it along with the change.
    storeEditors(*store).setTitleFocusRequestID(storePendingChanges(*store).pendingChange()->candidate.id);
    // Taken before typing, so the comparison at the end finds any save that typing or cancelling
    // might cause.
    const std::size_t saves = fixture.persistence->saved.size();
    typeTitle(q(" more"));
    key(Qt::Key_Escape);
    EXPECT_FALSE(storePendingChanges(*store).pendingChange());
    EXPECT_FALSE(storeEditors(*store).titleFocusRequestID());
    EXPECT_TRUE(todays().empty());
    EXPECT_EQ(fixture.persistence->saved.size(), saves);
}

// Escape and the close button ask before typed text is lost, as quick capture does; with nothing
// typed the sheet closes at once.
TEST_F(EntryEditorTest, LeavingANewEntryWithTypedTextAsksFirst)
{
    struct Case {
        const char* what;
        const char* title;
        const char* note;
        bool closeButton;
        KeepChangesAnswer answer;
        bool asked;
        bool stillOpen;
        bool saved;
    };
    // In the first two rows the answer is to save, yet nothing may be asked or stored, so an
    // unwanted question would show in more than one check.
    const Case cases[] = {
        {"nothing typed", "", "", false, KeepChangesAnswer::save, false, false, false},
        {"nothing typed, the close button", "", "", true, KeepChangesAnswer::save, false, false, false},
        {"a title, keep editing", "Call", "", false, KeepChangesAnswer::keepEditing, true, true, false},
        {"a title, discard", "Call", "", false, KeepChangesAnswer::discard, true, false, false},
        {"a title, the close button, keep editing", "Call", "", true, KeepChangesAnswer::keepEditing, true, true, false},
        {"only a note, discard", "", "notes", false, KeepChangesAnswer::discard, true, false, false},
        // Last: the stores of the cases share one saved log.
        {"a title, save", "Call", "", false, KeepChangesAnswer::save, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // On the first round the pointer is null and the delete does nothing.
        delete editor;
        editor = nullptr;
        // The answer is set before open(), so that the overlay built next already works with it.
        withPrompt(c.answer);
        questions = 0;
        open(540, 600);
        if (*c.note) {
            auto& note = get<ReferenceTextView>(q("newEntryNote"));
            note.setFocus();
            QTest::keyClicks(&note, q(c.note));
        }
        // Runs for an empty title as well: it moves the focus from the note to the title, so
        // Escape is sent from the same field in every case.
        typeTitle(q(c.title));
        if (c.closeButton)
            click(q("worklogOverlayClose"));
        else
            key(Qt::Key_Escape);
        QCoreApplication::processEvents();
        EXPECT_EQ(questions, c.asked ? 1 : 0);
        // A discarded and a saved entry both leave no pending change. Only the stored block below
        // tells them apart.
        EXPECT_EQ(storePendingChanges(*store).pendingChange().has_value(), c.stillOpen);
        EXPECT_EQ(stored(q("Call")).has_value(), c.saved);
        if (c.stillOpen) {
            EXPECT_EQ(titleView().encoded(), q(c.title)) << "the typing stays";
        }
    }
}

TEST_F(EntryEditorTest, TheEditorNeverWritesIntoAnotherChange)
{
    open(540, 600, q("Mine"));
    // Taken before the other change arrives, so save() and cancel() below run on the editor of the
    // first entry.
    PendingChangeView& mine = editor->editor();
    const PendingChange other{today(), std::nullopt, block(9, 700, 760), std::nullopt, std::nullopt};
    // Replaces the pending change while the first editor is still open, so the candidate in that
    // editor no longer belongs to the store's change.
    storePendingChanges(*store).setPendingChange(other);
    mine.save();
    mine.cancel();
    EXPECT_EQ(storePendingChanges(*store).pendingChange(), other)
        << "neither saving nor cancelling touches the other change";
    EXPECT_TRUE(todays().empty());
    // The overlay may not claim the other change as its own: either it has nothing to show for the
    // store or it holds a different candidate.
    EXPECT_FALSE(EntryEditorOverlay::shows(*store) && editor->candidateID() == other.candidate.id);
}

TEST_F(EntryEditorTest, DuringAWeekReviewTheStoreSeesTheCandidateAtOnce)
{
    open(540, 600, q("Week"));
    // A copy of the candidate, so the comparison after typing is with the state before it.
    const TimeBlock before = storePendingChanges(*store).pendingChange()->candidate;
    typeTitle(q(" two"));
    EXPECT_EQ(storePendingChanges(*store).pendingChange()->candidate, before)
        << "outside a review edits wait for saving";

    // The session alone switches the behaviour: the same editor stays open, and from here on each
    // valid edit goes to the store at once.
    storeWeekReview(*store).setWeekReviewSession(
        WeekReviewSession{WorklogWeek(today(), store->calendar()), today(), 0, 0, WeekReviewSession::Route::editor});
    typeTitle(q("!"));
    // A single "!" was typed since the review began, yet the whole title arrives, including the "
    // two" that had been held back until now.
    EXPECT_EQ(storePendingChanges(*store).pendingChange()->candidate.title, q("Week two!"));
    retype(q("endTimeField"), q("10:15"));
    EXPECT_EQ(storePendingChanges(*store).pendingChange()->candidate.endMinute, 615);
    // A half-typed time never reaches the store.
    retype(q("endTimeField"), q("10:"));
    // "10:" cannot be read as a time, so the store keeps the last valid end, 10:15 or 615, while
    // the field shows the unfinished text and a warning.
    EXPECT_EQ(storePendingChanges(*store).pendingChange()->candidate.endMinute, 615);
    EXPECT_TRUE(shown(q("timeValidation")));
}

TEST_F(EntryEditorTest, HidingTheEditorKeepsWhatWasTyped)
{
    open(540, 600);
    typeTitle(q("Typed"));
    retype(q("endTimeField"), q("10:20"));
    editor->hide();
    // Changes the store in a way unrelated to the entry while the editor is hidden. Neither this
    // nor showing it again may refill the fields from the pending candidate, which still has no
    // title and ends at 10:00.
    storeBanners(*store).setStatusMessage(q("something else"));
    editor->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(titleView().encoded(), q("Typed"));
    EXPECT_EQ(get<QLineEdit>(q("endTimeField")).text(), q("10:20"));
    EXPECT_EQ(editor->editor().candidate().endMinute, 620);
}

TEST_F(EntryEditorTest, UntilTheNextEntryEndsAtTheFollowingBlock)
{
    // Leaves a gap from 09:00 to 09:30, of which the entry takes only the first ten minutes.
    setToday({block(1, 480, 540), block(2, 570, 600)});
    open(540, 550, q("Gap"));
    auto& next = get<QAbstractButton>(q("newEntryUntilNext"));
    ASSERT_TRUE(next.isEnabled());
    QTest::mouseClick(&next, Qt::LeftButton);
    EXPECT_EQ(get<QLineEdit>(q("endTimeField")).text(), q("09:30"));
    EXPECT_EQ(get<QLineEdit>(q("durationField")).text(), q("30m"));
    // From the last block of the day on there is nothing to run up to.
    retype(q("startTimeField"), q("09:30"));
    // Block 2 itself starts at 09:30, so only a block starting later than the entry counts as the
    // next one.
    EXPECT_FALSE(next.isEnabled());
    EXPECT_EQ(next.toolTip(), render(u"Kein weiterer Eintrag an diesem Tag."));
    retype(q("startTimeField"), q("09:00"));
    click(q("newEntryUntilNext"));
    click(q("confirmChange"));
    // 570 is the very minute at which block 2 starts. Touching is no overlap, so both blocks stay
    // and the day holds three.
    EXPECT_EQ(stored(q("Gap"))->endMinute, 570);
    EXPECT_EQ(todays().size(), 3u) << "nothing overlapped";
}

// A keyboard user walks the whole form with Tab and sees where the focus is at every stop: each
// control that takes it draws a mark (text fields show their caret). Recent titles stand right
// after the title.
TEST_F(EntryEditorTest, TabWalksEveryStopOfANewEntryWithAFocusMarkAndLeavesTheNote)
{
    // Yesterday's block brings up the recent titles, and today's block at 10:00 enables the button
    // that runs to the next entry. A disabled or missing button could not be a stop.
    WorklogDays days;
    days[test::dayKey(test::today.addDays(-1))] = {block(7, 480, 540)};
    days[test::dayKey(test::today)] = {block(1, 600, 660)};
    store->setDays(days);
    // The dimmed window's own controls, before the sheet and after it in the focus chain.
    for (const char* name : {"sidebarBefore", "sidebarAfter"}) {
        auto* behind = new QPushButton(q(name), &window);
        behind->setObjectName(q(name));
        behind->show();
        // The editor opens after the first button was made and before the second, which places one
        // of them on each side of the sheet in the focus chain.
        if (!editor)
            open(540, 570, q("Gap"));
    }
    ASSERT_TRUE(shown(q("recentActivities")));
    // Both ways round: the sheet is modal, the walk never leaves it.
    for (const Qt::Key way : {Qt::Key_Tab, Qt::Key_Backtab}) {
        SCOPED_TRACE(int(way));
        const test::TabWalk walk = test::TabWalk::from(titleView(), way, 30);
        // The walk has to return to the title. One that got stuck in a field would otherwise pass
        // with too few stops.
        EXPECT_TRUE(walk.cameBack) << walk.way().toStdString();
        for (const QWidget* stop : walk.stops)
            EXPECT_TRUE(editor->isAncestorOf(stop)) << "left the sheet: " << walk.way().toStdString();
        EXPECT_TRUE(walk.unmarked.isEmpty()) << "stops without a focus mark: " << walk.unmarked.join(u", ").toStdString()
                                             << "\nway: " << walk.way().toStdString();
        // Names stops that must be among those visited, since a control that Tab passes over would
        // not be missed by the checks above.
        for (const QString& name : {QString(q("recentActivity-") + uuidText(test::numberedId(7))), q("newEntryUntilNext"),
                                    q("cancelChange"), q("confirmChange")})
            EXPECT_TRUE(walk.stops.contains(find(name))) << name.toStdString() << " not in " << walk.way().toStdString();
    }

    confirm().setFocus(Qt::TabFocusReason);
    picture(q("entry-editor-save-focus"));

    // The note takes no tab character: Tab leaves it, Shift+Tab comes back.
    auto& note = get<ReferenceTextView>(q("newEntryNote"));
    note.setFocus();
    QTest::keyClicks(&note, q("line one"));
    key(Qt::Key_Tab, &note);
    EXPECT_FALSE(note.hasFocus());
    // Qt reports Shift+Tab as its own key, Backtab. No target is given, so it goes to the widget
    // that Tab has just reached.
    key(Qt::Key_Backtab, nullptr, Qt::ShiftModifier);
    EXPECT_TRUE(note.hasFocus());
    // The text is unchanged, so neither key left a tab character in the note.
    EXPECT_EQ(note.encoded(), q("line one"));
    EXPECT_EQ(editor->editor().candidate().note, q("line one"));
}

TEST_F(EntryEditorTest, TheNoteSavesOnReturnAndBreaksOnShiftReturn)
{
    open(540, 600, q("Notes"));
    auto& note = get<ReferenceTextView>(q("newEntryNote"));
    note.setFocus();
    QTest::keyClicks(&note, q("one"));
    QTest::keyClick(&note, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(&note, q("two"));
    // The change is still pending, so Return with Shift did not save. The stored text below shows
    // that it became a line break.
    EXPECT_TRUE(storePendingChanges(*store).pendingChange());
    QTest::keyClick(&note, Qt::Key_Return);
    EXPECT_FALSE(storePendingChanges(*store).pendingChange());
    EXPECT_EQ(stored(q("Notes"))->note, q("one\ntwo"));
}

TEST_F(EntryEditorTest, ADataOperationDisablesTheEditor)
{
    open(540, 600, q("Busy"));
    storeDataOperations(*store).setDataOperationActive(true);
    // Asks up to the window, so a disabled sheet around the button counts too. The title and times
    // are valid, which leaves the data operation as the only reason.
    EXPECT_FALSE(get(q("confirmChange")).isEnabledTo(&window));
    storeDataOperations(*store).setDataOperationActive(false);
    EXPECT_TRUE(get(q("confirmChange")).isEnabledTo(&window));
}

TEST_F(EntryEditorTest, AnotherLanguageRendersEveryLabelAgain)
{
    setToday({block(1, 480, 570)});
    open(540, 600, q("Lang"));
    // The language changes while the editor is open, so every check below is on labels that were
    // already drawn in German.
    AppLocalization::shared().setLanguage(AppLanguage::en);
    EXPECT_EQ(confirm().text(), render(u"Zeiten anpassen"));
    // render() answers in the current language and would return the key itself if there were no
    // translation, so the comparison above could pass with unchanged German text.
    EXPECT_NE(confirm().text(), q("Zeiten anpassen")) << "the English table has the key";
    EXPECT_EQ(text(q("entryKeyHint")), render(u"Enter speichern · Escape fragt vor dem Verwerfen"));
    EXPECT_EQ(get<QAbstractButton>(q("newEntryDuration15")).text(), render(u"%@ Min.", {q("15")}));
    EXPECT_EQ(get<QAbstractButton>(q("adjustPreviousToggle")).text(), render(u"Andere Einträge wie gezeigt anpassen?"));
    // Block 1 starts at 08:00, before the entry's 09:00, so nothing follows the entry and the
    // button explains why it is disabled.
    EXPECT_EQ(get<QAbstractButton>(q("newEntryUntilNext")).toolTip(), render(u"Kein weiterer Eintrag an diesem Tag."));
}

// What a screen reader meets: a dialog whose fields are named by their visible labels in the
// interface language, never by the identifiers tests find them by.
TEST_F(EntryEditorTest, AScreenReaderHearsADialogOfLabelledFieldsInTheInterfaceLanguage)
{
    open(540, 600, q("Review"));
    // A widget without an accessible interface gives an empty name instead of a crash, and the
    // labelled fields below then fail their comparison.
    const auto nameOf = [this](const char* object) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&get<QWidget>(q(object)));
        return iface ? iface->text(QAccessible::Name) : QString();
    };
    const auto expectNames = [&] {
        EXPECT_EQ(nameOf("newEntryTitle"), render(u"Aktivität"));
        EXPECT_EQ(nameOf("newEntryNote"), render(u"Notiz · optional"));
        EXPECT_EQ(nameOf("startTimeField"), render(u"Von"));
        EXPECT_EQ(nameOf("endTimeField"), render(u"Bis"));
        EXPECT_EQ(nameOf("durationField"), render(u"Dauer"));
        // The scroll area is no field and must have no name; otherwise a screen reader could read
        // out its identifier.
        EXPECT_EQ(nameOf("worklogOverlayScroll"), QString());
    };
    expectNames();
    // A fixed German word, because render() follows the current language and would not show which
    // one it is. The English note label at the end does the same for the second round.
    EXPECT_EQ(nameOf("newEntryTitle"), q("Aktivität"));
    QAccessibleInterface* sheet = QAccessible::queryAccessibleInterface(editor->overlay());
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->role(), QAccessible::Dialog);

    AppLocalization::shared().setLanguage(AppLanguage::en);
    expectNames();
    EXPECT_EQ(nameOf("newEntryNote"), q("Note · optional"));
}

// Return on a focused button clicks it, as Space does; in a field it still saves.
TEST_F(EntryEditorTest, ReturnOnAFocusedButtonClicksIt)
{
    // The title and times are valid, so Return would save the entry if it were handled by the form
    // instead of the button.
    open(540, 600, q("Kept"));
    QAbstractButton& cancel = get<QAbstractButton>(q("cancelChange"));
    cancel.setFocus();
    ASSERT_TRUE(cancel.hasFocus());
    key(Qt::Key_Return, &cancel);
    EXPECT_FALSE(storePendingChanges(*store).pendingChange()) << "the focused button ran";
    // Saving and cancelling both clear the pending change, so this check is the one that shows
    // which of them ran.
    EXPECT_FALSE(stored(q("Kept"))) << "cancelled, not saved";
}

TEST_F(EntryEditorTest, APlacementHintAndTheCloseControl)
{
    open(540, 600, q("Moved"));
    EXPECT_FALSE(shown(q("placementHint")));
    // Deleting the overlay does not end the change: it stays pending in the store, where the next
    // line reads it and adds the hint.
    delete editor;
    PendingChange change = *storePendingChanges(*store).pendingChange();
    change.placementHint = q("Vorgeschlagen: 09:00–10:00");
    storePendingChanges(*store).setPendingChange(change);
    show();
    ASSERT_TRUE(shown(q("placementHint")));
    EXPECT_TRUE(text(q("placementHint")).endsWith(q("Vorgeschlagen: 09:00–10:00")));
    // Nothing was typed, so the close button cancels at once, without asking.
    QTest::mouseClick(editor->overlay()->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(storePendingChanges(*store).pendingChange()) << "closing the panel cancels";
}

TEST_F(EntryEditorTest, Pictures)
{
    setToday({block(1, 480, 570), block(2, 600, 630)});
    // Adds yesterday to a copy of all days, so the blocks just set for today stay. The picture
    // then shows recent titles and overlaps together.
    store->setDays([&] {
        WorklogDays days = store->allDays();
        days[test::dayKey(test::today.addDays(-1))] = {block(5, 500, 560)};
        return days;
    }());
    open(540, 660, q("Workshop #[Alpha]"));
    picture(q("entry-editor-new"));
    // The form can be taller than the sheet, so the second picture is taken scrolled to the end,
    // where the first one may not reach.
    QScrollBar* bar = editor->overlay()->scrollArea()->verticalScrollBar();
    bar->setValue(bar->maximum());
    picture(q("entry-editor-overlaps"));
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
