#pragma once

#include <QUuid>
#include <QWidget>

#include <vector>

class QCheckBox;
class QLabel;

namespace kavel {

class OnboardingFlow;
class WorklogStore;

// How a practice ends: the settings it produced, which of them the real work log takes over,
// and the ways out (keep, discard) or back into the practice.
class OnboardingSummary final : public QWidget {
    Q_OBJECT
public:
    OnboardingSummary(OnboardingFlow& flow, WorklogStore& practice, QWidget* parent = nullptr);

private:
    void refresh();

    OnboardingFlow& m_flow;
    WorklogStore& m_practice;
    QCheckBox* m_appearance = nullptr;
    QCheckBox* m_hours = nullptr;
    QCheckBox* m_calendar = nullptr;
    QCheckBox* m_shortcuts = nullptr;
    std::vector<std::pair<QUuid, QCheckBox*>> m_templates;
    QLabel* m_error = nullptr;
};

} // namespace kavel
