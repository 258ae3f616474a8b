// The entries table on the real view: its orders, its pages of thirty and the compact four, its
// columns and cells, and a row that opens its entry on its day.
#include "StatisticsPanelsFixture.h"

#include "domain/timeline/TimelineLogic.h"
#include "foundation/core/UuidText.h"
#include "statistics/engine/StatisticsResult.h"
#include "statistics/view/EntryRows.h"
#include "store/WorklogStoreEditors.h"
#include "store/WorklogStoreSections.h"
#include "store/WorklogStoreSelection.h"
#include "store/WorklogStoreStatistics.h"
#include "support/DrawnTexts.h"
#include "ui/controls/ToneLabel.h"

#include <QScrollArea>
#include <QScrollBar>

namespace kavel::test {
namespace KAVEL_TEST_SCOPE {

namespace {

StatisticsEntry entry(int n, QDate day, std::int64_t start, std::int64_t end, const QString& title = {})
{
    TimeBlock b = block(n, start, end);
    if (!title.isEmpty())
        b.title = title;
    return {dayKey(day, berlin), b, end - start, {}, std::nullopt};
}

std::vector<int> numbers(const std::vector<const StatisticsEntry*>& entries)
{
    std::vector<int> out;
    for (const StatisticsEntry* e : entries)
        out.push_back(e->block.id.toString(QUuid::WithoutBraces).right(2).toInt());
    return out;
}

} // namespace

TEST(StatisticsEntryOrder, EachKeyOrdersAsItsMenuTextSays)
{
    const QDate earlier = today.addDays(-1);
    // As the engine lists them: the later day first, each day in block order.
    const std::vector<StatisticsEntry> entries{
        entry(1, today, 480, 540, QStringLiteral("item 10")),  entry(2, today, 540, 600, QStringLiteral("Gamma")),
        entry(3, earlier, 480, 570, QStringLiteral("beta")),   entry(4, earlier, 570, 630, QStringLiteral("item 9")),
        entry(5, earlier, 700, 760, QStringLiteral("#[Alpha] review")),
    };
    struct Row {
        QString sort;
        std::vector<int> order;
    };
    const Row rows[] = {
        {StatisticsView::newestFirst, {1, 2, 3, 4, 5}},
        {StatisticsView::oldestFirst, {3, 4, 5, 1, 2}},
        // 90 minutes of the earlier day first; the three hours of 60 by their ids.
        {StatisticsView::longestFirst, {3, 1, 2, 4, 5}},
        // "#Alpha review" by its plain text; numbers by value; letters whatever their case.
        {StatisticsView::byActivity, {5, 3, 2, 4, 1}},
        {QStringLiteral("no such order"), {1, 2, 3, 4, 5}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(numbers(sortedEntries(entries, row.sort)), row.order) << row.sort.toStdString();
}

TEST(StatisticsEntryOrder, TheActivityTextLeavesOutReferencesUnlessNothingElseIsLeft)
{
    const std::pair<const char16_t*, const char16_t*> rows[] = {
        {u"Review #[Alpha] notes", u"Review  notes"},
        {u"#[Alpha]", u"#Alpha"},
        {u"  @[Ada]  Standup ", u"Standup"},
        {u"#[Alpha] @[Ada]", u"#Alpha @Ada"},
    };
    for (const auto& [title, shown] : rows) {
        TimeBlock b = block(1, 0, 60);
        b.title = QString::fromUtf16(title);
        EXPECT_EQ(activityTitle(b), QString::fromUtf16(shown)) << b.title.toStdString();
    }
}

class StatisticsEntriesTest : public StatisticsPanelsFixture {
protected:
    // n entries of 10 minutes today, each titled by its number.
    void useEntries(int n)
    {
        std::vector<TimeBlock> blocks;
        for (int i = 0; i < n; ++i) {
            TimeBlock b = block(i + 1, 400 + i * 10, 410 + i * 10);
            b.title = QStringLiteral("Entry %1").arg(i + 1);
            blocks.push_back(b);
        }
        store->setDays({{dayKey(today, berlin), blocks}});
    }

    QString rangeText() const
    {
        auto* label = find<ToneLabel>(QStringLiteral("statisticsEntryRange"));
        return label ? label->text() : QStringLiteral("<none>");
    }

    std::size_t rowCount() const
    {
        QWidget* table = find(QStringLiteral("statisticsEntryTable"));
        return table ? std::size_t(table->findChildren<EntryRow*>().size()) : 0;
    }

    QString of(int a, int b, int n) const
    {
        return l10n(u"%@–%@ of %@", {QString::number(a), QString::number(b), QString::number(n)});
    }
};

TEST_F(StatisticsEntriesTest, ThirtyOneEntriesTakeTwoPagesAndANewQueryStartsAgain)
{
    useEntries(31);
    open();
    view->setTab(StatisticsView::entriesTab);
    ASSERT_TRUE(publish());
    EXPECT_EQ(rowCount(), 30u);
    EXPECT_EQ(rangeText(), of(1, 30, 31));
    EXPECT_FALSE(find(QStringLiteral("statisticsPreviousPage"))->isEnabled());
    ASSERT_TRUE(find(QStringLiteral("statisticsNextPage"))->isEnabled());
    QTest::mouseClick(find(QStringLiteral("statisticsNextPage")), Qt::LeftButton);
    settle();
    EXPECT_EQ(view->page(), 1u);
    EXPECT_EQ(rowCount(), 1u);
    EXPECT_EQ(rangeText(), of(31, 31, 31));
    EXPECT_FALSE(find(QStringLiteral("statisticsNextPage"))->isEnabled());

    // A page beyond the last shows the last; going back stores the one before it.
    view->setPage(5);
    settle();
    EXPECT_EQ(rangeText(), of(31, 31, 31));
    QTest::mouseClick(find(QStringLiteral("statisticsPreviousPage")), Qt::LeftButton);
    settle();
    EXPECT_EQ(view->page(), 0u);

    // Another order keeps the page; another query returns to the first.
    view->setPage(1);
    QMenu* sort = openMenu(QStringLiteral("statisticsSort"));
    choose(sort, QStringLiteral("statisticsSort-") + StatisticsView::longestFirst);
    EXPECT_EQ(view->sort(), StatisticsView::longestFirst);
    EXPECT_EQ(view->page(), 1u);
    editQuery([](StatisticsQuery& q) { q.search = QStringLiteral("Entry"); });
    EXPECT_EQ(view->page(), 0u);
    ASSERT_TRUE(publish());
    EXPECT_EQ(rangeText(), of(1, 30, 31));
    // Exactly thirty is one page.
    useEntries(30);
    ASSERT_TRUE(publish());
    EXPECT_EQ(rangeText(), of(1, 30, 30));
    EXPECT_FALSE(find(QStringLiteral("statisticsNextPage"))->isEnabled());
}

TEST_F(StatisticsEntriesTest, TheOverviewShowsFourRowsWithoutTimeAndStatusAndLinksToAll)
{
    useEntries(2);
    open();
    ASSERT_TRUE(publish());
    EXPECT_EQ(rowCount(), 2u);
    EXPECT_EQ(rangeText(), of(1, 2, 2));
    EXPECT_EQ(find(QStringLiteral("statisticsNextPage")), nullptr);
    EXPECT_EQ(find(QStringLiteral("statisticsEntriesNote")), nullptr);
    // The screen is 1280 wide: the rows get 1208, of which 318 go to the text columns.
    auto* row = find<EntryRow>(QStringLiteral("statisticsEntry-") + uuidText(numberedId(1)));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->content().activity, QStringLiteral("Entry 1"));
    EXPECT_EQ(row->minimumWidth(), 1208);
    useEntries(9);
    ASSERT_TRUE(publish());
    EXPECT_EQ(rowCount(), 4u);
    EXPECT_EQ(rangeText(), of(1, 4, 9));
    QTest::mouseClick(find(QStringLiteral("statisticsAllEntries")), Qt::LeftButton);
    settle();
    EXPECT_EQ(view->tab(), StatisticsView::entriesTab);
    EXPECT_EQ(rowCount(), 9u);
    EXPECT_TRUE(showing(QStringLiteral("statisticsEntriesNote")));
}

// In a narrow window every column of the table stays in view, the times and durations at its
// end included, in every language: the text columns give up the width. 920 is the width the
// screen gets in the smallest window (the sidebar lies over it there).
TEST_F(StatisticsEntriesTest, InANarrowWindowNoColumnIsCutAtTheTablesEdge)
{
    useEntries(3);
    for (const int width : {920, 1000}) {
        for (AppLanguage language : allAppLanguages) {
            const ScopedLanguage shown(language);
            for (const bool net : {false, true}) {
                open(AppSection::statistics, {width, 680});
                view->setNetColumn(net);
                ASSERT_TRUE(publish());
                for (const QString& tab : {StatisticsView::overviewTab, StatisticsView::entriesTab}) {
                    SCOPED_TRACE(std::to_string(width) + " " + toText(language).toStdString() + " " +
                                 tab.toStdString() + (net ? " with net time" : ""));
                    view->setTab(tab);
                    settle();
                    // The page itself fits the screen...
                    auto* page = find<QScrollArea>(QStringLiteral("statisticsScroll"));
                    ASSERT_NE(page, nullptr);
                    EXPECT_EQ(page->horizontalScrollBar()->maximum(), 0)
                        << "page " << page->widget()->minimumSizeHint().width() << " in " << page->viewport()->width();
                    // ...and the table its part of it.
                    auto* scroll = find<QScrollArea>(QStringLiteral("statisticsEntryScroll"));
                    ASSERT_NE(scroll, nullptr);
                    EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0)
                        << "table " << scroll->widget()->minimumWidth() << " in " << scroll->viewport()->width();
                    auto* row = find<EntryRow>(QStringLiteral("statisticsEntry-") + uuidText(numberedId(1)));
                    ASSERT_NE(row, nullptr);
                    EXPECT_LE(row->minimumWidth(), scroll->viewport()->width());
                    EXPECT_LE(row->geometry().right() + 1, scroll->viewport()->width());
                }
            }
        }
    }
}

TEST_F(StatisticsEntriesTest, CellsShowProjectsTagsAndPeopleAsTheConfigurationSays)
{
    TimeBlock many = block(1, 480, 540);
    many.title = QStringLiteral("Plan #[Alpha] #[Beta] #[One] #[Two] #[Three] @[Ada]");
    many.note = QStringLiteral("with @[Grace] and #[One]");
    TimeBlock plain = block(2, 600, 1440);
    plain.title = QStringLiteral("Plain");
    store->setDays({{dayKey(today, berlin), {many, plain}}});
    StatisticsConfiguration configuration;
    configuration.projectTagIDs = {QStringLiteral("#alpha"), QStringLiteral("#beta")};
    storeStatistics(*store).setStatisticsConfiguration(configuration);
    open();
    view->setTab(StatisticsView::entriesTab);
    ASSERT_TRUE(publish());
    auto* first = find<EntryRow>(QStringLiteral("statisticsEntry-") + uuidText(numberedId(1)));
    auto* second = find<EntryRow>(QStringLiteral("statisticsEntry-") + uuidText(numberedId(2)));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    const EntryRowContent& c = first->content();
    // Two projects: the ambiguous colour and both names by id.
    EXPECT_EQ(c.projectColor, view->color(StatisticsAllocation::ambiguousID));
    EXPECT_EQ(c.projects, QStringLiteral("Alpha, Beta"));
    // The project tags are no tags here; of One, Two and Three two chips and one more.
    ASSERT_EQ(c.tags.size(), 2u);
    EXPECT_EQ(c.tags[0].first, QStringLiteral("#One"));
    EXPECT_EQ(c.tags[1].first, QStringLiteral("#Two"));
    EXPECT_EQ(c.moreTags, 1u);
    EXPECT_EQ(c.people, QStringLiteral("@Ada @Grace"));
    EXPECT_EQ(c.activity, QStringLiteral("Plan"));
    EXPECT_EQ(test::withoutIsolation(first->toolTip()),
              QStringLiteral("Plan #Alpha #Beta #One #Two #Three @Ada · ") + l10n(u"Recorded"));
    EXPECT_TRUE(first->toolTip().startsWith(QString::fromUtf16(u"\u2068Plan \u2068#Alpha\u2069")) &&
                first->toolTip().endsWith(QString::fromUtf16(u"\u2069\u2069 · ") + l10n(u"Recorded")))
        << "the title and each reference end with themselves: " << first->toolTip().toStdString();
    const EntryRowContent& p = second->content();
    EXPECT_EQ(p.projectColor, view->color(StatisticsAllocation::unassignedID));
    EXPECT_EQ(p.projects, l10n(u"Unassigned"));
    EXPECT_EQ(p.time, QStringLiteral("10:00–24:00"));
    EXPECT_EQ(p.duration, TimelineLogic::durationLabel(840));

    // The notes widen the rows by their width, as far as the room goes (1208 on this screen);
    // beyond it the text columns give up what the notes take.
    const int narrow = first->minimumWidth();
    ASSERT_EQ(narrow, 1070);
    QMenu* columns = openMenu(QStringLiteral("statisticsColumns"));
    choose(columns, QStringLiteral("statisticsColumn-notes"));
    EXPECT_TRUE(view->notes());
    first = find<EntryRow>(QStringLiteral("statisticsEntry-") + uuidText(numberedId(1)));
    EXPECT_EQ(first->minimumWidth(), 1208);
}

TEST_F(StatisticsEntriesTest, ARowOpensItsEntryOnItsDayAndAnEmptyResultSaysSo)
{
    TimeBlock old = block(7, 480, 540);
    old.title = QStringLiteral("Yesterday's work");
    store->setDays({{dayKey(today.addDays(-1), berlin), {old}}});
    open();
    view->setTab(StatisticsView::entriesTab);
    ASSERT_TRUE(publish());
    auto* row = find<EntryRow>(QStringLiteral("statisticsEntry-") + uuidText(numberedId(7)));
    ASSERT_NE(row, nullptr);
    row->setFocus();
    QTest::keyClick(row, Qt::Key_Return);
    settle();
    EXPECT_EQ(storeSelection(*store).selectedDate(), dayKey(today.addDays(-1), berlin));
    EXPECT_EQ(storeEditors(*store).expandedBlockID(), std::optional<QUuid>(numberedId(7)));

    storeSections(*store).navigateApp(AppSection::statistics);
    editQuery([](StatisticsQuery& q) { q.search = QStringLiteral("nothing like it"); });
    ASSERT_TRUE(publish());
    EXPECT_EQ(rowCount(), 0u);
    EXPECT_TRUE(showing(QStringLiteral("statisticsNoEntries")));
    EXPECT_EQ(rangeText(), l10n(u"0 entries"));
    EXPECT_EQ(find<ToneLabel>(QStringLiteral("statisticsEntryCount"))->text(), l10n(u"%@ entries", {QStringLiteral("0")}));
    EXPECT_FALSE(find(QStringLiteral("statisticsPreviousPage"))->isEnabled());
    EXPECT_FALSE(find(QStringLiteral("statisticsNextPage"))->isEnabled());
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel::test
