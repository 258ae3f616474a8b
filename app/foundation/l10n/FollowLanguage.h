#pragma once

#include <functional>

class QObject;

namespace kavel {

// Runs `apply` now and after every change of the interface language, for as long as `owner` lives.
void followLanguage(QObject* owner, std::function<void()> apply);

} // namespace kavel
