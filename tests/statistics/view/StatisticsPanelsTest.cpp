// The blocks below the filters on the real screen: the time details of the tab "Time", the
// reference rows of the projects, tags and people sections, the reports section, and the
// pictures of all of them in both looks.
#include "StatisticsPanelsFixture.h"

#include "domain/timeline/TimelineLogic.h"
#include "foundation/l10n/CountText.h"
#include "statistics/engine/StatisticsResult.h"
#include "statistics/view/SaveViewPopover.h"
#include "statistics/view/StatisticsBlocks.h"
#include "statistics/view/StatisticsTagSetupView.h"
#include "store/WorklogStoreReferences.h"
#include "store/WorklogStoreSections.h"
#include "store/WorklogStoreSheets.h"
#include "store/WorklogStoreStatistics.h"
#include "ui/controls/AdaptiveGrid.h"
#include "ui/controls/ToneLabel.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kavel::test {
namespace KAVEL_TEST_SCOPE {

// Drives the statistics screen through its sections and checks what the blocks show against the
// store and the calculated result. A test fills the store, opens a section, calls publish() so
// that a result arrives, and then looks widgets up by object name; clicks go back into the store,
// and the next publish() brings their effect to the screen. Rows are rebuilt on the way, so
// widgets are mostly looked up again after a change instead of being kept. The helpers address a
// row by its id, the lower-case name with its sign, such as "#kavel". The last test only renders
// pictures and saves them.
class StatisticsPanelsTest : public StatisticsPanelsFixture {
protected:
    // A third entry last month: "#Old" and "@Grace" are in the log but have no time this month.
    void useLogWithAnOldEntry()
    {
        // Comes first because it sets the whole log; the older day is then added to a copy that
        // already holds today's two entries.
        useSmallLog();
        WorklogDays days = store->allDays();
        TimeBlock old = block(3, 480, 540);
        old.title = QStringLiteral("Archive #[Old] @[Grace]");
        // addMonths() falls back to the last day of a shorter month, so the entry lands in the
        // previous month whatever day today is.
        days[dayKey(today.addMonths(-1), berlin)] = {old};
        store->setDays(days);
    }

    // Returns the ids of the listed rows in the order findChildren() meets them. The tests compare
    // whole lists, so a changed row order fails as well as a missing row. The details block must
    // be on screen, since the result of find() is used unchecked.
    std::vector<QString> rowNames() const
    {
        std::vector<QString> names;
        for (QWidget* w : find(QStringLiteral("statisticsReferenceDetails"))->findChildren<QWidget*>()) {
            // The trailing hyphen matters: it keeps out inner widgets such as
            // "statisticsReferenceDot". Cutting the prefix turns "statisticsReference-#kavel" into
            // "#kavel".
            if (w->objectName().startsWith(QStringLiteral("statisticsReference-")))
                names.push_back(w->objectName().mid(int(std::strlen("statisticsReference-"))));
        }
        return names;
    }

    QString textOf(const QString& row, const QString& label) const
    {
        auto* t = find(QStringLiteral("statisticsReference-") + row)->findChild<ToneLabel*>(label);
        return t ? t->text() : QStringLiteral("<none>");
    }

    // Sends one click to the row's header without asking whether the row is open. settle() then
    // lets the screen follow, so that the controls inside the row can be found by the next line.
    void expand(const QString& id)
    {
        QTest::mouseClick(find(QStringLiteral("statisticsExpand-") + id), Qt::LeftButton);
        settle();
    }

