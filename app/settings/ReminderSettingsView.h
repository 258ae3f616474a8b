#pragma once

#include <QPointer>
#include <QWidget>

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QVBoxLayout;

namespace kavel {

class KavelButton;
class ReminderService;
class WorklogStore;

// The reminders page of the settings: whether reminders come, as the card or a notification,
// how often and on which weekdays. Keeps nothing of its own: it shows the store's settings and
// the service's hint, and follows both, as well as the language and the look. The switch and the
// presentation go through the service (without one they change nothing); interval and weekdays
// are written to the store, which saves them with its delayed save.
class ReminderSettingsView final : public QWidget {
    Q_OBJECT
public:
    ReminderSettingsView(WorklogStore& store, ReminderService* reminders, QWidget* parent = nullptr);

protected:
    // A hint about notifications is looked at again each time the page shows.
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void chooseInterval(int index);
    void toggleWeekday(int weekday);

    WorklogStore& m_store;
    QPointer<ReminderService> m_reminders;
    QCheckBox* m_enabled = nullptr;
    KavelButton* m_card = nullptr;
    KavelButton* m_notification = nullptr;
    QWidget* m_presentation = nullptr;
    QComboBox* m_interval = nullptr;
    std::array<KavelButton*, 7> m_weekdays{};
    QLabel* m_hint = nullptr;
    bool m_refreshing = false;
};

} // namespace kavel
