/*
 * Drives the worklog search overlay through its widgets: keys go to the field, clicks go to
 * objects found by name, and outcomes are read back from the widgets, the overlay's accessors and
 * the store. SearchFixture fills the store, marks the search as presented and builds the overlay
 * in a host window, while sampleLog supplies a small log with known ids. Typed text reaches the
 * list only once a hand-driven debounce scheduler is advanced, so a test decides whether it looks
 * before or after the list follows. Literal expected texts are German because the fixture sets
 * that language first.
 */
#include "workflows/search/WorklogSearchView.h"

#include "store/EditingTestSupport.h"
#include "store/WorklogStoreDataOperations.h"
#include "store/WorklogStoreEditors.h"
#include "store/WorklogStoreReferences.h"
#include "store/WorklogStoreSearch.h"
#include "store/WorklogStoreSelection.h"
#include "store/WorklogStoreSheets.h"
#include "support/TestSupport.h"
#include "workflows/support/OverlayTestSupport.h"
#include "workflows/search/SearchResultRow.h"

#include "ui/controls/AccentRoom.h"
#include "ui/controls/KavelButton.h"
#include "ui/controls/LineLimitedLabel.h"
#include "ui/controls/WorklogOverlay.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;

// Titles and notes go through fromUtf8 because some hold characters beyond ASCII, such as the
// accent in "Réview budget". The number n becomes the entry's id, which rowName(n) and
// numberedId(n) find again.
TimeBlock entry(int n, std::int64_t start, std::int64_t end, const char* title, BlockKind kind = BlockKind::logged,
                const char* note = "")
{
    TimeBlock b = block(n, start, end, kind);
    b.title = QString::fromUtf8(title);
    b.note = QString::fromUtf8(note);
    return b;
}

// QUuid prints lower-case digits and object names are compared with regard to case, so without
// toUpper no row would be found.
QString rowName(int n) { return QStringLiteral("searchResult-") + numberedId(n).toString(QUuid::WithoutBraces).toUpper(); }

// The order of the members matters: the language is set before any widget is made, and the
// debounce scheduler is declared before the window, so it is destroyed after the window and
// whatever the window still holds.
struct SearchFixture : EditingFixture {
    ScopedLanguage german{AppLanguage::de};
    ManualScheduler debounce;
    OverlayWindow ui;
    WorklogSearchView* overlay = nullptr;

    explicit SearchFixture(WorklogDays days = {})
    {
        // Sorting each day here lets a test list its entries in any order.
        for (auto& [day, blocks] : days)
            sortInBlockOrder(blocks);
        store->setDays(std::move(days));
        // Tests read this flag to see whether the search has closed. It has to start as true, or a
        // check that it is false would prove nothing.
        storeSheets(*store).setSearchPresented(true);
        overlay = new WorklogSearchView(*store, clock, debounce.scheduler(), &ui.window);
        overlay->show();
        QCoreApplication::processEvents();
    }
    // Looked up on each call rather than kept, because resetting the filters replaces the field
    // and a stored pointer would go stale.
    QLineEdit* field() const { return ui.find<QLineEdit>(QStringLiteral("searchField")); }
    // Adds to what the field already holds: after "revi", typing " ann" searches for "revi ann".
    // It then advances a full pause, so the list has followed by the time it returns.
    void type(const QString& text)
    {
        QTest::keyClicks(field(), text);
        debounce.advance(WorklogSearchView::debounce);
        QCoreApplication::processEvents();
    }
    // Leaves the debounce alone, so a key can be pressed while the list still lags behind the
    // query.
    void key(Qt::Key k)
    {
        QTest::keyClick(field(), k);
        QCoreApplication::processEvents();
    }
    // The hyphen in the prefix keeps out names such as searchResultCount and searchResultTitle,
    // and the cast drops whatever else is not a row. Visibility is not checked, so a hidden row
    // still bearing such a name would be listed too.
    QStringList rows() const
    {
        QStringList out;
        for (const auto* row : ui.withPrefix(QStringLiteral("searchResult-")))
            if (dynamic_cast<const SearchResultRow*>(row))
                out << row->objectName();
        return out;
    }
    // Gives the first row that draws itself as selected, or an empty string if there is none. This
    // is what the user sees, which can differ from the overlay's selectedResultID.
    QString selectedRow() const
    {
        for (const auto* w : ui.withPrefix(QStringLiteral("searchResult-")))
            if (const auto* row = dynamic_cast<const SearchResultRow*>(w); row && row->isSelected())
                return row->objectName();
        return {};
    }
};

