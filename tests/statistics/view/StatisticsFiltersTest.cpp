// The filter area on the real screen: what each reference menu offers and what it edits, the
// search field, the chips and "Clear filters", the comparison line, the custom dates in two
// zones, and the help shown when a result lists no entries.
#include "StatisticsPanelsFixture.h"

#include "domain/timeline/TimelineLogic.h"
#include "statistics/engine/StatisticsResult.h"
#include "statistics/view/StatisticsBlocks.h"
#include "statistics/view/StatisticsFilters.h"
#include "statistics/view/SaveViewPopover.h"
#include "statistics/view/StatisticsTexts.h"
#include "store/WorklogStoreDataOperations.h"
#include "store/WorklogStoreEditors.h"
#include "store/WorklogStorePendingChanges.h"
#include "store/WorklogStoreSchedules.h"
#include "store/WorklogStoreSections.h"
#include "store/WorklogStoreStatistics.h"
#include "ui/controls/ControlAccessibility.h"
#include "ui/controls/ToneLabel.h"
#include "ui/palette/Palette.h"
#include "ui/controls/WorklogTextField.h"

#include <QAccessible>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

namespace kavel::test {
namespace KAVEL_TEST_SCOPE {

using Menu = StatisticsFilters::Menu;

// Builds on the shared panel fixture, where a test edits the query in the store, opens the real
// screen, publishes a result and then finds widgets by object name. Much of what the tests check
// comes in pairs: what the widget shows, and what the query in the store holds after it was used.
class StatisticsFiltersTest : public StatisticsPanelsFixture {
protected:
    // The screen with the custom period from one day through another, ready for typing.
    void openCustomDates(QDate start, QDate end)
    {
        useSmallLog();
        // The query is set before the screen opens, so the custom date fields belong to its first
        // result. Both ends are stored as day keys, the form the tests below compare against.
        editQuery([&](StatisticsQuery& q) {
            q.period = StatisticsPeriod::custom;
            q.customStart = dayKey(start);
            q.customEnd = dayKey(end);
        });
        open();
        // An ASSERT inside a helper leaves only the helper. Callers therefore wrap the call in
        // ASSERT_NO_FATAL_FAILURE, or they would go on with a screen that is not ready.
        ASSERT_TRUE(publish());
        // Qt reports hasFocus() only inside the active window, so the window has to be active
        // before a test gives a field the focus and types.
        view->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    }
};

// Makes a reference of the project kind, whose id the tests below expect in lower case behind a
// "#": "Team Sync" becomes "#team sync".
WorklogReference project(const char* name)
{
    return {ReferenceKind::project, QString::fromUtf8(name)};
}

TEST(StatisticsFilterMenus, EachReferenceIsListedInOneMenuAndLostSelectionsAreOffered)
{
    StatisticsResult result;
    // Three of the four references have the project kind, yet they do not all belong to the
    // projects menu. The set of project tags passed with each row decides which of the two menus
    // lists them. Their order here is the order the menus must keep.
    result.availableReferences = {project("Kavel"), {ReferenceKind::person, QStringLiteral("Ada")}, project("Team Sync"),
                                  project("Ops")};
    struct Row {
        const char* name;
        Menu menu;
        bool withResult;
        std::set<QString> projectTags;
        std::set<QString> selection;
        std::vector<QString> listed;
        std::vector<QString> missing;
    };
    // In the row where a selection became a project, "#kavel" and "#team sync" are selected and
    // "#kavel" is marked. The tags menu then lists "#team sync" and "#ops", and only "#kavel"
    // remains as missing. Among vanished people "@zoë" comes before "@Émile", because plain order
    // compares code units and z (U+007A) is below É (U+00C9).
    const Row rows[] = {
        {"projects: only the marked tags", Menu::projects, true, {QStringLiteral("#ops")}, {}, {QStringLiteral("#ops")}, {}},
        {"tags: the others, in the result's order", Menu::tags, true, {QStringLiteral("#ops")}, {},
         {QStringLiteral("#kavel"), QStringLiteral("#team sync")}, {}},
        {"people", Menu::people, true, {}, {QStringLiteral("@ada")}, {QStringLiteral("@ada")}, {}},
        // A selected tag marked as a project since leaves the tags menu and is offered for removal.
        {"a selection that became a project", Menu::tags, true, {QStringLiteral("#kavel")},
         {QStringLiteral("#kavel"), QStringLiteral("#team sync")}, {QStringLiteral("#team sync"), QStringLiteral("#ops")},
         {QStringLiteral("#kavel")}},
        {"vanished references, in plain text order", Menu::people, true, {},
         {QStringLiteral("@zoë"), QStringLiteral("@ada"), QStringLiteral("@Émile")}, {QStringLiteral("@ada")},
         {QStringLiteral("@zoë"), QStringLiteral("@Émile")}},
        {"before the first result", Menu::tags, false, {}, {QStringLiteral("#kavel")}, {}, {QStringLiteral("#kavel")}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A null result stands for the time before the first one arrives. Nothing can be listed
        // then, so the whole selection counts as missing.
        const StatisticsFilters::MenuContent content =
            StatisticsFilters::menuContent(row.menu, row.withResult ? &result : nullptr, row.projectTags, row.selection);
        std::vector<QString> listed;
        for (const WorklogReference& r : content.listed)
            listed.push_back(r.id());
        // Comparing whole vectors checks the order as well as the members, and shows that no
        // reference slips into the wrong menu.
        EXPECT_EQ(listed, row.listed);
        EXPECT_EQ(content.missing, row.missing);
    }
    ScopedLanguage language(AppLanguage::en);
    // A count of zero selected gives the "All" wording. Any selection gives the plain name, a
    // middle dot and the count.
    EXPECT_EQ(StatisticsFilters::menuLabel(Menu::tags, 0), QStringLiteral("All tags"));
    EXPECT_EQ(StatisticsFilters::menuLabel(Menu::tags, 2), QStringLiteral("Tags \u00B7 2"));
    EXPECT_EQ(StatisticsFilters::menuLabel(Menu::projects, 0), QStringLiteral("All projects"));
}

TEST_F(StatisticsFiltersTest, TheMenusEditTheQueryAndRemoveWhatNoLongerExists)
{
    useSmallLog();
    // No entry of the small log names "@grace", so this selection is lost from the start and stays
    // out of the listed people even after the result is there.
    editQuery([](StatisticsQuery& q) { q.personIDs = {QStringLiteral("@grace")}; });
    open();
    // Before the first result nothing is listed, but the lost selection can go already.
    QMenu* people = openMenu(QStringLiteral("statisticsFilter-@ People"));
    EXPECT_EQ(actionNames(people), (std::vector<QString>{QStringLiteral("statisticsFilterAll"),
                                                         QStringLiteral("statisticsFilterEmpty"),
                                                         QStringLiteral("statisticsRemoveMissing-@grace")}));
    // The screen holds its new blocks back while a menu is open, so the menu has to close before
    // the result is published and looked at.
    people->hide();
    // The comparison line exists before the first result but stays hidden, which is why it is
    // asked for its visibility and not compared with null.
    EXPECT_EQ(find(QStringLiteral("statisticsComparisonLine"))->isVisible(), false);
    ASSERT_TRUE(publish());

    QMenu* tags = openMenu(QStringLiteral("statisticsFilter-# Tags"));
    choose(tags, QStringLiteral("statisticsFilterOption-#team sync"));
    EXPECT_EQ(storeStatistics(*store).statisticsQuery().tagIDs, std::set<QString>{QStringLiteral("#team sync")});
    auto* tagsButton = find<StatisticsButton>(QStringLiteral("statisticsFilter-# Tags"));
    // One tag is selected by now, so the button must carry the same wording the label function
    // gives for a count of 1. A screen reader gets that text unchanged.
    EXPECT_EQ(tagsButton->text(), StatisticsFilters::menuLabel(Menu::tags, 1));
    EXPECT_EQ(tagsButton->accessibleName(), tagsButton->text());

    // No tag is a project yet: the projects menu says where to mark one.
    QMenu* projects = openMenu(QStringLiteral("statisticsFilter-Projects"));
    QAction* hint = projects->findChild<QAction*>(QStringLiteral("statisticsFilterEmpty"));
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->text(), l10n(u"Mark project tags in Tags"));
    projects->hide();

    // The person no entry names any more: the banner says so, and the menu removes it.
    EXPECT_TRUE(showing(QStringLiteral("statisticsMissingReferences")));
    people = openMenu(QStringLiteral("statisticsFilter-@ People"));
    choose(people, QStringLiteral("statisticsRemoveMissing-@grace"));
    EXPECT_TRUE(storeStatistics(*store).statisticsQuery().personIDs.empty());
    // Removing the lost person must touch only its own set. The tag chosen earlier is still
    // selected.
    EXPECT_EQ(storeStatistics(*store).statisticsQuery().tagIDs.size(), 1u);
    ASSERT_TRUE(publish());
    // The banner is gone from the widget tree, not merely hidden. It is checked after a publish,
    // since the missing references are judged against a result.
    EXPECT_EQ(find(QStringLiteral("statisticsMissingReferences")), nullptr);

    QMenu* mode = openMenu(QStringLiteral("statisticsMode"));
    choose(mode, QStringLiteral("statisticsMode-recorded"));
    EXPECT_EQ(storeStatistics(*store).statisticsQuery().mode, StatisticsTimeMode::recorded);
    ASSERT_TRUE(publish());
    EXPECT_EQ(find<StatisticsButton>(QStringLiteral("statisticsMode"))->text(), title(StatisticsTimeMode::recorded));

    tags = openMenu(QStringLiteral("statisticsFilter-# Tags"));
    // The "All" entry empties the set of its own menu, whatever was selected in it. Here it
    // removes "#team sync".
    choose(tags, QStringLiteral("statisticsFilterAll"));
    EXPECT_TRUE(storeStatistics(*store).statisticsQuery().tagIDs.empty());
}

TEST_F(StatisticsFiltersTest, AMenuStaysOpenWhileAResultArrivesAndTheKeysChooseInIt)
{
    useSmallLog();
    open();
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    auto* button = find<StatisticsButton>(QStringLiteral("statisticsFilter-# Tags"));
    button->setFocus(Qt::TabFocusReason);
    QTest::keyClick(button, Qt::Key_Return);
    QMenu* menu = menuOf(*button);
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, 5000));
    // The screen waits out the debounce before it asks for a result. Advancing the test's own
    // waits passes that pause without sleeping, while the result itself is awaited in real time.
    waits.advance(StatisticsController::debounce);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->controller().result() != nullptr; }, 10000));
    settle();
    // The screen waits with its new blocks until the menu closes.
    EXPECT_TRUE(menu->isVisible());
    // The controller already holds a result here, so a missing status block shows that the
    // rendering was put off, not that the result is late.
    EXPECT_EQ(find(QStringLiteral("statisticsStatus")), nullptr);
    // The menu was filled when it opened, before the result: it lists nothing yet.
    menu->hide();
    // Closing the menu does not render at once. The events are worked off again on each try until
    // the status block appears, for five seconds at most.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            settle();
            return showing(QStringLiteral("statisticsStatus"));
        },
        5000));

    // The button is looked up again because the render after the menu closed may have replaced it.
    // It is then opened with Space, where the first opening used Return.
    button = find<StatisticsButton>(QStringLiteral("statisticsFilter-# Tags"));
    button->setFocus(Qt::TabFocusReason);
    QTest::keyClick(button, Qt::Key_Space);
    // This waits on the menu object from the first opening, so the test also depends on that menu
    // outliving the render and being filled anew.
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, 5000));
    // "All tags", then the tags most recently used first: "#Team Sync", "#Kavel".
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Return);
    settle();
    EXPECT_EQ(storeStatistics(*store).statisticsQuery().tagIDs, std::set<QString>{QStringLiteral("#kavel")});
}

