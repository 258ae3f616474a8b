#pragma once

#include <QString>

namespace kavel {

// What a system error number means for the user, in the interface language: the causes a user can
// act on (a read-only file system, a full disk, a missing permission) in the program's own words,
// every other one in the system's.
QString systemErrorText(int error);

} // namespace kavel
