/*
 * Builds the entries block of the statistics screen: a heading with the sort and column menus, a
 * table of entry rows that scrolls sideways, and a footer. buildEntries reads the sort order, page
 * and column switches from the screen and the entries from the result, and turns them into widgets
 * once. Choices travel back through the screen's setters, such as setSort and setPage, while a
 * click on a row goes to the store. The compact form ends with a link to the entries tab, the full
 * form with page buttons and an explanatory note.
 */
#include "statistics/view/StatisticsBlocks.h"

#include "domain/references/ReferenceCodec.h"
#include "foundation/core/Unicode.h"
#include "foundation/core/UuidText.h"
#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/CountText.h"
#include "statistics/engine/StatisticsResult.h"
#include "statistics/view/EntryRows.h"
#include "statistics/view/StatisticsButton.h"
#include "statistics/view/StatisticsMarks.h"
#include "statistics/view/StatisticsScreen.h"
#include "statistics/view/StatisticsTheme.h"
#include "store/WorklogStoreObserver.h"
#include "store/WorklogStoreStatistics.h"
#include "ui/controls/PlainButton.h"
#include "ui/controls/SystemFont.h"
#include "ui/controls/ToneLabel.h"
#include "ui/palette/Palette.h"

#include <QActionGroup>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <array>