TEST_F(StatisticsFiltersTest, TheSearchNarrowsWithEveryKeystrokeInTheSameField)
{
    useSmallLog();
    open();
    ASSERT_TRUE(publish());
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    auto* field = find<WorklogTextField::FocusTextField>(QStringLiteral("statisticsSearch"));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->placeholderText(), l10n(u"Search activities, #tags or @people"));
    EXPECT_FALSE(showing(QStringLiteral("statisticsClearSearch")));
    field->setFocus(Qt::MouseFocusReason);
    // The first key is settled alone to show that a single letter already reaches the query. The
    // other four follow without a pause between them.
    QTest::keyClick(field, Qt::Key_S);
    settle();
    EXPECT_EQ(storeStatistics(*store).statisticsQuery().search, QStringLiteral("s"));
    QTest::keyClicks(field, QStringLiteral("tand"));
    settle();
    EXPECT_EQ(storeStatistics(*store).statisticsQuery().search, QStringLiteral("stand"));
    // Renders in between keep the field, its focus and its text.
    EXPECT_EQ(find<WorklogTextField::FocusTextField>(QStringLiteral("statisticsSearch")), field);
    EXPECT_TRUE(field->hasFocus());
    EXPECT_TRUE(showing(QStringLiteral("statisticsClearSearch")));
    // This is a copy of the whole query, so the comparison after Return would notice a change in
    // any part of it, not just in the search text.
    const StatisticsQuery typed = storeStatistics(*store).statisticsQuery();
    QTest::keyClick(field, Qt::Key_Return);
    settle();
    EXPECT_EQ(storeStatistics(*store).statisticsQuery(), typed);
    ASSERT_TRUE(publish());
    // Of the entries in the small log only the second matches "stand", so both the number of
    // entries and the id are checked.
    ASSERT_EQ(view->controller().result()->entries.size(), 1u);
    EXPECT_EQ(view->controller().result()->entries[0].block.id, numberedId(2));

    int commits = 0;
    // Counts how often the store is asked to commit an editor that is still open. Clearing the
    // search must do so exactly once, so that text being typed elsewhere is not dropped.
    storeEditors(*store).setCommitActiveEditor([&commits] { ++commits; });
    QTest::mouseClick(find(QStringLiteral("statisticsClearSearch")), Qt::LeftButton);
    settle();
    EXPECT_EQ(commits, 1);
    EXPECT_TRUE(storeStatistics(*store).statisticsQuery().search.isEmpty());
    // The value has to travel back as well: emptying the query must also empty the field the user
    // typed into, and hide the clear button with it.
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_FALSE(showing(QStringLiteral("statisticsClearSearch")));
    // The callback holds a reference to the local counter, while the store belongs to the fixture
    // and lives on after this test body. It has to be taken out before the counter goes.
    storeEditors(*store).setCommitActiveEditor({});
}

