/*
 * Builds the tagged plain texts a drag carries and wraps one as mime data, so that a receiver can
 * tell by the prefix what arrives.
 */
#include "capture/common/CaptureDragPayload.h"

#include "foundation/core/UuidText.h"

#include <QMimeData>

namespace kavel {

QString CaptureDragPayload::forTemplate(const QUuid& id)
{
    return QStringLiteral("template:") + uuidText(id);
}

QString CaptureDragPayload::forSlot(std::int64_t startMinute, std::int64_t endMinute)
{
    // Minutes 540 and 600 give "slot:540:600".
    return QStringLiteral("slot:%1:%2").arg(startMinute).arg(endMinute);
}

QMimeData* CaptureDragPayload::mimeData(const QString& payload)
{
    // Created without an owner: the caller must pass it to a drag, which takes it over, or delete
    // it.
    auto* data = new QMimeData;
    data->setText(payload);
    return data;
}

} // namespace kavel
