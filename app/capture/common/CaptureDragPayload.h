#pragma once

#include <QString>
#include <QUuid>

#include <cstdint>

class QMimeData;

namespace kavel {

// The plain texts the day timeline accepts as drops: a quick template by its id, an open slot by
// its start and end minute.
struct CaptureDragPayload {
    CaptureDragPayload() = delete;

    // "template:" and the id's upper-case text with hyphens.
    static QString forTemplate(const QUuid& id);
    // "slot:<start>:<end>", decimal minutes without padding.
    static QString forSlot(std::int64_t startMinute, std::int64_t endMinute);
    // The payload as the one plain-text item of a drag.
    static QMimeData* mimeData(const QString& payload);
};

} // namespace kavel
