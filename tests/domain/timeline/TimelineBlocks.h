#pragma once

#include "domain/models/TimeBlock.h"

#include <QString>
#include <QUuid>

namespace kavel::test {

// A fixed id per letter (its character code in hex, repeated); the letters' order is the ids'
// text order.
inline QUuid blockId(char letter)
{
    const QString code = QString::number(int(letter), 16).toUpper().rightJustified(2, u'0');
    return QUuid(code.repeated(4) + QStringLiteral("-0000-4000-8000-000000000000"));
}

inline TimeBlock timeBlock(char letter, std::int64_t start, std::int64_t end, BlockKind kind = BlockKind::logged)
{
    TimeBlock b;
    b.id = blockId(letter);
    b.title = QStringLiteral("Block %1").arg(QLatin1Char(letter));
    b.startMinute = start;
    b.endMinute = end;
    b.kind = kind;
    return b;
}

} // namespace kavel::test
