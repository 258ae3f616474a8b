#pragma once

#include "persistence/WorklogSnapshot.h"

#include <QTimeZone>

#include <cstdint>

namespace kavel::datagen {

struct WorklogShape {
    int years = 5;
    std::uint32_t seed = 20261215;
    QTimeZone zone = QTimeZone("Europe/Berlin");
    QDate lastDay = QDate(2026, 12, 11); // a Friday
};

// About 250 working days a year with 8 to 15 blocks each: logged work with project and person
// references, notes, pauses, planned blocks, linked and detached calendar copies; suppressions,
// templates, schedules, overrides, reference styles and statistics tags.
WorklogSnapshot generateWorklog(const WorklogShape& shape = {});

// The same log with a note of at least 2,600 characters on every block, long enough together
// that a backup file of the log would pass its limit of 32 MiB.
WorklogSnapshot withNotesPastTheBackupLimit(WorklogSnapshot log);

// Total number of blocks over all days.
std::size_t blockCount(const WorklogSnapshot& snapshot);

} // namespace kavel::datagen
