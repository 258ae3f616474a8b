#pragma once

#include "domain/models/WorkSchedule.h"
#include "settings/SettingsPaneRow.h"

#include <QWidget>

#include <map>
#include <set>

class QDateEdit;
class QLabel;
class QVBoxLayout;

namespace kavel {

class NumberPicker;
class TimeRow;
class WeekdayButton;

// When the user is expected to work: the weekly plan in force on a chosen date ("Gültig ab"),
// edited from that date on, its working weekdays and a window per weekday, and single-day
// exceptions. Every control writes the store at once.
class WorkTimePane final : public QWidget {
    Q_OBJECT
public:
    WorkTimePane(const SettingsContext& context, QWidget* parent = nullptr);

private:
    struct WeekdayRow {
        QWidget* row = nullptr;
        NumberPicker* start = nullptr;
        NumberPicker* end = nullptr;
    };

    QWidget* buildPlan();
    QWidget* buildCoreHours();
    QWidget* buildWeekdays();
    QWidget* buildException();
    QWidget* buildSummary();
    void refresh();
    void refreshWeekdayRows(const EffectiveWorkSchedule& schedule);
    void refreshException();
    WorkWindow selectedWindow() const;
    EffectiveWorkSchedule schedule() const;

    SettingsContext m_context;
    QDateEdit* m_effectiveDate = nullptr;
    std::map<int, WeekdayButton*> m_weekdayButtons;
    TimeRow* m_coreStart = nullptr;
    TimeRow* m_coreEnd = nullptr;
    QVBoxLayout* m_weekdayList = nullptr;
    std::map<int, WeekdayRow> m_weekdayRows;
    QDateEdit* m_exceptionDate = nullptr;
    QLabel* m_dayOff = nullptr;
    QWidget* m_exceptionWindow = nullptr;
    TimeRow* m_exceptionStart = nullptr;
    TimeRow* m_exceptionEnd = nullptr;
    QLabel* m_summaryRange = nullptr;
    QLabel* m_summaryLength = nullptr;
};

} // namespace kavel