    // The colour the dot of a row is drawn in, at its centre.
    QColor dotColour(const QString& id) const
    {
        QWidget* dot = find(QStringLiteral("statisticsReference-") + id)->findChild<QWidget*>(QStringLiteral("statisticsReferenceDot"));
        // grab() may return more pixels than the widget's logical size on a scaled display, so the
        // centre is worked out from the image. The centre also stays clear of the blended pixels
        // at the dot's edge.
        const QImage image = dot->grab().toImage();
        return image.pixelColor(image.width() / 2, image.height() / 2);
    }
};

TEST(StatisticsTimeDetails, EightFiguresAsTheResultCarriesThem)
{
    // The expected titles below are literal English texts, so the language is fixed for this test.
    ScopedLanguage language(AppLanguage::en);
    StatisticsResult result;
    // The inputs all differ, so a figure read from the wrong field shows up as a wrong number.
    result.summary.worked = 300;
    result.summary.recorded = 330;
    result.summary.paused = 45;
    result.summary.planned = 60;
    result.summary.parallel = 15;
    result.summary.pauseConflict = 5;
    // No expected figure is 999: the open time must not be taken from this field. It is the
    // expected minutes less the covered ones, 480 - 400 = 80.
    result.summary.missing = 999;
    result.calendarMinutes = 90;
    result.expectedMinutes = 480;
    result.coveredMinutes = 400;
    const std::vector<std::pair<QString, std::int64_t>> worked{
        {QStringLiteral("Worked so far"), 300},
        {QStringLiteral("Full recorded duration"), 330},
        {QStringLiteral("Breaks · Worked time"), 45},
        {QStringLiteral("Planned duration"), 60},
        {QStringLiteral("Unreviewed calendar time"), 90},
        {QStringLiteral("Parallel minutes · Worked time"), 15},
        {QStringLiteral("Work / break conflicts"), 5},
        {QStringLiteral("Open scheduled time · whole period"), 80},
    };
    EXPECT_EQ(timeDetailFigures(result), worked);

    // Covered beyond the schedule leaves no open time, never a negative one; the mode names
    // the breaks and the parallel minutes.
    result.coveredMinutes = 500;
    // Only the mode and the covered minutes change. The plain difference would now be 480 - 500 =
    // -20, and the last figure must stop at 0.
    result.query.mode = StatisticsTimeMode::recorded;
    const auto recorded = timeDetailFigures(result);
    EXPECT_EQ(recorded[7].second, 0);
    EXPECT_EQ(recorded[2].first, QStringLiteral("Breaks · Recorded duration"));
    EXPECT_EQ(recorded[5].first, QStringLiteral("Parallel minutes · Recorded duration"));
}

TEST_F(StatisticsPanelsTest, TheTimeTabShowsEveryFigureAndBothNotesAlsoForAnEmptyLog)
{
    // The tab is stored before the screen opens, so the card can only appear if the saved choice
    // is read.
    defaults.setString(StatisticsView::tabKey, StatisticsView::timeTab);
    open(AppSection::statistics, {1280, 1000});
    ASSERT_TRUE(publish());
    QWidget* card = find(QStringLiteral("statisticsTimeDetails"));
    ASSERT_NE(card, nullptr);
    auto* grid = card->findChild<AdaptiveGrid*>(QStringLiteral("statisticsTimeDetailsGrid"));
    // Stops the test here if the count is wrong, because the loops and position checks below index
    // the cells directly.
    ASSERT_EQ(grid->cells().size(), 8u);
    // The expected figures come from the same function over the live result. This checks that the
    // cells show them in order; the arithmetic has its own test above.
    const auto figures = timeDetailFigures(*view->controller().result());
    for (std::size_t i = 0; i < figures.size(); ++i) {
        EXPECT_EQ(grid->cells()[i]->findChild<ToneLabel*>(QStringLiteral("detailTitle"))->text(), figures[i].first);
        EXPECT_EQ(grid->cells()[i]->findChild<ToneLabel*>(QStringLiteral("detailValue"))->text(),
                  TimelineLogic::durationLabel(figures[i].second));
    }
    EXPECT_EQ(card->findChild<QLabel*>(QStringLiteral("statisticsUnreviewedNote"))->text(),
              l10n(u"%@ elapsed entries still need review. Calendar values use local copies only.", {QStringLiteral("0")}));
    EXPECT_NE(card->findChild<QLabel*>(QStringLiteral("statisticsParallelNote")), nullptr);
    // As many columns of at least 200 as the card holds, filled row by row.
    const int columns = grid->columns();
    EXPECT_GE(columns, 4);
    // Cell number columns - 1 is the last of the first row, so it shares the first cell's height.
    // With 4 columns, cells 0 to 3 are level and cell 4 starts the second row.
    EXPECT_EQ(grid->cells()[std::size_t(columns - 1)]->y(), grid->cells()[0]->y());
    EXPECT_GE(grid->cells()[0]->width(), 200);
    // With eight columns everything fits in one row and there is no later cell to look at.
    if (columns < 8) {
        EXPECT_GT(grid->cells()[std::size_t(columns)]->y(), grid->cells()[0]->y());
    }

    // The card belongs to its tab: leaving the tab must remove the widget, which is why find() is
    // expected to return null.
    view->setTab(StatisticsView::overviewTab);
    settle();
    EXPECT_EQ(find(QStringLiteral("statisticsTimeDetails")), nullptr);
}

TEST_F(StatisticsPanelsTest, EachSectionListsItsReferencesWithTheirTotals)
{
    useLogWithAnOldEntry();
    open(AppSection::tags);
    ASSERT_TRUE(publish());
    // The log's order, most recently used first; "#Old" has no time this month.
    EXPECT_EQ(rowNames(), (std::vector<QString>{QStringLiteral("#team sync"), QStringLiteral("#kavel"), QStringLiteral("#old")}));
    // "Design" runs from minute 480 to 570, which gives the 90 linked minutes.
    EXPECT_EQ(textOf(QStringLiteral("#kavel"), QStringLiteral("statisticsLinked")),
              TimelineLogic::durationLabel(90) + l10n(u" linked"));
    EXPECT_EQ(textOf(QStringLiteral("#kavel"), QStringLiteral("statisticsEntriesCount")), l10nCount(u"%@ entries", 1));
    EXPECT_EQ(textOf(QStringLiteral("#old"), QStringLiteral("statisticsLinked")), TimelineLogic::durationLabel(0) + l10n(u" linked"));
    EXPECT_EQ(textOf(QStringLiteral("#old"), QStringLiteral("statisticsEntriesCount")), l10n(u"%@ entries", {QStringLiteral("0")}));
    // Nothing has marked "#kavel" as a project yet, so its row has no allocated label at all.
    EXPECT_EQ(textOf(QStringLiteral("#kavel"), QStringLiteral("statisticsAllocated")), QStringLiteral("<none>"));

    storeSections(*store).navigateApp(AppSection::people);
    ASSERT_TRUE(publish());
    EXPECT_EQ(rowNames(), (std::vector<QString>{QStringLiteral("@ada lovelace"), QStringLiteral("@grace")}));
    expand(QStringLiteral("@ada lovelace"));
    expand(QStringLiteral("@grace"));
    // People have no roles; their projects are named, or a dash without any time.
    EXPECT_EQ(find(QStringLiteral("statisticsProjectRole-@ada lovelace")), nullptr);
    // Ada has time, but her entry's tag is not a project yet, so no name follows the label. The
    // same row is read again at the end, once the role is set.
    EXPECT_EQ(textOf(QStringLiteral("@ada lovelace"), QStringLiteral("statisticsPersonProjects")), l10n(u"Projects: "));
    EXPECT_EQ(textOf(QStringLiteral("@grace"), QStringLiteral("statisticsPersonProjects")), l10n(u"Projects: ") + u"\u2014");

    // The store call takes the reference by its written name, "Kavel", while rows and the query
    // use the id "#kavel".
    storeReferences(*store).setStatisticsRole({ReferenceKind::project, QStringLiteral("Kavel")}, true, std::nullopt);
    storeSections(*store).navigateApp(AppSection::projects);
    ASSERT_TRUE(publish());
    // The other tags in the log have no project role, so they must not appear here.
    EXPECT_EQ(rowNames(), std::vector<QString>{QStringLiteral("#kavel")});
    EXPECT_EQ(textOf(QStringLiteral("#kavel"), QStringLiteral("statisticsAllocated")),
              TimelineLogic::durationLabel(90) + l10n(u" allocated"));
    EXPECT_NE(find(QStringLiteral("statisticsReference-#kavel"))->findChild<QWidget*>(QStringLiteral("statisticsProjectBadge")),
              nullptr);
    // The person's row depends on the tag's role: a change made for the project must show here
    // after the next result, without any change to the log.
    storeSections(*store).navigateApp(AppSection::people);
    ASSERT_TRUE(publish());
    EXPECT_EQ(textOf(QStringLiteral("@ada lovelace"), QStringLiteral("statisticsPersonProjects")),
              l10n(u"Projects: ") + QStringLiteral("Kavel"));
}

TEST_F(StatisticsPanelsTest, AnOpenRowSetsRolesAndColoursThatTheStoreKeeps)
{
    useSmallLog();
    open(AppSection::tags);
    ASSERT_TRUE(publish());
    // This pointer is good only until the row opens; the checks after the key press look the
    // header up again.
    auto* header = find(QStringLiteral("statisticsExpand-#kavel"));
    EXPECT_EQ(header->accessibleDescription(), l10n(u"Collapsed"));
    EXPECT_EQ(find(QStringLiteral("statisticsProjectRole-#kavel")), nullptr);
    // The keys open a row as a click does.
    view->activateWindow();
    // A widget gets keyboard focus only in an active window, so the key press must wait for this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    header->setFocus(Qt::TabFocusReason);
    QTest::keyClick(header, Qt::Key_Return);
    settle();
    EXPECT_TRUE(view->expandedReferenceIDs().count(QStringLiteral("#kavel")));
    EXPECT_EQ(find(QStringLiteral("statisticsExpand-#kavel"))->accessibleDescription(), l10n(u"Expanded"));
    // The rebuilt row's header gets the focus back.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            settle();
            return find(QStringLiteral("statisticsExpand-#kavel"))->hasFocus();
        },
        5000)) << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");

    // The point near the left edge hits the check box's indicator. A click at the centre of a wide
    // check box can fall outside the part that reacts.
    QTest::mouseClick(find(QStringLiteral("statisticsMeetingRole-#kavel")), Qt::LeftButton, {}, QPoint(4, 8));
    settle();
    QTest::mouseClick(find(QStringLiteral("statisticsProjectRole-#kavel")), Qt::LeftButton, {}, QPoint(4, 8));
    settle();
    // Both roles at once: the badge and the meeting symbol.
    EXPECT_TRUE(storeStatistics(*store).statisticsConfiguration().projectTagIDs.count(QStringLiteral("#kavel")));
    EXPECT_TRUE(storeStatistics(*store).statisticsConfiguration().meetingTagIDs.count(QStringLiteral("#kavel")));
    QWidget* row = find(QStringLiteral("statisticsReference-#kavel"));
    EXPECT_NE(row->findChild<QWidget*>(QStringLiteral("statisticsProjectBadge")), nullptr);
    EXPECT_NE(row->findChild<QWidget*>(QStringLiteral("statisticsMeetingIcon")), nullptr);
    EXPECT_TRUE(find<QCheckBox>(QStringLiteral("statisticsProjectRole-#kavel"))->isChecked());

    // "#a" hashes to blue; a chosen colour wins, and "Default" gives the hashed one back.
    TimeBlock a = block(4, 700, 720);
    a.title = QStringLiteral("Note #[a]");
    WorklogDays days = store->allDays();
    // Appends to today's list, so the two entries and the roles set above stay in place for the
    // checks that follow.
    days[dayKey(today, berlin)].push_back(a);
    store->setDays(days);
    ASSERT_TRUE(publish());
    // The colours are compared by rgb() because the dot's colour is read back from a picture,
    // where only the channel values count.
    EXPECT_EQ(dotColour(QStringLiteral("#a")).rgb(), StatisticsTheme::blue.resolve(AppearanceLook::light).rgb());
    expand(QStringLiteral("#a"));
    choose(openMenu(QStringLiteral("statisticsTagColor-#a")), QStringLiteral("statisticsTagColor-plum"));
    ASSERT_TRUE(publish());
    // A tag's colour is stored under the project kind with its bare name, "a", not under its row
    // id "#a".
    EXPECT_EQ(storeReferences(*store).referenceColor({ReferenceKind::project, QStringLiteral("a")}),
              ReferenceColorToken::plum);
    EXPECT_EQ(dotColour(QStringLiteral("#a")).rgb(), StatisticsTheme::plum.resolve(AppearanceLook::light).rgb());
    auto* message = find<QLabel>(QStringLiteral("statisticsReferenceMessage"));
    ASSERT_NE(message, nullptr);
    // The expected text goes through l10n() as the screen's does, so the check does not depend on
    // the language in use.
    EXPECT_EQ(message->text(), l10n(u"Farbe gespeichert."));
    choose(openMenu(QStringLiteral("statisticsTagColor-#a")), QStringLiteral("statisticsTagColor-default"));
    ASSERT_TRUE(publish());
    EXPECT_EQ(dotColour(QStringLiteral("#a")).rgb(), StatisticsTheme::blue.resolve(AppearanceLook::light).rgb());
    // The people section never shows the message.
    storeSections(*store).navigateApp(AppSection::people);
    ASSERT_TRUE(publish());
    EXPECT_EQ(find(QStringLiteral("statisticsReferenceMessage")), nullptr);

    // Unmarking a project in the projects section takes its row away.
    storeSections(*store).navigateApp(AppSection::projects);
    ASSERT_TRUE(publish());
    ASSERT_EQ(rowNames(), std::vector<QString>{QStringLiteral("#kavel")});
    // No expand() is needed: the row was opened in the tags section, and the view keeps the ids of
    // open rows across sections.
    QTest::mouseClick(find(QStringLiteral("statisticsProjectRole-#kavel")), Qt::LeftButton, {}, QPoint(4, 8));
    ASSERT_TRUE(publish());
    // Kavel was the only project, so the list is now empty and the setup block takes its place.
    EXPECT_TRUE(rowNames().empty());
    EXPECT_TRUE(showing(QStringLiteral("statisticsProjectSetup")));
}

