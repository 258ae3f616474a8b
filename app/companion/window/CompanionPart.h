#pragma once

#include "companion/window/CompanionSection.h"

#include <functional>

namespace kavel {

// A part defined in place by its inputs and its build, for the rows of a larger part.
class CompanionPart final : public CompanionSection {
    Q_OBJECT
public:
    CompanionPart(std::function<QString()> inputs, std::function<bool(QWidget&)> build, QWidget* parent = nullptr);

protected:
    QString inputs() const override { return m_inputs(); }
    bool build(QWidget& content) override { return m_build(content); }

private:
    std::function<QString()> m_inputs;
    std::function<bool(QWidget&)> m_build;
};

} // namespace kavel
