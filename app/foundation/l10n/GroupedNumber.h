#pragma once

#include "foundation/l10n/AppLanguage.h"

#include <QString>

#include <cstdint>

namespace kavel {

// A whole number as a person reads it in the language: with its own digit grouping
// ("14.137", "14,137", "14 137") and the language's rule for when a number is short enough to
// stay ungrouped (Polish groups from five digits). Machine-readable texts (files, identifiers,
// CSV cells) keep plain digits.
QString groupedNumber(std::int64_t value, AppLanguage language);
// The same in the current interface language.
QString groupedNumber(std::int64_t value);

} // namespace kavel
