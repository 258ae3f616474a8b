#pragma once

#include <QString>

namespace kavel::AIEntryContract {

// The fixed English answer contract that follows the template prompt in every entry request's
// system prompt: the six-column rows, the reference and time rules.
QString text();

} // namespace kavel::AIEntryContract
