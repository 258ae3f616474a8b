#pragma once

#include "statistics/engine/StatisticsResult.h"

#include <QUuid>

#include <memory>

namespace kavel {

// The result on screen when the user asked for an export, frozen for the sheet: recalculations
// afterwards never reach it. A fresh id per request, so every request opens a new sheet.
struct StatisticsExportSnapshot {
    QUuid id;
    std::shared_ptr<const StatisticsResult> result;
};

} // namespace kavel