TEST_F(StatisticsPanelsTest, ExploreEntriesFiltersByTheRowAndRenameAsksFirst)
{
    useSmallLog();
    // The projects section lists only tags with the project role; without this the second row of
    // the table would have nothing to open.
    storeReferences(*store).setStatisticsRole({ReferenceKind::project, QStringLiteral("Kavel")}, true, std::nullopt);
    struct Row {
        AppSection section;
        QString id;
        // A pointer to member lets one loop check a different id set of the query for each
        // section.
        std::set<QString> StatisticsQuery::*filter;
    };
    const Row rows[] = {
        {AppSection::tags, QStringLiteral("#team sync"), &StatisticsQuery::tagIDs},
        {AppSection::projects, QStringLiteral("#kavel"), &StatisticsQuery::projectIDs},
        {AppSection::people, QStringLiteral("@ada lovelace"), &StatisticsQuery::personIDs},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id.toStdString());
        editQuery([](StatisticsQuery& q) {
            // Starts each round from a fresh query, so a filter left by the round before cannot
            // satisfy the check. The search word is there to show that exploring adds a filter and
            // leaves the rest alone.
            q = StatisticsQuery::fresh(q.customStart);
            q.search = QStringLiteral("kept");
        });
        open(row.section);
        ASSERT_TRUE(publish());
        expand(row.id);
        QTest::mouseClick(find(QStringLiteral("statisticsExplore-") + row.id), Qt::LeftButton);
        settle();
        // The whole set is compared, so an extra id would fail too. For the first row, tagIDs must
        // hold exactly "#team sync".
        EXPECT_EQ(storeStatistics(*store).statisticsQuery().*row.filter, std::set<QString>{row.id});
        EXPECT_EQ(storeStatistics(*store).statisticsQuery().search, QStringLiteral("kept"));
        // Exploring filters in place: the user stays in the section where the button was pressed.
        EXPECT_EQ(storeSections(*store).appSection(), row.section);
    }

    // Renaming goes through the question; a cancelled one changes nothing.
    editQuery([](StatisticsQuery& q) { q = StatisticsQuery::fresh(q.customStart); });
    open(AppSection::tags);
    ASSERT_TRUE(publish());
    std::optional<QString> answer;
    std::vector<QString> asked;
    view->setRenamePresenter([&](const WorklogReference& reference, QWidget*) {
        asked.push_back(reference.name);
        return answer;
    });
    expand(QStringLiteral("#team sync"));
    QTest::mouseClick(find(QStringLiteral("statisticsRename-#team sync")), Qt::LeftButton);
    // The question gets the name as written in the log, "Team Sync", not the lower-case id. Index
    // 1 in the next check is "Standup", the second entry of the small log.
    EXPECT_EQ(asked, std::vector<QString>{QStringLiteral("Team Sync")});
    EXPECT_EQ(store->allDays().at(dayKey(today, berlin))[1].title, QStringLiteral("Standup #[Team Sync]"));
    answer = QStringLiteral("Daily");
    // The cancelled question left the row open, so its button can be clicked again directly.
    QTest::mouseClick(find(QStringLiteral("statisticsRename-#team sync")), Qt::LeftButton);
    ASSERT_TRUE(publish());
    EXPECT_EQ(store->allDays().at(dayKey(today, berlin))[1].title, QStringLiteral("Standup #[Daily]"));
    auto* message = find<QLabel>(QStringLiteral("statisticsReferenceMessage"));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(), l10n(u"Name in 1 Eintrag geändert."));
    // Only the letter case: nothing changes and the message goes.
    answer = QStringLiteral("DAILY");
    // The id follows the name, so the renamed tag has a new row, "#daily", which starts closed.
    expand(QStringLiteral("#daily"));
    QTest::mouseClick(find(QStringLiteral("statisticsRename-#daily")), Qt::LeftButton);
    ASSERT_TRUE(publish());
    // "DAILY" gives the same id as "Daily", so the title keeps its old spelling, and the message
    // of the earlier rename must not remain as if it spoke of this one.
    EXPECT_EQ(store->allDays().at(dayKey(today, berlin))[1].title, QStringLiteral("Standup #[Daily]"));
    EXPECT_EQ(find(QStringLiteral("statisticsReferenceMessage")), nullptr);
}

