/*
 * Converts between minutes after midnight and the time shown: 570 appears as 09:30 and reads back
 * as 570.
 */
#include "settings/MinuteTimeField.h"

#include <QSignalBlocker>

#include <algorithm>

namespace kavel {

MinuteTimeField::MinuteTimeField(QWidget* parent) : QTimeEdit(parent)
{
    setDisplayFormat(QStringLiteral("HH:mm"));
    connect(this, &QTimeEdit::timeChanged, this, [this] { Q_EMIT minutesEdited(minutes()); });
}

void MinuteTimeField::setMinutes(std::int64_t minutes)
{
    // 1439 is 23:59. Clamping keeps the QTime valid: 1500 shows 23:59, and -5 shows 00:00.
    const int clamped = int(std::clamp<std::int64_t>(minutes, 0, 1439));
    const QSignalBlocker blocker(this);
    setTime(QTime(clamped / 60, clamped % 60));
}

std::int64_t MinuteTimeField::minutes() const
{
    return std::int64_t(time().hour()) * 60 + time().minute();
}

} // namespace kavel
