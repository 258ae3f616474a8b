#pragma once

#include <QTimeEdit>

#include <cstdint>

namespace kavel {

// A time field over a stored number of minutes after midnight. Only the hour and the minute are
// shown and written, with no day behind them, so a time is the same on every day of the year
// (also on a day whose clocks skip an hour). Set with its signals blocked, it reports only the
// user's edits.
class MinuteTimeField final : public QTimeEdit {
    Q_OBJECT
public:
    explicit MinuteTimeField(QWidget* parent = nullptr);

    // Shows the minutes clamped to 00:00 ... 23:59; writes nothing.
    void setMinutes(std::int64_t minutes);
    std::int64_t minutes() const;

Q_SIGNALS:
    void minutesEdited(qint64 minutes);
};

} // namespace kavel