TEST_F(StatisticsFiltersTest, ChipsRemoveOneFilterEachAndClearFiltersKeepsTheRest)
{
    useSmallLog();
    const Date start = at(today.addDays(-3), 12);
    // Tags, a person, a search and an allocation are set together, along with a period and a mode
    // that are not filters. The test can then tell what the chips cover from what must survive
    // clearing.
    editQuery([&](StatisticsQuery& q) {
        q.period = StatisticsPeriod::custom;
        q.customStart = start;
        q.customEnd = at(today, 12);
        q.mode = StatisticsTimeMode::recorded;
        q.tagIDs = {QStringLiteral("#team sync"), QStringLiteral("#kavel")};
        q.personIDs = {QStringLiteral("@ada lovelace")};
        q.search = QStringLiteral("a");
        q.allocationID = StatisticsAllocation::unassignedID;
    });
    open();
    ASSERT_TRUE(publish());
    std::vector<QString> chips;
    for (QAbstractButton* chip : find(QStringLiteral("statisticsActiveFilters"))->findChildren<QAbstractButton*>())
        chips.push_back(chip->objectName());
    // The chips come grouped as tags, people, search and allocation. The tags are held in a sorted
    // set, so "#kavel" comes first although "#team sync" was written first above.
    EXPECT_EQ(chips, (std::vector<QString>{
                         QStringLiteral("statisticsRemoveFilter-tag:#kavel"),
                         QStringLiteral("statisticsRemoveFilter-tag:#team sync"),
                         QStringLiteral("statisticsRemoveFilter-person:@ada lovelace"),
                         QStringLiteral("statisticsRemoveFilter-search:a"),
                         QStringLiteral("statisticsRemoveFilter-allocation:$unassigned"),
                     }));
    auto* kavel = find<QAbstractButton>(QStringLiteral("statisticsRemoveFilter-tag:#kavel"));
    // The accessible name uses the readable "Kavel" behind the word for a tag, not the id "#kavel"
    // that names the widget.
    EXPECT_EQ(kavel->accessibleName(), l10n(u"Remove filter: %@", {l10n(u"Tag") + QStringLiteral(": Kavel")}));

    // The keys: the arrows walk the chips, Return removes one and its neighbour takes the focus.
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    kavel->setFocus(Qt::TabFocusReason);
    QTest::keyClick(kavel, Qt::Key_Right);
    QWidget* teamSync = find(QStringLiteral("statisticsRemoveFilter-tag:#team sync"));
    ASSERT_TRUE(teamSync->hasFocus());
    QTest::keyClick(teamSync, Qt::Key_Return);
    settle();
    EXPECT_EQ(storeStatistics(*store).statisticsQuery().tagIDs, std::set<QString>{QStringLiteral("#kavel")});
    EXPECT_EQ(storeStatistics(*store).statisticsQuery().personIDs.size(), 1u);
    // The focus is read from the application after the render, not from an earlier pointer, as the
    // chips may have been built anew. The removed chip stood between "#kavel" and the person, and
    // the one after it must take over.
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->objectName(), QStringLiteral("statisticsRemoveFilter-person:@ada lovelace"));

    QTest::mouseClick(find(QStringLiteral("statisticsRemoveFilter-search:a")), Qt::LeftButton);
    settle();
    EXPECT_TRUE(storeStatistics(*store).statisticsQuery().search.isEmpty());
    // The search has two places on the screen. Removing its chip must also empty the text field,
    // or the field would show a search that no longer applies.
    EXPECT_TRUE(find<QLineEdit>(QStringLiteral("statisticsSearch"))->text().isEmpty());

    int commits = 0;
    storeEditors(*store).setCommitActiveEditor([&commits] { ++commits; });
    QTest::mouseClick(find(QStringLiteral("statisticsClearFilters")), Qt::LeftButton);
    settle();
    storeEditors(*store).setCommitActiveEditor({});
    // Clearing all filters commits an open editor once, in the same way as the button that clears
    // the search.
    EXPECT_EQ(commits, 1);
    const StatisticsQuery& q = storeStatistics(*store).statisticsQuery();
    // The custom period and the recorded mode are still set at this point, so this also shows that
    // neither of them counts as a filter.
    EXPECT_FALSE(q.hasFilters());
    EXPECT_EQ(q.period, StatisticsPeriod::custom);
    EXPECT_EQ(q.customStart, start);
    EXPECT_EQ(q.mode, StatisticsTimeMode::recorded);
    // The edit above never touched the comparison, so this checks that the value it had from the
    // start was left alone.
    EXPECT_TRUE(q.compare);
    ASSERT_TRUE(publish());
    // Without filters the button is removed altogether, while the area for the chips stays and
    // merely holds no buttons.
    EXPECT_EQ(find(QStringLiteral("statisticsClearFilters")), nullptr);
    EXPECT_TRUE(find(QStringLiteral("statisticsActiveFilters"))->findChildren<QAbstractButton*>().empty());
}

