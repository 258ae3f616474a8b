#include "statistics/view/StatisticsBlocks.h"

#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/CountText.h"
#include "statistics/engine/StatisticsController.h"
#include "statistics/engine/StatisticsResult.h"
#include "statistics/view/StatisticsCard.h"
#include "statistics/view/StatisticsScreen.h"
#include "statistics/view/StatisticsTexts.h"
#include "store/WorklogStoreSheets.h"
#include "ui/controls/KavelButton.h"
#include "ui/controls/SystemFont.h"
#include "ui/controls/TokenLabel.h"
#include "ui/controls/ToneLabel.h"
#include "ui/palette/Palette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kavel {

QWidget* buildReports(const BlockContext& context, QWidget* parent)
{
    auto* reports = new QWidget(parent);
    reports->setObjectName(QStringLiteral("statisticsReports"));
    auto* column = new QVBoxLayout(reports);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);

    auto* record = new StatisticsCard(l10n(u"Activity record"), l10n(u"Your existing worklog reports"), reports);
    record->setObjectName(QStringLiteral("statisticsActivityRecord"));
    QLabel* recordText = wrappedTokenLabel(record, 13, QFont::Normal, Palette::muted);
    recordText->setText(l10n(u"Choose a day, week, month or custom period, filter a #tag and include notes when needed."));
    record->content()->addWidget(recordText);
    auto* open = new KavelButton(l10n(u"Open activity record"), true, record);
    open->setObjectName(QStringLiteral("sidebarOpenReport"));
    WorklogStore& store = context.store;
    QObject::connect(open, &QPushButton::clicked, record, [&store] { storeSheets(store).setReportPresented(true); });
    record->content()->addWidget(open, 0, Qt::AlignLeft);
    column->addWidget(record);

    const StatisticsResult& result = context.result;
    auto* statistics = new StatisticsCard(l10n(u"Statistics report"),
                                          StatisticsTexts::dateRange(result.range, result.calendar), reports);
    statistics->setObjectName(QStringLiteral("statisticsReportCard"));
    auto* figures = new QHBoxLayout;
    figures->addWidget(buildDetailNumber(title(result.query.mode), result.minutes, statistics), 1);
    figures->addWidget(buildDetailNumber(l10n(u"Meeting time"), result.meetingMinutes, statistics), 1);
    auto* count = new ToneLabel(l10nCount(u"%@ entries", std::int64_t(result.entries.size())), statistics);
    count->setObjectName(QStringLiteral("statisticsReportEntries"));
    count->setTextFont(systemFont(15));
    count->setTone(Palette::ink);
    figures->addWidget(count);
    figures->addStretch(1);
    auto* exportButton = new KavelButton(l10n(u"Export statistics…"), true, statistics);
    exportButton->setObjectName(QStringLiteral("statisticsReportExport"));
    exportButton->setEnabled(!context.view.controller().calculating());
    StatisticsScreen& view = context.view;
    QObject::connect(exportButton, &QPushButton::clicked, statistics, [&view] { view.requestExport(); });
    figures->addWidget(exportButton);
    statistics->content()->addLayout(figures);
    QLabel* note = wrappedTokenLabel(statistics, 10, QFont::Normal, Palette::muted);
    note->setText(l10n(u"Exports the current filters and a fixed calculation time. Notes are optional."));
    statistics->content()->addWidget(note);
    column->addWidget(statistics);
    return reports;
}

void syncReportsExport(QWidget& section, bool calculating)
{
    if (auto* exportButton = section.findChild<QWidget*>(QStringLiteral("statisticsReportExport")))
        exportButton->setEnabled(!calculating);
}

} // namespace kavel