// Listed by the search as 4, 5, 2, 3, 1: the latest day comes first, but within a day the earlier
// start does, so 4 (480) precedes 5 (900). "Review" appears plain, accented and in lower case, and
// "Ann" occurs only in a note, so one log serves the matching tests.
WorklogDays sampleLog()
{
    return {
        {dayKey(today.addDays(-3)), {entry(1, 480, 540, "Review #[Alpha]", BlockKind::logged, "with @[Ann]")}},
        {dayKey(today.addDays(-1)), {entry(2, 600, 660, "Réview budget"), entry(3, 700, 730, "Lunch", BlockKind::pause)}},
        {dayKey(today), {entry(4, 480, 500, "Plan review", BlockKind::planned), entry(5, 900, 960, "Call")}},
    };
}

TEST(WorklogSearchViewTest, OpensEmptyWithEveryEntryListedNewestFirst)
{
    SearchFixture f(sampleLog());
    ASSERT_TRUE(f.ui.find<WorklogOverlay>(QStringLiteral("searchOverlay")));
    EXPECT_EQ(f.overlay->query(), QString());
    EXPECT_EQ(f.overlay->scope(), WorklogSearchScope::allTime);
    EXPECT_FALSE(f.overlay->kind());
    // Nothing has been chosen explicitly yet, although the first row is drawn as selected below:
    // without a choice the first hit stands in.
    EXPECT_FALSE(f.overlay->selectedResultID());
    EXPECT_TRUE(f.field()->hasFocus());
    EXPECT_EQ(f.rows(), (QStringList{rowName(4), rowName(5), rowName(2), rowName(3), rowName(1)}));
    EXPECT_EQ(f.selectedRow(), rowName(4));
    EXPECT_EQ(f.ui.text(QStringLiteral("searchResultCount")), QStringLiteral("5 Einträge"));
    EXPECT_FALSE(f.ui.find(QStringLiteral("clearSearchQuery"))->isVisibleTo(&f.ui.window));
    // A planned hit carries its status line; a logged one none.
    const auto* planned = f.ui.find(rowName(4));
    ASSERT_TRUE(planned->findChild<QLabel*>(QStringLiteral("searchResultStatus")));
    EXPECT_EQ(planned->findChild<QLabel*>(QStringLiteral("searchResultStatus"))->text(),
              QStringLiteral("Geplant · noch nicht erfasst"));
    EXPECT_FALSE(f.ui.find(rowName(5))->findChild<QLabel*>(QStringLiteral("searchResultStatus")));
    f.ui.picture(QStringLiteral("search"));
}