TEST_F(StatisticsFiltersTest, EveryTextFollowsALanguageChange)
{
    // English is set explicitly so that the first texts do not depend on the machine. The German
    // scope is nested in it and ends first, which puts the languages back in the right order.
    ScopedLanguage english(AppLanguage::en);
    useSmallLog();
    // The custom period brings the date captions onto the screen and puts a range with month names
    // on the period button. Both are needed for the checks below.
    editQuery([](StatisticsQuery& q) { q.period = StatisticsPeriod::custom; });
    open();
    ASSERT_TRUE(publish());
    const QString englishRange = find<StatisticsButton>(QStringLiteral("statisticsPeriod"))->text();
    ScopedLanguage german(AppLanguage::de);
    settle();
    ASSERT_TRUE(publish());
    EXPECT_EQ(find<StatisticsButton>(QStringLiteral("statisticsFilter-# Tags"))->text(), QStringLiteral("Alle Tags"));
    EXPECT_EQ(find<ToneLabel>(QStringLiteral("statisticsCustomStartCaption"))->text(), QStringLiteral("Von"));
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("statisticsSearch"))->placeholderText(),
              QStringLiteral("Tätigkeiten, #Tags oder @Personen suchen"));
    // Month names too.
    EXPECT_NE(find<StatisticsButton>(QStringLiteral("statisticsPeriod"))->text(), englishRange);
    QTest::mouseClick(find(QStringLiteral("statisticsSaveView")), Qt::LeftButton);
    // The popover is read from its own frame, since its button is created apart from the widgets
    // checked above and must follow the new language too.
    EXPECT_EQ(view->saveViewPopover()->frame()->findChild<QPushButton*>(QStringLiteral("statisticsConfirmSaveView"))->text(),
              QStringLiteral("Sichern"));
    view->saveViewPopover()->close();
}

