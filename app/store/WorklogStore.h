#pragma once

#include "domain/models/TimeBlock.h"
#include "foundation/core/Calendar.h"
#include "foundation/core/Date.h"
#include "store/WorklogInitialContent.h"
#include "store/WorklogStoreEnvironment.h"
#include "store/WorklogStoreProperty.h"

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

namespace kavel {

class CalendarService;
class Defaults;
class WorklogBackup;
class WorklogPersistence;
class WorklogStorePrivate;

// The observable model object of one work log: every day's blocks and the log's settings, the
// state its windows share (selection, editors, drafts, feedback), and the persistence state.
// Several stores live side by side (the main store, demo stores, the practice store); they
// differ only by the constructor's arguments.
//
// Lives on the GUI thread. Views subscribe to `changed` (or through observeStore, without this
// header), which names the property. A plain assignment notifies only when the value really
// changes (objects compare by identity); callbacks, the persistence, the week review session, the
// saved scroll offsets and the undo stacks notify on every assignment, and every change in place
// notifies. `busy` is derived and notifies whenever it flips.
//
// This header holds what nearly every caller needs: the log's calendar and its days. Everything
// else is reached through a facet, a small view over one store with a header of its own (for
// example `storeSelection(store).selectedDate()` in WorklogStoreSelection.h), so that a caller
// reads, and is rebuilt for, only what it uses. A const store gives a const facet, which only
// reads. The state and the operations themselves live in WorklogStorePrivate, which only the
// store's own sources see.
class WorklogStore final : public QObject {
    Q_OBJECT
public:
    // `now` is the moment of construction (the selected day is its day). Without a
    // `calendarService` the store creates its own; without a `persistence` it keeps an empty
    // in-memory one and never saves. A demo store never saves and ignores `backup`,
    // `reportDefaults` and calendar integration. Loads (or seeds) at once; never throws.
    WorklogStore(Date now, Calendar calendar, std::shared_ptr<CalendarService> calendarService,
                 std::shared_ptr<WorklogPersistence> persistence, WorklogInitialContent initialContent,
                 bool isDemoMode, bool calendarIntegrationEnabled, std::shared_ptr<WorklogBackup> backup,
                 Defaults* reportDefaults, WorklogStoreEnvironment environment = {}, QObject* parent = nullptr);
    ~WorklogStore() override;

    // The three quick templates and the seven sample blocks every store of the process shares
    // (same ids in every store).
    static const std::vector<QuickTemplate>& defaultTemplates();
    static const std::vector<TimeBlock>& sampleBlocks();

    // The calendar of the log's time zone, through which every day key is made.
    const Calendar& calendar() const;
    // "yyyy-MM-dd" of the date's day.
    QString dateID(Date date) const;

    // Every day's blocks, by day key. A long log's days beyond the first weeks are read on
    // another thread at the start: this waits for them.
    const WorklogDays& allDays() const;
    // Every assignment also drops the search cache.
    void setDays(WorklogDays days);

Q_SIGNALS:
    void changed(kavel::WorklogStoreProperty property);

private:
    friend WorklogStorePrivate& storeData(WorklogStore& store);
    friend const WorklogStorePrivate& storeData(const WorklogStore& store);

    std::unique_ptr<WorklogStorePrivate> d;
};

} // namespace kavel