TEST_F(StatisticsPanelsTest, ReportsHoldTheTwoCardsOnly)
{
    useSmallLog();
    // The first title in the report card must follow the query's mode, so the test chooses one
    // explicitly and expects its title below.
    editQuery([](StatisticsQuery& q) { q.mode = StatisticsTimeMode::recorded; });
    open(AppSection::reports);
    ASSERT_TRUE(publish());
    EXPECT_NE(find(QStringLiteral("statisticsActivityRecord")), nullptr);
    EXPECT_NE(find(QStringLiteral("statisticsReportCard")), nullptr);
    for (const char* absent : {"statisticsMetrics", "statisticsTabs", "statisticsTimeDetails", "statisticsReferenceDetails"})
        EXPECT_EQ(find(QString::fromLatin1(absent)), nullptr) << absent;
    QWidget* card = find(QStringLiteral("statisticsReportCard"));
    // The reference is used only until the next result; no publish() follows in this test.
    const StatisticsResult& result = *view->controller().result();
    const auto titles = card->findChildren<ToneLabel*>(QStringLiteral("detailTitle"));
    ASSERT_EQ(titles.size(), 2);
    EXPECT_EQ(titles[0]->text(), title(StatisticsTimeMode::recorded));
    EXPECT_EQ(titles[1]->text(), l10n(u"Meeting time"));
    EXPECT_EQ(card->findChildren<ToneLabel*>(QStringLiteral("detailValue"))[0]->text(),
              TimelineLogic::durationLabel(result.minutes));
    EXPECT_EQ(find<ToneLabel>(QStringLiteral("statisticsReportEntries"))->text(), l10n(u"%@ entries", {QStringLiteral("2")}));

    // The second click comes while the report is already presented and must leave it so, not
    // toggle it away.
    for (int i = 0; i < 2; ++i) {
        QTest::mouseClick(find(QStringLiteral("sidebarOpenReport")), Qt::LeftButton);
        EXPECT_TRUE(storeSheets(*store).reportPresented());
    }
}