// Where the filter row has room, the search takes its full width before the gap beside the menus
// grows: 285 points, or what a longer wording of its placeholder needs to show whole. On a page
// of 860 points only the French menus, the longest, leave it too little room.
TEST_F(StatisticsFiltersTest, TheSearchFieldTakesItsFullWidthBeforeTheGapAndShowsItsPlaceholderWhole)
{
    useSmallLog();
    // Each row gives a language, a page width and whether the placeholder must fit. The false row
    // is checked as strictly as the others: if French began to fit at 860 points, the test would
    // fail.
    const struct {
        AppLanguage language;
        int width;
        bool whole;
    } rows[] = {{AppLanguage::en, 860, true},  {AppLanguage::de, 860, true},  {AppLanguage::pl, 860, true},
                {AppLanguage::fr, 860, false}, {AppLanguage::en, 1280, true}, {AppLanguage::de, 1280, true},
                {AppLanguage::fr, 1280, true}, {AppLanguage::pl, 1280, true}};
    for (const auto& row : rows) {
        ScopedLanguage shown(row.language);
        SCOPED_TRACE(testing::Message() << int(row.language) << " " << row.width);
        open(AppSection::statistics, {row.width, 680});
        ASSERT_TRUE(publish());
        QWidget* strip = find(QStringLiteral("statisticsSearchStrip"));
        QWidget* mode = find(QStringLiteral("statisticsMode"));
        EXPECT_GE(strip->maximumWidth(), 285);
        // Its full width, or all the row leaves it: only the spacing stays beside the menus.
        if (strip->width() < strip->maximumWidth()) {
            // QRect::right() is the last pixel inside the rectangle, hence the extra 1. If the
            // mode button covers 100 to 199 and the strip starts at 212, the gap is 212 - 199 - 1
            // = 12, the 8 + 4 of spacing.
            EXPECT_EQ(strip->geometry().left() - mode->geometry().right() - 1, 8 + 4);
        }
        auto* field = find<QLineEdit>(QStringLiteral("statisticsSearch"));
        // A line edit keeps two pixels on either side of its text.
        const int room = field->contentsRect().width() - 4;
        // Measured with the field's own font, so the outcome follows the text as it is drawn and
        // not its number of letters.
        const int text = QFontMetrics(field->font()).horizontalAdvance(field->placeholderText());
        EXPECT_EQ(text <= room, row.whole) << field->placeholderText().toStdString() << ": " << text << " in " << room;
    }
}

TEST(StatisticsComparisonLine, NamesWhatWasComparedAndWhereItStops)
{
    ScopedLanguage language(AppLanguage::en);
    StatisticsResult result;
    result.calendar = Calendar(berlin);
    // Both ends name days that belong to the range: the upper key is March 31 itself, and the text
    // must show that day and not the one after.
    result.range = {dayKey(QDate(2026, 3, 1), berlin), dayKey(QDate(2026, 3, 31), berlin)};
    EXPECT_EQ(StatisticsTexts::comparisonContext(result), QStringList{QStringLiteral("Mar 1, 2026 \u2013 Mar 31, 2026")});

    result.comparisonRange = StatisticsDateRange{dayKey(QDate(2026, 2, 1), berlin), dayKey(QDate(2026, 2, 4), berlin)};
    // Here the compared part equals the whole range. A line saying what the comparison covers
    // would only repeat the first one, so it must be left out.
    result.comparisonCurrentRange = result.range;
    EXPECT_EQ(StatisticsTexts::comparisonContext(result),
              (QStringList{QStringLiteral("Mar 1, 2026 \u2013 Mar 31, 2026"),
                           QStringLiteral("\u00B7 Compared with Feb 1, 2026 \u2013 Feb 4, 2026")}));

    // Now only March 1 to 4 is compared, less than the range shown, and that calls for the line
    // about what is covered.
    result.comparisonCurrentRange = StatisticsDateRange{dayKey(QDate(2026, 3, 1), berlin), dayKey(QDate(2026, 3, 4), berlin)};
    // The horizon is a minute of the day: 870 = 14 × 60 + 30, written as 14:30.
    result.comparisonHorizon = 870;
    EXPECT_EQ(StatisticsTexts::comparisonContext(result),
              (QStringList{QStringLiteral("Mar 1, 2026 \u2013 Mar 31, 2026"),
                           QStringLiteral("\u00B7 Compared with Feb 1, 2026 \u2013 Feb 4, 2026"),
                           QStringLiteral("\u00B7 Comparison covers Mar 1, 2026 \u2013 Mar 4, 2026"),
                           QStringLiteral("Through 14:30")}));
    ScopedLanguage german(AppLanguage::de);
    EXPECT_EQ(StatisticsTexts::comparisonContext(result).last(), QStringLiteral("Bis 14:30"));
}

TEST_F(StatisticsFiltersTest, OnePageWritesEveryTimeOfDayWithTheTablesClock)
{
    useSmallLog();
    // This week, compared with the last, stops at the minute of now.
    editQuery([](StatisticsQuery& q) { q.period = StatisticsPeriod::week; });
    // The entries table writes "14:35–16:00" in every language: so do "Through" and "Updated".
    const QRegularExpression tablesClock(QStringLiteral(" \\d{2}:\\d{2}$"));
    for (AppLanguage language : {AppLanguage::en, AppLanguage::de}) {
        SCOPED_TRACE(toText(language).toStdString());
        ScopedLanguage shown(language);
        open();
        ASSERT_TRUE(publish());
        const StatisticsResult& result = *view->controller().result();
        ASSERT_TRUE(result.comparisonHorizon.has_value());
        QStringList times;
        // The label is found by its translated opening word, since the line holds several labels.
        // Comparing the whole list below also shows that exactly one of them carries a time.
        for (ToneLabel* label : find(QStringLiteral("statisticsComparisonLine"))->findChildren<ToneLabel*>()) {
            if (label->text().startsWith(l10n(u"Through ")))
                times << label->text();
        }
        ASSERT_EQ(times, QStringList{l10n(u"Through ") + TimelineLogic::format(*result.comparisonHorizon)});
        times << find<ToneLabel>(QStringLiteral("statisticsUpdated"))->text();
        for (const QString& time : times)
            EXPECT_TRUE(tablesClock.match(time).hasMatch()) << time.toStdString();
        // The screen is closed while its language is still set, so the next round builds a new one
        // in the next language instead of translating this one.
        view.reset();
    }
}

