#pragma once

#include "companion/window/CompanionSection.h"

#include <functional>

namespace kavel {

class CompanionController;

// The card of a meeting session whose planned end has passed, or one card per meeting the
// companion may switch to; hidden when there is neither.
class CompanionCalendarHint final : public CompanionSection {
    Q_OBJECT
public:
    // `wanted` tells whether the place the hint is in shows it.
    CompanionCalendarHint(CompanionController& controller, std::function<bool()> wanted, QWidget* parent = nullptr);

Q_SIGNALS:
    // A meeting was set aside: the controller keeps what it ignores to itself, so the window has
    // to look again.
    void ignored();

protected:
    QString inputs() const override;
    bool build(QWidget& content) override;

private:
    CompanionController& m_controller;
    std::function<bool()> m_wanted;
};

} // namespace kavel