TEST(WorklogSearchViewTest, LongTitlesStayInsideTheirRow)
{
    QByteArray title;
    // The phrase has 27 characters, so twelve copies make 324 before the cut to 300.
    while (title.size() < 300)
        title += "Abstimmung Wartungsfenster ";
    title.truncate(300);
    // A single word without spaces offers no place to wrap, so the label has to break inside it.
    QByteArray word(300, 'x');
    SearchFixture f({{dayKey(today), {entry(1, 480, 540, title.constData(), BlockKind::logged, title.constData()),
                                      entry(2, 600, 660, word.constData())}}});
    QCoreApplication::processEvents();
    for (int n : {1, 2}) {
        const auto* row = f.ui.find<SearchResultRow>(rowName(n));
        ASSERT_TRUE(row) << n;
        // Two levels up, because the row's direct parent could itself grow wider than the visible
        // part of the list and hide the overflow from this check.
        const QWidget* viewport = row->parentWidget()->parentWidget();
        ASSERT_TRUE(viewport);
        const int left = row->mapTo(viewport, QPoint(0, 0)).x();
        EXPECT_LE(left + row->width(), viewport->width()) << "row " << n << " is wider than the list";
        // Its texts lie inside it; the title takes two lines and ends in an ellipsis.
        for (const QWidget* part : row->findChildren<QWidget*>()) {
            if (part->isVisibleTo(row)) {
                EXPECT_TRUE(row->rect().contains(part->geometry())) << "row " << n;
            }
        }
        const auto* titleLabel = row->findChild<LineLimitedLabel*>(QStringLiteral("searchResultTitle"));
        ASSERT_TRUE(titleLabel);
        const QStringList lines = titleLabel->lines(titleLabel->contentsRect().width());
        ASSERT_EQ(lines.size(), 2) << "row " << n;
        EXPECT_TRUE(QString::fromUtf8(n == 1 ? title : word).startsWith(lines[0])) << lines[0].toStdString();
        EXPECT_TRUE(lines[1].endsWith(u'\u2026')) << lines[1].toStdString();
        // Two lines, and the rows above and below them that accents over capitals need.
        const QMargins room = accentRoom(titleLabel->font());
        EXPECT_EQ(titleLabel->height(), 2 * titleLabel->fontMetrics().lineSpacing() + room.top() + room.bottom());
    }
    f.ui.picture(QStringLiteral("search-long-titles"));
}

TEST(WorklogSearchViewTest, TypingFiltersOnceTheKeysPauseAndResetsTheSelection)
{
    SearchFixture f(sampleLog());
    // Makes an explicit choice first, so that there is something for the typing to reset.
    f.key(Qt::Key_Down);
    EXPECT_EQ(f.selectedRow(), rowName(5));

    QTest::keyClicks(f.field(), QStringLiteral("revi"));
    // The query and the selection change with the keys; only the rows wait.
    EXPECT_EQ(f.overlay->query(), QStringLiteral("revi"));
    EXPECT_FALSE(f.overlay->selectedResultID());
    EXPECT_EQ(f.rows().size(), 5) << "the list waits for the pause";
    // Half a pause must not be enough. The next advance brings the total to one and a half pauses,
    // which is past the limit.
    f.debounce.advance(WorklogSearchView::debounce / 2);
    EXPECT_EQ(f.rows().size(), 5);
    f.debounce.advance(WorklogSearchView::debounce);
    QCoreApplication::processEvents();
    // Case and accents ignored; title and note both searched.
    EXPECT_EQ(f.rows(), (QStringList{rowName(4), rowName(2), rowName(1)}));
    EXPECT_EQ(f.ui.text(QStringLiteral("searchResultCount")), QStringLiteral("3 Einträge"));
    EXPECT_TRUE(f.ui.find(QStringLiteral("clearSearchQuery"))->isVisibleTo(&f.ui.window));
    f.type(QStringLiteral(" ann"));
    // Both words must match, but not in the same text: entry 1 has "revi" in its title and "ann"
    // in its note, while 4 and 2 lack "ann".
    EXPECT_EQ(f.rows(), QStringList{rowName(1)});
    EXPECT_EQ(f.ui.text(QStringLiteral("searchResultCount")), QStringLiteral("1 Eintrag"));
}

TEST(WorklogSearchViewTest, ArrowsClampAndReturnOpensTheHitOnItsDay)
{
    SearchFixture f(sampleLog());
    f.key(Qt::Key_Up);
    EXPECT_EQ(f.selectedRow(), rowName(4)) << "up on the first stays";
    // Four steps reach the last of the five rows, so eight overshoot. The single Up afterwards
    // must move at once to entry 3, which shows that the extra presses were not counted.
    for (int i = 0; i < 8; ++i)
        f.key(Qt::Key_Down);
    EXPECT_EQ(f.selectedRow(), rowName(1)) << "down on the last stays";
    f.key(Qt::Key_Up);
    EXPECT_EQ(f.selectedRow(), rowName(3));
    f.key(Qt::Key_Return);
    EXPECT_FALSE(storeSheets(*f.store).searchPresented());
    EXPECT_EQ(storeSelection(*f.store).selectedDate(), dayKey(today.addDays(-1)));
    EXPECT_EQ(storeEditors(*f.store).expandedBlockID(), numberedId(3));
}

