// The colour, the name and the entries of an allocation or reference id, as every chart, legend
// and row of the screen shows them.
#include "statistics/view/StatisticsView.h"

#include "foundation/l10n/AppLocalization.h"
#include "statistics/engine/StatisticsController.h"
#include "statistics/engine/StatisticsResult.h"
#include "statistics/view/StatisticsActions.h"
#include "store/WorklogStoreReferences.h"
#include "store/WorklogStoreSections.h"
#include "ui/palette/Palette.h"

namespace kavel {

StatisticsTheme::ChartColor StatisticsView::color(const QString& id) const
{
    if (id == StatisticsAllocation::unassignedID)
        return {Palette::muted, 0.7};
    if (id == StatisticsAllocation::ambiguousID)
        return {StatisticsTheme::plum};
    const auto style = storeReferences(m_store).referenceStyles().find(id);
    if (style != storeReferences(m_store).referenceStyles().end() && style->second.color)
        return {StatisticsTheme::tokenColor(*style->second.color)};
    // Picked by the id's bytes, so an id keeps its colour from run to run; clay is left for the
    // user's own choice.
    int h = 0;
    for (const char byte : id.toUtf8())
        h = (h * 31 + int(static_cast<unsigned char>(byte))) % 101;
    static constexpr ReferenceColorToken hashed[] = {ReferenceColorToken::sage, ReferenceColorToken::blue,
                                                     ReferenceColorToken::plum, ReferenceColorToken::moss,
                                                     ReferenceColorToken::ochre};
    return {StatisticsTheme::tokenColor(hashed[h % 5])};
}

QString StatisticsView::allocationName(const QString& id) const
{
    if (id == StatisticsAllocation::unassignedID)
        return l10n(u"Unassigned");
    if (id == StatisticsAllocation::ambiguousID)
        return l10n(u"Shared / ambiguous");
    const std::shared_ptr<const StatisticsResult>& result = m_controller->result();
    return StatisticsAllocation::labelFor(id, result ? result->referenceNames : StatisticsReferenceNames{});
}

void StatisticsView::selectAllocation(const QString& id)
{
    StatisticsActions::editQuery(m_store, [&id](StatisticsQuery& q) { q.allocationID = id; });
    setTab(entriesTab);
    storeSections(m_store).navigateApp(AppSection::statistics);
}

} // namespace kavel
