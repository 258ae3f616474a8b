#include "domain/models/OpenSlot.h"

#include "foundation/core/UuidText.h"

#include <QStringList>

namespace kavel {

QString OpenSlot::id() const
{
    if (kind.isMissing())
        return QStringLiteral("missing-") + QString::number(qlonglong(startMinute));
    QStringList texts;
    for (const QUuid& b : kind.blockIDs)
        texts.append(uuidText(b));
    texts.sort(); // ASCII-only texts: UTF-16 order is character order
    return QStringLiteral("review-") + texts.join(u'-');
}

} // namespace kavel