TEST(WorklogSearchViewTest, ReturnActsOnTheQueryAsTypedEvenBeforeTheListFollows)
{
    SearchFixture f(sampleLog());
    QTest::keyClicks(f.field(), QStringLiteral("call"));
    // The list still shows all five entries with 4 on top, so opening 5 proves that Return used
    // the typed query and not the rows on screen.
    f.key(Qt::Key_Return);
    EXPECT_EQ(storeEditors(*f.store).expandedBlockID(), numberedId(5));
}

TEST(WorklogSearchViewTest, ALanguageChangeKeepsTheQueryAndItsHits)
{
    SearchFixture f(sampleLog());
    f.type(QStringLiteral("call"));
    // Declared after the fixture and therefore destroyed before it, so the two language scopes end
    // in reverse order.
    ScopedLanguage english(AppLanguage::en);
    QCoreApplication::processEvents();
    // The German text is the key, and l10n is called after the switch, so the expected title is
    // the one for the new language.
    EXPECT_EQ(f.ui.find<WorklogOverlay>(QStringLiteral("searchOverlay"))->plainTitle(), l10n(u"In deinem Worklog suchen"));
    EXPECT_EQ(f.field()->text(), QStringLiteral("call"));
    EXPECT_EQ(f.rows(), QStringList{rowName(5)});
    EXPECT_EQ(f.ui.text(QStringLiteral("searchResultCount")), l10n(u"1 Eintrag"));
}

TEST(WorklogSearchViewTest, EscapeInTheFieldClosesTheSearch)
{
    SearchFixture f(sampleLog());
    f.key(Qt::Key_Escape);
    EXPECT_FALSE(storeSheets(*f.store).searchPresented());
    // Unlike Return, Escape must leave without opening the selected hit.
    EXPECT_FALSE(storeEditors(*f.store).expandedBlockID());
}

TEST(WorklogSearchViewTest, AClickOpensItsRowUnlessTheStoreIsBusy)
{
    SearchFixture f(sampleLog());
    storeDataOperations(*f.store).setDataOperationActive(true);
    // The helper asserts that the button is enabled, so a busy store must leave the row enabled
    // and have the press do nothing.
    f.ui.click(rowName(2));
    f.key(Qt::Key_Return);
    EXPECT_TRUE(storeSheets(*f.store).searchPresented());
    EXPECT_FALSE(storeEditors(*f.store).expandedBlockID());
    storeDataOperations(*f.store).setDataOperationActive(false);
    f.ui.click(rowName(2));
    EXPECT_FALSE(storeSheets(*f.store).searchPresented());
    EXPECT_EQ(storeEditors(*f.store).expandedBlockID(), numberedId(2));
}

