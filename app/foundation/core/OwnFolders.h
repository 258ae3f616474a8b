#pragma once

#include <QString>

#include <system_error>

namespace kavel {

// Creates `folder` and whichever of its parents are missing, each open to its owner only (0700)
// from the moment it exists, whatever the umask; folders that exist already stay as they are.
// The system's error when one could not be created, not_a_directory when a file stands in the way.
std::error_code makeOwnFolders(const QString& folder);

} // namespace kavel
