#pragma once

#include "settings/SettingsServices.h"

#include <QWidget>

#include <vector>

class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace kavel {

class AppearanceTile;
class KavelButton;
class OnboardingFlow;
class WorklogStore;

// The second station: the practice's look, its working week and, optionally, a calendar. Every
// control works on the practice store; the summary offers to keep what was chosen.
class SetupStation final : public QWidget {
    Q_OBJECT
public:
    SetupStation(OnboardingFlow& flow, WorklogStore& practice, const SettingsServices& settings,
                 QWidget* parent = nullptr);

private:
    void refresh();
    void refreshCalendar();
    // A keyboard user lands where the station now waits for them: on the calendar choice.
    void focusRequiredChoice();

    OnboardingFlow& m_flow;
    WorklogStore& m_practice;
    SettingsServices m_settings;
    std::vector<AppearanceTile*> m_tiles;
    QLineEdit* m_start = nullptr;
    QLineEdit* m_end = nullptr;
    std::vector<KavelButton*> m_weekdays;
    QVBoxLayout* m_calendarColumn = nullptr;
    QWidget* m_calendarContent = nullptr;
    bool m_showsConnection = false;
    bool m_choiceRequired = false;
    QLabel* m_error = nullptr;
};

} // namespace kavel