TEST_F(StatisticsPanelsTest, PicturesOfThePanelsAndSheetsInBothLooks)
{
    struct Scene {
        const char* name;
        AppSection section;
        // Runs after open(), since several scenes act on the view itself, and before publish(), so
        // that the result includes what it sets.
        std::function<void()> prepare;
    };
    const Scene scenes[] = {
        {"time-tab-with-filters", AppSection::statistics,
         [&] {
             useLogWithAnOldEntry();
             view->setTab(StatisticsView::timeTab);
             editQuery([](StatisticsQuery& q) {
                 // "#gone" is in no entry, so the picture also shows how a chosen filter looks
                 // when the log does not know its tag.
                 q.tagIDs = {QStringLiteral("#kavel"), QStringLiteral("#gone")};
                 q.search = QStringLiteral("Design");
                 q.allocationID = StatisticsAllocation::unassignedID;
             });
         }},
        {"tags-open-row", AppSection::tags,
         [&] {
             useLogWithAnOldEntry();
             storeReferences(*store).setStatisticsRole({ReferenceKind::project, QStringLiteral("Kavel")}, true, true);
             storeReferences(*store).setReferenceColor(ReferenceColorToken::ochre,
                                                       {ReferenceKind::project, QStringLiteral("Kavel")});
             view->toggleExpanded(QStringLiteral("#kavel"));
         }},
        {"people-open-row", AppSection::people,
         [&] {
             useLogWithAnOldEntry();
             view->toggleExpanded(QStringLiteral("@ada lovelace"));
         }},
        {"projects-empty", AppSection::projects, [&] { useSmallLog(); }},
        {"empty-help-filters", AppSection::statistics,
         [&] {
             useSmallLog();
             editQuery([](StatisticsQuery& q) { q.search = QStringLiteral("nothing like it"); });
         }},
        {"empty-help-first-entry", AppSection::statistics, [] {}},
        {"reports", AppSection::reports, [&] { useSmallLog(); }},
    };
    for (const Scene& scene : scenes) {
        for (int width : {1280, 1000}) {
            SCOPED_TRACE(std::string(scene.name) + " " + std::to_string(width));
            // The old view goes before its store is replaced, and each width gets a new store, so
            // that no roles, colours or filters pass from one picture to the next.
            view.reset();
            store = fixture.make();
            open(scene.section, {width, 900});
            scene.prepare();
            ASSERT_TRUE(publish());
            for (AppearanceLook look : {AppearanceLook::light, AppearanceLook::dark}) {
                view->setPalette(Palette::qtPalette(look));
                settle();
                // The ratio changes only the pixel density of the picture, not the layout. Seven
                // scenes, two widths, two looks and two ratios make 56 files, and the name carries
                // all four parts so that none overwrites another.
                for (qreal ratio : {1.0, 2.0}) {
                    const QString name = QStringLiteral("statistics-panel-%1-%2-%3-%4x.png")
                                             .arg(QString::fromLatin1(scene.name))
                                             .arg(width)
                                             .arg(toText(look))
                                             .arg(int(ratio));
                    // The check is that the file could be written; the picture's content is not
                    // compared with anything.
                    ASSERT_TRUE(render(*view, ratio).save(pictures().filePath(name))) << name.toStdString();
                }
            }
        }
    }

    // The popover and the sheet, in the looks of the window they open over.
    view.reset();
    store = fixture.make();
    open();
    useSmallLog();
    ASSERT_TRUE(publish());
    for (AppearanceLook look : {AppearanceLook::light, AppearanceLook::dark}) {
        // Here the palette is set for the whole application, not just the view, so that the
        // popover and the sheet take on the look as well.
        QApplication::setPalette(Palette::qtPalette(look));
        view->showSaveView(find(QStringLiteral("statisticsSaveView")));
        QWidget* popover = view->saveViewPopover()->frame();
        QTest::keyClicks(popover->findChild<QLineEdit*>(QStringLiteral("statisticsViewName")), QStringLiteral("Kavel, March"));
        settle();
        // The sheet opens while the popover is still there, so both can be rendered in the same
        // pass.
        view->presentTagSetup(StatisticsTagSetup::meetings);
        auto* sheet = view->findChild<StatisticsTagSetupView*>();
        ASSERT_NE(sheet, nullptr);
        settle();
        for (qreal ratio : {1.0, 2.0}) {
            ASSERT_TRUE(render(*popover, ratio)
                            .save(pictures().filePath(QStringLiteral("statistics-save-view-%1-%2x.png").arg(toText(look)).arg(int(ratio)))));
            ASSERT_TRUE(render(*sheet, ratio)
                            .save(pictures().filePath(QStringLiteral("statistics-tag-setup-%1-%2x.png").arg(toText(look)).arg(int(ratio)))));
        }
        // Closes both before the palette changes, so that neither stays open into the next look.
        sheet->reject();
        view->saveViewPopover()->close();
        settle();
    }
    // The application palette outlives this test, so the light one is put back for tests that run
    // later in the same process.
    QApplication::setPalette(Palette::qtPalette(AppearanceLook::light));
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel::test
