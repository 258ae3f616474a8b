/*
 * Builds the action row of the statistics header and the warning banner, each as a plain widget
 * owned by the parent passed in. The period and compare menus take their state from the store's
 * query at the moment of building, and their handlers write a changed copy of that query back to
 * the store; nothing here adjusts the built controls afterwards. Saving and exporting go to the
 * screen instead. The view and the store are captured by reference, so both must outlive the
 * connections that use them.
 */
#include "statistics/view/StatisticsBlocks.h"

#include "foundation/l10n/AppLocalization.h"
#include "statistics/engine/StatisticsController.h"
#include "statistics/view/StatisticsButton.h"
#include "statistics/view/StatisticsScreen.h"
#include "statistics/view/StatisticsTexts.h"
#include "store/WorklogStore.h"
#include "store/WorklogStoreObserver.h"
#include "store/WorklogStoreStatistics.h"
#include "ui/controls/SymbolView.h"
#include "ui/controls/SystemFont.h"
#include "ui/controls/ToneLabel.h"
#include "ui/palette/Palette.h"

#include <QActionGroup>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>

namespace kavel {

namespace {

// The rounded warning line above the section.
class Banner final : public QWidget {
public:
    explicit Banner(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("statisticsMissingReferences"));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(12, 12, 12, 12);
        row->setSpacing(8);
        row->addWidget(new SymbolView(QStringLiteral("exclamationmark.triangle"), 14, Palette::ink, this));
        auto* text = new ToneLabel(l10n(u"Some saved references are missing. Adjust the filters to restore this view."), this);
        text->setTextFont(systemFont(12));
        text->setTone(Palette::ink);
        // Lets the line shorten when space is tight; its stretch of 1 in the row gives it the
        // width that the symbol leaves.
        text->setElides(true);
        row->addWidget(text, 1);
        setAccessibleName(text->text());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 10, 10);
        // The colour is resolved against this widget at each paint, not kept from construction.
        p.fillPath(shape, Palette::warningBackground.resolve(*this));
    }
};

} // namespace

QWidget* buildHeaderActions(StatisticsScreen& view, WorklogStore& store, QWidget* parent)
{
    auto* actions = new QWidget(parent);
    actions->setObjectName(QStringLiteral("statisticsHeaderActions"));
    auto* row = new QHBoxLayout(actions);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // Null before the first result: the period button then shows the period's title in place of
    // the dates, and export stays off.
    const std::shared_ptr<const StatisticsResult>& result = view.controller().result();
    const StatisticsQuery& query = storeStatistics(store).statisticsQuery();

    const QString periodText =
        result ? StatisticsTexts::compactDateRange(result->range, store.calendar()) : title(query.period);
    StatisticsButton* period = statisticsMenuButton(periodText, QStringLiteral("calendar"), QStringLiteral("statisticsPeriod"), actions);
    period->setAccessibleName(l10n(u"Period"));
    // A QActionGroup is exclusive by default, so checking one period unchecks the previous one.
    // The button owns the group.
    auto* periods = new QActionGroup(period);
    for (StatisticsPeriod p : allStatisticsPeriods) {
        QAction* action = menuOf(*period)->addAction(title(p));
        action->setObjectName(QStringLiteral("statisticsPeriod-") + toText(p));
        action->setCheckable(true);
        action->setChecked(p == query.period);
        periods->addAction(action);
        // Reads the query afresh when triggered, so that a filter changed since the menu was built
        // is kept and just the period is replaced. With the store's context object as receiver,
        // the connection ends when that object is destroyed.
        QObject::connect(action, &QAction::triggered, storeContext(store), [&store, p] {
            StatisticsQuery q = storeStatistics(store).statisticsQuery();
            q.period = p;
            storeStatistics(store).setStatisticsQuery(q);
        });
    }
    row->addWidget(period);

    StatisticsButton* compare = statisticsMenuButton(query.compare ? l10n(u"Compare: previous period") : l10n(u"Compare: off"), {},
                                           QStringLiteral("statisticsCompare"), actions);
    QAction* toggle = menuOf(*compare)->addAction(l10n(u"Compare previous period"));
    toggle->setObjectName(QStringLiteral("statisticsCompareToggle"));
    toggle->setCheckable(true);
    toggle->setChecked(query.compare);
    // Connected after setChecked on purpose of order: toggled also fires for changes made in code,
    // so connecting first would write the query to the store while the menu is still being built
    // with compare on.
    QObject::connect(toggle, &QAction::toggled, storeContext(store), [&store](bool on) {
        StatisticsQuery q = storeStatistics(store).statisticsQuery();
        q.compare = on;
        storeStatistics(store).setStatisticsQuery(q);
    });
    // Off for all recorded dates, which have no previous period; the flag itself stays.
    compare->setEnabled(query.period != StatisticsPeriod::all);
    row->addWidget(compare);

    auto* save = new StatisticsButton(StatisticsButton::Look::standard, {}, QStringLiteral("bookmark"), actions);
    save->setObjectName(QStringLiteral("statisticsSaveView"));
    save->setToolTip(l10n(u"Save view"));
    save->setAccessibleName(l10n(u"Save view"));
    // The button is also the receiver, so the connection ends with it and the captured pointer
    // cannot outlive it.
    QObject::connect(save, &QAbstractButton::clicked, save, [&view, save] { view.showSaveView(save); });
    row->addWidget(save);

    auto* exportButton = new StatisticsButton(StatisticsButton::Look::prominent, l10n(u"Export report"),
                                              QStringLiteral("square.and.arrow.up"), actions);
    exportButton->setObjectName(QStringLiteral("statisticsExport"));
    // Decided once, at build time. An earlier result is not enough: export is also off while the
    // controller is calculating.
    exportButton->setEnabled(result && !view.controller().calculating());
    QObject::connect(exportButton, &QAbstractButton::clicked, exportButton, [&view] { view.requestExport(); });
    row->addWidget(exportButton);
    return actions;
}

QWidget* buildMissingBanner(QWidget* parent)
{
    return new Banner(parent);
}

} // namespace kavel
