#pragma once

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;

namespace kavel {

class MeetingAgendaService;
class NumberPicker;
class RadioChoice;

// The menu-bar pane: what the tray's label shows and how. Keeps nothing of its own: every control
// shows a setting of the agenda service, writes it back through the service and follows it.
class MenuBarSettingsView final : public QWidget {
    Q_OBJECT
public:
    explicit MenuBarSettingsView(MeetingAgendaService& meetings, QWidget* parent = nullptr);

    // 15, 30 and 60 seconds and the current interval, once each, ascending.
    static std::vector<std::int64_t> rotationChoices(std::int64_t current);

private:
    void refresh();

    QPointer<MeetingAgendaService> m_meetings;
    RadioChoice* m_mode = nullptr;
    QWidget* m_rotationGroup = nullptr;
    NumberPicker* m_rotation = nullptr;
    QCheckBox* m_dailyFacts = nullptr;
    QLabel* m_smartCaption = nullptr;
    QCheckBox* m_titles = nullptr;
    QComboBox* m_timeFormat = nullptr;
};

} // namespace kavel
