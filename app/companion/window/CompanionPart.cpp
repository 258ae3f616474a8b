/*
 * Keeps the two callables that the header's overrides forward to; neither may be empty.
 */
#include "companion/window/CompanionPart.h"

#include <utility>

namespace kavel {

CompanionPart::CompanionPart(std::function<QString()> inputs, std::function<bool(QWidget&)> build, QWidget* parent)
    : CompanionSection(parent), m_inputs(std::move(inputs)), m_build(std::move(build))
{
}

} // namespace kavel
