#pragma once

#include <QWidget>

namespace kavel {

class RadioChoice;
class WorklogStore;

// Whether events read from the calendar count as confirmed work at once.
class CalendarBookingChoiceView final : public QWidget {
    Q_OBJECT
public:
    CalendarBookingChoiceView(WorklogStore& store, QWidget* parent = nullptr);

private:
    void refresh();

    WorklogStore& m_store;
    RadioChoice* m_choice = nullptr;
};

} // namespace kavel
