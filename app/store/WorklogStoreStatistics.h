#pragma once

#include "domain/models/TimeBlock.h"
#include "foundation/core/Date.h"
#include "statistics/model/StatisticsConfiguration.h"
#include "statistics/model/StatisticsQuery.h"

#include <QString>
#include <QUuid>

#include <optional>

namespace kavel {

class WorklogStore;
class WorklogStorePrivate;

// The statistics settings and saved views, and opening a listed entry from them. A view over one
// store, made where it is needed (see WorklogStore.h).
class WorklogStoreStatistics {
public:
    explicit WorklogStoreStatistics(WorklogStorePrivate& data) : d(data) {}

    const StatisticsConfiguration& statisticsConfiguration() const;
    void setStatisticsConfiguration(StatisticsConfiguration configuration);

    const StatisticsQuery& statisticsQuery() const;
    const std::optional<Date>& statisticsEntryOrigin() const;
    void setStatisticsQuery(StatisticsQuery query);
    void setStatisticsEntryOrigin(std::optional<Date> date);

    // Saves the current query under the trimmed name (1 to 100 characters), in place of the view
    // with `replacing` when there is one, else as a new view at the end; false when the name is refused.
    bool saveStatisticsView(const QString& name, const std::optional<QUuid>& replacing);
    void deleteStatisticsView(const QUuid& id);
    // A refused name or an unknown id changes nothing; the query stays.
    void renameStatisticsView(const QUuid& id, const QString& name);
    // Opens a listed entry in the expanded editor on its day, over the statistics screen,
    // remembering the selected day and the scroll offsets; nothing when it is no longer on that day.
    void openStatisticsEntry(Date date, const TimeBlock& block);
    // Puts the remembered day and offsets back once no editor, change or fill-in is open.
    void finishStatisticsEntryIfReady();

private:
    WorklogStorePrivate& d;
};

// The facet of a store; of a const store, one that only reads.
WorklogStoreStatistics storeStatistics(WorklogStore& store);
const WorklogStoreStatistics storeStatistics(const WorklogStore& store);

} // namespace kavel