namespace kavel {

namespace {

ToneLabel* text(const QString& value, const QFont& font, PaletteColor tone, QWidget* parent)
{
    return StatisticsMarks::label(value, font, tone, parent);
}

// The table's own surface, like the cards'.
class EntriesSurface final : public QWidget {
public:
    explicit EntriesSurface(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        StatisticsTheme::paintSurface(p, *this, rect(), StatisticsTheme::surface, StatisticsTheme::border, 0.75, 9);
    }
};

// Makes the sort and column buttons with their menus. Ticks are taken from the screen at build
// time, and a choice goes straight back to it through the captured reference, so the screen has to
// outlive these actions.
QWidget* menus(StatisticsScreen& view, QWidget* parent)
{
    auto* holder = new QWidget(parent);
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    StatisticsButton* sort = statisticsMenuButton(l10n(view.sort()), QStringLiteral("arrow.up.arrow.down"),
                                                  QStringLiteral("statisticsSort"), holder);
    QMenu* orders = menuOf(*sort);
    orders->setTitle(l10n(u"Sort"));
    auto* group = new QActionGroup(orders);
    for (const QString& key : {StatisticsScreen::newestFirst, StatisticsScreen::oldestFirst,
                               StatisticsScreen::longestFirst, StatisticsScreen::byActivity}) {
        QAction* item = orders->addAction(l10n(key));
        item->setObjectName(QStringLiteral("statisticsSort-") + key);
        item->setCheckable(true);
        item->setChecked(key == view.sort());
        group->addAction(item);
        // The key is copied into the handler because the loop variable refers into a temporary
        // list that is gone after the loop. triggered fires on a user's choice and not on
        // setChecked, so setting the initial tick above changes no setting.
        QObject::connect(item, &QAction::triggered, item, [&view, key] { view.setSort(key); });
    }
    row->addWidget(sort);
    StatisticsButton* columns = statisticsMenuButton(l10n(u"Columns"), QStringLiteral("slider.horizontal.3"),
                                                     QStringLiteral("statisticsColumns"), holder);
    QMenu* toggles = menuOf(*columns);
    QAction* notes = toggles->addAction(l10n(u"Notes"));
    notes->setObjectName(QStringLiteral("statisticsColumn-notes"));
    notes->setCheckable(true);
    notes->setChecked(view.notes());
    QObject::connect(notes, &QAction::triggered, notes, [&view](bool on) { view.setNotes(on); });
    QAction* net = toggles->addAction(l10n(u"Net time"));
    net->setObjectName(QStringLiteral("statisticsColumn-net"));
    net->setCheckable(true);
    net->setChecked(view.netColumn());
    QObject::connect(net, &QAction::triggered, net, [&view](bool on) { view.setNetColumn(on); });
    row->addWidget(columns);
    return holder;
}

} // namespace

// The returned surface belongs to parent, and the widgets made below end up under the surface. The
// result is read during the call and not kept; the screen and the store are captured by reference
// in the handlers and must stay alive as long as these can fire.
QWidget* buildEntries(const BlockContext& context, bool compact, double availableWidth, QWidget* parent)
{
    StatisticsScreen& view = context.view;
    WorklogStore& store = context.store;
    const StatisticsResult& result = context.result;
    auto* surface = new EntriesSurface(parent);
    surface->setObjectName(QStringLiteral("statisticsEntries"));
    auto* column = new QVBoxLayout(surface);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(6);

    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    header->addWidget(text(l10n(u"Explore entries"), systemFont(13, QFont::DemiBold), Palette::ink, surface));
    ToneLabel* count = text(l10nCount(u"%@ entries", std::int64_t(result.entries.size())), systemFont(10), Palette::muted,
                            surface);
    count->setObjectName(QStringLiteral("statisticsEntryCount"));
    header->addWidget(count);
    header->addStretch(1);
    header->addWidget(menus(view, surface));
    column->addLayout(header);

    // Only the shown page is built.
    const std::vector<const StatisticsEntry*> sorted = sortedEntries(result.entries, view.sort());
    // sorted holds pointers into result.entries, not copies, so the result must not change while
    // the rows are built. The loop below indexes sorted without a check and relies on first +
    // count staying within the size passed here: with first 20 and count 5 it builds rows for
    // indices 20 to 24.
    const EntriesPage page = entriesPage(sorted.size(), view.page(), StatisticsScreen::pageSize, compact);
    const std::vector<EntryColumnWidth> columns = entryColumns(compact, availableWidth, view.netColumn(), view.notes());
    auto* table = new QWidget;
    table->setObjectName(QStringLiteral("statisticsEntryTable"));
    auto* rows = new QVBoxLayout(table);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    rows->addWidget(new EntryHeader(columns, table));
    for (std::size_t i = page.first; i < page.first + page.count; ++i) {
        const StatisticsEntry& entry = *sorted[i];
        auto* row = new EntryRow(entryRowContent(entry, view, store), columns, compact ? 5 : 9, table);
        row->setObjectName(QStringLiteral("statisticsEntry-") + uuidText(entry.block.id));
        row->setToolTip(unicode::isolated(ReferenceCodec::drawnText(entry.block.title)) + u" · " +
                        statusText(entry.block.kind));
        // Day and block are copied for the click handler, since the entry belongs to a result that
        // the handler does not keep alive.
        const Date day = entry.day;
        const TimeBlock block = entry.block;
        // The context object is the store's rather than the row, so the connection ends when
        // either the row or that object is destroyed.
        QObject::connect(row, &QAbstractButton::clicked, storeContext(store),
                         [&store, day, block] { storeStatistics(store).openStatisticsEntry(day, block); });
        rows->addWidget(row);
    }
    auto* scroll = new QScrollArea(surface);
    scroll->setObjectName(QStringLiteral("statisticsEntryScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->viewport()->setAutoFillBackground(false);
    // setWidget takes ownership of the table, which was created without a parent, and switches its
    // background filling on. That is why the filling is switched off after this call and not
    // before.
    scroll->setWidget(table);
    // The scroll area fills what it is given; the rows lie on the table's own surface.
    table->setAutoFillBackground(false);
    // As high as its rows, and the scroll bar's height more where the rows are wider than the
    // room the screen gives.
    const double rowWidth = entryRowWidth(columns);
    // The half point of slack keeps rounding from adding height for a bar: with 600 available, a
    // row of 600.4 adds nothing, while 601 adds the bar's height. Without that addition the bar
    // would take its height from the rows, and the last one would be cut off.
    const int bar = rowWidth > availableWidth + 0.5 ? scroll->horizontalScrollBar()->sizeHint().height() : 0;
    scroll->setFixedHeight(table->sizeHint().height() + bar);
    column->addWidget(scroll);

    if (page.count == 0) {
        ToneLabel* none = text(l10n(u"No entries match this view."), systemFont(11), Palette::muted, surface);
        none->setObjectName(QStringLiteral("statisticsNoEntries"));
        none->setContentsMargins(0, 15, 0, 15);
        column->addWidget(none);
    }

    auto* footer = new QHBoxLayout;
    // Positions count from 1 for the reader: first 20 and count 5 of 42 give 21–25 of 42. An empty
    // list gets its own wording, because the same sum would read 1–0 of 0.
    ToneLabel* range = text(sorted.empty() ? l10n(u"0 entries")
                                           : l10n(u"%@–%@ of %@", {QString::number(page.first + 1),
                                                                   QString::number(page.first + page.count),
                                                                   QString::number(sorted.size())}),
                            systemFont(10), Palette::muted, surface);
    range->setObjectName(QStringLiteral("statisticsEntryRange"));
    range->setMinimumHeight(18);
    footer->addWidget(range);
    footer->addStretch(1);
    if (compact) {
        auto* all = new PlainButton(l10n(u"View all entries →"), {}, surface);
        all->setObjectName(QStringLiteral("statisticsAllEntries"));
        all->setTextFont(systemFont(10));
        all->setForeground(StatisticsTheme::accentText);
        QObject::connect(all, &QAbstractButton::clicked, all, [&view] { view.setTab(StatisticsScreen::entriesTab); });
        footer->addWidget(all);
    } else {
        // Both buttons step from the page that entriesPage settled on, not from view.page(), so
        // they continue from the rows the reader sees.
        const std::size_t shown = page.shownPage;
        auto* back = new PlainButton({}, QStringLiteral("chevron.left"), surface);
        back->setObjectName(QStringLiteral("statisticsPreviousPage"));
        back->setAccessibleName(l10n(u"Previous page"));
        back->setForeground(Palette::muted);
        back->setSymbolSide(11);
        back->setPadding({4, 2, 4, 2});
        back->setEnabled(page.canGoBack);
        // The page number is unsigned, so 0 - 1 would wrap round to a huge page; the check keeps
        // the first page at 0.
        QObject::connect(back, &QAbstractButton::clicked, back,
                         [&view, shown] { view.setPage(shown == 0 ? 0 : shown - 1); });
        footer->addWidget(back);
        auto* next = new PlainButton({}, QStringLiteral("chevron.right"), surface);
        next->setObjectName(QStringLiteral("statisticsNextPage"));
        next->setAccessibleName(l10n(u"Next page"));
        next->setForeground(Palette::muted);
        next->setSymbolSide(11);
        next->setPadding({4, 2, 4, 2});
        // There is no upper bound in the click handler itself; this switch is what stops the
        // reader at the last page.
        next->setEnabled(page.canGoOn);
        QObject::connect(next, &QAbstractButton::clicked, next, [&view, shown] { view.setPage(shown + 1); });
        footer->addWidget(next);
    }
    column->addLayout(footer);
    if (!compact) {
        ToneLabel* note =
            text(l10n(u"Entry durations can overlap. Net time deducts breaks; overall work counts each minute once."),
                 systemFont(10), Palette::muted, surface);
        note->setObjectName(QStringLiteral("statisticsEntriesNote"));
        column->addWidget(note);
    }
    return surface;
}

} // namespace kavel
