#pragma once

#include <QWidget>

namespace kavel {

class KavelButton;
class OnboardingFlow;
class PlainButton;

// The welcome page before a practice: start or resume the tour, decline it, or start it over,
// beside the example day.
class OnboardingInvitation final : public QWidget {
    Q_OBJECT
public:
    OnboardingInvitation(OnboardingFlow& flow, QWidget* parent = nullptr);

private:
    void refresh();

    OnboardingFlow& m_flow;
    KavelButton* m_start = nullptr;
    KavelButton* m_skip = nullptr;
    PlainButton* m_restart = nullptr;
};

} // namespace kavel
