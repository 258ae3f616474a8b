#include "statistics/view/StatisticsBlocks.h"

#include "foundation/l10n/AppLocalization.h"
#include "statistics/engine/StatisticsResult.h"
#include "statistics/view/geometry/SmallShapes.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <cmath>

namespace kavel {

namespace {

std::vector<StatisticsReferenceTotal> firstOf(const std::vector<StatisticsReferenceTotal>& totals, std::size_t count)
{
    return {totals.begin(), totals.begin() + std::ptrdiff_t(std::min(count, totals.size()))};
}

QHBoxLayout* cardRow(QVBoxLayout* rows)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    rows->addLayout(row);
    return row;
}

} // namespace

QWidget* buildOverview(const BlockContext& context, double width, QWidget* parent)
{
    const OverviewLayout layout = overviewLayout(width);
    auto* overview = new QWidget(parent);
    overview->setObjectName(QStringLiteral("statisticsOverview"));
    overview->setProperty("twoRows", layout.twoRows);
    auto* rows = new QVBoxLayout(overview);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(10);
    QWidget* work = buildWorkChart(context, overview);
    QWidget* project = buildProjectChart(context, overview);
    QWidget* heatmap = buildHeatmap(context, overview);
    QWidget* tags = buildRankedReferences(context, l10n(u"Top tags"), firstOf(context.result.tags, 5), AppSection::tags,
                                          overview);
    QWidget* people = buildRankedReferences(context, l10n(u"People & mentions"), firstOf(context.result.people, 4),
                                            AppSection::people, overview);
    if (layout.twoRows) {
        QHBoxLayout* first = cardRow(rows);
        first->addWidget(work, 1, Qt::AlignTop);
        project->setFixedWidth(int(std::round(layout.projectWidth)));
        first->addWidget(project, 0, Qt::AlignTop);
        QHBoxLayout* second = cardRow(rows);
        for (QWidget* card : {heatmap, tags, people})
            second->addWidget(card, 1, Qt::AlignTop);
    } else {
        rows->addWidget(work);
        QHBoxLayout* second = cardRow(rows);
        second->addWidget(project, 1, Qt::AlignTop);
        second->addWidget(heatmap, 1, Qt::AlignTop);
        QHBoxLayout* third = cardRow(rows);
        third->addWidget(tags, 1, Qt::AlignTop);
        third->addWidget(people, 1, Qt::AlignTop);
    }
    return overview;
}

} // namespace kavel
