#pragma once

#include "domain/features/ReminderDecision.h"

#include <QWidget>

#include <functional>

class QVariantAnimation;

namespace kavel {

// The desktop card's content: what is open, and the three answers. Its accent border fades into
// the quiet line colour once it has arrived (at once with reduced motion).
class ReminderCard final : public QWidget {
    Q_OBJECT
public:
    static constexpr double cornerRadius = 17;
    static constexpr int arrivalMs = 1200;

    ReminderCard(const ReminderDecision& decision, std::function<void()> open, std::function<void()> snooze,
                 std::function<void()> pause, bool reduceMotion, QWidget* parent = nullptr);

    const ReminderDecision& decision() const { return m_decision; }
    // 0 while the border is the accent, 1 once it is the line colour.
    double arrival() const { return m_arrival; }

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    ReminderDecision m_decision;
    bool m_reduceMotion = false;
    double m_arrival = 0;
    QVariantAnimation* m_animation = nullptr;
};

} // namespace kavel
