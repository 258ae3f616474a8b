#pragma once

#include "companion/window/CompanionSection.h"

#include <cstdint>
#include <functional>

class QLabel;
class QProgressBar;

namespace kavel {

class CompanionController;

// Today's documented share of the working time so far and the clarified days of the week, with
// the way to check them in the main window.
class CompanionDaylight final : public CompanionSection {
    Q_OBJECT
public:
    CompanionDaylight(CompanionController& controller, std::function<void()> openMain, QWidget* parent = nullptr);

    struct Figures {
        bool complete = false;
        std::int64_t elapsed = 0;
        std::int64_t documented = 0;
        std::int64_t open = 0;
        QString week;
    };
    static Figures figures(const CompanionController& controller);

protected:
    QString inputs() const override;
    bool build(QWidget& content) override;
    // The minutes move in place; the sun, the bar's presence and the week line rebuild.
    void follow() override;

private:
    CompanionController& m_controller;
    std::function<void()> m_openMain;
    QLabel* m_state = nullptr;
    QProgressBar* m_bar = nullptr;
};

} // namespace kavel
