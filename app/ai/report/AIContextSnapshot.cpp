/*
 * Turns a worklog report into numbered sources for the AI and collects the references they
 * mention. One pass over the days and blocks builds the sources and a set of reference ids. The
 * store's index is then filtered by that set, so the references come out in index order, each with
 * the store's project tags at hand.
 */
#include "ai/report/AIContextSnapshot.h"

#include "domain/references/ReferenceCodec.h"
#include "domain/references/ReferenceIndex.h"
#include "domain/timeline/TimelineLogic.h"
#include "store/WorklogStore.h"
#include "store/WorklogStoreReferences.h"
#include "store/WorklogStoreStatistics.h"

#include <QSet>

namespace kavel {

AIContextSnapshot AIContextSnapshot::make(const WorklogReport& report, const WorklogStore& store, Date now)
{
    AIContextSnapshot snapshot;
    snapshot.report = report;
    snapshot.captured = now;
    QSet<QString> used;
    for (const ReportDay& day : report.days) {
        const QString date = store.dateID(day.date);
        for (const TimeBlock& block : day.blocks) {
            AISource source;
            // The map gains one entry per block, so its size is the running number. If day one has
            // two blocks, the first block of day two becomes "s3".
            source.id = u's' + QString::number(snapshot.sourceEntryIDs.size() + 1);
            snapshot.sourceEntryIDs.emplace(source.id, block.id);
            source.date = date;
            source.start = TimelineLogic::format(block.startMinute);
            source.end = TimelineLogic::format(block.endMinute);
            source.status = toText(block.kind);
            source.title = block.title;
            // A reference that stands only in a note is found only when the report includes notes;
            // otherwise neither the source nor the reference list names it.
            QString scanned = block.title;
            if (report.includeNotes) {
                source.note = block.note;
                scanned += u' ' + block.note;
            }
            for (const ReferenceCodec::IdentifiedReference& r : ReferenceCodec::identifiedReferences(scanned)) {
                source.references.push_back(r.id);
                used.insert(r.id);
            }
            snapshot.sources.push_back(std::move(source));
        }
    }
    if (used.isEmpty())
        return snapshot;
    const std::set<QString>& projectIDs = storeStatistics(store).statisticsConfiguration().projectTagIDs;
    for (const WorklogReference& reference : storeReferences(store).referenceIndex()->references) {
        if (used.contains(reference.id()))
            snapshot.references.push_back(AIReferenceInfo::make(reference, projectIDs));
    }
    return snapshot;
}

} // namespace kavel
