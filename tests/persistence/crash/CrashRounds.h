#pragma once

#include "persistence/WorklogSnapshot.h"

namespace kavel::crash {

// The snapshot the saver commits in round n: a base log with one block edited and one day added
// per round, so that every round differs from the one before.
WorklogSnapshot snapshotForRound(int round);

} // namespace kavel::crash