TEST_F(StatisticsFiltersTest, TheClearButtonMovesBelowTheLineWhenBothDoNotFit)
{
    useSmallLog();
    // A search is a filter, and without one there would be no clear button to place.
    editQuery([](StatisticsQuery& q) { q.search = QStringLiteral("Design"); });
    for (int width : {1280, 560}) {
        SCOPED_TRACE(width);
        open(AppSection::statistics, {width, 900});
        ASSERT_TRUE(publish());
        QWidget* line = find(QStringLiteral("statisticsComparisonLine"));
        QWidget* clear = find(QStringLiteral("statisticsClearFilters"));
        ASSERT_NE(clear, nullptr);
        // The button counts as below only when its top edge lies under the bottom edge of the
        // line's label. Beside each other, as at 1280 points, the two overlap in height and this
        // is false.
        const bool below = clear->geometry().top() > line->findChild<ToneLabel*>()->geometry().bottom();
        EXPECT_EQ(below, width == 560);
    }
}

TEST_F(StatisticsFiltersTest, CustomDatesShowOnlyForTheCustomPeriodAndWriteTheDaysStart)
{
    const QTimeZone santiago(QByteArrayLiteral("America/Santiago"));
    // 7 September 2025 begins at 01:00 in Santiago: its clocks skip midnight.
    const QDate skipped(2025, 9, 7);
    struct Row {
        const char* name;
        QTimeZone zone;
        QDateTime start;
    };
    // The same calendar day starts at a different moment in each zone: at 22:00 UTC the evening
    // before in Berlin, and at 04:00 UTC in Santiago, where the first local time is 01:00.
    const Row rows[] = {
        {"Berlin", berlin, QDateTime(skipped, QTime(0, 0), berlin)},
        {"Santiago", santiago, QDateTime(skipped, QTime(1, 0), santiago)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The screen works on the store that the next line replaces, so it has to go first.
        view.reset();
        store = std::make_unique<WorklogStore>(at(today, 10, 0, 0, row.zone), Calendar(row.zone), fixture.calendarService,
                                               fixture.persistence, WorklogInitialContent::empty, false, true,
                                               fixture.backup, &fixture.defaults, fixture.environment());
        open();
        ASSERT_TRUE(publish());
        EXPECT_FALSE(showing(QStringLiteral("statisticsCustomDates")));
        editQuery([](StatisticsQuery& q) { q.period = StatisticsPeriod::custom; });
        settle();
        ASSERT_TRUE(showing(QStringLiteral("statisticsCustomDates")));
        auto* from = find<QDateEdit>(QStringLiteral("statisticsCustomStart"));
        auto* through = find<QDateEdit>(QStringLiteral("statisticsCustomEnd"));
        // The picker as the user sets it: the through day before the from day.
        through->setFocus();
        // From is September 7 and through is September 5. The fields accept the reversed order,
        // and the query keeps both days as they were chosen.
        through->setDate(skipped.addDays(-2));
        from->setDate(skipped);
        settle();
        const StatisticsQuery& q = storeStatistics(*store).statisticsQuery();
        // Compared in seconds, not as dates, because a start taken as midnight in Santiago could
        // differ by an hour and still look like the right day.
        EXPECT_EQ(q.customStart.unixSeconds(), double(row.start.toSecsSinceEpoch()));
        EXPECT_EQ(Calendar(row.zone).localDate(q.customEnd), skipped.addDays(-2));
        ASSERT_TRUE(publish());
        // Reversed days give the same range; the fields show the chosen days again.
        const StatisticsDateRange range = view->controller().result()->range;
        // Only the result puts the days in order, with September 5 as the lower end and September
        // 7 as the upper. The query and the fields stay as the user set them.
        EXPECT_EQ(Calendar(row.zone).localDate(range.lower), skipped.addDays(-2));
        EXPECT_EQ(Calendar(row.zone).localDate(range.upper), skipped);
        EXPECT_EQ(find<QDateEdit>(QStringLiteral("statisticsCustomStart"))->date(), skipped);
    }
}

TEST_F(StatisticsFiltersTest, DaysTypedIntoTheCustomDatesAreKeptKeyByKey)
{
    // The screen renders again between the keys, as it does for a user typing, and leaves the
    // typing alone; the day reaches the query once the field takes it (Return).
    struct Row {
        AppLanguage language;
        QString fromKeys;
        QString throughKeys;
        QString shownFrom;
    };
    const Row rows[] = {
        {AppLanguage::en, QStringLiteral("15"), QStringLiteral("28"), QStringLiteral("2/15/2026")},
        {AppLanguage::de, QStringLiteral("15"), QStringLiteral("28"), QStringLiteral("15.02.2026")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(toText(row.language).toStdString());
        ScopedLanguage language(row.language);
        ASSERT_NO_FATAL_FAILURE(openCustomDates(QDate(2026, 2, 3), QDate(2026, 2, 4)));
        // Both fields go through the same steps, and the second starts after the first has changed
        // the query. This way a render caused by From is also shown not to disturb Through.
        for (auto [name, keys, day] : {std::tuple{QStringLiteral("statisticsCustomStart"), row.fromKeys, 15},
                                       std::tuple{QStringLiteral("statisticsCustomEnd"), row.throughKeys, 28}}) {
            SCOPED_TRACE(name.toStdString());
            auto* field = find<QDateEdit>(name);
            ASSERT_NE(field, nullptr);
            field->setFocus(Qt::MouseFocusReason);
            // Only the day is selected, so the keys replace it and leave February 2026 as it was.
            field->setSelectedSection(QDateTimeEdit::DaySection);
            // Settling after every key gives the screen a chance to render in the middle of a
            // number. If such a render wrote the old date back, the "1" of "15" would be lost.
            for (QChar key : keys) {
                QTest::keyClick(field, key.toLatin1());
                settle();
            }
            QTest::keyClick(field, Qt::Key_Return);
            settle();
            EXPECT_EQ(field->date(), QDate(2026, 2, day));
            // The date alone would not reveal a field that was rebuilt with the right value. The
            // same pointer shows that the user typed into one field throughout.
            EXPECT_EQ(field, find<QDateEdit>(name));
        }
        const StatisticsQuery& q = storeStatistics(*store).statisticsQuery();
        EXPECT_EQ(q.customStart, dayKey(QDate(2026, 2, 15)));
        EXPECT_EQ(q.customEnd, dayKey(QDate(2026, 2, 28)));
        ASSERT_TRUE(publish());
        EXPECT_EQ(find<QDateEdit>(QStringLiteral("statisticsCustomStart"))->text(), row.shownFrom);
        // Saves a picture of each look for every language. The test checks only that the files
        // could be written, not what they show.
        for (AppearanceLook look : {AppearanceLook::light, AppearanceLook::dark}) {
            QApplication::setPalette(Palette::qtPalette(look));
            settle();
            const QString name = QStringLiteral("statistics-custom-dates-%1-%2.png").arg(toText(row.language), toText(look));
            EXPECT_TRUE(view->grab().save(pictures().filePath(name))) << name.toStdString();
        }
        // The palette belongs to the whole application, so the dark one would otherwise carry over
        // into the next row and into later tests.
        QApplication::setPalette(Palette::qtPalette(AppearanceLook::light));
        view.reset();
    }
}

// What a reader writes into "From" while the keyboard is in it, through the field's editable text
// as the accessibility bus hands it on: a day is taken, one that does not exist is put back at
// once, each time, and the range keeps the day the field shows.
TEST_F(StatisticsFiltersTest, ADayWrittenByAReaderIsTakenOrPutBackAtOnce)
{
    installControlAccessibility();
    ScopedLanguage german(AppLanguage::de);
    ASSERT_NO_FATAL_FAILURE(openCustomDates(QDate(2026, 12, 21), QDate(2026, 12, 26)));
    auto* from = find<QDateEdit>(QStringLiteral("statisticsCustomStart"));
    ASSERT_NE(from, nullptr);
    // The focus stays in the field for the whole test. A date put back only when the field is left
    // would therefore not pass.
    from->setFocus(Qt::MouseFocusReason);
    settle();
    ASSERT_TRUE(from->hasFocus());
    QAccessibleInterface* field = QAccessible::queryAccessibleInterface(from);
    ASSERT_NE(field, nullptr);
    ASSERT_NE(field->editableTextInterface(), nullptr);
    // Replaces the whole text in one step, from 0 to the current count of characters, the way a
    // reader sets a value rather than typing it key by key.
    const auto write = [&](const QString& text) {
        field->editableTextInterface()->replaceText(0, field->textInterface()->characterCount(), text);
        settle();
    };
    write(QStringLiteral("20.12.2026"));
    EXPECT_EQ(storeStatistics(*store).statisticsQuery().customStart, dayKey(QDate(2026, 12, 20)));
    // November has 30 days and February never has 31, so neither date exists, and an empty text is
    // no date at all. Each attempt starts from the text the last one restored, so putting it back
    // has to work repeatedly.
    for (const QString& refused : {QStringLiteral("31.11.2026"), QStringLiteral("31.02.2027"), QStringLiteral("")}) {
        SCOPED_TRACE(refused.toStdString());
        write(refused);
        EXPECT_EQ(field->textInterface()->text(0, field->textInterface()->characterCount()),
                  QStringLiteral("20.12.2026"));
        EXPECT_EQ(from->date(), QDate(2026, 12, 20));
        // The refused text must not reach the store even for a moment that lasts: the query still
        // holds December 20, the same day the field shows.
        EXPECT_EQ(storeStatistics(*store).statisticsQuery().customStart, dayKey(QDate(2026, 12, 20)));
    }
}

TEST_F(StatisticsFiltersTest, ACustomDateIsTypedAndShownWithItsYearInFull)
{
    // Typed from the first field on; a field whose digits are complete hands on to the next.
    struct Row {
        AppLanguage language;
        QString typed;
        QString shown;
    };
    // Every row types March 1, 2025 with eight digits, month first in English and day first
    // elsewhere. Polish shows the day as "1" without a zero, yet still takes "01" when typed.
    const Row rows[] = {
        {AppLanguage::en, QStringLiteral("03012025"), QStringLiteral("3/1/2025")},
        {AppLanguage::de, QStringLiteral("01032025"), QStringLiteral("01.03.2025")},
        {AppLanguage::fr, QStringLiteral("01032025"), QStringLiteral("01/03/2025")},
        {AppLanguage::pl, QStringLiteral("01032025"), QStringLiteral("1.03.2025")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(toText(row.language).toStdString());
        ScopedLanguage language(row.language);
        // The start date differs from the typed one in day, month and year, so a part that the
        // keys failed to reach would show up in the result.
        ASSERT_NO_FATAL_FAILURE(openCustomDates(QDate(2026, 12, 2), QDate(2026, 12, 2)));
        auto* from = find<QDateEdit>(QStringLiteral("statisticsCustomStart"));
        EXPECT_TRUE(from->text().contains(QStringLiteral("2026"))) << from->text().toStdString();
        from->setFocus(Qt::MouseFocusReason);
        // Makes the first section current and selects its text, so the first digit replaces what
        // is there instead of being added to it.
        from->setCurrentSectionIndex(0);
        from->setSelectedSection(from->sectionAt(0));
        for (QChar key : row.typed) {
            QTest::keyClick(from, key.toLatin1());
            settle();
        }
        // Tab leaves the field and so finishes the typing, where the test of single days uses
        // Return.
        QTest::keyClick(from, Qt::Key_Tab);
        settle();
        EXPECT_EQ(Calendar(berlin).localDate(storeStatistics(*store).statisticsQuery().customStart), QDate(2025, 3, 1));
        EXPECT_EQ(from->text(), row.shown);
        view.reset();
    }
}

TEST(StatisticsEmptyHelp, FiltersComeFirstThenWhetherTheLogHoldsAnything)
{
    StatisticsQuery filtered;
    // A single blank is enough to count as a filter here. The help must then point to the filters
    // whether or not the log holds entries.
    filtered.search = QStringLiteral(" ");
    EXPECT_EQ(emptyResultHelp(filtered, false), EmptyResultHelp::filtered);
    EXPECT_EQ(emptyResultHelp(filtered, true), EmptyResultHelp::filtered);
    // Without filters the second argument decides: true, for a log that has entries, blames the
    // period, and false says that there are no entries at all.
    EXPECT_EQ(emptyResultHelp(StatisticsQuery{}, true), EmptyResultHelp::emptyPeriod);
    EXPECT_EQ(emptyResultHelp(StatisticsQuery{}, false), EmptyResultHelp::noEntries);
}

TEST_F(StatisticsFiltersTest, TheHelpWaitsForTheFinishedResultAndItsButtonShowsEntries)
{
    useSmallLog();
    editQuery([](StatisticsQuery& q) { q.search = QStringLiteral("nothing like it"); });
    open();
    ASSERT_TRUE(publish());
    ASSERT_TRUE(showing(QStringLiteral("statisticsEmptyClearFilters")));
    // Typing on: while the result belongs to the older query, no help flashes.
    editQuery([](StatisticsQuery& q) { q.search = QStringLiteral("nothing like it either"); });
    // Deliberately without a publish. The result on hand still answers the older search, and the
    // help must stay away until the new one is there.
    settle();
    EXPECT_EQ(find(QStringLiteral("statisticsEmptyHelp")), nullptr);
    ASSERT_TRUE(publish());
    QTest::mouseClick(find(QStringLiteral("statisticsEmptyClearFilters")), Qt::LeftButton);
    settle();
    EXPECT_FALSE(storeStatistics(*store).statisticsQuery().hasFilters());
    ASSERT_TRUE(publish());
    EXPECT_EQ(find(QStringLiteral("statisticsEmptyHelp")), nullptr);

    // The filters are gone by now and the log does hold entries, just none in the previous month.
    // This leads to the help that offers all dates.
    editQuery([](StatisticsQuery& q) { q.period = StatisticsPeriod::previousMonth; });
    ASSERT_TRUE(publish());
    ASSERT_TRUE(showing(QStringLiteral("statisticsEmptyAllDates")));
    EXPECT_EQ(find<ToneLabel>(QStringLiteral("statisticsEmptyHelpTitle"))->text(), l10n(u"No entries in this period."));
    QTest::mouseClick(find(QStringLiteral("statisticsEmptyAllDates")), Qt::LeftButton);
    settle();
    EXPECT_EQ(storeStatistics(*store).statisticsQuery().period, StatisticsPeriod::all);
    ASSERT_TRUE(publish());
    EXPECT_FALSE(view->controller().result()->entries.empty());
}

TEST_F(StatisticsFiltersTest, AddAnEntryOpensHalfAnHourAtTheStartOfTheWorkingDay)
{
    struct Row {
        const char* name;
        std::optional<WorkWindow> window;
        std::int64_t start, end;
    };
    // The new entry starts with the window and lasts 30 minutes: 480 gives 480 to 510. From 1430
    // the end would be 1460, so it is cut to 1440, the end of the window and of the day. Without a
    // window the core start of 540 is used, which gives 540 to 570.
    const Row rows[] = {
        {"a working day", WorkWindow{480, 960}, 480, 510},
        {"a window at the day's end", WorkWindow{1430, 1440}, 1430, 1440},
        {"a day without working hours", std::nullopt, 540, 570},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        view.reset();
        store = fixture.make();
        storeSchedules(*store).setCoreStartMinute(540);
        // The override applies to today alone. An empty window in it marks a day without working
        // hours, which differs from having no override.
        storeSchedules(*store).setDayWorkOverrides({{dayKey(today, berlin), DayWorkOverride{row.window}}});
        open();
        ASSERT_TRUE(publish());
        ASSERT_TRUE(showing(QStringLiteral("statisticsEmptyAddEntry")));
        QTest::mouseClick(find(QStringLiteral("statisticsEmptyAddEntry")), Qt::LeftButton);
        settle();
        EXPECT_EQ(storeSections(*store).appSection(), AppSection::timeline);
        // The button does not save an entry. It switches to the timeline and leaves a pending
        // change with an empty title for the user to complete.
        ASSERT_TRUE(storePendingChanges(*store).pendingChange().has_value());
        EXPECT_EQ(storePendingChanges(*store).pendingChange()->candidate.startMinute, row.start);
        EXPECT_EQ(storePendingChanges(*store).pendingChange()->candidate.endMinute, row.end);
        EXPECT_TRUE(storePendingChanges(*store).pendingChange()->candidate.title.isEmpty());
    }
    // A store that keeps the screen opens nothing.
    view.reset();
    // A fresh store is needed because the last row left a pending change behind, which would hide
    // whether the click below had made one.
    store = fixture.make();
    open();
    ASSERT_TRUE(publish());
    // While a data operation runs, the button is still there to be clicked, but the section must
    // not change and no pending change may appear.
    storeDataOperations(*store).setDataOperationActive(true);
    QTest::mouseClick(find(QStringLiteral("statisticsEmptyAddEntry")), Qt::LeftButton);
    settle();
    EXPECT_EQ(storeSections(*store).appSection(), AppSection::statistics);
    EXPECT_FALSE(storePendingChanges(*store).pendingChange().has_value());
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel::test
