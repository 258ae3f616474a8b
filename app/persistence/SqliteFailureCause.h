#pragma once

#include <QString>

#include <optional>

struct sqlite3;

namespace SQLite {
class Exception;
}

namespace kavel {

// The cause of a failed SQLite call that the user can act on, in the interface language: a full
// disk, a read-only file system or a missing permission (from the system's error that SQLite kept
// with a failed read, write or open), or a database another connection holds. None for any other
// failure, whose own words only SQLite has.
std::optional<QString> sqliteFailureCause(int resultCode, int systemError = 0);
// The same for the last failure of an open connection.
std::optional<QString> sqliteFailureCause(sqlite3* db, int resultCode);
// The same for a failure thrown by SQLiteCpp, which keeps no system error.
std::optional<QString> sqliteFailureCause(const SQLite::Exception& error);

} // namespace kavel
