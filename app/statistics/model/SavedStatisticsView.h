#pragma once

#include "statistics/model/StatisticsQuery.h"

#include <QJsonObject>
#include <QString>
#include <QUuid>

namespace kavel {

// A named copy of a statistics query, listed in the sidebar.
struct SavedStatisticsView {
    QUuid id;
    QString name;
    StatisticsQuery query;

    QJsonObject toJson() const;
    // "id", "name" and "query" are required. Throws json::JsonFormatError.
    static SavedStatisticsView fromJson(const QJsonValue& value);

    friend bool operator==(const SavedStatisticsView&, const SavedStatisticsView&) = default;
};

} // namespace kavel
