#pragma once

#include "settings/SettingsRows.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

namespace kavel {

class NumberPicker;

// A label over its detail, and at the trailing edge a 104-wide menu of minutes of the day shown
// as "HH:MM"; `choose` gets the minute the user picks.
class TimeRow final : public QWidget {
    Q_OBJECT
public:
    TimeRow(SettingsText label, SettingsText detail, const QString& identifier,
            std::function<void(std::int64_t)> choose, QWidget* parent = nullptr);

    void setChoices(std::vector<std::int64_t> options, std::int64_t selected);
    NumberPicker* picker() const { return m_picker; }

private:
    NumberPicker* m_picker = nullptr;
};

// A menu of minutes of the day, each shown as "HH:MM" ("24:00" for 1440).
NumberPicker* minutePicker(QWidget* parent);

} // namespace kavel
