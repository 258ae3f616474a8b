#pragma once

#include <QString>

#include <exception>

namespace kavel {

// The message a failed AI operation shows: the description of the AI errors, the text of any
// other exception. Null gives an empty text.
QString aiErrorText(const std::exception_ptr& error);
// The message of a failed model download: that the model could not be downloaded, in the user's
// language, with the store's or the network's own words as its detail.
QString aiDownloadErrorText(const std::exception_ptr& error);

// Whether `error` is the cancellation of the operation.
bool isCancellation(const std::exception_ptr& error);

} // namespace kavel
