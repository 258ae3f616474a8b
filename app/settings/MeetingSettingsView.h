#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QSpinBox;

namespace kavel {

class MeetingAgendaService;
class RadioChoice;

// The meetings tab of the calendar pane: what happens when a calendar event starts, and which
// meeting links are recognised. Keeps nothing of its own: it shows the agenda service's settings
// and hint, follows them, and changes the action only through the service's changeStartAction.
class MeetingSettingsView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int maximumLeadMinutes = 30;

    explicit MeetingSettingsView(MeetingAgendaService& meetings, QWidget* parent = nullptr);

protected:
    // A hint that notifications are not allowed is looked at again each time the tab shows.
    void showEvent(QShowEvent* event) override;

private:
    void refresh();

    QPointer<MeetingAgendaService> m_meetings;
    RadioChoice* m_action = nullptr;
    QWidget* m_automatic = nullptr;
    QSpinBox* m_leadMinutes = nullptr;
    QLabel* m_hint = nullptr;
};

} // namespace kavel
