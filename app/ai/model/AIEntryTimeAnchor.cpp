#include "ai/model/AIEntryTimeAnchor.h"

#include "domain/references/ReferenceCodec.h"
#include "domain/timeline/TimelineLogic.h"

namespace kavel {

std::vector<AIEntryTimeAnchor> AIEntryTimeAnchor::make(const std::vector<TimeBlock>& blocks, const QString& date)
{
    std::vector<TimeBlock> ordered = blocks;
    sortInBlockOrder(ordered);
    std::vector<AIEntryTimeAnchor> anchors;
    anchors.reserve(ordered.size());
    for (const TimeBlock& block : ordered) {
        anchors.push_back({block.id, date, ReferenceCodec::plainText(block.title),
                           TimelineLogic::format(block.startMinute), TimelineLogic::format(block.endMinute),
                           toText(block.kind)});
    }
    return anchors;
}

QJsonObject AIEntryTimeAnchor::toJson() const
{
    return {{QStringLiteral("date"), date},
            {QStringLiteral("title"), title},
            {QStringLiteral("start"), start},
            {QStringLiteral("end"), end},
            {QStringLiteral("status"), status}};
}

} // namespace kavel
