#pragma once

#include <QString>

#include <exception>

namespace kavel {

// The message a failed AI operation shows: the description of the AI errors, the text of any
// other exception. Null gives an empty text.
QString aiErrorText(const std::exception_ptr& error);

// Whether `error` is the cancellation of the operation.
bool isCancellation(const std::exception_ptr& error);

} // namespace kavel
