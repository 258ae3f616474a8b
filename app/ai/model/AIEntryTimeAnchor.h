#pragma once

#include "domain/models/TimeBlock.h"

#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <vector>

namespace kavel {

// One block already on a day, as the entry assistant shows it to the model and resolves event
// references against it.
struct AIEntryTimeAnchor {
    // The block's id; never written to JSON.
    QUuid id;
    // The day key "yyyy-MM-dd" the caller passed.
    QString date;
    // The block's title with every reference flattened to its marker and name.
    QString title;
    // "HH:MM"; the end of the day is "24:00".
    QString start;
    QString end;
    // The block kind's text.
    QString status;

    // One anchor per block, in timeline order (start, end, id text); never leaves one out.
    static std::vector<AIEntryTimeAnchor> make(const std::vector<TimeBlock>& blocks, const QString& date);

    // "date", "title", "start", "end" and "status".
    QJsonObject toJson() const;

    friend bool operator==(const AIEntryTimeAnchor&, const AIEntryTimeAnchor&) = default;
};

} // namespace kavel