TEST(WorklogSearchViewTest, EmptyStatesAndResettingTheFilters)
{
    {
        // Kept in a scope of its own so that this fixture, with its window and language, is gone
        // before the next one is built.
        SearchFixture f;
        EXPECT_EQ(f.ui.text(QStringLiteral("searchEmptyHeadline")), QStringLiteral("Noch keine Einträge"));
        EXPECT_EQ(f.ui.text(QStringLiteral("searchResultCount")), QStringLiteral("0 Einträge"));
        EXPECT_FALSE(f.ui.find(QStringLiteral("resetSearchFilters"))->isVisibleTo(&f.ui.window));
        // With no rows there is nothing to move to or open; both keys must do nothing and leave
        // the search up.
        f.key(Qt::Key_Down);
        f.key(Qt::Key_Return);
        EXPECT_TRUE(storeSheets(*f.store).searchPresented());
    }
    SearchFixture f(sampleLog());
    f.type(QStringLiteral("   "));
    // The clear button goes by the raw text, which is not empty, while the filter ignores the
    // blanks.
    EXPECT_TRUE(f.ui.find(QStringLiteral("clearSearchQuery"))->isVisibleTo(&f.ui.window));
    EXPECT_EQ(f.rows().size(), 5) << "blanks are no filter";
    f.type(QStringLiteral("zzz"));
    EXPECT_EQ(f.ui.text(QStringLiteral("searchEmptyHeadline")), QStringLiteral("Keine passenden Einträge."));
    // More than one widget may bear this name, so the visible ones are counted instead of relying
    // on the first match.
    const auto resets = f.ui.withPrefix(QStringLiteral("resetSearchFilters"));
    qsizetype visible = 0;
    for (const QWidget* w : resets)
        visible += w->isVisibleTo(&f.ui.window) ? 1 : 0;
    EXPECT_EQ(visible, 1) << "one reset button at a time";
    f.ui.click(QStringLiteral("searchDateScope-today"));
    EXPECT_EQ(f.overlay->scope(), WorklogSearchScope::today);

    // Kept only to compare addresses; it must not be dereferenced once the reset has replaced the
    // field.
    QLineEdit* before = f.field();
    // A click by name would take the first match, which may be a hidden button, so the visible one
    // is picked here.
    for (QWidget* w : f.ui.withPrefix(QStringLiteral("resetSearchFilters")))
        if (w->isVisibleTo(&f.ui.window))
            QTest::mouseClick(w, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(f.overlay->query(), QString());
    EXPECT_EQ(f.overlay->scope(), WorklogSearchScope::allTime);
    EXPECT_EQ(f.rows().size(), 5);
    EXPECT_NE(f.field(), before) << "the field is made anew";
    EXPECT_TRUE(f.field()->hasFocus());
}

// An empty log says why the list is empty in lines that are shown whole.
TEST(WorklogSearchViewTest, TheEmptyStatesLineShowsAllOfItsLines)
{
    SearchFixture f;
    auto* line = f.ui.find<QLabel>(QStringLiteral("searchEmptyLine"));
    ASSERT_TRUE(line);
    ASSERT_TRUE(line->isVisibleTo(&f.ui.window));
    EXPECT_EQ(line->text(), QStringLiteral("Gespeicherte Tätigkeiten und Kalenderkopien erscheinen hier."));
    // heightForWidth is the height the wrapped text needs at the label's actual width; anything
    // lower would cut off a line.
    EXPECT_GE(line->height(), line->heightForWidth(line->width()));
    f.ui.picture(QStringLiteral("search-empty"));
}

// The date scope shows which one is chosen, apart from where the focus is: the chosen button
// alone is drawn in the accent.
TEST(WorklogSearchViewTest, TheChosenDateScopeIsTheOneInTheAccent)
{
    SearchFixture f(sampleLog());
    // Returns the names of all prominent buttons, so a comparison with one name also fails when
    // none or two are prominent. A missing button is only noted and skipped, since an ASSERT
    // cannot be used in a lambda that returns a value.
    const auto prominent = [&f] {
        QStringList shown;
        for (const char* name : {"allTime", "today", "thisWeek"}) {
            auto* button =
                qobject_cast<KavelButton*>(f.ui.find(QStringLiteral("searchDateScope-") + QLatin1String(name)));
            EXPECT_TRUE(button) << name;
            if (button && button->isProminent())
                shown << QLatin1String(name);
        }
        return shown;
    };
    EXPECT_EQ(prominent(), QStringList{QStringLiteral("allTime")});
    f.ui.click(QStringLiteral("searchDateScope-thisWeek"));
    EXPECT_EQ(prominent(), QStringList{QStringLiteral("thisWeek")});
    f.ui.find(QStringLiteral("searchDateScope-today"))->setFocus();
    EXPECT_EQ(prominent(), QStringList{QStringLiteral("thisWeek")}) << "the focus chooses nothing";
    f.ui.picture(QStringLiteral("search-date-scope"));
    // In the longest of the languages each scope still reads whole.
    const ScopedLanguage french(AppLanguage::fr);
    QCoreApplication::processEvents();
    for (const char* name : {"allTime", "today", "thisWeek"}) {
        auto* button = f.ui.find<QPushButton>(QStringLiteral("searchDateScope-") + QLatin1String(name));
        ASSERT_TRUE(button) << name;
        // A button narrower than its size hint has no room for its whole text.
        EXPECT_GE(button->width(), button->sizeHint().width()) << name << " is elided";
    }
    f.ui.picture(QStringLiteral("search-date-scope-fr"));
}

TEST(WorklogSearchViewTest, TheReferenceFilterShowsAsAChip)
{
    SearchFixture f(sampleLog());
    // The style is stored under "#alpha" while the filter below names "Alpha"; the colour mark is
    // expected all the same.
    storeReferences(*f.store).setReferenceStyles(
        {{QStringLiteral("#alpha"), ReferenceStyle{ReferenceColorToken::blue}}});
    storeSearch(*f.store).setReferenceFilter(WorklogReference{ReferenceKind::project, QStringLiteral("Alpha")});
    QCoreApplication::processEvents();
    ASSERT_TRUE(f.ui.find(QStringLiteral("referenceFilter")));
    EXPECT_TRUE(f.ui.find(QStringLiteral("referenceFilterColor")));
    EXPECT_TRUE(f.ui.labels().contains(QStringLiteral("#Alpha")));
    EXPECT_EQ(f.rows(), QStringList{rowName(1)});
    // With the chip shown this area is 250 high; once the filter is cleared it is 310, so the
    // chip's 60 go back to the list.
    EXPECT_EQ(f.ui.find(QStringLiteral("searchEmptyState"))->parentWidget()->height(), 250);
    f.ui.picture(QStringLiteral("search-reference"));
    f.ui.click(QStringLiteral("clearReferenceFilter"));
    EXPECT_FALSE(storeSearch(*f.store).referenceFilter());
    EXPECT_FALSE(f.ui.find(QStringLiteral("referenceFilter")));
    EXPECT_EQ(f.ui.find(QStringLiteral("searchEmptyState"))->parentWidget()->height(), 310);
    EXPECT_EQ(f.rows().size(), 5);

    // A person has no colour.
    storeSearch(*f.store).setReferenceFilter(WorklogReference{ReferenceKind::person, QStringLiteral("Ann")});
    // No events are processed after the filter is set, so the chip has to be there as soon as the
    // setter returns.
    EXPECT_TRUE(f.ui.find(QStringLiteral("referenceFilter")));
    EXPECT_FALSE(f.ui.find(QStringLiteral("referenceFilterColor")));
}

// Hidden labels are left out, because a reused row may keep a label it does not need at the
// moment.
QStringList shownTexts(const QWidget* row)
{
    QStringList out;
    for (const QLabel* label : row->findChildren<QLabel*>())
        if (label->isVisibleTo(row))
            out << label->text();
    return out;
}

// Rows are filled again by later lists: nothing of the hit a row showed before may stay on it.
TEST(WorklogSearchViewTest, ARowShowsAndOpensOnlyItsCurrentHit)
{
    SearchFixture f(sampleLog());
    f.type(QStringLiteral("ann"));
    ASSERT_EQ(f.rows(), QStringList{rowName(1)});
    // The note is stored as "with @[Ann]"; the row shows the reference without its brackets.
    EXPECT_TRUE(shownTexts(f.ui.find(rowName(1))).contains(QStringLiteral("with @Ann")));

    // Without clearing first, the next typing would add up to "anncall" and find nothing.
    f.ui.click(QStringLiteral("clearSearchQuery"));
    f.type(QStringLiteral("call"));
    ASSERT_EQ(f.rows(), QStringList{rowName(5)});
    const QStringList texts = shownTexts(f.ui.find(rowName(5)));
    EXPECT_TRUE(texts.contains(QStringLiteral("Call")));
    EXPECT_FALSE(texts.contains(QStringLiteral("with @Ann")));
    EXPECT_TRUE(f.ui.withPrefix(QStringLiteral("searchResultStatus")).isEmpty()) << "no status line on a logged hit";

    // Back to every entry: each row carries its own hit's status line again.
    f.ui.click(QStringLiteral("clearSearchQuery"));
    // No typing follows the clearing, so the pause has to be advanced by hand before the rows are
    // read.
    f.debounce.advance(WorklogSearchView::debounce);
    QCoreApplication::processEvents();
    ASSERT_EQ(f.rows(), (QStringList{rowName(4), rowName(5), rowName(2), rowName(3), rowName(1)}));
    EXPECT_EQ(f.ui.find(rowName(3))->findChild<QLabel*>(QStringLiteral("searchResultStatus"))->text(),
              QStringLiteral("Pause"));
    EXPECT_FALSE(f.ui.find(rowName(2))->findChild<QLabel*>(QStringLiteral("searchResultStatus")));
    EXPECT_FALSE(f.ui.find(rowName(5))->findChild<QLabel*>(QStringLiteral("searchResultStatus")));
    f.ui.click(rowName(2));
    EXPECT_EQ(storeEditors(*f.store).expandedBlockID(), numberedId(2));
}

// A long log builds its rows as they come into view, not all at once.
// A long log's hit list is large: building rows and moving the selection reads it without
// making a copy of its own.
TEST(WorklogSearchViewTest, TheListStaysTheStoresAnswerAsRowsAreBuiltAndSelected)
{
    SearchFixture f(sampleLog());
    f.type(QStringLiteral("review"));
    // Moves the selection from 4 to 2, so that both row building and selecting have touched the
    // list before the storage is compared.
    f.key(Qt::Key_Down);
    ASSERT_EQ(f.rows(), (QStringList{rowName(4), rowName(2), rowName(1)}));
    ASSERT_EQ(f.selectedRow(), rowName(2));
    const WorklogSearchResults answer =
        storeSearch(*f.store).search(f.overlay->query(), f.overlay->scope(), f.overlay->kind(), f.clock);
    // Equal addresses mean shared storage: had the view written to its list or fetched it through
    // a non-const access, the implicitly shared data would have detached and the pointers would
    // differ. This also needs the store to answer a repeated query with the same data.
    EXPECT_EQ(f.overlay->shownHits().constData(), answer.constData());
}

TEST(WorklogSearchViewTest, RowsAreBuiltAsTheyAreReached)
{
    WorklogDays days;
    // Runs on across the days, giving 40 times 5, or 200, entries with distinct ids.
    int n = 1;
    for (int d = 0; d < 40; ++d) {
        std::vector<TimeBlock> blocks;
        // Within a day the entries do not overlap: the first is 480 to 520, the second 540 to 580
        // and the last 720 to 760.
        for (int i = 0; i < 5; ++i, ++n)
            blocks.push_back(entry(n, 480 + i * 60, 520 + i * 60, "Work"));
        days[dayKey(today.addDays(-d))] = blocks;
    }
    SearchFixture f(days);
    EXPECT_EQ(f.ui.text(QStringLiteral("searchResultCount")), QStringLiteral("200 Einträge"));
    EXPECT_EQ(f.overlay->builtRows(), WorklogSearchView::rowPage);
    // Starting from the first row, 70 steps end on the 71st, so more than 70 rows must have been
    // built by then.
    for (int i = 0; i < 70; ++i)
        f.key(Qt::Key_Down);
    EXPECT_GT(f.overlay->builtRows(), 70);
    EXPECT_TRUE(f.selectedRow().startsWith(QStringLiteral("searchResult-")));
    // After explicit moves both agree; they differ only while the first hit stands in for a
    // missing choice.
    EXPECT_EQ(f.overlay->effectiveSelection(), f.overlay->selectedResultID());
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
