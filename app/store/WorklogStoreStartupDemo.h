#pragma once

namespace kavel {

class WorklogStore;

// The one-time demo offer of a fresh log and the month paging of a demo store, over the store's
// public state and hooks.
namespace StartupDemo {

// The offer flag is set, no storage failure is shown and no stored day holds a block.
bool canOffer(const WorklogStore& store);
// Ends the offer and asks the application for the generated demo; nothing in a demo store,
// during a drag, a data operation or a restore.
void open(WorklogStore& store);
// Ends the offer and tells the application it was handled.
void dismiss(WorklogStore& store);
// Selects the day `months` months from the demo reference date; only in a demo store.
void selectMonth(WorklogStore& store, int months);

} // namespace StartupDemo

} // namespace kavel
